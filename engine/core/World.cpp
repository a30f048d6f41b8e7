/*
 * Owns the objects, scenes and modules of one world and drives them frame by frame. Tick advances
 * the time, walks modules and component lists in a fixed order and ends by tearing down what was
 * marked for destruction. Components join and leave the lists through GoLive and LeaveLive,
 * depending on whether their object is active in the hierarchy. Building and copying hold
 * callbacks back until the outermost build ends. Callbacks may change the world during a walk, so
 * list entries are blanked rather than erased, and objects are watched through references that
 * turn false once they are freed.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <mutex>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Each thread has its own current world, while the list of worlds below is shared between threads
// and needs its mutex.
thread_local World* g_current = nullptr;

// Every live world, so that one going away can unlink itself from the others' previous_: the
// current world falls back along that chain and must never reach a world that is gone.
std::mutex g_worldsMutex;
std::vector<World*> g_worlds;

// Both settings change as a pair, so that the current slot table belongs to the current world.
void SetCurrent(World* world, detail::ObjectSlotTable* slots) {
    g_current = world;
    detail::SetCurrentSlots(slots);
}
}  // namespace

// Makes a world current for the length of a call and then puts the earlier one back, so code
// called on world B while A is current gets B from World::Current(). When the world is current
// already, nothing is switched or restored. Copying is off because a second copy would restore as
// well.
class World::CallScope {
public:
    explicit CallScope(World& world) : before_(g_current) {
        if (before_ != &world) [[unlikely]] {
            switched_ = true;
            beforeSlots_ = detail::t_currentSlots.table;
            SetCurrent(&world, world.slots_);
        }
    }
    ~CallScope() {
        if (switched_) [[unlikely]]
            SetCurrent(before_, beforeSlots_);
    }
    CallScope(const CallScope&) = delete;

private:
    World* before_;
    detail::ObjectSlotTable* beforeSlots_ = nullptr;
    bool switched_ = false;
};

World::World() : componentRoutines_(time_), sharedRoutines_(time_) {
    slots_ = detail::ObjectSlotTable::Make();
    {
        std::lock_guard lock(g_worldsMutex);
        g_worlds.push_back(this);
    }
    // Saved before this world takes over; the destructor falls back to it.
    previous_ = g_current;
    SetCurrent(this, slots_);
    // The first two scenes are recognized by these pointers and get special treatment below. The
    // third is the ordinary scene where objects go when no scene is given.
    persistent_ = CreateScene("DontDestroyOnLoad");
    prototypes_ = CreateScene("Prototypes");
    activeScene_ = CreateScene("Untitled");
    // The first objects destroyed in a frame do not grow the list.
    pendingDestroy_.reserve(kScratchCapacity);
}

World::~World() {
    // Read before MakeCurrent overwrites it, to know which world to leave current at the end.
    World* before = g_current;
    componentRoutines_.StopAll();
    sharedRoutines_.StopAll();
    MakeCurrent();
    // Tear down with the usual calls, so components can unsubscribe from each other and from modules.
    while (!scenes_.empty()) {
        // Scenes go from the back, so the persistent and prototype scenes, made first by the
        // constructor, go last. The last root is read anew each time because teardown callbacks
        // may change the list.
        Scene* s = scenes_.back().get();
        while (!s->roots_.empty()) TearDown(s->roots_.back());
        scenes_.pop_back();
    }
    // Teardown callbacks may have started new routines; these must end before the modules go.
    componentRoutines_.StopAll();
    sharedRoutines_.StopAll();
    // These lists hold plain pointers to modules, so they are emptied before modules_ is.
    moduleOrder_.clear();
    pendingModules_.clear();
    for (auto& calls : moduleCalls_) calls.clear();
    modules_.clear();
    moduleSlots_.clear();
    {
        std::lock_guard lock(g_worldsMutex);
        g_worlds.erase(std::find(g_worlds.begin(), g_worlds.end(), this));
        // Splices this world out of the chain: if A, B and C were each made while the one before
        // was current, C falls back to A once B is gone.
        for (World* w : g_worlds)
            if (w->previous_ == this) w->previous_ = previous_;
    }
    // Another world that was current stays current; otherwise the one current before this one.
    World* next = before && before != this ? before : previous_;
    SetCurrent(next, next ? next->slots_ : nullptr);
    // Objects destroyed from here on (members, assets held elsewhere) free their slots in it.
    detail::ObjectSlotTable::Release(slots_);
}

// During a walk over the modules the request is parked, since inserting would move the list under
// the loop. Otherwise upper_bound puts the module behind those of equal order: into orders 0, 10,
// 20, a new 10 goes between 10 and 20. The lists per call are then rebuilt from the whole list, so
// they keep the same order.
void World::Install(WorldModule* module, int order, unsigned calls) {
    if (walkingModules_ > 0) {
        pendingModules_.push_back({order, module, calls});
        return;
    }
    auto at = std::upper_bound(moduleOrder_.begin(), moduleOrder_.end(), order,
                               [](int o, const Installed& m) { return o < m.order; });
    moduleOrder_.insert(at, {order, module, calls});
    // Bit c of `calls` asks for call c: a mask of 5 puts the module on lists 0 and 2.
    for (unsigned c = 0; c < kModuleCalls; ++c) {
        // As much room as the whole list: a module made mid-run (a first touch makes the pointer
        // input) grows a call list only where the whole list grows.
        moduleCalls_[c].reserve(moduleOrder_.capacity());
        moduleCalls_[c].clear();
        for (const Installed& m : moduleOrder_)
            if (m.calls & (1u << c)) moduleCalls_[c].push_back(m.module);
    }
}

void World::JoinPendingModules() {
    std::vector<Installed> joining;
    // Swapped out first, so the pending list is empty again and Install is not fed from a member
    // it may write to.
    joining.swap(pendingModules_);
    for (const Installed& m : joining) Install(m.module, m.order, m.calls);
}

// Each module in its turn; the list is not changed under the walk.
template <class F>
void World::EachModule(F&& f) {
    // The counter lets walks nest, as a module may start another walk from its own call. Pending
    // modules join where the counter is back at 0, at the end of the outermost walk, and so miss
    // the walk that was under way.
    ++walkingModules_;
    for (const Installed& m : moduleOrder_) Guard([&] { f(*m.module); });
    if (--walkingModules_ > 0 || pendingModules_.empty()) return;
    JoinPendingModules();
}

template <class F>
void World::EachModuleFor(ModuleCall call, F&& f) {
    // Same nesting rule as EachModule, over just the modules that asked for this call.
    ++walkingModules_;
    for (WorldModule* m : moduleCalls_[call]) Guard([&] { f(*m); });
    if (--walkingModules_ > 0 || pendingModules_.empty()) return;
    JoinPendingModules();
}

size_t World::NextModuleTypeId() {
    // One sequence for the whole process, so a module type has the same id in different worlds;
    // atomic because worlds may run on several threads.
    static std::atomic<size_t> next{0};
    return next++;
}

World& World::Current() {
    // A world must exist on this thread. The assert vanishes in NDEBUG builds, so callers that may
    // have none use TryCurrent or HasCurrent.
    assert(g_current && "no World exists");
    return *g_current;
}
bool World::HasCurrent() {
    return g_current != nullptr;
}
World* World::TryCurrent() {
    return g_current;
}
void World::MakeCurrent() {
    SetCurrent(this, slots_);
}

// ---------------------------------------------------------------- frame

void World::Tick(float unscaledDelta) {
    MakeCurrent();
    // Keeps a long stall from becoming one huge step. With the default maximum of 1/3, a delta of
    // 2 seconds counts as 0.333 and a negative one as 0. At timeScale 0.5 that frame adds 0.167 to
    // time and 0.333 to unscaledTime, so after a stall the unscaled clock is behind real time too.
    float dt = std::clamp(unscaledDelta, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;

    // Read once, so a profile set or removed by a callback takes effect with the next frame and
    // `lap` is never used unset.
    FrameProfile* profile = profile_;
    std::chrono::steady_clock::time_point lap;
    if (profile) [[unlikely]] {
        lap = std::chrono::steady_clock::now();
        ++profile->frames;
    }
    // Charges the time since the previous mark to a stage and begins a new lap. Starts are counted
    // under Updates, and Routines is charged twice a frame, for the normal and the end-of-frame
    // resume.
    auto mark = [&](FrameStage stage) {
        if (!profile) [[likely]]
            return;
        auto now = std::chrono::steady_clock::now();
        profile->nanoseconds[static_cast<size_t>(stage)] +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - lap).count();
        lap = now;
    };

    EachModuleFor(kInputCall, [&](WorldModule& m) { m.Input(*this); });
    mark(FrameStage::Input);
    EachModuleFor(kPhysicsCall, [&](WorldModule& m) { m.Physics(*this); });
    mark(FrameStage::Physics);
    // Starts come before updates, so a component that went live before this point gets Start and
    // its first Update in the same frame.
    RunStarts();
    RunList(updates_, false);
    mark(FrameStage::Updates);
    EachModuleFor(kPollCall, [&](WorldModule& m) { m.Poll(*this); });
    mark(FrameStage::Poll);
    componentRoutines_.ResumeFrame();
    sharedRoutines_.ResumeFrame();
    mark(FrameStage::Routines);
    RunList(lateUpdates_, true);
    mark(FrameStage::LateUpdates);
    EachModuleFor(kTweensCall, [&](WorldModule& m) { m.Tweens(*this); });
    mark(FrameStage::Tweens);
    EachModuleFor(kCameraCall, [&](WorldModule& m) { m.Camera(*this); });
    mark(FrameStage::Camera);
    EachModuleFor(kRenderCall, [&](WorldModule& m) { m.Render(*this); });
    mark(FrameStage::Render);
    componentRoutines_.ResumeEndOfFrame();
    sharedRoutines_.ResumeEndOfFrame();
    mark(FrameStage::Routines);
    // Teardown comes last, so objects marked during the frame stay in memory for the stages above.
    FlushDestroyed();
    NoteLiveMark();
    // Reservations add up within a frame; the next one begins from the sizes just measured.
    aheadLive_ = 0;
    mark(FrameStage::Teardown);
}

// Runs the n entries present at the beginning; a component that goes live during the walk is
// appended and starts next frame. The entry is blanked and its index reset before Start, so a
// Start that disables or destroys its own component finds nothing left to clear in this list.
void World::RunStarts() {
    size_t n = starts_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = starts_[i];
        if (!c) continue;
        starts_[i] = nullptr;
        c->startIndex_ = -1;
        c->started_ = true;
        Guard([c] { c->Start(); });
    }
    // Keep what was added during the walk, for the next frame.
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(n));
    // Erasing the head shifted the rest, so their stored indexes are wrong until this call: with n
    // = 3, the entry that was at 4 now stands at 1.
    Compact(starts_, false);
}

// Walks by index, because a callback may append and so move the storage. Entries past n joined
// during this walk and wait for the next frame. A null entry left during the walk; a component not
// yet started went live after this frame's starts and is passed over until it has had its Start.
void World::RunList(std::vector<Component*>& list, bool late) {
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_) continue;
        if (late)
            Guard([c] { c->LateUpdate(); });
        else
            Guard([c] { c->Update(); });
    }
    Compact(list, late);
}

// Closes the gaps left by LeaveLive, keeping the order, and rewrites the index each component
// holds: A, null, C becomes A, C, and C's index goes from 2 to 1. LeaveLive finds entries by these
// indexes, so they must match the list. It must not run while the same list is being walked, as
// entries would slide past the loop.
void World::Compact(std::vector<Component*>& list, bool late) {
    bool& dirty = &list == &starts_ ? startsDirty_ : (late ? lateDirty_ : updatesDirty_);
    if (&list == &starts_) {
        // starts_ loses its head every frame: reindex it always.
        size_t w = 0;
        for (Component* c : list)
            if (c) {
                c->startIndex_ = static_cast<int>(w);
                list[w++] = c;
            }
        list.resize(w);
        dirty = false;
        return;
    }
    if (!dirty) return;
    size_t w = 0;
    for (Component* c : list) {
        if (!c) continue;
        (late ? c->lateUpdateIndex_ : c->updateIndex_) = static_cast<int>(w);
        list[w++] = c;
    }
    list.resize(w);
    dirty = false;
}

// ---------------------------------------------------------------- lifecycle

void World::ReserveLive(const GameObject& prototype, size_t copies) {
    if (copies == 0) return;
    NoteLiveMark();
    aheadLive_ += CountInTree<Component>(prototype) * copies;
    // The pools of one load add up; a later load starts again from the most there has been live.
    // Known limit: a load whose pools fill across two frames counts each frame's part apart.
    const size_t room = mostLive_ + aheadLive_;
    updates_.reserve(room);
    lateUpdates_.reserve(room);
    starts_.reserve(room);
    EachModule([&](WorldModule& m) { m.ReserveLive(*this, prototype, copies); });
}

void World::NoteLiveMark() {
    mostLive_ = std::max({mostLive_, updates_.size(), lateUpdates_.size(), starts_.size()});
}

// Joins the lists the call mask asks for and queues Start unless the component has had it; one
// enabled again skips the queue. Indexes are stored before OnEnable runs, because OnEnable may
// switch the component off again, and LeaveLive then needs them to find the entries.
void World::GoLive(Component& c) {
    c.live_ = true;
    if (c.callMask_ & kCallsUpdate) {
        c.updateIndex_ = static_cast<int>(updates_.size());
        updates_.push_back(&c);
    }
    if (c.callMask_ & kCallsLateUpdate) {
        c.lateUpdateIndex_ = static_cast<int>(lateUpdates_.size());
        lateUpdates_.push_back(&c);
    }
    if (!c.started_ && c.startIndex_ < 0) {
        c.startIndex_ = static_cast<int>(starts_.size());
        starts_.push_back(&c);
    }
    Guard([&c] { c.OnEnable(); });
}

// Blanks the entries instead of erasing them, since a walk may be under way and the other
// components' indexes must stay right. Leaving before Start also takes the component out of the
// queue, so Start waits until it goes live again.
void World::LeaveLive(Component& c) {
    c.live_ = false;
    if (c.updateIndex_ >= 0) {
        updates_[static_cast<size_t>(c.updateIndex_)] = nullptr;
        c.updateIndex_ = -1;
        updatesDirty_ = true;
    }
    if (c.lateUpdateIndex_ >= 0) {
        lateUpdates_[static_cast<size_t>(c.lateUpdateIndex_)] = nullptr;
        c.lateUpdateIndex_ = -1;
        lateDirty_ = true;
    }
    if (c.startIndex_ >= 0) {
        starts_[static_cast<size_t>(c.startIndex_)] = nullptr;
        c.startIndex_ = -1;
        startsDirty_ = true;
    }
    Guard([&c] { c.OnDisable(); });
}

// Compares what the component should be with what it is and makes the one change needed; without a
// difference it does nothing, so it can be called after any change of flags. Before Awake a
// component does not go live, even when enabled; Activate brings it here again afterwards.
void World::UpdateLive(Component& c) {
    CallScope current(*this);
    GameObject* go = c.gameObject_;
    if (!go || go->constructing_ || c.destroyed_) return;
    bool should = go->activeInHierarchy_ && c.enabled_ && c.awoken_;
    if (should && !c.live_)
        GoLive(c);
    else if (!should && c.live_)
        LeaveLive(c);
}

// Gives each component Awake and then OnEnable before moving to the next, so a later component's
// Awake follows an earlier one's OnEnable. The size is read on every turn, so components added by
// a callback are reached too.
void World::Activate(GameObject& go) {
    CallScope current(*this);
    RefBase alive(&go);
    for (size_t i = 0; i < go.components_.size(); ++i) {
        // An earlier callback may have switched the object off or marked it destroyed; the
        // remaining components then get no calls.
        if (!go.activeInHierarchy_ || go.destroyed_) return;
        Component& c = *go.components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            RefBase self(&c);
            // Set before the call, so that coming here again from inside Awake does not call it
            // twice.
            c.awoken_ = true;
            Guard([&c] { c.Awake(); });
            // Awake may destroy the object, or this component, at once.
            if (!alive) return;
            if (!self) {
                // The component was erased, so the next one now stands at i; stepping back keeps
                // it from being skipped. At i = 0 the unsigned wrap is undone by the loop's
                // increment.
                --i;
                continue;
            }
            if (!go.activeInHierarchy_) return;
        }
        UpdateLive(c);
    }
}

// A stack of reusable lists: each nesting level takes its own, made at first need and kept.
// Callers give a list back by lowering the depth, so lists must be returned in the reverse order
// of taking them. Each sits behind a unique_ptr, so a list in use stays where it is when
// refScratch_ grows.
std::vector<RefBase>& World::AcquireRefScratch() {
    if (refScratchDepth_ == refScratch_.size()) {
        refScratch_.push_back(std::make_unique<std::vector<RefBase>>());
        refScratch_.back()->reserve(kScratchCapacity);
    }
    auto& v = *refScratch_[refScratchDepth_++];
    v.clear();
    return v;
}

// The same scheme for plain pointers, with a depth counter of its own.
std::vector<GameObject*>& World::AcquireScratch() {
    if (scratchDepth_ == scratch_.size()) {
        scratch_.push_back(std::make_unique<std::vector<GameObject*>>());
        scratch_.back()->reserve(kScratchCapacity);
    }
    auto& v = *scratch_[scratchDepth_++];
    v.clear();
    return v;
}

// Settles the active flags from the top down and collects the objects whose flag changed, parents
// before children. No callback runs here. Where a flag stays as it was the descent stops, because
// the children depend on that flag and agree with it already: switching off a root does not look
// below a child that was inactive itself.
void World::MarkLiveTree(GameObject& root, bool parentActive, std::vector<GameObject*>& changed) {
    std::vector<GameObject*>& stack = AcquireScratch();
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        Transform* p = go->transform_->parent_;
        bool pa = go == &root ? parentActive : p->gameObject()->activeInHierarchy_;
        bool now = pa && go->activeSelf_ && !go->constructing_;
        if (now == go->activeInHierarchy_) continue;
        go->activeInHierarchy_ = now;
        changed.push_back(go);
        auto& ch = go->transform_->children_;
        // Pushed in reverse, so the first child is popped first and its subtree is done before the
        // second child's.
        for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i]->gameObject());
    }
    --scratchDepth_;
}

void World::RunLiveCalls(const std::vector<GameObject*>& changed) {
    // Callbacks may destroy objects of the batch at once: each is checked before its turn.
    std::vector<RefBase>& refs = AcquireRefScratch();
    for (GameObject* go : changed) refs.emplace_back(go);
    for (size_t k = 0; k < changed.size(); ++k) {
        if (!refs[k]) continue;
        GameObject* go = changed[k];
        // Goes by the flag as it is now, since an earlier callback may have switched the object
        // back. In the other branch, components that never went live get no OnDisable.
        if (go->activeInHierarchy_) {
            Activate(*go);
        } else {
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component& c = *go->components_[i];
                RefBase self(&c);
                if (c.live_) LeaveLive(c);
                if (!refs[k]) break;
                if (!self) {
                    --i;
                    continue;
                }
                // Routines stop here because the whole object went inactive; LeaveLive on its own
                // leaves them running.
                if (c.routineHead_ >= 0) componentRoutines_.StopOwnedBy(&c);
            }
        }
    }
    --refScratchDepth_;
}

void World::SetLiveTree(GameObject& root, bool parentActive) {
    CallScope current(*this);
    // Flags first for the whole subtree, then the calls: a component's creation call may look up
    // another component of the same subtree that has not had its own call yet.
    std::vector<GameObject*>& changed = AcquireScratch();
    MarkLiveTree(root, parentActive, changed);
    RunLiveCalls(changed);
    --scratchDepth_;
}

void World::EndBuild(const std::vector<GameObject*>& rootsOfThisBuild) {
    CallScope current(*this);
    FinishBuild(rootsOfThisBuild.data(), rootsOfThisBuild.size());
}

// Closes one build. Its roots are kept as references until the outermost build closes, as they may
// be destroyed in between; those that are gone drop out. After that come three passes over the
// surviving roots: clear the construction marks, settle the active flags, run the callbacks.
void World::FinishBuild(GameObject* const* rootsOfThisBuild, size_t count) {
    assert(building_ > 0);
    // A nested build finishes with the outermost one.
    for (size_t i = 0; i < count; ++i) pendingBuildRoots_.emplace_back(rootsOfThisBuild[i]);
    if (--building_ > 0) return;
    std::vector<GameObject*>& roots = AcquireScratch();
    for (RefBase& r : pendingBuildRoots_)
        if (auto* go = static_cast<GameObject*>(r.GetObject())) roots.push_back(go);
    pendingBuildRoots_.clear();
    std::vector<GameObject*>& stack = AcquireScratch();
    // MarkLiveTree treats an object under construction as inactive, so the marks must go before it
    // runs.
    for (GameObject* root : roots) {
        stack.push_back(root);
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            go->constructing_ = false;
            for (Transform* c : go->transform_->children_) stack.push_back(c->gameObject());
        }
    }
    // Gives back `stack`, the list taken last; `roots` is still needed.
    --scratchDepth_;
    // Every root's flags before any call, so a service's creation call finds its peers in other roots.
    std::vector<GameObject*>& changed = AcquireScratch();
    for (GameObject* root : roots) {
        Transform* p = root->transform_->parent_;
        // A root counts as having an active parent, except among the prototypes, so what is built
        // there stays inactive and gets no callbacks.
        bool pa = p ? p->gameObject()->activeInHierarchy_ : root->scene_ != prototypes_;
        MarkLiveTree(*root, pa, changed);
    }
    RunLiveCalls(changed);
    --scratchDepth_;
    --scratchDepth_;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(std::string name, Scene* scene) {
    CallScope current(*this);
    return CreateGameObject(std::move(name), scene, 1);
}

// The Transform is added first, as CloneTree expects it at the front of the component list.
// storeIndex_ is the object's place in objects_, which Free keeps right when it moves objects.
// Inside a build the object stays under construction and silent; outside one it goes active at
// once, unless it lands among the prototypes.
GameObject* World::CreateGameObject(std::string name, Scene* scene, size_t componentCapacity) {
    auto* go = new GameObject(*this, std::move(name));
    go->components_.reserve(componentCapacity);
    go->storeIndex_ = static_cast<int>(objects_.size());
    objects_.emplace_back(go);
    go->constructing_ = building_ > 0;
    go->AddComponent<Transform>();
    AddRoot(scene ? scene : activeScene_, go);
    if (!go->constructing_) SetLiveTree(*go, go->scene_ != prototypes_);
    return go;
}

// Does not look for duplicates: the object must have left its old root list or parent before.
void World::AddRoot(Scene* scene, GameObject* go) {
    if (go->scene_ != scene) SetSceneTree(*go, scene);
    scene->roots_.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
    auto& r = go->scene_->roots_;
    auto it = std::find(r.rbegin(), r.rend(), go);
    if (it != r.rend()) r.erase(std::next(it).base());
}

// Each object carries its own scene pointer, so a move has to write the whole subtree.
void World::SetSceneTree(GameObject& go, Scene* scene) {
    go.scene_ = scene;
    for (Transform* c : go.transform_->children_) SetSceneTree(*c->gameObject(), scene);
}

void World::DontDestroyOnLoad(GameObject* go) {
    // Roots are what scenes hold, so the whole tree around `go` moves, not `go` alone.
    GameObject* root = go->transform_->root()->gameObject();
    if (root->scene_ == persistent_) return;
    RemoveRoot(root);
    AddRoot(persistent_, root);
}

void World::MoveGameObjectToScene(GameObject* go, Scene* scene) {
    // A child stays where it is, because its scene follows from its root.
    if (!go || !scene || go->transform_->parent_ || go->scene_ == scene) return;
    RemoveRoot(go);
    AddRoot(scene, go);
}

void World::GrowCloneBooks(CloneScratch& s, uint32_t id) {
    // At least doubles, so rising ids do not grow the book one by one: id 300 with 256 entries
    // gives max(301, 512, 256) = 512.
    s.byId.resize(std::max<size_t>({id + size_t{1}, 2 * s.byId.size(), 256}));
}

// The book is an array indexed by instance id, so noting and finding a copy take one access. The
// stamp tells which copy operation wrote the entry; older entries count as empty, which saves
// clearing the array each time.
inline void World::NoteCopy(CloneScratch& s, const Object& original, Object* copy) {
    const uint32_t id = original.instanceId();
    if (id >= s.byId.size()) [[unlikely]]
        GrowCloneBooks(s, id);
    s.byId[id] = CloneEntry{s.stamp, &original, copy};
}

GameObject* World::CloneTree(const GameObject& src, Transform* parent, Scene* scene, CloneScratch& s) {
    // Built in place, in one walk: the object, its transform and components copied straight into
    // their lists, the subtree wired as it goes (no reparenting, no scene moves).
    auto* go = new GameObject(*this, src);
    go->components_.reserve(src.components_.size());
    go->storeIndex_ = static_cast<int>(objects_.size());
    objects_.emplace_back(go);
    go->constructing_ = true;
    NoteCopy(s, src, go);
    // Noted before the children are copied, which gives the parents-first order FinishCopy depends
    // on.
    s.objects.push_back(go);

    const Transform& st = *src.transform_;
    assert(src.components_.front().get() == &st);
    Transform* t = nullptr;
    if (&st.Type() == &Transform::StaticType()) {
        t = new Transform(st);  // the pose; a copy starts with no parent and no children
        t->enabled_ = true;
        t->callMask_ = detail::ComputeCallMask<Transform>();
    } else {
        // A derived transform (RectTransform) copies its own fields.
        t = static_cast<Transform*>(st.Type().clone(st));
        t->callMask_ = st.callMask_;
        s.copies.push_back(t);
    }
    t->gameObject_ = go;
    go->components_.emplace_back(t);
    go->transform_ = t;
    NoteCopy(s, st, t);
    go->scene_ = scene;
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
    } else {
        scene->roots_.push_back(go);
    }
    t->children_.reserve(st.children_.size());
    // As in SetParent, the flag is cleared so that MarkDirty does not return early.
    t->dirty_ = false;
    t->MarkDirty();  // a pose number of its own

    // Begins at 1, since the transform at 0 is done. A component whose type has no clone function
    // is logged and left out, and the rest is still copied.
    for (size_t i = 1; i < src.components_.size(); ++i) {
        const Component& c = *src.components_[i];
        if (!c.Type().clone) {
            Log::Errorf("Component '{}' on '{}' cannot be copied", c.Type().fullName, src.name());
            continue;
        }
        auto* copy = static_cast<Component*>(c.Type().clone(c));
        copy->callMask_ = c.callMask_;
        copy->gameObject_ = go;
        go->components_.emplace_back(copy);
        NoteCopy(s, c, copy);
        s.copies.push_back(copy);
    }
    for (Transform* child : st.children_) CloneTree(*child->gameObject(), t, scene, s);
    return go;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return InstantiateImpl(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation) {
    return InstantiateImpl(original, nullptr, false, &position, &rotation);
}

// The copy is made inside a build, so Awake and OnEnable run after references are redirected and
// parent and pose are set. `position` and `rotation` come together or not at all: just the first
// is tested before both are read.
GameObject* World::InstantiateImpl(const GameObject& original, Transform* parent, bool worldPositionStays,
                                   const Vector3* position, const Quaternion* rotation) {
    CallScope current(*this);
    BeginBuild();
    // A copy constructor could instantiate in turn: each nesting level has its own books.
    if (cloneDepth_ == cloneScratch_.size()) cloneScratch_.push_back(std::make_unique<CloneScratch>());
    CloneScratch& s = *cloneScratch_[cloneDepth_++];
    s.copies.clear();
    s.objects.clear();
    if (++s.stamp == 0) {
        // Once in four billion copies: forget every entry rather than mistake an old one.
        std::fill(s.byId.begin(), s.byId.end(), CloneEntry{});
        s.stamp = 1;
    }
    Scene* scene = parent ? parent->gameObject()->scene_ : activeScene_;
    GameObject* root = CloneTree(original, nullptr, scene, s);
    // References that pointed inside the original now point inside the copy. Objects and plain
    // transforms hold none.
    for (Component* copy : s.copies) {
        ForEachRefField(
            *copy,
            [](void* slot, const FieldType& type, void* user) {
                const auto& books = *static_cast<const CloneScratch*>(user);
                Object* target = type.refGet(slot);
                if (!target) return;
                const uint32_t id = target->instanceId();
                // An id beyond the book was not noted. Below, a reference to something outside the
                // original finds no matching entry and stays as copied: a door's reference to its
                // own hinge moves to the new hinge, one to the player does not change.
                if (id >= books.byId.size()) return;
                const CloneEntry& e = books.byId[id];
                if (e.stamp == books.stamp && e.original == target) type.refSet(slot, e.copy);
            },
            &s);
    }
    // Callbacks that copy something may reuse these books. That is fine for s.objects, which
    // FinishCopy has read to its end before it runs any.
    --cloneDepth_;
    if (parent) {
        // Taken from the original, whose world position and rotation are to be kept. The copy was
        // made with the original's local values, and its local scale stays as copied.
        Vector3 p = original.transform_->position();
        Quaternion r = original.transform_->rotation();
        root->transform_->SetParent(parent, false);
        if (worldPositionStays) root->transform_->SetPositionAndRotation(p, r);
    }
    if (position) root->transform_->SetPositionAndRotation(*position, *rotation);
    // True when this copy's build is the single open one and no earlier roots are waiting.
    if (building_ == 1 && pendingBuildRoots_.empty())
        FinishCopy(root, s.objects);
    else
        FinishBuild(&root, 1);  // part of a larger build: its calls wait for the whole
    return root;
}

void World::FinishCopy(GameObject* root, const std::vector<GameObject*>& objects) {
    // FinishBuild for one copy on its own, over the list of its objects instead of walks of the
    // tree: parents stand before their children, so one pass settles who is active.
    --building_;
    std::vector<GameObject*>& changed = AcquireScratch();
    Transform* p = root->transform_->parent_;
    const bool rootParentActive = p ? p->gameObject()->activeInHierarchy_ : root->scene_ != prototypes_;
    for (GameObject* go : objects) {
        go->constructing_ = false;
        // Parents come earlier in the list, so the flag read here is already settled.
        bool parentActive =
            go == root ? rootParentActive : go->transform_->parent_->gameObject()->activeInHierarchy_;
        if (parentActive && go->activeSelf_) {
            go->activeInHierarchy_ = true;
            changed.push_back(go);
        }
    }
    RunLiveCalls(changed);
    --scratchDepth_;
}

// Goes by position alone and compares no types. Null when there is no copy or it has nothing at
// that place.
Component* World::MatchingComponent(const Component& original, GameObject* copy) {
    // The copy's components stand in the original's order.
    const GameObject& og = *original.gameObject();
    size_t index = 0;
    for (; index < og.components().size(); ++index)
        if (og.components()[index].get() == &original) break;
    if (!copy || index >= copy->components().size()) return nullptr;
    return copy->components()[index].get();
}

// Marks the object now and leaves the work to FlushDestroyed; until then its components keep their
// calls. The mark also keeps a second call from queueing it twice. Children are not marked here
// but go with their parent in TearDown.
void World::Destroy(GameObject* go) {
    if (!go || go->destroyed_) return;
    go->destroyed_ = true;
    pendingDestroy_.push_back(go);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    // The transform holds the object's place in the hierarchy, and the code here reads transform_
    // without a null check.
    if (c == c->gameObject_->transform_) {
        Log::Warning("A Transform cannot be destroyed on its own; destroy the object instead");
        return;
    }
    pendingComponentDestroy_.push_back(c);
    c->destroyed_ = true;
}

void World::DestroyImmediate(GameObject* go) {
    CallScope current(*this);
    if (!go) return;
    TearDown(go);
}

void World::DestroyImmediate(Component* c) {
    CallScope current(*this);
    if (!c) return;
    if (c == c->gameObject_->transform_) return;
    c->destroyed_ = true;
    DestroyComponentNow(c);
}

// Disable call, routines, OnDestroy, then memory, so callbacks still find the component whole. One
// that never had Awake gets no OnDestroy. Its place is searched for after the callbacks, because
// they may have changed the list; erasing the entry frees it.
void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->live_) LeaveLive(*c);
    if (c->routineHead_ >= 0) componentRoutines_.StopOwnedBy(c);
    if (c->awoken_) Guard([c] { c->OnDestroy(); });
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

// Runs the destruction calls from parent to children before Free releases the subtree, so
// components can still reach their neighbours. Modules are told of an object after its own
// components and its children, so they hear of the children first.
void World::CallDestroy(GameObject& go) {
    go.destroyed_ = true;
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        c.destroyed_ = true;
        if (c.routineHead_ >= 0) componentRoutines_.StopOwnedBy(&c);
        if (c.awoken_) Guard([&c] { c.OnDestroy(); });
    }
    for (size_t i = 0; i < go.transform_->children_.size(); ++i)
        CallDestroy(*go.transform_->children_[i]->gameObject());
    EachModule([&](WorldModule& m) { m.OnObjectDestroyed(*this, go); });
}

void World::Free(GameObject& go) {
    auto& ch = go.transform_->children_;
    while (!ch.empty()) {
        Transform* c = ch.back();
        // Unlinked on both sides before the child is freed, so neither keeps a pointer to the
        // other.
        ch.pop_back();
        c->parent_ = nullptr;
        Free(*c->gameObject());
    }
    size_t idx = static_cast<size_t>(go.storeIndex_);
    assert(objects_[idx].get() == &go);
    // Taken out first and released last, so the destructor runs when objects_ is in order again.
    // The last object fills the gap: freeing index 2 of 5 moves the one at 4 to 2 and corrects its
    // storeIndex_.
    std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
    if (idx + 1 != objects_.size()) {
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->storeIndex_ = static_cast<int>(idx);
    }
    objects_.pop_back();
    owned.reset();
}

void World::TearDown(GameObject* go) {
    if (!go || go->storeIndex_ < 0) return;
    RefBase alive(go);
    // Disable calls first for the whole subtree, then destruction calls, then memory.
    if (go->activeInHierarchy_) SetLiveTree(*go, false);
    // Callbacks may have torn this object down already; going on would touch freed memory.
    if (!alive) return;
    CallDestroy(*go);
    if (!alive) return;
    Transform* t = go->transform_;
    // Leaves the parent's child list or the scene's root list. Loops that tear down roots until
    // none is left depend on this to end.
    t->DetachFromParent();
    Free(*go);
}

void World::FlushDestroyed() {
    // Memory of objects destroyed a frame ago that nothing took since goes back to the heap.
    detail::ReleaseIdleBlocks();
    // Destruction calls may destroy more: loop until quiet.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Swapped out, so a Destroy from a callback lands in the emptied member list and is
        // handled in the next round.
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroy_);
        for (Component* c : comps) {
            // A component whose object is going anyway goes with it.
            if (!c->gameObject_->destroyed_) DestroyComponentNow(c);
        }
        // The batch trades buffers with a scratch list, so both keep their storage between frames.
        std::vector<GameObject*>& gos = AcquireScratch();
        gos.swap(pendingDestroy_);
        std::vector<RefBase>& refs = AcquireRefScratch();
        for (GameObject* g : gos) refs.emplace_back(g);
        // A batch may hold both a parent and its child: tearing down the parent frees the child,
        // whose reference is then false.
        for (size_t i = 0; i < gos.size(); ++i)
            if (refs[i]) TearDown(gos[i]);
        --refScratchDepth_;
        --scratchDepth_;
    }
}

// ---------------------------------------------------------------- scenes

Scene* World::CreateScene(const std::string& path) {
    scenes_.push_back(std::make_unique<Scene>(nextSceneHandle_++, path));
    return scenes_.back().get();
}

SceneHandle World::HandleOf(const Scene& s) {
    return SceneHandle{s.handle(), s.path(), s.name(), s.isLoaded()};
}

void World::UnloadScene(Scene* scene) {
    if (!scene || scene == persistent_ || scene == prototypes_) return;
    while (!scene->roots_.empty()) {
        GameObject* r = scene->roots_.back();
        TearDown(r);
    }
    // Cleared before the handle is made, so listeners are told the scene is no longer loaded.
    scene->loaded_ = false;
    SceneHandle h = HandleOf(*scene);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& p) { return p.get() == scene; });
    // Keeps the scene in memory to the end of the function, though lookups no longer find it when
    // the listeners run.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == scene) {
        // Falls back to the first ordinary scene, or to a new empty one, so that objects made
        // without a scene still have somewhere to go.
        activeScene_ = nullptr;
        for (auto& s : scenes_)
            if (s.get() != persistent_ && s.get() != prototypes_) {
                activeScene_ = s.get();
                break;
            }
        if (!activeScene_) activeScene_ = CreateScene("Untitled");
    }
    // Copied, so a listener may add or remove listeners while they are called; one removed
    // meanwhile is still called this time.
    auto listeners = sceneListeners_;
    for (auto& l : listeners)
        if (!l.loaded) Guard([&] { l.cb(h); });
}

bool World::SetActiveScene(Scene* scene) {
    if (!scene || scene == persistent_ || scene == prototypes_ || !scene->isLoaded()) return false;
    activeScene_ = scene;
    return true;
}

Scene* World::FindSceneByPath(std::string_view path) const {
    for (auto& s : scenes_)
        if (s->path() == path && s.get() != prototypes_) return s.get();
    return nullptr;
}
Scene* World::FindSceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name && s.get() != prototypes_) return s.get();
    return nullptr;
}
Scene* World::FindScene(uint32_t handle) const {
    // Unlike the lookups by path and name, this one finds the prototype scene too.
    for (auto& s : scenes_)
        if (s->handle() == handle) return s.get();
    return nullptr;
}

void World::NotifySceneLoaded(Scene* scene) {
    SceneHandle h = HandleOf(*scene);
    auto listeners = sceneListeners_;
    for (auto& l : listeners)
        if (l.loaded) Guard([&] { l.cb(h); });
}

int World::AddSceneLoadedListener(SceneCallback cb) {
    // Both kinds of listener share one list and one sequence of ids, so RemoveSceneListener serves
    // either.
    sceneListeners_.push_back({nextListener_, true, std::move(cb)});
    return nextListener_++;
}
int World::AddSceneUnloadedListener(SceneCallback cb) {
    sceneListeners_.push_back({nextListener_, false, std::move(cb)});
    return nextListener_++;
}
void World::RemoveSceneListener(int id) {
    sceneListeners_.erase(std::remove_if(sceneListeners_.begin(), sceneListeners_.end(),
                                         [id](const SceneListener& l) { return l.id == id; }),
                          sceneListeners_.end());
}

// ---------------------------------------------------------------- lookups

static bool WalkTree(GameObject& go, bool includeInactive, const std::function<bool(GameObject&)>& fn) {
    // True means carry on: a destroyed or inactive object is passed over together with its
    // subtree. False from `fn` ends the whole walk.
    if (go.isDestroyed()) return true;
    if (!includeInactive && !go.activeInHierarchy()) return true;
    if (!fn(go)) return false;
    for (Transform* c : go.transform()->children())
        if (!WalkTree(*c->gameObject(), includeInactive, fn)) return false;
    return true;
}

// `fn` must not add or remove roots or children, because the walk iterates directly over those
// lists.
void World::ForEachLoadedObject(bool includeInactive, const std::function<bool(GameObject&)>& fn) const {
    for (auto& s : scenes_) {
        if (s.get() == prototypes_) continue;
        for (GameObject* root : s->roots_)
            if (!WalkTree(*root, includeInactive, fn)) return;
    }
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachLoadedObject(false, [&](GameObject& go) {
        if (go.tag_ == tag) found = &go;
        return found == nullptr;
    });
    return found;
}

void World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    ForEachLoadedObject(false, [&](GameObject& go) {
        if (go.tag_ == tag) out.push_back(&go);
        return true;
    });
}

Component* World::FindObjectOfType(const TypeInfo& type, bool includeInactive) const {
    Component* found = nullptr;
    ForEachLoadedObject(includeInactive, [&](GameObject& go) {
        found = go.GetComponentOfType(type);
        return found == nullptr;
    });
    return found;
}

void World::FindObjectsOfType(const TypeInfo& type, std::vector<Component*>& out,
                              bool includeInactive) const {
    ForEachLoadedObject(includeInactive, [&](GameObject& go) {
        for (auto& c : go.components_)
            if (!c->destroyed_ && c->Type().IsA(type)) out.push_back(c.get());
        return true;
    });
}

// ---------------------------------------------------------------- application

void World::SendApplicationPause(bool paused) {
    MakeCurrent();
    // Collected first and called afterwards, since callbacks may change the trees being walked.
    // Each component is checked again before its call, as an earlier one may have destroyed or
    // disabled it.
    std::vector<RefBase> live;
    ForEachLoadedObject(false, [&](GameObject& go) {
        for (auto& c : go.components_)
            if (c->live_) live.emplace_back(c.get());
        return true;
    });
    for (auto& r : live)
        if (auto* c = static_cast<Component*>(r.GetObject()); c && c->live_)
            Guard([&] { c->OnApplicationPause(paused); });
    EachModule([&](WorldModule& m) { m.ApplicationPause(*this, paused); });
}

void World::ReportFatal(std::string message) {
    Log::Error(message);
    // Each message is logged, but the first one is kept as the world's error.
    if (fatalError_.empty()) fatalError_ = std::move(message);
}

void World::Quit() {
    // Runs once, also when a quit callback calls it again. Components hear first, then modules,
    // and then the roots are torn down; the emptied scenes stay until the world goes.
    if (quitting_) return;
    MakeCurrent();
    quitting_ = true;
    std::vector<RefBase> live;
    ForEachLoadedObject(false, [&](GameObject& go) {
        for (auto& c : go.components_)
            if (c->live_) live.emplace_back(c.get());
        return true;
    });
    for (auto& r : live)
        if (auto* c = static_cast<Component*>(r.GetObject())) Guard([&] { c->OnApplicationQuit(); });
    EachModule([&](WorldModule& m) { m.ApplicationQuit(*this); });
    for (auto& s : scenes_)
        while (!s->roots_.empty()) TearDown(s->roots_.back());
}

}  // namespace engine
