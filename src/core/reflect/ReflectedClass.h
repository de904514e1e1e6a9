// ReflectedClass: the static description of a class whose members data readers, the
// console and the script ports read and write one by one: its name, its bases (each with
// the byte offset of its part in the object) and its own fields.
//
// Member order: a class's own fields in the order added, then the members of each base in
// base order, each base walked by the same rule, offsets adding up along the way.
// MemberIteratorState is a position in that walk; Finalize builds the start state and the
// index from field id to position for fields flagged ReflectedField::kFlagIndexed (the
// first field of an id wins).
//
// A describing function builds its class once, on first use:
//     static ReflectedClass description;
//     if (!description.IsFinalized()) { set the name, add bases and fields; Finalize(); }
// Descriptions are built and finalised on the main thread; afterwards they are read-only
// and may be walked from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/reflect/ReflectedField.h"
#include "core/string/RefString.h"

class ReflectedClass;

// The describing function of a base class.
using ReflectedClassFunction = ReflectedClass* (*)();

// One frame of the walk: a class part of the object and the next of its bases to visit.
struct MemberIteratorFrame {
    const ReflectedClass* description = nullptr;
    std::size_t offset = 0; // of this class part within the whole object
    std::uint32_t nextBase = 0;
};

// A position in the member walk: a stack of frames and the current field of the top
// frame's class. The empty stack is the end.
class MemberIteratorState {
public:
    static constexpr std::uint32_t kInlineFrames = 10;

    // The end state.
    MemberIteratorState() = default;

    bool IsAtEnd() const { return m_count == 0; }
    // Both at the end, or on the same field of the same class description.
    bool Equals(const MemberIteratorState& other) const;
    void Assign(const MemberIteratorState& other) { *this = other; }
    // To the next member: the next field of the top class; when its fields are used up,
    // its next base with fields (offsets added); exhausted frames are popped. False only
    // when already at the end.
    bool Next();

    // The current field and the offset of the class part that holds it (null / 0 at the end).
    const ReflectedField* GetField() const;
    std::size_t GetOffset() const { return m_count != 0 ? Top().offset : 0; }
    const ReflectedClass* GetClass() const { return m_count != 0 ? Top().description : nullptr; }
    std::uint32_t GetFieldIndex() const { return m_fieldIndex; }
    std::uint32_t GetDepth() const { return m_count; }
    const MemberIteratorFrame& GetFrame(std::uint32_t index) const;

    // Starts a walk of the object described by description: on its first member, or at the
    // end when it has none.
    void Start(const ReflectedClass* description);

private:
    MemberIteratorFrame& Top() { return FrameAt(m_count - 1); }
    const MemberIteratorFrame& Top() const
    {
        const std::uint32_t index = m_count - 1;
        return index < kInlineFrames ? m_inline[index] : m_overflow[index - kInlineFrames];
    }
    MemberIteratorFrame& FrameAt(std::uint32_t index)
    {
        return index < kInlineFrames ? m_inline[index] : m_overflow[index - kInlineFrames];
    }
    void Push(const MemberIteratorFrame& frame);
    void Pop();
    // From a top frame whose own fields are used up: push bases, pop exhausted frames,
    // until a field is current or the stack is empty.
    void SettleOnField();

    std::array<MemberIteratorFrame, kInlineFrames> m_inline{};
    std::vector<MemberIteratorFrame> m_overflow;
    std::uint32_t m_count = 0;
    std::uint32_t m_fieldIndex = 0;
};

class ReflectedClass {
public:
    ReflectedClass();
    ~ReflectedClass();
    ReflectedClass(const ReflectedClass&) = delete;
    ReflectedClass& operator=(const ReflectedClass&) = delete;

    const RefString& GetName() const { return m_name; }
    void SetName(const RefString& name) { m_name = name; }
    const RefString& GetText() const { return m_text; }
    void SetText(const RefString& text) { m_text = text; }

    void AddBase(ReflectedClassFunction base, std::size_t offset);
    // Appends the field, which the class then owns; false (the field is deleted) when the
    // array cannot grow.
    bool AddField(ReflectedField* field);
    // A new field of this class, added; null when it cannot be added.
    ReflectedField* NewField();

    std::uint32_t GetBaseCount() const { return m_bases.Count(); }
    // The base's description and its offset; null past the end or for a missing function.
    ReflectedClass* GetBase(std::uint32_t index, std::size_t* offset) const;
    std::uint32_t GetFieldCount() const { return m_fields.Count(); }
    ReflectedField* GetField(std::uint32_t index) const { return index < m_fields.Count() ? m_fields[index] : nullptr; }
    // Own fields plus, recursively, those of every base.
    std::uint32_t CountFields() const;

    // Builds the start state and the id index; marks the description finalised.
    void Finalize();
    bool IsFinalized() const { return m_finalized; }
    const MemberIteratorState& GetStartState() const { return m_startState; }
    const MemberIteratorState& GetEndState() const { return m_endState; }
    // The state on the field with this id (kFlagIndexed fields only), else the end state.
    const MemberIteratorState& FindMember(std::uint32_t id) const;

private:
    struct Base {
        ReflectedClassFunction function = nullptr;
        std::size_t offset = 0;
    };
    using IdIndex = HashTable<HashMapNode<std::uint32_t, MemberIteratorState>>;

    RefString m_name{"!!Undefined!!"};
    RefString m_text;
    Buffer<Base> m_bases;
    Buffer<ReflectedField*> m_fields;
    IdIndex m_idIndex{23};
    MemberIteratorState m_startState;
    MemberIteratorState m_endState;
    bool m_finalized = false;
};

inline bool MemberIteratorState::Next()
{
    if (m_count == 0) return false;
    if (++m_fieldIndex < Top().description->GetFieldCount()) return true;
    SettleOnField();
    return true;
}

inline const ReflectedField* MemberIteratorState::GetField() const
{
    return m_count != 0 ? Top().description->GetField(m_fieldIndex) : nullptr;
}

// The byte offset of the Base part within a Derived object (non-virtual bases only).
template <class Derived, class Base> std::size_t ReflectBaseOffset()
{
    static_assert(std::is_base_of_v<Base, Derived>);
    alignas(Derived) static unsigned char storage[sizeof(Derived)];
    Derived* derived = reinterpret_cast<Derived*>(storage);
    Base* base = derived;
    return static_cast<std::size_t>(reinterpret_cast<unsigned char*>(base) - storage);
}
