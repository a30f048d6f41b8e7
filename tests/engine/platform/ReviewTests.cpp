/*
 * Checks the two-step review flow against the local service. A request yields an info, and
 * launching with that info shows the prompt; each step stays pending until the service is polled.
 * Tests choose error codes for either step, watch the prompt through a hook or the log, and check
 * that an info works for one successful launch only. With a frame counter attached, a poll also
 * has to come in a later frame than the step's start.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/LocalReviewService.h"

using engine::LocalReviewService;
using engine::ReviewErrorCode;
using engine::ReviewInfo;
using engine::ReviewManager;

TEST(Review, ErrorCodeNames) {
    EXPECT_EQ(engine::ReviewErrorCodeName(ReviewErrorCode::NoError), "NoError");
    EXPECT_EQ(engine::ReviewErrorCodeName(ReviewErrorCode::ErrorRequestingFlow), "ErrorRequestingFlow");
    EXPECT_EQ(engine::ReviewErrorCodeName(ReviewErrorCode::PlayStoreNotFound), "PlayStoreNotFound");
    // A value without a name is given as its number, so an unexpected code stays readable.
    EXPECT_EQ(engine::ReviewErrorCodeName(static_cast<ReviewErrorCode>(17)), "17");
    EXPECT_EQ(static_cast<int>(ReviewErrorCode::NoError), 0);
}

TEST(Review, FlowCompletesAsynchronouslyAndShowsThePrompt) {
    LocalReviewService service;
    std::vector<std::string> toasts;
    service.SetPromptHook([&](const std::string& m) { toasts.push_back(m); });
    ReviewManager manager(service);

    auto request = manager.RequestReviewFlow();
    // Even without a frame counter the step does not finish inside the call; it takes a poll.
    EXPECT_FALSE(request.IsDone());
    service.Poll();
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), ReviewErrorCode::NoError);
    ReviewInfo info = request.GetResult();
    EXPECT_TRUE(info.IsValid());
    EXPECT_TRUE(toasts.empty()) << "the request alone shows nothing";

    auto launch = manager.LaunchReviewFlow(info);
    EXPECT_FALSE(launch.IsDone());
    service.Poll();
    ASSERT_TRUE(launch.IsDone());
    EXPECT_EQ(launch.Error(), ReviewErrorCode::NoError);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], service.promptText());
    EXPECT_EQ(service.promptsShown(), 1);
    // One record for each step, in the order they ran.
    ASSERT_EQ(service.records().size(), 2u);
    EXPECT_EQ(service.records()[0].step, LocalReviewService::Step::Request);
    EXPECT_EQ(service.records()[1].step, LocalReviewService::Step::Launch);
}

TEST(Review, RequestCanFailWithAChosenCode) {
    LocalReviewService service;
    service.SetRequestError(ReviewErrorCode::ErrorRequestingFlow);
    ReviewManager manager(service);
    auto request = manager.RequestReviewFlow();
    service.Poll();
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), ReviewErrorCode::ErrorRequestingFlow);
    // A failed request still gives a result, but an invalid one, so callers should check the error
    // before launching.
    EXPECT_FALSE(request.GetResult().IsValid());
    EXPECT_EQ(service.promptsShown(), 0);
    ASSERT_EQ(service.records().size(), 1u);
    EXPECT_EQ(service.records()[0].error, ReviewErrorCode::ErrorRequestingFlow);
    // Launching with what a failed request gave is an invalid request.
    auto launch = manager.LaunchReviewFlow(request.GetResult());
    service.Poll();
    EXPECT_EQ(launch.Error(), ReviewErrorCode::InvalidRequest);
}

TEST(Review, LaunchCanFailWithAChosenCode) {
    engine::CaptureSink log;
    engine::Log::AddSink(&log);
    LocalReviewService service;
    // The cast picks an arbitrary number, which must reach the launch operation unchanged.
    service.SetLaunchError(static_cast<ReviewErrorCode>(42));
    ReviewManager manager(service);
    auto request = manager.RequestReviewFlow();
    service.Poll();
    ASSERT_EQ(request.Error(), ReviewErrorCode::NoError);
    auto launch = manager.LaunchReviewFlow(request.GetResult());
    service.Poll();
    ASSERT_TRUE(launch.IsDone());
    EXPECT_EQ(static_cast<int>(launch.Error()), 42);
    EXPECT_EQ(service.promptsShown(), 0);
    EXPECT_FALSE(log.Contains("Review:")) << "no prompt, not even in the log";
    // Back to success: the info of the failed launch was not used up.
    service.SetLaunchError(ReviewErrorCode::NoError);
    // The operation still hands out the same info, and this launch accepts it because only a
    // successful launch spends it.
    auto again = manager.LaunchReviewFlow(request.GetResult());
    service.Poll();
    EXPECT_EQ(again.Error(), ReviewErrorCode::NoError);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Review: "))
        << "without a hook the prompt goes to the log";
    engine::Log::RemoveSink(&log);
}

TEST(Review, InfoIsValidOnceAndOnlyFromThisService) {
    LocalReviewService service;
    ReviewManager manager(service);
    auto request = manager.RequestReviewFlow();
    service.Poll();
    auto first = manager.LaunchReviewFlow(request.GetResult());
    service.Poll();
    EXPECT_EQ(first.Error(), ReviewErrorCode::NoError);
    // The same info again, now spent by the first launch.
    auto second = manager.LaunchReviewFlow(request.GetResult());
    service.Poll();
    EXPECT_EQ(second.Error(), ReviewErrorCode::InvalidRequest);
    // This service never handed out such an info, so a made-up value is refused just like a spent
    // one.
    auto forged = manager.LaunchReviewFlow(ReviewInfo{12345});
    service.Poll();
    EXPECT_EQ(forged.Error(), ReviewErrorCode::InvalidRequest);
}

TEST(Review, StepsStartedInAFrameCompleteInALaterFramesPoll) {
    LocalReviewService service;
    uint32_t frame = 5;
    // The service keeps the address, so changing the local variable below is enough to move to
    // another frame. The variable must outlive the polls.
    service.AttachFrameCounter(&frame);
    // The manager is a temporary that is gone after this line; the operation still completes,
    // because the service does the work.
    auto request = ReviewManager(service).RequestReviewFlow();
    service.Poll();  // the same frame
    EXPECT_FALSE(request.IsDone());
    frame = 6;
    service.Poll();
    EXPECT_TRUE(request.IsDone());
}

TEST(Review, DefaultOperationIsDoneWithAnError) {
    engine::ReviewOperation<ReviewInfo> op;
    // Nothing is pending, so code waiting for completion does not hang, and the error keeps an
    // operation that was never started from passing as a success.
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(op.Error(), ReviewErrorCode::InvalidRequest);
    EXPECT_FALSE(op.GetResult().IsValid());
}
