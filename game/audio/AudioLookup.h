#pragma once
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace Pellora::Systems::AudioSystems {

// Finds audio data in an authored list: by name when one is asked for (the type is then ignored),
// otherwise the first entry of the type. The first entry wins among duplicates, as it would in a
// walk of the list. The index is built on the first find and again whenever the list was replaced
// or resized, so a find is a hash lookup.
template <class T>
class AudioLookup {
public:
    /// `owner` names the list in the log ("SoundSystem.uiSounds").
    explicit AudioLookup(const char* owner) : owner_(owner) {}

    T* Find(const std::vector<std::shared_ptr<T>>& list, std::string_view name, int type) {
        if (list.data() != indexedData_ || list.size() != indexedSize_) Rebuild(list);
        if (IsBlank(name)) {
            auto it = byType_.find(type);
            return it == byType_.end() ? nullptr : it->second;
        }
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }

    static bool IsBlank(std::string_view name) {
        for (char c : name)
            if (!std::isspace(static_cast<unsigned char>(c))) return false;
        return true;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void Rebuild(const std::vector<std::shared_ptr<T>>& list) {
        byName_.clear();
        byType_.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            T* entry = list[i].get();
            if (!entry) {
                engine::Log::Warningf("{}: entry {} is empty; it is skipped", owner_, i);
                continue;
            }
            byName_.try_emplace(entry->Name(), entry);
            byType_.try_emplace(entry->TypeValue(), entry);
        }
        indexedData_ = list.data();
        indexedSize_ = list.size();
    }

    const char* owner_;
    const void* indexedData_ = nullptr;
    size_t indexedSize_ = static_cast<size_t>(-1);
    std::unordered_map<std::string, T*, Hash, std::equal_to<>> byName_;
    std::unordered_map<int, T*> byType_;
};

}  // namespace Pellora::Systems::AudioSystems
