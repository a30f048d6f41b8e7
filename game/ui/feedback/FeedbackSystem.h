#pragma once
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Canvas.h"
#include "game/framework/BaseSystem.h"
#include "game/ui/feedback/BaseFeedback.h"

namespace Pellora::Systems::Feedback {

// Hands out feedbacks from the object pool, placed on a canvas (the static main canvas unless
// told otherwise) and drawn above its other children. Configure one after Create: taking it from
// the pool resets it.
class FeedbackSystem : public BaseSystem<FeedbackSystem> {
    ENGINE_OBJECT(FeedbackSystem, BaseSystem<FeedbackSystem>, "Pellora.Systems.Feedback.FeedbackSystem")
public:
    FeedbackSystem() = default;
    void Describe(engine::FieldVisitor& v) override;

    /// The static main canvas's canvas, found once; null while there is none.
    engine::Canvas* Canvas();

    /// A T from `feedbackTemplate`, or from the first template in the list that is a T, under
    /// `canvas` (or Canvas). Null, with an error, when there is no template or no canvas.
    template <class T>
    T* Create(engine::Canvas* canvas = nullptr, IFeedback* feedbackTemplate = nullptr) {
        if (!feedbackTemplate) {
            for (const auto& candidate : feedbackTemplates) {
                if (auto* t = dynamic_cast<T*>(candidate.get())) {
                    feedbackTemplate = t;
                    break;
                }
            }
        }
        if (!canvas) canvas = Canvas();
        if (!feedbackTemplate) {
            engine::Log::Error(
                "Feedback template can not be found on feedbackTemplates List. Please add template to list on "
                "FeedbackService!");
            return nullptr;
        }
        if (!canvas) {
            engine::Log::Errorf("FeedbackSystem: no canvas to place a {} on (no static main canvas is live)",
                                T::StaticType().fullName);
            return nullptr;
        }
        auto* prefab = dynamic_cast<BaseFeedback*>(feedbackTemplate);
        if (!prefab) {
            engine::Log::Errorf("FeedbackSystem: the template given for a {} is not a BaseFeedback; nothing is created",
                                T::StaticType().fullName);
            return nullptr;
        }
        BaseFeedback* spawned = world().Module<engine::ObjectPool>().Spawn(prefab, canvas->transform(), false);
        T* feedback = dynamic_cast<T*>(static_cast<IFeedback*>(spawned));
        if (!feedback) return nullptr;
        feedback->RectTransform()->SetAsLastSibling();
        return feedback;
    }

    /// Authored: the templates feedbacks are taken from.
    std::vector<engine::Ref<BaseFeedback>> feedbackTemplates;

private:
    engine::Fresh<engine::Ref<engine::Canvas>> canvas;
};

}  // namespace Pellora::Systems::Feedback
