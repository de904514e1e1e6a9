// StringInfo values and the substitution language. The first byte chooses: the archive
// form (full or compact) of a StringInfo, which is then copied, compared, rendered against
// a small string table and written back; or a substitution text whose pieces and values
// are the input's 0-separated parts (bytes widened to UTF-16).
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/SubstitutionText.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/TextServices.h"

namespace {

// Entries with variables of every use: plain, name forms, choice blocks, a private table.
void FillTable(StringTable& table)
{
    auto add = [&](std::uint32_t token, std::initializer_list<const char16_t*> pieces,
                   std::initializer_list<std::uint32_t> hashes, std::initializer_list<const char16_t*> names) {
        StringTableEntry& entry = table.AddEntry(token);
        for (const char16_t* p : pieces)
            entry.pieces.Add(RefWString(p));
        for (std::uint32_t h : hashes)
            entry.variableHashes.Add(h);
        for (const char16_t* n : names)
            entry.variableNames.Add(RefWString(n));
    };
    add(1, {u"", u" has ", u" coin{|s}."}, {0x10, 0x20}, {u"NAME", u"COUNT"});
    add(2, {u"^", u" gives @", u" to #1:", u""}, {0x10, 0x30, 0x40}, {u"PRE", u"NAME", u"POST"});
    add(3, {u"{{item}}", u"[m]{he|she}"}, {0x10}, {u"NAME"});
    add(4, {u"plain text"}, {}, {});
}

void ReadStringInfo(bool compact, std::span<const std::uint8_t> bytes)
{
    StringInfo info;
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    if (compact) archive.SetFlags(Archive::kFlagCompact);
    info.Serialize(archive);
    // Whatever was read (all of it, or up to a refusal) copies, compares and renders.
    StringInfo copy = info;
    volatile bool same = copy == info;
    (void)same;
    RefWString text;
    info.Render(text, 0, false);
    info.Render(text, 1, true);
    RefString debug;
    info.GetDebugText(debug);
    if (!archive.IsInError()) {
        for (bool writeCompact : {false, true}) {
            MemoryArchive out;
            out.InitForWrite();
            if (writeCompact) out.SetFlags(Archive::kFlagCompact);
            copy.Serialize(out);
        }
    }
}

void RenderSubstitution(std::uint8_t flags, std::span<const std::uint8_t> bytes)
{
    Buffer<RefWString> pieces;
    Buffer<RefWString> values;
    Buffer<RefWString> names;
    std::u16string part;
    std::size_t index = 0;
    auto finish = [&]() {
        Buffer<RefWString>& target = index % 3 == 0 ? pieces : index % 3 == 1 ? values : names;
        target.Add(RefWString(part.c_str()));
        part.clear();
        ++index;
    };
    for (std::uint8_t b : bytes) {
        if (b == 0)
            finish();
        else
            part.push_back(b == 0xFF ? u'\u00e9' : static_cast<char16_t>(b));
    }
    finish();
    RefWString output;
    Buffer<RefWString> directives;
    SubstitutionError error;
    SubstitutionText::Render(pieces, values, names, &output, &directives, flags & 1, &error);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(stringinfo)(const uint8_t* data, size_t size)
{
    fuzzsupport::TextServices services;
    StringTable table;
    FillTable(table);
    services.Serve(fuzzsupport::TextServices::kTableDID, &table);
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    const auto rest = input.Rest();
    switch (mode % 3) {
    case 0: ReadStringInfo(false, rest); break;
    case 1: ReadStringInfo(true, rest); break;
    default: RenderSubstitution(mode, rest); break;
    }
    return 0;
}
