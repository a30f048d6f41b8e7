#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test output stays readable; tests read the log through a capture sink.
    if (!getenv("PELLORA_TEST_LOG")) engine::Log::SetStderr(false);
    return RUN_ALL_TESTS();
}
