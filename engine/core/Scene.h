#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// What a scene says about how it looks.
struct SceneSettings {
    Color clearColor{0.45f, 0.62f, 0.85f, 1.0f};
    Color ambientLight{0.45f, 0.45f, 0.5f, 1.0f};
    bool fog = false;
    Color fogColor{0.8f, 0.85f, 0.9f, 1.0f};
    float fogStart = 30.0f;
    float fogEnd = 90.0f;
};

class Scene {
public:
    Scene(uint32_t handle, std::string path);
    uint32_t handle() const { return handle_; }
    const std::string& path() const { return path_; }
    /// The file name without folders and extension.
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    int buildIndex = -1;
    SceneSettings settings;

    /// The file name without folder and extension: "scenes/Main.json" -> "Main".
    static std::string NameFromPath(std::string_view path);

private:
    friend class World;
    friend class Transform;
    uint32_t handle_;
    std::string path_;
    std::string name_;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
};

/// What scene notifications carry: the scene's identity, valid after the scene is gone.
struct SceneHandle {
    uint32_t handle = 0;
    std::string path;
    std::string name;
    bool isLoaded = false;
    bool operator==(const SceneHandle& o) const { return handle == o.handle; }
};

}  // namespace engine
