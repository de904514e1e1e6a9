/*
 * Builds vectors from spherical coordinates, prints them as text and passes them to an archive.
 * The narrow and UTF-16 texts both come from Vec3TextOf, so their digits cannot differ.
 */
#include "core/math/Vec3.h"

#include <charconv>
#include <string>

#include "core/math/FloatSerialize.h"

namespace {

// "%0.3f" without the C library's locale: to_chars prints the float's exact value
// rounded to three decimals, as printf does.
void AppendFixed3(std::string& out, float value)
{
    char buf[64];
    // The buffer cannot run out: the largest float has 39 digits before the point, which with
    // sign, point and three decimals makes 44 characters. That is why res.ec is not looked at.
    const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 3);
    out.append(buf, res.ptr);
}

} // namespace

Vec3 Vec3::FromSpherical(float length, float headingDegrees, float elevationDegrees)
{
    const float toRadians = 3.1415927f / 180.0f;
    const float h = headingDegrees * toRadians;
    const float e = elevationDegrees * toRadians;
    // Heading 90, elevation 0 and length 2 give about (2, 0, 0); elevation 90 gives about (0, 0,
    // 2) whatever the heading.
    return {FloatSin(h) * FloatCos(e) * length, FloatCos(h) * FloatCos(e) * length, FloatSin(e) * length};
}

namespace {

std::string Vec3TextOf(float ax, float ay, float az)
{
    std::string text = "(";
    AppendFixed3(text, ax);
    text += ", ";
    AppendFixed3(text, ay);
    text += ", ";
    AppendFixed3(text, az);
    text += ')';
    return text;
}

} // namespace

RefString Vec3::ToText(float ax, float ay, float az)
{
    const std::string text = Vec3TextOf(ax, ay, az);
    return RefString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

RefString Vec3::ToText() const
{
    return ToText(x, y, z);
}

RefWString Vec3::ToWText() const
{
    const std::string narrow = Vec3TextOf(x, y, z);
    // Copying char by char is a valid widening only while the text stays ASCII.
    const std::u16string wide(narrow.begin(), narrow.end()); // the text is ASCII
    return RefWString::FromChars(wide.data(), static_cast<std::uint32_t>(wide.size()));
}

void Vec3::Serialize(Archive& archive)
{
    SerializeFloat32(archive, x);
    SerializeFloat32(archive, y);
    SerializeFloat32(archive, z);
}
