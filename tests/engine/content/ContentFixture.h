/*
 * Gives content tests a fresh world, its content and scene loader, and helpers for reading the
 * captured log.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "ContentTestTypes.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "support/TestWorld.h"

namespace content_tests {

inline std::string FixtureRoot() {
    return std::string(PELLORA_TEST_FIXTURES) + "/content";
}

/// A world whose content root is tests/fixtures/content, with its log captured.
struct ContentTest : ::testing::Test {
    // Must stay the first member: the references below are initialized from it, in declaration
    // order.
    testing_support::TestWorld tw;
    engine::World& world = tw.world;
    engine::Content& content = engine::Content::Of(tw.world);
    engine::SceneLoader& scenes = engine::SceneLoader::Of(tw.world);
    ContentTest() {
        content.SetRoot(FixtureRoot());
        // These counters are static and would otherwise carry over from an earlier test in the
        // same process.
        Calls::Reset();
    }
    size_t Errors() const { return tw.log.Count(engine::LogType::Error); }
    std::string LogText() const {
        std::string s;
        for (auto& e : tw.log.entries)
            s += std::string(engine::LogTypeName(e.type)) + ": " + e.message + "\n";
        return s;
    }
};

}  // namespace content_tests
