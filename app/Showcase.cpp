/*
 * Builds a test scene in code and keeps it moving with one small component. The helpers make
 * materials, shapes and canvas elements; BuildShowcase places them with fixed numbers.
 * ShowcaseMotion is used twice: one instance turns the capsule, the other sits on the particle
 * object and drives the particles, the counter and both fills. That second instance is made before
 * the canvases, and its references are filled in as each element comes into being.
 */
#include "app/Showcase.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIObject.h"

using namespace engine;

namespace pellora_app {
namespace {

/// Keeps the scene moving: turns its object, bursts its particles again, counts up its text and fill.
class ShowcaseMotion : public Component {
    // Every target is optional: Update skips a reference that is unset and a spin of 0, so an
    // instance does only what it was given.
    ENGINE_OBJECT(ShowcaseMotion, Component, "pellora.ShowcaseMotion")
public:
    float spin = 0;
    Ref<ParticleSystem> particles;
    Ref<Text> counter;
    Ref<Image> fill;
    Ref<Image> radial;

    void Update() override {
        float t = static_cast<float>(World::Current().time().time);
        // Scaled by the frame's time, so the speed does not depend on the frame rate: a spin of 90
        // turns by 1.5 in a step of 1/60 s.
        if (spin != 0) transform()->Rotate({0, spin * World::Current().time().deltaTime, 0});
        if (particles && !particles->isPlaying()) particles->Play();
        if (counter) {
            // Counts tenths of a second, so at t = 2.37 the value is 23. The text is assigned only
            // when the number changes, not on each frame.
            int value = static_cast<int>(t * 10);
            if (value != shown_) {
                shown_ = value;
                counter->text = std::to_string(value);
            }
        }
        // Swings between 0 and 1 about every 6.28 s, starting from 0.5 at t = 0. The two fills run
        // opposite ways: when one is full, the other is empty.
        float phase = 0.5f + 0.5f * std::sin(t);
        if (fill) fill->fillAmount = phase;
        if (radial) radial->fillAmount = 1 - phase;
    }

private:
    // A value the counter does not reach, so that the first update writes its text even when the
    // number is 0.
    int shown_ = -1;
};

// Each call makes a new material; objects that are to be drawn together must be given the same
// pointer, not two materials with equal colours.
std::shared_ptr<Material> MakeMaterial(Color color, Color emission = Color::Black(), bool transparent = false,
                                       bool lit = true) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->emissionColor = emission;
    m->SetRenderMode(transparent ? MaterialRenderMode::Transparent : MaterialRenderMode::Opaque);
    m->lit = lit;
    return m;
}

// The material is shared, not copied per shape, which the instanced rows below depend on.
MeshRenderer* Shape(World& world, Scene* scene, PrimitiveType type, const std::shared_ptr<Material>& material,
                    Vector3 position, Vector3 scale = {1, 1, 1}) {
    GameObject* go = world.CreateGameObject("Shape", scene);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::Primitive(type));
    r->SetSharedMaterial(material);
    return r;
}

// Uses one point as both anchors and pivot, so `position` is the offset from that point of the
// parent to the same point of the element. The timer, at {1, 1} with {-40, -120}, has its top
// right corner 40 left of and 120 below that of the HUD.
RectTransform* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = ui::CreateUIObject(name, parent);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& text, float fontSize, TextAlignment alignment = TextAlignment::MiddleCenter) {
    auto* t = Element(name, parent, anchor, position, size)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = alignment;
    return t;
}

Image* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size, Color color) {
    auto* image = Element(name, parent, anchor, position, size)->gameObject()->AddComponent<Image>();
    image->color = color;
    return image;
}

}  // namespace

