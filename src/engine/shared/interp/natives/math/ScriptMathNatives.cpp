/*
 * Supplies the arithmetic, random, clock and calendar functions that scripts call by number. A
 * call reaches its native through a row of kMathRows, which pairs a class and method number with a
 * function; the native reads plain numbers from the call's slots, computes, and hands the result
 * back through a Return helper that fixes its type. Small templates turn ordinary C++ functions
 * into natives, so the mathematics stays apart from the slot handling. Registration at the end
 * contributes this table together with those of the position, vector, calendar-text and place
 * natives.
 */
#include "engine/shared/interp/natives/math/ScriptMathNatives.h"

#include <cmath>

#include "core/math/MathConstants.h"
#include "core/time/CalendarTime.h"
#include "core/time/Clock.h"
#include "core/util/DateTexts.h"
#include "engine/shared/interp/InterpArithmetic.h"
#include "engine/shared/interp/natives/math/CalendarTextNatives.h"
#include "engine/shared/interp/natives/math/PlaceNatives.h"
#include "engine/shared/interp/natives/math/PositionNatives.h"
#include "engine/shared/interp/natives/math/VectorNatives.h"
#include "engine/shared/random/Random.h"

namespace interp_natives {

namespace math_natives_detail {

// The engine's general comparison tolerance.
constexpr double kMathTolerance = 0.0002;

using UnaryFn = double (*)(double);
using BinaryFn = double (*)(double, double);

// The std functions are overloaded, so each gets a plain wrapper with exactly the UnaryFn or
// BinaryFn signature; its address can then serve as a template argument in the table.
double Sin(double a) { return std::sin(a); }
double Cos(double a) { return std::cos(a); }
double Tan(double a) { return std::tan(a); }
double Acos(double a) { return std::acos(a); }
double Asin(double a) { return std::asin(a); }
double Atan(double a) { return std::atan(a); }
double Ceil(double a) { return std::ceil(a); }
double Floor(double a) { return std::floor(a); }
double Fabs(double a) { return std::fabs(a); }
// Arguments outside a function's domain are not turned into a failed call: the script receives
// what the library gives, such as minus infinity for the logarithm of 0 and not-a-number for that
// of -1.
double Log(double a) { return std::log(a); }
double Log10(double a) { return std::log10(a); }
double Exp(double a) { return std::exp(a); }
double Sqrt(double a) { return std::sqrt(a); }
double Pow(double a, double b) { return std::pow(a, b); }
// The result keeps the sign of the first argument: 7 by 3 gives 1 and -7 by 3 gives -1. A zero
// divisor gives not-a-number.
double Fmod(double a, double b) { return std::fmod(a, b); }
// A comparison with not-a-number is false, so here and in MaxDouble the first argument is returned
// whenever either one is not-a-number. Swapping the operands would change that result.
double MinDouble(double a, double b) { return b < a ? b : a; }
double MaxDouble(double a, double b) { return a < b ? b : a; }

// A fraction of a right angle, -1 to 1; 0 for a zero divisor.
double RightAngleFraction(double a, double b) { return b == 0.0 ? 0.0 : std::atan(a / b) / 1.57079632679489; }

// A is the double in slots 1-2, B the one in slots 3-4.
template <UnaryFn F> NativeStatus UnaryDouble(InterpCallContext* c) { return ReturnDouble(c, F(InterpArgDouble(c, 1))); }
// A double fills two slots, so the second one starts at slot 3, not 2.
template <BinaryFn F> NativeStatus BinaryDouble(InterpCallContext* c)
{
    return ReturnDouble(c, F(InterpArgDouble(c, 1), InterpArgDouble(c, 3)));
}

NativeStatus AbsInt(InterpCallContext* c)
{
    // The built-in minus is undefined for the smallest 32-bit integer, whose magnitude does not
    // fit; negation therefore goes through interp_arith::Neg.
    const std::int32_t v = InterpArgInt(c, 1);
    return ReturnInt(c, v < 0 ? interp_arith::Neg(v) : v);
}

NativeStatus PowFloat(InterpCallContext* c) { return ReturnFloat(c, std::pow(InterpArgFloat(c, 1), InterpArgFloat(c, 2))); }

NativeStatus PowInt(InterpCallContext* c)
{
    // The power is computed in single precision and then rounded, so results beyond 2^24 carry
    // only float accuracy. A negative exponent gives a fraction before rounding: 2 to the -1 is
    // 0.5, which nearbyint takes to 0 in the default rounding mode, where ties go to the even
    // number.
    const float power = IntegerPower(static_cast<float>(InterpArgInt(c, 1)), InterpArgInt(c, 2));
    return ReturnInt(c, interp_arith::FloatToInt32(std::nearbyint(power)));
}

// One body serves minimum (kMax false) and maximum (kMax true). On a tie, or when either value is
// not-a-number, the first argument wins, as in MinDouble.
template <bool kMax> NativeStatus PickFloat(InterpCallContext* c)
{
    const float a = InterpArgFloat(c, 1);
    const float b = InterpArgFloat(c, 2);
    return ReturnFloat(c, (kMax ? a < b : b < a) ? b : a);
}
// T decides only how the two words are compared; the chosen bits go back unchanged under the Int
// tag. For the words -1 and 1 the signed minimum is -1, while the unsigned minimum is 1, because
// -1 reads as 4294967295.
template <class T, bool kMax> NativeStatus PickWord(InterpCallContext* c)
{
    const T a = static_cast<T>(InterpArgWord(c, 1));
    const T b = static_cast<T>(InterpArgWord(c, 2));
    return ReturnFromNative(c, InterpValue::Make(static_cast<std::uint32_t>((kMax ? a < b : b < a) ? b : a), InterpTag::Int));
}
// The values are compared as unsigned 64-bit patterns, so one with its top bit set ranks above all
// those without it. Each takes two slots, the second starting at slot 3.
template <bool kMax> NativeStatus PickLong(InterpCallContext* c)
{
    const std::uint64_t a = InterpArgBits64(c, 1);
    const std::uint64_t b = InterpArgBits64(c, 3);
    return ReturnFromNative(c, (kMax ? a < b : b < a) ? b : a, InterpTag::Int64);
}

// Half away from zero: x - 0.5 when negative, else x + 0.5, then truncated.
double HalfAway(double x) { return x < 0.0 ? x - 0.5 : x + 0.5; }

// Widening to double comes before the half is added. In float, 0.49999997 + 0.5 would round up to
// 1 and give 1; in double the sum stays below 1 and truncates to 0.
NativeStatus RoundFloat(InterpCallContext* c)
{
    return ReturnInt(c, interp_arith::DoubleToInt32(HalfAway(static_cast<double>(InterpArgFloat(c, 1)))));
}
// 2.5 becomes 3.0 and gives 3; -2.5 becomes -3.0 and gives -3; -2.4 becomes -2.9 and gives -2.
NativeStatus RoundDouble(InterpCallContext* c)
{
    return ReturnInt64(c, interp_arith::DoubleToInt64(HalfAway(InterpArgDouble(c, 1))));
}

// The bound itself counts as close. A difference that is not-a-number compares false, which
// includes the difference of two equal infinities. The double versions use kMathTolerance, the
// float versions the shared constant.
NativeStatus FloatsClose(InterpCallContext* c)
{
    return ReturnBool(c, std::fabs(InterpArgFloat(c, 1) - InterpArgFloat(c, 2)) <= mathconst::kTolerance);
}
NativeStatus DoublesClose(InterpCallContext* c)
{
    return ReturnBool(c, std::fabs(InterpArgDouble(c, 1) - InterpArgDouble(c, 3)) <= kMathTolerance);
}
NativeStatus FloatFinite(InterpCallContext* c) { return ReturnBool(c, std::isfinite(InterpArgFloat(c, 1))); }
NativeStatus DoubleFinite(InterpCallContext* c) { return ReturnBool(c, std::isfinite(InterpArgDouble(c, 1))); }
NativeStatus FloatNearZero(InterpCallContext* c)
{
    return ReturnBool(c, std::fabs(InterpArgFloat(c, 1)) <= mathconst::kTolerance);
}
NativeStatus DoubleNearZero(InterpCallContext* c)
{
    return ReturnBool(c, std::fabs(InterpArgDouble(c, 1)) <= kMathTolerance);
}

// --- Random draws ------------------------------------------------------------------------------

NativeStatus PercentRoll(InterpCallContext* c) { return ReturnInt(c, RandomPercentRoll()); }
NativeStatus FloatInRange(InterpCallContext* c)
{
    return ReturnFloat(c, RandomFloatInRange(InterpArgFloat(c, 1), InterpArgFloat(c, 2)));
}
NativeStatus IntInRange(InterpCallContext* c) { return ReturnInt(c, RandomIntInRange(InterpArgInt(c, 1), InterpArgInt(c, 2))); }
NativeStatus Gaussian(InterpCallContext* c) { return ReturnFloat(c, RandomGaussian(InterpArgFloat(c, 1), InterpArgFloat(c, 2))); }
NativeStatus GaussianInRange(InterpCallContext* c)
{
    return ReturnFloat(c, RandomGaussianInRange(InterpArgFloat(c, 1), InterpArgFloat(c, 2), InterpArgFloat(c, 3)));
}
// The generator is shared by the whole process, so a new seed changes the later draws of all its
// users, not just those of the calling script.
NativeStatus Reseed(InterpCallContext* c)
{
    SeedRandom(InterpArgInt(c, 1));
    return ReturnFromNative(c);
}

// --- Clock and local calendar ------------------------------------------------------------------

NativeStatus ClockNow(InterpCallContext* c) { return ReturnTime(c, GetCurrentTimeSeconds()); }
// Reads a stored time, whereas ClockNow asks the clock at the moment of the call; the two can
// differ within one script run.
NativeStatus FrameTime(InterpCallContext* c) { return ReturnTime(c, FrameTimeSeconds.load()); }
NativeStatus CalendarNow(InterpCallContext* c) { return ReturnInt(c, GetTime32()); }

NativeStatus LocalHour(InterpCallContext* c) { return ReturnInt(c, GetLocalHour()); }
NativeStatus ToNextHour(InterpCallContext* c) { return ReturnInt(c, SecondsUntilNextHour()); }
NativeStatus ToHour(InterpCallContext* c) { return ReturnInt(c, SecondsUntilHour(InterpArgInt(c, 1))); }
NativeStatus LocalMoment(InterpCallContext* c)
{
    return ReturnInt(c, MakeLocalTime(InterpArgInt(c, 1), InterpArgInt(c, 2), InterpArgInt(c, 3), InterpArgInt(c, 4),
                                      InterpArgInt(c, 5)));
}
NativeStatus ToHourFrom(InterpCallContext* c)
{
    return ReturnInt(c, SecondsUntilHourFrom(InterpArgInt(c, 1), InterpArgInt(c, 2)));
}
NativeStatus Weekday(InterpCallContext* c) { return ReturnInt(c, GetLocalWeekday()); }

// The two placeholders differ in what they leave for the script: this one returns an integer 0,
// PushNothing returns without a value.
NativeStatus PushZero(InterpCallContext* c) { return ReturnInt(c, 0); }
NativeStatus PushNothing(InterpCallContext* c) { return ReturnFromNative(c); }

// The number given to Checked is the count of argument slots the native reads, with a double or
// 64-bit integer counted as two: PowFloat has 2 and BinaryDouble 4. Natives that read no argument
// stand without it. Keep the number in step when a native's arguments change.
constexpr NativeRow kMathRows[] = {
    {MakeNativeId(122, 1), &Checked<2, &UnaryDouble<&Sin>>},
    {MakeNativeId(122, 2), &Checked<2, &UnaryDouble<&Cos>>},
    {MakeNativeId(122, 3), &Checked<2, &UnaryDouble<&Tan>>},
    {MakeNativeId(122, 4), &Checked<2, &UnaryDouble<&Acos>>},
    {MakeNativeId(122, 5), &Checked<2, &UnaryDouble<&Asin>>},
    {MakeNativeId(122, 6), &Checked<2, &UnaryDouble<&Atan>>},
    {MakeNativeId(122, 7), &Checked<2, &UnaryDouble<&Ceil>>},
    {MakeNativeId(122, 8), &Checked<2, &UnaryDouble<&Floor>>},
    {MakeNativeId(122, 9), &Checked<1, &AbsInt>},
    {MakeNativeId(122, 10), &Checked<2, &UnaryDouble<&Fabs>>},
    {MakeNativeId(122, 11), &Checked<2, &UnaryDouble<&Log>>},
    {MakeNativeId(122, 12), &Checked<2, &UnaryDouble<&Log10>>},
    {MakeNativeId(122, 13), &Checked<2, &UnaryDouble<&Exp>>},
    {MakeNativeId(122, 14), &Checked<4, &BinaryDouble<&Pow>>},
    {MakeNativeId(122, 15), &Checked<2, &PowFloat>},
    {MakeNativeId(122, 16), &Checked<2, &PowInt>},
    {MakeNativeId(122, 17), &Checked<2, &UnaryDouble<&Sqrt>>},
    {MakeNativeId(122, 18), &Checked<4, &BinaryDouble<&RightAngleFraction>>},
    {MakeNativeId(122, 19), &Checked<4, &BinaryDouble<&Fmod>>},
    {MakeNativeId(122, 20), &Checked<4, &BinaryDouble<&MinDouble>>},
    {MakeNativeId(122, 21), &Checked<4, &BinaryDouble<&MaxDouble>>},
    {MakeNativeId(122, 22), &Checked<2, &PickFloat<false>>},
    {MakeNativeId(122, 23), &Checked<2, &PickFloat<true>>},
    {MakeNativeId(122, 24), &Checked<2, &PickWord<std::int32_t, false>>},
    {MakeNativeId(122, 25), &Checked<2, &PickWord<std::int32_t, true>>},
    {MakeNativeId(122, 26), &Checked<2, &PickWord<std::uint32_t, false>>},
    {MakeNativeId(122, 27), &Checked<2, &PickWord<std::uint32_t, true>>},
    {MakeNativeId(122, 28), &Checked<4, &PickLong<false>>},
    {MakeNativeId(122, 29), &Checked<4, &PickLong<true>>},
    {MakeNativeId(122, 30), &Checked<1, &RoundFloat>},
    {MakeNativeId(122, 31), &Checked<2, &RoundDouble>},
    {MakeNativeId(122, 32), &Checked<2, &FloatsClose>},
    {MakeNativeId(122, 33), &Checked<1, &FloatFinite>},
    {MakeNativeId(122, 34), &Checked<2, &DoubleFinite>},
    {MakeNativeId(122, 35), &Checked<1, &FloatNearZero>},
    {MakeNativeId(122, 36), &Checked<2, &DoubleNearZero>},
    {MakeNativeId(122, 37), &Checked<4, &DoublesClose>},
    {MakeNativeId(174, 1), &PercentRoll},
    {MakeNativeId(174, 2), &Checked<2, &FloatInRange>},
    {MakeNativeId(174, 3), &Checked<2, &IntInRange>},
    {MakeNativeId(174, 4), &Checked<2, &Gaussian>},
    {MakeNativeId(174, 5), &Checked<3, &GaussianInRange>},
    {MakeNativeId(174, 6), &Checked<1, &Reseed>},
    {MakeNativeId(204, 1), &ClockNow},
    {MakeNativeId(204, 2), &FrameTime},
    {MakeNativeId(204, 3), &CalendarNow},
    {MakeNativeId(205, 1), &LocalHour},
    {MakeNativeId(205, 2), &ToNextHour},
    {MakeNativeId(205, 3), &Checked<1, &ToHour>},
    {MakeNativeId(205, 7), &Checked<5, &LocalMoment>},
    {MakeNativeId(205, 9), &Checked<2, &ToHourFrom>},
    {MakeNativeId(205, 10), &Weekday},
    {MakeNativeId(165, 1), &PushZero},
    {MakeNativeId(165, 2), &PushNothing},
};

} // namespace math_natives_detail

float IntegerPower(float base, std::int32_t exponent) noexcept
{
    // The magnitude as unsigned, so the smallest integer needs no negation that overflows.
    std::uint32_t bits = exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent) : static_cast<std::uint32_t>(exponent);
    // Each pass handles one bit of the exponent, lowest first, while power runs through base,
    // base^2, base^4 and so on. For 3 to the 5 (binary 101) result becomes 3, power goes 9 then
    // 81, and the last bit gives 3 * 81 = 243. Exponent 0 skips the loop and gives 1 for any base.
    float result = 1.0f;
    float power = base;
    for (; bits != 0; bits >>= 1) {
        if ((bits & 1u) != 0) result *= power;
        power *= power;
    }
    // The reciprocal is taken once at the end: 2 to the -3 is 1 / 8 = 0.125. Base 0 with a
    // negative exponent gives infinity, which PowInt's integer conversion has to absorb.
    return exponent < 0 ? 1.0f / result : result;
}

// The span only views the table, which has static storage, so it stays valid for the whole run.
std::span<const NativeRow> ScriptMathNativeRows() { return math_natives_detail::kMathRows; }

} // namespace interp_natives

void RegisterScriptMathNatives()
{
    using namespace interp_natives;
    // Rows from all five tables go into the engine table here; a table that is not contributed
    // leaves its natives unregistered by this function.
    ContributeNativeRows(ScriptMathNativeRows());
    ContributeNativeRows(PositionNativeRows());
    ContributeNativeRows(VectorNativeRows());
    ContributeNativeRows(CalendarTextNativeRows());
    ContributeNativeRows(PlaceNativeRows());
}
