/*
 * Converts a key map between its in-memory form and a text tree with four top-level parts, and
 * moves that tree to and from files and strings. Reading parses text into a tree, then fills the
 * map part by part: name and GUID, devices, meta keys, bindings. Devices have to come first,
 * because the control specs in the later parts hold indices that are checked against the device
 * table. Writing builds the same four parts in the same positions, since the reader finds them by
 * position. Actions and input maps are stored by name, translated through the names object the
 * caller passes in. A failed read can leave the map partly filled.
 */
#include "engine/client/cinputmap/KeyMapFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/pfile/PFileNode.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/pparser/NewParser.h"
#include "engine/shared/pparser/PFileParser.h"

// ---- Names through the enumerations ------------------------------------------------------

bool EnumKeyMapNames::ActionName(std::uint32_t action, RefString& out)
{
    // Actions and input maps are looked up under different enumeration keys, so the same number
    // may stand for an action in one and an input map in the other.
    return EnumMapper::LookupName(kActionEnumKey, action, out);
}
bool EnumKeyMapNames::ActionValue(const RefString& name, std::uint32_t& out)
{
    return EnumMapper::LookupValue(kActionEnumKey, name, out);
}
bool EnumKeyMapNames::InputMapName(std::uint32_t id, RefString& out)
{
    return EnumMapper::LookupName(kInputMapEnumKey, id, out);
}
bool EnumKeyMapNames::InputMapValue(const RefString& name, std::uint32_t& out)
{
    return EnumMapper::LookupValue(kInputMapEnumKey, name, out);
}
std::uint32_t EnumKeyMapNames::ToggleType(std::uint32_t action)
{
    // Without a table the toggle type is 0, which ReadBinding does not restrict, so its activation
    // check then lets each action through.
    return m_table != nullptr ? m_table->GetToggleType(action) : 0;
}

namespace {

// Accepts a null node and gives back empty text for it, so the result of GetChild can be passed in
// unchecked. ParseUnsigned refuses empty text, so a missing number fails in the same way as a
// malformed one.
RefString TextOf(PFileNode* node)
{
    RefString text;
    if (node != nullptr) node->GetText(text);
    return text;
}

// The node must not be null; callers that may lack one pass its parent instead. Arguments for %s
// are plain C strings, and a temporary such as TextOf(node).CStr() lives long enough because the
// message is formatted before the call returns.
void Report(PFileNode* node, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RefString message;
    message.FormatV(format, args);
    va_end(args);
    node->ReportError(message);
}

// Decimal, or hexadecimal after "0x"; the whole text must be the number.
bool ParseUnsigned(const char* text, std::uint64_t& out)
{
    if (text == nullptr || *text == 0) return false;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
        // A bare "0x" has no digits and is refused; without this check the loop below would not
        // run and the text would count as 0.
        if (*text == 0) return false;
    }
    std::uint64_t value = 0;
    for (const char* p = text; *p != 0; ++p) {
        int digit = -1;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        // Signs, blanks and trailing characters end up here too. There is no octal form: "010"
        // reads as ten.
        if (digit < 0) return false;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so the value going into the next step fits 32 bits and the
        // 64-bit product cannot wrap. For example "4294967295" passes, while "4294967296" goes
        // over the limit on its last digit.
        if (value > 0xFFFFFFFFull) return false;
    }
    out = value;
    return true;
}

