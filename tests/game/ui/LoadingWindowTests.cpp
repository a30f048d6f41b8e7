#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "game/ui/windows/ILoadingApperable.h"
#include "game/ui/windows/LoadingWindow.h"

using namespace ui_tests;
using Pellora::Systems::Windows::ILoadingApperable;
using Pellora::Systems::Windows::LoadingType;
using Pellora::Systems::Windows::LoadingWindow;

namespace {

struct Loader : ILoadingApperable {};

struct LoadingWorld : UiTestWorld {
    Loader loader;
    LoadingWindow* made = nullptr;
    LoadingWorld() {
        auto t = AddWindowTemplate("prefabs/ui/LoadingWindow.json", "LoadingWindow",
                                   {{{"type", "Pellora.Systems.Windows.LoadingWindow"},
                                     {"fields", {{"cameraRenderMode", "ScreenSpaceCamera"}}}}});
        windows()->popupTemplates = {TemplateWindow<LoadingWindow>(t)};
    }
    /// Made once: until its first frame the registry does not know it, and ForceGet would make another.
    LoadingWindow* cover() {
        if (!made) made = windows()->ForceGet<LoadingWindow>();
        return made;
    }
    engine::RoutineHandle Run(engine::Routine r) { return world.sharedRoutines().Start(std::move(r)); }
    /// Ticks until the routine ends; the frames it took.
    int RunToEnd(engine::Routine r) {
        engine::RoutineHandle h = Run(std::move(r));
        int frames = 0;
        while (h.IsRunning() && frames < 600) {
            Tick();
            ++frames;
        }
        return frames;
    }
    /// Ticks until the cover runs no sequence.
    void Settle() {
        LoadingWindow* c = cover();
        for (int i = 0; i < 600 && (c->IsAppearing() || c->IsDisappearing()); ++i) Tick();
    }
};

}  // namespace

TEST(LoadingWindow, AFirstCoverIsOpaqueAtCreationAndFadesOutOverThreeTenthsOfASecond) {
    LoadingWorld w;
    LoadingWindow* cover = w.cover();
    ASSERT_NE(cover, nullptr);
    EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, 1);  // before any Appear
    EXPECT_FALSE(cover->IsVisible());
    EXPECT_EQ(cover->Canvas()->worldCamera.get(), w.uiCamera);

    // Never shown, so the routine has nothing to wait for; the cover fades on its own.
    EXPECT_EQ(w.RunToEnd(w.loader.DisappearLoadingWindow(cover, LoadingType::OutOnly)), 0);
    EXPECT_TRUE(cover->IsDisappearing());
    EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, 1);
    w.Tick();  // the fade starts in the sequence's second frame
    EXPECT_NEAR(cover->CanvasGroup()->alpha, 1 - 1.0f / 18, 1e-3f);
    EXPECT_TRUE(cover->CanvasGroup()->blocksRaycasts);  // it swallows touches while it fades
    w.Tick(8);
    EXPECT_NEAR(cover->CanvasGroup()->alpha, 0.5f, 1e-3f);  // linear
    w.Tick(9);
    EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, 0);  // 18 frames: 0.3 s
    w.Settle();
    EXPECT_FALSE(cover->CanvasGroup()->blocksRaycasts);
    EXPECT_FALSE(cover->IsVisible());
    EXPECT_TRUE(cover->gameObject()->activeSelf());  // stays active after it went
}

TEST(LoadingWindow, TheCoverFadesInOverThreeTenthsOfASecondFromTransparent) {
    LoadingWorld w;
    LoadingWindow* cover = w.cover();
    w.RunToEnd(w.loader.DisappearLoadingWindow(cover, LoadingType::OutOnly));
    w.Settle();
    engine::RoutineHandle in = w.Run(w.loader.AppearLoadingWindow(cover, LoadingType::InAndOut));
    EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, 0);
    EXPECT_TRUE(cover->CanvasGroup()->blocksRaycasts);
    w.Tick(9);
    EXPECT_NEAR(cover->CanvasGroup()->alpha, 0.5f, 1e-3f);
    EXPECT_TRUE(in.IsRunning());
    w.Tick(9);
    EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, 1);
    w.Tick(2);
    EXPECT_TRUE(cover->IsVisible());
    EXPECT_FALSE(in.IsRunning());
}

