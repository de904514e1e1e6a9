// TextCursor: a position (and a mark) over a wide text owned elsewhere, with the editing
// operations the name code and the taboo scanner need. A cursor neither owns nor copies its
// target; reads at or past the end give the terminator and the position never leaves the
// text.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

namespace stringtable {

class TextCursor {
public:
    explicit TextCursor(RefWString* target) : m_target(target) {}
    virtual ~TextCursor() = default;

    virtual std::uint32_t Length() const;
    virtual const char16_t* CharPointer(std::uint32_t index) const;
    virtual char16_t CharAt(std::uint32_t index) const;
    virtual RefWString* Target() const { return m_target; }

    std::uint32_t Position() const { return m_position; }
    void SetPosition(std::uint32_t position) { m_position = position < Length() ? position : Length(); }
    std::uint32_t Mark() const { return m_mark; }
    void SetMark(std::uint32_t mark) { m_mark = mark; }

    void Move(std::uint32_t n);
    bool Find(char16_t c, bool backward);
    void TruncateAtCursor();
    bool Split(RefWString& before, RefWString& after) const;
    bool DropBeforeCursor();

private:
    std::uint32_t m_position = 0;
    std::uint32_t m_mark = 0;
    RefWString* m_target;
};

} // namespace stringtable
