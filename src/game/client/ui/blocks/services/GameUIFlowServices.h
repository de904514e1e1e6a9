// The neighbours the game UI flow starts and ends with: each subsystem's screen registration,
// the element manager's two UI data operations, and the game UI's shared state. Their owners
// (the in-game roots, the load and selection screens, the UI data readers) install their own
// forms; until they do, the stand-ins below keep count and build nothing, so a screen without
// a creator stays where it is rather than switching to an empty one.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

class DBObject;
class UIElementManager;

// Who enters a screen's creator: the subsystem whose registration function the flow calls.
enum class GameUIScreenOwner : std::uint8_t {
    GamePlay,       // the in-game UI root and its panels
    WorldOverlays,  // the world overlays and the options window
    PlayerVsPlayer, // the alternate play-mode root
    Screens,        // load screen, character selection and the other full-screen states
};

struct GameUIScreenRow {
    std::uint32_t screen;
    GameUIScreenOwner owner;
};

// The screens the flow registers, in registration order.
inline constexpr GameUIScreenRow kGameUIScreens[] = {
    {0x1000000E, GameUIScreenOwner::Screens},       {0x1000000B, GameUIScreenOwner::Screens},
    {0x10000008, GameUIScreenOwner::Screens},       {0x10000001, GameUIScreenOwner::Screens},
    {0x10000005, GameUIScreenOwner::Screens},       {0x1000000D, GameUIScreenOwner::GamePlay},
    {0x1000000F, GameUIScreenOwner::Screens},       {0x10000004, GameUIScreenOwner::Screens},
    {0x10000011, GameUIScreenOwner::Screens},       {0x10000012, GameUIScreenOwner::Screens},
    {0x10000010, GameUIScreenOwner::WorldOverlays}, {0x10000006, GameUIScreenOwner::Screens},
    {0x10000015, GameUIScreenOwner::Screens},       {0x10000017, GameUIScreenOwner::PlayerVsPlayer},
};
inline constexpr std::uint32_t kGameUIScreenCount = sizeof(kGameUIScreens) / sizeof(kGameUIScreens[0]);

class GameUIFlowServices {
public:
    virtual ~GameUIFlowServices() = default;
    // The owner's registration function for one screen id: enters the screen's creator.
    virtual void RegisterScreen(GameUIScreenOwner owner, std::uint32_t screen) = 0;
    // The manager's application of a UI data object (data type 5), remembered for later.
    virtual void ApplyStartupUIData(UIElementManager& manager, DID data) = 0;
    // The manager takes the game UI data object (data type 50); the caller keeps its reference.
    virtual void TakeGameUIData(UIElementManager& manager, DBObject& data) = 0;
    // The game UI's shared maps, console variables and shared object.
    virtual void SharedSetUp() = 0;
    virtual void SharedTeardown() = 0;
    // The application's value for its code-4 notice, kept in the shared state.
    virtual void StoreApplicationValue(std::uint32_t value) = 0;
};

// Counts what reaches it and builds nothing.
class GameUIFlowStandIns : public GameUIFlowServices {
public:
    void RegisterScreen(GameUIScreenOwner owner, std::uint32_t screen) override;
    void ApplyStartupUIData(UIElementManager& manager, DID data) override;
    void TakeGameUIData(UIElementManager& manager, DBObject& data) override;
    void SharedSetUp() override { m_sharedActive = true; }
    void SharedTeardown() override;
    void StoreApplicationValue(std::uint32_t value) override { m_applicationValue = value; }

    std::uint32_t GetScreenRegistrations() const { return m_screens; }
    DID GetStartupUIData() const { return m_startupData; }
    std::uint32_t GetGameUIDataCount() const { return m_gameData; }
    bool IsSharedActive() const { return m_sharedActive; }
    std::uint32_t GetApplicationValue() const { return m_applicationValue; }

private:
    std::uint32_t m_screens = 0;
    DID m_startupData = InvalidDID;
    std::uint32_t m_gameData = 0;
    bool m_sharedActive = false;
    std::uint32_t m_applicationValue = 0;
};

// The services the next flow uses; null puts the process-wide stand-ins back.
void SetGameUIFlowServices(GameUIFlowServices* services);
GameUIFlowServices& GetGameUIFlowServices();
