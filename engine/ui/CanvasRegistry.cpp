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

void CanvasRegistry::ReserveLive(World&, const GameObject& prototype, size_t copies) {
    size_t n = World::CountInTree<Canvas>(prototype) * copies;
    if (n == 0) return;
    // The draw order's lists follow the canvas list, so a refresh after the copies' enables does
    // not grow them either.
    size_t room = canvases_.capacity() + n;
    canvases_.reserve(room);
    entries_.reserve(room);
    owned_.reserve(room);
    drawOrder_.reserve(room);
}

void CanvasRegistry::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
    orderValid_ = false;
}

void CanvasRegistry::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    std::erase(drawOrder_, &canvas);
    orderValid_ = false;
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

namespace {
// `t` is still at `index` among its siblings (or its scene's roots).
bool AtSiblingIndex(const Transform* t, int index) {
    if (index < 0) return false;
    auto i = static_cast<size_t>(index);
    if (const Transform* p = t->parent()) return i < p->children().size() && p->children()[i] == t;
    const auto& roots = t->gameObject()->scene()->roots();
    return i < roots.size() && roots[i] == t->gameObject();
}
}  // namespace

bool CanvasRegistry::PathHolds(const Entry& e) const {
    // The same walk as PathOf, checking each step instead of searching for it.
    int n = 0;
    const Transform* t = e.canvas->transform();
    for (; t->parent() && n < kMaxPath - 2; t = t->parent())
        if (n >= e.depth - 1 || !AtSiblingIndex(t, e.path[static_cast<size_t>(e.depth - 1 - n++)])) return false;
    if (n >= e.depth - 1 || !AtSiblingIndex(t, e.path[static_cast<size_t>(e.depth - 1 - n++)])) return false;
    if (n != e.depth - 1) return false;
    const auto& scenes = world_.scenes();
    auto scene = static_cast<size_t>(e.path[0]);
    return scene < scenes.size() && scenes[scene].get() == t->gameObject()->scene();
}

bool CanvasRegistry::OrderHolds() const {
    if (!orderValid_ || owned_.size() != canvases_.size()) return false;
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (canvases_[i]->ownsDrawOrder() != (owned_[i] != 0)) return false;
    for (const Entry& e : entries_)
        if (e.sortingOrder != e.canvas->sortingOrder || !PathHolds(e)) return false;
    return true;
}

void CanvasRegistry::Refresh() {
    for (size_t i = 0; i < canvases_.size(); ++i) canvases_[i]->RefreshLayout();
    if (OrderHolds()) return;
    entries_.clear();
    owned_.clear();
    for (Canvas* c : canvases_) {
        owned_.push_back(c->ownsDrawOrder() ? 1 : 0);
        if (!owned_.back()) continue;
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
    orderValid_ = true;
}

void CanvasRegistry::Contribute(RenderFrame& frame) {
    Refresh();
    int calls = BuildDrawList(drawOrder_, drawList_);
    frame.AddUIElements(static_cast<int>(drawList_.size()), calls);
}

}  // namespace engine::ui
