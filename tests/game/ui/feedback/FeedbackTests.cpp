/*
 * Checks the animated text and emoji feedbacks from creation through showing to their return to
 * the object pool. A shared fixture builds a camera, a canvas and, unless told not to, two
 * in-memory templates that the feedback service picks from by type. A test asks the service for an
 * instance, adjusts it through chained setters, shows it, then advances frames and samples scale,
 * alpha and tilt at chosen times. The setters have to run before the show call, because a feedback
 * that is already animating ignores another one. The last test swaps the in-memory templates for
 * the authored prefab and its sprites.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../UiTestWorld.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Sprite.h"
#include "game/ui/feedback/EmojiFeedback.h"
#include "game/ui/feedback/FeedbackSystem.h"
#include "game/ui/feedback/IFeedbackExtentions.h"
#include "game/ui/feedback/TextFeedback.h"
#include "game/ui/mainwindows/StaticMainCanvas.h"
#include "game/ui/windows/IWindowExtentions.h"

using namespace Pellora::Systems::Feedback;
using Pellora::Orvo;
using Pellora::Systems::Windows::IWindowExtentions;
using X = Pellora::Systems::Feedback::IFeedbackExtentions;

namespace {

// Builds the template as a root carrying a CanvasGroup and the feedback component, with one child
// named "Content". The "ref" fields in the callers find that child by name, so renaming it here
// breaks them. Alpha is read from the root's group, while scale and tilt are read from the child.
nlohmann::json FeedbackNode(const std::string& name, nlohmann::json feedback, nlohmann::json contentComponents) {
    return {{"name", name},
            {"transformType", "engine.RectTransform"},
            {"components", nlohmann::json::array({{{"type", "engine.CanvasGroup"}}, feedback})},
            {"children", nlohmann::json::array({{{"name", "Content"},
                                                  {"transformType", "engine.RectTransform"},
                                                  {"components", contentComponents}}})}};
}

// A feedback service with a text and an emoji template, and a canvas to show them on.
struct FeedbackWorld : ui_tests::UiTestWorld {
    engine::Canvas* canvas = nullptr;
    // Both template pointers stay null when the world is built without templates.
    TextFeedback* textTemplate = nullptr;
    EmojiFeedback* emojiTemplate = nullptr;
    // Shared with the emoji template, so a test can compare the sprite an instance shows with the
    // entry it should have come from.
    std::shared_ptr<EmojiSpriteData> emojis = std::make_shared<EmojiSpriteData>();

    explicit FeedbackWorld(bool withTemplates = true) {
        engine::GameObject* cam = world.CreateGameObject("MainCamera");
        cam->SetTag("MAINCamera");
        cam->AddComponent<engine::Camera>();
        world.BeginBuild();
        engine::RectTransform* root = engine::ui::CreateUIObject("Canvas");
        root->gameObject()->AddComponent<engine::CanvasScaler>();
        canvas = root->gameObject()->AddComponent<engine::Canvas>();
        world.EndBuild({root->gameObject()});

        // HeartEyes is listed twice so that a lookup returning the last match instead of the first
        // is caught. GlassFace is left out on purpose and serves as the type without a sprite.
        emojis->emojiDetails = {{Sprite("HeartEyes"), EmojiType::HeartEyes},
                                {Sprite("Shy"), EmojiType::Shy},
                                {Sprite("Other"), EmojiType::HeartEyes}};
        // Leaving here also means service() has not been called yet, which lets a test bring its
        // own feedback system into the world first.
        if (!withTemplates) return;
        auto text = content().AddTemplate(
            "prefabs/TestText.json",
            FeedbackNode("TextFeedback",
                         {{"type", "Pellora.Systems.Feedback.TextFeedback"},
                          {"fields", {{"content", {{"ref", "Content"}}}, {"textMesh", {{"ref", "Content"}}}}}},
                         nlohmann::json::array({{{"type", "engine.Text"}}})));
        auto emoji = content().AddTemplate(
            "prefabs/TestEmoji.json",
            FeedbackNode("EmojiFeedback",
                         {{"type", "Pellora.Systems.Feedback.EmojiFeedback"},
                          {"fields", {{"content", {{"ref", "Content"}}}, {"image", {{"ref", "Content"}}}}}},
                         nlohmann::json::array({{{"type", "engine.Image"}}})));
        textTemplate = TemplateWindow<TextFeedback>(text);
        emojiTemplate = TemplateWindow<EmojiFeedback>(emoji);
        // Has to be set on the template before the first Create, since instances get their sprite
        // list from it.
        emojiTemplate->emojiSpriteData = emojis;
        service()->feedbackTemplates = {textTemplate, emojiTemplate};
    }
    // One RGBA pixel, hence four bytes for a 1 by 1 size. Each call makes a new object, so two
    // sprites never compare equal by pointer even if their pixels match.
    static std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
        return std::make_shared<engine::Sprite>(name, 1, 1, std::vector<uint8_t>{255, 255, 0, 255});
    }
    FeedbackSystem* service() { return Orvo::GetSystem<FeedbackSystem>(); }
    TextFeedback* Text() { return service()->Create<TextFeedback>(canvas); }
    engine::ObjectPool& pool() { return world.Module<engine::ObjectPool>(); }
    static float ContentScale(BaseFeedback* f) { return f->content->localScale().x; }
    static float Alpha(BaseFeedback* f) { return f->CanvasGroup()->alpha; }
    // Euler angles come back as 0 to 360, so a tilt to the negative side reads as a large number.
    // Subtracting a full turn above 180 gives a signed angle: 330 becomes -30, while 30 stays 30.
    static float Tilt(BaseFeedback* f) {
        float z = f->content->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

}  // namespace

TEST(Feedback, ATextFeedbackStartsAtItsDefaults) {
    FeedbackWorld w;
    TextFeedback* f = w.Text();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->transform()->parent(), w.canvas->transform());
    EXPECT_EQ(f->Duration(), 0.25f);
    EXPECT_EQ(f->Scale(), 1);
    EXPECT_EQ(f->RotationAngle(), 30);
    EXPECT_EQ(f->RotationRepeat(), 5);
    EXPECT_EQ(f->DisappearAncOffset(), engine::Vector2(0, 50));
    EXPECT_TRUE(f->HasFadeOffDisappear());
    EXPECT_EQ(f->Text(), "Feedback");
    EXPECT_EQ(f->Color(), engine::Color::Black());
    // Before Show the content is hidden by its zero scale and not by alpha, which is already 1.
    EXPECT_EQ(FeedbackWorld::ContentScale(f), 0);
    EXPECT_EQ(FeedbackWorld::Alpha(f), 1);
}

// Defaults: pop to full size in 0.25 s, a 30° tilt after 0.1 s, five swings from 0.25 s while
// drifting 50 up and fading out over 0.75 s; back in the pool after 1 s.
TEST(Feedback, WithTheDefaultsItPopsWobblesDriftsFadesAndReturnsToThePoolAfterOneSecond) {
    FeedbackWorld w;
    TextFeedback* f = w.Text();
    IWindowExtentions::Show(f);
    w.Tick();  // the appearance starts a frame after Show
    // A tick is 1/60 s, so eight ticks after the start are about 0.133 s, just past the end of the
    // tilt at 0.125 s. Fewer ticks would sample the tilt while it is still turning.
    w.Tick(8);
    // The tilt may go to either side, so only its size is compared.
    EXPECT_NEAR(std::fabs(FeedbackWorld::Tilt(f)), 30, 1) << "tilted after 0.1 s in 0.025 s";
    w.Tick(6);  // 0.25 s
    EXPECT_NEAR(FeedbackWorld::ContentScale(f), 1, 0.02);
    EXPECT_NEAR(FeedbackWorld::Alpha(f), 1, 0.05);
    w.Tick(30);  // 0.75 s: halfway through the drift
    EXPECT_GT(FeedbackWorld::Alpha(f), 0.05f);
    EXPECT_LT(FeedbackWorld::Alpha(f), 0.95f);
    EXPECT_GT(f->content->anchoredPosition().y, 20);
    // The appearing state covers the whole run, including the drift and fade, and not just the pop
    // to full size.
    EXPECT_TRUE(f->IsAppearing());
    w.Tick(10);  // 0.92 s
    EXPECT_TRUE(w.pool().IsSpawned(f->gameObject()));
    // The two samples lie on either side of the one-second end, so a run that is clearly too short
    // or too long fails one of them.
    w.Tick(10);  // 1.08 s
    EXPECT_FALSE(w.pool().IsSpawned(f->gameObject()));
    // Returning to the pool switches the object off without destroying it, which is why the
    // pointer can still be read here.
    EXPECT_FALSE(f->gameObject()->activeSelf());
    EXPECT_EQ(std::fabs(f->RotationAngle()), 30) << "only the sign may change";
}

TEST(Feedback, WithoutTheFadeItShrinksToNothingAndStaysOpaque) {
    FeedbackWorld w;
    // The setter returns the feedback it was given, so it can wrap the creation call.
    TextFeedback* f = X::SetFadeOffOnDisappear(w.Text(), false);
    IWindowExtentions::Show(f);
    w.Tick(1 + 30);  // 0.5 s: a fading one would be half transparent
    EXPECT_EQ(FeedbackWorld::Alpha(f), 1);
    EXPECT_NEAR(FeedbackWorld::ContentScale(f), 1, 0.02);
    w.Tick(14);  // 0.73 s: shrinking
    EXPECT_LT(FeedbackWorld::ContentScale(f), 0.9f);
    EXPECT_EQ(FeedbackWorld::Alpha(f), 1);
    EXPECT_TRUE(w.pool().IsSpawned(f->gameObject()));
    w.Tick(6);  // 0.83 s: the shrink ended at 0.775 s
    EXPECT_FALSE(w.pool().IsSpawned(f->gameObject()));
    // The end scale survives the return to the pool, so it can still be read after the object was
    // despawned.
    EXPECT_EQ(FeedbackWorld::ContentScale(f), 0);
}

// Create resets text and color on a reused instance but leaves the duration alone. A caller that
// needs a particular duration, scale or similar setting has to set it after each creation, or it
// inherits what the previous user left.
TEST(Feedback, APooledTextFeedbackShowsItsDefaultTextUnlessSetAfterEachCreation) {
    FeedbackWorld w;
    TextFeedback* first = w.Text();
    first->SetText("Nice!")->SetColor(engine::Color{1, 0, 0, 1});
    X::SetDuration(first, 0.5f);
    IWindowExtentions::Show(first);
    w.Tick(2);
    EXPECT_EQ(first->textMesh->text, "Nice!");
    EXPECT_EQ(first->textMesh->color, (engine::Color{1, 0, 0, 1}));
    // Longer than the 1.2 s used elsewhere, because the duration was doubled from 0.25 to 0.5 s.
    w.TickSeconds(1.5f);
    ASSERT_FALSE(w.pool().IsSpawned(first->gameObject()));

    TextFeedback* again = w.Text();
    ASSERT_EQ(again, first) << "the pool hands the same instance back";
    EXPECT_EQ(again->Text(), "Feedback");
    EXPECT_EQ(again->Color(), engine::Color::Black());
    EXPECT_EQ(again->Duration(), 0.5f) << "setters change the instance for good";
    IWindowExtentions::Show(again);
    // No tick lies between Show and this check: Show itself writes text and color to the mesh.
    EXPECT_EQ(again->textMesh->text, "Feedback");
    EXPECT_EQ(again->textMesh->color, engine::Color::Black());
}

TEST(Feedback, ShowingItAgainWhileItAnimatesIsIgnored) {
    FeedbackWorld w;
    TextFeedback* f = w.Text();
    X::SetAppearPosition(f, engine::Vector3{100, 200, 0});
    IWindowExtentions::Show(f);
    // Show turns the requested position into an anchored one. Keeping that value lets the test see
    // whether the second Show places the feedback again.
    engine::Vector2 placed = f->AppearAncPosition();
    w.Tick(10);
    // Far from the first point, so a second placement could not go unnoticed.
    X::SetAppearPosition(f, engine::Vector3{-300, -300, 0});
    IWindowExtentions::Show(f);
    EXPECT_EQ(f->AppearAncPosition(), placed);
    w.TickSeconds(1.2f);
    EXPECT_FALSE(w.pool().IsSpawned(f->gameObject())) << "the first animation ran to its end";
}

TEST(Feedback, TheSettersChainAndPlaceAtARectangleOrOverAWorldPoint) {
    FeedbackWorld w;
    TextFeedback* f = w.Text();
    engine::RectTransform* marker = engine::ui::CreateUIObject("Marker", w.canvas->transform());
    marker->SetAnchoredPosition({120, -40});
    EXPECT_EQ(X::SetAppearPosition(f, marker), f);
    // A rectangle's position is taken as it is, whereas a world point, as below, is first
    // converted from the main camera's world to the UI's.
    EXPECT_EQ(f->AppearPosition(), marker->position());

    engine::Vector3 world{1, 2, 10};
    // Runs from the inside out: angle 10, repeat 2, scale 1.5, then position. Each call needs the
    // pointer returned by the one inside it.
    X::SetAppearPosition(X::SetScale(X::SetRotationRepeat(X::SetRotationAngle(f, 10), 2), 1.5f), world);
    EXPECT_EQ(f->AppearPosition(),
              Orvo::GetSystem<Pellora::Systems::Cameras::CameraSystem>()->FromMainWorldPointToUIWorldPoint(world));
    EXPECT_EQ(f->RotationAngle(), 10);
    EXPECT_EQ(f->RotationRepeat(), 2);
    EXPECT_EQ(f->Scale(), 1.5f);
    X::SetDisappearAncOffset(f, {5, 6});
    EXPECT_EQ(f->DisappearAncOffset(), engine::Vector2(5, 6));
}

TEST(Feedback, WithoutATemplateNothingIsCreatedAndTheSettersTakeTheAbsentResult) {
    FeedbackWorld w(false);
    TextFeedback* f = w.service()->Create<TextFeedback>(w.canvas);
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error,
                               "Feedback template can not be found on feedbackTemplates List. Please add template to "
                               "list on FeedbackService!"));
    // The setters take the feedback as an argument, so a null can pass through the whole chain and
    // come out as null.
    EXPECT_EQ(X::SetScale(X::SetAppearPosition(f, engine::Vector3{0, 0, 0}), 2.0f), nullptr);
    // There is nothing to compare here: the test passes if showing a null feedback returns
    // normally.
    IWindowExtentions::Show(f);
}

TEST(Feedback, AnEmojiFeedbackShowsTheFirstSpriteOfItsTypeOrNone) {
    struct Case {
        EmojiType type;
        int entry;  // -1: none
        const char* logged;
    };
    const Case cases[] = {{EmojiType::HeartEyes, 0, "HeartEyes"}, {EmojiType::Shy, 1, "Shy"}, {EmojiType::GlassFace, -1, "GlassFace"}};
    FeedbackWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        EmojiFeedback* f = w.service()->Create<EmojiFeedback>(w.canvas);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->SetEmojiType(c.type), f);
        IWindowExtentions::Show(f);
        // The index is converted only when an entry exists, so -1 never reaches the list. For
        // GlassFace the null also shows that no sprite from an earlier case is left on the image.
        EXPECT_EQ(f->image->sprite, c.entry < 0 ? nullptr : w.emojis->emojiDetails[static_cast<size_t>(c.entry)].emojiSprite);
        EXPECT_TRUE(w.log.Contains(engine::LogType::Log, c.logged));
        // Outlasts the one-second animation, so each case ends before the next one creates its
        // feedback.
        w.TickSeconds(1.2f);
    }
}

TEST(Feedback, WithoutACanvasGivenItGoesOnTheStaticMainCanvasAboveItsChildren) {
    FeedbackWorld w;
    auto* main = w.MakeWindow<Pellora::Systems::Windows::MainUIWindows::StaticMainCanvas>("StaticMainCanvas");
    // Gives the canvas an existing child, since with none the new feedback would be last wherever
    // it was inserted.
    engine::ui::CreateUIObject("Other", main->transform());
    w.Tick();  // windows register at their first frame
    TextFeedback* f = w.service()->Create<TextFeedback>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(w.service()->Canvas(), main->Canvas());
    EXPECT_EQ(f->transform()->parent(), main->transform());
    // Later siblings are drawn over earlier ones, so the last index means on top.
    EXPECT_EQ(main->transform()->GetChild(static_cast<int>(main->transform()->children().size()) - 1), f->transform());
}

TEST(FeedbackContent, TheAuthoredServiceMakesTextAndEmojiFeedbacksWithTheirSprites) {
    // Built without templates so that the first service() call comes after the prefab is
    // instantiated and finds the authored system.
    FeedbackWorld w(false);
    w.content().SetRoot(PELLORA_SOURCE_CONTENT_DIR);
    auto service = w.content().LoadTemplate("prefabs/feedback/FeedbackSystem.json");
    ASSERT_NE(service, nullptr);
    service->Instantiate();
    FeedbackSystem* feedbacks = w.service();
    ASSERT_EQ(feedbacks->feedbackTemplates.size(), 2u);

    TextFeedback* text = feedbacks->Create<TextFeedback>(w.canvas);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(FeedbackWorld::ContentScale(text), 0);
    IWindowExtentions::Show(text->SetText("Great!"));
    EXPECT_EQ(text->textMesh->text, "Great!");

    EmojiFeedback* emoji = feedbacks->Create<EmojiFeedback>(w.canvas);
    ASSERT_NE(emoji, nullptr);
    IWindowExtentions::Show(emoji->SetEmojiType(EmojiType::SphereEyeLaugh));
    ASSERT_NE(emoji->image->sprite, nullptr);
    // Compares pointers, which relies on the content store handing out the same sprite object for
    // the same path.
    EXPECT_EQ(emoji->image->sprite, w.content().LoadAsset<engine::Sprite>("sprites/feedback/SphereEyeLaugh.png"));
    EXPECT_EQ(emoji->image->sprite->width(), 64);
    w.TickSeconds(1.2f);
    EXPECT_FALSE(w.pool().IsSpawned(text->gameObject()));
    EXPECT_FALSE(w.pool().IsSpawned(emoji->gameObject()));
}
