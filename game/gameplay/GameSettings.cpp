/*
 * Holds gameplay tuning values, checks them against fixed ranges and reloads them while the game
 * runs when their file changes. OnValidate checks the values and, with reloading on, notes the
 * file's stamp. Refresh compares that stamp at most once per frame and calls Reload on a
 * difference. Reload reads and checks a separate object first and copies its numbers over only
 * when everything has passed, so holders of this asset never see a half-applied edit.
 */
#include "game/gameplay/GameSettings.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/content/Content.h"
#include "engine/content/FieldJson.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

ENGINE_REGISTER(Pellora::GamePlay::GameSettings)

namespace Pellora::GamePlay {

// CheckInvariants finds fields by name, so renaming one here means renaming its entry in Ranges
// too. A number added without such an entry gets no range check.
void GameSettings::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("runSpeed", runSpeed);
    v("slideSpeed", slideSpeed);
    v("singleStackHeight", singleStackHeight);
    v("hairDropDuration", hairDropDuration);
    v("hairStackRotateFactor", hairStackRotateFactor);
    v("hairStackScaleFactor", hairStackScaleFactor);
    v("hairDropScaleFactor", hairDropScaleFactor);
    v("hairDropOffset", hairDropOffset);
    v("playerModelHopFactor", playerModelHopFactor);
    v("horizontalObstacleShaveRate", horizontalObstacleShaveRate);
    v("scorePerHairStack", scorePerHairStack);
    v("playerCameraFollowZMax", playerCameraFollowZMax);
    v("playerCameraFollowZMin", playerCameraFollowZMin);
    v("levelEndRotateFactor", levelEndRotateFactor);
    v("levelEndScorePerPlatform", levelEndScorePerPlatform);
    v("levelEndScoreScale", levelEndScoreScale);
    v("levelEndScoreScaleDuration", levelEndScoreScaleDuration);
    v("levelEndScorePanelHeight", levelEndScorePanelHeight);
    v("levelEndDownDuration", levelEndDownDuration);
    v("levelEndDelay", levelEndDelay);
    v("levelEndDollyDuration", levelEndDollyDuration);
}

void GameSettings::OnValidate() {
    Super::OnValidate();
    CheckInvariants(contentPath().empty() ? std::string("GameSettings (made in code)") : contentPath());
    // Reached only when the check above did not throw. The current world is required because
    // StampOfFile resolves the path through its content.
    if (reloadOnChange_ && !contentPath().empty() && engine::World::HasCurrent()) {
        stamp_ = StampOfFile();
        stampKnown_ = true;
    }
}

// Wide enough for any tuning that plays, narrow enough that nothing built from a value (positions,
// scores, panel counts, loops over time) overflows or runs away.
const std::vector<GameSettings::Range>& GameSettings::Ranges() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. Both
    // bounds are inclusive.
    static const std::vector<Range> ranges = {
        {"runSpeed", 0.1, 100, "world units per second"},
        {"slideSpeed", 0, 10000, ""},
        {"singleStackHeight", 0.01, 10, "world units"},
        {"hairDropDuration", 0, 10, "seconds"},
        {"hairStackRotateFactor", -360, 360, "degrees per piece"},
        {"hairStackScaleFactor", 0, 10, ""},
        {"hairDropScaleFactor", 0, 10, ""},
        {"hairDropOffset", -10, 10, "world units"},
        {"playerModelHopFactor", 0, 10, ""},
        {"horizontalObstacleShaveRate", 0.01, 1000, "pieces per second"},
        {"scorePerHairStack", 0, 1000, "points per piece"},
        {"playerCameraFollowZMax", 0, 100, ""},
        {"playerCameraFollowZMin", 0, 100, ""},
        {"levelEndRotateFactor", -100, 100, "whole turns"},
        {"levelEndScorePerPlatform", 1, 1000, "points per panel"},
        {"levelEndScoreScale", 0, 100, ""},
        {"levelEndScoreScaleDuration", 0, 60, "seconds"},
        {"levelEndScorePanelHeight", 0.01, 100, "world units"},
        {"levelEndDownDuration", 0, 60, "seconds"},
        {"levelEndDelay", 0, 60, "seconds"},
        {"levelEndDollyDuration", 0, 60, "seconds"},
    };
    return ranges;
}

void GameSettings::CheckInvariants(const std::string& file) const {
    // Throws, so the first bad value ends the check. The pointer names the place in the file, such
    // as /fields/runSpeed.
    auto fail = [&](const char* field, const std::string& what) {
        throw engine::ContentError(engine::ContentMessage(file, std::string("/fields/") + field, what));
    };
    // DeclaredFields takes a mutable object, hence the cast; the fields are only read here.
    std::vector<engine::DeclaredField> fields = engine::DeclaredFields(const_cast<GameSettings&>(*this));
    for (const Range& r : Ranges()) {
        // Stays 0 when no declared field bears the range's name, so the names in Ranges must match
        // exactly.
        double value = 0, min = r.min, max = r.max;
        std::string shown;  // as the file would say it
        for (const engine::DeclaredField& f : fields) {
            if (std::string_view(f.name) != r.field) continue;
            if (f.type->kind == engine::FieldType::Kind::Float) {
                float v = *static_cast<const float*>(f.value);
                value = v;
                shown = fmt::format("{}", v);
                // The bounds as a float field holds them: 0.01 written in the file is read as
                // 0.0099999998, which is the bound, not below it.
                min = static_cast<float>(r.min);
                max = static_cast<float>(r.max);
            } else {
                value = static_cast<double>(f.type->intGet(f.value));
                shown = fmt::format("{}", f.type->intGet(f.value));
            }
        }
        if (!(value >= min && value <= max))  // NaN fails too
            fail(r.field, fmt::format("must be from {} to {}{}{}, is {}", r.min, r.max, *r.unit ? " " : "", r.unit, shown));
    }
    // Both values have already passed their ranges, so neither is NaN here. Equal limits are
    // allowed: 5 and 5 pass, a maximum of 4 with a minimum of 5 fails.
    if (playerCameraFollowZMax < playerCameraFollowZMin)
        fail("playerCameraFollowZMax", fmt::format("must be at least playerCameraFollowZMin ({}), is {}",
                                                   playerCameraFollowZMin, playerCameraFollowZMax));
}

