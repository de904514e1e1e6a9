// The larger and smaller of two floats with a fixed tie rule (the first argument wins
// when they compare equal), so -0/+0 and NaN inputs give the same answer on every build.
#pragma once

inline float LargerOf(float a, float b)
{
    return a >= b ? a : (b > a ? b : a);
}
inline float SmallerOf(float a, float b)
{
    return a <= b ? a : (b < a ? b : a);
}
