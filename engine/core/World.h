#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

class World;

/// A part of the engine that takes a turn in the frame (input, physics, tweens, camera, render...).
class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual void Input(World&) {}
    /// Asynchronous work is polled here, once per frame, before routines resume.
    virtual void Poll(World&) {}
    virtual void Physics(World&) {}
    virtual void Tweens(World&) {}
    virtual void Camera(World&) {}
    virtual void Render(World&) {}
    /// An object is about to be torn down (its components have had their destruction calls).
    virtual void OnObjectDestroyed(World&, GameObject&) {}
    /// `copies` objects copied ahead from `prototype` (a pool filled at load) will go live later:
    /// room in the module's lists for what they bring, so that going live grows nothing.
    virtual void ReserveLive(World&, const GameObject& /*prototype*/, size_t /*copies*/) {}
    /// After the components' pause calls.
    virtual void ApplicationPause(World&, bool /*paused*/) {}
    /// After the components' quit calls, before the objects are torn down.
    virtual void ApplicationQuit(World&) {}
};

/// The turn of each engine module within the stages it takes part in (the WorldModule calls it
/// overrides), lower first: fixed here rather than by which module a run happened to use first.
/// A module type names its place with `static constexpr ModuleOrder kModuleOrder`; one that names
/// none (the game's) goes after these, in the order of first use.
enum class ModuleOrder : int {
    Platform = 100,  ///< asset loads complete first (Poll); pause and quit reach the platform first
    Content = 110,
    Scenes = 120,  ///< scene loads complete (Poll)
    Screen = 130,
    Pointers = 200,  ///< the UI event system dispatches the pointer events (Input)
    Physics = 300,
    Pool = 400,  ///< pooled objects come back (Poll)
    Tweens = 500,
    Cameras = 600,
    Canvases = 700,
    Render = 800,
    Audio = 900,  ///< after the pointers (Input) and after the picture (Render)
    Game = 1000,
};

/// Holds one T for one world: see World::State.
template <class T>
struct WorldState final : WorldModule {
    explicit WorldState(World&) {}
    T value{};
};

