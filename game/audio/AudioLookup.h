#pragma once
#include <cctype>
#include <string_view>

#include "game/util/AuthoredListIndex.h"

namespace Pellora::Systems::AudioSystems {

// Finds audio data in an authored list: by name when one is asked for (the type is then ignored),
// otherwise the first entry of the type.
template <class T>
class AudioLookup {
public:
    /// `owner` names the list in the log ("SoundSystem.uiSounds").
    explicit AudioLookup(const char* owner) : index_(owner, &NameOf, &TypeOf) {}

    T* Find(const typename AuthoredListIndex<T>::List& list, std::string_view name, int type) {
        return IsBlank(name) ? index_.FindType(list, type) : index_.FindKey(list, name);
    }

    static bool IsBlank(std::string_view name) {
        for (char c : name)
            if (!std::isspace(static_cast<unsigned char>(c))) return false;
        return true;
    }

private:
    static const std::string& NameOf(const T& entry) { return entry.Name(); }
    static int TypeOf(const T& entry) { return entry.TypeValue(); }

    AuthoredListIndex<T> index_;
};

}  // namespace Pellora::Systems::AudioSystems
