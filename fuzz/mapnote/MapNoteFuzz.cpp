// Map-note lists read from the data files: bit 0 of the first byte picks the row list or the
// note list, bit 1 declares "MTRV" 2, and the rest is the list's stored form. A list that
// reads cleanly is checked and written back.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

bool SetUpMapNotes()
{
    new proptest::PropertyTestWorld(); // values bind through its master table for the whole run
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kMapNoteCategoriesProperty, PropertyType::Array));
    return true;
}

template <class List> void ReadList(const std::uint8_t* data, std::size_t size, bool versioned)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    if (versioned) archive.DeclareVersion(kMapNoteVersionTag, 2);
    auto* list = new List();
    list->Serialize(archive);
    if (!archive.IsInError()) {
        for (auto& note : list->notes)
            note.Verify();
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        if (versioned) out.DeclareVersion(kMapNoteVersionTag, 2);
        list->Serialize(out);
    }
    list->Release();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(mapnote)(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUpMapNotes();
    (void)ready;
    if (size < 1) return 0;
    const bool versioned = (data[0] & 2) != 0;
    if ((data[0] & 1) != 0)
        ReadList<MapNoteRowList>(data + 1, size - 1, versioned);
    else
        ReadList<MapNoteList>(data + 1, size - 1, versioned);
    return 0;
}
