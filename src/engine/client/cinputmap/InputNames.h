// InputNames: the names of controls and devices as key map files spell them, and the word
// tables of the file (device kinds, sub-controls, activations).
//
// Control constants come in four tables (keyboard, mouse, joystick, virtual), each a fixed
// array of {name, code}. A code carrying kControlAliasFlag is an alias: NameToCode answers it
// without the flag, CodeToName never answers it, so a file written back spells the primary
// name. Names compare with their exact spelling; GUID words and the file's words ignore
// ASCII case.
#pragma once

#include <cstdint>
#include <span>

#include "core/string/RefString.h"
#include "platform/base/Guid.h"

inline constexpr std::uint32_t kControlAliasFlag = 0x10000000;

// Device kinds of the key map's device table.
enum InputDeviceKind : std::uint32_t {
    kDeviceKindNone = 0,
    kDeviceKindKeyboard = 1,
    kDeviceKindMouse = 2,
    kDeviceKindJoystick = 3,
    kDeviceKindVirtual = 4,
};

// Sub-controls: the virtual buttons formed from part of an axis or hat switch.
enum InputSubControl : std::uint32_t {
    kSubControlNone = 0,
    kSubControlAxisPositive = 1,
    kSubControlAxisNegative = 2,
    kSubControlPovUp = 3,
    kSubControlPovRight = 4,
    kSubControlPovDown = 5,
    kSubControlPovLeft = 6,
};

// Activation bits of a binding (and of an event's flags).
inline constexpr std::uint32_t kActivationDown = 0x01;
inline constexpr std::uint32_t kActivationUp = 0x02;
inline constexpr std::uint32_t kActivationTap = 0x04;
inline constexpr std::uint32_t kActivationDblClickDown = 0x08;
inline constexpr std::uint32_t kActivationDblClickUp = 0x10;
inline constexpr std::uint32_t kActivationNearbyDown = 0x20;
inline constexpr std::uint32_t kActivationNearbyUp = 0x40;
inline constexpr std::uint32_t kActivationDefault = 0x03;
// The activations that start an action (a press of some kind).
inline constexpr std::uint32_t kActivationPressMask = 0x29;

struct InputNameCode {
    const char* name;
    std::uint32_t code;
};

std::span<const InputNameCode> KeyboardControlNames();
std::span<const InputNameCode> MouseControlNames();
std::span<const InputNameCode> JoystickControlNames();
std::span<const InputNameCode> VirtualControlNames();

// The code of a control name (keyboard, mouse, joystick, virtual tables in that order), alias
// flag removed; -1 (0xFFFFFFFF) when no table has it.
std::uint32_t NameToCode(const char* name);
// The primary name of a code on a device kind (1 keyboard, 2 mouse, 3 joystick); null for
// any other kind or an unknown code.
const char* CodeToName(std::uint32_t kind, std::uint32_t code);
// The alias with exactly this code | kControlAliasFlag on the kind's table; null when none.
const char* CodeToAliasName(std::uint32_t kind, std::uint32_t code);

// The built-in device GUIDs.
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID GUID_Virtual;
extern const GUID GUID_SysJoystick;
// Gamepad controller 0..3 ("GUID_XInput1".."GUID_XInput4").
const GUID& GamepadGuid(std::uint32_t controller);

// A GUID word of the file (ignoring case); false for any other text.
bool GuidFromWord(const char* word, GUID& out);
// The word of a built-in GUID; null for any other GUID.
const char* WordOfGuid(const GUID& guid);

// Device kind words; 0 / null for unknown.
std::uint32_t DeviceKindFromWord(const char* word);
const char* DeviceKindWord(std::uint32_t kind);
// Sub-control words; false / null for unknown.
bool SubControlFromWord(const char* word, std::uint32_t& out);
const char* SubControlWord(std::uint32_t sub);
// Activation words joined by "/" (OR-ed); false when any word is unknown or empty.
bool ActivationFromText(const char* text, std::uint32_t& out);
// The word of a single activation value; null for combinations and unknown values.
const char* ActivationWord(std::uint32_t activation);

// String-table tokens (table 10) of the localised sub-control names; 0 for None.
std::uint32_t SubControlTextToken(std::uint32_t sub);
