// DInput: the joystick side of DirectInput 8 that the input manager uses, loaded as
// "DINPUT8.DLL" through "DirectInput8Create" and served by SDL's joystick API.
//
// Only joysticks that SDL does not recognise as game controllers are listed (those are read
// as XInput gamepads). Each has an instance GUID made from its SDL instance id, and a product
// GUID in the "PIDVID" form (product id << 16 | vendor id in the first word, then the bytes
// 00 00 00 00 'P' 'I' 'D' 'V' 'I' 'D'). Reading a device compares its state with the last one
// and reports the changes the way DirectInput's buffered reads do, in the joystick state's
// byte offsets: axes scaled to -64..64 outside the dead zone, hats as POV angles in
// hundredths of degrees (-1 centred), buttons 128 or 0.
//
// Main thread only (SDL's joystick calls).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Guid.h"
#include "platform/base/Result.h"
#include "platform/base/WinTypes.h"

namespace platform {

struct DInputDeviceInfo {
    GUID instance{};
    GUID product{};
    std::uint32_t type = 0x14; // a joystick
    std::string name;
};

// Object types of a buffered event.
inline constexpr std::uint32_t kDInputButton = 1;
inline constexpr std::uint32_t kDInputAbsoluteAxis = 3;
inline constexpr std::uint32_t kDInputHat = 5;

struct DInputEvent {
    std::uint32_t offset = 0;
    std::int32_t data = 0;
    std::uint32_t timeStamp = 0;
    std::uint32_t objectType = 0;
};

class DirectInput8 {
public:
    virtual ~DirectInput8() = default;
    virtual std::vector<DInputDeviceInfo> EnumDevices() = 0;
    // Up to max changes since the last read; false when the device is gone.
    virtual bool Read(const GUID& instance, std::vector<DInputEvent>& events, std::uint32_t max) = 0;
    // The dead zone in ten-thousandths of the range.
    virtual void SetDeadZone(const GUID& instance, std::uint32_t deadZone) = 0;
    // The name of the object at a state offset, or empty.
    virtual std::string GetObjectName(const GUID& instance, std::uint32_t offset) = 0;
};

using DirectInput8CreateFn = HRESULT (*)(DWORD version, DirectInput8** out);

// Registers "DINPUT8.DLL" in the module registry (the first registration wins).
bool RegisterDInputModule();

// The product GUID of a vendor and product id in the "PIDVID" form.
GUID MakePidVidGuid(std::uint16_t vendor, std::uint16_t product);

} // namespace platform
