#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "game/framework/ISavable.h"
#include "game/framework/ISystem.h"
#include "game/framework/Orvo.h"

namespace Pellora {

namespace detail {
// The save service's side of the lifecycle, kept out of this header (the save service is itself
// a BaseSystem).
void SaveDefaultsOf(ISavable& source, const engine::TypeInfo& type);
void LoadOf(ISavable& target, const engine::TypeInfo& type);
void SaveOf(ISavable& source, const engine::TypeInfo& type);
/// The same, only if a save service is registered: used while tearing down.
void SaveIfSaveSystemLives(ISavable& source, const engine::TypeInfo& type);
}  // namespace detail

// Base of every service. Initialisation runs once, at creation or earlier when another service
// fetches this one: register, set defaults, store default saved values, load saved values,
// initialise. Destruction, while the registry host lives: unregister, de-initialise, save into
// the in-memory save data.
template <class T>
class BaseSystem : public engine::Component, public ISystem, public ISavable {
    ENGINE_OBJECT(BaseSystem, engine::Component, "Pellora.BaseSystem")
public:
    BaseSystem() = default;

    void Load() final { detail::LoadOf(*this, T::StaticType()); }
    void Save() final { detail::SaveOf(*this, T::StaticType()); }
    void Initialize() override {}
    void DeInitialize() override {}
    void PostLoad() override {}
    void PreSave() override {}
    /// Gives the saved members their first-run values.
    virtual void SetDefaults() {}

    /// Runs the initialisation sequence once; later calls do nothing. A duplicate registration is
    /// raised (engine::Error) and leaves this service marked initialised but unregistered.
    void Init() {
        if (isInitialized) return;
        isInitialized = true;
        T* self = static_cast<T*>(this);
        Orvo::AddSystem<T>(self);
        SetDefaults();
        detail::SaveDefaultsOf(*this, T::StaticType());
        Load();
        Initialize();
    }
    bool IsInitialized() const { return isInitialized; }

    void Awake() final { Init(); }
    void OnDestroy() final {
        if (!Orvo::HasInstance()) return;
        Orvo::RemoveService<T>(static_cast<T*>(this));
        DeInitialize();
        detail::SaveIfSaveSystemLives(*this, T::StaticType());
    }

private:
    engine::Fresh<bool> isInitialized;
};

}  // namespace Pellora
