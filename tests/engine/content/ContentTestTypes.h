#pragma once
// Component and asset types that the content fixtures (tests/fixtures/content) name.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ClickTarget.h"
#include "engine/content/DataAsset.h"
#include "engine/content/TemplateReference.h"
#include "engine/content/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace content_tests {

enum class Mood { Calm, Angry, Sleepy };

struct Inner {
    int count = 0;
    std::string label;
    void Describe(engine::FieldVisitor& v) {
        v("count", count);
        v("label", label);
    }
};

struct Settings : engine::DataAsset {
    ENGINE_OBJECT(Settings, engine::DataAsset, "tests.content.Settings")
public:
    float speed = 1;
    int lives = 3;
    std::string title;
    std::shared_ptr<Settings> next;
    int validated = 0;
    void Describe(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("lives", lives);
        v("title", title);
        v("next", next);
    }
    void OnValidate() override { ++validated; }
};

/// Assets that are left empty when broken (`kept`, `favourite`) and a list that fails its file.
struct Playlist : engine::DataAsset {
    ENGINE_OBJECT(Playlist, engine::DataAsset, "tests.content.Playlist")
public:
    std::vector<std::shared_ptr<Settings>> kept;
    std::vector<std::shared_ptr<Settings>> strict;
    std::shared_ptr<Settings> favourite;
    void Describe(engine::FieldVisitor& v) override {
        v.Field("kept", &kept, engine::LeftEmptyWhenBroken<decltype(kept)>());
        v("strict", strict);
        v.Field("favourite", &favourite, engine::LeftEmptyWhenBroken<decltype(favourite)>());
    }
};

/// Names a template that is parsed only when asked for.
struct LazyContent : engine::DataAsset {
    ENGINE_OBJECT(LazyContent, engine::DataAsset, "tests.content.LazyContent")
public:
    engine::TemplateReference content;
    void Describe(engine::FieldVisitor& v) override { v("content", content); }
};

/// Counts its calls; `_Press` is an authored-callable method.
struct Marker : engine::Component {
    ENGINE_OBJECT(Marker, engine::Component, "tests.content.Marker")
public:
    int id = 0;
    int presses = 0;
    int awakes = 0, enables = 0, starts = 0, updates = 0;
    engine::Ref<Marker> partner;
    void Describe(engine::FieldVisitor& v) override {
        v("id", id);
        v("partner", partner);
        v.Method<&Marker::_Press>("_Press");
    }
    void _Press() { ++presses; }
    void Awake() override;
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

/// Another component with a method of the same name, to check which one a click target picks.
struct Clicker : engine::Component {
    ENGINE_OBJECT(Clicker, engine::Component, "tests.content.Clicker")
public:
    int clicks = 0;
    void Describe(engine::FieldVisitor& v) override { v.Method<&Clicker::_Press>("_Press"); }
    void _Press() { ++clicks; }
};

/// One field of every kind the loader handles.
struct Everything : engine::Component {
    ENGINE_OBJECT(Everything, engine::Component, "tests.content.Everything")
public:
    bool flag = false;
    int number = 0;
    long long big = 0;
    float speed = 0;
    double precise = 0;
    std::string text;
    Mood mood = Mood::Calm;
    engine::Vector2 v2{0, 0};
    engine::Vector3 v3{0, 0, 0};
    engine::Quaternion rotation{1, 0, 0, 0};
    engine::Color color;
    std::vector<int> numbers;
    std::vector<engine::Vector3> points;
    std::vector<std::string> words;
    std::vector<Mood> moods;
    Inner inner;
    std::vector<Inner> inners;
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Transform> xform;
    engine::Ref<Marker> marker;
    std::vector<engine::Ref<Marker>> markers;
    std::shared_ptr<Settings> settings;
    engine::Ref<engine::GameObject> prefab;
    engine::Ref<Marker> prefabMarker;
    std::shared_ptr<engine::Template> tpl;
    engine::ClickTarget click;
    std::vector<engine::ClickTarget> clicks;
    int validated = 0;

    void Describe(engine::FieldVisitor& v) override {
        v("flag", flag);
        v("number", number);
        v("big", big);
        v("speed", speed);
        v("precise", precise);
        v("text", text);
        v("mood", mood);
        v("v2", v2);
        v("v3", v3);
        v("rotation", rotation);
        v("color", color);
        v("numbers", numbers);
        v("points", points);
        v("words", words);
        v("moods", moods);
        v("inner", inner);
        v("inners", inners);
        v("object", object);
        v("xform", xform);
        v("marker", marker);
        v("markers", markers);
        v("settings", settings);
        v("prefab", prefab);
        v("prefabMarker", prefabMarker);
        v("tpl", tpl);
        v("click", click);
        v("clicks", clicks);
    }
    void OnValidate() override { ++validated; }
};

/// Checks at its creation call that the whole hierarchy it came with is built and set.
struct Probe : engine::Component {
    ENGINE_OBJECT(Probe, engine::Component, "tests.content.Probe")
public:
    std::string expectChild;  ///< a child path that must exist at Awake
    int expectMarkerId = -1;  ///< the id of that child's Marker at Awake
    engine::Ref<Marker> target;
    bool sawComplete = false;
    int awakes = 0;
    void Describe(engine::FieldVisitor& v) override {
        v("expectChild", expectChild);
        v("expectMarkerId", expectMarkerId);
        v("target", target);
    }
    void Awake() override;
};

/// A transform subtype, as the UI's RectTransform is.
struct WideTransform : engine::Transform {
    ENGINE_OBJECT(WideTransform, engine::Transform, "tests.content.WideTransform")
public:
    engine::Vector2 size{100, 100};
    void Describe(engine::FieldVisitor& v) override {
        Transform::Describe(v);
        v("size", size);
    }
};

/// Counts calls across a test (reset by each test that reads them).
struct Calls {
    static int awakes;
    static int enables;
    static std::vector<std::string> order;
    static void Reset() {
        awakes = enables = 0;
        order.clear();
    }
};

}  // namespace content_tests

ENGINE_ENUM(content_tests::Mood, {content_tests::Mood::Calm, "Calm"}, {content_tests::Mood::Angry, "Angry"},
            {content_tests::Mood::Sleepy, "Sleepy"})
