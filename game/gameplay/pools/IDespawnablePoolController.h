#pragma once

namespace Pellora::Systems::InGamePoolSystem {

/// A pool controller that can give back everything it spawned at once.
class IDespawnablePoolController {
public:
    virtual ~IDespawnablePoolController() = default;
    virtual void DespawnAll() = 0;
};

}  // namespace Pellora::Systems::InGamePoolSystem