void BuildShowcase(World& world) {
    Scene* scene = world.CreateScene("showcase");
    world.SetActiveScene(scene);
    scene->settings.clearColor = {0.56f, 0.78f, 0.91f, 1};
    scene->settings.ambientLight = {0.5f, 0.5f, 0.55f, 1};
    scene->settings.fog = true;
    // The same colour as the clear colour, so distant shapes fade into the background instead of
    // standing out against it.
    scene->settings.fogColor = {0.56f, 0.78f, 0.91f, 1};
    scene->settings.fogStart = 15;
    scene->settings.fogEnd = 60;

    GameObject* cam = world.CreateGameObject("Main Camera", scene);
    cam->SetTag(std::string(Camera::kMainCameraTag));
    cam->transform()->SetPositionAndRotation({0, 6, -9}, math::Euler(25, 0, 0));
    // Well beyond the fog's end at 60, so the far end of the track disappears in fog before the
    // clip plane could cut it.
    cam->AddComponent<Camera>()->SetFarClipPlane(200);
    GameObject* sun = world.CreateGameObject("Sun", scene);
    sun->transform()->SetRotation(math::Euler(50, 30, 0));
    sun->AddComponent<Light>()->intensity = 0.6f;

    auto track = MakeMaterial({0.93f, 0.89f, 0.8f, 1});
    auto panel = MakeMaterial({0.95f, 0.45f, 0.35f, 1});
    auto glow = MakeMaterial({0.2f, 0.2f, 0.3f, 1}, {0.9f, 0.7f, 0.1f, 1});
    auto glass = MakeMaterial({0.3f, 0.6f, 1.0f, 0.45f}, Color::Black(), true);
    auto flat = MakeMaterial({0.2f, 0.75f, 0.4f, 1}, Color::Black(), false, false);

    // Half a unit thick and centred at -0.25, which puts the top at y = 0, where the panels stand.
    // The length of 100 around z = 40 runs from -10, behind the camera at -9, to 90.
    Shape(world, scene, PrimitiveType::Cube, track, {0, -0.25f, 40}, {6, 0.5f, 100});
    // Rows of the same mesh and material: one instanced draw each.
    for (int i = 0; i < 24; ++i) {
        // Rows stand 3 apart, from z = 2 to z = 71: 48 panels and 24 spheres in all.
        float z = 2.0f + 3.0f * static_cast<float>(i);
        Shape(world, scene, PrimitiveType::Cube, panel, {-2.2f, 0.5f, z}, {0.8f, 1, 0.8f});
        Shape(world, scene, PrimitiveType::Cube, panel, {2.2f, 0.5f, z}, {0.8f, 1, 0.8f});
        // Midway between two rows, at heights that repeat every three rows: 0.4, 0.7 and 1.0.
        Shape(world, scene, PrimitiveType::Sphere, glow, {0, 0.4f + 0.3f * static_cast<float>(i % 3), z + 1.5f},
              {0.5f, 0.5f, 0.5f});
    }
    Shape(world, scene, PrimitiveType::Cylinder, flat, {-1.2f, 0.75f, 3}, {0.6f, 0.75f, 0.6f});
    MeshRenderer* player = Shape(world, scene, PrimitiveType::Capsule, MakeMaterial({0.95f, 0.8f, 0.6f, 1}), {0, 1, 1.5f});
    // This instance has only its spin set, so its Update turns the capsule and leaves the rest
    // alone.
    player->gameObject()->AddComponent<ShowcaseMotion>()->spin = 90;
    Shape(world, scene, PrimitiveType::Cube, glass, {1.2f, 1, 4}, {1.5f, 2, 0.3f});

    GameObject* sparks = world.CreateGameObject("Sparks", scene);
    sparks->transform()->SetPosition({0, 1.5f, 6});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->burstCount = 60;
    ps->lifetime = 1.2f;
    ps->startSpeed = 4;
    ps->spread = 60;
    ps->startSize = 0.2f;
    sparks->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(MakeMaterial({1, 0.85f, 0.3f, 1}, Color::Black(), true));
    // Keeps spin at 0, so the emitter itself does not turn. The pointer is kept because the
    // counter and the fills are attached further down.
    auto* motion = sparks->AddComponent<ShowcaseMotion>();
    motion->particles = ps;

    // A number standing over the track, as the score panels do.
    RectTransform* board = ui::CreateUIObject("Board");
    board->gameObject()->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    board->SetSizeDelta({300, 120});
    board->SetPosition({0, 3, 12});
    // Brings canvas units down to world size: 300 by 120 becomes 3 by 1.2.
    board->SetLocalScale({0.01f, 0.01f, 0.01f});
    Box("Back", board, {0.5f, 0.5f}, {0, 0}, {300, 120}, {0.1f, 0.15f, 0.3f, 0.85f});
    Text* score = Label("Score", board, {0.5f, 0.5f}, {0, 0}, {300, 120}, "0", 90);
    score->color = {1, 0.9f, 0.3f, 1};
    motion->counter = score;

    RectTransform* hudRoot = ui::CreateUIObject("HUD");
    hudRoot->gameObject()->AddComponent<CanvasScaler>();
    hudRoot->gameObject()->AddComponent<Canvas>()->sortingOrder = 1;
    Box("Bar", hudRoot, {0.5f, 1}, {0, 0}, {1080, 190}, {0.12f, 0.16f, 0.28f, 0.9f});
    Label("Title", hudRoot, {0.5f, 1}, {0, -20}, {1000, 110}, "Pellora", 84);
    Label("Level", hudRoot, {0, 1}, {40, -130}, {400, 50}, "LEVEL 3", 40, TextAlignment::MiddleLeft)->characterSpacing = 20;
    Box("Track", hudRoot, {0.5f, 1}, {0, -240}, {700, 36}, {0, 0, 0, 0.35f});
    // Has the same anchor, position and size as the dark box before it, so that box shows as the
    // empty part of the bar.
    Image* fill = Box("Fill", hudRoot, {0.5f, 1}, {0, -240}, {700, 36}, {0.35f, 0.85f, 0.45f, 1});
    fill->type = ImageType::Filled;
    motion->fill = fill;
    Image* radial = Box("Timer", hudRoot, {1, 1}, {-40, -120}, {120, 120}, {1, 0.55f, 0.2f, 1});
    radial->type = ImageType::Filled;
    radial->fillMethod = FillMethod::Radial360;
    motion->radial = radial;

    // A popup at half strength through its canvas group, drawn over the HUD by sorting order.
    RectTransform* popupRoot = ui::CreateUIObject("Popup");
    popupRoot->gameObject()->AddComponent<CanvasScaler>();
    popupRoot->gameObject()->AddComponent<Canvas>()->sortingOrder = 2;
    RectTransform* card = Element("Card", popupRoot, {0.5f, 0}, {0, 160}, {860, 360});
    card->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.8f;
    card->gameObject()->AddComponent<Image>()->color = {0.98f, 0.93f, 0.85f, 1};
    Label("Hint", card, {0.5f, 0.5f}, {0, 30}, {800, 240},
          "Drag left and right to steer around the panels and collect the lights.", 48)->color = {0.1f, 0.1f, 0.2f, 1};
    // Goes beyond ASCII on purpose, with accented letters, an arrow and a star, so the text
    // drawing has more than plain letters to show.
    Label("Small", card, {0.5f, 0}, {0, 20}, {800, 50}, "Unicode: é ü ß → ★", 34)->color = {0.4f, 0.2f, 0.1f, 1};
}

}  // namespace pellora_app

// Has to be in this source file, because the class is in an unnamed namespace and cannot be named
// from another one.
ENGINE_REGISTER(pellora_app::ShowcaseMotion)