// Splits off one leading minus and leaves the rest to ParseUnsigned, so "-3" gives -3, while "-"
// alone and null fail. On failure the output keeps the value the caller gave it.
bool ParseSigned(const char* text, std::int64_t& out)
{
    const bool negative = text != nullptr && *text == '-';
    std::uint64_t magnitude = 0;
    if (!ParseUnsigned(negative ? text + 1 : text, magnitude)) return false;
    out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// An enumeration value by name, or by number with the warning.
bool ReadEnum(PFileNode* node, bool action, KeyMapNames& names, std::uint32_t& out)
{
    const RefString text = TextOf(node);
    // The name is tried before the number, so an enumeration name made up of digits would be taken
    // as a name.
    if (action ? names.ActionValue(text, out) : names.InputMapValue(text, out)) return true;
    std::uint64_t number = 0;
    if (ParseUnsigned(text.CStr(), number)) {
        RefString name;
        const std::uint32_t value = static_cast<std::uint32_t>(number);
        // A number counts only if the enumeration has a name for it. This keeps out values that
        // could not be written back by name, and it also supplies the name for the warning.
        if (action ? names.ActionName(value, name) : names.InputMapName(value, name)) {
            RefString warning;
            warning.Format("Enum '%s' was stored on disk as a NUMBER ('%s') instead of as an enum NAME string.  It "
                           "was loaded OK, but this data should really be re-saved to disk with the latest tools.  "
                           "Enum values stored as numbers on disk can cause serious problems when our central "
                           "mapping tables are reset.",
                           name.CStr(), text.CStr());
            node->ReportWarning(warning);
            out = value;
            return true;
        }
        Report(node,
               "Invalid enum name '%s', and we couldn't find an enum value that matches this number.  This data "
               "should really be stored in string format instead of as a number.",
               text.CStr());
        return false;
    }
    // Reached when the text is neither a known name nor a number of at most 32 bits, so a number
    // that is too large gets this message and not the one above.
    Report(node, "Invalid enum name '%s'", text.CStr());
    return false;
}

// A GUID node: a GUID word, or eleven numbers (DWORD WORD WORD and eight BYTEs) below it.
bool ReadGuid(PFileNode* node, GUID& out)
{
    // Callers pass the first child of a node directly, so a missing GUID node arrives here as null
    // and is an ordinary failure.
    if (node == nullptr) return false;
    if (GuidFromWord(TextOf(node).CStr(), out)) return true;
    if (node->GetChildCount() != 11) return false;
    std::uint64_t fields[11] = {};
    // The largest value each field can hold, in file order. Comparing against it before the casts
    // below means an oversized number is refused and not cut down: 0x10000 in the second field
    // fails where a cast would have made it 0.
    const std::uint64_t limits[11] = {0xFFFFFFFFull, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (std::uint32_t i = 0; i < 11; ++i)
        if (!ParseUnsigned(TextOf(node->GetChild(i)).CStr(), fields[i]) || fields[i] > limits[i]) return false;
    // Filled in only once all eleven numbers have passed, so a bad number does not leave a
    // half-written GUID.
    out.Data1 = static_cast<std::uint32_t>(fields[0]);
    out.Data2 = static_cast<std::uint16_t>(fields[1]);
    out.Data3 = static_cast<std::uint16_t>(fields[2]);
    for (int i = 0; i < 8; ++i)
        out.Data4[i] = static_cast<std::uint8_t>(fields[3 + i]);
    return true;
}

// The inverse of ReadGuid: one word when the GUID has one, otherwise eleven child nodes in the
// order and widths that ReadGuid expects.
void WriteGuid(PFileNode* node, const GUID& guid)
{
    if (const char* word = WordOfGuid(guid)) {
        node->SetText(RefString(word));
        return;
    }
    node->SetText(RefString("GUID"));
    // Taking the value as unsigned widens the 16-bit and 8-bit fields, so one lambda and the %x
    // formats serve all of them.
    auto add = [&](const char* format, unsigned value) {
        if (PFileNode* child = node->CreateChild()) child->SetText(RefString::FromFormat(format, value));
    };
    add("0x%08x", guid.Data1);
    add("0x%04x", guid.Data2);
    add("0x%04x", guid.Data3);
    for (int i = 0; i < 8; ++i)
        add("0x%02x", guid.Data4[i]);
}

// The children of spec form {device index, constant name[, sub-control word]}.
bool ReadControlSpec(PFileNode* spec, const KeyMap& map, std::uint32_t& key)
{
    // The spec's own text is not looked at here, because it means different things to the callers:
    // the bit number for a meta key, the User mark for a binding.
    const std::uint32_t count = spec->GetChildCount();
    if (count != 2 && count != 3) {
        Report(spec, "ERROR - Must have 2 or 3 sub nodes, has %d instead.\n", static_cast<int>(count));
        return false;
    }
    PFileNode* deviceNode = spec->GetChild(0);
    const RefString deviceText = TextOf(deviceNode);
    std::uint64_t device = 0;
    // An index past the device table would later index past it: refused like one past 256.
    if (!ParseUnsigned(deviceText.CStr(), device) || device >= 256 || device >= map.devices.size()) {
        Report(deviceNode, "ERROR - invalid device index \"%s\"\n", deviceText.CStr());
        return false;
    }
    PFileNode* nameNode = spec->GetChild(1);
    const RefString name = TextOf(nameNode);
    const std::uint32_t code = NameToCode(name.CStr());
    // A control key has 16 bits for the code, so a result of 0x10000 or more cannot be a code and
    // is treated as an unknown name.
    if (code >= 0x10000) {
        Report(nameNode, "ERROR - invalid device constant name \"%s\"\n", name.CStr());
        return false;
    }
    // Stays in place when the spec has only two children; WriteControlSpec leaves out the third
    // child for this same value, so the short form survives a round trip.
    std::uint32_t sub = kSubControlNone;
    if (count == 3) {
        PFileNode* subNode = spec->GetChild(2);
        const RefString subText = TextOf(subNode);
        if (!SubControlFromWord(subText.CStr(), sub)) {
            Report(subNode, "ERROR - invalid sub control index \"%s\"\n", subText.CStr());
            return false;
        }
    }
    // The key is set only on success. The checks above keep the device within 8 bits and the code
    // within 16, so MakeControlKey masks nothing off either of them.
    key = MakeControlKey(static_cast<std::uint32_t>(device), sub, code);
    return true;
}

// Adds the children that ReadControlSpec reads, in the same order. On failure some children may
// already have been added, so the caller has to remove the node; WriteKeyMapTree does so for meta
// keys and bindings alike.
bool WriteControlSpec(PFileNode* spec, const KeyMap& map, std::uint32_t key)
{
    const std::uint32_t device = ControlKeyDevice(key);
    // The name depends on the kind of device as well as on the code, so the device index is first
    // turned into a kind through the map's table.
    const char* name = CodeToName(map.DeviceKind(device), ControlKeyCode(key));
    if (name == nullptr) return false;
    PFileNode* index = spec->CreateChild();
    PFileNode* constant = spec->CreateChild();
    if (index == nullptr || constant == nullptr) return false;
    index->SetText(RefString::FromFormat("%u", device));
    constant->SetText(RefString(name));
    if (ControlKeySub(key) != kSubControlNone) {
        const char* word = SubControlWord(ControlKeySub(key));
        PFileNode* sub = spec->CreateChild();
        if (word == nullptr || sub == nullptr) return false;
        sub->SetText(RefString(word));
    }
    return true;
}

bool ReadDevices(PFileNode* part, KeyMap& map)
{
    // Entries are appended, and a control spec refers to a device by its position in the table.
    // The map should therefore come in with an empty table, or the file's indices would point at
    // entries that were there before.
    for (std::uint32_t i = 0; i < part->GetChildCount(); ++i) {
        PFileNode* child = part->GetChild(i);
        const RefString kindText = TextOf(child);
        const std::uint32_t kind = DeviceKindFromWord(kindText.CStr());
        GUID guid{};
        // The limit of 256 follows from the 8 bits a control key has for the device index.
        if (kind == 0 || !ReadGuid(child->GetChild(0), guid) || map.devices.size() >= 256) {
            Report(child, "ERROR - not a valid device \"%s\"\n", kindText.CStr());
            return false;
        }
        map.devices.push_back(KeyMapDevice{kind, guid});
    }
    // Runs before meta keys and bindings are read, so their specs may also refer to built-in
    // devices that the file does not list. Appending leaves the indices of the listed devices
    // unchanged.
    map.AddBuiltInDevices();
    return true;
}

bool ReadMetaKeys(PFileNode* part, KeyMap& map)
{
    for (std::uint32_t i = 0; i < part->GetChildCount(); ++i) {
        PFileNode* child = part->GetChild(i);
        std::int64_t bit = 0;
        // Parsed as signed so that an entry such as -3 is reported with its own value; text that
        // is no number is reported as 0. The range check also keeps the shift below between 0 and
        // 31.
        if (!ParseSigned(TextOf(child).CStr(), bit) || bit < 1 || bit > 32) {
            Report(child, "ERROR - Invalid index %d, index must be between 1 and 32\n", static_cast<int>(bit));
            return false;
        }
        std::uint32_t key = 0;
        if (!ReadControlSpec(child, map, key)) {
            Report(child, "ERROR - Invalid device.\n");
            return false;
        }
        // Bit 1 becomes 0x80000000 and bit 32 becomes 1. This matches ReverseBits32 on a binding's
        // flags, where file value 0x01 also becomes 0x80000000, so the two masks can be compared
        // directly.
        map.AddMetaKey(key, 0, 1u << (32 - bit));
    }
    return true;
}

// One binding; false when it is left out. failsMap is set when the failure loses the map.
bool ReadBinding(PFileNode* node, KeyMap& map, InputMap& inputMap, KeyMapNames& names, bool& failsMap)
{
    // Children are found by position: control spec, meta flags, activation. The last two are
    // optional, but an activation can only be given when the flags stand before it.
    std::uint32_t action = 0;
    if (!ReadEnum(node, true, names, action)) return false;
    PFileNode* spec = node->GetChild(0);
    std::uint32_t key = 0;
    if (spec == nullptr || !ReadControlSpec(spec, map, key)) {
        // ReadControlSpec has already reported the exact cause if there was a spec; this message
        // adds that it belongs to a binding. Only this binding is lost, as failsMap stays false.
        Report(spec != nullptr ? spec : node, "ERROR - invalid Control Specification\n");
        return false;
    }
    // Only the text "User" marks a user binding; other text, including the "Old" that the writer
    // puts there, gives a default one.
    const bool user = spec->IsNamed("User");
    std::uint32_t flags = 0;
    if (PFileNode* metaNode = node->GetChild(1)) {
        const RefString text = TextOf(metaNode);
        std::uint64_t value = 0;
        if (!ParseUnsigned(text.CStr(), value)) {
            Report(metaNode, "ERROR - invalid MetaKey flags \"%s\"\n", text.CStr());
            // Unlike a bad action or control, a malformed flags or activation value costs the
            // whole input map and ends the read.
            failsMap = true;
            return false;
        }
        flags = static_cast<std::uint32_t>(value);
    }
    std::uint32_t activation = kActivationDefault;
    // Kept as text only for the message below, and has to agree with kActivationDefault, which
    // applies when the file gives no activation.
    RefString activationText("Click");
    if (PFileNode* activationNode = node->GetChild(2)) {
        activationText = TextOf(activationNode);
        if (!ActivationFromText(activationText.CStr(), activation)) {
            Report(activationNode, "ERROR - invalid control range \"%s\"\n", activationText.CStr());
            failsMap = true;
            return false;
        }
    }
    const std::uint32_t toggle = names.ToggleType(action);
    // Actions with toggle type 3 or 6 need an activation with at least one press bit. The binding
    // is dropped without failing the map.
    if ((toggle == 3 || toggle == 6) && (activation & kActivationPressMask) == 0) {
        Report(node, "Cannot use that activation type (%s) with '%s' because of its toggle type (%s)",
               activationText.CStr(), TextOf(node).CStr(), "momentary, etc.");
        return false;
    }
    // File flags 0x06, which are meta keys 2 and 3, are stored as 0x60000000, the masks 1 << 30
    // and 1 << 29 combined.
    inputMap.Add(KeyBindingInfo{key, 0, ReverseBits32(flags), activation, user, action}, user ? kBindingFlagUser : 0);
    return true;
}

bool ReadBindings(PFileNode* part, KeyMap& map, KeyMapNames& names)
{
    // Holds ids and not texts, so a map listed once by name and once by number is still found to
    // be a duplicate. Without this check GetOrCreateInputMap would quietly merge the two lists.
    std::vector<std::uint32_t> seen;
    for (std::uint32_t i = 0; i < part->GetChildCount(); ++i) {
        PFileNode* child = part->GetChild(i);
        std::uint32_t id = 0;
        if (!ReadEnum(child, false, names, id)) {
            Report(child, "ERROR - invalid input map name \"%s\" found.", TextOf(child).CStr());
            return false;
        }
        for (std::uint32_t earlier : seen) {
            if (earlier == id) {
                Report(child, "ERROR - duplicate input map name \"%s\" found.", TextOf(child).CStr());
                return false;
            }
        }
        seen.push_back(id);
        InputMap* inputMap = map.GetOrCreateInputMap(id);
        bool failsMap = false;
        // The return value is ignored on purpose: a binding that is left out does not stop the
        // others. The loop also goes on after failsMap is set, so errors in the remaining bindings
        // are still reported.
        for (std::uint32_t j = 0; j < child->GetChildCount(); ++j)
            ReadBinding(child->GetChild(j), map, *inputMap, names, failsMap);
        if (failsMap) {
            // Takes away the bindings already added to this map. Input maps read before it stay in
            // the key map, although the read as a whole returns false.
            map.RemoveInputMap(id);
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadKeyMapTree(PFileNode* root, KeyMap& map, KeyMapNames& names)
{
    if (root == nullptr) return false;
    if (root->GetChildCount() != 4) {
        root->ReportError(RefString("ERROR - must have exactly 4 parts (Name, Devices, MetaKeys, Bindings)\n"));
        return false;
    }
    PFileNode* nameNode = root->GetChild(0);
    map.name = TextOf(nameNode);
    // The GUID is the first child of the name node and not a part of its own, which is why four
    // parts are enough.
    PFileNode* guidNode = nameNode->GetChild(0);
    if (!ReadGuid(guidNode, map.guid)) {
        Report(guidNode != nullptr ? guidNode : nameNode, "ERROR - invalid GUID \"%s\"\n", TextOf(guidNode).CStr());
        return false;
    }
    // The && chain fixes the order and stops at the first part that fails, so bindings are not
    // read against a device table that is incomplete.
    return ReadDevices(root->GetChild(1), map) && ReadMetaKeys(root->GetChild(2), map) &&
           ReadBindings(root->GetChild(3), map, names);
}

// Returns false at once when a node cannot be created or an input map has no name. A meta key or
// action that cannot be written is left out instead and the rest goes on, with false returned at
// the end.
bool WriteKeyMapTree(const KeyMap& map, PFileNode* root, KeyMapNames& names)
{
    PFileNode* nameNode = root->CreateChild();
    if (nameNode == nullptr) return false;
    nameNode->SetText(map.name);
    nameNode->AppendComment(RefString(KeyMapCommentBlock()));
    if (PFileNode* guid = nameNode->CreateChild()) WriteGuid(guid, map.guid);

    PFileNode* devices = root->CreateChild();
    if (devices == nullptr) return false;
    devices->SetText(RefString("Devices"));
    for (const KeyMapDevice& device : map.devices) {
        const char* word = DeviceKindWord(device.kind);
        if (word == nullptr) continue;
        PFileNode* child = devices->CreateChild();
        if (child == nullptr) return false;
        child->SetText(RefString(word));
        if (PFileNode* guid = child->CreateChild()) WriteGuid(guid, device.guid);
    }

    bool ok = true;
    PFileNode* metaKeys = root->CreateChild();
    if (metaKeys == nullptr) return false;
    metaKeys->SetText(RefString("MetaKeys"));
    for (const MetaKeyRecord& record : map.MetaKeys()) {
        // A zero mask has no bit number to write, and __builtin_ctz is undefined for zero.
        if (record.mask == 0) continue;
        PFileNode* child = metaKeys->CreateChild();
        if (child == nullptr) return false;
        // Undoes the shift in ReadMetaKeys: mask 0x40000000 has its lowest set bit at 30, so the
        // entry is written as 2.
        const int lowest = __builtin_ctz(record.mask);
        child->SetText(RefString::FromFormat("%d", 32 - lowest));
        if (!WriteControlSpec(child, map, record.controlKey)) {
            // Drops the half-built entry, as ReadControlSpec would refuse a spec without its two
            // children and fail the whole read.
            metaKeys->RemoveChild(child);
            ok = false;
        }
    }

    PFileNode* bindings = root->CreateChild();
    if (bindings == nullptr) return false;
    bindings->SetText(RefString("Bindings"));
    for (const auto& inputMap : map.InputMaps()) {
        RefString mapName;
        if (!names.InputMapName(inputMap->GetId(), mapName)) return false;
        PFileNode* mapNode = bindings->CreateChild();
        if (mapNode == nullptr) return false;
        mapNode->SetText(mapName);
        for (const auto& binding : inputMap->Bindings()) {
            PFileNode* node = mapNode->CreateChild();
            if (node == nullptr) return false;
            RefString actionName;
            if (!names.ActionName(binding->action, actionName)) {
                // The error goes to the input map's node, because the binding's own node is
                // removed from the tree.
                mapNode->RemoveChild(node);
                mapNode->ReportError(RefString("ERROR - failed to write action.\n"));
                ok = false;
                continue;
            }
            node->SetText(actionName);
            PFileNode* spec = node->CreateChild();
            if (spec == nullptr || !WriteControlSpec(spec, map, binding->key)) {
                mapNode->ReportError(RefString("ERROR - failed to write control spec.\n"));
                mapNode->RemoveChild(node);
                continue;
            }
            spec->SetText(RefString(binding->user ? "User" : "Old"));
            // The flags are written even when they are zero if an activation is to follow. The
            // reader takes the second child as flags and the third as activation, so without this
            // node the activation word would be parsed as a number.
            if (binding->metaMask != 0 || binding->activation != kActivationDefault) {
                if (PFileNode* flags = node->CreateChild())
                    flags->SetText(RefString::FromFormat("0x%08x", ReverseBits32(binding->metaMask)));
            }
            if (binding->activation != kActivationDefault) {
                const char* word = ActivationWord(binding->activation);
                if (word != nullptr && std::strcmp(word, "Analog") != 0) {
                    if (PFileNode* activation = node->CreateChild()) activation->SetText(RefString(word));
                }
            }
        }
    }
    return ok;
}

namespace {

// Owns one reference to the root node and releases it on each way out of the four functions below,
// early returns included. Creation may give null, which those functions check first.
struct NodeHolder {
    PFileNode* node = PFileNode::Create();
    ~NodeHolder()
    {
        if (node != nullptr) node->Release();
    }
};

} // namespace

bool ReadKeyMapFile(const RefString& path, KeyMap& map, KeyMapNames& names)
{
    NodeHolder root;
    if (root.node == nullptr) return false;
    PFileParser parser;
    if (!parser.ReadFile(root.node, path, false)) return false;
    return ReadKeyMapTree(root.node, map, names);
}

// Differs from ReadKeyMapFile only in where the tree comes from; "-string-" is passed to the
// parser where a file would have its name.
bool ReadKeyMapText(const RefString& text, KeyMap& map, KeyMapNames& names)
{
    NodeHolder root;
    if (root.node == nullptr) return false;
    PFileParser parser;
    if (!parser.GetReader().ParseString(root.node, text, RefString("-string-"), RefString())) return false;
    return ReadKeyMapTree(root.node, map, names);
}

bool WriteKeyMapFile(const RefString& path, const KeyMap& map, KeyMapNames& names)
{
    NodeHolder root;
    if (root.node == nullptr) return false;
    const bool complete = WriteKeyMapTree(map, root.node, names);
    PFileParser parser;
    // The write stands on the left of && so that it also runs when the tree is incomplete. A false
    // result therefore does not mean that no file was written.
    return parser.WriteFile(root.node, path) && complete;
}

bool WriteKeyMapText(RefString& out, const KeyMap& map, KeyMapNames& names)
{
    NodeHolder root;
    if (root.node == nullptr) return false;
    const bool complete = WriteKeyMapTree(map, root.node, names);
    PFileParser parser;
    // As with the file version, the string is produced even when the tree writer returned false.
    return parser.WriteString(root.node, out) && complete;
}

// Returns a string literal, which the caller must not free. WriteKeyMapTree attaches it to the
// name node as a comment for people who edit the file. The readers here take nothing from it, so
// when accepted words or the layout change, this text has to be changed by hand as well.
const char* KeyMapCommentBlock()
{
    return " This section gets filled out on end-user machines if they have\n"
           " devices other than the keyboard and mouse attached.  The keyboard is\n"
           " always device 0 and the mouse is always device 1; listing them here is\n"
           " allowed but not needed.  A device is its kind (Keyboard, Mouse,\n"
           " Joystick or Virtual) followed by its GUID: one of the words\n"
           " GUID_SysKeyboard, GUID_SysMouse, GUID_Virtual, GUID_SysJoystick,\n"
           " GUID_XInput1 to GUID_XInput4, or the eleven numbers\n"
           " DWORD WORD WORD BYTE BYTE BYTE BYTE BYTE BYTE BYTE BYTE in hex or decimal.\n"
           "\n"
           " MetaKeys: each entry is a meta-key bit from 1 to 32 followed by the\n"
           " device index and the button identifier that sets the bit while it is\n"
           " held.  Several keys may set the same bit (left and right Shift, for\n"
           " example).  Only buttons can be meta keys.  Bits combine in a binding's\n"
           " MetaKey value: with Shift as 1, Control as 2 and Alt as 3, Control+Alt\n"
           " is 0x06.\n"
           "\n"
           " Bindings: under each input map, each action is followed by its\n"
           " control [Device KeyIndex SubControl], then the optional MetaKey value\n"
           " and the optional ActivationType.  Device is the index in the Devices\n"
           " list, KeyIndex a DIK_, DIMOFS_ or DIJOFS_ define.  When several\n"
           " bindings match, the action matching the most meta bits wins, and ties\n"
           " go to the lowest meta index: with shift as index 1, Ctrl+Shift+X picks\n"
           " the Shift+X binding over Ctrl+X.\n"
           "\n"
           " ActivationType words, joined with '/': Down, Up, Click (Down and Up),\n"
           " Tap, DblClickDown, DblClickUp, DblClick, NearbyDown, NearbyUp,\n"
           " MouseDblClick.  A Tap is also a ButtonUp and a DblClick is also a\n"
           " ButtonDown.  The default is Down and Up.  Nearby limits a double click\n"
           " to a small movement of the cursor.\n"
           "\n"
           " SubControl words: None, AxisPositive, AxisNegative, POVUp, POVRight,\n"
           " POVDown, POVLeft: a button made from one half of an axis or one\n"
           " direction of a hat switch.\n";
}
