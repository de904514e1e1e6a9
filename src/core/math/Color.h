// Color: an RGBA colour as four 32-bit floats, nominally in [0, 1].
//
// The packed form used by archives is one 32-bit word A<<24 | R<<16 | G<<8 | B, each
// byte the component times 255 truncated toward zero, so 0.5 becomes 0x7F and reads
// back as 127/255.
#pragma once

#include <cstdint>

class Archive;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float ar, float ag, float ab, float aa = 1.0f) : r(ar), g(ag), b(ab), a(aa) {}
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    // Every component within [-0.0002, 1.0002].
    bool IsValid() const;
    // Every component, alpha too, within the tolerance of the other's.
    bool ApproxEquals(const Color& other, float tolerance = 0.0002f) const;
    // Hue in sectors [0, 6), saturation and value; alpha becomes 1.
    void SetFromHSV(float h, float s, float v);

    // The packed word; when reading fails the colour is left as it was.
    void Serialize(Archive& archive);

    std::uint32_t ToPacked() const;
    static Color FromPacked(std::uint32_t packed);
};
