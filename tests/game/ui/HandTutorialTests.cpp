#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "UiGameWorld.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Animation.h"
#include "game/framework/events/InputEvents.h"
#include "game/framework/events/TutorialEvents.h"
#include "game/ui/tutorials/EightSlideHandTutorial.h"
#include "game/ui/tutorials/SwipeHandTutorial.h"
#include "game/ui/tutorials/TapHandTutorial.h"

using namespace ui_tests;
using namespace Pellora::Systems::Tutorial;
using Pellora::EventManager;
using Pellora::Handler;

namespace {

// A window nested in a tutorial that notes the delay and duration it is asked to disappear with.
struct NestedRecorder : engine::Component, Pellora::Systems::Windows::IWindow {
    ENGINE_OBJECT(NestedRecorder, engine::Component, "Tests.NestedRecorder")
public:
    std::vector<std::pair<std::optional<float>, std::optional<float>>> disappears;
    engine::CanvasRenderMode CameraRenderMode() const override {
        return engine::CanvasRenderMode::ScreenSpaceOverlay;
    }
    bool IsInitialized() const override { return true; }
    bool IsVisible() const override { return false; }
    bool IsAppearing() const override { return false; }
    bool IsDisappearing() const override { return false; }
    engine::CanvasGroup* CanvasGroup() override { return nullptr; }
    engine::Canvas* Canvas() override { return nullptr; }
    engine::RectTransform* RectTransform() override {
        return dynamic_cast<engine::RectTransform*>(transform());
    }
    const std::vector<Pellora::Systems::Windows::WindowRef>& Windows() override { return none; }
    void SetActive(bool) override {}
    void SetInteractible(bool) override {}
    void Appear(std::optional<float>, std::optional<float>) override {}
    void Disappear(std::optional<float> delay, std::optional<float> duration, bool) override {
        disappears.emplace_back(delay, duration);
    }
    engine::Component* WindowComponent() override { return this; }

private:
    std::vector<Pellora::Systems::Windows::WindowRef> none;
};

struct TutorialWorld : UiGameWorld {
    int appeared = 0;
    TutorialWorld() {
        EventManager::RegisterHandler(Handler(this, &TutorialWorld::OnAppeared));
        Tick(3);
    }
    void OnAppeared(const TutorialAppearingCompletedEvent&) { ++appeared; }
    void FirstInput() { EventManager::Send(Pellora::Systems::Input::FirstInputEvent::Create()); }
    /// Ticks until the tutorial has appeared (its fade-in then starts).
    void UntilVisible(BaseHandTutorial* t) {
        for (int i = 0; i < 10 && !t->IsVisible(); ++i) Tick();
    }
    /// The level loads, the ready state shows the swipe hand a frame later.
    SwipeHandTutorial* ReadyWithSwipe() {
        LevelLoaded();
        Tick(2);
        auto* t = windows()->Get<SwipeHandTutorial>();
        if (t) UntilVisible(t);
        return t;
    }
    static engine::Vector2 HandAt(BaseHandTutorial* t) { return t->handRectTransform->anchoredPosition(); }
    static float Alpha(BaseHandTutorial* t) { return t->CanvasGroup()->alpha; }
};

void ExpectNear(engine::Vector2 a, engine::Vector2 b, float tolerance = 0.5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

ENGINE_REGISTER(NestedRecorder)

TEST(HandTutorial, TheSwipeHandIsInvisibleUntilItHasAppearedThenFadesInAndSweeps) {
    TutorialWorld w;
    auto* t = w.tutorials()->ForceGet<SwipeHandTutorial>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transform()->parent(), w.staticCanvas->SafeAreaRectTransform());
    t->Appear();
    w.Tick();
    EXPECT_FALSE(t->IsVisible());
    EXPECT_EQ(w.appeared, 0);
    EXPECT_FLOAT_EQ(TutorialWorld::Alpha(t), 0);
    w.Tick();
    EXPECT_TRUE(t->IsVisible());
    EXPECT_EQ(w.appeared, 1);  // announced before the fade-in

    w.Tick(8);
    EXPECT_FLOAT_EQ(TutorialWorld::Alpha(t), 1);  // 0.15 s
    ExpectNear(TutorialWorld::HandAt(t), {0, 0});
    w.Tick();  // the first stroke begins a frame after the fade-in
    EXPECT_GT(TutorialWorld::HandAt(t).x, 0);
    w.Tick(29);  // centre to (200, 0) in 0.5 s
    ExpectNear(TutorialWorld::HandAt(t), {200, 0});
    w.Tick(30);
    EXPECT_LT(TutorialWorld::HandAt(t).x, 100);
    w.Tick(30);  // then to (-160, 0) in 1 s
    ExpectNear(TutorialWorld::HandAt(t), {-160, 0});
    w.Tick(60);  // and on: 1 s strokes each way
    ExpectNear(TutorialWorld::HandAt(t), {200, 0});
}

TEST(HandTutorial, TheFirstTouchHidesItAtOnceStartsTheGameOnceAndReturnsItToThePool) {
    TutorialWorld w;
    SwipeHandTutorial* t = w.ReadyWithSwipe();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->IsVisible());
    EXPECT_TRUE(w.input()->IsEnabled());
    w.Tick(30);  // mid-stroke
    engine::Vector2 stoppedAt = TutorialWorld::HandAt(t);

