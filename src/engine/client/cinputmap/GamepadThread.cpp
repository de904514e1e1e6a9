/*
 * Polls four XInput slots on a separate thread and turns changes of state into queued control
 * events. Run loads the library and then repeats PollOnce, which applies waiting commands, reads
 * each pad and passes its old and new state to the tracker's Compare. Compare sends each
 * difference through the PostEvent sink into the event queue. Dead zone and rumble settings travel
 * the other way through the command queue and take effect when the next poll begins. The free
 * functions do the scaling, in integers except for one square root, so that equal readings give
 * equal values and post nothing.
 */
#include "engine/client/cinputmap/GamepadThread.h"

#include <cmath>
#include <cstdlib>

#include "platform/kernel/Clock.h"

namespace {

constexpr std::uint8_t kAngleTable[kGamepadAngleTableSize] = {
#include "engine/client/cinputmap/GamepadAngleTable.inc"
};

constexpr std::uint32_t kCodeX = 0, kCodeY = 4, kCodeZ = 8, kCodeRX = 12, kCodeRY = 16, kCodeRZ = 20;
constexpr std::uint32_t kCodePov = 32, kCodeStick0 = 1024, kCodeStick1 = 1028;

// Button masks in the order of joystick buttons 0..11 (codes 48..59).
constexpr std::uint16_t kButtonMasks[12] = {0x1000, 0x2000, 0x4000, 0x8000, 0x0100, 0x0200,
                                            0x0020, 0x0010, 0x0040, 0x0080, 0x0400, 0x0800};

// Returns the pad direction in hundredths of a degree clockwise from up, so up with left gives
// 31500. Opposite buttons held together count as centred, -1, like no button at all.
std::int32_t PadAngle(std::uint16_t buttons)
{
    const bool up = (buttons & 0x1) != 0, down = (buttons & 0x2) != 0;
    const bool left = (buttons & 0x4) != 0, right = (buttons & 0x8) != 0;
    if ((up && down) || (left && right)) return -1;
    if (up) return right ? 4500 : left ? 31500 : 0;
    if (down) return right ? 13500 : left ? 22500 : 18000;
    if (right) return 9000;
    if (left) return 27000;
    return -1;
}

} // namespace

const std::uint8_t* GamepadAngleTable()
{
    return kAngleTable;
}

// The table is a triangle: row l holds the entries for s from 0 to l and starts after the l(l+1)/2
// entries of the rows before it. Row 3, s 2 is entry 8. The check keeps the index within row 128.
std::uint8_t GamepadAngle(std::uint32_t s, std::uint32_t l)
{
    if (l > 128 || s > l) return 0;
    return kAngleTable[l * (l + 1) / 2 + s];
}

// Maps what lies beyond the dead zone to -64..64. Multiplying by 129 over twice the range is a
// factor of 64.5, cut to 64 at full deflection. With a zone of 7849, raw 20000 gives 12151 * 129 /
// 49836 = 31. The extra 1 for negative values allows for -32768 reaching one further than 32767.
std::int32_t GamepadAxisValue(std::int32_t raw, std::int32_t deadZone)
{
    const std::int64_t v = raw;
    const std::int64_t c = std::llabs(v) - deadZone;
    if (c <= 0) return 0;
    const std::int64_t divisor = 2 * (32767 - std::int64_t{deadZone} + (v < 0 ? 1 : 0));
    // A dead zone at or past full deflection leaves nothing to scale: anything beyond it is
    // full deflection rather than a division by zero.
    std::int64_t magnitude = divisor <= 0 ? 64 : c * 129 / divisor;
    if (magnitude > 64) magnitude = 64;
    return static_cast<std::int32_t>(v < 0 ? -magnitude : magnitude);
}

