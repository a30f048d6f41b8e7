#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Where positional sound is heard from. Without one, the main camera hears.
class AudioListener : public Component {
    ENGINE_OBJECT(AudioListener, Component, "engine.AudioListener")
public:
    AudioListener() = default;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
