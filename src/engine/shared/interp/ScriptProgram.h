// ScriptProgram: the compiled program as the interpreter runs it, built from a ScriptImage.
//
// The image's sections are taken as follows: the byte block is the code (32-bit instruction
// words), the string list the string constants, the record list the class table (record i is
// class i: its id, member count, default member values, handle members, method table and
// export table), the first key set the set of data classes, the triple map the typed members
// a loaded object is verified against, the two pair maps the member tables of the name-based
// saved-state forms, and the integer list the derivation chains.
//
// The program owns a copy of the code, padded with words that are not instructions so that a
// run falling off the end stops with an error instead of reading past the block. Linking
// (Interpreter.cpp) replaces the operand words of opcodes 12, 14, 21 and 22 by indices into a
// side table of resolved operands; the code stays 32-bit words on every host.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/interp/InterpLoopPlan.h"
#include "engine/shared/interp/InterpValue.h"
#include "engine/shared/interp/NativeHandler.h"

class ScriptImage;
struct ValueTypeDescriptor;
struct ScriptTriple;
template <class T> class Buffer;

class ScriptClass {
public:
    std::int32_t id = -1;
    std::uint32_t index = 0; // position in the class table
    std::uint32_t slotCount = 0;
    std::vector<InterpValue> defaults;        // one per member slot
    std::vector<std::uint32_t> handleMembers; // member indices the collector follows
    std::vector<std::uint32_t> methods;       // code offsets; 0xFFFFFFFF is no method
    std::vector<std::int32_t> exports;        // exported function number -> method index, -1 none

    // True when method 0 (the initialiser) is missing.
    bool LacksInitialiser() const noexcept { return methods.empty() || methods[0] == 0xFFFFFFFFu; }
};

// An operand that linking resolved; the operand word then holds its index in the side table.
// A native call whose native has a leaf form (NativeHandler.h) that this call site passes enough
// argument slots for also carries kLeafNativeCall in its word; its entry is the leaf body and the
// entry after it the argument bytes the site was checked for, which the call compares with its
// own (a word that only looks like a linked leaf call, in code jumped into the middle of, is
// refused), and the result slots of the leaf form.
inline constexpr std::uint32_t kLeafNativeCall = 0x80000000u;
struct LinkedLeafCall {
    std::uint32_t argumentBytes;
    std::uint32_t resultSlots;
};
union LinkedOperand {
    const ScriptClass* scriptClass;
    const ValueTypeDescriptor* descriptor;
    NativeHandler native;
    const std::uint32_t* code;
    LinkedLeafCall leafCall;
};

class ScriptProgram {
public:
    // Words appended after the code; opcode 0xFF is no instruction.
    static constexpr std::uint32_t kPaddingWords = 8;
    static constexpr std::uint32_t kPaddingWord = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoOffset = 0xFFFFFFFFu;

    ScriptProgram() = default;
    ScriptProgram(const ScriptProgram&) = delete;
    ScriptProgram& operator=(const ScriptProgram&) = delete;

    // Takes what the interpreter uses from the image. False when the code is not whole words
    // or a class record is inconsistent (its default block shorter than its members).
    bool Build(const ScriptImage& image);

    // --- Code ----------------------------------------------------------------------------
    std::uint32_t* CodeWords() noexcept { return m_code.data(); }
    const std::uint32_t* CodeWords() const noexcept { return m_code.data(); }
    std::uint32_t CodeBytes() const noexcept { return m_codeBytes; }
    const std::uint32_t* CodeEnd() const noexcept { return m_code.data() + m_codeBytes / 4; }
    // Code words with the padding after them.
    std::uint32_t PaddedWords() const noexcept { return static_cast<std::uint32_t>(m_code.size()); }
    // The byte offset of the instruction after the one at offset; never past CodeBytes().
    std::uint32_t NextInstruction(std::uint32_t offset) const noexcept;
    // The code address of a byte offset; null when it is not a word offset inside the code.
    const std::uint32_t* CodeAt(std::uint32_t offset) const noexcept
    {
        return (offset & 3u) == 0 && offset < m_codeBytes ? m_code.data() + offset / 4 : nullptr;
    }

    std::vector<LinkedOperand>& Links() noexcept { return m_links; }
    const LinkedOperand* LinkTable() const noexcept { return m_links.data(); }
    std::uint32_t LinkCount() const noexcept { return static_cast<std::uint32_t>(m_links.size()); }
    bool IsLinked() const noexcept { return m_linked; }
    void SetLinked() noexcept
    {
        m_linked = true;
        m_loopPlan.Clear();
    }
    // What the execution loop planned for the linked code (built by the loop on its first run).
    InterpLoopPlan& LoopPlan() noexcept { return m_loopPlan; }

    // --- Tables --------------------------------------------------------------------------
    std::uint32_t ClassCount() const noexcept { return static_cast<std::uint32_t>(m_classes.size()); }
    // Null outside the table or for an absent class.
    const ScriptClass* GetClass(std::uint32_t index) const noexcept
    {
        return index < m_classes.size() ? m_classes[index].get() : nullptr;
    }
    // The class with that id (ids and indices agree in compiled programs; the id is searched
    // when they do not).
    const ScriptClass* FindClassById(std::int32_t id) const noexcept;
    std::uint32_t StringCount() const noexcept { return static_cast<std::uint32_t>(m_strings.size()); }
    const RefWString* GetString(std::uint32_t index) const noexcept
    {
        return index < m_strings.size() ? &m_strings[index] : nullptr;
    }
    bool IsDataClass(std::uint32_t classIndex) const noexcept;
    const std::vector<std::uint32_t>& DataClasses() const noexcept { return m_dataClasses; }
    // Whether class `index` is `base` or derives from it; false for -1.
    bool IsDerivedFrom(std::int32_t index, std::int32_t base) const noexcept;

    // Member tables of the name-based forms: which 0 for the 0x4000 form, 1 for 0x2000.
    struct Member {
        std::uint32_t nameId;
        std::uint16_t index;
        std::uint8_t tag;
    };
    const std::vector<Member>* GetMemberTable(int which, std::int32_t classId) const noexcept;
    // Members a loaded object is verified against: {member index, tag, class} triples.
    const Buffer<ScriptTriple>* GetTypedMembers(std::int32_t classId) const noexcept;

private:
    std::vector<std::uint32_t> m_code;
    std::uint32_t m_codeBytes = 0;
    std::vector<LinkedOperand> m_links;
    bool m_linked = false;
    InterpLoopPlan m_loopPlan;
    std::vector<std::unique_ptr<ScriptClass>> m_classes;
    std::vector<RefWString> m_strings;
    std::vector<std::uint32_t> m_dataClasses; // sorted
    std::vector<std::int32_t> m_chain;
    // per which: (class id, members sorted by name id)
    std::vector<std::pair<std::int32_t, std::vector<Member>>> m_memberTables[2];
    const ScriptImage* m_image = nullptr;
};
