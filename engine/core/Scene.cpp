/*
 * Builds a scene and derives its name from its path.
 */
#include "engine/core/Scene.h"

namespace engine {
// Reads path_, not the moved-from path, so path_ must stay declared before name_.
Scene::Scene(uint32_t handle, std::string path) : handle_(handle), path_(std::move(path)), name_(NameFromPath(path_)) {}

std::string Scene::NameFromPath(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}
}  // namespace engine
