/*
 * Draws the world as an ImGui tree: scenes, their root objects, and under each object its
 * components and child objects. A component's fields are drawn by describing it to a FieldRows,
 * which passes each field to its type's inspect op; that op calls back into the widgets here. Each
 * widget reports whether it changed the value, and the answers gather in one flag.
 * DrawComponentFields uses that flag to run the component's validation after an edit.
 */
#include "engine/backend/desktop/ImGuiInspector.h"

#include <cinttypes>
#include <cstdio>

#include <imgui.h>

#include "engine/core/Component.h"
#include "engine/core/FieldKinds.h"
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

const char* EnumName(const std::vector<std::pair<long long, const char*>>& entries, long long value) {
    for (auto& [v, name] : entries)
        if (v == value) return name;
    // A value outside the declared entries still gets a text to show.
    return "?";
}

// One row per declared field, drawn by its kind's inspect op with the widgets below. Labels are the
// declared names (static strings), so drawing allocates nothing of its own.
class FieldRows final : public FieldVisitor, public FieldInspector {
public:
    explicit FieldRows(bool editable) : editable_(editable) {}
    bool changed = false;

    void Field(const char* name, void* value, const FieldType& type) override {
        // The field's name scopes the ImGui IDs, so widgets with equal labels in different fields
        // stay apart.
        ImGui::PushID(name);
        changed |= type.ops().inspect(*this, name, value, type);
        ImGui::PopID();
    }

private:
    bool Flag(const char* label, bool& v) override {
        if (editable_) return ImGui::Checkbox(label, &v);
        ImGui::Text("%s: %s", label, v ? "true" : "false");
        return false;
    }
    bool Integer(const char* label, long long& x) override {
        if (editable_) return ImGui::DragScalar(label, ImGuiDataType_S64, &x, 0.2f);
        ImGui::Text("%s: %lld", label, x);
        return false;
    }
    bool Number(const char* label, float& v) override {
        if (editable_) return ImGui::DragFloat(label, &v, 0.01f, 0, 0, "%.3f");
        ImGui::Text("%s: %g", label, static_cast<double>(v));
        return false;
    }
    bool Number(const char* label, double& v) override {
        if (editable_) return ImGui::DragScalar(label, ImGuiDataType_Double, &v, 0.01f, nullptr, nullptr, "%.3f");
        ImGui::Text("%s: %g", label, v);
        return false;
    }
    void Text(const char* label, const std::string& v) override { ImGui::Text("%s: \"%s\"", label, v.c_str()); }
    bool Choice(const char* label, long long& x, const std::vector<std::pair<long long, const char*>>& entries) override {
        if (!editable_) {
            ImGui::Text("%s: %s", label, EnumName(entries, x));
            return false;
        }
        // ImGui wants EndCombo only after a BeginCombo that returned true, so a closed list leaves
        // here.
        if (!ImGui::BeginCombo(label, EnumName(entries, x))) return false;
        bool picked = false;
        for (auto& [value, name] : entries)
            if (ImGui::Selectable(name, value == x) && value != x) {
                // Reached only for a different entry; picking the current one again is not a
                // change.
                x = value;
                picked = true;
            }
        ImGui::EndCombo();
        return picked;
    }
    bool Floats(const char* label, float* v, int count) override {
        if (editable_) {
            // With equal limits ImGui does not clamp the value.
            const float unbounded = 0;  // as DragFloat2 and DragFloat3 pass
            return ImGui::DragScalarN(label, ImGuiDataType_Float, v, count, 0.01f, &unbounded, &unbounded, "%.3f");
        }
        char text[128];
        size_t n = 0;
        // snprintf returns the length it wanted, not what fitted, so n can pass the buffer's end:
        // 12 characters at 120 make it 132. The test on n then stops the loop before the remaining
        // size would wrap around.
        for (int i = 0; i < count && n < sizeof text; ++i)
            n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, i ? ", %g" : "%g", double(v[i])));
        ImGui::Text("%s: (%s)", label, text);
        return false;
    }
    bool Degrees(const char* label, Vector3& e) override {
        // The widget writes three floats starting at x, so x, y and z must lie next to each other.
        if (editable_) return ImGui::DragFloat3(label, &e.x, 0.5f, 0, 0, "%.1f");
        ImGui::Text("%s: (%.1f, %.1f, %.1f) degrees", label, double(e.x), double(e.y), double(e.z));
        return false;
    }
    bool Colour(const char* label, Color& c) override {
        ImGuiColorEditFlags flags = editable_ ? 0 : ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoPicker;
        // A read-only row never reports a change, whatever the widget returns.
        return ImGui::ColorEdit4(label, &c.r, flags) && editable_;
    }
    void Link(const char* label, Object* o) override {
        // A linked object is named but not opened, so objects that refer to each other cannot send
        // the drawing round in circles.
        if (o) ImGui::Text("%s: %s (%s)", label, NameOf(*o), o->Type().shortName.c_str());
        else ImGui::TextDisabled("%s: none", label);
    }
    void Asset(const char* label, Object* a) override {
        if (!a) {
            ImGui::TextDisabled("%s: none", label);
        } else if (ImGui::TreeNode(label, "%s: %s (%s)", label, a->name().c_str(), a->Type().shortName.c_str())) {
            // Drawn by a separate FieldRows that is read-only, so nothing in an asset counts as a
            // change to its owner.
            ImGuiInspector::DrawFields(*a, false);
            ImGui::TreePop();
        }
    }
    bool BeginGroup(const char* label, const size_t* count) override {
        // The label alone makes the node's ID, so a group stays open when its count changes.
        // EndGroup may be called only after a true result, as ImGui pops only open nodes.
        return count ? ImGui::TreeNode(label, "%s [%zu]", label, *count) : ImGui::TreeNode(label);
    }
    void EndGroup() override { ImGui::TreePop(); }
    // Elements may share labels; the index keeps their widgets apart.
    void BeginElement(size_t index) override { ImGui::PushID(static_cast<int>(index)); }
    void EndElement() override { ImGui::PopID(); }
    // Describing the value calls Field on this same object, which writes to the shared flag. The
    // flag is set aside and cleared first, so the result speaks for this value alone: after an
    // earlier edit, an untouched struct returns false while changed ends up true again.
    bool Members(void* value, const FieldType& type) override {
        bool outer = changed;
        changed = false;
        type.describe(value, *this);
        bool inner = changed;
        changed = outer || inner;
        return inner;
    }

    bool editable_;
};

