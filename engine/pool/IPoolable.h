#pragma once

namespace engine {

/// Implemented by components that want to hear when the pool hands their object out or takes it
/// back. OnSpawned runs after the object's enable calls; OnDespawned before its disable calls.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
};

}  // namespace engine
