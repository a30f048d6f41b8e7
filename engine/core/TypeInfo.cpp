/*
 * Maps full type names to their descriptions for lookup by name. The map keeps views and pointers
 * into the registered TypeInfo objects, so these must outlive it.
 */
#include "engine/core/TypeInfo.h"

#include <cstdio>
#include <unordered_map>

namespace engine {
namespace {
// Built at first use, because registrations run during static initialization, whose order across
// source files the language leaves open.
std::unordered_map<std::string_view, const TypeInfo*>& Types() {
    static std::unordered_map<std::string_view, const TypeInfo*> types;
    return types;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& info) {
    auto& t = Types();
    auto [it, added] = t.emplace(info.fullName, &info);
    // Saved data and content name types by these strings: two types under one name is a bug.
    if (!added && it->second != &info)
        std::fprintf(stderr, "[Error] Two types are registered as '%s'; the later one wins\n", info.fullName.c_str());
    it->second = &info;
}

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
