// XInput: the gamepad interface the input polling thread loads as "xinput9_1_0.dll"
// (XInputGetState, XInputSetState, XInputGetCapabilities), served by SDL game controllers.
//
// Controller n is the n-th attached joystick that SDL recognises as a game controller, opened
// when first asked for; buttons, triggers and sticks are translated into the XInput gamepad
// record (sticks with y up) and the packet number grows whenever the record changes. Rumble
// goes through SDL_GameControllerRumble. Without a controller every call answers
// ERROR_DEVICE_NOT_CONNECTED. Tests install a scripted source instead of SDL.
//
// Threads: the polling thread calls the entry points; the SDL calls are made under SDL's own
// joystick lock. StartGameControllers/StopGameControllers run on the main thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

namespace platform {

inline constexpr DWORD kErrorDeviceNotConnected = 1167;

struct XINPUT_GAMEPAD {
    std::uint16_t wButtons = 0;
    std::uint8_t bLeftTrigger = 0;
    std::uint8_t bRightTrigger = 0;
    std::int16_t sThumbLX = 0;
    std::int16_t sThumbLY = 0;
    std::int16_t sThumbRX = 0;
    std::int16_t sThumbRY = 0;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber = 0;
    XINPUT_GAMEPAD Gamepad;
};

struct XINPUT_VIBRATION {
    std::uint16_t wLeftMotorSpeed = 0;
    std::uint16_t wRightMotorSpeed = 0;
};

struct XINPUT_CAPABILITIES {
    std::uint8_t Type = 0;
    std::uint8_t SubType = 0;
    std::uint16_t Flags = 0;
    XINPUT_GAMEPAD Gamepad;
    XINPUT_VIBRATION Vibration;
};

using XInputGetStateFn = DWORD (*)(DWORD, XINPUT_STATE*);
using XInputSetStateFn = DWORD (*)(DWORD, XINPUT_VIBRATION*);
using XInputGetCapabilitiesFn = DWORD (*)(DWORD, DWORD, XINPUT_CAPABILITIES*);

// Where the entry points get their states (the SDL source unless a test installed one).
class XInputSource {
public:
    virtual ~XInputSource() = default;
    virtual DWORD GetState(DWORD controller, XINPUT_STATE& state) = 0;
    virtual DWORD SetState(DWORD controller, const XINPUT_VIBRATION& vibration) = 0;
};
// Not owned; null restores the SDL source. Set while no polling thread runs.
void SetXInputSource(XInputSource* source);
// Whether the SDL source (the default) is the one the entry points read.
bool UsesSdlXInputSource();

// Registers "xinput9_1_0.dll" in the module registry (the first registration wins).
bool RegisterXInputModule();

// Starts SDL's joystick and game-controller subsystems (counted; false when SDL refuses).
bool StartGameControllers();
void StopGameControllers();

// XInput button masks.
inline constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_UP = 0x0001;
inline constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
inline constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
inline constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;

} // namespace platform
