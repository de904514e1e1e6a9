// ScriptAssembler: writes small compiled script images for tests, in the stored image layout
// (magic, version 38, sections), so that tests exercise the real reader, the program builder
// and the link step.
//
// Code is emitted instruction by instruction; jumps name labels that are resolved when the
// image is written (signed byte offsets from the word after the instruction word; switch
// tables from the end of their pair table). Classes are records of the record list: id,
// default member values, handle members, method offsets and export table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/interp/InterpValue.h"

class ScriptImage;

namespace testsupport {

class ScriptAssembler {
public:
    struct Label {
        std::uint32_t id;
    };
    struct ClassSpec {
        std::int16_t id = 0;
        std::vector<InterpValue> defaults;
        std::vector<std::uint16_t> handleMembers;
        std::vector<std::uint32_t> methods;
        std::vector<std::int16_t> exports;
    };

    // --- Code ----------------------------------------------------------------------------
    std::uint32_t Here() const { return static_cast<std::uint32_t>(m_code.size() * 4); }
    // One instruction word: opcode, tag byte, 16-bit immediate.
    ScriptAssembler& Op(std::uint8_t opcode, std::uint16_t immediate = 0, std::uint8_t tag = 0);
    ScriptAssembler& OpS(std::uint8_t opcode, std::int16_t immediate)
    {
        return Op(opcode, static_cast<std::uint16_t>(immediate));
    }
    ScriptAssembler& Word(std::uint32_t word);

    // Frequent forms.
    ScriptAssembler& Enter(std::uint16_t localSlots, std::uint16_t argumentSlots)
    {
        return Op(16).Word((std::uint32_t{argumentSlots} * 8u << 16) | (std::uint32_t{localSlots} * 8u));
    }
    ScriptAssembler& PushInt(std::int32_t v) { return Op(1, 0, 2).Word(static_cast<std::uint32_t>(v)); }
    ScriptAssembler& PushFloat(float v);
    ScriptAssembler& PushInt64(std::int64_t v);
    ScriptAssembler& PushDouble(double v);
    ScriptAssembler& CallCode(std::uint32_t offset) { return Op(22).Word(offset); }
    ScriptAssembler& CallNative(std::uint32_t nativeId, std::uint16_t argumentBytes)
    {
        return Op(21, argumentBytes).Word(nativeId);
    }
    // A by-reference argument is two frame slots (its container's handle, then the slot index)
    // at frame offsets `slot` and `slot + 1` (negative: the arguments); the caller's variable it names
    // holds a word, a handle of an object (a text, a container) or the first half of a wide
    // value. Load pushes the variable's first slot; Store writes the stack top into it and
    // pops it.
    ScriptAssembler& LoadReference(std::int16_t slot)
    {
        return OpS(67, slot).OpS(67, static_cast<std::int16_t>(slot + 1)).Op(220);
    }
    ScriptAssembler& StoreReference(std::int16_t slot)
    {
        return OpS(67, slot).OpS(67, static_cast<std::int16_t>(slot + 1)).Op(222).Op(10);
    }

    Label NewLabel();
    void Bind(Label label);
    std::uint32_t OffsetOf(Label label) const;
    // A jump-like instruction (84-86, 153, 154, 196-219) to the label.
    ScriptAssembler& Jump(std::uint8_t opcode, Label target);
    // Opcode 87 or 216 (32-bit keys) over {value, label} pairs.
    ScriptAssembler& Switch32(std::uint8_t opcode, Label defaultTarget,
                              const std::vector<std::pair<std::int32_t, Label>>& cases);
    // Opcode 88 or 217 (64-bit keys).
    ScriptAssembler& Switch64(std::uint8_t opcode, Label defaultTarget,
                              const std::vector<std::pair<std::int64_t, Label>>& cases);

    // --- Tables --------------------------------------------------------------------------
    // Class record at the index (the table grows; missing indices stay absent records); each
    // index is given once.
    void SetClass(std::uint32_t index, const ClassSpec& spec);
    void AddString(const std::u16string& text) { m_strings.push_back(text); }
    // How many strings the table holds: the index the next one takes.
    std::uint32_t StringCount() const { return static_cast<std::uint32_t>(m_strings.size()); }
    void AddDataClass(std::uint32_t classIndex) { m_dataClasses.push_back(classIndex); }
    // Member tables of the name-based saved-state forms (which 0: flag 0x4000, 1: 0x2000).
    struct MemberSpec {
        std::uint32_t nameId;
        std::uint16_t index;
        std::uint8_t tag;
    };
    void SetMemberTable(int which, std::uint32_t classId, const std::vector<MemberSpec>& members)
    {
        m_memberTables[which & 1].emplace_back(classId, members);
    }
    // Typed members a loaded object is verified against: {member index, tag, class}.
    struct TypedSpec {
        std::uint16_t index;
        std::uint8_t tag;
        std::uint16_t classIndex;
    };
    void SetTypedMembers(std::uint32_t classId, const std::vector<TypedSpec>& members)
    {
        m_typed.emplace_back(classId, members);
    }
    // Derivation chains: entry i holds the next index of i's chain, -1 ends it.
    void SetChain(const std::vector<std::int32_t>& chain) { m_chain = chain; }

    // The image bytes, and the image read from them (false when the reader refused them). The
    // image may refer to the bytes: keep the assembler alive while the image is used.
    std::vector<std::uint8_t> ImageBytes() const;
    bool Load(ScriptImage& image) const;

private:
    struct Fixup {
        enum Kind { Immediate, Word } kind;
        std::size_t at;     // word index to patch
        std::uint32_t base; // byte offset the jump counts from
        std::uint32_t label;
    };
    std::vector<std::uint32_t> m_code;
    std::vector<std::int64_t> m_labels; // byte offset, -1 unbound
    std::vector<Fixup> m_fixups;
    std::vector<std::pair<bool, ClassSpec>> m_classes;
    std::vector<std::u16string> m_strings;
    std::vector<std::uint32_t> m_dataClasses;
    std::vector<std::int32_t> m_chain;
    std::vector<std::pair<std::uint32_t, std::vector<MemberSpec>>> m_memberTables[2];
    std::vector<std::pair<std::uint32_t, std::vector<TypedSpec>>> m_typed;
    mutable std::vector<std::uint8_t> m_loaded;
};

} // namespace testsupport
