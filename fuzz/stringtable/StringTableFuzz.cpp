// String tables: the stored form of a table (framed part 1) read as the database hands it
// over, then every token named in the rest of the input rendered from it through a
// StringInfo whose variables are filled from the same bytes.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTable.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/TextServices.h"

extern "C" int QORIN_FUZZ_ENTRY(stringtable)(const uint8_t* data, size_t size)
{
    fuzzsupport::TextServices services;
    fuzzsupport::FuzzInput input(data, size);
    const auto stored = input.Part();
    StringTable table;
    MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    table.Serialize(archive);
    services.Serve(fuzzsupport::TextServices::kTableDID, &table);

    for (int round = 0; round < 8 && !input.Empty(); ++round) {
        const std::uint32_t token = input.U32();
        StringInfo info;
        info.SetTokenAndTableID(token, fuzzsupport::TextServices::kTableDID);
        RefWString text;
        if (const StringTableEntry* entry = table.GetEntry(token)) {
            table.GetEntryText(text, token);
            for (std::uint32_t i = 0; i < entry->variableHashes.Count(); ++i) {
                const std::uint32_t hash = entry->variableHashes[i];
                switch (input.Byte() % 5) {
                case 0: info.SetIntVariable(hash, static_cast<std::int32_t>(input.U32())); break;
                case 1: info.SetUIntVariable(hash, input.U32()); break;
                case 2: info.SetFloatVariable(hash, static_cast<double>(input.U32()) / 7.0, input.Byte() % 4); break;
                case 3: info.SetTokenVariable(hash, input.U32() % 8); break;
                default: info.SetStringVariable(hash, RefWString(u"Ann[f]")); break;
                }
            }
        }
        info.Render(text, input.Byte() & 1, true);
    }
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite();
        table.Serialize(out);
    }
    return 0;
}
