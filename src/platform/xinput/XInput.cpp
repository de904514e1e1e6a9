/*
 * Serves the three XInput entry points from a replaceable source of controller states. Each entry
 * rejects a null pointer, asks Source() for the installed source or else the SDL one, and hands
 * back that source's error code. The SDL source turns calls away until StartGameControllers has
 * set its flag, then finds the pad through Open and keeps the last record and packet number in a
 * slot per controller. m_lock guards the slots, while g_startLock guards the start count; stopping
 * takes g_startLock first and m_lock inside it.
 */
#include "platform/xinput/XInput.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/kernel/ModuleRegistry.h"

namespace platform {
namespace {

// Game controllers opened through SDL, by XInput controller index.
class SdlXInputSource final : public XInputSource {
public:
    DWORD GetState(DWORD controller, XINPUT_STATE& state) override
    {
        if (controller >= 4 || !m_started.load(std::memory_order_acquire)) return kErrorDeviceNotConnected;
        std::lock_guard<std::mutex> lock(m_lock);
        SDL_GameController* pad = Open(controller);
        if (pad == nullptr) return kErrorDeviceNotConnected;
        // The getters below return what SDL saw at its last update, so the pad is polled here,
        // without relying on an event loop to do it.
        SDL_GameControllerUpdate();
        XINPUT_GAMEPAD record;
        const struct {
            SDL_GameControllerButton button;
            std::uint16_t mask;
        } buttons[] = {
            {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
            {SDL_CONTROLLER_BUTTON_START, 0x0010},
            {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},
            {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
            {SDL_CONTROLLER_BUTTON_GUIDE, 0x0400},
            {SDL_CONTROLLER_BUTTON_MISC1, 0x0800},
            {SDL_CONTROLLER_BUTTON_A, 0x1000},
            {SDL_CONTROLLER_BUTTON_B, 0x2000},
            {SDL_CONTROLLER_BUTTON_X, 0x4000},
            {SDL_CONTROLLER_BUTTON_Y, 0x8000},
        };
        // The record starts zeroed and each held button adds its bit: A together with d-pad up
        // gives 0x1001.
        for (const auto& b : buttons)
            if (SDL_GameControllerGetButton(pad, b.button) != 0) record.wButtons |= b.mask;
        // SDL triggers run 0..32767; XInput's 0..255.
        record.bLeftTrigger =
            static_cast<std::uint8_t>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 128);
        // A full pull is 32767 / 128 = 255, which just fits the byte; values below 128 become 0.
        record.bRightTrigger =
            static_cast<std::uint8_t>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 128);
        // SDL's y axes grow downwards, XInput's upwards.
        auto flip = [](Sint16 v) { return static_cast<std::int16_t>(v == -32768 ? 32767 : -v); };
        record.sThumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        // Plain negation of -32768 would give 32768, one more than 16 bits can hold, so that end
        // is clamped to 32767; 100 simply becomes -100.
        record.sThumbLY = flip(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        record.sThumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
        record.sThumbRY = flip(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
        Slot& slot = m_slots[controller];
        // The record is 12 bytes with no padding (2 + 1 + 1 + 4 * 2), so comparing bytes compares
        // exactly the fields. However many of them changed, the packet number rises by one per
        // call.
        if (std::memcmp(&record, &slot.last, sizeof(record)) != 0) {
            slot.last = record;
            ++slot.packet;
        }
        state.dwPacketNumber = slot.packet;
        state.Gamepad = slot.last;
        return 0;
    }

    DWORD SetState(DWORD controller, const XINPUT_VIBRATION& vibration) override
    {
        if (controller >= 4 || !m_started.load(std::memory_order_acquire)) return kErrorDeviceNotConnected;
        std::lock_guard<std::mutex> lock(m_lock);
        SDL_GameController* pad = Open(controller);
        if (pad == nullptr) return kErrorDeviceNotConnected;
        // The rumble lasts 100 milliseconds and then ends by itself, so a longer effect needs
        // repeated calls.
        SDL_GameControllerRumble(pad, vibration.wLeftMotorSpeed, vibration.wRightMotorSpeed, 100);
        return 0;
    }

    // Stopping closes the pads under m_lock, so no read holding the lock can lose its pad midway.
    // It also clears the slots, so packet numbers begin at 0 again after a restart.
    void SetStarted(bool started)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!started) {
            for (Slot& slot : m_slots) {
                if (slot.pad != nullptr) SDL_GameControllerClose(slot.pad);
                slot = Slot{};
            }
        }
        m_started.store(started, std::memory_order_release);
    }

private:
    struct Slot {
        SDL_GameController* pad = nullptr;
        XINPUT_GAMEPAD last;
        DWORD packet = 0;
    };

