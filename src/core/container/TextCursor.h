// TextCursor: a position and a mark walking a reference-counted string.
//
// The cursor reads the string it is given (it holds a pointer, not a reference count: the
// string must outlive the cursor). Reading at or past the end gives the terminator, so
// walks never leave the text. Searches never match the terminator: a forward search that
// finds nothing stops with the position at the length and reports false; a backward one
// stops at 0. The mark is kept for the cursor's users (the start of a span).
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

template <class StringT> class TextCursorT {
public:
    using Char = typename StringT::Char;

    explicit TextCursorT(const StringT* target = nullptr, std::uint32_t position = 0) noexcept
        : m_position(position), m_target(target)
    {
    }

    const StringT* Target() const noexcept { return m_target; }
    void SetTarget(const StringT* target) noexcept
    {
        m_target = target;
        m_position = 0;
        m_mark = 0;
    }

    std::uint32_t Position() const noexcept { return m_position; }
    void SetPosition(std::uint32_t position) noexcept { m_position = position; }
    std::uint32_t Mark() const noexcept { return m_mark; }
    void SetMark(std::uint32_t mark) noexcept { m_mark = mark; }

    // Number of characters (terminator excluded); 0 without a target.
    std::uint32_t Length() const noexcept { return m_target != nullptr ? m_target->Length() : 0; }

    // The character at index, or the terminator at or past the end.
    const Char* CharPointer(std::uint32_t index) const noexcept
    {
        static constexpr Char kTerminator = 0;
        if (m_target == nullptr) {
            return &kTerminator;
        }
        const std::uint32_t length = m_target->Length();
        return m_target->CStr() + (index < length ? index : length);
    }
    Char CharAt(std::uint32_t index) const noexcept { return index < Length() ? m_target->CStr()[index] : Char(0); }

    // Moves the position forward by n, stopping at the length.
    void Move(std::uint32_t n) noexcept
    {
        const std::uint32_t length = Length();
        m_position = (m_position >= length || n >= length - m_position) ? length : m_position + n;
    }

    // Forwards: true at once when the character at the position matches, else the position
    // advances until one does (true) or the end is reached (false, position at the length).
    // Backwards: the characters before the position are tested nearest first, the position
    // moving onto each; no match leaves it at 0 and gives false.
    bool FindChar(Char c, bool backwards = false) noexcept
    {
        return Walk([c](Char x) { return x == c; }, backwards);
    }

    // The same walk, where a character matches when it occurs in the set text.
    bool FindAnyOf(const StringT& set, bool backwards = false) noexcept
    {
        return Walk(
            [&set](Char x) {
                TextCursorT inSet(&set);
                return inSet.FindChar(x, false);
            },
            backwards);
    }

    // The characters from the smaller to the larger of mark and position.
    StringT GetSpan() const
    {
        std::uint32_t from = m_mark < m_position ? m_mark : m_position;
        std::uint32_t to = m_mark < m_position ? m_position : m_mark;
        const std::uint32_t length = Length();
        from = from < length ? from : length;
        to = to < length ? to : length;
        if (from == to) {
            return StringT();
        }
        return StringT::FromChars(m_target->CStr() + from, to - from);
    }

private:
    template <class Matches> bool Walk(Matches&& matches, bool backwards)
    {
        const std::uint32_t length = Length();
        if (backwards) {
            if (m_position > length) {
                m_position = length;
            }
            while (m_position > 0) {
                --m_position;
                if (matches(m_target->CStr()[m_position])) {
                    return true;
                }
            }
            return false;
        }
        while (m_position < length) {
            if (matches(m_target->CStr()[m_position])) {
                return true;
            }
            ++m_position;
        }
        m_position = length;
        return false;
    }

    std::uint32_t m_position = 0;
    std::uint32_t m_mark = 0;
    const StringT* m_target = nullptr;
};

// The cursor over 8-bit strings; TextCursorT<RefWString> walks UTF-16 text the same way.
using TextCursor = TextCursorT<RefString>;
