// The converters from text to typed values that the console's Set command and the data
// readers use for reflected members: the first byte picks the converter, the rest is the text.
// A converter that answers false leaves its output as it was.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/position/TextConvert.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

// Converts into a value that starts as the marker; a refusal must leave the marker.
template <class T, bool (*Convert)(const char*, T&)> void Unchanged(const char* text, T marker)
{
    T value = marker;
    if (!Convert(text, value)) fuzzsupport::Check(std::memcmp(&value, &marker, sizeof value) == 0);
}

void Run(std::uint8_t which, const char* text)
{
    switch (which % 12) {
    case 0: Unchanged<std::uint32_t, TextToUInt32>(text, 0xA5A5A5A5u); break;
    case 1: Unchanged<std::int32_t, TextToInt32>(text, -12345); break;
    case 2: Unchanged<std::int16_t, TextToInt16>(text, std::int16_t{-77}); break;
    case 3: Unchanged<std::uint16_t, TextToUInt16>(text, std::uint16_t{4242}); break;
    case 4: Unchanged<std::int8_t, TextToInt8>(text, std::int8_t{-5}); break;
    case 5: Unchanged<std::uint8_t, TextToUInt8>(text, std::uint8_t{200}); break;
    case 6: Unchanged<float, TextToFloat>(text, 0.375f); break;
    case 7: Unchanged<double, TextToDouble>(text, -0.625); break;
    case 8: {
        Vec3 value(1.5f, -2.5f, 3.5f);
        const Vec3 marker = value;
        if (!TextToVec3(text, value)) fuzzsupport::Check(std::memcmp(&value, &marker, sizeof value) == 0);
        break;
    }
    case 9: {
        float value[4] = {0.5f, 0.25f, 0.125f, 2.0f};
        float marker[4];
        std::memcpy(marker, value, sizeof value);
        if (!TextToFourFloats(text, value)) fuzzsupport::Check(std::memcmp(value, marker, sizeof value) == 0);
        break;
    }
    case 10: (void)RefStringToInt(RefString(text)); break;
    default: (void)RefStringToDouble(RefString(text)); break;
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(textconvert)(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Run(data[0], text.c_str());
    return 0;
}
