/*
 * Carries advertising requests as pooled payloads, two of which bring along the callbacks through
 * which the receiver can answer. The callbacks are moved into the payload and stay there as long
 * as someone holds it. The accessors return references into the payload, so a receiver that
 * answers later must keep the shared_ptr or copy the function.
 */
#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "game/framework/CustomEvent.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::Publishing {

class ShowInterstitialAdEvent : public CustomEvent {
public:
    static std::shared_ptr<ShowInterstitialAdEvent> Create() {
        auto e = MakePayload<ShowInterstitialAdEvent>([](void* at) { ::new (at) ShowInterstitialAdEvent(); });
        return e;
    }

private:
    ShowInterstitialAdEvent() = default;
};

class ShowRewardedVideoEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override {
        f.Callback("OnCompletedCallback", onCompletedCallback_);
        f.Callback("OnFailedCallback", onFailedCallback_);
        f.Callback("OnSkipCallback", onSkipCallback_);
        f.Callback("OnEditorCallback", onEditorCallback_);
    }
    // All four parameters have the same type, so swapped arguments still compile; the order is
    // completed, failed, skip, editor.
    static std::shared_ptr<ShowRewardedVideoEvent> Create(std::function<void()> onCompletedCallback, std::function<void()> onFailedCallback, std::function<void()> onSkipCallback, std::function<void()> onEditorCallback) {
        auto e = MakePayload<ShowRewardedVideoEvent>([](void* at) { ::new (at) ShowRewardedVideoEvent(); });
        // Each function was taken by value, so moving it avoids a second copy of its captures.
        e->onCompletedCallback_ = std::move(onCompletedCallback);
        e->onFailedCallback_ = std::move(onFailedCallback);
        e->onSkipCallback_ = std::move(onSkipCallback);
        e->onEditorCallback_ = std::move(onEditorCallback);
        return e;
    }
    // An empty std::function is stored like any other, and calling it throws
    // std::bad_function_call, so test it before the call.
    const std::function<void()>& OnCompletedCallback() const { return onCompletedCallback_; }
    const std::function<void()>& OnFailedCallback() const { return onFailedCallback_; }
    const std::function<void()>& OnSkipCallback() const { return onSkipCallback_; }
    const std::function<void()>& OnEditorCallback() const { return onEditorCallback_; }

private:
    std::function<void()> onCompletedCallback_;
    std::function<void()> onFailedCallback_;
    std::function<void()> onSkipCallback_;
    std::function<void()> onEditorCallback_;
    ShowRewardedVideoEvent() = default;
};

// Asks a yes-or-no question: the answer is meant to come back as the bool argument of the stored
// callback, not as a field of the event.
class IsRewardedAdReadyEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Callback("OnRewardedVideoReadyCallback", onRewardedVideoReadyCallback_); }
    static std::shared_ptr<IsRewardedAdReadyEvent> Create(std::function<void(bool)> onRewardedVideoReadyCallback) {
        auto e = MakePayload<IsRewardedAdReadyEvent>([](void* at) { ::new (at) IsRewardedAdReadyEvent(); });
        e->onRewardedVideoReadyCallback_ = std::move(onRewardedVideoReadyCallback);
        return e;
    }
    const std::function<void(bool)>& OnRewardedVideoReadyCallback() const { return onRewardedVideoReadyCallback_; }

private:
    std::function<void(bool)> onRewardedVideoReadyCallback_;
    IsRewardedAdReadyEvent() = default;
};

}  // namespace Pellora::Systems::Publishing
