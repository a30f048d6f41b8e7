#pragma once

namespace engine {
class World;
}

namespace pellora_app {

/// True once a scene of the game failed to load (its error is in the log): the game cannot go on
/// without it, so the run stops with exit code 2 instead of waiting behind a loading cover.
/// The same once the world reports that the run cannot go on (World::ReportFatal).
/// Says so in one line the first time.
bool SceneLoadFailed(engine::World& world);

}  // namespace pellora_app
