/*
 * Inspects one instantiated level for what gameplay will look up or measure in it: tagged objects,
 * settings, level-end geometry, trigger heights and, on request, the hair count a run can end
 * with. The checks work on live objects but report places in the template's JSON, through
 * PointerOf. They lean on each other's reports: a check that lacks a player, a collider or a
 * finish returns silently because another one names the gap. Heights are compared as absolute
 * values, so the caller must have put the level root at the origin.
 */
#include "game/tools/LevelContentCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/rig/CameraBody.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/FollowBody.h"
#include "engine/rig/TrackedDollyBody.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/spline/SplineMesh.h"
#include "game/gameplay/GameSettings.h"
#include "game/gameplay/TagManager.h"
#include "game/gameplay/hair/CollectibleHair.h"
#include "game/gameplay/hair/HairManager.h"
#include "game/gameplay/levelend/LevelEndBraid.h"
#include "game/gameplay/levelend/LevelEndCollider.h"
#include "game/gameplay/levelend/LevelEndPlatformController.h"
#include "game/gameplay/obstacles/GroundShaver.h"
#include "game/gameplay/obstacles/Razor.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/presentation/CameraController.h"
#include "game/tools/TemplatePointer.h"

namespace Pellora::Tools {

using namespace Pellora::GamePlay;

namespace {

// Visits a parent before its children, and an inactive object cuts off its whole subtree. The
// callback must leave the hierarchy alone, as children are taken by index.
void Walk(engine::GameObject& go, const std::function<void(engine::GameObject&)>& fn) {
    if (!go.activeInHierarchy()) return;
    fn(go);
    engine::Transform* t = go.transform();
    for (int i = 0; i < t->childCount(); ++i) Walk(*t->GetChild(i)->gameObject(), fn);
}

// The first match in Walk's order wins, and inactive objects do not count. The walk goes on after
// a match, so without the test of `found` the last one would win.
engine::GameObject* FindTagged(engine::GameObject& level, const char* tag) {
    engine::GameObject* found = nullptr;
    Walk(level, [&](engine::GameObject& go) {
        if (!found && go.CompareTag(tag)) found = &go;
    });
    return found;
}

// Callers that need a single object take front() of this list, so with several players, braids or
// finishes only the first is measured.
template <class T>
std::vector<T*> All(engine::GameObject& level) {
    std::vector<T*> out;
    level.GetComponentsInChildren<T>(out);
    return out;
}

// The tuning the level's gameplay components hold; the player's first.
std::shared_ptr<GameSettings> LevelSettings(engine::GameObject& level) {
    // A holder without settings is passed over for the next. Null means that none has any:
    // CheckTriggerHeights then does nothing and CheckReach counts no shaving.
    for (auto* c : All<PlayerController>(level))
        if (c->gameSettings) return c->gameSettings;
    for (auto* c : All<LevelEndPlatformController>(level))
        if (c->gameSettings) return c->gameSettings;
    for (auto* c : All<LevelEndBraid>(level))
        if (c->gameSettings) return c->gameSettings;
    return nullptr;
}

// A tag and the reason it matters, which CheckTags adds to its message when the tag is missing.
struct TagNeed {
    const char* tag;
    const char* usedFor;
};

// The tags gameplay looks up in the loaded level (the main camera belongs to the game scene).
constexpr TagNeed kLevelTags[] = {
    {TagManager::PlayerTag, "pickups, obstacles and the finish react only to a collider with this tag"},
    {TagManager::PlayerCameraTag, "the gameplay camera follows the player through it"},
    {TagManager::LevelEndCameraTag, "the gameplay camera settles on it at the level end"},
    {TagManager::LevelEndDollyCameraTag, "the gameplay camera sweeps along its dolly at the level end"},
    {TagManager::LevelEndBraidTag, "the level-end cameras follow it"},
    {TagManager::LevelEndPlatformTag, "the player glides onto it at the level end"},
    {TagManager::RemovedHairParentTag, "cut and shaved hair is kept under it"},
};

// Pieces at the start of the level's column.
int StartingPieces(PlayerController& player) {
    // Empty slots in the stack are not pieces. Without a HairManager the count is 0.
    int start = 0;
    if (HairManager* hair = player.GetComponentInChildren<HairManager>())
        for (const auto& piece : hair->HairStack())
            if (piece) ++start;
    return start;
}

}  // namespace

std::string LevelContentCheck::PointerOf(engine::GameObject& level, const engine::GameObject& object) const {
    return TemplatePointer(doc_, level, object, content_);
}

// The order decides only the order of the findings, since no check uses another's result.
void LevelContentCheck::Run(engine::GameObject& level) {
    CheckTags(level);
    CheckLevelEnd(level);
    CheckTriggerHeights(level);
    if (checkReach_) CheckReach(level);
    CheckSettingsReferences(level);
}

// LevelEndPlatformController and LevelEndBraid are not on this list because CheckLevelEnd reports
// theirs.
void LevelContentCheck::CheckSettingsReferences(engine::GameObject& level) {
    auto need = [&](auto* component, const std::shared_ptr<GameSettings>& settings) {
        if (!settings)
            Add(PointerOf(level, *component->gameObject()),
                fmt::format("the {} has no gameSettings", component->Type().shortName));
    };
    for (auto* c : All<PlayerController>(level)) need(c, c->gameSettings);
    for (auto* c : All<HairManager>(level)) need(c, c->gameSettings);
    for (auto* c : All<LevelEndCollider>(level)) need(c, c->gameSettings);
    for (auto* c : All<CameraController>(level)) need(c, c->gameSettings);
}

void LevelContentCheck::CheckTags(engine::GameObject& level) {
    for (const TagNeed& need : kLevelTags)
        if (!FindTagged(level, need.tag))
            Add("/", fmt::format("no active object tagged '{}' ({})", need.tag, need.usedFor));

    // The collider must sit on the tagged object itself, since it is what the triggers meet, while
    // the HairManager may be on a child.
    if (engine::GameObject* player = FindTagged(level, TagManager::PlayerTag)) {
        if (!player->GetComponent<engine::Collider>())
            Add(PointerOf(level, *player), "the object tagged 'Player' has no collider for the triggers to meet");
        if (!player->GetComponentInChildren<HairManager>())
            Add(PointerOf(level, *player),
                "the object tagged 'Player' has no HairManager on it or below it: the finish cannot count the hair");
    }
    // A missing tag returns without a word, as the loop above reported it. A null `body` asks for
    // a VirtualCamera and nothing more.
    auto needCamera = [&](const char* tag, const engine::TypeInfo* body) {
        engine::GameObject* go = FindTagged(level, tag);
        if (!go) return;
        auto* camera = go->GetComponent<engine::VirtualCamera>();
        if (!camera)
            Add(PointerOf(level, *go), fmt::format("the object tagged '{}' has no VirtualCamera", tag));
        else if (body && !go->GetComponentOfType(*body))
            Add(PointerOf(level, *go), fmt::format("the camera tagged '{}' has no {}", tag, body->shortName));
    };
    needCamera(TagManager::PlayerCameraTag, &engine::FollowBody::StaticType());
    needCamera(TagManager::LevelEndCameraTag, nullptr);
    needCamera(TagManager::LevelEndDollyCameraTag, &engine::TrackedDollyBody::StaticType());
    if (engine::GameObject* braid = FindTagged(level, TagManager::LevelEndBraidTag); braid && !braid->GetComponent<LevelEndBraid>())
        Add(PointerOf(level, *braid), "the object tagged 'LevelEndBraid' has no LevelEndBraid: nothing wins the level");

    if (All<PlayerController>(level).empty()) Add("/", "no PlayerController: nothing moves the player");
    std::vector<CameraController*> cameras = All<CameraController>(level);
    engine::GameObject* main = FindTagged(level, TagManager::MainCameraTag);
    // The brain may sit in the level or in a build scene, which the caller passes in as a flag. It
    // matters only when a CameraController is there to look for it.
    bool hasBrain = sceneHasMainCameraBrain_ || (main && main->GetComponent<engine::CameraBrain>());
    if (!cameras.empty() && !hasBrain)
        Add(PointerOf(level, *cameras.front()->gameObject()),
            "the CameraController finds no CameraBrain on an object tagged 'MAINCamera' in the level or the build scenes");
    if (All<engine::SplineMesh>(level).empty())
        Add("/", "no SplineMesh: the level loader finds no platform spline mesh to build the track");
}

void LevelContentCheck::CheckLevelEnd(engine::GameObject& level) {
    if (All<LevelEndCollider>(level).empty()) Add("/", "no LevelEndCollider: the level end is never reached");
    std::vector<LevelEndPlatformController*> platforms = All<LevelEndPlatformController>(level);
    std::vector<LevelEndBraid*> braids = All<LevelEndBraid>(level);
    if (platforms.empty()) Add("/", "no LevelEndPlatformController: the level end shows no score panels");
    // Every platform has its references checked, but the geometry further down uses the first
    // platform and the first braid.
    for (LevelEndPlatformController* p : platforms) {
        std::string at = PointerOf(level, *p->gameObject());
        if (!p->scorePanelTemplate) Add(at, "the LevelEndPlatformController has no scorePanelTemplate");
        if (!p->scorePanelParent) Add(at, "the LevelEndPlatformController has no scorePanelParent");
        if (!p->gameSettings) Add(at, "the LevelEndPlatformController has no gameSettings");
        if (p->startingPanelCount < 0) Add(at, fmt::format("startingPanelCount is {}", p->startingPanelCount));
    }
    for (LevelEndBraid* b : braids)
        if (!b->gameSettings)
            Add(PointerOf(level, *b->gameObject()), "the LevelEndBraid has no gameSettings: the level cannot be won");
    if (platforms.empty() || braids.empty()) return;

    // With n pieces the braid descends to y = -(h/2 + h(n + 1)) and the panel showing n score
    // steps hangs at top - h(n - 1): they meet for every n only when the top is at -2.5 h.
    LevelEndPlatformController& platform = *platforms.front();
    LevelEndBraid& braid = *braids.front();
    // Either component's settings will do for the panel height; the platform's win when both are
    // set.
    std::shared_ptr<GameSettings> settings = platform.gameSettings ? platform.gameSettings : braid.gameSettings;
    if (!settings || !platform.scorePanelParent) return;
    float h = settings->LevelEndScorePanelHeight();
    // Written as a negation so that NaN is turned away along with zero and negative heights.
    if (!(h > 0)) return;  // the settings check reports it
    float top = platform.scorePanelParent->position().y;
    // Braid height minus panel height, in which n cancels out. With h = 2 and the top at -5, three
    // pieces put both at -9 and the miss is 0. With the top at -3 that panel hangs at -7, so the
    // miss is -2 and is reported as 2.00 below.
    float miss = -(2.5f * h) - top;
    // Panels hang h apart, so beyond half of h the braid's stop is nearer to a neighbour's place
    // than to its own panel's. Exactly half still passes.
    if (std::fabs(miss) > 0.5f * h)
        Add(PointerOf(level, *platform.scorePanelParent->gameObject()),
            fmt::format("the braid stops {:.2f} {} the panel of the player's count: with panel height {} the braid "
                        "descends to -(h/2 + h(n + 1)), so the top panel (scorePanelParent) belongs at y = {:.2f}, not {:.2f}",
                        std::fabs(miss), miss < 0 ? "below" : "above", h, -2.5f * h, top));
    float start = braid.transform()->position().y;
    // One piece is the shortest descent this looks at, to -(h/2 + 2h) = -2.5h. A braid that starts
    // there or lower has no way down to go; with h = 2 it must start above -5.
    if (start <= -2.5f * h)
        Add(PointerOf(level, *braid.gameObject()),
            fmt::format("the braid starts at y = {:.2f}, below where it descends to for one piece ({:.2f})", start, -2.5f * h));
}

// A bot that meets everything on the track between its start and the finish: every pickup adds a
// piece, every razor cuts its count, every ground shaver shaves for the time it takes to cross.
void LevelContentCheck::CheckReach(engine::GameObject& level) {
    std::vector<PlayerController*> players = All<PlayerController>(level);
    std::vector<LevelEndCollider*> ends = All<LevelEndCollider>(level);
    // Both gaps are reported already, by CheckTags and CheckLevelEnd.
    if (players.empty() || ends.empty()) return;
    std::shared_ptr<GameSettings> settings = LevelSettings(level);
    float startZ = players.front()->transform()->position().z;
    float endZ = ends.front()->transform()->position().z;
    // A finish at the player's own z is refused too: there would be no track to sum over.
    if (endZ <= startZ) {
        Add(PointerOf(level, *ends.front()->gameObject()),
            fmt::format("the level end (z = {:.2f}) is not ahead of the player (z = {:.2f}): the player runs towards +z",
                        endZ, startZ));
        return;
    }
    auto onTrack = [&](engine::Component* c) {
        // Both ends count as on the track. The object's position decides, not the extent of its
        // collider.
        float z = c->transform()->position().z;
        return z >= startZ && z <= endZ;
    };
    int start = StartingPieces(*players.front());
    int pickups = 0, cuts = 0, shaves = 0;
    for (auto* c : All<CollectibleHair>(level))
        if (onTrack(c)) ++pickups;
    for (auto* r : All<Razor>(level))
        if (onTrack(r)) cuts += r->StackCount();
    // Without settings, or with either value at zero or below, `shaves` stays 0; the speed test
    // also keeps the division below from dividing by zero.
    if (settings && settings->RunSpeed() > 0 && settings->HorizontalObstacleShaveRate() > 0)
        for (auto* s : All<GroundShaver>(level)) {
            if (!onTrack(s)) continue;
            auto* box = s->GetComponent<engine::BoxCollider>();
            // The scale is negative on a mirrored object, hence fabs. A shaver without a box has
            // depth 0 and takes nothing.
            float depth = box ? std::fabs(box->size.z * s->transform()->lossyScale().z) : 0;
            // Depth over speed is the crossing time; times the rate it gives the pieces lost,
            // rounded down for each shaver by itself. Depth 3 at speed 6 takes 0.5, and at a rate
            // of 5 that is 2.5, so 2 pieces. Two such shavers take 4, not 5.
            shaves += static_cast<int>(std::floor(depth / settings->RunSpeed() * settings->HorizontalObstacleShaveRate()));
        }
    // Only totals count, not the order in which things are met: 1 at the start + 10 pickups - 6
    // cut - 5 shaved leaves 0, which is reported.
    int left = start + pickups - cuts - shaves;
    if (left <= 0)
        Add("/", fmt::format("a bot that meets everything on the track reaches the level end with {} pieces "
                             "({} at the start + {} pickups - {} cut by razors - {} shaved); it needs more than 0",
                             left, start, pickups, cuts, shaves));
}

}  // namespace Pellora::Tools

