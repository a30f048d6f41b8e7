/*
 * Moves values between the members of savables, the save data in memory, and two stored copies: a
 * file and a Base64 backup in the preference store. A savable is remembered the first time it is
 * loaded, saved or asked for defaults, and later saves and loads of everything walk that list.
 * Saving runs from members to save data to storage, in that order; reading tries the file first
 * and the backup when the file gave nothing. Events and a timer lead to saves in the background,
 * while a pause saves and waits for the file. Storage that could not be read is flagged, and the
 * next write sets it aside before replacing it.
 */
#include "game/framework/SaveSystem.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Base64.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "game/framework/AppSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/SavedFields.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/MusicEvents.h"
#include "game/framework/events/SoundEvents.h"
#include "game/framework/events/VibrationEvents.h"

namespace Pellora::Systems {

ENGINE_REGISTER(SaveSystem)

namespace {

engine::PreferenceStore& Prefs() {
    return engine::Platform::Current().prefs();
}

std::string Upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Savables in order of first appearance, per world. An entry that is an engine object is read through a weak
// reference, so a service destroyed during the run is skipped rather than touched.
struct Savable {
    // Use this pointer only after alive() has said yes.
    ISavable* object;
    engine::RefBase life;
    // False for a savable that is not an engine object. Its life cannot be followed, so it counts
    // as alive and has to exist for as long as saves and loads can run.
    bool tracked;
    bool alive() const { return !tracked || static_cast<bool>(life); }
};
// The index gives the position of an address in the list. Entries are not removed, which keeps
// those positions right.
struct Savables {
    std::vector<Savable> list;
    std::unordered_map<const ISavable*, size_t> index;
};
Savables& SavablesOf(engine::World& world) {
    return world.State<Savables>();
}

// Copies values between a savable's members and the save data.
enum class Copy { Defaults, Save, Load };
// One DescribeSaved serves all three directions, and mode decides which way a value goes. The
// slots are untyped pointers to members, so a field's kind must match the member's real type.
struct CopyVisitor : SavedFields {
    SaveSystem& save;
    Copy mode;
    std::string_view typeName;
    CopyVisitor(SaveSystem& s, Copy m, std::string_view t) : save(s), mode(m), typeName(t) {}

    void Field(const char* key, const SavedField& f) override {
        if (mode == Copy::Load) return LoadField(key, f);
        using K = SavedField::Kind;
        switch (f.kind) {
            case K::Int:
                return Store(key, *static_cast<int*>(f.slot));
            case K::Bool:
                return Store(key, *static_cast<bool*>(f.slot));
            case K::Double:
                return Store(key, *static_cast<double*>(f.slot));
            case K::TypeStack:
                return Store(key, *static_cast<std::shared_ptr<TypeNameStack>*>(f.slot));
            case K::Record:
                // Records go through getRecord and setRecord, so this code assumes nothing about
                // the pointer type behind the slot.
                return Store(key, f.getRecord(f.slot));
        }
    }
    template <class T>
    void Store(const char* key, T value) {
        if (mode == Copy::Defaults)
            save.SetDefault(key, std::move(value));
        else
            save.Set(key, std::move(value));
    }
    void LoadField(const char* key, const SavedField& f) {
        const SaveValue* stored = save.Data().Find(key);
        // A key missing from the save is no error: the member keeps its value and nothing is
        // logged.
        if (!stored) return;
        using K = SavedField::Kind;
        bool ok = false;
        const char* expected = "";
        switch (f.kind) {
            case K::Int:
                ok = Assign<int>(*stored, f.slot), expected = "int";
                break;
            case K::Bool:
                ok = Assign<bool>(*stored, f.slot), expected = "bool";
                break;
            case K::Double:
                ok = Assign<double>(*stored, f.slot), expected = "double";
                break;
            case K::TypeStack:
                ok = Assign<std::shared_ptr<TypeNameStack>>(*stored, f.slot), expected = "type stack";
                break;
            case K::Record:
                // setRecord has the last word, so a record that it refuses ends in the same
                // warning as a value of a wrong kind.
                if (const auto* r = std::get_if<std::shared_ptr<engine::Object>>(stored))
                    ok = f.setRecord(f.slot, *r);
                expected = f.recordType->fullName.c_str();
                break;
        }
        if (!ok)
            engine::Log::Warningf(
                "Loading error: '{}' holds a {} value where {} expects a {}; the field keeps its value.", key,
                SaveValueKindName(*stored), typeName, expected);
    }
    template <class T>
    static bool Assign(const SaveValue& stored, void* slot) {
        // The kinds must match exactly. An int in the save is not converted for a double field.
        const T* v = std::get_if<T>(&stored);
        // For a type stack this copies the pointer, so the member and the save data then share one
        // stack.
        if (v) *static_cast<T*>(slot) = *v;
        return v != nullptr;
    }
};

}  // namespace

void SaveSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("hibritSave", hibritSave);
}

