// The share of a bar that data fills: (value - base) / (limit - base), held to 0..1. Server values
// can make the divisor zero or negative (a limit equal to its base) and scripts can answer
// infinities; every such case gives an empty bar rather than a non-finite fill.
#pragma once

double FillFraction(double numerator, double divisor);
// (value - base) / (limit - base), through FillFraction.
double FillFractionBetween(double value, double base, double limit);