// Stretches the stick's circle to a square: the longer axis takes the full magnitude and the other
// keeps its ratio to it. For (20000, 10000) the magnitude is 22360 and the result (22360, 11180).
// The 64-bit type is needed because the products exceed 32 bits.
std::int64_t GamepadStickSquare(std::int32_t x, std::int32_t y, std::int32_t& squareX, std::int32_t& squareY)
{
    std::int64_t sx = x, sy = y;
    std::int64_t m = static_cast<std::int64_t>(std::sqrt(static_cast<double>(sx * sx + sy * sy)));
    // Corners can read longer than full deflection, so both axes shrink together, which keeps the
    // direction and holds the square within 32768.
    if (m > 32768) {
        sx = sx * 32768 / m;
        sy = sy * 32768 / m;
        m = 32768;
    }
    std::int64_t qx = 0, qy = 0;
    if (m != 0) {
        if (std::llabs(sy) < std::llabs(sx)) {
            qx = sx < 0 ? -m : m;
            qy = sy * m / std::llabs(sx);
        } else {
            qy = sy < 0 ? -m : m;
            qx = sx * m / std::llabs(sy);
        }
    }
    squareX = static_cast<std::int32_t>(qx);
    squareY = static_cast<std::int32_t>(qy);
    return m;
}

std::uint32_t GamepadStickWord(std::int32_t squareX, std::int32_t squareY, std::int64_t magnitude, std::uint32_t angle)
{
    auto byteOf = [](std::int64_t q) {
        // The divisors differ so that 32767 and -32768 both reach 64 in magnitude, which fits a
        // signed byte.
        const std::int64_t b = q >= 0 ? q * 129 / 65534 : -((-q) * 129 / 65536);
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(static_cast<std::int8_t>(b)));
    };
    // Magnitudes 1 to 32768 fall into steps 0 to 63, 512 apart. Subtracting 1 first keeps 32768 at
    // 63 instead of wrapping to 0.
    const std::uint32_t bits = static_cast<std::uint32_t>((magnitude - 1) >> 9) & 63;
    return byteOf(squareX) | (byteOf(squareY) << 8) | (bits << 16) | ((angle & 0x3FF) << 22);
}

std::uint32_t GamepadStickValue(std::int32_t x, std::int32_t y, std::int32_t deadZone, std::int32_t& squareX,
                                std::int32_t& squareY)
{
    const std::int64_t m = GamepadStickSquare(x, y, squareX, squareY);
    // Zero is reserved for a stick at rest. Beyond the tracker's dead zones the magnitude bits are
    // never all zero, so a deflected stick cannot produce it.
    if (m < deadZone) return 0;
    const std::int64_t qx = squareX, qy = squareY;
    const std::uint32_t a = static_cast<std::uint32_t>(std::llabs(qx) / 256);
    const std::uint32_t b = static_cast<std::uint32_t>(std::llabs(qy) / 256);
    // The table covers one eighth of a turn, so the shorter axis always goes first and the result
    // is mirrored about the diagonal when x is longer. The next lines unfold it to a full turn of
    // 1024 steps, clockwise from positive y: with x negative and y positive, e becomes 512 - e +
    // 512. GamepadStickWord masks the result, so 1024 wraps to 0.
    const std::uint32_t e = std::llabs(qx) <= std::llabs(qy) ? GamepadAngle(a, b) : 256u - GamepadAngle(b, a);
    const bool sameSign = (qx < 0) == (qy < 0);
    std::uint32_t angle = sameSign ? e : 512u - e;
    if (qx < 0) angle += 512;
    return GamepadStickWord(squareX, squareY, m, angle);
}

// ---- GamepadStateTracker ------------------------------------------------------------------

void GamepadStateTracker::Post(std::uint32_t controller, std::uint32_t code, std::uint32_t type, std::int32_t value,
                               std::uint32_t time)
{
    m_sink(m_context, GamepadQueueEntry{0, controller, code, type, value, time});
}

bool GamepadStateTracker::Axis(std::uint32_t controller, std::uint32_t slot, std::uint32_t code, std::int32_t raw,
                               std::int32_t deadZone, std::uint32_t time)
{
    const std::int32_t value = GamepadAxisValue(raw, deadZone);
    // Compares scaled values, so jitter that stays within one of the 64 steps posts nothing.
    if (value == m_last[controller][slot]) return false;
    m_last[controller][slot] = value;
    Post(controller, code, 3, value, time);
    return true;
}