    w.Tap({540, 400});
    w.Tap({540, 400});
    w.Tick();
    EXPECT_TRUE(w.states->IsGamePlaying());
    EXPECT_EQ(w.states->GamesStarted(), 1);
    EXPECT_TRUE(t->IsDisappearing());
    w.Tick(2);
    ExpectNear(TutorialWorld::HandAt(t), stoppedAt, 1e-3f);  // no stroke completes
    w.Tick(9);  // faded out over 0.15 s, then back in the pool
    EXPECT_FALSE(t->gameObject()->activeSelf());
    auto& pool = w.world.Module<engine::ObjectPool>();
    EXPECT_EQ(pool.IdleCount(w.tutorials()->HandTutorialTemplates()[0]->gameObject()), 1u);
    EXPECT_FLOAT_EQ(TutorialWorld::Alpha(t), 0);

    w.FirstInput();  // not visible any more: ignored
    EXPECT_EQ(w.states->GamesStarted(), 1);
}

TEST(HandTutorial, TheNextLevelReusesThePooledTutorialFromItsDefaults) {
    TutorialWorld w;
    SwipeHandTutorial* first = w.ReadyWithSwipe();
    w.Tick(40);
    w.FirstInput();
    w.Tick(20);
    ASSERT_FALSE(first->gameObject()->activeSelf());

    w.LevelUnloaded();
    w.LevelLoaded();  // playing -> ready
    w.Tick(2);
    SwipeHandTutorial* second = w.windows()->Get<SwipeHandTutorial>();
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(TutorialWorld::Alpha(second), 0);
    ExpectNear(TutorialWorld::HandAt(second), {0, 0});
    EXPECT_FALSE(w.input()->IsEnabled());  // closed by the unload until it has appeared
    w.UntilVisible(second);
    EXPECT_TRUE(w.input()->IsEnabled());
    w.FirstInput();
    EXPECT_EQ(w.states->GamesStarted(), 2);
}

TEST(HandTutorial, ATouchBeforeTheAppearanceCompletedIsIgnored) {
    TutorialWorld w;
    auto* t = w.tutorials()->ForceGet<SwipeHandTutorial>();
    t->Appear();
    w.FirstInput();
    EXPECT_FALSE(t->IsDisappearing());
    EXPECT_EQ(w.states->GamesStarted(), 0);
}

