// Compiled scripts handing texts to the engine's text natives: the text-data and parsed-node
// natives, the calendar and duration texts, positions and places, localised string references
// and plain strings. The input picks a native (two bytes), gives four texts (framed parts of
// UTF-16LE), how many argument slots the call passes and the slot words; the handles 0-3 name
// the texts as script strings, 4 a position, 5 a localised string reference, 6 a property
// value and 7 nothing. Each native runs on what it is handed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/math/CalendarTextNatives.h"
#include "engine/shared/interp/natives/math/PlaceNatives.h"
#include "engine/shared/interp/natives/math/PositionNatives.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/natives/text/ScriptStringNatives.h"
#include "engine/shared/interp/natives/text/StringInfoNatives.h"
#include "engine/shared/interp/natives/text/TextDataNatives.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/NativeCallFrame.h"

namespace {

constexpr std::uint32_t kTextHandles = 8;
constexpr std::uint32_t kTextMaxSlots = 10;

std::vector<interp_natives::NativeRow> TextNativeRows()
{
    using namespace interp_natives;
    std::vector<NativeRow> rows;
    for (const auto& group : {TextDataNativeRows(), CalendarTextNativeRows(), PositionNativeRows(), PlaceNativeRows(),
                              StringInfoNativeRows(), ScriptStringNativeRows()})
        rows.insert(rows.end(), group.begin(), group.end());
    for (const NativeRow& row : ParsedNodeNativeRows()) rows.push_back(row);
    return rows;
}

struct TextPayloads {
    InterpString strings[4];
    Position position;
    StringInfo info;
    PropertyValue value;
};

RefWString TextOfPart(std::span<const std::uint8_t> part)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < part.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(part[i] | (part[i + 1] << 8));
        if (c == 0) break;
        units.push_back(c);
    }
    return RefWString::FromChars(units.c_str(), static_cast<std::uint32_t>(units.size()));
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(textnatives)(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<interp_natives::NativeRow> rows = TextNativeRows();
    if (rows.empty()) return 0;
    fuzzsupport::FuzzInput in(data, size);
    const interp_natives::NativeRow& row = rows[in.U16() % rows.size()];
    auto payloads = std::make_unique<TextPayloads>();
    for (InterpString& s : payloads->strings) s.text = TextOfPart(in.Part());

    ScriptObject objects[kTextHandles];
    ScriptObject* entries[kTextHandles] = {};
    const auto bind = [&](std::uint32_t h, void* payload, std::uint32_t typeId) {
        objects[h].typeId = typeId;
        objects[h].payload = payload;
        entries[h] = &objects[h];
    };
    for (std::uint32_t h = 0; h < 4; ++h) bind(h, &payloads->strings[h], 225);
    bind(4, &payloads->position, 160);
    bind(5, &payloads->info, 199);
    bind(6, &payloads->value, 39);
    ReferenceTable::Instance().AttachEntries(entries, kTextHandles);

    const std::uint32_t passed = in.Byte() % (kTextMaxSlots + 1);
    fuzzsupport::NativeCallFrame frame(
        passed, [&](std::uint32_t) { return InterpValue::Make(in.U32() % 10, static_cast<InterpTag>(in.Byte())); });
    frame.Run(row.handler);
    ReferenceTable::Instance().AttachEntries(nullptr, 0);
    return 0;
}
