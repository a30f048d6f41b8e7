#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/core/Object.h"
#include "game/framework/TypeNameStack.h"

namespace Pellora::Systems {

/// One saved value with its runtime type. Records and stacks are held by reference: whoever set
/// them and whoever reads them share the one object.
using SaveValue = std::variant<int, bool, double, std::shared_ptr<engine::Object>, std::shared_ptr<TypeNameStack>>;

/// "int", "bool", "double", "record" or "type stack".
const char* SaveValueKindName(const SaveValue& value);

/// The save data: values by key.
class SaveData {
public:
    const SaveValue* Find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    bool Contains(std::string_view key) const { return values_.find(key) != values_.end(); }
    void Set(std::string_view key, SaveValue value) {
        auto it = values_.find(key);
        if (it != values_.end()) it->second = std::move(value);
        else values_.emplace(std::string(key), std::move(value));
    }
    size_t Count() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, SaveValue, Hash, std::equal_to<>> values_;
};

}  // namespace Pellora::Systems
