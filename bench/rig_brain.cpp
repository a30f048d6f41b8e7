// Camera stage cost: virtual cameras following moving targets with a brain blending between two
// of them, and a dolly camera on a smooth path; plus heap allocations per steady frame (global
// operator new is replaced in this program).
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/FollowBody.h"
#include "engine/rig/TrackedDollyBody.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {
void BM_CameraStage(benchmark::State& state) {
    World world;
    GameObject* main = world.CreateGameObject("MAINCamera");
    main->AddComponent<Camera>();
    auto* brain = main->AddComponent<CameraBrain>();
    brain->SetDefaultBlendTime(1e9f);  // stays in the blend for the whole run

    std::vector<Transform*> targets;
    std::vector<VirtualCamera*> cameras;
    for (int64_t i = 0; i < state.range(0); ++i) {
        Transform* target = world.CreateGameObject("Target")->transform();
        GameObject* go = world.CreateGameObject("Camera");
        auto* camera = go->AddComponent<VirtualCamera>();
        camera->SetPriority(static_cast<int>(i));
        camera->SetFollow(target);
        camera->SetLookAt(target);
        go->AddComponent<FollowBody>()->SetZDamping(0.3f);
        targets.push_back(target);
        cameras.push_back(camera);
    }
    GameObject* path = world.CreateGameObject("Dolly");
    auto* dollyPath = path->AddComponent<DollyPath>();
    const Vector3 waypoints[] = {{0, 0, 0}, {0, 3, 8}, {6, 5, 12}, {12, 3, 8}, {14, 0, 0}};
    dollyPath->SetWaypoints(waypoints);
    GameObject* dollyObject = world.CreateGameObject("DollyCamera");
    dollyObject->AddComponent<VirtualCamera>()->SetPriority(-1);
    auto* dolly = dollyObject->AddComponent<TrackedDollyBody>();
    dolly->SetPath(dollyPath);

    world.Tick(1.0f / 60);
    cameras.front()->SetPriority(1 << 20);  // a blend between the last camera and the first
    world.Tick(1.0f / 60);

    long long before = g_allocations.load();
    long long frames = 0;
    float z = 0;
    for (auto _ : state) {
        z += 0.1f;
        for (Transform* t : targets) t->SetPosition({0, 0, z});
        dolly->SetPathPosition(z);
        world.Tick(1.0f / 60);
        ++frames;
    }
    benchmark::DoNotOptimize(brain->IsBlending());
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_CameraStage)->Arg(5)->Arg(100)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
