// NativeTextCharge: the characters of script text one native object holds (a label's text, a
// window's title, a menu item's text), counted against the limits of the state that set it:
// a cap on one text and a cap on the sum every native of the state holds. Native copies of text
// cost far more than the script's own string (a laid-out character is tens of bytes), so they
// cannot be left outside the state's limits. The count is given back when the object lets its
// text go or is destroyed; a state that closed first is not touched. Main thread only.
#pragma once

#include <cstdint>

class ScriptState;

class NativeTextCharge {
public:
    NativeTextCharge() = default;
    ~NativeTextCharge() { Release(); }
    NativeTextCharge(const NativeTextCharge&) = delete;
    NativeTextCharge& operator=(const NativeTextCharge&) = delete;

    // Before the object holds `length` characters in place of what it held: false when that
    // passes the state's limits (nothing changes then; inside a script call the refusal is raised
    // there as a script error unless only reported is asked, else reported), else true and
    // counted. Nothing is counted without a state.
    bool Charge(ScriptState* state, std::uint64_t length, bool reportOnly = false);
    // After the change: what the object holds now (never more than was charged).
    void Settle(std::uint64_t length);
    void Release();
    std::uint64_t GetLength() const noexcept { return m_length; }

private:
    ScriptState* m_state = nullptr;
    std::uint64_t m_serial = 0;
    std::uint64_t m_length = 0;
};
