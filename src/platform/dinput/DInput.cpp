/*
 * Lists SDL joysticks as DirectInput devices and turns their polled state into change events.
 * EnumDevices has to come first: it opens the sticks it lists and stores them in m_open under
 * their instance GUIDs, and Read, SetDeadZone and GetObjectName find nothing for a GUID that is
 * not there. Read compares SDL's current values with those kept in the entry, so the entry holds
 * what the caller was last told. Callers get the object through CreateEntry, which
 * RegisterDInputModule exports from the module.
 */
#include "platform/dinput/DInput.h"

#include <SDL.h>

#include <cstring>
#include <map>

#include "platform/kernel/Clock.h"
#include "platform/kernel/ModuleRegistry.h"

namespace platform {
namespace {

// The vectors hold the values last reported, not the current ones. There is no destructor, so
// copying an entry copies the handle without closing it; the handle kept in m_open is closed by
// SdlDirectInput's destructor.
struct OpenJoystick {
    SDL_Joystick* joystick = nullptr;
    std::vector<std::int32_t> axes;
    std::vector<std::int32_t> hats;
    std::vector<std::uint8_t> buttons;
    std::uint32_t deadZone = 0;
};

GUID InstanceGuid(SDL_JoystickID id)
{
    // A fixed prefix with the SDL instance id in the last word: stable while the stick stays.
    GUID guid = MakeGuid(0x51B3A2C0, 0x4E6D, 0x4A1F, 0x9C2B, 0x000000000000ull);
    const std::uint32_t v = static_cast<std::uint32_t>(id);
    // High byte first: id 5 ends the GUID in 00 00 00 05, id 0x0102 in 00 00 01 02.
    for (int i = 0; i < 4; ++i)
        guid.Data4[4 + i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
    return guid;
}

std::int32_t HatAngle(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    // The centred hat lands here, and -1 is also the resting value that Read compares with.
    default: return -1;
    }
}

// Travel outside the dead zone is stretched over the whole output range, so the value grows from 0
// at the zone's edge instead of jumping. With deadZone 2500 the zone is 8192 and the span 24576,
// so raw 20480 gives 12288 * 64 / 24576 = 32.
std::int32_t ScaleAxis(Sint16 raw, std::uint32_t deadZone)
{
    const std::int64_t v = raw;
    const std::int64_t zone = 32768LL * deadZone / 10000;
    const std::int64_t magnitude = v < 0 ? -v : v;
    if (magnitude <= zone) return 0;
    const std::int64_t span = 32768 - zone;
    std::int64_t scaled = span > 0 ? (magnitude - zone) * 64 / span : 64;
    if (scaled > 64) scaled = 64;
    return static_cast<std::int32_t>(v < 0 ? -scaled : scaled);
}

class SdlDirectInput final : public DirectInput8 {
public:
    ~SdlDirectInput() override
    {
        for (auto& entry : m_open)
            if (entry.second.joystick != nullptr) SDL_JoystickClose(entry.second.joystick);
    }

    std::vector<DInputDeviceInfo> EnumDevices() override
    {
        std::vector<DInputDeviceInfo> devices;
        if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return devices;
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            if (SDL_IsGameController(i) == SDL_TRUE) continue;
            DInputDeviceInfo info;
            info.instance = InstanceGuid(SDL_JoystickGetDeviceInstanceID(i));
            info.product = MakePidVidGuid(SDL_JoystickGetDeviceVendor(i), SDL_JoystickGetDeviceProduct(i));
            const char* name = SDL_JoystickNameForIndex(i);
            info.name = name != nullptr ? name : "";
            devices.push_back(info);
            // A stick that is already open keeps its entry, so listing again loses neither its
            // last values nor its dead zone. One that failed to open is still listed but has no
            // entry, and the next call tries it again.
            if (m_open.find(Key(info.instance)) == m_open.end()) {
                OpenJoystick open;
                open.joystick = SDL_JoystickOpen(i);
                if (open.joystick != nullptr) {
                    open.axes.assign(static_cast<std::size_t>(SDL_JoystickNumAxes(open.joystick)), 0);
                    // Entries start at rest, so a control that is already held or deflected shows
                    // up as a change in the first read.
                    open.hats.assign(static_cast<std::size_t>(SDL_JoystickNumHats(open.joystick)), -1);
                    open.buttons.assign(static_cast<std::size_t>(SDL_JoystickNumButtons(open.joystick)), 0);
                    m_open[Key(info.instance)] = open;
                }
            }
        }
        return devices;
    }