    // The controller-th attached game controller, opened on first use; a closed or removed
    // one is dropped so a new controller can take its number.
    SDL_GameController* Open(DWORD controller)
    {
        Slot& slot = m_slots[controller];
        if (slot.pad != nullptr && SDL_GameControllerGetAttached(slot.pad) == SDL_TRUE) return slot.pad;
        if (slot.pad != nullptr) {
            SDL_GameControllerClose(slot.pad);
            // Clears the old record and packet number too, so the next controller does not inherit
            // them.
            slot = Slot{};
        }
        DWORD seen = 0;
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            if (SDL_IsGameController(i) != SDL_TRUE) continue;
            // Counts game controllers only. With a plain joystick at index 0 and pads at 1 and 2,
            // controller 1 opens index 2.
            if (seen++ == controller) {
                slot.pad = SDL_GameControllerOpen(i);
                return slot.pad;
            }
        }
        return nullptr;
    }

    std::mutex m_lock;
    std::atomic<bool> m_started{false};
    Slot m_slots[4];
};

SdlXInputSource& SdlSource()
{
    static SdlXInputSource source;
    return source;
}

// Null stands for the SDL source, which is why Source() falls back to it.
std::atomic<XInputSource*> g_source{nullptr};
std::mutex g_startLock;
int g_startCount = 0;

XInputSource& Source()
{
    XInputSource* source = g_source.load(std::memory_order_acquire);
    return source != nullptr ? *source : SdlSource();
}

DWORD GetStateEntry(DWORD controller, XINPUT_STATE* state)
{
    if (state == nullptr) return 87; // ERROR_INVALID_PARAMETER
    return Source().GetState(controller, *state);
}

DWORD SetStateEntry(DWORD controller, XINPUT_VIBRATION* vibration)
{
    if (vibration == nullptr) return 87;
    return Source().SetState(controller, *vibration);
}

// Learns whether the controller is there by reading its state and discarding it; on an error caps
// is left as it was.
DWORD GetCapabilitiesEntry(DWORD controller, DWORD, XINPUT_CAPABILITIES* caps)
{
    if (caps == nullptr) return 87;
    XINPUT_STATE state;
    const DWORD result = Source().GetState(controller, state);
    if (result != 0) return result;
    *caps = XINPUT_CAPABILITIES{};
    caps->Type = 1; // XINPUT_DEVTYPE_GAMEPAD
    caps->SubType = 1;
    return 0;
}

} // namespace

void SetXInputSource(XInputSource* source)
{
    g_source.store(source, std::memory_order_release);
}

bool UsesSdlXInputSource()
{
    return g_source.load(std::memory_order_acquire) == nullptr;
}

bool RegisterXInputModule()
{
    ModuleDefinition module;
    module.name = "xinput9_1_0.dll";
    module.exports = {ModuleExport("XInputGetState", &GetStateEntry), ModuleExport("XInputSetState", &SetStateEntry),
                      ModuleExport("XInputGetCapabilities", &GetCapabilitiesEntry)};
    return RegisterModule(std::move(module));
}

bool StartGameControllers()
{
    std::lock_guard<std::mutex> lock(g_startLock);
    if (g_startCount++ > 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        // Takes the count back, so the next start tries SDL again instead of reporting success.
        --g_startCount;
        return false;
    }
    SdlSource().SetStarted(true);
    return true;
}

void StopGameControllers()
{
    std::lock_guard<std::mutex> lock(g_startLock);
    // A stop without a start leaves the count at 0. After two starts the first stop only lowers it
    // to 1 and the pads stay open.
    if (g_startCount == 0 || --g_startCount > 0) return;
    // The pads must be closed before the subsystem that owns them quits.
    SdlSource().SetStarted(false);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

} // namespace platform
