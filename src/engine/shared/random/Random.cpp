/*
 * Draws pseudo-random numbers from two combined integer sequences and turns them into ranges,
 * percent rolls and normally distributed values. Seeding fills the shuffle table; each uniform
 * draw then advances both states, picks a table entry by the previous output and refills that
 * entry. The other generator methods are built on the uniform draw, so the number and order of
 * calls decide what later callers get. The free functions forward to one process-wide generator,
 * while the hash noise and the clamp touch no state.
 */
#include "engine/shared/random/Random.h"

#include <cmath>

#include "core/time/CalendarTime.h"

namespace random_detail {

constexpr std::int32_t kModulus1 = 2147483563;
constexpr std::int32_t kModulus2 = 2147483399;
constexpr std::int32_t kMultiplier1 = 40014;
constexpr std::int32_t kMultiplier2 = 40692;
constexpr std::int32_t kQuotient1 = 53668;         // kModulus1 / kMultiplier1
constexpr std::int32_t kQuotient2 = 52774;         // kModulus2 / kMultiplier2
constexpr std::int32_t kRemainder1 = 12211;        // kModulus1 % kMultiplier1
constexpr std::int32_t kRemainder2 = 3791;         // kModulus2 % kMultiplier2
// Maps last to a table index: its largest value, 2147483562, gives 31 and its smallest, 1, gives
// 0.
constexpr std::int32_t kShuffleDivisor = 67108862; // 1 + (kModulus1 - 1) / 32
constexpr int kWarmUpSteps = 8;

// multiplier * value mod modulus by Schrage's method: no intermediate leaves 32 bits.
std::int32_t Step(std::int32_t value, std::int32_t multiplier, std::int32_t modulus, std::int32_t quotient,
                  std::int32_t remainder)
{
    const std::int32_t k = value / quotient;
    // With value 53668 and the first generator's constants, k is 1 and the result is 0 - 12211.
    // Adding the modulus gives 2147471352, which is exactly 40014 * 53668.
    value = multiplier * (value - k * quotient) - k * remainder;
    if (value < 0) value += modulus;
    return value;
}

} // namespace random_detail

using namespace random_detail;

void RandomGenerator::Seed(std::int32_t seed)
{
    // Zero would stay zero under multiplication, and the generator would never leave it.
    if (seed == 0) seed = 1;
    state2 = seed;
    std::int32_t value = seed;
    // Runs 40 steps: the first 8 results are thrown away, the next 32 fill the table from the top
    // down. The final value therefore lands in shuffle[0] and also becomes state1.
    for (int j = kShuffleSize + kWarmUpSteps - 1; j >= 0; --j) {
        value = Step(value, kMultiplier1, kModulus1, kQuotient1, kRemainder1);
        if (j < kShuffleSize) shuffle[j] = value;
    }
    last = shuffle[0];
    state1 = value;
}

float RandomGenerator::Uniform()
{
    state1 = Step(state1, kMultiplier1, kModulus1, kQuotient1, kRemainder1);
    state2 = Step(state2, kMultiplier2, kModulus2, kQuotient2, kRemainder2);
    // last is in [1, kModulus1 - 1] after every draw; before the first seeding it can be
    // anything the initial state gives, so the index is kept inside the table.
    std::int32_t j = last / kShuffleDivisor;
    if (j < 0) j = 0;
    if (j >= kShuffleSize) j = kShuffleSize - 1;
    // The entry must be read before state1 overwrites it on the next line. The subtraction is done
    // in 64 bits and its result fits 32.
    last = static_cast<std::int32_t>(static_cast<std::int64_t>(shuffle[j]) - state2);
    shuffle[j] = state1;
    // Brings the difference back to 1 or more, so the result is never 0; Gaussian relies on that
    // for its division and logarithm.
    if (last < 1) last += kModulus1 - 1;
    const float result = static_cast<float>((1.0 / kModulus1) * last);
    // The largest quotients round to 1.0 as a float. Without the cap PercentRoll could return 101.
    return result > kLargestUniform ? kLargestUniform : result;
}

