// Compiled scripts handing texts to the engine's text natives: the text-data and parsed-node
// natives, the calendar and duration texts, positions and places, localised string references
// and plain strings. The input picks a native (two bytes), gives four texts (framed parts of
// UTF-16LE), how many argument slots the call passes and the slot words; the handles 0-3 name
// the texts as script strings, 4 a position, 5 a localised string reference, 6 a property
// value, 7 the tree the fourth text parses into as text data, 8 an object whose twelve fields
// hold the handles 0-11 (so a reference argument naming field n names that object), 9 a list
// and 10 an array of the four strings, and 11 and 12 nothing (no parser: a script text it parses
// could name any file to include). Each native runs on what it is handed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/pparser/PFileParser.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/NativeCallFrame.h"
#include "fuzz/textnatives/TextNativeRows.h"

namespace {

constexpr std::uint32_t kTextHandles = 13;
constexpr std::uint32_t kTextMaxSlots = 10;

struct TextPayloads {
    InterpString strings[4];
    Position position;
    StringInfo info;
    PropertyValue value;
    InterpValue fields[kTextHandles - 1];
    InterpHandleList list;
    HandleBuffer array;
};

// The tree a text-data text parses into; includes stay out (no file is opened).
PFileNode* ParsedTree(const RefWString& text)
{
    std::string narrow;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text.CStr()[i];
        narrow.push_back(c == u'!' ? '_' : static_cast<char>(c));
    }
    PFileNode* root = PFileNode::Create();
    PFileParser parser;
    parser.GetReader().ParseString(root, RefString(narrow.c_str()), RefString("-text-"), RefString());
    return root;
}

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
    static const std::vector<interp_natives::NativeRow> rows = textnatives::Rows();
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
    PFileNode* tree = ParsedTree(payloads->strings[3].text);
    bind(7, tree, 70);
    for (std::uint32_t h = 0; h + 1 < kTextHandles; ++h)
        payloads->fields[h] = InterpValue::MakeHandle(static_cast<ScriptHandle>(h));
    entries[8] = &objects[8];
    objects[8].slots = payloads->fields;
    objects[8].slotCount = kTextHandles - 1;
    for (ScriptHandle h = 0; h < 4; ++h) {
        payloads->list.PushBack(h);
        payloads->array.values.Add(h);
    }
    bind(9, &payloads->list, 182);
    bind(10, &payloads->array, 176);
    ReferenceTable::Instance().AttachEntries(entries, kTextHandles);

    const std::uint32_t passed = in.Byte() % (kTextMaxSlots + 1);
    fuzzsupport::NativeCallFrame frame(
        passed, [&](std::uint32_t) { return InterpValue::Make(in.U32() % kTextHandles, static_cast<InterpTag>(in.Byte())); });
    frame.Run(row.handler);
    ReferenceTable::Instance().AttachEntries(nullptr, 0);
    tree->Release();
    return 0;
}
