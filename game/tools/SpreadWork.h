#pragma once
#include <cstddef>
#include <functional>

#include "game/tools/ValidationReport.h"

namespace Pellora::Tools {

/// How many workers SpreadOverWorkers uses for `count` pieces of work: one per processor, at most
/// kMaxWorkers (the machine may be shared), never more than the work; 1 where processes cannot be
/// made (the web).
size_t WorkerCount(size_t count);

// Runs work(i) for every i below `count`, spread over worker processes forked from this one, so
// that each starts with everything this process holds (a started game world, say) and none can
// disturb another. What each work adds to `report` comes back, and is added in the order of i,
// as if the work had run one after the other here. Where no worker can be made, it does run here.
// Each worker has a data folder of its own (saves, preferences), removed when it ends, and runs
// `workerStart` (when given) before its first work: a world made before has to move its own files.
//
// Processes rather than threads: worlds keep their services, singletons, handler lists and the
// table behind weak references apart, but these are still one per process and would mix on
// threads: the log's sinks and filter (each check's capture would take every other check's
// errors, unlocked), the data folder (levels played at once would share one save and one
// preference file), and the table behind Wait::Until (main thread only; scenes load through it).
// A level that crashes also takes only its worker down.
void SpreadOverWorkers(size_t count, ValidationReport& report, const std::function<void(size_t)>& work,
                       const std::function<void()>& workerStart = {});

}  // namespace Pellora::Tools
