#pragma once
#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Error.h"
#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"
#include "game/framework/BaseSystem.h"
#include "game/framework/SaveData.h"
#include "game/framework/SaveDataSerializer.h"

namespace Pellora::Systems {

// Keeps the player's progress and settings: the save data in memory, the file "Save.dat" in the
// data folder and its Base64 copy in the preference store. Services list their saved members in
// DescribeSaved; this service copies them into the save data (SaveDefaults, Save, SaveAll) and
// back (Load, LoadAll). Storage changes only through Write: when the application goes to the
// background (waiting for the disk), and without waiting — on the platform's writing thread — every
// 90 s of game time, at the end of a frame in which a level ended (won or failed), and at the end of
// a frame in which a setting (sound, music, vibration) changed. A crash then costs at most the level
// in play. Quitting writes nothing: a run that ends goes to the background first.
//
// Nothing a damaged storage holds is thrown away: the file is read in either format, a file that
// could not be read is moved aside before the next Write replaces it, and a backup that could not
// be read is kept under another key.
class SaveSystem : public BaseSystem<SaveSystem> {
    ENGINE_OBJECT(SaveSystem, BaseSystem<SaveSystem>, "Pellora.Systems.SaveSystem")
public:
    using SaveData = Systems::SaveData;
    static constexpr int HIBRIT_SAVE_DURATION = 90;
    static constexpr const char* kFileName = "Save.dat";

    SaveSystem() = default;
    void Describe(engine::FieldVisitor& v) override;

    void Initialize() override;
    void DeInitialize() override;
    void OnApplicationPause(bool paused) override;

    /// Replaces the save data from storage: the file, else the backup, else a first run.
    void Read();
    /// Writes the save data to the file (atomically) and to the backup entry, and waits until the
    /// file is on the disk; flushing the preference store is the caller's step.
    void Write();
    /// SaveAll, then the file, the backup and the preference store written on the platform's
    /// writing thread: the frame pays only for the copy and the serialization.
    void SaveInBackground();
    /// SaveInBackground at the end of this frame (once, however often it is asked for).
    void RequestSave();
    /// Whether a save asked for this frame is still to run.
    bool IsSaveRequested() const { return requestedSave.IsRunning(); }

    template <class T>
    void Set(std::string_view key, T value);
    template <class T>
    void SetDefault(std::string_view key, T value);
    /// The stored value as T, or defaultValue when the key is absent. A stored value of another
    /// type raises engine::Error.
    template <class T>
    T Get(std::string_view key, T defaultValue);

    using BaseSystem::Load;
    using BaseSystem::Save;
    template <class T>
    void SaveDefaults(T* source) { SaveDefaults(source, TypeName<T>()); }
    template <class T>
    void Load(T* target) { Load(target, TypeName<T>()); }
    template <class T>
    void Save(T* source) { Save(source, TypeName<T>()); }
    void SaveDefaults(ISavable* source, std::string_view typeName);
    void Load(ISavable* target, std::string_view typeName);
    void Save(ISavable* source, std::string_view typeName);
    void LoadAll();
    void SaveAll();

    static bool HasSave();
    static bool HasBackup();
    static void DeleteSave();
    static void DeleteBackup();
    static std::string SaveFullPath();
    static std::string SavePrefsBackupKey();

    bool IsFirstRun() const { return isFirstRun; }
    const SaveData& Data() const { return saveData; }
    /// Whether the periodic save routine runs now.
    bool IsPeriodicSaveRunning() const { return periodicSave.IsRunning(); }

    /// Authored: whether the periodic save runs.
    bool hibritSave = true;

private:
    template <class T>
    static std::string TypeName() {
        if constexpr (requires { T::StaticType(); }) return T::StaticType().fullName;
        else return typeid(T).name();
    }
    template <class T>
    static SaveValue ToValue(T value);
    void SetValue(std::string_view key, SaveValue value, bool present);
    void AddSavable(ISavable* savable);
    void StartPeriodicSave();
    engine::Routine PeriodicSave();
    void SaveAndWrite();
    void Store(bool wait);
    engine::Routine SaveAtEndOfFrame();
    template <class E>
    void OnSaveWorthyEvent(const E&) {
        RequestSave();
    }
    SaveFormat WriteFormat();
    void MoveAsideUnreadableStorage();
    bool ReadFile();
    void ReadBackup();

    engine::Fresh<SaveData> saveData;
    engine::Fresh<bool> isFirstRun;
    engine::Fresh<engine::RoutineHandle> periodicSave;
    engine::Fresh<engine::RoutineHandle> requestedSave;
    engine::Fresh<bool> fileUnreadable;
    engine::Fresh<bool> backupUnreadable;
    engine::Fresh<unsigned> readCount;
};

template <class T>
SaveValue SaveSystem::ToValue(T value) {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, double>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::shared_ptr<TypeNameStack>>) {
        return value;
    } else {
        static_assert(std::is_base_of_v<engine::Object, typename T::element_type>,
                      "the save data holds int, bool, double, records and type stacks");
        return std::static_pointer_cast<engine::Object>(value);
    }
}

template <class T>
void SaveSystem::Set(std::string_view key, T value) {
    bool present = true;
    if constexpr (!std::is_arithmetic_v<T>) present = static_cast<bool>(value);
    SetValue(key, ToValue<T>(std::move(value)), present);
}

template <class T>
void SaveSystem::SetDefault(std::string_view key, T value) {
    if (!saveData.Contains(key)) Set(key, std::move(value));
}

template <class T>
T SaveSystem::Get(std::string_view key, T defaultValue) {
    if (key.empty()) {
        engine::Log::Warning("Key is null or empty. Returning default value for requested type.");
        return defaultValue;
    }
    const SaveValue* stored = saveData.Find(key);
    if (!stored) return defaultValue;
    auto mismatch = [&](const char* wanted) {
        return engine::Error(fmt::format("Save data: '{}' holds a {} value, not a {}", key, SaveValueKindName(*stored),
                                         wanted));
    };
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::shared_ptr<TypeNameStack>>) {
        if (const T* v = std::get_if<T>(stored)) return *v;
        throw mismatch(SaveValueKindName(SaveValue(T{})));
    } else {
        using R = typename T::element_type;
        if (const auto* record = std::get_if<std::shared_ptr<engine::Object>>(stored))
            if (auto typed = std::dynamic_pointer_cast<R>(*record)) return typed;
        throw mismatch(R::StaticType().fullName.c_str());
    }
}

}  // namespace Pellora::Systems
