/*
 * Checks, compares, builds and stores RGBA colours. Serialize goes through the packed 32-bit word
 * in both directions, so a stored colour keeps 8 bits per component. Packing does not clamp,
 * whereas building from hue, saturation and value does.
 */
#include "core/math/Color.h"

#include <algorithm>
#include <cmath>

#include "core/serialize/Archive.h"

namespace {

// The component times 255 truncated toward zero, kept to its low byte. Values that do
// not fit a 32-bit integer (NaN, infinities, huge values) give the x86 "integer
// indefinite" 0x80000000, whose low byte is 0, as the original conversion did.
std::uint32_t ColorComponentByte(float c)
{
    const float scaled = c * 255.0f;
    // Written as a negated range test so that NaN, which fails both comparisons, also lands here
    // before the cast.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
    // Values out of range wrap: 2.0 scales to 510 and gives 254, while 1.0002 still gives 255.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFFu;
}

bool ColorComponentValid(float c)
{
    return c >= -0.0002f && c <= 1.0002f;
}

} // namespace

bool Color::IsValid() const
{
    return ColorComponentValid(r) && ColorComponentValid(g) && ColorComponentValid(b) && ColorComponentValid(a);
}

bool Color::ApproxEquals(const Color& other, float tolerance) const
{
    return std::fabs(r - other.r) <= tolerance && std::fabs(g - other.g) <= tolerance &&
           std::fabs(b - other.b) <= tolerance && std::fabs(a - other.a) <= tolerance;
}

void Color::SetFromHSV(float h, float s, float v)
{
    a = 1.0f;
    if (s <= 0.0f || v <= 0.0f) {
        r = g = b = v;
    } else {
        const float p = v * (1.0f - s);
        const float d = v - p;
        // Each unit of h is one sector, in which one component is v, one is p and the third slides
        // between them. With h = 1.5, s = 1 and v = 1, p is 0 and the colour is (0.5, 1, 0).
        if (h < 1.0f) {
            r = v, g = p + d * h, b = p;
        } else if (h < 2.0f) {
            r = p + d * (2.0f - h), g = v, b = p;
        } else if (h < 3.0f) {
            r = p, g = v, b = p + d * (h - 2.0f);
        } else if (h < 4.0f) {
            r = p, g = p + d * (4.0f - h), b = v;
        } else if (h < 5.0f) {
            r = p + d * (h - 4.0f), g = p, b = v;
        } else {
            r = v, g = p, b = p + d * (6.0f - h);
        }
    }
    // Hue is not wrapped, so the sliding component can overshoot when h lies outside [0, 6); the
    // clamp bounds it, as it does a v above 1.
    r = std::clamp(r, 0.0f, 1.0f);
    g = std::clamp(g, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
}

std::uint32_t Color::ToPacked() const
{
    return ColorComponentByte(a) << 24 | ColorComponentByte(r) << 16 | ColorComponentByte(g) << 8 |
           ColorComponentByte(b);
}

Color Color::FromPacked(std::uint32_t packed)
{
    return {static_cast<float>((packed >> 16) & 0xFFu) / 255.0f, static_cast<float>((packed >> 8) & 0xFFu) / 255.0f,
            static_cast<float>(packed & 0xFFu) / 255.0f, static_cast<float>(packed >> 24) / 255.0f};
}

void Color::Serialize(Archive& archive)
{
    std::uint32_t packed = archive.IsWriting() ? ToPacked() : 0;
    // Writing leaves the colour at full precision; it is not replaced by its packed form.
    if (archive.SerializeUInt32(packed) != nullptr && archive.IsReading()) *this = FromPacked(packed);
}