TEST(LoadingWindow, EachLoadingModeShowsAndRemovesTheCoverAsItSays) {
    struct Case {
        LoadingType type;
        bool shownBefore;  // the appear step brought the cover up
        bool upAfter;      // the cover is up once the disappear step ended
    };
    const Case cases[] = {
        {LoadingType::None, false, false},
        {LoadingType::InAndOut, true, false},
        {LoadingType::InOnly, true, true},
        {LoadingType::OutOnly, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.type));
        LoadingWorld w;
        LoadingWindow* cover = w.cover();
        w.RunToEnd(w.loader.DisappearLoadingWindow(cover, LoadingType::OutOnly));  // transparent, hidden
        w.Settle();

        int frames = w.RunToEnd(w.loader.AppearLoadingWindow(cover, k.type));
        EXPECT_EQ(cover->IsVisible(), k.shownBefore);
        EXPECT_EQ(frames == 0, !k.shownBefore);  // no cover to wait for: it ends at once
        EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, k.shownBefore ? 1.0f : 0.0f);

        w.RunToEnd(w.loader.DisappearLoadingWindow(cover, k.type));
        w.Settle();
        EXPECT_EQ(cover->IsVisible(), k.upAfter);
        EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, k.upAfter ? 1.0f : 0.0f);
    }
}

TEST(LoadingWindow, OutOnlyRemovesACoverLeftUpByAnEarlierLoad) {
    LoadingWorld w;
    LoadingWindow* cover = w.cover();
    w.RunToEnd(w.loader.AppearLoadingWindow(cover, LoadingType::InOnly));
    ASSERT_TRUE(cover->IsVisible());
    w.RunToEnd(w.loader.DisappearLoadingWindow(cover, LoadingType::OutOnly));
    EXPECT_FALSE(cover->IsVisible());
    EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, 0);
}

TEST(LoadingWindow, TheLoadingRoutinesEndWithoutACoverOrWhenItIsDestroyed) {
    LoadingWorld w;
    EXPECT_EQ(w.RunToEnd(w.loader.AppearLoadingWindow(nullptr, LoadingType::InAndOut)), 0);
    EXPECT_EQ(w.RunToEnd(w.loader.DisappearLoadingWindow(nullptr, LoadingType::InAndOut)), 0);
    LoadingWindow* cover = w.cover();
    engine::RoutineHandle in = w.Run(w.loader.AppearLoadingWindow(cover, LoadingType::InAndOut));
    w.Tick();
    w.world.DestroyImmediate(cover->gameObject());
    w.Tick();
    EXPECT_FALSE(in.IsRunning());
}

TEST(LoadingWindow, ALoadThatStartsWhileTheCoverLeavesStillEndsWithTheCoverGone) {
    // Load A's cover is fading out when load B puts it up again; B is done before its own
    // appearance is, and the cover must still go in the end, or every touch stays swallowed.
    LoadingWorld w;
    LoadingWindow* cover = w.cover();
    w.RunToEnd(w.loader.AppearLoadingWindow(cover, LoadingType::InOnly));
    ASSERT_TRUE(cover->IsVisible());
    engine::RoutineHandle outA = w.Run(w.loader.DisappearLoadingWindow(cover, LoadingType::OutOnly));
    w.Tick();
    engine::RoutineHandle inB = w.Run(w.loader.AppearLoadingWindow(cover, LoadingType::InOnly));
    w.Tick(3);
    engine::RoutineHandle outB = w.Run(w.loader.DisappearLoadingWindow(cover, LoadingType::OutOnly));
    for (int i = 0; i < 600 && (outA.IsRunning() || inB.IsRunning() || outB.IsRunning()); ++i) w.Tick();
    w.Settle();
    EXPECT_FALSE(outB.IsRunning());
    EXPECT_FALSE(cover->IsVisible());
    EXPECT_FLOAT_EQ(cover->CanvasGroup()->alpha, 0);
    EXPECT_FALSE(cover->CanvasGroup()->blocksRaycasts);
}
