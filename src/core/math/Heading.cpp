/*
 * Implements compass headings as a normalised angle in degrees. Differences are first normalised
 * and then read as signed angles, which is how interpolation, comparison and compass text take the
 * short way round. Archives hold a heading either as the raw float or as one byte, which rounds it
 * to steps of 1.40625 degrees.
 */
#include "core/math/Heading.h"

#include <cmath>
#include <cstdint>

#include "core/math/FloatSerialize.h"

float Heading::Normalize(float degrees)
{
    float x = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 becomes 270 here.
    if (x < 0.0f) x += 360.0f;
    // A tiny negative value plus 360 rounds to exactly 360, which must become 0 to stay below the
    // upper bound.
    if (x >= 360.0f) x = 0.0f;
    return x;
}

float Heading::ToSignedRadians() const
{
    const float r = ToRadians();
    // Compared in double, so pi is not rounded to float first. 270 degrees gives about -1.571.
    return static_cast<double>(r) > mathconst::kPi ? r - mathconst::kTwoPi : r;
}

Heading Heading::AbsSigned() const
{
    Heading h;
    h.m_degrees = Normalize(std::fabs(GetSigned()));
    return h;
}

Heading Heading::Lerp(const Heading& from, const Heading& to, float t)
{
    Heading diff;
    diff.m_degrees = Normalize(to.m_degrees - from.m_degrees);
    // From 350 to 10 the difference -340 normalises to 20, so t = 0.5 gives 0. Opposite headings
    // give +180 and turn clockwise. t is not clamped.
    const float d = diff.GetSigned();
    Heading h;
    h.m_degrees = Normalize(from.m_degrees + d * t);
    return h;
}

bool Heading::ApproxEquals(const Heading& other, float tolerance) const
{
    Heading diff;
    diff.m_degrees = Normalize(m_degrees - other.m_degrees);
    const float d = Normalize(std::fabs(diff.GetSigned()));
    return tolerance > d;
}

std::uint8_t Heading::ToByte() const
{
    // The value is in [0, 360), so the integer part lies in [0, 256] and the cast is
    // defined; the byte then wraps 256 to 0.
    const float scaled = m_degrees * 256.0f / 360.0f + 0.5f;
    // 90 degrees scales to 64.5 and gives 64, which FromByte turns back into 90.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(scaled) & 0xFF);
}

Heading Heading::FromByte(std::uint8_t b)
{
    return Heading(static_cast<float>(b) / 256.0f * 360.0f);
}

const Heading& Heading::Zero()
{
    static const Heading zero(0.0f);
    return zero;
}

RefString Heading::ToCompassText() const
{
    static const Heading north(0.0f), east(90.0f), south(180.0f), west(270.0f);
    constexpr float kHalfSector = 11.25f;
    // The cardinal points go first, so what remains lies clear of the axes and the sign tests
    // below pick one quadrant.
    if (ApproxEquals(north, kHalfSector)) return "N";
    if (ApproxEquals(south, kHalfSector)) return "S";
    if (ApproxEquals(east, kHalfSector)) return "E";
    if (ApproxEquals(west, kHalfSector)) return "W";

    const float s = GetSigned();
    const bool isNorth = std::fabs(s) < 90.0f;
    const bool isEast = s > 0.0f;
    // The two points are 90 degrees apart, so halfway is the quadrant's diagonal, for example 315
    // between north and west.
    const Heading middle = Lerp(isNorth ? north : south, isEast ? east : west, 0.5f);
    Heading diff;
    diff.Set(Normalize(m_degrees - middle.m_degrees));
    const float offset = diff.GetSigned(); // positive: clockwise of the middle

    const char ns = isNorth ? 'N' : 'S';
    const char ew = isEast ? 'E' : 'W';
    char text[4] = {};
    if (std::fabs(offset) <= kHalfSector) {
        text[0] = ns;
        text[1] = ew;
        return RefString::FromCString(text);
    }
    // Three letters: the nearer cardinal point doubled, then the quadrant's name. In the
    // NE and SW quadrants clockwise moves towards E/W; in SE and NW towards N/S.
    const bool towardsEastWest = (offset > 0.0f) == (isNorth == isEast);
    if (towardsEastWest) {
        text[0] = ew;
        text[1] = ns;
        text[2] = ew;
    } else {
        text[0] = ns;
        text[1] = ns;
        text[2] = ew;
    }
    return RefString::FromCString(text);
}

void Heading::Serialize(Archive& archive)
{
    SerializeFloat32(archive, m_degrees);
}

void Heading::SerializeAsByte(Archive& archive)
{
    std::uint8_t* p = archive.GetBytes(1);
    // Without a byte from the archive the heading keeps its value.
    if (p == nullptr) return;
    if (archive.IsWriting())
        *p = ToByte();
    else
        *this = FromByte(*p);
}
