/*
 * Keeps typed values in a map and mirrors them to one JSON file. Construction loads the file
 * through Parse, and a file that fails is moved aside. Setters go through Put, which marks the
 * store dirty; Save and SaveInBackground share Write, which turns the map into text and writes it
 * directly or hands it to the writer. The dirty flag links the two halves: changes raise it, and a
 * write lowers it unless that write fails.
 */
#include "engine/platform/PreferenceStore.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Base64.h"
#include "engine/platform/DataFolder.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

// File layout:
//   {"format": "Pellora.PreferenceStore", "version": 1,
//    "values": {"<key>": {"int": 3} | {"float": 0.5} | {"string": "text"} | {"bytes": "<base64>"}}}
// A float that is not finite is written as the text "nan", "inf" or "-inf" (JSON has no such
// numbers). A string that is not valid UTF-8 (JSON text must be) is written as "bytes".
namespace {
constexpr const char* kFormat = "Pellora.PreferenceStore";
constexpr int kVersion = 1;

// A finite float widens to double without loss, so narrowing it on load gives back the same value:
// 0.1f is written as 0.10000000149011612 and reads as 0.1f again.
json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}
bool FloatFromJson(const json& j, float& out) {
    // Whole numbers count as well, so {"float": 3} loads as 3.0f.
    if (j.is_number()) {
        out = static_cast<float>(j.get<double>());
        return true;
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "nan")
            out = std::nanf("");
        else if (s == "inf")
            out = INFINITY;
        else if (s == "-inf")
            out = -INFINITY;
        else
            return false;
        return true;
    }
    return false;
}
}  // namespace

PreferenceStore::PreferenceStore(std::string filePath) : path_(std::move(filePath)) {
    Load();
}

PreferenceStore::~PreferenceStore() {
    // A submitted write's callback captures this store, so it has to run before the members go.
    if (writer_) writer_->Flush();
}

void PreferenceStore::Load() {
    std::error_code ec;
    // With the error code the check does not throw; if it fails, the store starts empty as for a
    // missing file.
    if (!fs::exists(path_, ec)) return;
    std::string text, why;
    if (!AtomicFile::Read(path_, text, &why, AtomicFile::Links::Refuse) || !Parse(text, why)) {
        // Parse adds entries as it goes, so a file whose third entry is bad has already left two
        // in the map.
        values_.clear();
        MoveAside(why);
    }
}

bool PreferenceStore::Parse(const std::string& text, std::string& why) {
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return why = "not a JSON text", false;
    if (!doc.is_object() || doc.value("format", std::string()) != kFormat)
        return why = "not a preference store file", false;
    const json* version = doc.contains("version") ? &doc["version"] : nullptr;
    if (!version || !version->is_number_integer() || version->get<int>() != kVersion)
        return why = "unknown version", false;
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return why = "no \"values\" object", false;
    for (auto& [key, entry] : values->items()) {
        // Exactly one member makes begin() below valid and the type unambiguous: {"int": 1,
        // "float": 2.0} is refused, and with it the whole file.
        if (!entry.is_object() || entry.size() != 1) return why = "bad entry \"" + key + "\"", false;
        auto it = entry.begin();
        const std::string& type = it.key();
        const json& v = it.value();
        if (type == "int" && v.is_number_integer()) {
            long long n = v.get<long long>();
            if (n < INT32_MIN || n > INT32_MAX) return why = "int out of range at \"" + key + "\"", false;
            values_.emplace(key, static_cast<int>(n));
        } else if (float f; type == "float" && FloatFromJson(v, f)) {
            values_.emplace(key, f);
        } else if (type == "string" && v.is_string()) {
            values_.emplace(key, v.get<std::string>());
        } else if (type == "bytes" && v.is_string()) {
            std::optional<std::string> bytes = Base64::Decode(v.get_ref<const std::string&>());
            // Text that does not decode rejects the file instead of loading a damaged value.
            if (!bytes) return why = "bad bytes at \"" + key + "\"", false;
            values_.emplace(key, std::move(*bytes));
        } else {
            return why = "bad entry \"" + key + "\"", false;
        }
    }
    return true;
}

