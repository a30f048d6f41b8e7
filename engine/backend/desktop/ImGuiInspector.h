#pragma once

namespace engine {

class Component;
class Object;
class World;

// The live objects as ImGui tree nodes: the world's scenes, their objects and children, each
// object's components and every declared field. Numbers, bools, vectors, colours and enums of
// components can be edited (the component's OnValidate runs after an edit, as after a load);
// data assets are shared by many holders and keep invariants, so their fields are read-only
// here (edit their files instead). Inside an ImGui frame only.
class ImGuiInspector {
public:
    void Draw(World& world);
    /// The declared fields of one object as rows; true when an edit changed one.
    static bool DrawFields(Object& object, bool editable);
    /// A component's fields, editable; after an edit the component validates itself (what it
    /// raises is logged) and a transform's world pose follows. True when an edit changed one.
    static bool DrawComponentFields(Component& component);
};

}  // namespace engine
