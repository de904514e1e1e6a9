// The numeric natives scripts use in place of an arithmetic library: mathematics (class 122),
// random draws (174), the clock (204), the local calendar's numbers (205) and two placeholders
// (165). None takes an object; every argument is a number in the call's slots.
//
// Guarantees:
//   - conversions of a float or double to an integer never hit undefined behaviour: NaN and
//     out-of-range values give the x86 "integer indefinite" value, as compiled scripts saw;
//   - the random natives draw from the process generator only (main thread);
//   - calendar results are -1 where the local time cannot be converted.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::span<const NativeRow> ScriptMathNativeRows();

// Square-and-multiply over the exponent's magnitude in single precision; a negative exponent
// gives the reciprocal.
float IntegerPower(float base, std::int32_t exponent) noexcept;

} // namespace interp_natives

// Contributes the numeric, geometry, calendar-text and place natives to the engine native
// table (start-up list, beside the text natives).
void RegisterScriptMathNatives();
