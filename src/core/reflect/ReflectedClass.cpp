/*
 * Builds class descriptions and walks their members depth first, using a stack of class parts
 * instead of recursion. Bases and fields are added first; Finalize then walks the whole tree once,
 * storing the start position and a copy of the position for each indexed field. Lookups return
 * those stored positions, so they need no walk of their own but see nothing added after Finalize.
 * Each frame carries its part's offset in the whole object, so a position alone is enough to
 * locate a member.
 */
#include "core/reflect/ReflectedClass.h"

#include <new>

// ---- MemberIteratorState -------------------------------------------------------------------

const MemberIteratorFrame& MemberIteratorState::GetFrame(std::uint32_t index) const
{
    return index < kInlineFrames ? m_inline[index] : m_overflow[index - kInlineFrames];
}

void MemberIteratorState::Push(const MemberIteratorFrame& frame)
{
    // The first ten frames live in the inline array; frame 10 goes to overflow slot 0, frame 11 to
    // slot 1.
    if (m_count < kInlineFrames)
        m_inline[m_count] = frame;
    else if (m_count - kInlineFrames < m_overflow.size())
        m_overflow[m_count - kInlineFrames] = frame;
    else
        m_overflow.push_back(frame);
    ++m_count;
}

void MemberIteratorState::Pop()
{
    --m_count;
    // Keeps the overflow exactly as long as the stack part beyond the inline frames: going from 12
    // frames to 11 leaves one entry.
    if (m_count >= kInlineFrames) m_overflow.resize(m_count - kInlineFrames);
}

bool MemberIteratorState::Equals(const MemberIteratorState& other) const
{
    if (IsAtEnd() || other.IsAtEnd()) return IsAtEnd() && other.IsAtEnd();
    // The offset is not compared, so one base description reached at two offsets gives equal
    // positions.
    return Top().description == other.Top().description && m_fieldIndex == other.m_fieldIndex;
}

void MemberIteratorState::SettleOnField()
{
    while (m_count != 0) {
        MemberIteratorFrame& top = Top();
        if (top.nextBase < top.description->GetBaseCount()) {
            std::size_t baseOffset = 0;
            // nextBase advances before the push, for two reasons: a null base is then skipped
            // rather than retried forever, and the push may reallocate the overflow, which would
            // leave top dangling.
            const ReflectedClass* base = top.description->GetBase(top.nextBase++, &baseOffset);
            if (base == nullptr) continue;
            // Offsets add up on the way down: a base at 8 inside a part at 16 gets 24.
            Push({base, top.offset + baseOffset, 0});
            m_fieldIndex = 0;
            if (base->GetFieldCount() != 0) return;
            continue; // no fields of its own: on to its bases
        }
        Pop();
    }
    m_fieldIndex = 0;
}

void MemberIteratorState::Start(const ReflectedClass* description)
{
    m_count = 0;
    m_overflow.clear();
    m_fieldIndex = 0;
    if (description == nullptr) return;
    Push({description, 0, 0});
    if (description->GetFieldCount() == 0) SettleOnField();
}

// ---- ReflectedClass ------------------------------------------------------------------------

ReflectedClass::ReflectedClass() = default;

ReflectedClass::~ReflectedClass()
{
    for (ReflectedField* field : m_fields)
        delete field;
}

void ReflectedClass::AddBase(ReflectedClassFunction base, std::size_t offset)
{
    m_bases.Add(Base{base, offset});
}

bool ReflectedClass::AddField(ReflectedField* field)
{
    if (field == nullptr) return false;
    // Ownership passes at the call, even on failure, so the caller must not use or delete the
    // field after false.
    if (!m_fields.Add(field)) {
        delete field;
        return false;
    }
    return true;
}

ReflectedField* ReflectedClass::NewField()
{
    ReflectedField* field = new (std::nothrow) ReflectedField(this);
    // A failed allocation arrives here as null and is refused by AddField, so both failures end in
    // null.
    return AddField(field) ? field : nullptr;
}

ReflectedClass* ReflectedClass::GetBase(std::uint32_t index, std::size_t* offset) const
{
    if (index >= m_bases.Count() || m_bases[index].function == nullptr) return nullptr;
    // The offset is written only when the base has a function; otherwise the caller's value stays.
    if (offset != nullptr) *offset = m_bases[index].offset;
    return m_bases[index].function();
}

std::uint32_t ReflectedClass::CountFields() const
{
    std::uint32_t count = m_fields.Count();
    for (std::uint32_t i = 0; i < m_bases.Count(); ++i) {
        // A base reached along two paths is counted twice, just as the walk visits it twice.
        if (const ReflectedClass* base = GetBase(i, nullptr)) count += base->CountFields();
    }
    return count;
}

void ReflectedClass::Finalize()
{
    m_endState = MemberIteratorState();
    m_idIndex.Clear();
    // Start() settles on the first member through the bases, adding every base offset on
    // the way down, so a first field two bases deep gets its full offset.
    if (CountFields() == 0)
        m_startState = m_endState;
    else
        m_startState.Start(this);

    // Walks a copy, since Next changes the state and m_startState must stay on the first member.
    MemberIteratorState state = m_startState;
    for (; !state.IsAtEnd(); state.Next()) {
        const ReflectedField* field = state.GetField();
        if (field != nullptr && (field->GetFlags() & ReflectedField::kFlagIndexed) != 0)
            m_idIndex.Insert(field->GetId(), state); // the first entry of an id stays
    }
    m_finalized = true;
}

const MemberIteratorState& ReflectedClass::FindMember(std::uint32_t id) const
{
    const MemberIteratorState* state = m_idIndex.FindValue(id);
    return state != nullptr ? *state : m_endState;
}
