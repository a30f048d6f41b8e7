// One Send to one handler with the event trace off and on, with the heap allocations per Send:
// off, the trace is one branch and allocates nothing; on, it formats and writes a line.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/support/CountingAllocator.h"
#include "engine/core/World.h"
#include "game/autoplay/EventTrace.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"

using Pellora::EventManager;
using Pellora::Handler;
using Pellora::GamePlay::Events::MovePlayerVerticalEvent;

namespace {

struct Receiver {
    long moved = 0;
    __attribute__((noinline)) void OnMove(const MovePlayerVerticalEvent& e) { moved += e.StackCount; }
};

void Run(benchmark::State& state, bool tracing) {
    engine::World world;
    Receiver receiver;
    EventManager::RegisterHandler(Handler(&receiver, &Receiver::OnMove));
    std::ostringstream sink;
    std::unique_ptr<Pellora::Autoplay::EventTrace> trace;
    if (tracing) trace = std::make_unique<Pellora::Autoplay::EventTrace>(world, sink);
    auto e = MovePlayerVerticalEvent::Create(3, 9, false);
    long long before = g_allocations.load();
    long long sends = 0;
    for (auto _ : state) {
        EventManager::Send(e);
        ++sends;
        if (tracing && sink.tellp() > (1 << 20)) sink.str({});
    }
    state.counters["allocs_per_send"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(sends);
    benchmark::DoNotOptimize(receiver.moved);
    trace.reset();
    EventManager::UnregisterHandler(Handler(&receiver, &Receiver::OnMove));
}

void BM_Send_TraceOff(benchmark::State& state) { Run(state, false); }
void BM_Send_TraceOn(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_Send_TraceOff);
BENCHMARK(BM_Send_TraceOn);

}  // namespace

BENCHMARK_MAIN();
