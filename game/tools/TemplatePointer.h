#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Content;
class GameObject;
}  // namespace engine

namespace Pellora::Tools {

/// The JSON pointer of the node that made `object` in an instance of the template `doc` rooted at
/// `root`: "/children/2/children/0". An object that comes from a nested template is named by the
/// node that places that template. "/" when `object` lies outside the instance.
std::string TemplatePointer(const nlohmann::json& doc, const engine::GameObject& root,
                            const engine::GameObject& object, engine::Content& content);

}  // namespace Pellora::Tools