// What a crash must not take: a level's outcome and the player's settings.
template <class Each>
void ForEachSaveWorthyEvent(Each each) {
    // Initialize and DeInitialize both walk this list, so an event added here is registered and
    // unregistered alike. The event type is the only thing passed, as a template argument.
    each.template operator()<GameStates::Events::GameWonEvent>();
    each.template operator()<GameStates::Events::GameFailedEvent>();
    each.template operator()<AudioSystems::SoundSystem::Events::SoundStatusChangedEvent>();
    each.template operator()<AudioSystems::MusicSystem::Events::MusicStatusChangedEvent>();
    each.template operator()<Vibration::VibrationChangeEvent>();
}

void SaveSystem::Initialize() {
    BaseSystem::Initialize();
    ForEachSaveWorthyEvent([this]<class E>() {
        EventManager::RegisterHandler(HandlerOf<&SaveSystem::OnSaveWorthyEvent<E>>(this));
    });
    if (hibritSave) StartPeriodicSave();
}

void SaveSystem::DeInitialize() {
    ForEachSaveWorthyEvent([this]<class E>() {
        // Has to name the same method and object as the registration in Initialize.
        EventManager::UnregisterHandler(HandlerOf<&SaveSystem::OnSaveWorthyEvent<E>>(this));
    });
    BaseSystem::DeInitialize();
}

void SaveSystem::OnApplicationPause(bool paused) {
    if (paused) {
        // Everything, and on the disk before the application is frozen or closed.
        StopRoutine(requestedSave);
        SaveAndWrite();
        return;
    }
    // On return the storage is read again and copied over the members, so a change made to them
    // after the pause save is lost. The timer then starts anew.
    Read();
    LoadAll();
    if (hibritSave) StartPeriodicSave();
}

// ---------------------------------------------------------------- storage

std::string SaveSystem::SaveFullPath() {
    return engine::DataFolder::Join(engine::DataFolder::Resolve(), kFileName);
}

std::string SaveSystem::SavePrefsBackupKey() {
    // A product named Foo has its backup under Foo_BACKUP. Under another product name the old
    // backup is no longer found.
    return engine::Platform::Current().settings().productName() + "_BACKUP";
}

void SaveSystem::Read() {
    // The app service is fetched first, as its format setting is part of every read and write;
    // reading itself goes by the bytes. Fetching may create and initialise it, and its
    // initialisation may read (it finds the save data empty): that read then stands for this one.
    unsigned before = readCount;
    Orvo::GetSystem<AppSystem>();
    if (readCount != before) return;
    ++readCount;
    // Claims the data folder for this run at its first read, so that a second instance says at
    // start-up that it will not write.
    engine::DataFolder::MayWrite();
    // ReadFile and ReadBackup leave the save data alone when they fail. Clearing it first makes an
    // empty result mean that nothing was read.
    saveData = SaveData();
    fileUnreadable = ReadFile();
    // The backup counts when the file is missing, unreadable or holds no entries.
    if (saveData.empty() && HasBackup()) ReadBackup();
    if (saveData.empty()) {
        // Also reached when stored copies exist but neither could be read. The two unreadable
        // flags then make the next Store set them aside first.
        isFirstRun = true;
        saveData = SaveData();
        engine::Log::Info("First run...");
    }
}

