#pragma once
#include <string>

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"

namespace engine {

/// Base of authored data classes (tuning, level lists, level data). A data asset file is
/// `{"type": "Pellora.GamePlay.GameSettings", "fields": {...}}`; the content cache loads each path
/// once and every reference to the path shares the one object. Derived classes declare their
/// fields in Describe and register their full name with ENGINE_REGISTER.
class DataAsset : public Object {
    ENGINE_OBJECT(DataAsset, Object, "engine.DataAsset")
public:
    DataAsset() = default;
    /// The content path it was loaded from; empty for one made in code.
    const std::string& contentPath() const { return contentPath_; }
    /// True for assets whose every declared field must be in the file: a field left out is then a
    /// content error naming it, instead of a silent default.
    virtual bool EveryFieldRequired() const { return false; }

private:
    friend class Content;
    // A copy (a renderer's own material, say) was not loaded from anywhere.
    Fresh<std::string> contentPath_;
};

}  // namespace engine
