// GamepadThread: the "cinput" thread that polls the four XInput gamepads (every 1 ms while
// one is connected, every 30 ms otherwise) and turns changes of buttons, triggers, sticks and
// the directional pad into control events. Events go to the main thread through one
// single-producer single-consumer ring (256 entries), dead-zone and rumble commands come
// back through another (64 entries); both spill into an overflow list rather than lose an
// entry, and nothing is locked.
//
// Control codes are the DirectInput joystick codes, so gamepads and joysticks share key maps.
// Axis values lie in -64..64 for any raw value and any dead zone; stick values pack x, y,
// magnitude and a 1024-step angle read from a generated arctangent table.
//
// Threads: Post*/Drain* on the main thread; the body and the state comparison on "cinput".
// The running and rumble flags are written by the thread and read by the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/thread/SyncEvent.h"
#include "core/thread/Thread.h"
#include "engine/client/cinputmap/SpscRing.h"
#include "platform/kernel/ModuleRegistry.h"
#include "platform/xinput/XInput.h"

struct GamepadQueueEntry {
    std::uint32_t kind = 0; // 0 events; commands: their number
    std::uint32_t controller = 0;
    std::uint32_t code = 0;
    std::uint32_t type = 0;
    std::int32_t value = 0;
    std::uint32_t time = 0;
};

inline constexpr std::uint32_t kGamepadCommandDeadZone = 1;
inline constexpr std::uint32_t kGamepadCommandRumble = 4;

// The arctangent triangle: T[s][l] for 0 <= s <= l <= 128.
inline constexpr std::uint32_t kGamepadAngleTableSize = 8385;
const std::uint8_t* GamepadAngleTable();
std::uint8_t GamepadAngle(std::uint32_t s, std::uint32_t l);

// One axis from a raw value and a dead zone: -64..64.
std::int32_t GamepadAxisValue(std::int32_t raw, std::int32_t deadZone);
// A stick position mapped from the circle onto the square; answers the magnitude (at most 32768).
std::int64_t GamepadStickSquare(std::int32_t x, std::int32_t y, std::int32_t& squareX, std::int32_t& squareY);
// The packed word {x byte, y byte, magnitude, angle} of a square-mapped position.
std::uint32_t GamepadStickWord(std::int32_t squareX, std::int32_t squareY, std::int64_t magnitude, std::uint32_t angle);
// The packed stick word of a stick position (0 inside the dead zone), and its two
// square-mapped axes.
std::uint32_t GamepadStickValue(std::int32_t x, std::int32_t y, std::int32_t deadZone, std::int32_t& squareX,
                                std::int32_t& squareY);

// Compares controller states and posts what changed; the polling thread's per-controller
// state lives here, so tests drive it without a thread.
class GamepadStateTracker {
public:
    using Sink = void (*)(void* context, const GamepadQueueEntry& entry);
    GamepadStateTracker(Sink sink, void* context) : m_sink(sink), m_context(context) {}

    void SetDeadZone(std::int16_t deadZone) { m_deadZone = deadZone; }
    std::int16_t GetDeadZone() const { return m_deadZone; }
    // Posts the differences between before and after; true when an event was posted.
    bool Compare(std::uint32_t controller, const platform::XINPUT_GAMEPAD& before,
                 const platform::XINPUT_GAMEPAD& after, std::uint32_t time);

private:
    void Post(std::uint32_t controller, std::uint32_t code, std::uint32_t type, std::int32_t value, std::uint32_t time);
    bool Axis(std::uint32_t controller, std::uint32_t slot, std::uint32_t code, std::int32_t raw, std::int32_t deadZone,
              std::uint32_t time);
    bool Stick(std::uint32_t controller, std::uint32_t first, std::uint32_t codeX, std::uint32_t codeY,
               std::uint32_t stickSlot, std::uint32_t stickCode, std::int32_t x, std::int32_t y, std::int32_t deadZone,
               std::uint32_t time);

    Sink m_sink;
    void* m_context;
    std::int16_t m_deadZone = 8191;
    std::int32_t m_last[4][8] = {};
};

class GamepadThread final : public Thread {
public:
    GamepadThread();
    ~GamepadThread() override;

    // Main thread.
    void PostCommand(std::uint32_t command, std::uint32_t value);
    bool PopEvent(GamepadQueueEntry& out) { return m_events.Pop(out); }
    bool IsPolling() const { return m_running.load(std::memory_order_acquire); }
    bool IsRumbleEnabled() const { return m_rumble.load(std::memory_order_acquire); }
    // Polls read by the loop (tests).
    std::uint32_t GetPollCount() const { return m_polls.load(std::memory_order_relaxed); }

    // One polling round as the loop runs it (commands, then controllers 3..0, then rumble);
    // true when an event was posted. Public for tests that drive it without the thread.
    bool PollOnce();
    bool LoadXInput();
    std::int16_t GetDeadZone() const { return m_tracker.GetDeadZone(); }

protected:
    std::uint32_t Run() override;
    void Wake() override;

private:
    static void PostEvent(void* context, const GamepadQueueEntry& entry);
    void DrainCommands();

    SpscRing<GamepadQueueEntry, 64> m_commands;
    SpscRing<GamepadQueueEntry, 256> m_events;
    GamepadStateTracker m_tracker;
    std::uint16_t m_leftMotor = 0;
    std::uint16_t m_rightMotor = 0;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_rumble{true};
    std::atomic<std::uint32_t> m_polls{0};
    struct Pad {
        bool connected = false;
        platform::XINPUT_STATE state;
    } m_pads[4];
    bool m_anyConnected = false;
    SyncEvent m_wake;
    HMODULE m_library = nullptr;
    platform::XInputGetStateFn m_getState = nullptr;
    platform::XInputSetStateFn m_setState = nullptr;
    platform::XInputGetCapabilitiesFn m_getCapabilities = nullptr;
};
