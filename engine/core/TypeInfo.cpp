#include "engine/core/TypeInfo.h"

#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<std::string_view, const TypeInfo*>& Types() {
    static std::unordered_map<std::string_view, const TypeInfo*> types;
    return types;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& info) { Types()[info.fullName] = &info; }

const TypeInfo* TypeRegistry::Find(std::string_view fullName) {
    auto& t = Types();
    auto it = t.find(fullName);
    return it == t.end() ? nullptr : it->second;
}

void TypeRegistry::ForEach(void (*fn)(const TypeInfo&, void*), void* user) {
    for (auto& [name, info] : Types()) fn(*info, user);
}

std::string ShortTypeName(std::string_view fullName) {
    auto dot = fullName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}
}  // namespace engine
