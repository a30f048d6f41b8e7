#include "engine/backend/desktop/ImGuiInspector.h"

#include <cinttypes>
#include <cstdio>

#include <imgui.h>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Components carry no name of their own: they are known by their object.
const char* NameOf(Object& o) {
    if (auto* c = dynamic_cast<Component*>(&o)) return c->gameObject()->name().c_str();
    return o.name().c_str();
}

const char* EnumName(const FieldType& t, long long value) {
    for (auto& [v, name] : *t.enumEntries)
        if (v == value) return name;
    return "?";
}

// One row per declared field. Labels are the declared names (static strings), so drawing
// allocates nothing of its own.
class FieldRows : public FieldVisitor {
public:
    explicit FieldRows(bool editable) : editable_(editable) {}
    bool changed = false;

    void Field(const char* name, void* value, const FieldType& type) override {
        ImGui::PushID(name);
        Row(name, value, type);
        ImGui::PopID();
    }

private:
    void Row(const char* label, void* v, const FieldType& t) {
        switch (t.kind) {
            case FieldType::Kind::Bool:
                if (editable_) changed |= ImGui::Checkbox(label, static_cast<bool*>(v));
                else ImGui::Text("%s: %s", label, *static_cast<bool*>(v) ? "true" : "false");
                break;
            case FieldType::Kind::Int: {
                long long x = t.intGet(v);
                if (editable_) {
                    if (ImGui::DragScalar(label, ImGuiDataType_S64, &x, 0.2f)) {
                        t.intSet(v, x);
                        changed = true;
                    }
                } else {
                    ImGui::Text("%s: %lld", label, x);
                }
                break;
            }
            case FieldType::Kind::Float:
                if (editable_) changed |= ImGui::DragFloat(label, static_cast<float*>(v), 0.01f, 0, 0, "%.3f");
                else ImGui::Text("%s: %g", label, static_cast<double>(*static_cast<float*>(v)));
                break;
            case FieldType::Kind::Double:
                if (editable_) changed |= ImGui::DragScalar(label, ImGuiDataType_Double, v, 0.01f, nullptr, nullptr, "%.3f");
                else ImGui::Text("%s: %g", label, *static_cast<double*>(v));
                break;
            case FieldType::Kind::String:
                ImGui::Text("%s: \"%s\"", label, static_cast<std::string*>(v)->c_str());
                break;
            case FieldType::Kind::Enum: {
                long long x = t.enumGet(v);
                if (editable_ && ImGui::BeginCombo(label, EnumName(t, x))) {
                    for (auto& [value, name] : *t.enumEntries)
                        if (ImGui::Selectable(name, value == x) && value != x) {
                            t.enumSet(v, value);
                            changed = true;
                        }
                    ImGui::EndCombo();
                } else if (!editable_) {
                    ImGui::Text("%s: %s", label, EnumName(t, x));
                }
                break;
            }
            case FieldType::Kind::Vector2: {
                auto& p = *static_cast<Vector2*>(v);
                if (editable_) changed |= ImGui::DragFloat2(label, &p.x, 0.01f);
                else ImGui::Text("%s: (%g, %g)", label, double(p.x), double(p.y));
                break;
            }
            case FieldType::Kind::Vector3: {
                auto& p = *static_cast<Vector3*>(v);
                if (editable_) changed |= ImGui::DragFloat3(label, &p.x, 0.01f);
                else ImGui::Text("%s: (%g, %g, %g)", label, double(p.x), double(p.y), double(p.z));
                break;
            }
            case FieldType::Kind::Quaternion: {
                auto& q = *static_cast<Quaternion*>(v);
                Vector3 e = math::EulerAngles(q);
                if (editable_) {
                    if (ImGui::DragFloat3(label, &e.x, 0.5f, 0, 0, "%.1f")) {
                        q = math::Euler(e);
                        changed = true;
                    }
                } else {
                    ImGui::Text("%s: (%.1f, %.1f, %.1f) degrees", label, double(e.x), double(e.y), double(e.z));
                }
                break;
            }
            case FieldType::Kind::Color: {
                auto& c = *static_cast<Color*>(v);
                ImGuiColorEditFlags flags = editable_ ? 0 : ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoPicker;
                changed |= ImGui::ColorEdit4(label, &c.r, flags) && editable_;
                break;
            }
            case FieldType::Kind::List: {
                size_t n = t.listSize(v);
                if (ImGui::TreeNode(label, "%s [%zu]", label, n)) {
                    char index[24];
                    for (size_t i = 0; i < n; ++i) {
                        std::snprintf(index, sizeof index, "[%zu]", i);
                        ImGui::PushID(static_cast<int>(i));
                        Row(index, t.listAt(v, i), *t.element);
                        ImGui::PopID();
                    }
                    ImGui::TreePop();
                }
                break;
            }
            case FieldType::Kind::Ref: {
                Object* o = t.refGet(v);
                if (o) ImGui::Text("%s: %s (%s)", label, NameOf(*o), o->Type().shortName.c_str());
                else ImGui::TextDisabled("%s: none", label);
                break;
            }
            case FieldType::Kind::Asset: {
                std::shared_ptr<Object> a = t.assetGet(v);
                if (!a) {
                    ImGui::TextDisabled("%s: none", label);
                } else if (ImGui::TreeNode(label, "%s: %s (%s)", label, a->name().c_str(), a->Type().shortName.c_str())) {
                    ImGuiInspector::DrawFields(*a, false);
                    ImGui::TreePop();
                }
                break;
            }
            case FieldType::Kind::Struct:
                if (ImGui::TreeNode(label)) {
                    t.describe(v, *this);
                    ImGui::TreePop();
                }
                break;
        }
    }

    bool editable_;
};

void DrawComponent(Component& c) {
    bool open = ImGui::TreeNodeEx(&c, 0, "%s", c.Type().shortName.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", c.Type().fullName.c_str());
    if (!open) return;
    ImGuiInspector::DrawComponentFields(c);
    ImGui::TreePop();
}

void DrawObject(GameObject& go) {
    bool inactive = !go.activeInHierarchy();
    if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    bool open = ImGui::TreeNodeEx(&go, 0, "%s", go.name().c_str());
    if (inactive) ImGui::PopStyleColor();
    if (!open) return;
    for (auto& c : go.components()) DrawComponent(*c);
    for (Transform* child : go.transform()->children()) DrawObject(*child->gameObject());
    ImGui::TreePop();
}

}  // namespace

bool ImGuiInspector::DrawFields(Object& object, bool editable) {
    FieldRows rows(editable);
    object.Describe(rows);
    return rows.changed;
}

bool ImGuiInspector::DrawComponentFields(Component& c) {
    if (!DrawFields(c, true)) return false;
    // Written behind the transform's back: its cached world pose must follow.
    if (auto* t = dynamic_cast<Transform*>(&c)) t->SetLocalPosition(t->localPosition());
    World::Guard([&] { c.OnValidate(); });
    return true;
}

void ImGuiInspector::Draw(World& world) {
    // Room for the field names right of the widgets.
    ImGui::PushItemWidth(-ImGui::GetFontSize() * 9);
    for (auto& scene : world.scenes()) {
        if (scene.get() == world.prototypeScene()) continue;  // templates are not live objects
        if (!ImGui::TreeNodeEx(scene.get(), ImGuiTreeNodeFlags_DefaultOpen, "%s (%zu)", scene->name().c_str(),
                               scene->roots().size()))
            continue;
        for (GameObject* root : scene->roots()) DrawObject(*root);
        ImGui::TreePop();
    }
    ImGui::PopItemWidth();
}

}  // namespace engine
