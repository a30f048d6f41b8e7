#include "game/ui/windows/ILoadingApperable.h"

#include "game/ui/windows/LoadingWindow.h"

namespace Pellora::Systems::Windows {

engine::Routine ILoadingApperable::AppearLoadingWindow(LoadingWindow* loadingWindow, LoadingType loadingType) {
    if (!loadingWindow || (loadingType != LoadingType::InAndOut && loadingType != LoadingType::InOnly)) co_return;
    engine::Ref<LoadingWindow> window(loadingWindow);
    window->Appear(std::nullopt, std::nullopt);
    co_await engine::Wait::Until([window] { return !window || window->IsVisible(); });
}

engine::Routine ILoadingApperable::DisappearLoadingWindow(LoadingWindow* loadingWindow, LoadingType loadingType) {
    if (!loadingWindow || (loadingType != LoadingType::InAndOut && loadingType != LoadingType::OutOnly)) co_return;
    engine::Ref<LoadingWindow> window(loadingWindow);
    // A load that began while the cover was still leaving put it up again; a Disappear now would
    // be refused by the leaving that still runs, and that appearance would end with the cover up
    // for good. So the appearance ends first.
    co_await engine::Wait::While([window] { return window && window->IsAppearing(); });
    if (!window) co_return;
    window->Disappear(std::nullopt, std::nullopt, false);
    co_await engine::Wait::Until([window] { return !window || !window->IsVisible(); });
}

}  // namespace Pellora::Systems::Windows
