// The base of the game's full-screen states (the load screen, character selection and creation):
// a message handler without a host. Making one takes the world out of play first: the world
// manager's controllers are deactivated when they are active, and the input manager's mode is
// switched off before the screen builds its elements.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"

// What a full-screen state needs of the world manager and the input manager.
class GameScreenWorldControls {
public:
    virtual ~GameScreenWorldControls() = default;
    virtual bool HasControllerSet() { return false; }
    // The first controller of the set answers its active test.
    virtual bool IsFirstControllerActive() { return false; }
    // The set's lead controller (when it has one), then every controller of the set in order.
    virtual void DeactivateControllers() {}
    virtual void SetInputMode(std::uint32_t) {}

    static GameScreenWorldControls& Get();
    // Null restores the defaults, which find no controller set.
    static void Set(GameScreenWorldControls* controls);
};

class GameScreenHandler : public UIMessageHandler {
public:
    static constexpr std::uint32_t kInputModeOff = 0;
    GameScreenHandler();
    // What making a full-screen state does first; the front end's screens, which are frameworks
    // of their own, take it too.
    static void TakeWorldOutOfPlay();
    ~GameScreenHandler() override = default;
};
