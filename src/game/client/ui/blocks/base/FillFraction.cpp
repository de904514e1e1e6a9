/*
 * Turns a quotient into a share held to 0..1: 30 over 120 gives 0.25.
 */
#include "game/client/ui/blocks/base/FillFraction.h"

#include <cmath>

double FillFraction(double numerator, double divisor)
{
    if (!std::isfinite(numerator) || !std::isfinite(divisor) || !(divisor > 0.0)) return 0.0;
    const double fraction = numerator / divisor;
    // Finite operands can still overflow, as 1e300 over 1e-300 does, and that gives 0, not 1.
    if (!std::isfinite(fraction) || fraction <= 0.0) return 0.0;
    return fraction >= 1.0 ? 1.0 : fraction;
}

double FillFractionBetween(double value, double base, double limit)
{
    return FillFraction(value - base, limit - base);
}
