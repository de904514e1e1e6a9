// KeyMapFile: the text form of a KeyMap ("qorin.keymap"), a property-file tree of exactly four
// top-level nodes: the name (with the key map's GUID), "Devices", "MetaKeys" and "Bindings".
//
// The reader reports every problem on the node it concerns and fills the key map it is given
// only as far as it got; callers read into a temporary key map and merge it on success, so a
// file that fails changes nothing. Numbers for enumeration values load with a warning.
// Device indices must name an entry of the device table (after the built-in devices were
// added), not merely be below 256, so nothing indexes past the table.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class KeyMap;
class PFileNode;
class InputCommandTable;

// The names of actions (enumeration 27) and input maps (enumeration 62), and the toggle
// type of an action, as the reader and the writer need them.
class KeyMapNames {
public:
    virtual ~KeyMapNames() = default;
    virtual bool ActionName(std::uint32_t action, RefString& out) = 0;
    virtual bool ActionValue(const RefString& name, std::uint32_t& out) = 0;
    virtual bool InputMapName(std::uint32_t id, RefString& out) = 0;
    virtual bool InputMapValue(const RefString& name, std::uint32_t& out) = 0;
    // 0 when unknown.
    virtual std::uint32_t ToggleType(std::uint32_t action) = 0;
};

// The names through the enumeration mappers (keys 27 and 62) and the toggle types of an
// action table (none: every action unknown).
class EnumKeyMapNames final : public KeyMapNames {
public:
    explicit EnumKeyMapNames(const InputCommandTable* table = nullptr) : m_table(table) {}
    bool ActionName(std::uint32_t action, RefString& out) override;
    bool ActionValue(const RefString& name, std::uint32_t& out) override;
    bool InputMapName(std::uint32_t id, RefString& out) override;
    bool InputMapValue(const RefString& name, std::uint32_t& out) override;
    std::uint32_t ToggleType(std::uint32_t action) override;

private:
    const InputCommandTable* m_table;
};

inline constexpr std::uint32_t kActionEnumKey = 27;
inline constexpr std::uint32_t kInputMapEnumKey = 62;

// Reads the four parts under root into map; true when all four were read.
bool ReadKeyMapTree(PFileNode* root, KeyMap& map, KeyMapNames& names);
// Fills root with the four parts; false when an action or a control could not be written
// (what could be written is there).
bool WriteKeyMapTree(const KeyMap& map, PFileNode* root, KeyMapNames& names);

// Parses the file and reads it into map (which should be empty); false on any failure.
bool ReadKeyMapFile(const RefString& path, KeyMap& map, KeyMapNames& names);
// Parses text (a file's contents) the same way.
bool ReadKeyMapText(const RefString& text, KeyMap& map, KeyMapNames& names);
// Writes the tree of map to the file.
bool WriteKeyMapFile(const RefString& path, const KeyMap& map, KeyMapNames& names);
bool WriteKeyMapText(RefString& out, const KeyMap& map, KeyMapNames& names);

// The explanatory comment block the writer attaches to the name node.
const char* KeyMapCommentBlock();