// True when a file exists that could not be read.
bool SaveSystem::ReadFile() {
    // A missing file and a good one both return false; the caller tells them apart by whether the
    // save data is empty.
    std::string path = SaveFullPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::string bytes, error;
    if (!engine::AtomicFile::Read(path, bytes, &error, engine::AtomicFile::Links::Refuse)) {
        engine::Log::Warning("Reading error: " + error);
        return true;
    }
    // Read into a local first, so a broken file cannot leave half its entries behind.
    SaveData read;
    if (!SaveDataSerializer::Deserialize(bytes, read, error)) {
        engine::Log::Warning(fmt::format("Reading error: {}: {}", path, error));
        return true;
    }
    saveData = std::move(read);
    engine::Log::Info("Loading from local...");
    return false;
}

void SaveSystem::ReadBackup() {
    std::string key = SavePrefsBackupKey();
    // The preference store takes text, while a binary save may hold any bytes, so the backup is
    // kept as Base64 in either format.
    std::optional<std::string> bytes = engine::Base64::Decode(Prefs().GetString(key));
    std::string error;
    SaveData read;
    if (!bytes) {
        error = "it is not Base64 text";
    } else if (SaveDataSerializer::Deserialize(*bytes, read, error)) {
        saveData = std::move(read);
        backupUnreadable = false;
        engine::Log::Warning("Reading save data from Keepbox...");
        return;
    }
    // Makes the next Store copy this text to another key before it writes a new backup over it.
    backupUnreadable = true;
    engine::Log::Warning(fmt::format("Reading error: backup '{}' in the preference store: {}", key, error));
}

void SaveSystem::Write() {
    Store(true);
}

// Writes the same bytes to the file and to the backup. With wait it returns after flushing the
// writer; without, the file is written later and the outcome shows up in the log.
void SaveSystem::Store(bool wait) {
    if (!engine::DataFolder::MayWrite()) return;  // another instance writes here; it said so once
    SaveFormat format = WriteFormat();
    std::string bytes = SaveDataSerializer::Serialize(saveData, format);
    std::string path = SaveFullPath();
    // Must come before both writes, as they replace the very data that is to be kept.
    MoveAsideUnreadableStorage();
    engine::FileWriter& writer = engine::Platform::Current().writer();
    // Still set here means that the move failed. The old file stays, and this save goes to the
    // backup alone, which Read falls back on when the file fails again.
    if (fileUnreadable) {
        engine::Log::Warning(
            fmt::format("Writing error: {} could not be moved aside, so it was left as it is", path));
    } else {
        // The callback captures nothing, so it does not depend on this object when it runs later.
        // The bytes are still needed for the backup below.
        writer.Submit(engine::DataFolder::File(kFileName), bytes, [](bool ok, const std::string& error) {
            if (ok)
                engine::Log::Info("Saving data to local...");
            else
                engine::Log::Warning("Writing error: " + error);
        });
    }
    // This sets the value only. SaveAndWrite and SaveInBackground ask the store to save
    // afterwards.
    Prefs().SetString(SavePrefsBackupKey(), engine::Base64::Encode(bytes));
    if (wait) writer.Flush();
}

SaveFormat SaveSystem::WriteFormat() {
    AppSystem* app = Orvo::GetSystem<AppSystem>();
    // JSON is the fallback, both without an app service and for any setting other than Binary.
    return app && app->SaveDataFormat() == DataFormat::Binary ? SaveFormat::Binary : SaveFormat::JSON;
}

