#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/pool/IPoolable.h"

namespace engine {
namespace {
// Identity that outlives the object: a later object in the same slot has another generation.
uint64_t KeyOf(const Object& o) {
    return (static_cast<uint64_t>(o.Generation()) << 32) | o.InstanceId();
}
}  // namespace

ObjectPool::ObjectPool(World& world) : world_(world) {
    copies_.reserve(64);
    pools_.reserve(16);
}

int ObjectPool::FindPool(uint64_t prefabKey) const {
    // A handful of templates: a scan beats hashing, and allocates nothing.
    for (size_t i = 0; i < pools_.size(); ++i)
        if (pools_[i].key == prefabKey && !pools_[i].prefabGone) return static_cast<int>(i);
    return -1;
}

int ObjectPool::FindCopy(const GameObject& go) const {
    uint32_t id = go.InstanceId();
    if (id >= copyByInstance_.size() || copyByInstance_[id] == kNoCopy) return -1;
    uint32_t index = copyByInstance_[id];
    return copies_[index].used && copies_[index].key == KeyOf(go) ? static_cast<int>(index) : -1;
}

// ---------------------------------------------------------------- spawn

GameObject* ObjectPool::Spawn(const GameObject* prefab, Transform* parent, bool worldPositionStays) {
    return SpawnImpl(prefab, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* ObjectPool::Spawn(const GameObject* prefab, const Vector3& position, const Quaternion& rotation) {
    return SpawnImpl(prefab, nullptr, false, &position, &rotation);
}

GameObject* ObjectPool::SpawnImpl(const GameObject* prefab, Transform* parent, bool worldPositionStays,
                                  const Vector3* position, const Quaternion* rotation) {
    if (!prefab) {
        Missing();
        return nullptr;
    }
    uint32_t pool = PoolOf(*prefab);
    GameObject* go = nullptr;
    uint32_t index = 0;
    if (int idle = TakeIdle(pool); idle >= 0) {
        index = static_cast<uint32_t>(idle);
        go = copies_[index].object.get();
        Place(*go, *prefab, parent, worldPositionStays, position, rotation);
        go->SetActive(true);
    } else {
        go = position ? world_.Instantiate(*prefab, *position, *rotation)
                      : world_.Instantiate(*prefab, parent, worldPositionStays);
        if (!go->activeSelf()) go->SetActive(true);
        index = Track(*go, pool);
    }
    // An enable call may have destroyed or despawned it already.
    Copy& c = copies_[index];
    if (!c.used || c.object.get() != go) return nullptr;
    c.spawned = true;
    c.ticket = nextTicket_++;
    Ref<GameObject> alive(go);
    Notify(*go, true);
    // Null when a spawn notification gave it back (or destroyed it) at once.
    const Copy& after = copies_[index];
    return alive && after.used && after.object.get() == go && after.spawned ? go : nullptr;
}

void ObjectPool::Reserve(const GameObject* prefab, size_t idle) {
    if (!prefab) return;
    uint32_t pool = PoolOf(*prefab);
    // Spawns take idle copies from the back: the new copies go in below the waiting ones, the
    // first one made nearest the top.
    std::vector<uint32_t>& waiting = pools_[pool].idle;
    if (waiting.size() >= idle) return;
    size_t missing = idle - waiting.size();
    Transform* root = Root();
    std::vector<uint32_t> made;
    made.reserve(missing);
    for (size_t i = 0; i < missing; ++i) {
        GameObject* go = world_.Instantiate(*prefab, root, false);
        if (!go) break;
        made.push_back(Track(*go, pool));
    }
    std::vector<uint32_t>& list = pools_[pool].idle;
    list.insert(list.begin(), made.rbegin(), made.rend());
    // What the copies' first spawns would otherwise grow: the world's call lists and the
    // modules' lists, the placing scratch, the idle list's room for their return.
    world_.ReserveLive(*prefab, made.size());
    fieldScratch_.reserve(std::max<size_t>(fieldScratch_.capacity(), 64));
    list.reserve(list.size() + kReservedIdle);
}

uint32_t ObjectPool::PoolOf(const GameObject& prefab) {
    uint64_t key = KeyOf(prefab);
    if (int found = FindPool(key); found >= 0) return static_cast<uint32_t>(found);
    // Level templates are made and destroyed with every level: the books of a template that is
    // gone and has no copy left are taken over, so the table (and its scan) stays small.
    size_t index = 0;
    while (index < pools_.size() && !(pools_[index].prefabGone && pools_[index].copies == 0)) ++index;
    if (index == pools_.size()) {
        pools_.emplace_back();
        // Giving copies back does not grow the idle list.
        pools_.back().idle.reserve(kReservedIdle);
    }
    Pool& p = pools_[index];
    p.prefab = &prefab;
    p.key = key;
    p.idle.clear();
    p.copies = 0;
    p.prefabGone = false;
    return static_cast<uint32_t>(index);
}

int ObjectPool::TakeIdle(uint32_t pool) {
    auto& idle = pools_[pool].idle;
    while (!idle.empty()) {
        uint32_t index = idle.back();
        idle.pop_back();
        GameObject* go = copies_[index].object.get();
        if (go && !go->isDestroyed()) {
            // Kept inactive so that placing it runs no enable calls before its pose is right.
            if (go->activeSelf()) go->SetActive(false);
            return static_cast<int>(index);
        }
        Drop(index);
    }
    return -1;
}

uint32_t ObjectPool::Track(GameObject& go, uint32_t pool) {
    uint32_t index;
    if (!freeCopies_.empty()) {
        index = freeCopies_.back();
        freeCopies_.pop_back();
    } else {
        index = static_cast<uint32_t>(copies_.size());
        copies_.emplace_back();
    }
    Copy& c = copies_[index];
    c = Copy{};
    c.object = &go;
    c.key = KeyOf(go);
    c.pool = pool;
    c.used = true;
    const uint32_t id = go.InstanceId();
    if (id >= copyByInstance_.size())
        copyByInstance_.resize(std::max<size_t>({id + size_t{1}, 2 * copyByInstance_.size(), 256}), kNoCopy);
    copyByInstance_[id] = index;
    ++pools_[pool].copies;
    return index;
}

void ObjectPool::Place(GameObject& go, const GameObject& prefab, Transform* parent, bool worldPositionStays,
                       const Vector3* position, const Quaternion* rotation) {
    Transform* t = go.transform();
    Transform* pt = prefab.transform();
    if (parent)
        t->SetParent(parent, false);
    else
        MoveToActiveSceneRoot(go);
    // The template's declared transform values (a rect transform's layout too), as a new copy has.
    CopyValueFields(*pt, *t, fieldScratch_);
    t->OnValidate();
    if (position)
        t->SetPositionAndRotation(*position, *rotation);
    else if (parent && worldPositionStays)
        t->SetPositionAndRotation(pt->position(), pt->rotation());
}

void ObjectPool::MoveToActiveSceneRoot(GameObject& go) {
    go.transform()->SetParent(nullptr, false);
    world_.MoveGameObjectToScene(&go, world_.activeScene());
}

Component* ObjectPool::Matching(const Component& prefab, GameObject* copy) {
    if (!copy) return nullptr;
    // The copy's components stand in the template's order, unless some were added or removed since.
    const auto& own = prefab.gameObject()->components();
    const auto& theirs = copy->components();
    for (size_t i = 0; i < own.size() && i < theirs.size(); ++i)
        if (own[i].get() == &prefab) {
            if (&theirs[i]->Type() == &prefab.Type()) return theirs[i].get();
            break;
        }
    return copy->GetComponentOfType(prefab.Type());
}

Component* ObjectPool::Missing() {
    Log::Error("ObjectPool.Spawn: no template given; nothing spawned");
    return nullptr;
}

// ---------------------------------------------------------------- despawn

void ObjectPool::Despawn(GameObject* go, float delay) {
    if (!go) {
        Log::Warning("ObjectPool.Despawn: no object given");
        return;
    }
    int found = FindCopy(*go);
    if (found < 0) {
        Log::Warningf("ObjectPool.Despawn: '{}' was not spawned by the pool; it is left as it is",
                      go->name());
        return;
    }
    auto index = static_cast<uint32_t>(found);
    Copy& c = copies_[index];
    if (!c.spawned) {
        Log::Warningf("ObjectPool.Despawn: '{}' is in the pool already", go->name());
        return;
    }
    if (go->isDestroyed()) return;  // goes at the end of the frame, and leaves the pool then
    if (delay > 0) {
        // The latest request wins; a spawn or despawn in between cancels it.
        c.ticket = nextTicket_++;
        timers_.push_back(Timer{index, c.ticket, world_.time().time + delay});
        return;
    }
    DespawnNow(index);
}

void ObjectPool::Despawn(Component* component, float delay) {
    if (!component) {
        Log::Warning("ObjectPool.Despawn: no object given");
        return;
    }
    Despawn(component->gameObject(), delay);
}

void ObjectPool::DespawnNow(uint32_t index) {
    GameObject* go = copies_[index].object.get();
    copies_[index].spawned = false;
    uint32_t ticket = copies_[index].ticket = nextTicket_++;
    Ref<GameObject> alive(go);
    Notify(*go, false);
    if (!alive || copies_[index].ticket != ticket) return;
    go->SetActive(false);
    if (!alive || copies_[index].ticket != ticket) return;
    if (pools_[copies_[index].pool].prefabGone) {
        // Nothing can ask for this template again.
        world_.Destroy(go);
        return;
    }
    go->transform()->SetParent(Root(), false);
    pools_[copies_[index].pool].idle.push_back(index);
}

void ObjectPool::DespawnAll(const GameObject* prefab) {
    if (!prefab) return;
    int found = FindPool(KeyOf(*prefab));
    if (found < 0) return;
    auto pool = static_cast<uint32_t>(found);
    const size_t n = copies_.size();
    for (size_t i = 0; i < n; ++i) {
        const Copy& c = copies_[i];
        if (c.used && c.spawned && c.pool == pool && c.object) DespawnNow(static_cast<uint32_t>(i));
    }
}

void ObjectPool::DespawnAll() {
    const size_t n = copies_.size();
    for (size_t i = 0; i < n; ++i) {
        const Copy& c = copies_[i];
        if (c.used && c.spawned && c.object) DespawnNow(static_cast<uint32_t>(i));
    }
}

void ObjectPool::Poll(World& world) {
    if (timers_.empty()) return;
    const double now = world.time().time;
    const size_t n = timers_.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        Timer t = timers_[i];
        if (t.at > now) {
            timers_[kept++] = t;
            continue;
        }
        const Copy& c = copies_[t.copy];
        if (c.used && c.spawned && c.ticket == t.ticket && c.object && !c.object->isDestroyed())
            DespawnNow(t.copy);
    }
    // Requests made by the callbacks above stand after the first n.
    timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(kept),
                  timers_.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---------------------------------------------------------------- bookkeeping

void ObjectPool::OnObjectDestroyed(World&, GameObject& go) {
    uint64_t key = KeyOf(go);
    if (int copy = FindCopy(go); copy >= 0) Drop(static_cast<uint32_t>(copy));
    if (int found = FindPool(key); found >= 0) {
        Pool& p = pools_[static_cast<size_t>(found)];
        p.prefabGone = true;
        for (uint32_t index : p.idle)
            if (GameObject* copy = copies_[index].object.get()) world_.Destroy(copy);
    }
}

void ObjectPool::Drop(uint32_t index) {
    Copy& c = copies_[index];
    if (!c.used) return;
    // The key's low half is the instance id; a newer copy may hold that id already.
    if (auto id = static_cast<uint32_t>(c.key); id < copyByInstance_.size() && copyByInstance_[id] == index)
        copyByInstance_[id] = kNoCopy;
    Pool& p = pools_[c.pool];
    if (!c.spawned) {
        auto it = std::find(p.idle.begin(), p.idle.end(), index);
        if (it != p.idle.end()) p.idle.erase(it);
    }
    --p.copies;
    c = Copy{};
    freeCopies_.push_back(index);
}

bool ObjectPool::IsSpawned(const GameObject* go) const {
    if (!go) return false;
    int copy = FindCopy(*go);
    return copy >= 0 && copies_[static_cast<size_t>(copy)].spawned;
}

bool ObjectPool::IsSpawned(const Component* component) const {
    return component && IsSpawned(component->gameObject());
}

size_t ObjectPool::CopyCount(const GameObject* prefab) const {
    if (!prefab) return 0;
    int found = FindPool(KeyOf(*prefab));
    return found < 0 ? 0 : pools_[static_cast<size_t>(found)].copies;
}

size_t ObjectPool::PoolCount() const {
    return pools_.size();
}

size_t ObjectPool::IdleCount(const GameObject* prefab) const {
    if (!prefab) return 0;
    int found = FindPool(KeyOf(*prefab));
    return found < 0 ? 0 : pools_[static_cast<size_t>(found)].idle.size();
}

Transform* ObjectPool::Root() {
    if (!root_) {
        GameObject* root = world_.CreateGameObject("[ObjectPool]", world_.persistentScene());
        root->SetActive(false);
        root->transform()->ReserveChildren(kReservedIdle);
        root_ = root;
    }
    return root_->transform();
}

// ---------------------------------------------------------------- notifications

void ObjectPool::Notify(GameObject& root, bool spawned) {
    // Listed first, so that callbacks changing the hierarchy do not upset the walk; nested spawns
    // get a list of their own (indexed: a nested level may grow listeners_).
    const size_t depth = listenerDepth_++;
    if (depth == listeners_.size()) listeners_.emplace_back();
    listeners_[depth].clear();
    Collect(root, listeners_[depth]);
    for (size_t i = 0; i < listeners_[depth].size(); ++i) {
        auto [component, p] = listeners_[depth][i];
        if (!component) continue;
        if (spawned)
            World::Guard([p = p] { p->OnSpawned(); });
        else
            World::Guard([p = p] { p->OnDespawned(); });
    }
    --listenerDepth_;
}

void ObjectPool::Collect(GameObject& go, Listeners& out) {
    for (const auto& c : go.components())
        if (auto* p = dynamic_cast<IPoolable*>(c.get())) out.emplace_back(c.get(), p);
    for (Transform* child : go.transform()->children()) Collect(*child->gameObject(), out);
}

}  // namespace engine
