/*
 * Keeps a live unordered_set and converts it to and from JSON through an element array. Writing
 * copies the set into m_keys and stores that array; reading fills m_keys, rebuilds the set from it
 * and drops it. The set operations take a range of items in place of another set, and those that
 * compare sizes or toggle items first copy the range into a set, so that repeats count once. Order
 * is not kept, since the live container is unordered.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

namespace Pellora {

/// Common type of every serializable hash set, for tools.
class SerializableHashSetBase {
public:
    struct Storage {};
};

// A hash set that the serializer can store: mirrored into an element array just before
// serialising, rebuilt from it (and the array dropped) just after.
template <class T>
class SerializableHashSet : public SerializableHashSetBase {
public:
    using Set = std::unordered_set<T>;
    using const_iterator = typename Set::const_iterator;

    SerializableHashSet() = default;
    explicit SerializableHashSet(const Set& source) : m_hashSet(source) {}

    // ---- the set, forwarded to the live set ----
    bool Add(const T& item) { return m_hashSet.insert(item).second; }
    bool Remove(const T& item) { return m_hashSet.erase(item) > 0; }
    bool Contains(const T& item) const { return m_hashSet.count(item) > 0; }
    void Clear() { m_hashSet.clear(); }
    size_t Count() const { return m_hashSet.size(); }
    // assign replaces what the vector held; the order is the hash order, so it can differ between
    // sets with equal content.
    void CopyTo(std::vector<T>& array) const { array.assign(m_hashSet.begin(), m_hashSet.end()); }
    const_iterator begin() const { return m_hashSet.begin(); }
    const_iterator end() const { return m_hashSet.end(); }
    const Set& set() const { return m_hashSet; }

    template <class Range>
    void UnionWith(const Range& other) {
        for (const T& item : other) m_hashSet.insert(item);
    }
    template <class Range>
    void ExceptWith(const Range& other) {
        for (const T& item : other) m_hashSet.erase(item);
    }
    template <class Range>
    void IntersectWith(const Range& other) {
        // Collects the common items apart, then swaps, so the live set stays whole while it is
        // being tested. {1, 2, 3} with 2, 2, 4 leaves {2}.
        Set kept;
        for (const T& item : other)
            if (m_hashSet.count(item)) kept.insert(item);
        m_hashSet.swap(kept);
    }
    template <class Range>
    void SymmetricExceptWith(const Range& other) {
        // Removes repeats first: each item toggles membership, so a second 2 would undo the first.
        // {1, 2} with 2, 2, 3 becomes {1, 3}.
        Set seen(std::begin(other), std::end(other));
        for (const T& item : seen)
            if (!m_hashSet.erase(item)) m_hashSet.insert(item);
    }
    template <class Range>
    bool IsSubsetOf(const Range& other) const {
        Set o(std::begin(other), std::end(other));
        return std::all_of(m_hashSet.begin(), m_hashSet.end(), [&](const T& i) { return o.count(i) > 0; });
    }
    template <class Range>
    bool IsSupersetOf(const Range& other) const {
        return std::all_of(std::begin(other), std::end(other), [&](const T& i) { return Contains(i); });
    }
    template <class Range>
    bool IsProperSubsetOf(const Range& other) const {
        // The sizes are comparable only without repeats: 1, 1 against {1} is one item, not a
        // proper superset of it.
        Set o(std::begin(other), std::end(other));
        return o.size() > m_hashSet.size() && IsSubsetOf(o);
    }
    template <class Range>
    bool IsProperSupersetOf(const Range& other) const {
        Set o(std::begin(other), std::end(other));
        return m_hashSet.size() > o.size() && IsSupersetOf(o);
    }
    template <class Range>
    bool Overlaps(const Range& other) const {
        return std::any_of(std::begin(other), std::end(other), [&](const T& i) { return Contains(i); });
    }
    template <class Range>
    bool SetEquals(const Range& other) const {
        return Set(std::begin(other), std::end(other)) == m_hashSet;
    }

    template <class Source>
    void CopyFrom(const Source& source) {
        // The clear comes before the read, so source has to be a container other than this set.
        m_hashSet.clear();
        for (const T& item : source) m_hashSet.insert(item);
    }

    // ---- serialisation callbacks ----
    void OnBeforeSerialize() const { m_keys.emplace(m_hashSet.begin(), m_hashSet.end()); }
    void OnAfterDeserialize() {
        // No array means nothing was read, and the live set keeps its content; an empty array does
        // empty it.
        if (!m_keys) return;
        m_hashSet.clear();
        for (const T& item : *m_keys) m_hashSet.insert(item);
        m_keys.reset();
    }

    /// Present only around a serialisation.
    mutable std::optional<std::vector<T>> m_keys;

    // Exact-type overloads, so that JSON does not take the set for a plain container.
    friend void to_json(nlohmann::json& j, const SerializableHashSet& s) {
        // Must come first: it fills the array that the next line dereferences.
        s.OnBeforeSerialize();
        j = nlohmann::json{{"m_keys", *s.m_keys}};
    }
    friend void from_json(const nlohmann::json& j, SerializableHashSet& s) {
        if (auto it = j.find("m_keys"); it != j.end()) s.m_keys = it->template get<std::vector<T>>();
        s.OnAfterDeserialize();
    }

private:
    Set m_hashSet;
};

}  // namespace Pellora