// ---------------------------------------------------------------- reloading

GameSettings::FileStamp GameSettings::StampOfFile() const {
    FileStamp stamp;
    if (file_.empty()) {
        // Resolved once: the per-frame check then only asks the file system.
        std::string file, why;
        // On failure file_ stays empty, so the next call tries to resolve the path again.
        if (!engine::Content::Of(engine::World::Current()).Resolve(contentPath(), file, why)) return stamp;
        file_ = file;
    }
    std::error_code ec;
    auto modified = std::filesystem::last_write_time(file_, ec);
    // A file that cannot be queried gives the default stamp, so a file that disappears or comes
    // back counts as a change.
    if (ec) return stamp;
    std::uintmax_t size = std::filesystem::file_size(file_, ec);
    if (ec) return stamp;
    // Set only after both queries have succeeded, so a stamp marked as existing has a real time
    // and size.
    stamp.exists = true;
    stamp.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    stamp.size = size;
    return stamp;
}

void GameSettings::Refresh() const {
    if (contentPath().empty() || !engine::World::HasCurrent()) return;
    std::uint32_t frame = engine::World::Current().time().frameCount;
    // Several callers in one frame cost one file check. checkedOnce_ lets the first check through
    // even if the frame number equals the initial checkedFrame_.
    if (checkedOnce_ && frame == checkedFrame_) return;
    checkedOnce_ = true;
    checkedFrame_ = frame;
    FileStamp now = StampOfFile();
    if (!stampKnown_) {
        // Reloading was switched on after the load: the values are the file's as it was then.
        stamp_ = now;
        stampKnown_ = true;
        return;
    }
    if (now == stamp_) return;
    // Stored before the reload, so a broken edit is tried and logged once, not again each frame
    // until the file changes.
    stamp_ = now;
    // The values change under every holder at once: that is the point of a shared asset. The
    // const callers only read; the object itself is never const.
    const_cast<GameSettings*>(this)->Reload();
}

bool GameSettings::Reload() {
    const std::string& path = contentPath();
    engine::Content& content = engine::Content::Of(engine::World::Current());
    try {
        nlohmann::json doc = content.ReadJson(path, {}, {});
        engine::FieldReader reader(&content, path);
        if (!doc.is_object())
            reader.Fail("", "expected a data asset {\"type\": \"Full.Type.Name\", \"fields\": {...}}");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "type" && it.key() != "fields")
                reader.Fail(engine::JsonPointer("", it.key()), "unknown key '" + it.key() + "' in a data asset (type, fields)");
        auto type = doc.find("type");
        // The order matters: get<std::string>() throws on a value that is not a string, so
        // presence and kind are tested first.
        if (type == doc.end() || !type->is_string() || type->get<std::string>() != StaticType().fullName)
            reader.Fail("/type", std::string("must stay \"") + StaticType().fullName + "\"");
        // A fresh asset, as a restart would load it: a field the edit removed is no longer set.
        GameSettings fresh;
        auto fields = doc.find("fields");
        if (fields != doc.end()) reader.ReadFields(fresh, *fields, "/fields");
        // A document without "fields" is checked as if it had an empty object there.
        engine::Content::RequireEveryField(fresh, fields != doc.end() ? *fields : nlohmann::json::object(), path,
                                           "/fields");
        fresh.CheckInvariants(path);
        // The only step that writes to this asset. Anything thrown earlier leaves its values
        // untouched.
        TakeValuesOf(fresh);
    } catch (const std::exception& e) {
        // Whatever the edit holds, the game goes on with what it had.
        std::string what = e.what();
        // Other exceptions, such as those from the JSON library, need not name the file, so the
        // path is put in front.
        if (!dynamic_cast<const engine::ContentError*>(&e)) what = path + ": " + what;
        engine::Log::Error(what + " (the edit is not applied; the last good values stay)");
        return false;
    }
    engine::Log::Info(path + ": tuning reloaded");
    return true;
}

void GameSettings::TakeValuesOf(GameSettings& fresh) {
    // Values only: identity, content path and the reload state stay this asset's.
    std::vector<engine::DeclaredField> to = engine::DeclaredFields(*this), from = engine::DeclaredFields(fresh);
    // Pairs the fields by index, which works because both lists come from the same type and so
    // have the same order. Only Float and Int fields are copied; a field of another kind would
    // keep its old value after a reload until a branch is added here.
    for (size_t i = 0; i < to.size(); ++i) {
        const engine::FieldType& type = *to[i].type;
        if (type.kind == engine::FieldType::Kind::Float)
            *static_cast<float*>(to[i].value) = *static_cast<const float*>(from[i].value);
        else if (type.kind == engine::FieldType::Kind::Int)
            type.intSet(to[i].value, type.intGet(from[i].value));
    }
}

}  // namespace Pellora::GamePlay
