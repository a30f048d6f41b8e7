#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class AssetLoader;

namespace detail {
// One load or instantiation. Main thread only: the worker thread never sees it.
struct AssetOperation {
    std::string reference;
    const TypeInfo* type = nullptr;  // the asset type asked for; null for an instantiation
    bool instantiate = false;
    uint64_t frame = 0;  // started in
    bool done = false;
    bool valid = true;  // not yet released
    float percent = 0.0f;
    std::shared_ptr<Object> asset;
    Ref<GameObject> instance;
    std::string error;
};
}  // namespace detail

/// A load or an instantiation started by the AssetLoader. Completion is seen by polling IsDone()
/// once per frame (it turns true in AssetLoader::Poll). Cheap to copy; copies share the operation,
/// so releasing one releases them all. A default-made handle is not valid.
class AssetOperationHandle {
public:
    AssetOperationHandle() = default;
    /// Made by a loader and not yet released.
    bool IsValid() const { return op_ && op_->valid; }
    bool IsDone() const { return op_ && op_->done; }
    /// 0 to 1; 1 once done.
    float PercentComplete() const { return op_ ? op_->percent : 0.0f; }
    /// Done without a result: the reason (also logged). Empty otherwise.
    const std::string& Error() const { return op_ ? op_->error : Empty(); }
    bool Failed() const { return IsDone() && !Error().empty(); }
    const std::string& Reference() const { return op_ ? op_->reference : Empty(); }
    bool operator==(const AssetOperationHandle& o) const { return op_ == o.op_; }

protected:
    friend class AssetLoader;
    explicit AssetOperationHandle(std::shared_ptr<detail::AssetOperation> op) : op_(std::move(op)) {}
    static const std::string& Empty() {
        static const std::string kEmpty;
        return kEmpty;
    }
    std::shared_ptr<detail::AssetOperation> op_;
};

/// A load of an asset of type T (a data asset: an engine Object type).
template <class T>
class AssetHandle : public AssetOperationHandle {
public:
    AssetHandle() = default;
    /// The loaded asset while valid and done; null before, after a failure and after release.
    std::shared_ptr<T> Result() const {
        if (!IsValid() || !IsDone()) return nullptr;
        return std::dynamic_pointer_cast<T>(op_->asset);
    }

private:
    friend class AssetLoader;
    explicit AssetHandle(std::shared_ptr<detail::AssetOperation> op) : AssetOperationHandle(std::move(op)) {}
};

/// An instantiation of a template: the result is the root object of the new instance.
class InstanceHandle : public AssetOperationHandle {
public:
    InstanceHandle() = default;
    /// The instance while valid, done and not destroyed; null otherwise.
    GameObject* Result() const { return IsValid() && IsDone() ? op_->instance.get() : nullptr; }

private:
    friend class AssetLoader;
    explicit InstanceHandle(std::shared_ptr<detail::AssetOperation> op)
        : AssetOperationHandle(std::move(op)) {}
};

}  // namespace engine
