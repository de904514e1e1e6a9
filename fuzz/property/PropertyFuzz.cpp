// Property collections in their three stored layouts (plain, compact, checkpoint; the first
// byte chooses), bound through a master property table of every property type. What reads
// through is printed, written back in the same layout and read again.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

std::uint32_t LayoutFlags(std::uint8_t choice)
{
    switch (choice % 3) {
    case 1: return Archive::kFlagCompact;
    case 2: return Archive::kFlag4000;
    default: return 0;
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(property)(const uint8_t* data, size_t size)
{
    static proptest::PropertyTestWorld* world = [] {
        auto* w = new proptest::PropertyTestWorld();
        MasterProperty::Get();
        return w;
    }();
    (void)world;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t flags = LayoutFlags(input.Byte());
    const auto stored = input.Rest();

    PropertyCollection collection;
    MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    archive.SetFlags(flags);
    collection.Serialize(archive);
    RefString text;
    DumpCollection(collection, text);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite();
        out.SetFlags(flags);
        collection.Serialize(out);
        if (!out.IsInError()) {
            PropertyCollection again;
            MemoryArchive back(out.GetWrittenSlice());
            back.SetFlags(flags);
            again.Serialize(back);
        }
    }
    return 0;
}