void SaveSystem::MoveAsideUnreadableStorage() {
    if (fileUnreadable) {
        std::string path = SaveFullPath();
        std::string error;
        std::string aside = engine::AtomicFile::MoveAside(path, &error);
        if (aside.empty()) {
            engine::Log::Warning(
                fmt::format("Could not move the unreadable save file {} aside: {}", path, error));
        } else {
            engine::Log::Warning(fmt::format("Moved the unreadable save file {} aside to {}", path, aside));
            // Cleared only after a successful move, so a failed one is tried again at the next
            // Store.
            fileUnreadable = false;
        }
    }
    if (backupUnreadable) {
        std::string key = SavePrefsBackupKey();
        // As many as the file keeps aside; past that the last one is replaced.
        std::string aside = key + "_CORRUPT";
        // Takes the first free name. If the limit were 3, the names would be _CORRUPT, _CORRUPT_1
        // and _CORRUPT_2, and with all three taken the loop would stop at _CORRUPT_2.
        for (int i = 1; Prefs().HasKey(aside) && i < engine::AtomicFile::kMaxSetAside; ++i)
            aside = fmt::format("{}_CORRUPT_{}", key, i);
        Prefs().SetString(aside, Prefs().GetString(key));
        engine::Log::Warning(
            fmt::format("Kept the unreadable backup '{}' under '{}' in the preference store", key, aside));
        backupUnreadable = false;
    }
}

bool SaveSystem::HasSave() {
    std::error_code ec;
    return std::filesystem::exists(SaveFullPath(), ec);
}

bool SaveSystem::HasBackup() {
    return Prefs().HasKey(SavePrefsBackupKey());
}

// Removes the file only. The save data in memory stays, so the next Store writes it out again.
void SaveSystem::DeleteSave() {
    std::string path = SaveFullPath();
    if (!HasSave()) return;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) engine::Log::Warning("Deleting error: " + path + " - " + ec.message());
    // Success is judged by looking for the file again, not by the result of the removal.
    if (!HasSave()) engine::Log::Warning("Save deleted successfully: " + path);
}

void SaveSystem::DeleteBackup() {
    std::string key = SavePrefsBackupKey();
    if (!HasBackup()) return;
    Prefs().DeleteKey(key);
    Prefs().Save();
    if (!HasBackup()) engine::Log::Warning("Backup deleted successfully: Keepbox key =  " + key);
}

// ---------------------------------------------------------------- values

void SaveSystem::SetValue(std::string_view key, SaveValue value, bool present) {
    if (key.empty()) {
        engine::Log::Warning("Key is null or empty");
        return;
    }
    if (!present) {
        engine::Log::Warning("Value is null");
        return;
    }
    saveData.Set(key, std::move(value));
}

void SaveSystem::AddSavable(ISavable* savable) {
    Savables& all = SavablesOf(world());
    // Null for a savable that is not an engine object; such an entry is added as untracked.
    auto* object = dynamic_cast<engine::Object*>(savable);
    auto it = all.index.find(savable);
    if (it != all.index.end()) {
        Savable& entry = all.list[it->second];
        // The address of a destroyed savable reused by a new one: the entry now stands for it.
        if (!entry.alive()) entry.life.Reset(object);
        return;
    }
    // The size before the push is the position that the new entry gets.
    all.index.emplace(savable, all.list.size());
    all.list.push_back({savable, engine::RefBase(object), object != nullptr});
}

void SaveSystem::SaveDefaults(ISavable* source, std::string_view typeName) {
    if (!source) {
        engine::Log::Warning("Saving defaults error: " + Upper(typeName) + " is null.");
        return;
    }
    AddSavable(source);
    // Read clears the save data, so it has to run before the defaults go in. Defaults put in first
    // would also make the data look loaded, and Load would then not go to the disk.
    if (saveData.empty()) Read();
    CopyVisitor visitor(*this, Copy::Defaults, typeName);
    source->DescribeSaved(visitor);
}

