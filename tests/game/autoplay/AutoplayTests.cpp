/*
 * Runs the steering bot on a short track, and records, saves, loads and replays pointer input. Bot
 * or replayer acts before each tick, so its input belongs to the frame about to run. The lane
 * tests hold the planner's fast choice against its lane-by-lane one, bit for bit. The recording
 * tests write files by hand as well, to pin down which lines are refused, with which warning, and
 * how far an end frame may lie. Replays have to start from the same world and track as the
 * recorded run, or the outcomes cannot be compared.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "../gameplay/RunnerTestWorld.h"
#include "game/autoplay/PointerRecording.h"
#include "engine/render/Screen.h"
#include "game/autoplay/SteeringBot.h"

using namespace gameplay_tests;
using Pellora::Autoplay::LanePlanner;
using Pellora::Autoplay::PointerEvent;
using Pellora::Autoplay::PointerEventKind;
using Pellora::Autoplay::PointerRecorder;
using Pellora::Autoplay::PointerRecording;
using Pellora::Autoplay::PointerReplayer;
using Pellora::Autoplay::SteeringBot;

namespace {

// A short track: hair on the right, a razor in the middle, hair on the left and a shaver on the right.
void LayOutTrack(RunnerWorld& w) {
    auto blue = RunnerWorld::MaterialOf({0, 0, 1, 1}, {0, 0, 0.3f, 1});
    // Five pickups at z 8, 9.5, 11, 12.5 and 14; with the four on the left there are nine in all.
    for (int i = 0; i < 5; ++i) w.PlacePickup({1.4f, 0.5f, 8.0f + 1.5f * i}, blue);
    w.PlaceRazor(3, {-0.3f, 0.5f, 22});
    w.Place<GroundShaver>("Shaver", {0.8f, 0, 31}, {2.2f, 4, 1.5f});
    for (int i = 0; i < 4; ++i) w.PlacePickup({-1.5f, 0.5f, 26.0f + 1.5f * i}, blue);
}

/// Runs `frames` frames, stepping the bot (when there is one) and the replayer (when there is one) first.
void Play(RunnerWorld& w, int frames, SteeringBot* bot, PointerReplayer* replay = nullptr) {
    for (int i = 0; i < frames; ++i) {
        if (bot) bot->Step();
        if (replay) replay->BeforeTick();
        w.Tick();
    }
}

}  // namespace

TEST(SteeringBotTest, ItStartsTheRunCollectsHairAndKeepsClearOfBladesAndShavers) {
    RunnerWorld w(1);
    LayOutTrack(w);
    // Made before the bot's first step, so that the first input is counted.
    GameplayEventLog events;
    PointerRecorder pointer(w.world);
    SteeringBot bot(w.world, pointer);
    // Seven seconds at 60 frames a second.
    Play(w, 60 * 7, &bot);
    EXPECT_EQ(events.Count("FirstInput"), 1u);
    // Two of the nine pickups may be missed; touching a blade or shaver even once may not happen.
    EXPECT_GE(events.Count("CollectedHair"), 7u);
    EXPECT_EQ(events.Count("CutHair"), 0u);
    EXPECT_EQ(events.Count("ShaveHair"), 0u);
    // Beyond the shaver at z 31 and the last pickup at 30.5, so the whole track lies behind the
    // player.
    EXPECT_GT(w.player()->position().z, 35);
    EXPECT_LE(std::abs(w.player()->position().x), 2.0f);
    EXPECT_TRUE(bot.IsTouching());
}

TEST(SteeringBotTest, ItsLaneChoiceIsTheLaneByLaneChoiceToTheBit) {
    // The fast choice adds each thing only to the lanes it reaches; any slip at the edge of a
    // reach, or in the order of the sums, shows as another lane (or another bit of the same one).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Thing {
        bool hazard;
        float x, reach, weight;
    };
    struct Case {
        const char* name;
        float player, left, right;
        std::vector<Thing> things;
    };
    // The cases made by hand cover the edges: no things, reaches of zero or below, things outside
    // the boundaries, values that are not numbers, a left boundary right of the right one, and a
    // single lane.
    std::vector<Case> cases = {
        {"nothing ahead", 0.3f, -2, 2, {}},
        {"a reach of nothing", 0, -2, 2, {{false, 1, 0, 1}, {true, -1, -0.5f, 10}}},
        {"a hazard over every lane", 1, -2, 2, {{true, 0, 50, 10}, {false, 1.5f, 0.4f, 0.5f}}},
        {"beyond the boundaries", 0, -1, 1, {{false, 3, 0.5f, 1}, {false, -3, 0.5f, 1}}},
        {"broken values", 0, -2, 2, {{false, nan, 0.5f, 1}, {false, 1, nan, 1}, {true, 0, 0.6f, 10}}},
        {"boundaries crossed", 0, 1, -1, {{false, 0, 0.5f, 1}}},
        {"one lane", 0.2f, 0.2f, 0.2f, {{false, 0.2f, 0.1f, 1}}},
    };
    // Reaches that end exactly on a lane, on the side the player comes from.
    std::vector<float> lane;
    // Summing the step carries its rounding along, and the 1e-4 keeps that from dropping the last
    // lane. Indices up to 25 are used below, so the step may be at most about 0.16.
    for (float x = -2; x <= 2 + 1e-4f; x += LanePlanner::kLaneStep) lane.push_back(x);
    // The reach is the distance from lane 20 to lane 15, so its edge falls on lane 15, the side
    // facing a player at -3.
    cases.push_back({"a reach ends on the lane on the player's left", -3, -2, 2, {{false, lane[20], lane[20] - lane[15], 1}}});
    cases.push_back({"a reach ends on the lane on the player's right", 3, -2, 2, {{false, lane[20], lane[25] - lane[20], 1}}});
    cases.push_back({"a hazard's reach ends on the player's lane", lane[15], -2, 2, {{true, lane[20], lane[20] - lane[15], 10}}});
    // A fixed seed, so a failing random case comes back on the next run.
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int n = 0; n < 200; ++n) {
        // The player lies between -3 and 3 and the boundaries near -2 and 2, so some cases start
        // outside them. Braces draw the numbers from left to right, which keeps the cases the
        // same.
        Case c{"random", unit(rng) * 6 - 3, -2.6f + unit(rng), 1.6f + unit(rng), {}};
        // Truncation gives 0 to 23 things, so an empty case can come up too.
        for (int i = static_cast<int>(unit(rng) * 24); i-- > 0;)
            c.things.push_back({unit(rng) < 0.3f, unit(rng) * 8 - 4, 0.35f + unit(rng), 0.1f + unit(rng) * 10});
        cases.push_back(c);
    }
    // One planner for every case as well: the lanes it keeps must follow the boundaries.
    LanePlanner reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanePlanner fresh;
        // Drops the things of the case before; without it they would weigh on this choice.
        reused.Clear();
        for (LanePlanner* lanes : {&fresh, &reused})
            for (const Thing& t : c.things) {
                if (t.hazard) lanes->AddHazard(t.x, t.reach, t.weight);
                else lanes->AddPickup(t.x, t.reach, t.weight);
            }
        const engine::Vector3 player{c.player, 0, 0};
        // The slow choice on the fresh planner is the yardstick for both planners.
        const float want = fresh.ChooseLaneByLane(player, c.left, c.right);
        for (LanePlanner* lanes : {&fresh, &reused}) {
            float got = lanes->Choose(player, c.left, c.right);
            // Compares bytes because == would let -0 pass for 0 and would fail two equal results
            // that are not numbers.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " against " << want;
        }
    }
}

TEST(SteeringBotTest, ItLiftsTheFingerWhenTheRunStops) {
    RunnerWorld w(1);
    PointerRecorder pointer(w.world);
    SteeringBot bot(w.world, pointer);
    Play(w, 20, &bot);
    ASSERT_TRUE(bot.IsTouching());
    w.states->FailGame();
    // Two frames for the bot to see that the run has ended.
    Play(w, 2, &bot);
    EXPECT_FALSE(bot.IsTouching());
    // The world must have received the release as well; it is not enough that the bot thinks its
    // finger is up.
    EXPECT_EQ(w.events().pointersDown(), 0);
}

TEST(PointerRecordingTest, ARecordedRunReplaysToTheSameOutcome) {
    std::string file;
    engine::Vector3 recordedEnd;
    int recordedHair = 0;
    {
        RunnerWorld w(1);
        LayOutTrack(w);
        // With true the recorder keeps the events it sends, which Recording() then hands out.
        PointerRecorder pointer(w.world, true);
        SteeringBot bot(w.world, pointer);
        Play(w, 60 * 6, &bot);
        recordedEnd = w.player()->position();
        recordedHair = w.hair->HairAmount();
        // The process id keeps test processes running side by side from writing to the same file.
        file = (std::filesystem::temp_directory_path() / ("pellora-run-" + std::to_string(::getpid()) + ".rec")).string();
        ASSERT_GT(pointer.Recording().events.size(), 4u);
        EXPECT_EQ(pointer.Recording().events.front().kind, PointerEventKind::Down);
        ASSERT_TRUE(pointer.Recording().Save(file));
    }
    // Twice from the same file, so a replay must be repeatable and not just right once.
    for (int pass = 0; pass < 2; ++pass) {
        RunnerWorld w(1);
        LayOutTrack(w);
        PointerRecording recording;
        ASSERT_TRUE(recording.Load(file));
        PointerReplayer replay(w.world, recording);
        // As many frames as were recorded, since the final position depends on how long the run
        // lasts.
        Play(w, 60 * 6, nullptr, &replay);
        EXPECT_TRUE(replay.IsFinished());
        // Exact equality with no tolerance: the slightest drift in input or simulation fails here.
        EXPECT_EQ(w.player()->position(), recordedEnd) << "pass " << pass;
        EXPECT_EQ(w.hair->HairAmount(), recordedHair);
    }
    std::remove(file.c_str());
}

TEST(PointerRecordingTest, PositionsReadBackExactlyAndBadLinesAreSkippedWithTheirLineNumbers) {
    framework_tests::FrameworkTestWorld w;
    PointerRecording out;
    // A third has no exact decimal form and the other values bring a sign and a small fraction, so
    // too few written digits would show in the comparison.
    out.events = {{3, PointerEventKind::Down, 0, {540.123456f, 960.1f}},
                  {4, PointerEventKind::Move, 1, {1.0f / 3, -7.25e-3f}},
                  {9, PointerEventKind::Up, 0, {0, 1920}}};
    std::string file = w.dataDir + "/run.rec";
    ASSERT_TRUE(out.Save(file));
    PointerRecording in;
    ASSERT_TRUE(in.Load(file));
    EXPECT_EQ(in.events, out.events);

    std::ofstream(file, std::ios::app) << "10 hover 0 1 2\n12 move 0 1\n11 move 0 nan 2\n5 up 0 1 2\n13 up 0 4 5\n";
    ASSERT_TRUE(in.Load(file));
    ASSERT_EQ(in.events.size(), 4u) << "the good lines are all kept";
    EXPECT_EQ(in.events.back().frame, 13u);
    for (int line : {5, 6, 7, 8}) EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, file + ":" + std::to_string(line) + ":")) << line;
    EXPECT_FALSE(in.Load(w.dataDir + "/missing.rec"));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "missing.rec"));
}

TEST(PointerRecordingTest, TheEndFrameAndTheScreenReadBackAndBadLinesAreSkipped) {
    framework_tests::FrameworkTestWorld w;
    // Set before recording, as the recording carries the screen size along.
    engine::Screen::Of(w.world).SetSize(720, 1280);
    PointerRecorder recorder(w.world, true);
    recorder.Down(0, {360, 640});
    // Five frames pass, so the release and the end mark both fall on frame 5.
    w.Tick(5);
    recorder.Up(0, {360, 640});
    recorder.MarkEnd();
    ASSERT_EQ(recorder.Recording().endFrame, 5u);
    std::string file = w.dataDir + "/run.rec";
    ASSERT_TRUE(recorder.Recording().Save(file));
    PointerRecording in;
    ASSERT_TRUE(in.Load(file));
    EXPECT_EQ(in.events, recorder.Recording().events);
    EXPECT_EQ(in.endFrame, 5u);
    EXPECT_EQ(in.screenWidth, 720);
    EXPECT_EQ(in.screenHeight, 1280);

    // Lines 6 to 8: an end that is not a frame number, one with more after it, a screen without a height.
    std::ofstream(file, std::ios::app) << "later end\n9 end 3\nscreen 720\n";
    ASSERT_TRUE(in.Load(file));
    // The refused lines leave the values read before them untouched.
    EXPECT_EQ(in.endFrame, 5u);
    EXPECT_EQ(in.screenWidth, 720);
    for (int line : {6, 7, 8}) EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, file + ":" + std::to_string(line) + ":")) << line;

    // Replayed on another screen, the positions mean something else: said once, played anyway.
    engine::Screen::Of(w.world).SetSize(1080, 1920);
    PointerReplayer replay(w.world, in);
    replay.BeforeTick();
    // The second call must not repeat the warning.
    replay.BeforeTick();
    size_t said = 0;
    for (const auto& e : w.log.entries) said += e.message.find("made on a 720x1280 screen and replays on 1080x1920") != std::string::npos;
    EXPECT_EQ(said, 1u);

    // Only the events are copied, so the end frame and screen size stay at 0.
    PointerRecording old;
    old.events = recorder.Recording().events;
    ASSERT_TRUE(old.Save(file));
    // The same object is loaded again: the 5 and the 720 from before must not survive.
    ASSERT_TRUE(in.Load(file));
    EXPECT_EQ(in.endFrame, 0u) << "a recording without an end line ends with its events";
    EXPECT_EQ(in.screenWidth, 0);
}

TEST(PointerRecordingTest, OnlyARegularFileOfBoundedSizeIsRead) {
    framework_tests::FrameworkTestWorld w;
    std::string fifo = w.dataDir + "/fifo.rec", large = w.dataDir + "/large.rec";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader
    // that did not look at the kind of file would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::ofstream(large) << "# pellora pointer recording 1\n";
    // One byte over the limit: 16 * 1024 * 1024 + 1 = 16777217, the size named in the expected
    // message.
    std::filesystem::resize_file(large, PointerRecording::kMaxFileBytes + 1);  // sparse
    struct Case {
        std::string file;
        const char* why;
    };
    const Case cases[] = {
        {"/dev/zero", "'/dev/zero' is a character device; only regular files are read"},
        {fifo, "is a FIFO; only regular files are read"},
        {large, "is 16777217 bytes; files of this kind may be at most 16 MiB"},
        {w.dataDir, "is a folder"},
    };
    for (const Case& c : cases) {
        // Otherwise a message from the case before could satisfy the check.
        w.log.Clear();
        PointerRecording in;
        EXPECT_FALSE(in.Load(c.file)) << c.file;
        EXPECT_TRUE(w.log.Contains(engine::LogType::Error, c.why)) << c.file;
        EXPECT_TRUE(in.events.empty());
    }
}

TEST(PointerRecordingTest, AReplayEndsSoonAfterItsLastEventWhateverTheFileSays) {
    framework_tests::FrameworkTestWorld w;
    std::string file = w.dataDir + "/far.rec";
    const uint32_t limit = PointerRecording::kMaxFramesAfterLastEvent;
    struct Case {
        std::string lines;
        uint32_t lastFrame, endFrame;
        const char* warning;  ///< empty: none
    };
    // An end too far out is pulled back to the last event plus the limit, with a warning; one
    // exactly at the limit passes silently. An event at 4294967295, the largest 32-bit value, is
    // dropped, so the last frame stays 3 and the end is measured from there: 3 + limit. Without an
    // end line the end frame stays 0.
    const Case cases[] = {
        {"3 down 0 1 2\n9 up 0 1 2\n4294967295 end\n", 9, 9 + limit, "the end frame 4294967295 lies more than"},
        {"3 down 0 1 2\n9 up 0 1 2\n" + std::to_string(9 + limit) + " end\n", 9, 9 + limit, ""},
        {"3 down 0 1 2\n4294967295 up 0 1 2\n", 3, 0, "frame 4294967295 is past the longest run a recording holds"},
        {"3 down 0 1 2\n4294967295 up 0 1 2\n4294967295 end\n", 3, 3 + limit, "the end frame 4294967295"},
    };
    for (const Case& c : cases) {
        w.log.Clear();
        // Truncates what the case before wrote, and closes at the end of the statement so that
        // Load sees all of it.
        std::ofstream(file, std::ios::trunc) << "# pellora pointer recording 1\n" << c.lines;
        PointerRecording in;
        ASSERT_TRUE(in.Load(file));
        ASSERT_FALSE(in.events.empty());
        EXPECT_EQ(in.events.back().frame, c.lastFrame) << c.lines;
        EXPECT_EQ(in.endFrame, c.endFrame) << c.lines;
        // An empty text has its terminating zero as first character, which means that no warning
        // at all is allowed.
        if (*c.warning)
            EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, c.warning)) << c.lines;
        else
            EXPECT_EQ(w.log.Count(engine::LogType::Warning), 0u) << c.lines;
    }
}
