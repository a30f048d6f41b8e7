#pragma once
#include "engine/routine/Routine.h"
#include "game/ui/windows/LoadingType.h"

namespace Pellora::Systems::Windows {

class LoadingWindow;

// What shows and removes the loading cover around a load. The bodies given here are the behaviour
// every loader shares: the cover appears for InAndOut and InOnly, and goes for InAndOut and
// OutOnly, each routine ending once the cover is fully shown or has gone (at once otherwise, or
// when the cover is destroyed meanwhile). Removing waits for an appearance still running, so
// that of two overlapping loads the later one's removal is not lost. The cover stays active
// after it went.
class ILoadingApperable {
public:
    virtual ~ILoadingApperable() = default;
    virtual engine::Routine AppearLoadingWindow(LoadingWindow* loadingWindow, LoadingType loadingType);
    virtual engine::Routine DisappearLoadingWindow(LoadingWindow* loadingWindow, LoadingType loadingType);
};

}  // namespace Pellora::Systems::Windows
