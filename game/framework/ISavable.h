#pragma once

namespace Pellora {

class SavedFields;

/// An object whose saved members the save service copies into the save data and back.
class ISavable {
public:
    virtual ~ISavable() = default;
    virtual void PostLoad() = 0;
    virtual void Load() = 0;
    virtual void PreSave() = 0;
    virtual void Save() = 0;
    /// Names the saved members declared by the object's own class, each with its key, in order.
    /// Overrides do not call the base class: only the class's own members are saved.
    virtual void DescribeSaved(SavedFields&) {}
};

}  // namespace Pellora
