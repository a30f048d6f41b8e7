#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/Log.h"

namespace Pellora {

// Finds entries of an authored list (the sounds, the music, the currencies of a service) by a
// string key and, when the list has one, by a type value; among entries that share a key or a type
// the first one wins, as in a walk of the list.
//
// The lists are public fields that content, the inspector and tests rewrite at any time: entries
// are replaced in place as well as added and removed. So the index keeps the entry it saw at each
// place, and a find first compares the list with that record (one pointer per entry, no strings)
// and re-indexes when anything differs: an index never answers for an entry that has left the
// list, and a new entry is found at once. The record holds weak references, so an entry that
// left cannot be freed and its address given to a newcomer that would then pass for it.
// Known limit: the memory block of an entry made with make_shared stays reserved (its object is
// gone) until the next find re-indexes.
// Re-indexing allocates; a steady frame does not.
// An entry's own key is authored data and taken as fixed while it sits in the list.
template <class T>
class AuthoredListIndex {
public:
    using List = std::vector<std::shared_ptr<T>>;
    using KeyOf = const std::string& (*)(const T&);
    using TypeOf = int (*)(const T&);

    /// `owner` names the list in the log ("SoundSystem.uiSounds"); without `typeOf` there is no
    /// look-up by type. `warnRepeatedKeys` logs a key given to more than one entry.
    AuthoredListIndex(const char* owner, KeyOf keyOf, TypeOf typeOf = nullptr, bool warnRepeatedKeys = false)
        : owner_(owner), keyOf_(keyOf), typeOf_(typeOf), warnRepeatedKeys_(warnRepeatedKeys) {}
    AuthoredListIndex(const AuthoredListIndex&) = default;
    AuthoredListIndex& operator=(const AuthoredListIndex&) = delete;

    /// The first entry with exactly this key; null when none has it.
    T* FindKey(const List& list, std::string_view key) {
        Sync(list);
        auto it = byKey_.find(key);
        return it == byKey_.end() ? nullptr : list[it->second].get();
    }
    /// The first entry of this type; null when none is of it (or the list has no types).
    T* FindType(const List& list, int type) {
        Sync(list);
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : list[it->second].get();
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    struct Seen {
        std::weak_ptr<T> owner;  // keeps the control block, so no newcomer can share it
        const T* entry;
    };
    // The same pointer owned by the same control block: the very entry indexed.
    static bool Same(const Seen& seen, const std::shared_ptr<T>& now) {
        return seen.entry == now.get() && !seen.owner.owner_before(now) && !now.owner_before(seen.owner);
    }

    void Sync(const List& list) {
        bool same = indexed_ && seen_.size() == list.size();
        for (size_t i = 0; same && i < list.size(); ++i) same = Same(seen_[i], list[i]);
        if (!same) Rebuild(list);
    }

    void Rebuild(const List& list) {
        byKey_.clear();
        byType_.clear();
        seen_.clear();
        seen_.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const T* entry = list[i].get();
            seen_.push_back({list[i], entry});
            if (!entry) {
                engine::Log::Warningf("{}[{}] is empty; it is skipped", owner_, i);
                continue;
            }
            if (!byKey_.try_emplace(keyOf_(*entry), i).second && warnRepeatedKeys_)
                engine::Log::Warningf("{}[{}] repeats the key '{}'; the first one is used", owner_, i,
                                      keyOf_(*entry));
            if (typeOf_) byType_.try_emplace(typeOf_(*entry), i);
        }
        indexed_ = true;
    }

    const char* owner_;
    KeyOf keyOf_;
    TypeOf typeOf_;
    bool warnRepeatedKeys_;
    // A copy indexes on its first find.
    engine::Fresh<bool> indexed_;
    engine::Fresh<std::vector<Seen>> seen_;
    engine::Fresh<std::unordered_map<std::string, size_t, Hash, std::equal_to<>>> byKey_;
    engine::Fresh<std::unordered_map<int, size_t>> byType_;
};

}  // namespace Pellora