void SaveSystem::Load(ISavable* target, std::string_view typeName) {
    if (!target) {
        engine::Log::Warning(fmt::format("Loading error: {} is null.", typeName));
        return;
    }
    AddSavable(target);
    // Nothing was stored, so the members keep the values they have, and PostLoad is not called.
    if (isFirstRun) return;
    if (saveData.empty()) {
        // This system may load itself before anything has been read, so that case reads without a
        // warning.
        if (target != static_cast<ISavable*>(this))
            engine::Log::Warning("Loading error: Save data is null, trying to read from disk.");
        Read();
    }
    if (saveData.empty()) {
        engine::Log::Warning("Loading error: Save data is empty, nothing to load.");
        return;
    }
    CopyVisitor visitor(*this, Copy::Load, typeName);
    target->DescribeSaved(visitor);
    // Runs after the fields are in place. The early returns above skip it, so a savable cannot
    // count on it being called.
    target->PostLoad();
}

void SaveSystem::Save(ISavable* source, std::string_view typeName) {
    if (!source) {
        engine::Log::Warning("Saving error: " + Upper(typeName) + " is null.");
        return;
    }
    AddSavable(source);
    // Comes before the copy, so that what the savable changes in its members here is still saved.
    source->PreSave();
    CopyVisitor visitor(*this, Copy::Save, typeName);
    source->DescribeSaved(visitor);
}

// The type name is viewed, not copied: a save at the end of a level then allocates nothing here.
static std::string_view SavableTypeName(const Savable& s) {
    // The weak reference is followed without a check, so ask alive() first. An untracked savable
    // has an empty name in the messages.
    return s.tracked ? std::string_view(s.life.GetObject()->Type().fullName) : std::string_view();
}

void SaveSystem::LoadAll() {
    auto& list = SavablesOf(world()).list;
    // Walks by index and asks for the size each time, because loading one savable may add others
    // and move the list in memory. Those added on the way are visited too.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].alive()) Load(list[i].object, SavableTypeName(list[i]));
}

void SaveSystem::SaveAll() {
    // By index for the same reason: a PreSave may add savables.
    auto& list = SavablesOf(world()).list;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].alive()) Save(list[i].object, SavableTypeName(list[i]));
}

// ---------------------------------------------------------------- periodic save

void SaveSystem::StartPeriodicSave() {
    // Stopping the old routine first keeps it to one timer, also when a resume starts it again.
    StopRoutine(periodicSave);
    periodicSave = StartRoutine(PeriodicSave());
}

engine::Routine SaveSystem::PeriodicSave() {
    for (;;) {
        // The wait comes first, so the first save happens one full interval after the start. The
        // loop has no end of its own and runs until the routine is stopped.
        co_await engine::Wait::Seconds(static_cast<float>(HIBRIT_SAVE_DURATION));
        SaveInBackground();
    }
}

// The members must be collected before the bytes are made, and the backup text must be set before
// the store is saved.
void SaveSystem::SaveAndWrite() {
    SaveAll();
    Write();
    Prefs().Save();
}

// The same order as SaveAndWrite, but without waiting for the file, so it suits saves during play.
void SaveSystem::SaveInBackground() {
    SaveAll();
    Store(false);
    Prefs().SaveInBackground();
}

void SaveSystem::RequestSave() {
    // At the end of the frame, so that every handler of the event (the level service advancing the
    // level numbers, say) has run first.
    if (!requestedSave.IsRunning()) requestedSave = StartRoutine(SaveAtEndOfFrame());
}

engine::Routine SaveSystem::SaveAtEndOfFrame() {
    co_await engine::Wait::EndOfFrame();
    SaveInBackground();
}

}  // namespace Pellora::Systems

namespace Pellora {

void KeepSavedAtLeast(int& value, int least, const char* key) {
    // With a least of 1, a value of -3 becomes 1, while 1 and 5 stay and log nothing.
    if (value >= least) return;
    engine::Log::Warningf("{}: '{}' is {}, below {}; {} is used", Systems::SaveSystem::kFileName, key, value,
                          least, least);
    value = least;
}

}  // namespace Pellora
