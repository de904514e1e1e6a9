// Texts that become property values (a script's, the console's, a data file's), parsed into a
// property of each type of a master table of every type: the first byte picks the property,
// the second whether the text is narrow (UTF-8 bytes) or wide (UTF-16 units); the rest is the
// text. Enumeration and bit names resolve through the table's mappers. A value that parses is
// described and printed, and its printed text is parsed again into the same type.
#include <cstdint>
#include <string>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PropertyWorld.h"

namespace {

constexpr PropertyID kParsedProperties[] = {
    proptest::kName,     proptest::kCount,  proptest::kSpeed, proptest::kFlags, proptest::kMode,   proptest::kTarget,
    proptest::kVisible,  proptest::kState,  proptest::kOwner, proptest::kBig,   proptest::kFile,   proptest::kTint,
    proptest::kWhere,    proptest::kOffset, proptest::kStamp, proptest::kList,  proptest::kRecord, proptest::kLabel,
    proptest::kMask64,   proptest::kBits,   proptest::kTag,   proptest::kWave,  proptest::kHealth, proptest::kMotto,
    proptest::kAbsStamp, proptest::kSmall,  proptest::kMid,
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(propertytext)(const uint8_t* data, size_t size)
{
    fuzzsupport::UsePropertyTestWorld();
    fuzzsupport::FuzzInput input(data, size);
    const PropertyID id = kParsedProperties[input.Byte() % std::size(kParsedProperties)];
    const bool wide = (input.Byte() & 1) != 0;
    const auto rest = input.Rest();

    PropertyValue value;
    if (!value.InitForProperty(id)) return 0;
    bool parsed = false;
    if (wide) {
        std::u16string text;
        for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
            text.push_back(static_cast<char16_t>(rest[i] | (rest[i + 1] << 8)));
        RefWString error;
        parsed = ParsePropertyValueText(value, RefWString(text.c_str()), error);
    } else {
        const std::string text(reinterpret_cast<const char*>(rest.data()), rest.size());
        RefString error;
        parsed = value.SetValueFromString(text.c_str(), &error);
    }
    if (!parsed) return 0;
    RefWString described;
    value.Describe(described);
    RefString printed;
    if (!value.GetValueText(printed, true)) return 0;
    PropertyValue again;
    fuzzsupport::Check(again.InitForProperty(id));
    again.SetValueFromString(printed.CStr());
    return 0;
}
