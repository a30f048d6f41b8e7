/*
 * Carries a scene handle in four pooled payload types of the same shape. Create takes the handle
 * by value and moves it into the payload, Scene() returns a reference to that stored handle, and
 * DescribeFields writes only its name. Since the data is alike, the type is what separates loading
 * from unloading and a scene from a game scene.
 */
#pragma once
#include <memory>
#include <utility>

#include "engine/core/Scene.h"
#include "game/framework/CustomEvent.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::Scenes::Events {

class SceneLoadedEvent : public CustomEvent {
public:
    // Reads the name from the handle stored in the event, so no scene has to be looked up.
    void DescribeFields(EventFields& f) const override { f.Text("Scene", scene_.name); }
    static std::shared_ptr<SceneLoadedEvent> Create(engine::SceneHandle scene) {
        auto e = MakePayload<SceneLoadedEvent>([](void* at) { ::new (at) SceneLoadedEvent(); });
        e->scene_ = std::move(scene);
        return e;
    }
    // The reference points into the payload; copy the handle if it is needed after the last
    // shared_ptr is gone.
    const engine::SceneHandle& Scene() const { return scene_; }

private:
    // Default-constructed first and assigned by Create, because the maker lambda gets only an
    // address and no arguments.
    engine::SceneHandle scene_;
    SceneLoadedEvent() = default;
};

class SceneUnloadedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Text("Scene", scene_.name); }
    static std::shared_ptr<SceneUnloadedEvent> Create(engine::SceneHandle scene) {
        auto e = MakePayload<SceneUnloadedEvent>([](void* at) { ::new (at) SceneUnloadedEvent(); });
        e->scene_ = std::move(scene);
        return e;
    }
    const engine::SceneHandle& Scene() const { return scene_; }

private:
    engine::SceneHandle scene_;
    SceneUnloadedEvent() = default;
};

// Does not derive from SceneLoadedEvent, so code that takes one type does not accept the other.
class GameSceneLoadedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Text("Scene", scene_.name); }
    static std::shared_ptr<GameSceneLoadedEvent> Create(engine::SceneHandle scene) {
        auto e = MakePayload<GameSceneLoadedEvent>([](void* at) { ::new (at) GameSceneLoadedEvent(); });
        e->scene_ = std::move(scene);
        return e;
    }
    const engine::SceneHandle& Scene() const { return scene_; }

private:
    engine::SceneHandle scene_;
    GameSceneLoadedEvent() = default;
};

class GameSceneUnloadedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Text("Scene", scene_.name); }
    static std::shared_ptr<GameSceneUnloadedEvent> Create(engine::SceneHandle scene) {
        auto e = MakePayload<GameSceneUnloadedEvent>([](void* at) { ::new (at) GameSceneUnloadedEvent(); });
        e->scene_ = std::move(scene);
        return e;
    }
    const engine::SceneHandle& Scene() const { return scene_; }

private:
    engine::SceneHandle scene_;
    GameSceneUnloadedEvent() = default;
};

}  // namespace Pellora::Systems::Scenes::Events
