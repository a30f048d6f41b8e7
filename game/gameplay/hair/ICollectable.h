#pragma once

/// Something on the track that the player picks up.
class ICollectable {
public:
    virtual ~ICollectable() = default;
    virtual void Collect() = 0;
};