void DrawComponent(Component& c) {
    // The address serves as ID, so two components of one type on an object open separately.
    bool open = ImGui::TreeNodeEx(&c, 0, "%s", c.Type().shortName.c_str());
    // Asks about the item drawn last, so it has to follow the node at once; before the early
    // return, it works for closed nodes too.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", c.Type().fullName.c_str());
    if (!open) return;
    ImGuiInspector::DrawComponentFields(c);
    ImGui::TreePop();
}

void DrawObject(GameObject& go) {
    bool inactive = !go.activeInHierarchy();
    if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    bool open = ImGui::TreeNodeEx(&go, 0, "%s", go.name().c_str());
    // Popped before the children are drawn, as each picks its own colour, and before the return,
    // so that pushes and pops balance.
    if (inactive) ImGui::PopStyleColor();
    if (!open) return;
    for (auto& c : go.components()) DrawComponent(*c);
    // Recurses only below open nodes, so a closed branch costs a single row.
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
    // Runs once for all edits of this pass, and only when there was one.
    World::Guard([&] { c.OnValidate(); });
    return true;
}

void ImGuiInspector::Draw(World& world) {
    // Room for the field names right of the widgets.
    ImGui::PushItemWidth(-ImGui::GetFontSize() * 9);
    for (auto& scene : world.scenes()) {
        if (scene.get() == world.prototypeScene()) continue;  // templates are not live objects
        // The scene's address is the ID, so a new name or root count does not fold the node.
        if (!ImGui::TreeNodeEx(scene.get(), ImGuiTreeNodeFlags_DefaultOpen, "%s (%zu)", scene->name().c_str(),
                               scene->roots().size()))
            continue;
        for (GameObject* root : scene->roots()) DrawObject(*root);
        ImGui::TreePop();
    }
    ImGui::PopItemWidth();
}

}  // namespace engine