bool GamepadStateTracker::Stick(std::uint32_t controller, std::uint32_t first, std::uint32_t codeX, std::uint32_t codeY,
                                std::uint32_t stickSlot, std::uint32_t stickCode, std::int32_t x, std::int32_t y,
                                std::int32_t deadZone, std::uint32_t time)
{
    std::int32_t qx = 0, qy = 0;
    const std::uint32_t word = GamepadStickValue(x, y, deadZone, qx, qy);
    bool posted = Axis(controller, first, codeX, qx, deadZone, time);
    // Axis stands before the or so that it runs even when something was already posted; the other
    // way round, short-circuiting would lose events. Compare and PollOnce keep the same order.
    posted = Axis(controller, first + 1, codeY, qy, deadZone, time) || posted;
    if (static_cast<std::int32_t>(word) != m_last[controller][stickSlot]) {
        m_last[controller][stickSlot] = static_cast<std::int32_t>(word);
        Post(controller, stickCode, 4, static_cast<std::int32_t>(word), time);
        posted = true;
    }
    return posted;
}

// Buttons and the hat are compared between the two states, but triggers and sticks against m_last.
// A changed dead zone therefore shows the next time Compare runs for this pad, even if its sticks
// have not moved.
bool GamepadStateTracker::Compare(std::uint32_t controller, const platform::XINPUT_GAMEPAD& before,
                                  const platform::XINPUT_GAMEPAD& after, std::uint32_t time)
{
    if (controller >= 4) return false;
    bool posted = false;
    const std::int32_t oldAngle = PadAngle(before.wButtons);
    const std::int32_t newAngle = PadAngle(after.wButtons);
    if (oldAngle != newAngle) {
        Post(controller, kCodePov, 5, newAngle, time);
        posted = true;
    }
    for (std::uint32_t i = 0; i < 12; ++i) {
        const bool was = (before.wButtons & kButtonMasks[i]) != 0;
        const bool is = (after.wButtons & kButtonMasks[i]) != 0;
        if (was != is) {
            Post(controller, 48 + i, 1, is ? 128 : 0, time);
            posted = true;
        }
    }
    const std::int32_t z = m_deadZone;
    // A trigger reads 0 to 255 and is scaled by 128 to the range of a stick axis. At the floor of
    // 256 a pull of 5 still gives 0, 6 gives 1 and 255 gives 64.
    const std::int32_t triggerZone = z > 256 ? z : 256;
    posted = Axis(controller, 4, kCodeZ, after.bLeftTrigger * 128, triggerZone, time) || posted;
    posted = Axis(controller, 5, kCodeRZ, after.bRightTrigger * 128, triggerZone, time) || posted;
    posted = Stick(controller, 0, kCodeX, kCodeY, 6, kCodeStick0, after.sThumbLX, after.sThumbLY, z > 7849 ? z : 7849,
                   time) ||
             posted;
    posted = Stick(controller, 2, kCodeRX, kCodeRY, 7, kCodeStick1, after.sThumbRX, after.sThumbRY, z > 8689 ? z : 8689,
                   time) ||
             posted;
    return posted;
}

// ---- GamepadThread ------------------------------------------------------------------------

GamepadThread::GamepadThread() : Thread(0x8000), m_tracker(&GamepadThread::PostEvent, this)
{
    SetName("cinput");
}

GamepadThread::~GamepadThread()
{
    if (m_library != nullptr) platform::FreeLibrary(m_library);
}

void GamepadThread::PostEvent(void* context, const GamepadQueueEntry& entry)
{
    static_cast<GamepadThread*>(context)->m_events.Push(entry);
}

void GamepadThread::PostCommand(std::uint32_t command, std::uint32_t value)
{
    // This only queues the command; it does not wake the thread, which may first finish its
    // current wait.
    m_commands.Push(GamepadQueueEntry{command, 0, 0, 0, static_cast<std::int32_t>(value), platform::GetTickCount()});
}

