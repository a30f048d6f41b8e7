#pragma once
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"
#include "engine/ui/Listener.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::Levels::Events {
class LevelLoadedEvent;
class LevelUnloadedEvent;
}  // namespace Pellora::Systems::Levels::Events
namespace Pellora::Systems::Tutorial {
class TutorialAppearingCompletedEvent;
}

namespace Pellora::Systems::Input {

class InputCanvas;

// Filters the pointer events the input canvas forwards and hands them to gameplay's callbacks.
// Input opens when the level's hand tutorial has appeared and closes when a level unloads; the
// first accepted pointer-down of each loaded level sends FirstInputEvent. No gestures of its own:
// drags and clicks are the UI event system's.
class InputSystem : public BaseSystem<InputSystem> {
    ENGINE_OBJECT(InputSystem, BaseSystem<InputSystem>, "Pellora.Systems.Input.InputSystem")
public:
    InputSystem() = default;

    /// Pointer movement in screen pixels since its previous event.
    engine::ui::ListenerList<engine::Vector2> OnPanBegan;
    engine::ui::ListenerList<engine::Vector2> OnPanExecuting;
    engine::ui::ListenerList<engine::Vector2> OnPanEnded;
    /// The pointer's screen position in pixels.
    engine::ui::ListenerList<engine::Vector2> OnTap;
    engine::ui::ListenerList<> OnDown;
    engine::ui::ListenerList<> OnUp;

    bool IsEnabled() const { return canGetInput; }
    bool IsFirstInputGiven() const { return isFirstInputGiven; }
    /// The first InputCanvas of the loaded scenes, found once.
    InputCanvas* inputCanvas();

    void Initialize() override;
    void DeInitialize() override;
    void Start() override;

    void PointerDown();
    void PointerUp();
    void PointerClick(engine::Vector2 point);
    void DragStart(engine::Vector2 delta);
    void DragExecuting(engine::Vector2 delta);
    void DragEnd(engine::Vector2 delta);

private:
    void FirstInputCheck();
    void OnLevelLoaded(const Levels::Events::LevelLoadedEvent& e);
    void OnLevelUnloaded(const Levels::Events::LevelUnloadedEvent& e);
    void OnTutorialAppearingCompleted(const Tutorial::TutorialAppearingCompletedEvent& e);

    engine::Fresh<engine::Ref<InputCanvas>> _inputCanvas;
    engine::Fresh<bool> isFirstInputGiven;
    engine::Fresh<bool> canGetInput;
};

}  // namespace Pellora::Systems::Input
