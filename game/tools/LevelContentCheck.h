#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "game/tools/ValidationReport.h"

namespace engine {
class Content;
class GameObject;
}  // namespace engine

namespace Pellora::Tools {

// What the runner looks up or relies on inside one level's content, checked on an instance of
// its template at the origin: the tagged objects and their components, the track, the finish,
// the panel column against the braid's descent, triggers that reach the player however tall its
// column grows, and the hair a bot has left at the finish.
class LevelContentCheck {
public:
    LevelContentCheck(engine::Content& content, std::string file, const nlohmann::json& doc, ValidationReport& report)
        : content_(content), file_(std::move(file)), doc_(doc), report_(report) {}
    /// Whether the scenes the level is played in hold a CameraBrain tagged "MAINCamera".
    void SetSceneHasMainCameraBrain(bool has) { sceneHasMainCameraBrain_ = has; }
    /// Off when the level is played by the bot instead: the sum of everything on the track is
    /// then only a rough stand-in for what a player meets.
    void SetCheckReach(bool check) { checkReach_ = check; }

    void Run(engine::GameObject& level);

    void CheckTags(engine::GameObject& level);
    void CheckLevelEnd(engine::GameObject& level);
    void CheckReach(engine::GameObject& level);
    void CheckTriggerHeights(engine::GameObject& level);
    void CheckSettingsReferences(engine::GameObject& level);

private:
    std::string PointerOf(engine::GameObject& level, const engine::GameObject& object) const;
    void Add(const std::string& pointer, std::string message) { report_.Add(file_, pointer, std::move(message)); }

    engine::Content& content_;
    std::string file_;
    const nlohmann::json& doc_;
    ValidationReport& report_;
    bool sceneHasMainCameraBrain_ = true;
    bool checkReach_ = true;
};

}  // namespace Pellora::Tools
