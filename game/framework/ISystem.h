/*
 * Interface through which a service is started and shut down.
 */
#pragma once

namespace Pellora {

class ISystem {
public:
    virtual ~ISystem() = default;
    virtual void Initialize() = 0;
    virtual void DeInitialize() = 0;
};

}  // namespace Pellora
