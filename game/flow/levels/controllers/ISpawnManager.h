#pragma once

namespace Pellora::Systems::Levels {

/// Creates a level's content from its data, and removes it again.
template <class T>
class ISpawnManager {
public:
    virtual ~ISpawnManager() = default;
    virtual void Spawn(T* data) = 0;
    virtual void Desapwn() = 0;
};

}  // namespace Pellora::Systems::Levels
