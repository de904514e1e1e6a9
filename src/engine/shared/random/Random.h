// Random numbers and hash noise.
//
// RandomGenerator is L'Ecuyer's combination of two multiplicative congruential generators
// with a 32-entry Bays-Durham shuffle (ran2). The client has one instance for the whole
// process, reached through the free functions below; it is seeded from the clock once at
// start-up (SeedRandomFromTime) and scripts may reseed it. The same seed always gives the
// same sequence on every build: the arithmetic is exact 32-bit integer work (Schrage's
// method, never overflowing).
//
// HashNoise is stateless: the same coordinates and salt give the same value in [0, 1) on
// every client, so procedural placement repeats exactly.
//
// The process generator is unprotected and belongs to the main thread.
#pragma once

#include <cstdint>

class RandomGenerator {
public:
    static constexpr int kShuffleSize = 32;
    static constexpr float kLargestUniform = 0.99999988f;

    void Seed(std::int32_t seed);
    // In (0, 0.99999988].
    float Uniform();
    // Both ends included; the bounds may come in either order. Equal bounds draw nothing.
    std::int32_t IntInRange(std::int32_t a, std::int32_t b);
    // Between the bounds, in either order. Equal bounds draw nothing.
    float FloatInRange(float a, float b);
    // Normally distributed around mean with standard deviation sd.
    float Gaussian(float mean, float sd);
    // 1 to 100.
    std::int32_t PercentRoll();

    std::int32_t state1 = 1;
    std::int32_t state2 = 123456789;
    std::int32_t shuffle[kShuffleSize] = {};
    std::int32_t last = 0;
};

// The process-wide generator (main thread only).
RandomGenerator& ProcessRandom();

void SeedRandom(std::int32_t seed);
// Seeds with the current time in whole seconds; the client calls it once at start-up.
void SeedRandomFromTime();
float RandomUniform();
std::int32_t RandomIntInRange(std::int32_t a, std::int32_t b);
float RandomFloatInRange(float a, float b);
float RandomGaussian(float mean, float sd);
std::int32_t RandomPercentRoll();
// A Gaussian draw around mean with deviation |high - mean| / 2; a draw outside [low, high] is
// replaced by a second draw, which is returned whatever it is (never more than two draws).
float RandomGaussianInRange(float low, float high, float mean);

// A value in [0, 65535/65536] from two coordinates and a salt, the same on every client.
float HashNoise(std::int32_t x, std::int32_t y, std::int32_t salt);

// value limited to upper, then to lower: a lower bound above the upper bound wins.
float ClampFloat(float value, float lower, float upper);
