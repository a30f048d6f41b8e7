#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Error codes of the in-app review service; 0 means no error.
enum class ReviewErrorCode : int {
    NoError = 0,
    PlayStoreNotFound = 1,
    InvalidRequest = 2,
    ErrorRequestingFlow = 3,
    ErrorLaunchingFlow = 4,
};
/// The enumerator's name ("ErrorRequestingFlow"); the number for a value that names none.
std::string ReviewErrorCodeName(ReviewErrorCode code);

/// What a successful review-flow request returns; launching takes it back. Valid once.
struct ReviewInfo {
    std::uint64_t token = 0;
    bool IsValid() const { return token != 0; }
};
/// The result of a launch, which carries nothing but its error code.
struct ReviewLaunched {};

/// A review step in progress. Completion is seen by polling IsDone() (it turns true in a later
/// frame's ReviewService::Poll); Error() and GetResult() mean something once it is done.
/// Cheap to copy; copies share the step.
template <class T>
class ReviewOperation {
public:
    struct State {
        bool done = false;
        ReviewErrorCode error = ReviewErrorCode::NoError;
        T result{};
    };
    ReviewOperation() = default;
    explicit ReviewOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}
    /// A default-made operation is done, with InvalidRequest.
    bool IsDone() const { return !state_ || state_->done; }
    ReviewErrorCode Error() const { return state_ ? state_->error : ReviewErrorCode::InvalidRequest; }
    const T& GetResult() const {
        static const T kNone{};
        return state_ ? state_->result : kNone;
    }

private:
    std::shared_ptr<State> state_;
};

/// The platform's in-app review service. Its steps finish asynchronously, in Poll.
class ReviewService {
public:
    virtual ~ReviewService() = default;
    /// Asks for a review flow; completes with review information or an error code.
    virtual ReviewOperation<ReviewInfo> RequestReviewFlow() = 0;
    /// Shows the prompt for information from RequestReviewFlow; completes with an error code.
    virtual ReviewOperation<ReviewLaunched> LaunchReviewFlow(const ReviewInfo& info) = 0;
    /// Once per frame, on the main thread: completes the steps started in earlier frames.
    virtual void Poll() = 0;
    /// The frame counter that tells frames apart (see FrameClock); a world's frame count.
    virtual void AttachFrameCounter(const uint32_t* /*frameCount*/) {}
};

/// What the game creates for one review flow: a thin front of the service.
class ReviewManager {
public:
    explicit ReviewManager(ReviewService& service) : service_(&service) {}
    ReviewOperation<ReviewInfo> RequestReviewFlow() { return service_->RequestReviewFlow(); }
    ReviewOperation<ReviewLaunched> LaunchReviewFlow(const ReviewInfo& info) {
        return service_->LaunchReviewFlow(info);
    }

private:
    ReviewService* service_;
};

}  // namespace engine