// Owns everything of a run. Frame order:
// input, physics, first-frame calls then per-frame calls, routines, late per-frame calls, tweens,
// camera, render, end-of-frame routines, teardown of objects destroyed during the frame.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;

    /// The world that components and statics see on this thread: the most recently made (or
    /// ticked) one that still exists. Each thread has its own, so worlds on two threads do not meet.
    /// Objects are made in the current world's slot table, and references read against it. A
    /// world's own calls that make, copy, activate or destroy objects make it current for the call.
    /// Known limit: a component made with `new` (GameObject::AddComponent) while another world is
    /// current takes its slot there, so references to it read null in its own world; make the
    /// world current before adding components to its objects. A world destroyed on one thread
    /// while current on another leaves that thread's current world dangling.
    static World& Current();
    static bool HasCurrent();
    /// The current world, or null when none exists.
    static World* TryCurrent();
    void MakeCurrent();

    /// One frame; the delta is capped at maximumDeltaTime.
    void Tick(float unscaledDelta);
    TimeState& time() { return time_; }
    /// Each tick adds its stages' times to this profile; null (the default) stops it. The
    /// profile must outlive its installation.
    void SetFrameProfile(FrameProfile* profile) { profile_ = profile; }
    const TimeState& time() const { return time_; }

    // ---- scenes ----
    Scene* CreateScene(const std::string& path);
    /// Destroys the scene's objects at once and sends the unloaded notification.
    void UnloadScene(Scene* scene);
    Scene* activeScene() const { return activeScene_; }
    bool SetActiveScene(Scene* scene);
    Scene* FindSceneByPath(std::string_view path) const;
    Scene* FindSceneByName(std::string_view name) const;
    Scene* FindScene(uint32_t handle) const;
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    /// Objects kept across scene unloads live here.
    Scene* persistentScene() const { return persistent_; }
    /// Template prototypes: never active, never found, never drawn.
    Scene* prototypeScene() const { return prototypes_; }
    void DontDestroyOnLoad(GameObject* object);
    /// Moves a root object (and its subtree) to another scene.
    void MoveGameObjectToScene(GameObject* root, Scene* scene);
    /// Sends the scene-loaded notification (the loader calls it once a scene's objects are created).
    void NotifySceneLoaded(Scene* scene);
    static SceneHandle HandleOf(const Scene& scene);

    using SceneCallback = std::function<void(const SceneHandle&)>;
    int AddSceneLoadedListener(SceneCallback cb);
    int AddSceneUnloadedListener(SceneCallback cb);
    void RemoveSceneListener(int id);

    // ---- objects ----
    GameObject* CreateGameObject(std::string name, Scene* scene = nullptr);
    /// Copies an object and its subtree (fields copied, references inside the copy remapped to the
    /// copy); creation and enable calls run once the whole copy is built.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation);
    /// Copies the object of a component (a template's root component, say) and returns the copy's
    /// matching component.
    template <class T>
    T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
        if (!original) return nullptr;
        return static_cast<T*>(MatchingComponent(*original, Instantiate(*original->gameObject(), parent, worldPositionStays)));
    }
    template <class T>
    T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation) {
        if (!original) return nullptr;
        return static_cast<T*>(MatchingComponent(*original, Instantiate(*original->gameObject(), position, rotation)));
    }
    /// Deferred to the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    /// Room for `copies` more live objects like `prototype` (made ahead, as a pool filled at load
    /// does) in the per-frame call lists and in every module's lists, so that they go live later
    /// without growing any. Adds to what earlier calls made room for.
    void ReserveLive(const GameObject& prototype, size_t copies);
    /// Components of type T in the object and its subtree, inactive ones included.
    template <class T>
    static size_t CountInTree(const GameObject& root) {
        size_t n = 0;
        for (const auto& c : root.components()) n += dynamic_cast<const T*>(c.get()) ? 1 : 0;
        for (const Transform* child : root.transform()->children()) n += CountInTree<T>(*child->gameObject());
        return n;
    }

    /// Build mode: objects made meanwhile wait with their creation calls until EndBuild(root).
    void BeginBuild() { ++building_; }
    void EndBuild(const std::vector<GameObject*>& roots);
    bool isBuilding() const { return building_ > 0; }

    GameObject* FindWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    Component* FindObjectOfType(const TypeInfo& type, bool includeInactive = false) const;
    void FindObjectsOfType(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachLoadedObject(includeInactive, [&](GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        ForEachLoadedObject(includeInactive, [&](GameObject& go) {
            go.GetComponents<T>(out);
            return true;
        });
    }
    /// Walks the objects of the loaded scenes (and the persistent one) in hierarchy order; stop by returning false.
    void ForEachLoadedObject(bool includeInactive, const std::function<bool(GameObject&)>& fn) const;
    size_t objectCount() const { return objects_.size(); }

    // ---- routines ----
    RoutineScheduler& componentRoutines() { return componentRoutines_; }
    /// Belongs to no component.
    RoutineScheduler& sharedRoutines() { return sharedRoutines_; }

    // ---- modules ----
    template <class M>
    M& Module() {
        size_t id = ModuleTypeId<M>();
        if (id < moduleSlots_.size() && moduleSlots_[id]) return static_cast<M&>(*moduleSlots_[id]);
        auto* m = new M(*this);
        if (id >= moduleSlots_.size()) moduleSlots_.resize(id + 1, nullptr);
        moduleSlots_[id] = m;
        modules_.emplace_back(m);
        Install(m, OrderOf<M>(), CallsOf<M>());
        return *m;
    }
    template <class M>
    M* FindModule() const {
        size_t id = ModuleTypeId<M>();
        return id < moduleSlots_.size() ? static_cast<M*>(moduleSlots_[id]) : nullptr;
    }
    /// Per-world state of a class that the game reaches through static calls (the service
    /// registry, a singleton's instance, a once-per-run flag): made on first use in each world and
    /// gone with it, so that no world sees another's and a new world starts as a new run.
    template <class T>
    T& State() {
        return Module<WorldState<T>>().value;
    }
    template <class T>
    T* FindState() const {
        auto* m = FindModule<WorldState<T>>();
        return m ? &m->value : nullptr;
    }

    // ---- per-world lists of the layers above ----
    /// A list the game's event bus keeps per payload type; the world owns it and destroys it
    /// after every module and object, so teardown may still unregister.
    struct HandlerList {
        virtual ~HandlerList() = default;
    };
    std::vector<std::unique_ptr<HandlerList>>& handlerLists() { return handlerLists_; }

    // ---- application ----
    void SendApplicationPause(bool paused);
    /// Quit calls, then every object is torn down.
    void Quit();
    bool isQuitting() const { return quitting_; }
    /// The run cannot go on (content left the game nothing to play): logs the message as an error
    /// and keeps the first one, so that the app stops with exit code 2 and says why.
    void ReportFatal(std::string message);
    /// Empty while the run can go on.
    const std::string& FatalError() const { return fatalError_; }

    /// Runs a callback and logs what it raises as an exception; the frame goes on.
    template <class F>
    static void Guard(F&& f);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void Activate(GameObject& go);
    void SetLiveTree(GameObject& go, bool parentActive);
    void MarkLiveTree(GameObject& root, bool parentActive, std::vector<GameObject*>& changed);
    void RunLiveCalls(const std::vector<GameObject*>& changed);
    void UpdateLive(Component& c);
    void GoLive(Component& c);
    void LeaveLive(Component& c);
    void AddRoot(Scene* scene, GameObject* go);
    void RemoveRoot(GameObject* go);
    void SetSceneTree(GameObject& go, Scene* scene);
    void TearDown(GameObject* go);
    void CallDestroy(GameObject& go);
    void Free(GameObject& go);
    void DestroyComponentNow(Component* c);
    void RunStarts();
    void RunList(std::vector<Component*>& list, bool late);
    void Compact(std::vector<Component*>& list, bool late);
    void FlushDestroyed();
    std::vector<GameObject*>& AcquireScratch();
    std::vector<RefBase>& AcquireRefScratch();
    static Component* MatchingComponent(const Component& original, GameObject* copy);
    GameObject* InstantiateImpl(const GameObject& original, Transform* parent, bool worldPositionStays,
                                const Vector3* position, const Quaternion* rotation);
    // One copy's books: each original's copy by the original's instance id (entries of earlier
    // copies told apart by the stamp), and the copied components, whose references are remapped
    // once the whole tree stands.
    struct CloneEntry {
        uint32_t stamp = 0;
        const Object* original = nullptr;
        Object* copy = nullptr;
    };
    struct CloneScratch {
        std::vector<CloneEntry> byId;
        std::vector<Component*> copies;
        std::vector<GameObject*> objects;  // the copy's objects, parents first
        uint32_t stamp = 0;
    };
    GameObject* CloneTree(const GameObject& src, Transform* parent, Scene* scene, CloneScratch& s);
    static void NoteCopy(CloneScratch& s, const Object& original, Object* copy);
    static void GrowCloneBooks(CloneScratch& s, uint32_t id);
    void FinishCopy(GameObject* root, const std::vector<GameObject*>& objects);
    GameObject* CreateGameObject(std::string name, Scene* scene, size_t componentCapacity);
    void FinishBuild(GameObject* const* roots, size_t count);

    // First, so it is destroyed last.
    std::vector<std::unique_ptr<HandlerList>> handlerLists_;
    TimeState time_;
    RoutineScheduler componentRoutines_;
    RoutineScheduler sharedRoutines_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistent_ = nullptr;
    Scene* prototypes_ = nullptr;
    uint32_t nextSceneHandle_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updates_, lateUpdates_, starts_;
    // Room for copies made ahead: what one load asks for adds up (reset after each frame), on top
    // of the most the call lists have held, so that loading level after level does not grow them.
    size_t aheadLive_ = 0, mostLive_ = 0;
    void NoteLiveMark();
    bool updatesDirty_ = false, lateDirty_ = false, startsDirty_ = false;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    int building_ = 0;
    std::vector<RefBase> pendingBuildRoots_;
    bool quitting_ = false;
    std::string fatalError_;
    // Modules are looked up many times a frame (Screen::Of, RenderModule::Of...): by a small
    // number per module type instead of hashing its type_info.
    static size_t NextModuleTypeId();
    template <class M>
    static constexpr int OrderOf() {
        if constexpr (requires { M::kModuleOrder; })
            return static_cast<int>(M::kModuleOrder);
        else
            return static_cast<int>(ModuleOrder::Game);
    }
    // The stage calls of the frame. A module takes the turns whose call its type (or a base
    // between it and WorldModule) declares; the others are the empty defaults, so a stage walks
    // only the modules that do something in it.
    enum ModuleCall : unsigned { kInputCall, kPhysicsCall, kPollCall, kTweensCall, kCameraCall, kRenderCall, kModuleCalls };
    template <class M>
    static constexpr unsigned CallsOf() {
        using Default = void (WorldModule::*)(World&);
        unsigned calls = 0;
        // Not found as the default (declared again, or not to be named from here): taken.
        if constexpr (!requires { requires std::is_same_v<decltype(&M::Input), Default>; }) calls |= 1u << kInputCall;
        if constexpr (!requires { requires std::is_same_v<decltype(&M::Physics), Default>; }) calls |= 1u << kPhysicsCall;
        if constexpr (!requires { requires std::is_same_v<decltype(&M::Poll), Default>; }) calls |= 1u << kPollCall;
        if constexpr (!requires { requires std::is_same_v<decltype(&M::Tweens), Default>; }) calls |= 1u << kTweensCall;
        if constexpr (!requires { requires std::is_same_v<decltype(&M::Camera), Default>; }) calls |= 1u << kCameraCall;
        if constexpr (!requires { requires std::is_same_v<decltype(&M::Render), Default>; }) calls |= 1u << kRenderCall;
        return calls;
    }
    /// Into the walk order; a module made during a walk joins when that walk ends.
    void Install(WorldModule* module, int order, unsigned calls);
    template <class F>
    void EachModule(F&& f);
    /// As EachModule, over the modules that take `call`.
    template <class F>
    void EachModuleFor(ModuleCall call, F&& f);
    void JoinPendingModules();
    struct Installed {
        int order;
        WorldModule* module;
        unsigned calls;
    };
    std::vector<Installed> moduleOrder_, pendingModules_;
    std::vector<WorldModule*> moduleCalls_[kModuleCalls];  // per call, in walk order
    int walkingModules_ = 0;
    template <class M>
    static size_t ModuleTypeId() {
        static const size_t id = NextModuleTypeId();
        return id;
    }
    std::vector<std::unique_ptr<WorldModule>> modules_;
    std::vector<WorldModule*> moduleSlots_;
    struct SceneListener {
        int id;
        bool loaded;
        SceneCallback cb;
    };
    std::vector<SceneListener> sceneListeners_;
    int nextListener_ = 1;
    // Makes this world current for one of its calls made while another world is current on this
    // thread (building in an edit world beside a play world), then the other one again.
    class CallScope;
    World* previous_ = nullptr;
    // The table behind the references to this world's objects; current with the world.
    detail::ObjectSlotTable* slots_ = nullptr;
    FrameProfile* profile_ = nullptr;
    // Scratch lists start this large, so the walks of a usual subtree do not grow them.
    static constexpr size_t kScratchCapacity = 64;
    std::vector<std::unique_ptr<std::vector<GameObject*>>> scratch_;
    size_t scratchDepth_ = 0;
    std::vector<std::unique_ptr<std::vector<RefBase>>> refScratch_;
    size_t refScratchDepth_ = 0;
    std::vector<std::unique_ptr<CloneScratch>> cloneScratch_;
    size_t cloneDepth_ = 0;
};

template <class F>
void World::Guard(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    }
}

}  // namespace engine
