// PaintTextureAlpha: changes the 8-bit coverage values of a lockable surface inside a round
// brush with a soft edge (add, remove, smooth, noise, cap, scale). Coverage is the texel's
// byte in format 28 (A8) and the fourth byte in formats 21 and 32; any other format reads 0
// and is never written (such a call still reports a change where the brush reaches).
//
// Smoothing can read across a 3 x 3 neighbourhood of surfaces laid out like the tile grid,
// so that tile borders blend; the neighbourhood is read before the surface is locked for
// writing. A one-texel-wide (or -high) surface gives noise coordinate 0 on that axis.
#pragma once

#include <array>
#include <cstdint>

class Surface;

enum class AlphaBrushMode : std::int32_t {
    kAdd = 1,
    kRemove = 2,
    kSmooth = 3,
    kNoise = 4,
    kNone = 5,
    kCap = 7,
    kScale = 8,
};

// Receives (texel centre x, y, callback context, surface, callback data, in/out limit from 1.0).
using AlphaBrushLimit = void (*)(float x, float y, void* context, Surface* surface, void* data, float& limit);

struct AlphaBrush {
    float x = 0.0f, y = 0.0f;
    float strength = 1.0f;
    float innerRadius = 0.0f;
    float outerRadius = 1.0f;
    std::uint32_t noiseSeed = 0;
    std::int32_t mode = static_cast<std::int32_t>(AlphaBrushMode::kAdd);
    void* context = nullptr;
    AlphaBrushLimit limit = nullptr;
    void* limitData = nullptr;
};

// The 3 x 3 neighbourhood, row by row from the top left; the centre is the surface itself and
// absent entries are null.
using AlphaBrushNeighbourhood = std::array<Surface*, 9>;

// False when a lock fails; changed tells whether some texel was within the brush.
bool PaintTextureAlpha(const AlphaBrush& brush, Surface& surface, const AlphaBrushNeighbourhood* neighbourhood,
                       bool& changed);

// The brush's weight at distance d: 1 inside the inner radius, falling linearly to 0 at the
// outer one.
float AlphaBrushFactor(float d, float inner, float outer) noexcept;
// The mode applied to one coverage value with amount a, clamped to 0..255.
std::uint8_t ApplyAlphaBrushMode(std::int32_t mode, std::uint8_t value, float amount, float average, float noise,
                                 float limit) noexcept;
