/*
 * Describes a loaded level by its ID, or by "none" when the level pointer is null.
 */
#include "game/framework/events/LevelEvents.h"

#include "game/flow/levels/ILevel.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::Levels::Events {

void LevelLoadedEvent::DescribeFields(EventFields& f) const {
    if (levelData_) f.Text("LevelData", levelData_->ID());
    else f.Word("LevelData", "none");
    // The std::any may hold a value of any type, so only its presence is shown.
    f.Word("Reference", reference_.has_value() ? "<value>" : "none");
}

}  // namespace Pellora::Systems::Levels::Events
