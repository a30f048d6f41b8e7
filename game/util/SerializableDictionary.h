#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Pellora {

/// Common type of every serializable dictionary, for tools.
class SerializableDictionaryBase {
public:
    /// Base of the wrappers that hold values the serializer cannot store as array elements.
    struct Storage {};
};

/// Wraps a value (a list, say) so that it can be an array element of the stored form.
template <class T>
struct SerializableDictionaryStorage : SerializableDictionaryBase::Storage {
    T data{};
};

template <class T>
void to_json(nlohmann::json& j, const SerializableDictionaryStorage<T>& s) {
    j = nlohmann::json{{"data", s.data}};
}
template <class T>
void from_json(const nlohmann::json& j, SerializableDictionaryStorage<T>& s) {
    j.at("data").get_to(s.data);
}

// A dictionary that the serializer can store: at run time it is the live map; just before
// serialising it mirrors itself into parallel key and value arrays, and just after those arrays
// were filled it rebuilds the map from them and drops them. The arrays exist only around a
// serialisation, which is why they are mutable.
template <class TKey, class TValue, class TValueStorage>
class SerializableDictionaryBaseOf : public SerializableDictionaryBase {
public:
    using Map = std::unordered_map<TKey, TValue>;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    SerializableDictionaryBaseOf() = default;
    explicit SerializableDictionaryBaseOf(const Map& source) : m_dict(source) {}
    virtual ~SerializableDictionaryBaseOf() = default;

    // ---- the dictionary, forwarded to the live map ----
    TValue& operator[](const TKey& key) { return m_dict[key]; }
    const TValue& at(const TKey& key) const { return m_dict.at(key); }
    TValue& at(const TKey& key) { return m_dict.at(key); }
    /// False when the key is already present (nothing changes).
    bool Add(const TKey& key, const TValue& value) { return m_dict.emplace(key, value).second; }
    bool Remove(const TKey& key) { return m_dict.erase(key) > 0; }
    bool ContainsKey(const TKey& key) const { return m_dict.count(key) > 0; }
    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = m_dict.find(key);
        if (it == m_dict.end()) return false;
        value = it->second;
        return true;
    }
    iterator find(const TKey& key) { return m_dict.find(key); }
    const_iterator find(const TKey& key) const { return m_dict.find(key); }
    void Clear() { m_dict.clear(); }
    size_t Count() const { return m_dict.size(); }
    bool empty() const { return m_dict.empty(); }
    iterator begin() { return m_dict.begin(); }
    iterator end() { return m_dict.end(); }
    const_iterator begin() const { return m_dict.begin(); }
    const_iterator end() const { return m_dict.end(); }
    const Map& dictionary() const { return m_dict; }

    template <class Source>
    void CopyFrom(const Source& source) {
        m_dict.clear();
        for (const auto& [key, value] : source) m_dict[key] = value;
    }

    // ---- serialisation callbacks ----
    void OnBeforeSerialize() const {
        m_keys.emplace(m_dict.size());
        m_values.emplace(m_dict.size());
        size_t i = 0;
        for (const auto& [key, value] : m_dict) {
            (*m_keys)[i] = key;
            SetValue(*m_values, i, value);
            ++i;
        }
    }
    void OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) return;
        m_dict.clear();
        for (size_t i = 0; i < m_keys->size(); ++i) m_dict[(*m_keys)[i]] = GetValue(*m_values, i);
        m_keys.reset();
        m_values.reset();
    }

    /// Present only around a serialisation.
    mutable std::optional<std::vector<TKey>> m_keys;
    mutable std::optional<std::vector<TValueStorage>> m_values;

protected:
    virtual TValue GetValue(const std::vector<TValueStorage>& storage, size_t i) const = 0;
    virtual void SetValue(std::vector<TValueStorage>& storage, size_t i, const TValue& value) const = 0;

    Map m_dict;
};

/// TValueStorage is TValue itself, or a SerializableDictionaryStorage<TValue> (or a type derived
/// from it) for values that cannot be stored as array elements directly.
template <class TKey, class TValue, class TValueStorage = TValue>
class SerializableDictionary : public SerializableDictionaryBaseOf<TKey, TValue, TValueStorage> {
    using Base = SerializableDictionaryBaseOf<TKey, TValue, TValueStorage>;
    static constexpr bool kDirect = std::is_same_v<TValue, TValueStorage>;
    static_assert(kDirect || std::is_base_of_v<SerializableDictionaryStorage<TValue>, TValueStorage>);

public:
    using Base::Base;

    // Exact-type overloads, so that JSON does not take the dictionary for a plain container.
    friend void to_json(nlohmann::json& j, const SerializableDictionary& d) {
        d.OnBeforeSerialize();
        j = nlohmann::json{{"m_keys", *d.m_keys}, {"m_values", *d.m_values}};
    }
    friend void from_json(const nlohmann::json& j, SerializableDictionary& d) {
        if (auto it = j.find("m_keys"); it != j.end()) d.m_keys = it->template get<std::vector<TKey>>();
        if (auto it = j.find("m_values"); it != j.end()) d.m_values = it->template get<std::vector<TValueStorage>>();
        d.OnAfterDeserialize();
    }

protected:
    TValue GetValue(const std::vector<TValueStorage>& storage, size_t i) const override {
        if constexpr (kDirect) return storage[i];
        else return storage[i].data;
    }
    void SetValue(std::vector<TValueStorage>& storage, size_t i, const TValue& value) const override {
        if constexpr (kDirect) {
            storage[i] = value;
        } else {
            storage[i] = TValueStorage();
            storage[i].data = value;
        }
    }
};

}  // namespace Pellora
