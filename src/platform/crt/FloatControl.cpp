#include "platform/crt/FloatControl.h"

#include <xmmintrin.h>

namespace platform {

namespace {
// MXCSR bit 9: the divide-by-zero exception is masked (no trap).
constexpr unsigned kDivideByZeroMask = 0x200u;
} // namespace

bool IsDivideByZeroTrapped()
{
    return (_mm_getcsr() & kDivideByZeroMask) == 0;
}

bool SetDivideByZeroTrap(bool trap)
{
    const unsigned csr = _mm_getcsr();
    const bool previous = (csr & kDivideByZeroMask) == 0;
    // A pending divide-by-zero flag would trap at once when unmasked; clear it first.
    const unsigned cleared = csr & ~0x4u;
    _mm_setcsr(trap ? (cleared & ~kDivideByZeroMask) : (cleared | kDivideByZeroMask));
    return previous;
}

} // namespace platform
