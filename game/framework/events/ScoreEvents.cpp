/*
 * Writes the scores snapshot of two event types through one shared helper, so both give the same
 * four fields under the same labels.
 */
#include "game/framework/events/ScoreEvents.h"

#include "game/economy/scores/Scores.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::Scores::Events {

namespace {
void Describe(EventFields& f, const ScoresSnapshot* scores) {
    // Returns before the snapshot is dereferenced, leaving a single "none" in place of the four
    // values.
    if (!scores) return f.Word("Scores", "none");
    f.Float("Scores.currentScore", scores->currentScore);
    f.Float("Scores.previousScore", scores->previousScore);
    f.Float("Scores.finalScore", scores->finalScore);
    f.Float("Scores.bestScore", scores->bestScore);
}
}  // namespace

void ScoreAddedEvent::DescribeFields(EventFields& f) const { Describe(f, scores_.get()); }
void ScoreNewBestEvent::DescribeFields(EventFields& f) const { Describe(f, scores_.get()); }

}  // namespace Pellora::Systems::Scores::Events
