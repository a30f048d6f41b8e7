#include "engine/ui/CanvasRegistry.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

CanvasRegistry::CanvasRegistry(World& world) : world_(world) {
    // Made here if not before, the render module comes earlier in the world's module list and so
    // goes first at teardown, taking its contributor list along: nothing to remove.
    RenderModule::Of(world).AddContributor(this);
}

namespace {
size_t RectsInTree(const Transform& t) {
    size_t n = t.isRect() ? 1 : 0;
    for (const Transform* c : t.children()) n += RectsInTree(*c);
    return n;
}
}  // namespace

void CanvasRegistry::ReserveLive(World&, const GameObject& prototype, size_t copies) {
    size_t n = World::CountInTree<Canvas>(prototype) * copies;
    if (n == 0) return;
    // The draw order's lists follow the canvas list, so a refresh after the copies' enables does
    // not grow them either.
    mostCanvases_ = std::max(mostCanvases_, canvases_.size());
    copyCanvases_ += n;
    size_t room = mostCanvases_ + copyCanvases_;
    canvases_.reserve(room);
    entries_.reserve(room);
    owned_.reserve(room);
    drawOrder_.reserve(room);
    copyParts_ += n;
    kept_.reserve(std::max(kept_.capacity(), mostParts_ + copyParts_));
    // Every rectangle of the copies may be keyed, and a part is built next to the old one before
    // it takes its place: twice their room on top of the most the lists have held. The parts and
    // these are counted from that mark, not from the capacity, so that a level loaded again
    // reserves nothing more.
    copyKeys_ += 2 * RectsInTree(*prototype.transform()) * copies;
    copyItems_ += 2 * World::CountInTree<Graphic>(prototype) * copies;
    keys_.reserve(std::max(keys_.capacity(), mostKeys_ + copyKeys_));
    drawList_.reserve(std::max(drawList_.capacity(), mostItems_ + copyItems_));
}

void CanvasRegistry::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
    orderValid_ = false;
    keptValid_ = false;
}

void CanvasRegistry::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    std::erase(drawOrder_, &canvas);
    orderValid_ = false;
    keptValid_ = false;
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

bool CanvasRegistry::PathsHold() const {
    for (const Entry& e : entries_)
        if (e.sortingOrder != e.canvas->sortingOrder || (e.tied && !PathHolds(e))) return false;
    return true;
}

void CanvasRegistry::Refresh() {
    // One walk up per canvas tells whether it is a root, which both the fit and the order need.
    bool holds = orderValid_ && owned_.size() == canvases_.size();
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        bool root = c->isRootCanvas();
        if (root) c->RefreshRootLayout();
        char bits = static_cast<char>((root ? kRoot : 0) | (c->overrideSorting ? kOverride : 0));
        if (holds && owned_[i] != bits) holds = false;
    }
    if (holds && PathsHold()) return;
    entries_.clear();
    owned_.clear();
    for (Canvas* c : canvases_) {
        owned_.push_back(static_cast<char>((c->isRootCanvas() ? kRoot : 0) | (c->overrideSorting ? kOverride : 0)));
        if (!owned_.back()) continue;
        Entry e{c, c->sortingOrder, 0, {}, false};
        PathOf(*c, e);
        entries_.push_back(e);
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return std::lexicographical_compare(x.path.begin(), x.path.begin() + x.depth, y.path.begin(),
                                            y.path.begin() + y.depth);
    });
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i].tied = (i > 0 && entries_[i - 1].sortingOrder == entries_[i].sortingOrder) ||
                           (i + 1 < entries_.size() && entries_[i + 1].sortingOrder == entries_[i].sortingOrder);
    drawOrder_.clear();
    for (const Entry& e : entries_) drawOrder_.push_back(e.canvas);
    orderValid_ = true;
    // Also when only a root with its own sorting stopped being a root: the kept parts take the
    // roots as they were.
    keptValid_ = false;
}

namespace {
// Replaces the `count` elements at `at` with those from `tail` to the end, in place.
template <class T>
void TakeTail(std::vector<T>& v, size_t at, size_t count, size_t tail) {
    auto first = v.begin() + static_cast<std::ptrdiff_t>(at);
    std::rotate(first + static_cast<std::ptrdiff_t>(count), v.begin() + static_cast<std::ptrdiff_t>(tail), v.end());
    v.erase(first, first + static_cast<std::ptrdiff_t>(count));
}
}  // namespace

void CanvasRegistry::BuildPart(size_t i, size_t keyAt, size_t itemAt) {
    Kept& k = kept_[i];
    Canvas& canvas = *drawOrder_[i];
    // Built at the ends, then moved into place: the items first, as their layout may move
    // elements, then the keys of what it left.
    size_t itemTail = drawList_.size();
    int calls = AppendCanvasItems(canvas, drawList_);
    size_t items = drawList_.size() - itemTail;
    TakeTail(drawList_, itemAt, k.items, itemTail);
    size_t keyTail = keys_.size();
    AppendDrawKeys(canvas, k.key, keys_);
    size_t keys = keys_.size() - keyTail;
    TakeTail(keys_, keyAt, k.keys, keyTail);
    calls_ += calls - k.calls;
    k.keys = keys;
    k.items = items;
    k.calls = calls;
    ++rebuilt_;
}

void CanvasRegistry::BuildAllParts() {
    drawList_.clear();
    keys_.clear();
    kept_.clear();
    calls_ = 0;
    kept_.resize(drawOrder_.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i) BuildPart(i, keys_.size(), drawList_.size());
    keptValid_ = true;
}

void CanvasRegistry::Contribute(RenderFrame& frame) {
    Refresh();
    rebuilt_ = 0;
    if (!keptValid_ || kept_.size() != drawOrder_.size()) {
        BuildAllParts();
    } else {
        // In draw order, as a build from scratch goes: a part built again may lay out elements
        // that a later one reads.
        size_t keyAt = 0, itemAt = 0;
        for (size_t i = 0; i < kept_.size(); ++i) {
            Kept& k = kept_[i];
            if (!DrawKeysHold(*drawOrder_[i], k.key, keys_.data() + keyAt, k.keys)) BuildPart(i, keyAt, itemAt);
            keyAt += k.keys;
            itemAt += k.items;
        }
    }
    mostKeys_ = std::max(mostKeys_, keys_.size());
    mostItems_ = std::max(mostItems_, drawList_.size());
    mostParts_ = std::max(mostParts_, kept_.size());
    // The room asked for copies adds up over one load, which comes between two render stages.
    mostCanvases_ = std::max(mostCanvases_, canvases_.size());
    copyKeys_ = copyItems_ = copyParts_ = copyCanvases_ = 0;
    frame.AddUIElements(static_cast<int>(drawList_.size()), calls_);
}

}  // namespace engine::ui