namespace Pellora::Tools {

// Every pickup lifts the player one piece height, and the hair hangs below it: a trigger meets
// the player only if it reaches from the ground up to where the player's own collider is with
// the tallest column the level can give.
void LevelContentCheck::CheckTriggerHeights(engine::GameObject& level) {
    std::vector<PlayerController*> players = All<PlayerController>(level);
    engine::GameObject* tagged = FindTagged(level, TagManager::PlayerTag);
    std::shared_ptr<GameSettings> settings = LevelSettings(level);
    // Without any one of these nothing can be measured; CheckTags and CheckSettingsReferences
    // report the gaps.
    if (players.empty() || !tagged || !settings) return;
    auto* body = tagged->GetComponent<engine::Collider>();
    if (!body) return;  // reported with the tags
    std::vector<CollectibleHair*> pickups = All<CollectibleHair>(level);
    // An upper bound: it takes in every pickup of the level, wherever it lies, and subtracts no
    // losses.
    int pieces = StartingPieces(*players.front()) + static_cast<int>(pickups.size());
    // The first piece adds no lift, and max keeps an empty column from giving a negative one. With
    // 1 piece at the start, 4 pickups and a stack height of 0.5, the lift is 4 * 0.5 = 2, so a
    // collider whose bottom starts at 0.2 is raised to 2.2.
    float lift = settings->SingleStackHeight() * static_cast<float>(std::max(pieces - 1, 0));
    engine::WorldShape start = body->ComputeWorldShape();
    float tallestBottom = start.min.y + lift;

    // Gives at most two findings for one kind of trigger, one for each way to miss, with the first
    // offender's place and a count of the rest.
    auto check = [&](const char* what, const std::vector<engine::Component*>& triggers) {
        engine::Component* over = nullptr;   // the first one a tall column passes over
        engine::Component* under = nullptr;  // the first one a short column runs under
        float overTop = 0, underBottom = 0;
        int overCount = 0, underCount = 0;
        for (engine::Component* c : triggers) {
            auto* collider = c->GetComponent<engine::Collider>();
            if (!collider) continue;
            engine::WorldShape shape = collider->ComputeWorldShape();
            // The count goes up only when the height test holds, and the post-increment yields 0
            // just once, so the first offender is kept and later ones are only counted. With
            // tallestBottom at 2.2, a trigger up to 2.0 is passed over, while one up to 2.2 is
            // still met.
            if (shape.max.y < tallestBottom && overCount++ == 0) {
                over = c;
                overTop = shape.max.y;
            }
            // Measured against the collider at its starting height. A thin trigger can fail both
            // tests: from 1.2 to 2.0, with the collider's top at 1 and tallestBottom at 2.2, it is
            // counted in each.
            if (shape.min.y > start.max.y && underCount++ == 0) {
                under = c;
                underBottom = shape.min.y;
            }
        }
        // The message already names one offender, so three give " (2 more like it)" and a single
        // one adds nothing.
        auto more = [](int n) { return n > 1 ? fmt::format(" ({} more like it)", n - 1) : std::string(); };
        if (over)
            Add(PointerOf(level, *over->gameObject()),
                fmt::format("the {} trigger reaches up to y = {:.2f}, but with {} pieces (all {} pickups collected) "
                            "the player's collider starts at y = {:.2f}: a tall column passes over it{}",
                            what, overTop, pieces, pickups.size(), tallestBottom, more(overCount)));
        if (under)
            Add(PointerOf(level, *under->gameObject()),
                fmt::format("the {} trigger starts at y = {:.2f}, above the player's collider at the start (up to "
                            "y = {:.2f}): a short column runs under it{}",
                            what, underBottom, start.max.y, more(underCount)));
    };
    // A vector of Razor pointers does not convert to a vector of Component pointers, so they are
    // copied one by one into the type that `check` takes.
    auto components = [](const auto& list) {
        std::vector<engine::Component*> out(list.begin(), list.end());
        return out;
    };
    check("pickup", components(pickups));
    check("razor", components(All<Razor>(level)));
    check("ground shaver", components(All<GroundShaver>(level)));
    check("level end", components(All<LevelEndCollider>(level)));
}

}  // namespace Pellora::Tools
