#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/FieldJson.h"

namespace engine {

class Content;
class GameObject;
class Transform;
class World;

// Builds the objects of one content file (a template or a scene) from their JSON nodes, in build
// mode: nothing gets creation calls until the caller's World::EndBuild. References by path are
// resolved by Finish, once every object of the file exists. Internal to engine/content.
class ObjectBuilder {
public:
    ObjectBuilder(World& world, Content& content, std::string file);
    /// A node and its subtree, made a child of `parent` (the caller's staging object).
    GameObject* BuildNode(const nlohmann::json& node, const std::string& pointer, Transform* parent);
    /// Sets the `{"ref"}` fields against `scope`, then runs OnValidate on everything written.
    void Finish(const RefScope& scope);
    FieldReader& reader() { return reader_; }

private:
    GameObject* BuildInstance(const nlohmann::json& node, const std::string& pointer, Transform* parent);
    void ApplyOverride(GameObject& go, const nlohmann::json& ov, const std::string& pointer);
    void ReadTransform(GameObject& go, const nlohmann::json& fields, const std::string& pointer);
    void BuildChildren(GameObject& go, const nlohmann::json& children, const std::string& pointer);

    World& world_;
    Content& content_;
    FieldReader reader_;
    std::vector<Ref<Object>> written_;
    int depth_ = 0;  // of the node being built, in children
};

}  // namespace engine