TEST(HandTutorial, ForceGetGivesTheVisibleTutorialAndWithoutATemplateWhatIsRegistered) {
    TutorialWorld w;
    SwipeHandTutorial* t = w.ReadyWithSwipe();
    EXPECT_EQ(w.tutorials()->ForceGet<SwipeHandTutorial>(), t);
    EXPECT_EQ(w.tutorials()->handTutorials().size(), 1u);

    w.tutorials()->handTutorialTemplates.clear();
    t->Disappear();
    w.Tick(2);
    EXPECT_EQ(w.tutorials()->ForceGet<SwipeHandTutorial>(), t);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error,
                               "Hand tutorial template can not be found on handTutorialTemplates List. Please add "
                               "template to list on TutorialService!"));
    EXPECT_EQ(w.tutorials()->ForceGet<TapHandTutorial>(), nullptr);
}

TEST(HandTutorial, TheTapHandPressesAndTheRingExpands) {
    TutorialWorld w;
    auto* t = w.tutorials()->ForceGet<TapHandTutorial>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tapRectTransform->localScale(), engine::Vector3(0));
    t->Appear();
    w.UntilVisible(t);
    w.Tick(10);  // the fade-in and the frame after it: the loop begins
    w.Tick(9 + 60);  // hand fade-in, then pressed over 1 s
    EXPECT_NEAR(t->handRectTransform->localScale().x, 0.8f, 1e-3f);
    EXPECT_NEAR(t->tapRectTransform->localScale().x, 0, 0.01f);
    w.Tick(48);  // the ring grows over 0.8 s while the hand comes back
    EXPECT_NEAR(t->tapRectTransform->localScale().x, 1, 1e-3f);
    w.Tick(12);
    EXPECT_NEAR(t->handRectTransform->localScale().x, 1, 1e-3f);
}

TEST(HandTutorial, TheEightSlideHandPlaysItsAuthoredAnimationOncePerDuration) {
    TutorialWorld w;
    auto* t = w.tutorials()->ForceGet<EightSlideHandTutorial>();
    ASSERT_NE(t, nullptr);
    t->duration = 2;
    t->Appear();
    w.UntilVisible(t);
    w.Tick(11);
    auto* animation = t->GetComponent<engine::Animation>();
    EXPECT_EQ(animation->currentClip(), "EightSlide");
    EXPECT_FLOAT_EQ(animation->speed, 0.5f);
    EXPECT_FLOAT_EQ(t->handImage->color.a, 1);
}

// Hiding a tutorial fades it out and gives it back, without starting the game as a first touch
// does.
TEST(HandTutorial, HidingTheTutorialFadesItOutAndReturnsItWithoutStartingTheGame) {
    TutorialWorld w;
    SwipeHandTutorial* t = w.ReadyWithSwipe();
    ASSERT_NE(t, nullptr);
    w.Tick(30);
    ASSERT_FLOAT_EQ(TutorialWorld::Alpha(t), 1);
    w.tutorials()->Hide<SwipeHandTutorial>();
    w.Tick(3);
    EXPECT_FALSE(t->IsVisible());
    EXPECT_TRUE(t->gameObject()->activeInHierarchy()) << "still fading out";
    EXPECT_GT(TutorialWorld::Alpha(t), 0);
    EXPECT_LT(TutorialWorld::Alpha(t), 1);
    w.Tick(12);
    EXPECT_FALSE(t->gameObject()->activeInHierarchy()) << "given back once faded";
    EXPECT_FALSE(w.states->IsGamePlaying());
}

// After its first pass the tap hand repeats, each later pass after a pause of delayBetweenLoops
// with the hand out of sight.
TEST(HandTutorial, TheTapHandRepeatsWithAPauseBetweenPasses) {
    TutorialWorld w;
    auto* t = w.tutorials()->ForceGet<TapHandTutorial>();
    ASSERT_NE(t, nullptr);
    t->delayBetweenLoops = 0.7f;
    t->Appear();
    w.UntilVisible(t);
    std::vector<int> shown, hidden;  // lengths in frames of the hand's visible and hidden spans
    bool visible = false;
    int span = 0;
    for (int f = 0; f < 60 * 12; ++f) {
        w.Tick();
        bool now = t->handImage->color.a > 0;
        if (now != visible && span > 0) (visible ? shown : hidden).push_back(span);
        if (now != visible) span = 0;
        visible = now;
        ++span;
    }
    ASSERT_GE(shown.size(), 3u) << "later passes";
    ASSERT_GE(hidden.size(), 3u);
    for (size_t i = 1; i < hidden.size(); ++i)
        EXPECT_NEAR(hidden[i], 0.7f * 60, 2) << "pause before pass " << i + 1;
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_NEAR(shown[i], shown[0], 1) << "pass " << i + 1;
}

