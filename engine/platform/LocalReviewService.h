#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/FrameClock.h"
#include "engine/platform/Review.h"

namespace engine {

/// The review service on a desktop and in tests: no store to ask, so a launch shows the prompt as
/// a short in-game message through the prompt hook (the game attaches a toast to it; without a
/// hook the text goes to the log) and records every step.
/// Tests make a step fail with a chosen code; launching with information that was not issued by
/// this service, or that was already used, fails with InvalidRequest.
///
/// Each step completes in the Poll of a later frame than the one it started in.
class LocalReviewService : public ReviewService {
public:
    enum class Step { Request, Launch };
    struct Record {
        Step step;
        ReviewErrorCode error;
    };
    using PromptHook = std::function<void(const std::string& message)>;

    ReviewOperation<ReviewInfo> RequestReviewFlow() override;
    ReviewOperation<ReviewLaunched> LaunchReviewFlow(const ReviewInfo& info) override;
    void Poll() override;
    void AttachFrameCounter(const uint32_t* frameCount) override { clock_.Attach(frameCount); }

    /// Every later request (launch) completes with this code; NoError restores success.
    void SetRequestError(ReviewErrorCode code) { requestError_ = code; }
    void SetLaunchError(ReviewErrorCode code) { launchError_ = code; }

    void SetPromptHook(PromptHook hook) { promptHook_ = std::move(hook); }
    void SetPromptText(std::string text) { promptText_ = std::move(text); }
    const std::string& promptText() const { return promptText_; }

    /// Completed steps, in order of completion.
    const std::vector<Record>& records() const { return records_; }
    int promptsShown() const { return promptsShown_; }
    size_t PendingCount() const { return pendingRequests_.size() + pendingLaunches_.size(); }

private:
    struct PendingRequest {
        std::shared_ptr<ReviewOperation<ReviewInfo>::State> state;
        uint64_t frame;
    };
    struct PendingLaunch {
        std::shared_ptr<ReviewOperation<ReviewLaunched>::State> state;
        ReviewInfo info;
        uint64_t frame;
    };
    void CompleteRequest(ReviewOperation<ReviewInfo>::State& state);
    void CompleteLaunch(PendingLaunch& launch);
    std::vector<PendingRequest> pendingRequests_;
    std::vector<PendingLaunch> pendingLaunches_;
    ReviewErrorCode requestError_ = ReviewErrorCode::NoError;
    ReviewErrorCode launchError_ = ReviewErrorCode::NoError;
    PromptHook promptHook_;
    std::string promptText_ = "Enjoying Pellora? Rate it in the store!";
    std::vector<Record> records_;
    std::set<std::uint64_t> issued_;
    std::uint64_t nextToken_ = 1;
    int promptsShown_ = 0;
    FrameClock clock_;
};

}  // namespace engine