    bool Read(const GUID& instance, std::vector<DInputEvent>& events, std::uint32_t max) override
    {
        auto it = m_open.find(Key(instance));
        if (it == m_open.end()) return false;
        OpenJoystick& open = it->second;
        // A device pulled out while a button was held would leave that button held for good:
        // its last read brings every object back to rest, then the device reads as gone.
        const bool attached = SDL_JoystickGetAttached(open.joystick) == SDL_TRUE;
        if (attached) SDL_JoystickUpdate();
        const std::size_t before = events.size();
        const std::uint32_t now = GetTickCount();
        // Axes X Y Z RX RY RZ, then the two sliders, at their joystick-state offsets.
        static const std::uint32_t kAxisOffsets[8] = {0, 4, 8, 12, 16, 20, 24, 28};
        // max limits the vector's whole size, including events that were in it before the call. A
        // control cut off by the limit keeps its old stored value, so a later read can still
        // report the change.
        for (std::size_t a = 0; a < open.axes.size() && a < 8 && events.size() < max; ++a) {
            const std::int32_t value =
                attached ? ScaleAxis(SDL_JoystickGetAxis(open.joystick, static_cast<int>(a)), open.deadZone) : 0;
            if (value != open.axes[a]) {
                open.axes[a] = value;
                events.push_back(DInputEvent{kAxisOffsets[a], value, now, kDInputAbsoluteAxis});
            }
        }
        for (std::size_t h = 0; h < open.hats.size() && h < 4 && events.size() < max; ++h) {
            const std::int32_t angle = attached ? HatAngle(SDL_JoystickGetHat(open.joystick, static_cast<int>(h))) : -1;
            if (angle != open.hats[h]) {
                open.hats[h] = angle;
                events.push_back(DInputEvent{static_cast<std::uint32_t>(32 + 4 * h), angle, now, kDInputHat});
            }
        }
        for (std::size_t b = 0; b < open.buttons.size() && b < 32 && events.size() < max; ++b) {
            const std::uint8_t value =
                attached && SDL_JoystickGetButton(open.joystick, static_cast<int>(b)) != 0 ? 128 : 0;
            if (value != open.buttons[b]) {
                open.buttons[b] = value;
                events.push_back(DInputEvent{static_cast<std::uint32_t>(48 + b), value, now, kDInputButton});
            }
        }
        // A removed device still returns true for the read that delivers its resting values; once
        // a read adds nothing, it returns false.
        return attached || events.size() > before;
    }

    void SetDeadZone(const GUID& instance, std::uint32_t deadZone) override
    {
        auto it = m_open.find(Key(instance));
        // The cap keeps the zone in ScaleAxis at 32768 or less. At 10000 no magnitude exceeds it,
        // so the axes stay at 0.
        if (it != m_open.end()) it->second.deadZone = deadZone > 10000 ? 10000 : deadZone;
    }

    std::string GetObjectName(const GUID& instance, std::uint32_t offset) override
    {
        if (m_open.find(Key(instance)) == m_open.end()) return {};
        static const char* const kAxes[8] = {"X Axis",     "Y Axis",     "Z Axis", "X Rotation",
                                             "Y Rotation", "Z Rotation", "Slider", "Slider"};
        if (offset < 32) return kAxes[offset / 4];
        if (offset < 48) return "Hat Switch";
        // Button offsets start at 48 and names count from 1: 48 is "Button 1" and 79 is "Button
        // 32".
        if (offset < 80) return "Button " + std::to_string(offset - 47);
        return {};
    }

private:
    static std::string Key(const GUID& guid)
    {
        const auto bytes = guid.ToBytes();
        // The length is passed because a GUID may contain zero bytes, which would end a C string
        // early.
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    std::map<std::string, OpenJoystick> m_open;
};

// On success the caller owns the new object; on a refused version the caller's pointer has already
// been set to null.
HRESULT CreateEntry(DWORD version, DirectInput8** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (version < 0x800) return E_FAIL;
    *out = new SdlDirectInput();
    return S_OK;
}

} // namespace

GUID MakePidVidGuid(std::uint16_t vendor, std::uint16_t product)
{
    GUID guid{};
    // Vendor 0x1234 with product 0x5678 gives 0x56781234.
    guid.Data1 = (static_cast<std::uint32_t>(product) << 16) | vendor;
    const char tail[6] = {'P', 'I', 'D', 'V', 'I', 'D'};
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = static_cast<std::uint8_t>(tail[i]);
    return guid;
}

bool RegisterDInputModule()
{
    ModuleDefinition module;
    module.name = "DINPUT8.DLL";
    module.exports = {ModuleExport("DirectInput8Create", &CreateEntry)};
    return RegisterModule(std::move(module));
}

} // namespace platform
