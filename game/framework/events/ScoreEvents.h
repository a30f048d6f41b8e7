#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::Systems::Scores {
struct Scores;
}  // namespace Pellora::Systems::Scores

namespace Pellora::Systems::Scores::Events {

using ScoresSnapshot = ::Pellora::Systems::Scores::Scores;

// The snapshot is held by a shared pointer so that this header needs only the declaration of
// Scores; Create is a template for the same reason (it is instantiated where Scores is complete).
class ScoreAddedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    template <class S = ScoresSnapshot>
    static std::shared_ptr<ScoreAddedEvent> Create(const S& scores) {
        auto e = MakePayload<ScoreAddedEvent>([](void* at) { ::new (at) ScoreAddedEvent(); });
        e->scores_ = MakePooled<const S>(scores);
        return e;
    }
    const ScoresSnapshot& Scores() const { return *scores_; }

private:
    std::shared_ptr<const ScoresSnapshot> scores_;
    ScoreAddedEvent() = default;
};

class ScoreNewBestEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override;
    template <class S = ScoresSnapshot>
    static std::shared_ptr<ScoreNewBestEvent> Create(const S& scores) {
        auto e = MakePayload<ScoreNewBestEvent>([](void* at) { ::new (at) ScoreNewBestEvent(); });
        e->scores_ = MakePooled<const S>(scores);
        return e;
    }
    const ScoresSnapshot& Scores() const { return *scores_; }

private:
    std::shared_ptr<const ScoresSnapshot> scores_;
    ScoreNewBestEvent() = default;
};

class ScoreResetEvent : public CustomEvent {
public:
    static std::shared_ptr<ScoreResetEvent> Create() { return MakePayload<ScoreResetEvent>([](void* at) { ::new (at) ScoreResetEvent(); }); }

private:
    ScoreResetEvent() = default;
};

}  // namespace Pellora::Systems::Scores::Events
