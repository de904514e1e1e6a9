// The arguments of a page call, as a web page may shape them, through the converter that turns
// them into the property value of the game's notice. The input encodes a script value list:
// per value a tag byte (0 boolean, 1 integer, 2 double, 3 string, 4 array with a count byte,
// 5 object, others end the list) and its payload. Arrays may nest far deeper than the
// converter's limit.
#include <cstdint>
#include <string>

#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace web = platform::web;

namespace {

// The decoder's own nesting limit; well past the converter's.
constexpr int kMaxDecodeDepth = 2000;

web::JSArray DecodeList(fuzzsupport::FuzzInput& input, std::uint32_t count, int depth)
{
    web::JSArray out;
    for (std::uint32_t i = 0; i < count && !input.Empty(); ++i) {
        switch (input.Byte()) {
        case 0: out.emplace_back(input.Byte() != 0); break;
        case 1: out.emplace_back(static_cast<std::int32_t>(input.U32())); break;
        case 2: out.emplace_back(static_cast<double>(static_cast<std::int32_t>(input.U32())) / 100.0); break;
        case 3: {
            const std::uint8_t length = input.Byte();
            std::string text;
            for (std::uint8_t k = 0; k < length && !input.Empty(); ++k)
                text.push_back(static_cast<char>(input.Byte()));
            out.emplace_back(std::move(text));
            break;
        }
        case 4: {
            const std::uint8_t inner = input.Byte();
            if (depth >= kMaxDecodeDepth) return out;
            out.emplace_back(DecodeList(input, inner, depth + 1));
            break;
        }
        case 5: out.emplace_back(web::JSObject{}); break;
        default: return out;
        }
    }
    return out;
}

void AddCallDefinitions()
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    const std::pair<PropertyID, PropertyType> entries[] = {
        {webprop::kCallArguments, PropertyType::Array}, {webprop::kCallBool, PropertyType::Bool},
        {webprop::kCallInt, PropertyType::Int},         {webprop::kCallFloat, PropertyType::Float},
        {webprop::kCallString, PropertyType::String},
    };
    for (const auto& [id, type] : entries)
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(webcall)(const uint8_t* data, size_t size)
{
    static proptest::PropertyTestWorld* world = [] {
        auto* w = new proptest::PropertyTestWorld();
        AddCallDefinitions();
        return w;
    }();
    (void)world;
    fuzzsupport::FuzzInput input(data, size);
    const web::JSArray args = DecodeList(input, 0xFFFFFFFFu, 0);
    PropertyValue converted;
    if (ConvertPageCallArguments(args, converted)) {
        std::uint32_t count = 0;
        converted.GetArraySize(count);
        if (count > args.size()) __builtin_trap();
    }
    return 0;
}
