// Event dispatch to 10 handlers, per handler call: the game's event bus (receivers that are
// components, as in the game, and plain receivers; handlers made at compile time from the member,
// and from a member pointer known at run time), a plain loop over std::function, and
// Boost.Signals2.
//
// Every variant sends the same payload to the same number of receivers doing the same work, and
// each send is one out-of-line call, as from a game's call site: no variant keeps its handlers in
// registers across sends. The calls are named SendThrough*, so an instruction count of the sends alone is
//   valgrind --tool=callgrind --toggle-collect='*SendThrough*' build/release/framework_events --benchmark_filter=<name>
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"

using Pellora::EventManager;
using Pellora::Handler;
using Pellora::GamePlay::Events::CutHairEvent;

namespace {

constexpr int kHandlers = 10;

struct PlainReceiver {
    long cut = 0;
    __attribute__((noinline)) void OnCutHair(const CutHairEvent& e) { cut += e.stacksCut; }
};

struct ReceiverComponent : engine::Component {
    ENGINE_OBJECT(ReceiverComponent, engine::Component, "Pellora.Bench.ReceiverComponent")
public:
    long cut = 0;
    __attribute__((noinline)) void OnCutHair(const CutHairEvent& e) { cut += e.stacksCut; }
};

using Loop = std::vector<std::function<void(const CutHairEvent&)>>;
using Signal = boost::signals2::signal<void(const CutHairEvent&)>;
[[gnu::noinline]] void SendThroughBus(const std::shared_ptr<CutHairEvent>& e) { EventManager::Send(e); }
[[gnu::noinline]] void SendThroughLoop(const Loop& handlers, const CutHairEvent& e) {
    for (auto& h : handlers) h(e);
}
[[gnu::noinline]] void SendThroughSignal(const Signal& signal, const CutHairEvent& e) { signal(e); }

void PerHandlerCall(benchmark::State& state) {
    state.counters["per_handler"] = benchmark::Counter(static_cast<double>(state.iterations()) * kHandlers,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EventManager_Components(benchmark::State& state) {
    engine::World world;
    std::vector<ReceiverComponent*> receivers;
    for (int i = 0; i < kHandlers; ++i) {
        auto* r = world.CreateGameObject("Receiver")->AddComponent<ReceiverComponent>();
        EventManager::RegisterHandler(Handler(r, &ReceiverComponent::OnCutHair));
        receivers.push_back(r);
    }
    auto e = CutHairEvent::Create(1);
    for (auto _ : state) SendThroughBus(e);
    benchmark::DoNotOptimize(receivers[0]->cut);
    PerHandlerCall(state);
    for (auto* r : receivers) EventManager::UnregisterHandler(Handler(r, &ReceiverComponent::OnCutHair));
}
BENCHMARK(BM_EventManager_Components);

void BM_EventManager_ComponentsOf(benchmark::State& state) {
    engine::World world;
    std::vector<ReceiverComponent*> receivers;
    for (int i = 0; i < kHandlers; ++i) {
        auto* r = world.CreateGameObject("Receiver")->AddComponent<ReceiverComponent>();
        EventManager::RegisterHandler(Pellora::HandlerOf<&ReceiverComponent::OnCutHair>(r));
        receivers.push_back(r);
    }
    auto e = CutHairEvent::Create(1);
    for (auto _ : state) SendThroughBus(e);
    benchmark::DoNotOptimize(receivers[0]->cut);
    PerHandlerCall(state);
    for (auto* r : receivers) EventManager::UnregisterHandler(Pellora::HandlerOf<&ReceiverComponent::OnCutHair>(r));
}
BENCHMARK(BM_EventManager_ComponentsOf);

void BM_EventManager_PlainReceiversOf(benchmark::State& state) {
    engine::World world;
    std::vector<PlainReceiver> receivers(kHandlers);
    for (auto& r : receivers) EventManager::RegisterHandler(Pellora::HandlerOf<&PlainReceiver::OnCutHair>(&r));
    auto e = CutHairEvent::Create(1);
    for (auto _ : state) SendThroughBus(e);
    benchmark::DoNotOptimize(receivers[0].cut);
    PerHandlerCall(state);
    for (auto& r : receivers) EventManager::UnregisterHandler(Pellora::HandlerOf<&PlainReceiver::OnCutHair>(&r));
}
BENCHMARK(BM_EventManager_PlainReceiversOf);

void BM_EventManager_PlainReceivers(benchmark::State& state) {
    engine::World world;
    std::vector<PlainReceiver> receivers(kHandlers);
    for (auto& r : receivers) EventManager::RegisterHandler(Handler(&r, &PlainReceiver::OnCutHair));
    auto e = CutHairEvent::Create(1);
    for (auto _ : state) SendThroughBus(e);
    benchmark::DoNotOptimize(receivers[0].cut);
    PerHandlerCall(state);
    for (auto& r : receivers) EventManager::UnregisterHandler(Handler(&r, &PlainReceiver::OnCutHair));
}
BENCHMARK(BM_EventManager_PlainReceivers);

void BM_StdFunctionLoop(benchmark::State& state) {
    std::vector<PlainReceiver> receivers(kHandlers);
    Loop handlers;
    for (auto& r : receivers) handlers.emplace_back([p = &r](const CutHairEvent& e) { p->OnCutHair(e); });
    auto e = CutHairEvent::Create(1);
    for (auto _ : state) SendThroughLoop(handlers, *e);
    benchmark::DoNotOptimize(receivers[0].cut);
    PerHandlerCall(state);
}
BENCHMARK(BM_StdFunctionLoop);

void BM_BoostSignals2(benchmark::State& state) {
    std::vector<PlainReceiver> receivers(kHandlers);
    Signal signal;
    for (auto& r : receivers) signal.connect([p = &r](const CutHairEvent& e) { p->OnCutHair(e); });
    auto e = CutHairEvent::Create(1);
    for (auto _ : state) SendThroughSignal(signal, *e);
    benchmark::DoNotOptimize(receivers[0].cut);
    PerHandlerCall(state);
}
BENCHMARK(BM_BoostSignals2);

}  // namespace

BENCHMARK_MAIN();