void GamepadThread::DrainCommands()
{
    GamepadQueueEntry entry;
    while (m_commands.Pop(entry)) {
        const std::uint32_t value = static_cast<std::uint32_t>(entry.value);
        if (entry.kind == kGamepadCommandDeadZone) {
            m_tracker.SetDeadZone(static_cast<std::int16_t>(value & 0xFFFF));
        } else if (entry.kind == kGamepadCommandRumble) {
            // One command carries both motors, left in the high 16 bits and right in the low, so
            // they change together.
            m_leftMotor = static_cast<std::uint16_t>(value >> 16);
            m_rightMotor = static_cast<std::uint16_t>(value & 0xFFFF);
        }
    }
}

bool GamepadThread::LoadXInput()
{
    if (m_library == nullptr) m_library = platform::LoadLibrary("xinput9_1_0.dll");
    if (m_library == nullptr) return false;
    m_getState = platform::ProcAs<platform::XInputGetStateFn>(platform::GetProcAddress(m_library, "XInputGetState"));
    m_setState = platform::ProcAs<platform::XInputSetStateFn>(platform::GetProcAddress(m_library, "XInputSetState"));
    m_getCapabilities = platform::ProcAs<platform::XInputGetCapabilitiesFn>(
        platform::GetProcAddress(m_library, "XInputGetCapabilities"));
    // Rumble is optional: without this entry point pads are still polled, and only the flag is
    // cleared.
    if (m_setState == nullptr) m_rumble.store(false, std::memory_order_release);
    return m_getState != nullptr && m_getCapabilities != nullptr;
}

bool GamepadThread::PollOnce()
{
    DrainCommands();
    m_polls.fetch_add(1, std::memory_order_relaxed);
    bool posted = false;
    bool any = false;
    static const platform::XINPUT_GAMEPAD kReleased{};
    for (std::uint32_t i = 4; i-- > 0;) {
        Pad& pad = m_pads[i];
        platform::XINPUT_STATE state;
        const bool ok = m_getState != nullptr && m_getState(i, &state) == ERROR_SUCCESS;
        const std::uint32_t now = platform::GetTickCount();
        if (ok && !pad.connected) {
            // A newly connected pad is compared with a released one, so a button already held
            // arrives as a press. Disconnecting does the reverse, so nothing stays held after the
            // pad is gone.
            posted = m_tracker.Compare(i, kReleased, state.Gamepad, now) || posted;
            pad.state = state;
            pad.connected = true;
        } else if (ok && state.dwPacketNumber != pad.state.dwPacketNumber) {
            posted = m_tracker.Compare(i, pad.state.Gamepad, state.Gamepad, now) || posted;
            pad.state = state;
        } else if (!ok && pad.connected) {
            posted = m_tracker.Compare(i, pad.state.Gamepad, kReleased, now) || posted;
            pad.connected = false;
        }
        any = any || pad.connected;
    }
    m_anyConnected = any;
    // The levels go out again on every poll while rumble is on, and to controller 0 alone.
    if (m_rumble.load(std::memory_order_relaxed) && m_setState != nullptr) {
        platform::XINPUT_VIBRATION vibration{m_leftMotor, m_rightMotor};
        m_setState(0, &vibration);
    }
    return posted;
}

std::uint32_t GamepadThread::Run()
{
    if (!LoadXInput()) {
        m_running.store(false, std::memory_order_release);
        return 1;
    }
    while (!IsStopRequested()) {
        // After a poll that posted something the thread only yields and polls again, since more
        // changes are likely to follow.
        if (PollOnce()) {
            platform::Sleep(0);
            continue;
        }
        // The wait is short with a pad connected and longer with none, when it only looks for a
        // new one. Wake ends it early, and the loop then tests for a stop request before polling
        // again.
        m_wake.Wait(m_anyConnected ? 1 : 30);
    }
    m_running.store(false, std::memory_order_release);
    m_rumble.store(false, std::memory_order_release);
    return 0;
}

void GamepadThread::Wake()
{
    m_wake.Set();
}
