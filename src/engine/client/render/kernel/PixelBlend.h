// The per-pixel arithmetic shared by the image and colour kernels: reading and writing the
// four pixel formats and one blended pixel per mode. Templates over formats and modes so each
// kernel's loop is compiled without format or mode branches. Internal to the kernel library.
#pragma once

#include "engine/client/render/kernel/PixelOps.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

namespace pixelblend {

// Blue comes first, so every brace initialiser lists b, g, r, a. Channels are signed 32-bit
// because the blends subtract and multiply before they clamp.
struct Pixel {
    std::int32_t b, g, r, a;
};

template <std::uint32_t F> constexpr std::uint32_t kBytesPerPixel = F == kPixelFormatBgr ? 3 : 4;

// Alpha as a source: the stored byte for formats 0 and 3, opaque for 1 and 2.
template <std::uint32_t F> inline Pixel ReadSource(const std::uint8_t* p)
{
    if constexpr (F == kPixelFormatRgba)
        return {p[2], p[1], p[0], p[3]};
    else if constexpr (F == kPixelFormatBgra)
        return {p[0], p[1], p[2], p[3]};
    else
        return {p[0], p[1], p[2], 255};
}

// Alpha as a destination: the stored fourth byte, except format 2 which has none.
template <std::uint32_t F> inline Pixel ReadDest(const std::uint8_t* p)
{
    if constexpr (F == kPixelFormatRgba)
        return {p[2], p[1], p[0], p[3]};
    else if constexpr (F == kPixelFormatBgr)
        return {p[0], p[1], p[2], 255};
    else
        return {p[0], p[1], p[2], p[3]};
}

// Only the RGBA format stores red first; the other three start with blue. Alpha is left alone,
// which lets most modes keep the destination's.
template <std::uint32_t F> inline void WriteColour(std::uint8_t* p, std::int32_t r, std::int32_t g, std::int32_t b)
{
    if constexpr (F == kPixelFormatRgba) {
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
    } else {
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
    }
}

template <std::uint32_t F> inline void WriteAlpha(std::uint8_t* p, std::int32_t a)
{
    // A three-byte pixel has no p[3] of its own; that byte belongs to the next pixel or lies past
    // the row.
    if constexpr (F != kPixelFormatBgr) p[3] = static_cast<std::uint8_t>(a);
}

template <std::uint32_t F> inline void WritePixel(std::uint8_t* p, const Pixel& s)
{
    WriteColour<F>(p, s.r, s.g, s.b);
    WriteAlpha<F>(p, s.a);
}

// Maps 1..255 to 2..256 and keeps 0, so a shift by 8 after multiplying is exact at both ends: 255
// acts as a factor of one.
inline std::int32_t Lift(std::int32_t x)
{
    return x > 0 ? x + 1 : 0;
}

// Coverage rule A: 0 when the pixel is not covered, else the weight a + 1 (2 to 256).
inline std::int32_t CoverageA(std::int32_t sA, std::int32_t opacity, std::int32_t& a)
{
    // Source alpha 128 at opacity 127 gives (128 * 128) >> 8 = 64 and a weight of 65. Alpha 1 at
    // that opacity shifts down to 0 and counts as uncovered.
    a = opacity == 255 ? sA : (sA * (opacity + 1)) >> 8;
    return a == 0 ? 0 : a + 1;
}

// Coverage rule B: 0 when not covered, else the weight (1 to 256).
inline std::int32_t CoverageB(std::int32_t sA, std::int32_t opacity)
{
    // Lifting before scaling keeps faint pixels that rule A drops: alpha 1 at opacity 127 gives (2
    // * 128) >> 8 = 1.
    std::int32_t a = Lift(sA);
    if (opacity != 255) a = (a * (opacity + 1)) >> 8;
    return a;
}

// Moves d toward x by w / 256, shifting each product separately. For d 200, x 100 and w 128 this
// is 200 - 100 + 50 = 150. A weight of 256 returns x exactly, within 0..255.
inline std::int32_t Mix(std::int32_t d, std::int32_t x, std::int32_t w)
{
    return std::clamp(d - ((d * w) >> 8) + ((x * w) >> 8), 0, 255);
}

template <std::uint32_t F> inline void MixColour(std::uint8_t* p, const Pixel& d, const Pixel& x, std::int32_t w)
{
    WriteColour<F>(p, Mix(d.r, x.r, w), Mix(d.g, x.g, w), Mix(d.b, x.b, w));
}

template <std::uint32_t F> inline void OverlayPixel(std::uint8_t* p, const Pixel& s, std::int32_t opacity)
{
    std::int32_t a;
    const std::int32_t w = CoverageA(s.a, opacity, a);
    if (w == 0) return;
    // At full coverage the source colour replaces the destination without reading it. Like the
    // partial case, this leaves the stored alpha as it was.
    if (a == 255) {
        WriteColour<F>(p, s.r, s.g, s.b);
        return;
    }
    MixColour<F>(p, ReadDest<F>(p), s, w);
}

// The partially covered AlphaBlend channel: d − ((d − s) × a1) / den in single precision, each
// step rounded to single precision, rounded to nearest (ties to even) and clamped to 0..255.
inline void AlphaBlendChannelsSse(const Pixel& d, const Pixel& s, std::int32_t a1, std::int32_t den,
                                  std::int32_t out[4])
{
    // _mm_set_epi32 takes the highest lane first, so blue lands in lane 0 and comes out as the
    // lowest byte below.
    const __m128 dv = _mm_cvtepi32_ps(_mm_set_epi32(0, d.r, d.g, d.b));
    const __m128 sv = _mm_cvtepi32_ps(_mm_set_epi32(0, s.r, s.g, s.b));
    const __m128 diff = _mm_sub_ps(dv, sv);
    const __m128 prod = _mm_mul_ps(diff, _mm_set1_ps(static_cast<float>(a1)));
    const __m128 quot = _mm_div_ps(prod, _mm_set1_ps(static_cast<float>(den)));
    const __m128i rounded = _mm_cvtps_epi32(_mm_sub_ps(dv, quot));
    // The two saturating packs do the clamping: the second turns negative values into 0 and values
    // above 255 into 255.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), _mm_setzero_si128());
    const std::uint32_t bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
    // Only the three colour entries are written; out[3] stays unset and must not be read.
    out[0] = static_cast<std::int32_t>(bytes & 0xFF);         // blue
    out[1] = static_cast<std::int32_t>((bytes >> 8) & 0xFF);  // green
    out[2] = static_cast<std::int32_t>((bytes >> 16) & 0xFF); // red
}

// The only mode here that also updates the destination's alpha. Sse matters only where both
// coverage and destination alpha are partial; the other paths are the same for both settings.
template <std::uint32_t F, bool Sse> inline void AlphaBlendPixel(std::uint8_t* p, const Pixel& s, std::int32_t opacity)
{
    std::int32_t a;
    const std::int32_t a1 = CoverageA(s.a, opacity, a);
    if (a1 == 0) return;
    if (a1 == 256) {
        WritePixel<F>(p, s);
        return;
    }
    const Pixel d = ReadDest<F>(p);
    if constexpr (F == kPixelFormatBgrx || F == kPixelFormatBgr) {
        MixColour<F>(p, d, s, a1);
        // The result is opaque. For the three-byte format WriteAlpha compiles to nothing.
        WriteAlpha<F>(p, 255);
    } else {
        if (d.a == 0) {
            WritePixel<F>(p, s);
            return;
        }
        // Over an opaque destination the result stays opaque, so the plain mix is enough and alpha
        // need not be written.
        if (d.a == 255) {
            MixColour<F>(p, d, s, a1);
            return;
        }
        const std::int32_t c1 = d.a + 1;
        const std::int32_t t = (c1 * a1) >> 8;
        // The combined coverage of both layers on a 1..256 scale. Destination alpha 127 and a1 128
        // give c1 128, t 64 and den 192, stored as alpha 191. Both inputs are at least 2 here, so
        // den is never 0, and it does not exceed 256.
        const std::int32_t den = c1 + a1 - t;
        if constexpr (Sse) {
            std::int32_t out[4];
            AlphaBlendChannelsSse(d, s, a1, den, out);
            WriteColour<F>(p, out[2], out[1], out[0]);
        } else {
            // Integer division truncates the step, so this can differ by one from the Sse path.
            // With d 200, s 100, a1 128 and den 192 the step is 66 and the result 134, where Sse
            // rounds 133.33 to 133.
            WriteColour<F>(p, std::clamp(d.r - (d.r - s.r) * a1 / den, 0, 255),
                           std::clamp(d.g - (d.g - s.g) * a1 / den, 0, 255),
                           std::clamp(d.b - (d.b - s.b) * a1 / den, 0, 255));
        }
        WriteAlpha<F>(p, den - 1);
    }
}

// Hue and saturation of the source with the value of the destination (all lifted to 0..256).
inline Pixel ColorTarget(const Pixel& s, const Pixel& d)
{
    const std::int32_t r = Lift(s.r), g = Lift(s.g), b = Lift(s.b);
    const std::int32_t v = std::max({Lift(d.r), Lift(d.g), Lift(d.b)});
    std::int32_t max = r, min = r;
    if (g > r)
        max = g;
    else if (g < r)
        min = g;
    if (b > max)
        max = b;
    else if (b < min)
        min = b;
    const std::int32_t delta = max - min;
    std::int32_t x[3];
    // A grey source has no hue, so the result is grey at the destination's value. This also covers
    // black, where dividing by max would fail.
    if (delta == 0) {
        x[0] = x[1] = x[2] = v;
    } else {
        const std::int32_t sat = delta * 256 / max;
        std::int32_t h, base;
        // The hue circle has 24576 units in six sectors of 4096, with red at 0, green at 8192 and
        // blue at 16384. A negative offset from red wraps to the top end, which keeps hue from
        // going negative.
        if (r == max) {
            h = g - b;
            base = h < 0 ? 24576 : 0;
        } else if (g == max) {
            h = b - r;
            base = 8192;
        } else {
            h = r - g;
            base = 16384;
        }
        const std::int32_t hue = h * 4096 / delta + base;
        const std::int32_t sv = v * sat / 256;
        const std::int32_t k = v - sv;
        const std::int32_t sector = hue / 4096;
        // The nearest primary hue: 0 for sector 0, 8192 for 1 and 2, 16384 for 3 and 4, 24576 for
        // 5. In odd sectors the hue lies below it, so q is not positive there and the switch
        // subtracts it.
        const std::int32_t centre = (sector + 1) / 2 * 8192;
        const std::int32_t prod = (hue - centre) * sv;
        std::int32_t q = prod / 4096;
        const std::int32_t rem = prod - q * 4096;
        // Rounds the quotient to nearest with ties toward zero: prod 10240 is 2.5 units and stays
        // 2, while 10241 becomes 3.
        if (rem < -2048)
            --q;
        else if (rem > 2048)
            ++q;
        // Source (255, 127, 0) over a destination whose largest channel is 127 gives hue 2048, v
        // 128, k 0 and q 64. Sector 0 yields (128, 64, 0), which is lowered below to (127, 63, 0).
        switch (sector) {
        case 0: x[0] = v, x[1] = k + q, x[2] = k; break;
        case 1: x[0] = k - q, x[1] = v, x[2] = k; break;
        case 2: x[0] = k, x[1] = v, x[2] = k + q; break;
        case 3: x[0] = k, x[1] = k - q, x[2] = v; break;
        case 4: x[0] = k + q, x[1] = k, x[2] = v; break;
        default: x[0] = v, x[1] = k, x[2] = k - q; break;
        }
    }
    for (std::int32_t& c : x)
        c = c > 0 ? c - 1 : 0;
    // Alpha is a placeholder, as ColorPixel writes colour only.
    return {x[2], x[1], x[0], 0};
}

template <std::uint32_t F> inline void ColorPixel(std::uint8_t* p, const Pixel& s, std::int32_t opacity)
{
    const std::int32_t w = CoverageB(s.a, opacity);
    if (w == 0) return;
    const Pixel d = ReadDest<F>(p);
    const Pixel x = ColorTarget(s, d);
    if (w == 256) {
        WriteColour<F>(p, x.r, x.g, x.b);
        return;
    }
    // Division truncates toward zero where a shift would round negative steps down. Going from 10
    // to 11 at weight 128, the step is -128 / 256 = 0 and the channel stays 10; a shift would give
    // 11.
    auto toward = [w](std::int32_t dc, std::int32_t xc) { return std::clamp(dc - (dc - xc) * w / 256, 0, 255); };
    WriteColour<F>(p, toward(d.r, x.r), toward(d.g, x.g), toward(d.b, x.b));
}

template <std::uint32_t F> inline void MultiplyPixel(std::uint8_t* p, const Pixel& s, std::int32_t opacity)
{
    const std::int32_t w = CoverageB(s.a, opacity);
    if (w == 0) return;
    const Pixel d = ReadDest<F>(p);
    // A white source channel lifts to 256 and leaves the destination unchanged; a black one gives
    // 0. Full weight needs no branch of its own because Mix then returns x exactly.
    const Pixel x{(Lift(s.b) * d.b) >> 8, (Lift(s.g) * d.g) >> 8, (Lift(s.r) * d.r) >> 8, 0};
    MixColour<F>(p, d, x, w);
}

template <std::uint32_t F> inline void ScreenPixel(std::uint8_t* p, const Pixel& s, std::int32_t opacity)
{
    std::int32_t a;
    const std::int32_t w = CoverageA(s.a, opacity, a);
    if (w == 0) return;
    const Pixel d = ReadDest<F>(p);
    // The sum less the product: 100 over 100 gives 200 - ((101 * 100) >> 8) = 161. A black source
    // channel changes nothing and a white one gives 255.
    const Pixel x{d.b + s.b - ((Lift(s.b) * d.b) >> 8), d.g + s.g - ((Lift(s.g) * d.g) >> 8),
                  d.r + s.r - ((Lift(s.r) * d.r) >> 8), 0};
    MixColour<F>(p, d, x, w);
}

template <std::uint32_t F> inline void GrayscalePixel(std::uint8_t* p, const Pixel& s, std::int32_t opacity)
{
    std::int32_t a;
    const std::int32_t w = CoverageA(s.a, opacity, a);
    if (w == 0) return;
    const Pixel d = ReadDest<F>(p);
    // Grey is the destination's largest channel, not a weighted brightness, so (200, 50, 10) turns
    // into 200. The source supplies only its alpha as coverage.
    const std::int32_t m = std::max({d.r, d.g, d.b});
    if (a == 255) {
        WriteColour<F>(p, m, m, m);
        return;
    }
    MixColour<F>(p, d, Pixel{m, m, m, 0}, w);
}

// One blended pixel of the given mode (Normal excluded: its kernels only move pixels).
template <std::uint32_t Mode, std::uint32_t F, bool Sse>
inline void BlendPixel(std::uint8_t* p, const Pixel& s, std::int32_t opacity)
{
    // The mode is chosen at compile time. One that matches no branch, Normal included, leaves an
    // empty body and the pixel untouched.
    if constexpr (Mode == kPixelOpOverlay)
        OverlayPixel<F>(p, s, opacity);
    else if constexpr (Mode == kPixelOpAlphaBlend)
        AlphaBlendPixel<F, Sse>(p, s, opacity);
    else if constexpr (Mode == kPixelOpColor)
        ColorPixel<F>(p, s, opacity);
    else if constexpr (Mode == kPixelOpMultiply)
        MultiplyPixel<F>(p, s, opacity);
    else if constexpr (Mode == kPixelOpScreen)
        ScreenPixel<F>(p, s, opacity);
    else if constexpr (Mode == kPixelOpGrayscale)
        GrayscalePixel<F>(p, s, opacity);
}

} // namespace pixelblend
