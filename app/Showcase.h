#pragma once

namespace engine {
class World;
}

namespace pellora_app {

/// Builds a scene that uses every feature of the renderer (lit, unlit, emissive and transparent
/// materials, instancing, fog, particles, screen- and world-space canvases, text, fills, group
/// alpha) and makes it active: something to look at while the game has nothing on screen.
void BuildShowcase(engine::World& world);

}  // namespace pellora_app
