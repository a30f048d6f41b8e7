#pragma once
#include <unordered_map>

#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "game/framework/SingletonComponent.h"
#include "game/util/StringExtentions.h"

namespace Pellora {

// The service registry: one registered instance per service type, keyed by the type asked for
// (not the instance's runtime type). The static calls reach the registrations of the current
// world (each world has its own, so two worlds never share a service), and work with or without a
// host object; a host placed in a scene only tells destroyed services whether the run goes on
// (HasInstance).
//
// A registration is a weak reference: a service destroyed while no host lives keeps its entry,
// and the entry then reads as absent instead of handing out a destroyed object.
//
// Services torn down while their world shuts down leave their event handlers on the bus, as they
// should. Once that world is gone the bus forgets them quietly, so that the next world made in the
// process (a tool's play world, a test) does not report them as handlers lost by mistake.
class Orvo : public SingletonComponent<Orvo> {
    ENGINE_OBJECT(Orvo, SingletonComponent<Orvo>, "Pellora.Orvo")
public:
    /// Raises engine::Error when a live service is already registered under T.
    template <class T>
    static void AddSystem(T* service) {
        auto& entry = engine::World::Current().State<Registrations>()[&T::StaticType()];
        if (entry)
            throw engine::Error(fmt::format("A service of type '{}' is already registered", T::StaticType().fullName));
        entry.Reset(service);
    }

    /// The registered T, found in the loaded scenes or created (on an object named after its
    /// type) and initialised first when none is registered. A service made here lives in the
    /// persistent scene: services live for the whole run, and one made while a level's scene is
    /// active must not die with it (it would come back with its saved members unloaded).
    template <class T>
    static T* GetSystem() {
        if (T* registered = FindSystem<T>()) return registered;
        engine::World& world = engine::World::Current();
        T* found = world.FindObjectOfType<T>();
        if (!found) {
            engine::GameObject* go = world.CreateGameObject("New Game Object", world.persistentScene());
            found = go->AddComponent<T>();
            go->SetName(StringExtentions::GetLastType(found->Type().fullName));
        }
        found->Init();
        return FindSystem<T>();
    }

    /// Removes the registration of T, whatever instance is passed.
    template <class T>
    static void RemoveService(T* /*service*/) {
        if (Registrations* all = registrations()) all->erase(&T::StaticType());
    }

    /// The registered, live T; never finds or creates.
    template <class T>
    static T* FindSystem() {
        Registrations* all = registrations();
        if (!all) return nullptr;
        auto it = all->find(&T::StaticType());
        if (it == all->end()) return nullptr;
        return static_cast<T*>(it->second.GetObject());
    }
    template <class T>
    static bool IsRegistered() {
        Registrations* all = registrations();
        return all && all->count(&T::StaticType()) > 0;
    }

    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    using Registrations = std::unordered_map<const engine::TypeInfo*, engine::RefBase>;
    /// The current world's; null when there is no world or it registered nothing yet.
    static Registrations* registrations() {
        return engine::World::HasCurrent() ? engine::World::Current().FindState<Registrations>() : nullptr;
    }
};

}  // namespace Pellora
