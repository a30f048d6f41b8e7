#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "game/tools/SpreadWork.h"

using Pellora::Tools::SpreadOverWorkers;
using Pellora::Tools::ValidationReport;

namespace {

// Whatever the workers find comes back in the order of the work, each problem once, as a run
// without workers would report it; work whose worker died is done here instead.
TEST(SpreadOverWorkers, ReportsAsARunOneAfterTheOther) {
    const pid_t here = getpid();
    for (bool workerDies : {false, true}) {
        ValidationReport report;
        report.Add("before.json", "/", "found before the work");
        int doneHere = 0;
        SpreadOverWorkers(12, report, [&](size_t i) {
            if (getpid() == here) ++doneHere;
            if (workerDies && i == 5 && getpid() != here) std::abort();
            report.Add("level" + std::to_string(i) + ".json", "/", "problem");
            if (i % 3 == 0) report.Add("shared.json", "/", "found by every third");
        });
        ASSERT_EQ(report.problems().size(), 1u + 12u + 1u);
        EXPECT_EQ(report.problems()[0].file, "before.json");
        EXPECT_EQ(report.problems()[1].file, "level0.json");
        EXPECT_EQ(report.problems()[2].file, "shared.json");
        for (size_t i = 1; i < 12; ++i) EXPECT_EQ(report.problems()[2 + i].file, "level" + std::to_string(i) + ".json");
        if (Pellora::Tools::WorkerCount(12) > 1) {
            // The dead worker's share from level 5 on is done here.
            if (workerDies)
                EXPECT_GE(doneHere, 1);
            else
                EXPECT_EQ(doneHere, 0);
        }
    }
}

}  // namespace
