#include "engine/ui/CanvasRegistry.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

CanvasRegistry::CanvasRegistry(World& world) : world_(world) {
    // Made here if not before, the render module comes earlier in the world's module list and so
    // goes first at teardown, taking its contributor list along: nothing to remove.
    RenderModule::Of(world).AddContributor(this);
}

void CanvasRegistry::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void CanvasRegistry::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    std::erase(drawOrder_, &canvas);
}

void CanvasRegistry::PathOf(Canvas& canvas, Entry& e) const {
    int reversed[kMaxPath];
    int n = 0;
    const Transform* t = canvas.transform();
    for (; t->parent() && n < kMaxPath - 2; t = t->parent()) reversed[n++] = t->GetSiblingIndex();
    reversed[n++] = t->GetSiblingIndex();
    int scene = 0;
    const auto& scenes = world_.scenes();
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].get() == t->gameObject()->scene()) scene = static_cast<int>(i);
    reversed[n++] = scene;
    e.depth = n;
    for (int i = 0; i < n; ++i) e.path[static_cast<size_t>(i)] = reversed[n - 1 - i];
}

void CanvasRegistry::Refresh() {
    for (size_t i = 0; i < canvases_.size(); ++i) canvases_[i]->RefreshLayout();
    entries_.clear();
    for (Canvas* c : canvases_) {
        if (!c->ownsDrawOrder()) continue;
        Entry e{c, c->sortingOrder, 0, {}};
        PathOf(*c, e);
        entries_.push_back(e);
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return std::lexicographical_compare(x.path.begin(), x.path.begin() + x.depth, y.path.begin(),
                                            y.path.begin() + y.depth);
    });
    drawOrder_.clear();
    for (const Entry& e : entries_) drawOrder_.push_back(e.canvas);
}

void CanvasRegistry::Contribute(RenderFrame& frame) {
    Refresh();
    int calls = BuildDrawList(drawOrder_, drawList_);
    frame.AddUIElements(static_cast<int>(drawList_.size()), calls);
}

}  // namespace engine::ui
