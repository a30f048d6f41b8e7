#pragma once
#include <array>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Canvas;

namespace ui {

// The enabled canvases of a world and the order they draw in. Canvases register while enabled.
// The canvases that own a place in the order (root canvases, and nested ones that override the
// sorting) are sorted by sorting order, then by hierarchy order (scene, then sibling indices), so
// at equal sorting orders what comes later in the hierarchy is on top. The order is kept until a
// canvas is enabled or disabled, becomes or stops being a root, or one's sorting order or place in
// the hierarchy is found changed (each place is checked where it was, which costs less than finding
// it again, and only where a tie in sorting order lets it decide), and is then rebuilt without
// allocating once the vectors have grown.
//
// In the render stage it lays out the canvases, builds the draw list and adds its counts to the
// frame summary. Each canvas' part of the list is kept with the keys of what its build read (see
// UIDrawList.h) and built again only when one of them no longer holds; a new draw order builds
// every part again. Known limit: as poses, activity and sibling order change without notice, the
// keys are read for every element of every canvas each frame: an unchanged frame still costs a walk
// of the UI, a cheaper one than a build.
class CanvasRegistry : public WorldModule, public RenderContributor {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Canvases;
    explicit CanvasRegistry(World& world);
    static CanvasRegistry& Of(World& world) { return world.Module<CanvasRegistry>(); }

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    /// In the order they were enabled.
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    /// Fits root canvases to the screen and sorts the draw order.
    void Refresh();
    /// Back to front, as of the last Refresh.
    const std::vector<Canvas*>& drawOrder() const { return drawOrder_; }

    /// What the last render stage drew, back to front; valid until the next one.
    const std::vector<UIDrawItem>& drawList() const { return drawList_; }
    /// How many canvases' parts of the list the last render stage built again.
    int canvasesRebuilt() const { return rebuilt_; }
    void Contribute(RenderFrame& frame) override;
    void ReserveLive(World& world, const GameObject& prototype, size_t copies) override;

private:
    static constexpr int kMaxPath = 24;
    struct Entry {
        Canvas* canvas;
        int sortingOrder;
        int depth;
        std::array<int, kMaxPath> path;
        // Shares its sorting order with another entry: only then does its path decide its place.
        bool tied = false;
    };
    void PathOf(Canvas& canvas, Entry& e) const;
    /// The path PathOf gave still leads to the canvas.
    bool PathHolds(const Entry& e) const;
    /// Every sorting order holds, and the places of those that tie.
    bool PathsHold() const;
    static constexpr char kRoot = 1, kOverride = 2;

    // A draw-order canvas' part of the list: its keys and items, in draw order in keys_ and
    // drawList_.
    struct Kept {
        CanvasDrawKey key;
        size_t keys = 0, items = 0;
        int calls = 0;
    };
    void BuildAllParts();
    /// Builds the part of the draw-order canvas `i`, whose keys and items start at these places.
    void BuildPart(size_t i, size_t keyAt, size_t itemAt);

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<Entry> entries_;
    // Per canvas, in registration order: whether it was a root and whether it overrode the sorting
    // when the order was built (either gives it a place of its own).
    std::vector<char> owned_;
    bool orderValid_ = false;
    std::vector<Canvas*> drawOrder_;
    std::vector<UIDrawItem> drawList_;
    std::vector<Kept> kept_;
    std::vector<NodeDrawKey> keys_;
    // The parts follow drawOrder_, as it was when they were built.
    bool keptValid_ = false;
    int calls_ = 0;
    int rebuilt_ = 0;
    // The most keys and items the lists have held, and the room asked for copies since the last
    // render stage.
    size_t mostKeys_ = 0, mostItems_ = 0, mostParts_ = 0, copyKeys_ = 0, copyItems_ = 0, copyParts_ = 0;
    size_t mostCanvases_ = 0, copyCanvases_ = 0;
};

}  // namespace ui
}  // namespace engine