// Every pass of the tap hand, the later ones as the first: the ring starts from nothing when the
// hand comes in, grows to full size as the hand lifts, shows fully and fades out over 0.25 s.
TEST(HandTutorial, EveryPassOfTheTapHandPressesAndGrowsTheRingFromNothing) {
    TutorialWorld w;
    auto* t = w.tutorials()->ForceGet<TapHandTutorial>();
    ASSERT_NE(t, nullptr);
    t->delayBetweenLoops = 0.4f;
    t->Appear();
    w.UntilVisible(t);
    struct Pass {
        float ringAtStart = -1, lowestHand = 2, widestRing = 0, brightestRing = 0;
        int lastFullRing = -1, ringGoneAt = -1;
    };
    std::vector<Pass> passes;
    bool handShown = false;
    for (int f = 0; f < 60 * 14 && passes.size() < 4; ++f) {
        w.Tick();
        float hand = t->handImage->color.a, ring = t->tapImage->color.a;
        if (hand > 0 && !handShown) passes.push_back({t->tapRectTransform->localScale().x});
        handShown = hand > 0;
        if (passes.empty()) continue;
        Pass& p = passes.back();
        p.lowestHand = std::min(p.lowestHand, t->handRectTransform->localScale().x);
        p.widestRing = std::max(p.widestRing, t->tapRectTransform->localScale().x);
        p.brightestRing = std::max(p.brightestRing, ring);
        if (ring >= 1 - 1e-4f) p.lastFullRing = f;
        if (p.lastFullRing >= 0 && p.ringGoneAt < 0 && ring <= 1e-4f) p.ringGoneAt = f;
    }
    ASSERT_EQ(passes.size(), 4u);
    passes.pop_back();  // the fourth only marks the end of the third
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "pass " << i + 1);
        const Pass& p = passes[i];
        EXPECT_NEAR(p.ringAtStart, 0, 1e-4f);
        EXPECT_NEAR(p.lowestHand, 0.8f, 1e-3f);
        EXPECT_NEAR(p.widestRing, 1, 1e-3f);
        EXPECT_NEAR(p.brightestRing, 1, 1e-4f);
        EXPECT_NEAR(p.ringGoneAt - p.lastFullRing, 0.25f * 60, 1.5f) << "the ring's fade-out";
    }
}

// Hiding a tutorial hands the delay and the duration it was given, absent or not, to what is
// nested in it.
TEST(HandTutorial, HidingATutorialPassesItsDelayAndDurationOn) {
    using Times = std::pair<std::optional<float>, std::optional<float>>;
    for (const Times& times : {Times{std::nullopt, std::nullopt}, Times{0.4f, std::nullopt},
                               Times{std::nullopt, 0.7f}, Times{0.4f, 0.7f}, Times{0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << times.first.value_or(-1) << ", " << times.second.value_or(-1));
        TutorialWorld w;
        auto* t = w.tutorials()->ForceGet<SwipeHandTutorial>();
        ASSERT_NE(t, nullptr);
        auto* nested = engine::ui::CreateUIObject("Nested", t->transform())
                           ->gameObject()
                           ->AddComponent<NestedRecorder>();
        t->Appear();
        w.UntilVisible(t);
        w.tutorials()->Hide<SwipeHandTutorial>(times.first, times.second);
        w.Tick(2);
        EXPECT_EQ(nested->disappears, std::vector<Times>{times});
    }
}