std::int32_t RandomGenerator::IntInRange(std::int32_t a, std::int32_t b)
{
    if (a == b) return a;
    if (a > b) {
        const std::int32_t t = a;
        a = b;
        b = t;
    }
    // Unsigned arithmetic avoids signed overflow for wide ranges. Bounds 3 and 6 give a count of
    // 4, and a draw of 0.5 then gives offset 2 and result 5.
    const std::uint32_t count = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a) + 1u;
    const double u = Uniform();
    // In double the product stays below the count (u < 1), so a + offset never passes b; a
    // count of 0 is the full 32-bit range.
    const double span = count == 0 ? 4294967296.0 : static_cast<double>(count);
    const auto offset = static_cast<std::int64_t>(u * span);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a) + offset);
}

float RandomGenerator::FloatInRange(float a, float b)
{
    if (a == b) return a;
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return lo + Uniform() * (hi - lo);
}

float RandomGenerator::Gaussian(float mean, float sd)
{
    // Leva's ratio-of-uniforms method.
    for (;;) {
        const float u = Uniform();
        const float v = 1.7156f * (Uniform() - 0.5f);
        const float x = u - 0.449871f;
        const float y = std::fabs(v) + 0.386595f;
        const float q = x * x + y * (0.196f * y - 0.25472f * x);
        // The two bounds on q settle most candidates cheaply; only the thin band between them
        // needs the logarithm. Each pass uses two draws, so the number consumed varies from call
        // to call.
        if (q < 0.27597f) return mean + sd * v / u;
        if (q > 0.27846f) continue;
        if (!(v * v > -4.0f * u * u * std::log(u))) return mean + sd * v / u;
    }
}

std::int32_t RandomGenerator::PercentRoll()
{
    return 1 + static_cast<std::int32_t>(100.0f * Uniform());
}

RandomGenerator& ProcessRandom()
{
    // Created on the first call. Until it is seeded it runs from the fixed initial member values.
    static RandomGenerator generator;
    return generator;
}

void SeedRandom(std::int32_t seed)
{
    ProcessRandom().Seed(seed);
}

void SeedRandomFromTime()
{
    // Two runs seeded within the same second get the same sequence.
    ProcessRandom().Seed(GetTime32());
}

float RandomUniform()
{
    return ProcessRandom().Uniform();
}

std::int32_t RandomIntInRange(std::int32_t a, std::int32_t b)
{
    return ProcessRandom().IntInRange(a, b);
}

float RandomFloatInRange(float a, float b)
{
    return ProcessRandom().FloatInRange(a, b);
}

float RandomGaussian(float mean, float sd)
{
    return ProcessRandom().Gaussian(mean, sd);
}

std::int32_t RandomPercentRoll()
{
    return ProcessRandom().PercentRoll();
}

float RandomGaussianInRange(float low, float high, float mean)
{
    // Only high sets the spread: high 10 and mean 6 give a deviation of 2, whatever low is.
    const float deviation = std::fabs(high - mean) / 2.0f;
    const float first = RandomGaussian(mean, deviation);
    return first >= low && first <= high ? first : RandomGaussian(mean, deviation);
}

float HashNoise(std::int32_t x, std::int32_t y, std::int32_t salt)
{
    // Unsigned, so that the products below wrap around modulo 2^32 instead of overflowing.
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    const auto us = static_cast<std::uint32_t>(salt);
    const std::uint32_t h =
        us * 0x62433D7Du - ux * (ux * uy * uy * us * us * 0x2BD38901u + 0x6B3C5F11u) - uy * 0x4A6506DBu;
    // Keeps the top 16 bits, which a float holds exactly. For x 0, y 0 and salt 1, h is 0x62433D7D
    // and the result 25155 / 65536, about 0.384.
    return static_cast<float>(h >> 16) / 65536.0f;
}

float ClampFloat(float value, float lower, float upper)
{
    // The order decides crossed bounds: value 5 with lower 8 and upper 3 becomes 3, then 8. NaN
    // fails both tests and comes back unchanged.
    if (value > upper) value = upper;
    if (value < lower) value = lower;
    return value;
}