void PreferenceStore::MoveAside(const std::string& why) {
    std::string error;
    std::string target = AtomicFile::MoveAside(path_, &error);
    if (target.empty()) {
        Log::Errorf("PreferenceStore: cannot read '{}' ({}); {}; starting empty", path_, why, error);
        return;
    }
    setAside_ = target;
    Log::Errorf("PreferenceStore: cannot read '{}' ({}); moved it aside to '{}' and starting empty", path_,
                why, target);
}

std::string PreferenceStore::Serialize() const {
    json values = json::object();
    // The map is walked in key order, so equal contents give equal text.
    for (const auto& [key, value] : values_) {
        json entry = json::object();
        if (const int* i = std::get_if<int>(&value))
            entry["int"] = *i;
        else if (const float* f = std::get_if<float>(&value))
            entry["float"] = FloatToJson(*f);
        else {
            const std::string& s = std::get<std::string>(value);
            // dump() below throws on invalid UTF-8, so such a string has to go out as Base64.
            if (IsValidUtf8(s))
                entry["string"] = s;
            else
                entry["bytes"] = Base64::Encode(s);
        }
        values[key] = std::move(entry);
    }
    json doc = {{"format", kFormat}, {"version", kVersion}, {"values", std::move(values)}};
    return doc.dump(1, '\t') + "\n";
}

bool PreferenceStore::Save() {
    return Write(true);
}

void PreferenceStore::SaveInBackground() {
    Write(false);
}

bool PreferenceStore::Write(bool wait) {
    std::error_code ec;
    // An unchanged store is still written when its file has disappeared, unless it is empty.
    if (!dirty_ && fs::exists(path_, ec)) return true;
    // A run that stores nothing therefore creates no file. After DeleteAll has removed something
    // the store is dirty, so the empty state does get written.
    if (!dirty_ && values_.empty()) return true;
    // The dirty flag stays up here, so a later save tries again.
    if (!DataFolder::MayWrite(path_)) return false;
    if (!writer_) {
        std::string why;
        if (!AtomicFile::Write(path_, Serialize(), &why, beforeRename_)) {
            Log::Errorf("PreferenceStore: cannot save '{}': {}", path_, why);
            return false;
        }
        // Cleared only after success; the failure path above leaves the changes pending.
        dirty_ = false;
        return true;
    }
    // Pending again only if the write fails; a change made meanwhile is pending anyway.
    dirty_ = false;
    lastWriteOk_ = true;
    // The text is made now, on the calling thread, so the write holds a snapshot. A value set
    // afterwards raises the dirty flag again and needs another save.
    writer_->Submit(
        path_, Serialize(),
        [this](bool ok, const std::string& why) {
            lastWriteOk_ = ok;
            if (ok) return;
            dirty_ = true;
            Log::Errorf("PreferenceStore: cannot save '{}': {}", path_, why);
        },
        beforeRename_);
    // True here means only that the write was handed over; its outcome arrives through the
    // callback.
    if (!wait) return true;
    // The result below relies on the callback having run by the time Flush returns.
    writer_->Flush();
    return lastWriteOk_;
}

void PreferenceStore::Put(std::string_view key, Value value) {
    // Keys have no Base64 form as values do, and an invalid one would make dump() throw in
    // Serialize, blocking the save of the whole store.
    if (!IsValidUtf8(key)) {
        Log::Warning("PreferenceStore: a key must be valid UTF-8; the value is not stored");
        return;
    }
    // The map's transparent comparison looks up the string_view directly; a std::string is built
    // only for a new key.
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    // Raised even when the new value equals the old one, so the next save writes the file again.
    dirty_ = true;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}
void PreferenceStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const int* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const float* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key leaves the dirty flag alone and so causes no write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

}  // namespace engine
