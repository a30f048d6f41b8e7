#include "game/ui/windows/ILoadingApperable.h"

#include "game/ui/windows/LoadingWindow.h"

namespace Pellora::Systems::Windows {

namespace {
bool FullyShown(const LoadingWindow& window) {
    return window.IsVisible() && !window.IsAppearing() && !window.IsDisappearing();
}
}  // namespace

engine::Routine ILoadingApperable::AppearLoadingWindow(LoadingWindow* loadingWindow, LoadingType loadingType) {
    if (!loadingWindow || (loadingType != LoadingType::InAndOut && loadingType != LoadingType::InOnly)) co_return;
    engine::Ref<LoadingWindow> window(loadingWindow);
    // What comes after hides behind the cover, so this ends only once it is fully shown, whatever
    // fade runs now. A cover already up is left as it is (appearing again would start it from
    // transparent); a cover still leaving after the last load is put up again beside that
    // leaving, and whichever of the two ends last decides: if the leaving does, it comes again.
    while (window && !FullyShown(*window)) {
        if (!window->IsAppearing()) {
            window->Appear(std::nullopt, std::nullopt);
            if (!window->IsAppearing()) co_return;  // refused (logged): nothing more can be waited for
        }
        co_await engine::Wait::While(
            [window] { return window && (window->IsAppearing() || window->IsDisappearing()); });
    }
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
