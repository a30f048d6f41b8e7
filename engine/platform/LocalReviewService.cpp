/*
 * Plays the store's review flow locally. Each start queues a shared state stamped with the current
 * frame and returns an operation on the same state; Poll completes the entries whose frame has
 * passed. A completed request issues a token, which a launch must present and uses up, so the
 * order is request, Poll, launch, Poll.
 */
#include "engine/platform/LocalReviewService.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

std::string ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::ErrorRequestingFlow:
            return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow:
            return "ErrorLaunchingFlow";
    }
    return std::to_string(static_cast<int>(code));
}

ReviewOperation<ReviewInfo> LocalReviewService::RequestReviewFlow() {
    auto state = std::make_shared<ReviewOperation<ReviewInfo>::State>();
    pendingRequests_.push_back({state, clock_.Now()});
    return ReviewOperation<ReviewInfo>(state);
}

ReviewOperation<ReviewLaunched> LocalReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    auto state = std::make_shared<ReviewOperation<ReviewLaunched>::State>();
    pendingLaunches_.push_back({state, info, clock_.Now()});
    return ReviewOperation<ReviewLaunched>(state);
}

namespace {
// Takes the entries that may complete now, in order; a callback run while completing them may add
// new ones, which wait for a later Poll.
template <class P>
std::vector<P> TakeDue(std::vector<P>& pending, const FrameClock& clock) {
    std::vector<P> due;
    // Compacts in place: kept entries slide to the front. With frames 4 and 5 waiting at frame 5,
    // the first is taken and the second moves to slot 0.
    auto keep = pending.begin();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (clock.IsLater(it->frame))
            due.push_back(std::move(*it));
        else
            *keep++ = std::move(*it);
    }
    pending.erase(keep, pending.end());
    return due;
}
}  // namespace

void LocalReviewService::Poll() {
    // Without an attached counter, the first call moves the clock from 0 to 1, so an operation
    // started at 0 is due in this very Poll.
    clock_.Polled();
    for (PendingRequest& request : TakeDue(pendingRequests_, clock_)) CompleteRequest(*request.state);
    for (PendingLaunch& launch : TakeDue(pendingLaunches_, clock_)) CompleteLaunch(launch);
}

void LocalReviewService::CompleteRequest(ReviewOperation<ReviewInfo>::State& state) {
    state.error = requestError_;
    if (requestError_ == ReviewErrorCode::NoError) {
        state.result.token = nextToken_++;
        issued_.insert(state.result.token);
    }
    state.done = true;
    records_.push_back({Step::Request, state.error});
}

void LocalReviewService::CompleteLaunch(PendingLaunch& launch) {
    ReviewErrorCode error = launchError_;
    // Erasing both checks the token and spends it: a second launch with token 1 erases nothing and
    // gets InvalidRequest. A forced launchError_ skips the erase, so the token stays usable.
    if (error == ReviewErrorCode::NoError && issued_.erase(launch.info.token) == 0)
        error = ReviewErrorCode::InvalidRequest;
    launch.state->error = error;
    launch.state->done = true;
    records_.push_back({Step::Launch, error});
    if (error != ReviewErrorCode::NoError) return;
    ++promptsShown_;
    if (!promptHook_) {
        Log::Info("Review: " + promptText_);
        return;
    }
    // The state and the record are already complete, so when the hook throws a std::exception the
    // launch still counts as a success.
    try {
        promptHook_(promptText_);
    } catch (const std::exception& e) {
        Log::Exception(std::string("Review: the prompt hook failed: ") + e.what());
    }
}

}  // namespace engine
