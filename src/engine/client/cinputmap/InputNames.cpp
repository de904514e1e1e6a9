/*
 * Translates between the words of key map files and the numbers the input code uses, in both
 * directions, by linear search through fixed tables. Control names go through NameToCode,
 * CodeToName and CodeToAliasName; device kinds, sub-controls and activations share WordLookup for
 * reading and WordOf for writing; device GUIDs have a word list of their own. Searches that go
 * from a number to a name return the first match, so where two names share a code, table order
 * decides which one is written. The tables are constant and the functions keep no state, so calls
 * may come in any order.
 */
#include "engine/client/cinputmap/InputNames.h"

#include <cstring>
#include <strings.h>

namespace {

// Keeps the alias rows short. The flag bit lies far above the table codes, the largest of which is
// 1028, so it marks a row without disturbing its code: 0x38 | A is 0x10000038.
constexpr std::uint32_t A = kControlAliasFlag;

// DirectInput keyboard scan codes under their constant names.
constexpr InputNameCode kKeyboard[] = {
    {"DIK_ESCAPE", 0x01},
    {"DIK_1", 0x02},
    {"DIK_2", 0x03},
    {"DIK_3", 0x04},
    {"DIK_4", 0x05},
    {"DIK_5", 0x06},
    {"DIK_6", 0x07},
    {"DIK_7", 0x08},
    {"DIK_8", 0x09},
    {"DIK_9", 0x0A},
    {"DIK_0", 0x0B},
    {"DIK_MINUS", 0x0C},
    {"DIK_EQUALS", 0x0D},
    {"DIK_BACK", 0x0E},
    {"DIK_TAB", 0x0F},
    {"DIK_Q", 0x10},
    {"DIK_W", 0x11},
    {"DIK_E", 0x12},
    {"DIK_R", 0x13},
    {"DIK_T", 0x14},
    {"DIK_Y", 0x15},
    {"DIK_U", 0x16},
    {"DIK_I", 0x17},
    {"DIK_O", 0x18},
    {"DIK_P", 0x19},
    {"DIK_LBRACKET", 0x1A},
    {"DIK_RBRACKET", 0x1B},
    {"DIK_RETURN", 0x1C},
    {"DIK_LCONTROL", 0x1D},
    {"DIK_A", 0x1E},
    {"DIK_S", 0x1F},
    {"DIK_D", 0x20},
    {"DIK_F", 0x21},
    {"DIK_G", 0x22},
    {"DIK_H", 0x23},
    {"DIK_J", 0x24},
    {"DIK_K", 0x25},
    {"DIK_L", 0x26},
    {"DIK_SEMICOLON", 0x27},
    {"DIK_APOSTROPHE", 0x28},
    {"DIK_GRAVE", 0x29},
    {"DIK_LSHIFT", 0x2A},
    {"DIK_BACKSLASH", 0x2B},
    {"DIK_Z", 0x2C},
    {"DIK_X", 0x2D},
    {"DIK_C", 0x2E},
    {"DIK_V", 0x2F},
    {"DIK_B", 0x30},
    {"DIK_N", 0x31},
    {"DIK_M", 0x32},
    {"DIK_COMMA", 0x33},
    {"DIK_PERIOD", 0x34},
    {"DIK_SLASH", 0x35},
    {"DIK_RSHIFT", 0x36},
    {"DIK_NUMPADSTAR", 0x37},
    {"DIK_LALT", 0x38},
    {"DIK_SPACE", 0x39},
    {"DIK_CAPSLOCK", 0x3A},
    {"DIK_F1", 0x3B},
    {"DIK_F2", 0x3C},
    {"DIK_F3", 0x3D},
    {"DIK_F4", 0x3E},
    {"DIK_F5", 0x3F},
    {"DIK_F6", 0x40},
    {"DIK_F7", 0x41},
    {"DIK_F8", 0x42},
    {"DIK_F9", 0x43},
    {"DIK_F10", 0x44},
    {"DIK_F11", 0x57},
    {"DIK_F12", 0x58},
    {"DIK_F13", 0x64},
    {"DIK_F14", 0x65},
    {"DIK_F15", 0x66},
    {"DIK_NUMLOCK", 0x45},
    {"DIK_SCROLL", 0x46},
    {"DIK_NUMPAD7", 0x47},
    {"DIK_NUMPAD8", 0x48},
    {"DIK_NUMPAD9", 0x49},
    {"DIK_NUMPADMINUS", 0x4A},
    {"DIK_NUMPAD4", 0x4B},
    {"DIK_NUMPAD5", 0x4C},
    {"DIK_NUMPAD6", 0x4D},
    {"DIK_NUMPADPLUS", 0x4E},
    {"DIK_NUMPAD1", 0x4F},
    {"DIK_NUMPAD2", 0x50},
    {"DIK_NUMPAD3", 0x51},
    {"DIK_NUMPAD0", 0x52},
    {"DIK_NUMPADPERIOD", 0x53},
    {"DIK_NUMPADENTER", 0x9C},
    {"DIK_RCONTROL", 0x9D},
    {"DIK_NUMPADCOMMA", 0xB3},
    {"DIK_NUMPADSLASH", 0xB5},
    {"DIK_SYSRQ", 0xB7},
    {"DIK_RALT", 0xB8},
    {"DIK_PAUSE", 0xC5},
    {"DIK_HOME", 0xC7},
    {"DIK_UPARROW", 0xC8},
    {"DIK_PGUP", 0xC9},
    {"DIK_LEFTARROW", 0xCB},
    {"DIK_RIGHTARROW", 0xCD},
    {"DIK_END", 0xCF},
    {"DIK_DOWNARROW", 0xD0},
    {"DIK_PGDN", 0xD1},
    {"DIK_INSERT", 0xD2},
    {"DIK_DELETE", 0xD3},
    {"DIK_LWIN", 0xDB},
    {"DIK_RWIN", 0xDC},
    {"DIK_APPS", 0xDD},
    {"DIK_MUTE", 0xA0},
    {"DIK_CALCULATOR", 0xA1},
    {"DIK_PLAYPAUSE", 0xA2},
    {"DIK_MEDIASTOP", 0xA4},
    {"DIK_VOLUMEDOWN", 0xAE},
    {"DIK_VOLUMEUP", 0xB0},
    {"DIK_WEBHOME", 0xB2},
    {"DIK_WEBSEARCH", 0xE5},
    {"DIK_WEBFAVORITES", 0xE6},
    {"DIK_WEBREFRESH", 0xE7},
    {"DIK_WEBSTOP", 0xE8},
    {"DIK_WEBFORWARD", 0xE9},
    {"DIK_WEBBACK", 0xEA},
    {"DIK_MYCOMPUTER", 0xEB},
    {"DIK_MAIL", 0xEC},
    {"DIK_MEDIASELECT", 0xED},
    {"DIK_OEM_102", 0x56},
    {"DIK_ABNT_C1", 0x73},
    {"DIK_YEN", 0x7D},
    {"DIK_ABNT_C2", 0x7E},
    {"DIK_NUMPADEQUALS", 0x8D},
    {"DIK_PREVTRACK", 0x90},
    {"DIK_AT", 0x91},
    {"DIK_COLON", 0x92},
    {"DIK_UNDERLINE", 0x93},
    {"DIK_STOP", 0x95},
    {"DIK_AX", 0x96},
    {"DIK_UNLABELED", 0x97},
    {"DIK_NEXTTRACK", 0x99},
    // Aliases: read, never written.
    {"DIK_LMENU", 0x38 | A},
    {"DIK_RMENU", 0xB8 | A},
    {"DIK_CAPITAL", 0x3A | A},
    {"DIK_MULTIPLY", 0x37 | A},
    {"DIK_BACKSPACE", 0x0E | A},
    {"DIK_SUBTRACT", 0x4A | A},
    {"DIK_ADD", 0x4E | A},
    {"DIK_DECIMAL", 0x53 | A},
    {"DIK_DIVIDE", 0xB5 | A},
    {"DIK_UP", 0xC8 | A},
    {"DIK_PRIOR", 0xC9 | A},
    {"DIK_NEXT", 0xD1 | A},
    {"DIK_LEFT", 0xCB | A},
    {"DIK_RIGHT", 0xCD | A},
    {"DIK_DOWN", 0xD0 | A},
};

// Byte offsets in the mouse state. DIMOFS_Z comes first, so it is the name written for 8.
constexpr InputNameCode kMouse[] = {
    {"DIMOFS_X", 0},        {"DIMOFS_Y", 4},        {"DIMOFS_Z", 8},        {"DIMOFS_WHEEL", 8},
    {"DIMOFS_BUTTON0", 12}, {"DIMOFS_BUTTON1", 13}, {"DIMOFS_BUTTON2", 14}, {"DIMOFS_BUTTON3", 15},
    {"DIMOFS_BUTTON4", 16}, {"DIMOFS_BUTTON5", 17}, {"DIMOFS_BUTTON6", 18}, {"DIMOFS_BUTTON7", 19},
};

// Byte offsets in the joystick state; the plain forms come first and are the ones written.
constexpr InputNameCode kJoystick[] = {
    {"DIJOFS_X", 0},           {"DIJOFS_Y", 4},           {"DIJOFS_Z", 8},           {"DIJOFS_RX", 12},
    {"DIJOFS_RY", 16},         {"DIJOFS_RZ", 20},         {"DIJOFS_SLIDER0", 24},    {"DIJOFS_SLIDER1", 28},
    {"DIJOFS_POV0", 32},       {"DIJOFS_POV1", 36},       {"DIJOFS_POV2", 40},       {"DIJOFS_POV3", 44},
    {"DIJOFS_BUTTON0", 48},    {"DIJOFS_BUTTON1", 49},    {"DIJOFS_BUTTON2", 50},    {"DIJOFS_BUTTON3", 51},
    {"DIJOFS_BUTTON4", 52},    {"DIJOFS_BUTTON5", 53},    {"DIJOFS_BUTTON6", 54},    {"DIJOFS_BUTTON7", 55},
    {"DIJOFS_BUTTON8", 56},    {"DIJOFS_BUTTON9", 57},    {"DIJOFS_BUTTON10", 58},   {"DIJOFS_BUTTON11", 59},
    {"DIJOFS_BUTTON12", 60},   {"DIJOFS_BUTTON13", 61},   {"DIJOFS_BUTTON14", 62},   {"DIJOFS_BUTTON15", 63},
    {"DIJOFS_BUTTON16", 64},   {"DIJOFS_BUTTON17", 65},   {"DIJOFS_BUTTON18", 66},   {"DIJOFS_BUTTON19", 67},
    {"DIJOFS_BUTTON20", 68},   {"DIJOFS_BUTTON21", 69},   {"DIJOFS_BUTTON22", 70},   {"DIJOFS_BUTTON23", 71},
    {"DIJOFS_BUTTON24", 72},   {"DIJOFS_BUTTON25", 73},   {"DIJOFS_BUTTON26", 74},   {"DIJOFS_BUTTON27", 75},
    {"DIJOFS_BUTTON28", 76},   {"DIJOFS_BUTTON29", 77},   {"DIJOFS_BUTTON30", 78},   {"DIJOFS_BUTTON31", 79},
    {"DIJOFS_STICK0", 1024},   {"DIJOFS_STICK1", 1028},   {"DIJOFS_SLIDER(0)", 24},  {"DIJOFS_SLIDER(1)", 28},
    {"DIJOFS_POV(0)", 32},     {"DIJOFS_POV(1)", 36},     {"DIJOFS_POV(2)", 40},     {"DIJOFS_POV(3)", 44},
    {"DIJOFS_BUTTON(0)", 48},  {"DIJOFS_BUTTON(1)", 49},  {"DIJOFS_BUTTON(2)", 50},  {"DIJOFS_BUTTON(3)", 51},
    {"DIJOFS_BUTTON(4)", 52},  {"DIJOFS_BUTTON(5)", 53},  {"DIJOFS_BUTTON(6)", 54},  {"DIJOFS_BUTTON(7)", 55},
    {"DIJOFS_BUTTON(8)", 56},  {"DIJOFS_BUTTON(9)", 57},  {"DIJOFS_BUTTON(10)", 58}, {"DIJOFS_BUTTON(11)", 59},
    {"DIJOFS_BUTTON(12)", 60}, {"DIJOFS_BUTTON(13)", 61}, {"DIJOFS_BUTTON(14)", 62}, {"DIJOFS_BUTTON(15)", 63},
    {"DIJOFS_BUTTON(16)", 64}, {"DIJOFS_BUTTON(17)", 65}, {"DIJOFS_BUTTON(18)", 66}, {"DIJOFS_BUTTON(19)", 67},
    {"DIJOFS_BUTTON(20)", 68}, {"DIJOFS_BUTTON(21)", 69}, {"DIJOFS_BUTTON(22)", 70}, {"DIJOFS_BUTTON(23)", 71},
    {"DIJOFS_BUTTON(24)", 72}, {"DIJOFS_BUTTON(25)", 73}, {"DIJOFS_BUTTON(26)", 74}, {"DIJOFS_BUTTON(27)", 75},
    {"DIJOFS_BUTTON(28)", 76}, {"DIJOFS_BUTTON(29)", 77}, {"DIJOFS_BUTTON(30)", 78}, {"DIJOFS_BUTTON(31)", 79},
};

// The same number can stand for different controls in different tables: 1 is DIV_MOUSELOOK here
// and DIK_ESCAPE on the keyboard. A code therefore means something only together with its device
// kind.
constexpr InputNameCode kVirtual[] = {{"DIV_MOUSELOOK", 1}};

// The virtual kind has no case and gets the empty span, so CodeToName and CodeToAliasName find
// nothing for it, although NameToCode does read the virtual names.
std::span<const InputNameCode> TableOfKind(std::uint32_t kind)
{
    switch (kind) {
    case kDeviceKindKeyboard: return kKeyboard;
    case kDeviceKindMouse: return kMouse;
    case kDeviceKindJoystick: return kJoystick;
    default: return {};
    }
}

struct GuidWord {
    const char* word;
    const GUID* guid;
};

// The index is the controller number, 0 to 3. GuidFromWord and WordOfGuid pair these entries with
// GUID_XInput1 to GUID_XInput4 by position, so reordering them would change which pad a saved word
// names.
const GUID kGamepadGuids[4] = {
    MakeGuid(0x7C20E1A8, 0x78B5, 0x4D0A, 0x83D3, 0xE1D4ACF2B862ull),
    MakeGuid(0x57F7ADAD, 0x9A51, 0x4037, 0xABD1, 0xE9C3F54C9CF9ull),
    MakeGuid(0xAD847413, 0x69AD, 0x4F20, 0xB003, 0xCC44E72AE90Eull),
    MakeGuid(0x0113552B, 0x7D27, 0x49E4, 0xAFC7, 0x8B47B54FB2B7ull),
};

// A row of the word tables. Several rows may hold the same value; reading accepts each of their
// words, while writing uses the first.
struct WordValue {
    const char* word;
    std::uint32_t value;
};

// The numbers repeat the values of InputDeviceKind and must change with them. No row uses 0, which
// leaves it free as the "unknown" answer of DeviceKindFromWord.
constexpr WordValue kDeviceKinds[] = {{"Keyboard", 1}, {"Mouse", 2}, {"Joystick", 3}, {"Virtual", 4}};
// The numbers repeat InputSubControl. Here 0 is a real entry, "None", so it cannot also signal
// failure, and SubControlFromWord reports success through a bool instead.
constexpr WordValue kSubControls[] = {{"None", 0},     {"AxisPositive", 1}, {"AxisNegative", 2}, {"POVUp", 3},
                                      {"POVRight", 4}, {"POVDown", 5},      {"POVLeft", 6}};
// Single values first in the order the writer looks them up; "Analog" is read only.
constexpr WordValue kActivations[] = {{"Down", 0x01},          {"Up", 0x02},           {"Click", 0x03},
                                      {"Tap", 0x04},           {"DblClickDown", 0x08}, {"DblClickUp", 0x10},
                                      {"DblClick", 0x18},      {"NearbyDown", 0x20},   {"NearbyUp", 0x40},
                                      {"MouseDblClick", 0x60}, {"Analog", 0x03}};

// The word need not be terminated: length says where it ends, which lets ActivationFromText pass a
// slice of a longer text. out is written only on a match.
bool WordLookup(std::span<const WordValue> table, const char* word, std::size_t length, std::uint32_t& out)
{
    for (const WordValue& entry : table) {
        // The lengths must agree before the characters are compared. Without that test the slice
        // "D" would match "Down", since strncasecmp would look at one character only.
        if (std::strlen(entry.word) == length && strncasecmp(entry.word, word, length) == 0) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

// Takes the first row with this exact value and does not split combined bits. In kActivations 0x03
// therefore gives "Click" and never "Analog", which stands later with the same value.
const char* WordOf(std::span<const WordValue> table, std::uint32_t value)
{
    for (const WordValue& entry : table)
        if (entry.value == value) return entry.word;
    return nullptr;
}

} // namespace

const GUID GUID_SysKeyboard = MakeGuid(0x6F1D2B61, 0xD5A0, 0x11CF, 0xBFC7, 0x444553540000ull);
const GUID GUID_SysMouse = MakeGuid(0x6F1D2B60, 0xD5A0, 0x11CF, 0xBFC7, 0x444553540000ull);
const GUID GUID_Virtual = MakeGuid(0xC8854010, 0x4D36, 0x445B, 0x85ED, 0x5DA62CBA27E4ull);
const GUID GUID_SysJoystick = MakeGuid(0x1E55E717, 0xF1D3, 0x47AF, 0x8321, 0x996C5CE0C8FDull);

// The four accessors return views of the static tables, valid for the whole run. The keyboard span
// includes alias rows, whose codes still carry kControlAliasFlag, so a caller listing controls has
// to test or mask that bit.
std::span<const InputNameCode> KeyboardControlNames()
{
    return kKeyboard;
}
std::span<const InputNameCode> MouseControlNames()
{
    return kMouse;
}
std::span<const InputNameCode> JoystickControlNames()
{
    return kJoystick;
}
std::span<const InputNameCode> VirtualControlNames()
{
    return kVirtual;
}

// The result does not say which table matched, so the caller must know the device kind from
// elsewhere.
std::uint32_t NameToCode(const char* name)
{
    if (name == nullptr) return 0xFFFFFFFFu;
    for (std::span<const InputNameCode> table :
         {std::span<const InputNameCode>(kKeyboard), std::span<const InputNameCode>(kMouse),
          std::span<const InputNameCode>(kJoystick), std::span<const InputNameCode>(kVirtual)}) {
        // Masking the flag makes both spellings of a key equal to the caller: "DIK_LMENU" is
        // stored as 0x10000038 and comes back as 0x38, just like "DIK_LALT".
        for (const InputNameCode& entry : table)
            if (std::strcmp(entry.name, name) == 0) return entry.code & ~kControlAliasFlag;
    }
    return 0xFFFFFFFFu;
}

const char* CodeToName(std::uint32_t kind, std::uint32_t code)
{
    // A flagged code would otherwise match an alias row directly, and 0x10000038 would be written
    // as "DIK_LMENU" instead of being refused.
    if ((code & kControlAliasFlag) != 0) return nullptr;
    // Where plain duplicates exist the earlier row wins: joystick code 48 gives "DIJOFS_BUTTON0",
    // not "DIJOFS_BUTTON(0)".
    for (const InputNameCode& entry : TableOfKind(kind))
        if (entry.code == code) return entry.name;
    return nullptr;
}

// Only keyboard rows carry the flag, so this finds aliases for the keyboard alone. Second
// spellings such as "DIMOFS_WHEEL" are ordinary rows and are not reported. For keyboard code 0x38
// the answer is "DIK_LMENU".
const char* CodeToAliasName(std::uint32_t kind, std::uint32_t code)
{
    for (const InputNameCode& entry : TableOfKind(kind))
        if (entry.code == (code | kControlAliasFlag)) return entry.name;
    return nullptr;
}

const GUID& GamepadGuid(std::uint32_t controller)
{
    // A number of 4 or more falls back to controller 0, so the reference is valid for every
    // argument, but the caller cannot tell from it that the number was out of range.
    return kGamepadGuids[controller < 4 ? controller : 0];
}

bool GuidFromWord(const char* word, GUID& out)
{
    if (word == nullptr) return false;
    // The rows hold addresses, and the GUID is copied out only on a match. These spellings must
    // stay the same as those in WordOfGuid, or a word written to a file would not read back.
    const GuidWord words[] = {{"GUID_SysKeyboard", &GUID_SysKeyboard}, {"GUID_SysMouse", &GUID_SysMouse},
                              {"GUID_Virtual", &GUID_Virtual},         {"GUID_SysJoystick", &GUID_SysJoystick},
                              {"GUID_XInput1", &kGamepadGuids[0]},     {"GUID_XInput2", &kGamepadGuids[1]},
                              {"GUID_XInput3", &kGamepadGuids[2]},     {"GUID_XInput4", &kGamepadGuids[3]}};
    for (const GuidWord& entry : words) {
        if (strcasecmp(entry.word, word) == 0) {
            out = *entry.guid;
            return true;
        }
    }
    return false;
}

const char* WordOfGuid(const GUID& guid)
{
    if (guid == GUID_SysKeyboard) return "GUID_SysKeyboard";
    if (guid == GUID_SysMouse) return "GUID_SysMouse";
    if (guid == GUID_Virtual) return "GUID_Virtual";
    if (guid == GUID_SysJoystick) return "GUID_SysJoystick";
    // Position i here belongs to kGamepadGuids[i]; the two arrays must keep the same order and
    // length.
    static const char* const kGamepadWords[4] = {"GUID_XInput1", "GUID_XInput2", "GUID_XInput3", "GUID_XInput4"};
    for (int i = 0; i < 4; ++i)
        if (guid == kGamepadGuids[i]) return kGamepadWords[i];
    return nullptr;
}

std::uint32_t DeviceKindFromWord(const char* word)
{
    std::uint32_t kind = 0;
    // Both a null word and a failed lookup give 0, the value of kDeviceKindNone.
    return word != nullptr && WordLookup(kDeviceKinds, word, std::strlen(word), kind) ? kind : 0;
}

const char* DeviceKindWord(std::uint32_t kind)
{
    return WordOf(kDeviceKinds, kind);
}

bool SubControlFromWord(const char* word, std::uint32_t& out)
{
    return word != nullptr && WordLookup(kSubControls, word, std::strlen(word), out);
}

const char* SubControlWord(std::uint32_t sub)
{
    return WordOf(kSubControls, sub);
}

// Walks the text from slash to slash and ORs the bits of each word: "Down/Tap" gives 0x01 | 0x04 =
// 0x05, and "DblClickDown/DblClickUp" gives 0x18, the same as "DblClick". Spaces are not skipped,
// so "Down / Tap" is refused.
bool ActivationFromText(const char* text, std::uint32_t& out)
{
    if (text == nullptr || *text == 0) return false;
    std::uint32_t result = 0;
    const char* start = text;
    for (;;) {
        const char* end = std::strchr(start, '/');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - start) : std::strlen(start);
        std::uint32_t bits = 0;
        // An empty piece fails the whole text, which covers a leading slash, a trailing one as in
        // "Down/" and a doubled one.
        if (length == 0 || !WordLookup(kActivations, start, length, bits)) return false;
        result |= bits;
        if (end == nullptr) break;
        start = end + 1;
    }
    // Stored only after the last word was accepted, so a refused text leaves the caller's value
    // alone even when its first words were good.
    out = result;
    return true;
}

// Combinations with a row of their own do have a word: 0x03, 0x18 and 0x60 give "Click",
// "DblClick" and "MouseDblClick". Others, such as 0x05, give null, and the caller has to spell
// them from single bits.
const char* ActivationWord(std::uint32_t activation)
{
    return WordOf(kActivations, activation);
}

std::uint32_t SubControlTextToken(std::uint32_t sub)
{
    switch (sub) {
    case kSubControlAxisPositive: return 152672291;
    case kSubControlAxisNegative: return 254070819;
    case kSubControlPovUp: return 194978384;
    case kSubControlPovRight: return 35734532;
    case kSubControlPovDown: return 253971790;
    case kSubControlPovLeft: return 254062660;
    // Reached for kSubControlNone and for any number outside the six cases.
    default: return 0;
    }
}
