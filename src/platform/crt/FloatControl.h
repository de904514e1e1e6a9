// The SSE control word's divide-by-zero trap. The C run-time the data was made with let
// numeric code choose whether a division by zero traps; on x86-64 that is the MXCSR mask bit
// (masked: the division gives an infinity). Code that may divide by data-given zeros masks the
// trap around itself and restores what it found.
#pragma once

namespace platform {

// Sets whether a floating-point division by zero traps; answers whether it trapped before.
bool SetDivideByZeroTrap(bool trap);
bool IsDivideByZeroTrapped();

// Masks the trap for its lifetime, then restores the previous state.
class ScopedDivideByZeroMask {
public:
    ScopedDivideByZeroMask() : m_previous(SetDivideByZeroTrap(false)) {}
    ~ScopedDivideByZeroMask() { SetDivideByZeroTrap(m_previous); }
    ScopedDivideByZeroMask(const ScopedDivideByZeroMask&) = delete;
    ScopedDivideByZeroMask& operator=(const ScopedDivideByZeroMask&) = delete;

private:
    bool m_previous;
};

} // namespace platform
