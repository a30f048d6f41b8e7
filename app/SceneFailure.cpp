/*
 * Asks the world for a fatal error first, then the scene loader for failed loads, printing one
 * line at most for each.
 */
#include "app/SceneFailure.h"

#include <cstdio>

#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"

namespace pellora_app {

bool SceneLoadFailed(engine::World& world) {
    if (!world.FatalError().empty()) {
        // Static, so later calls still return true but stay silent, for another world too.
        static bool saidFatal = false;
        if (!saidFatal) std::fprintf(stderr, "pellora: %s; stopping\n", world.FatalError().c_str());
        saidFatal = true;
        return true;
    }
    engine::SceneLoader& loader = engine::SceneLoader::Of(world);
    if (loader.failedLoadCount() == 0) return false;
    static bool said = false;
    if (!said) {
        std::fprintf(stderr, "pellora: the scene '%s' could not be loaded; stopping\n",
                     loader.lastFailedLoad().c_str());
        said = true;
    }
    return true;
}

}  // namespace pellora_app
