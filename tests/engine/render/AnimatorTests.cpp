/*
 * Drives an Animator by its parameters inside a ticking TestWorld and checks both the state it
 * reports and the pose it gives a child named Body. CharacterController builds a four-state
 * controller from the Motion and Transition helpers, and the AnimatorTest fixture hangs it on a
 * model. Parameters set between ticks are acted on in the next tick, where transitions pick the
 * state and its motions are laid over the rest pose. A separate test loads a controller from JSON
 * and checks what is reported about names that do not resolve.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/Animator.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

ProceduralMotion Motion(MotionKind kind, const char* target, Vector3 axis, float amplitude, float frequency) {
    ProceduralMotion m;
    m.kind = kind;
    m.target = target;
    m.axis = axis;
    m.amplitude = amplitude;
    m.frequency = frequency;
    return m;
}

// A duration of 0 switches states at once, while a positive one cross-fades. An exit time with no
// conditions makes a transition that fires by itself once the state has played that long, as Hop
// to Run does after 0.3 s.
AnimatorTransition Transition(const char* from, const char* to, std::vector<AnimatorCondition> conditions,
                              float duration = 0, float exitTime = 0) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    t.duration = duration;
    t.exitTime = exitTime;
    return t;
}

// The runner's character: it runs, hops on a hit, and ends in a win dance or a fail slump.
std::shared_ptr<AnimatorController> CharacterController() {
    auto c = std::make_shared<AnimatorController>();
    // Hit is a trigger, so the transition that uses it also clears it; the two bools stay set
    // until something changes them.
    c->parameters = {{"LevelSuccess", AnimatorParameterType::Bool, false},
                     {"LevelFail", AnimatorParameterType::Bool, false},
                     {"Hit", AnimatorParameterType::Trigger, false}};
    c->states = {
        {"Run", {Motion(MotionKind::Bob, "Body", {0, 1, 0}, 0.1f, 2)}},
        {"Hop", {Motion(MotionKind::Shift, "Body", {0, 1, 0}, 0.3f, 10)}},
        {"Win", {Motion(MotionKind::Spin, "Body", {0, 1, 0}, 180, 0)}},
        {"Fail", {Motion(MotionKind::Lean, "Body", {1, 0, 0}, 40, 4), Motion(MotionKind::Shift, "Body", {0, 1, 0}, -0.2f, 4)}},
    };
    // Transitions from Any apply whatever the current state, so a win or a fail needs no entry for
    // Run and another for Hop. None leads back from there to Run; only enabling the animator
    // afresh does.
    c->transitions = {
        Transition("Any", "Win", {{"LevelSuccess", true}}, 0.25f),
        Transition("Any", "Fail", {{"LevelFail", true}}),
        Transition("Run", "Hop", {{"Hit", true}}),
        Transition("Hop", "Run", {}, 0, 0.3f),
    };
    c->defaultState = "Run";
    return c;
}

struct AnimatorTest : ::testing::Test {
    TestWorld tw;
    Animator* animator = nullptr;
    Transform* body = nullptr;

    AnimatorTest() {
        GameObject* model = GameObject::Create("Model");
        GameObject* b = GameObject::Create("Body");
        b->transform()->SetParent(model->transform(), false);
        // The rest height of 1 is what the expected heights below start from: motions add to it
        // and do not replace it.
        b->transform()->SetLocalPosition({0, 1, 0});
        body = b->transform();
        animator = model->AddComponent<Animator>();
        animator->controller = CharacterController();
    }
};
}  // namespace

TEST_F(AnimatorTest, TheDefaultStateMovesItsTargetAroundTheRestPose) {
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Run");
    float highest = 0, lowest = 10;
    for (int i = 0; i < 60; ++i) {
        tw.Tick();
        highest = std::max(highest, body->localPosition().y);
        lowest = std::min(lowest, body->localPosition().y);
    }
    EXPECT_NEAR(highest, 1.1f, 0.01f);  // a bob of 0.1 above the rest height
    // The bob only lifts: its lowest point is the rest height itself, not 0.1 below it.
    EXPECT_NEAR(lowest, 1.0f, 0.01f);
}

TEST_F(AnimatorTest, BoolParametersDriveTransitions) {
    tw.Tick(5);
    animator->SetBool("LevelFail", false);  // the condition wants true: nothing happens
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Run");

    animator->SetBool("LevelFail", true);
    EXPECT_TRUE(animator->GetBool("LevelFail"));
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Fail");
    tw.TickSeconds(1);
    // Slumped: leaning 40 degrees forward and 0.2 lower, and it stays so (no transition into itself).
    EXPECT_EQ(animator->currentState(), "Fail");
    EXPECT_NEAR(body->localPosition().y, 0.8f, 1e-3f);
    EXPECT_NEAR(body->localEulerAngles().x, 40, 0.1f);
}

TEST_F(AnimatorTest, TriggersFireOnceAndAreConsumed) {
    tw.Tick();
    animator->SetTrigger("Hit");
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Hop");
    tw.TickSeconds(0.35f);  // the exit time brings it back to Run, and the used trigger does not hop again
    EXPECT_EQ(animator->currentState(), "Run");
    tw.TickSeconds(0.5f);
    EXPECT_EQ(animator->currentState(), "Run");

    animator->SetTrigger("Hit");
    // Setting a trigger only arms it until the next tick, so a reset before that tick cancels the
    // hop.
    animator->ResetTrigger("Hit");
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Run");
}

TEST_F(AnimatorTest, ATransitionCrossFadesOverItsDuration) {
    tw.Tick();
    animator->SetBool("LevelSuccess", true);
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Win");
    EXPECT_TRUE(animator->IsInTransition());
    tw.Tick(6);  // 0.1 s of 0.25: the spin (18 degrees so far) shows at 40 %
    EXPECT_NEAR(body->localEulerAngles().y, 7.2f, 0.2f);
    tw.TickSeconds(0.2f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(body->localPosition().y, 1.0f, 1e-4f);  // the run bob has faded out
    float yaw = body->localEulerAngles().y;
    tw.TickSeconds(0.5f);
    EXPECT_NEAR(body->localEulerAngles().y, std::fmod(yaw + 90, 360.0f), 1.0f);  // 180 degrees a second
}

TEST_F(AnimatorTest, SpeedScalesTheAnimationsTime) {
    animator->speed = 2;
    tw.Tick();
    animator->SetTrigger("Hit");
    tw.Tick();
    tw.TickSeconds(0.2f);  // 0.4 s at double speed: past the 0.3 s exit time
    EXPECT_EQ(animator->currentState(), "Run");
}

TEST_F(AnimatorTest, EnablingStartsOverAndDisablingPutsTargetsAtRest) {
    tw.Tick();
    animator->SetBool("LevelFail", true);
    tw.TickSeconds(1);
    // No tick runs between here and the pose checks, so the rest pose must be written by the
    // deactivation itself.
    animator->gameObject()->SetActive(false);
    EXPECT_NEAR(body->localPosition().y, 1.0f, 1e-6f);
    EXPECT_NEAR(body->localEulerAngles().x, 0, 1e-3f);
    animator->gameObject()->SetActive(true);
    EXPECT_EQ(animator->currentState(), "Run");
    // The parameter must be back at its default too, or the Any to Fail transition would fire
    // again on the next tick.
    EXPECT_FALSE(animator->GetBool("LevelFail"));
}

// A state that only turns a part leaves its place and size as they are each frame, yet what
// other code does to them is still undone by the next frame, as for what the state moves.
TEST_F(AnimatorTest, PartsAStateOnlyTurnsAreStillPutBackAtRest) {
    animator->SetBool("LevelSuccess", true);
    tw.TickSeconds(1);  // the win spin: a turn alone
    ASSERT_EQ(animator->currentState(), "Win");
    ASSERT_FALSE(animator->IsInTransition());
    const Quaternion turned = body->localRotation();
    body->SetLocalPosition({3, 4, 5});
    body->SetLocalScale({2, 2, 2});
    tw.Tick();
    EXPECT_EQ(body->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(body->localScale(), Vector3(1, 1, 1));
    // One tick of the spin is 180 / 60 = 3 degrees, so the rotation has to differ from the one
    // read before.
    EXPECT_NE(body->localRotation(), turned);
}

TEST_F(AnimatorTest, WrongParameterNamesAndTypesAreReported) {
    // The three calls break different rules: an unknown name, SetTrigger on a bool and SetBool on
    // a trigger. They must leave the parameters alone, since a true LevelFail would lead to Fail
    // and an armed Hit to Hop, and the last check would not find Run.
    animator->SetBool("LevelWon", true);
    animator->SetTrigger("LevelFail");
    animator->SetBool("Hit", true);
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "Animator on 'Model': SetBool(\"LevelWon\"): no such parameter"));
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "SetTrigger(\"LevelFail\"): the parameter is not a trigger"));
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "SetBool(\"Hit\"): the parameter is not a bool"));
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Run");
}

// Two of the three transitions name something that does not exist. Loading still yields a
// controller, with those two logged as errors and left out, and the remaining one must work on a
// model made from a template.
TEST(AnimatorContent, LoadsFromContentAndReportsNamesThatResolveToNothing) {
    TestWorld tw;
    namespace fs = std::filesystem;
    fs::path root = fs::path(testing::TempDir()) / "animator_content";
    fs::create_directories(root / "animators");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before it is loaded. Fields left out take defaults that the later checks rely on: a
    // parameter is a bool, a condition wants true, and the animator starts in the first state.
    std::ofstream(root / "animators" / "Character.json") << R"({
        "type": "engine.AnimatorController",
        "fields": {
            "parameters": [{"name": "LevelSuccess"}],
            "states": [
                {"name": "Idle", "motions": [{"kind": "Breathe", "target": "Body", "amplitude": 0.05, "frequency": 0.5}]},
                {"name": "Win", "motions": [{"kind": "Spin", "target": "Body", "amplitude": 360}]}
            ],
            "transitions": [
                {"from": "Idle", "to": "Win", "conditions": [{"parameter": "LevelSuccess"}]},
                {"from": "Idle", "to": "Dance", "conditions": [{"parameter": "LevelSuccess"}]},
                {"to": "Win", "conditions": [{"parameter": "Cheer"}]}
            ]
        }
    })";
    Content& content = Content::Of(tw.world);
    content.SetRoot(root.string());
    auto controller = content.LoadAsset<AnimatorController>("animators/Character.json");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(tw.log.Contains(LogType::Error,
                                "animators/Character.json: transitions[1] goes to 'Dance', which is not a state"));
    EXPECT_TRUE(tw.log.Contains(
        LogType::Error, "animators/Character.json: transitions[2].conditions[0] names 'Cheer', which is not a parameter"));
    EXPECT_EQ(controller->resolvedTransitions().size(), 1u);

    // The template is parsed from memory, but its controller field names the asset file loaded
    // above; the animator must end up with that same shared object, not a second copy of it.
    auto character = content.AddTemplate("prefabs/Character.json", nlohmann::json::parse(R"({
        "name": "Model",
        "components": [{"type": "engine.Animator", "fields": {"controller": {"asset": "animators/Character.json"}}}],
        "children": [{"name": "Body"}]
    })"));
    ASSERT_NE(character, nullptr);
    GameObject* model = character->Instantiate();
    auto* animator = model->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, controller);
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetBool("LevelSuccess", true);
    tw.Tick();
    EXPECT_EQ(animator->currentState(), "Win");
    fs::remove_all(root);
}
