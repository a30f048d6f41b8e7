/*
 * Defines the shared call counters and the Awake methods that record into them, and registers the
 * fixture types with the engine. Each Awake raises its own count and the shared one, then appends
 * an entry such as "Awake:A" to the common order.
 */
#include "ContentTestTypes.h"

#include "engine/core/GameObject.h"

namespace content_tests {

int Calls::awakes = 0;
int Calls::enables = 0;
std::vector<std::string> Calls::order;

void Marker::Awake() {
    ++awakes;
    ++Calls::awakes;
    Calls::order.push_back("Awake:" + gameObject()->name());
}

void Probe::Awake() {
    ++awakes;
    ++Calls::awakes;
    Calls::order.push_back("Awake:" + gameObject()->name());
    // An empty path means the Marker is looked for on the probe's own object.
    engine::Transform* child = expectChild.empty() ? transform() : transform()->Find(expectChild);
    Marker* m = child ? child->gameObject()->GetComponent<Marker>() : nullptr;
    // The null check comes first: an unset target would otherwise equal a missing Marker.
    sawComplete = m && m->id == expectMarkerId && target.get() == m;
}

}  // namespace content_tests

ENGINE_REGISTER(content_tests::Settings)
ENGINE_REGISTER(content_tests::Playlist)
ENGINE_REGISTER(content_tests::LazyContent)
ENGINE_REGISTER(content_tests::Marker)
ENGINE_REGISTER(content_tests::Clicker)
ENGINE_REGISTER(content_tests::Everything)
ENGINE_REGISTER(content_tests::Probe)
ENGINE_REGISTER(content_tests::WideTransform)
