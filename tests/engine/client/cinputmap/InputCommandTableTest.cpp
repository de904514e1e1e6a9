/*
 * Checks how an input command table is written to and read from an in-memory archive. A
 * SectionArchive sets up the archive together with a context that states the section version, and
 * that version decides whether Serialize uses the current form or the old one. The round trip
 * writes through one archive, copies the bytes out with Written and reads them through a second.
 * The old-form and malformed cases instead build their input by hand with RecordBytes, so each
 * word and index byte is under the test's control.
 */
#include "engine/client/cinputmap/InputCommandTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/ArchiveContext.h"
#include "core/serialize/VarUInt.h"

namespace {

// An archive whose context says the table section is at the given version (0: no section).
struct SectionArchive {
    // Given bytes, the archive reads them; left null, it is set up for writing. Version 0 declares
    // nothing, which differs from declaring an old version.
    explicit SectionArchive(std::uint32_t version, const std::vector<std::uint8_t>* bytes = nullptr)
        : archive(bytes != nullptr ? BufferSlice(bytes->data(), static_cast<std::uint32_t>(bytes->size()))
                                   : BufferSlice())
    {
        context = new ArchiveContext();
        context->PushEmptyFrame();
        if (bytes == nullptr) archive.InitForWrite(BufferSlice());
        archive.SetContext(context);
        if (version != 0) archive.DeclareVersion(InputCommandTable::kSectionTag, version);
    }
    // Gives up the reference that came with new. The archive member is destroyed only after this
    // body has run.
    ~SectionArchive() { context->Release(); }
    ArchiveContext* context;
    MemoryArchive archive;
};

// Copies the bytes into a vector, so the result no longer depends on the archive it came from.
std::vector<std::uint8_t> Written(MemoryArchive& archive)
{
    BufferSlice slice = archive.GetWrittenSlice();
    return {slice.GetData(), slice.GetData() + slice.GetLength()};
}

struct RecordBytes {
    std::vector<std::uint8_t> data;
    void Word(std::uint32_t v)
    {
        // Lowest byte first: 0x24000001 is stored as 01 00 00 24.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Float(float f)
    {
        std::uint32_t v = 0;
        // Takes the bit pattern, not a converted value: 0.25f goes in as 0x3E800000.
        std::memcpy(&v, &f, 4);
        Word(v);
    }
};

TEST(InputCommandTable, ARoundTripKeepsEveryMapAndAbsentCommandsAnswerNothing)
{
    InputCommandTable table;
    table.headerWord = 7;
    table.toggleTypes.Set(0x10u, 2u);
    table.toggleTypes.Set(0x11u, 6u);
    table.triples.Set(0x10u, InputCommandTriple{3, 9, 0.5f});
    table.pairs.Set(0x11u, InputCommandPair{4, 5});
    SectionArchive out(2);
    table.Serialize(out.archive);
    ASSERT_FALSE(out.archive.IsInError());
    const auto bytes = Written(out.archive);

    InputCommandTable read;
    SectionArchive in(2, &bytes);
    read.Serialize(in.archive);
    ASSERT_FALSE(in.archive.IsInError());
    EXPECT_EQ(read.headerWord, 7u);
    EXPECT_EQ(read.GetToggleType(0x10), 2u);
    EXPECT_EQ(read.GetToggleType(0x11), 6u);
    EXPECT_EQ(read.GetToggleType(0x99), 0u);
    std::uint32_t category = 111, id = 222;
    float weight = 3.0f;
    ASSERT_TRUE(read.GetCommandTriple(0x10, category, id, weight));
    EXPECT_EQ(category, 3u);
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(weight, 0.5f);
    // Marker values show that a failed lookup leaves its outputs untouched. Key 0x11 has a toggle
    // type and a pair but no triple.
    category = 111, id = 222, weight = 3.0f;
    EXPECT_FALSE(read.GetCommandTriple(0x11, category, id, weight));
    EXPECT_EQ(category, 111u);
    EXPECT_EQ(id, 222u);
    EXPECT_EQ(weight, 3.0f);
    InputCommandPair pair;
    ASSERT_TRUE(read.GetCommandPair(0x11, pair));
    EXPECT_EQ(pair.second, 5u);

    read.Reset();
    EXPECT_EQ(read.GetToggleType(0x10), 0u);
    // Reset drops the entries, yet the toggle map still has a bucket array afterwards.
    EXPECT_TRUE(read.toggleTypes.HasBucketArray());
}

TEST(InputCommandTable, AnArchiveWithoutTheCurrentSectionIsReadInTheOldFormAndCannotBeWritten)
{
    // No section at all and a section at version 1 must both lead to the old form.
    for (std::uint32_t version : {0u, 1u}) {
        RecordBytes b;
        b.Word(0x24000001); // object id
        b.Word(5);          // header word
        b.Word(2);          // toggle types: a duplicate key keeps the later value
        b.Word(0x20);
        b.Word(1);
        b.Word(0x20);
        b.Word(3);
        // In this form a map is a plain word count followed by its entries, with no index byte
        // before it.
        b.Word(1); // triples
        b.Word(0x20);
        b.Word(8);
        b.Word(9);
        b.Float(0.25f);
        b.Word(0); // pairs
        InputCommandTable table;
        SectionArchive in(version, &b.data);
        table.Serialize(in.archive);
        ASSERT_FALSE(in.archive.IsInError()) << version;
        EXPECT_EQ(table.headerWord, 5u);
        EXPECT_EQ(table.GetToggleType(0x20), 3u);
        // Key 0x20 came twice, with 1 and then 3; one entry remains and holds 3.
        EXPECT_EQ(table.toggleTypes.Count(), 1u);
        std::uint32_t c = 0, g = 0;
        float w = 0;
        ASSERT_TRUE(table.GetCommandTriple(0x20, c, g, w));
        EXPECT_EQ(w, 0.25f);

        // The old form is for reading only: writing at these versions must put the archive in
        // error.
        SectionArchive out(version);
        table.Serialize(out.archive);
        EXPECT_TRUE(out.archive.IsInError()) << version;
    }
}

// The current form of the toggle map with the given index byte, count and entries.
RecordBytes CurrentForm(std::uint8_t index, std::uint32_t count, std::uint32_t entries)
{
    // The count and the number of entries are separate, so the data can claim more than it holds.
    // Entry i has key 0x40 + i and value i + 1.
    RecordBytes b;
    b.Word(0x24000001);
    b.Word(0);
    b.data.push_back(index);
    // A scratch archive encodes the count, so the test uses the real variable-length writer and
    // doesn't repeat its format.
    MemoryArchive v;
    v.InitForWrite(BufferSlice());
    WriteVarUInt(count, v);
    const std::vector<std::uint8_t> written = Written(v);
    b.data.insert(b.data.end(), written.begin(), written.end());
    for (std::uint32_t i = 0; i < entries; ++i) {
        b.Word(0x40 + i);
        b.Word(i + 1);
    }
    return b;
}

TEST(InputCommandTable, MalformedMapsFailAndKeepWhatWasRead)
{
    struct Case {
        const char* name;
        std::uint8_t index;
        std::uint32_t count;
        std::uint32_t entries;
        std::uint32_t flags;
    };
    // The second case claims 1000 entries but supplies two, 16 bytes in all. The third depends on
    // the compact flag, which is set on the archive before reading.
    const Case cases[] = {
        {"bucket index 23", 23, 0, 0, 0},
        {"more entries than bytes", 2, 1000, 2, 0},
        {"bucket count above 49,999 in a compact archive", 22, 0, 0, Archive::kFlagCompact},
    };
    for (const Case& c : cases) {
        RecordBytes b = CurrentForm(c.index, c.count, c.entries);
        InputCommandTable table;
        SectionArchive in(2, &b.data);
        in.archive.SetFlags(c.flags);
        table.Serialize(in.archive);
        EXPECT_TRUE(in.archive.IsInError()) << c.name;
    }
    // A bad map after a good one keeps the good one.
    RecordBytes b = CurrentForm(2, 2, 2);
    // The first map is complete, so this byte is read as the index of the next map, and 23 is
    // refused there. The entries 0x40 and 0x41 must survive that error.
    b.data.push_back(23);
    InputCommandTable table;
    SectionArchive in(2, &b.data);
    table.Serialize(in.archive);
    EXPECT_TRUE(in.archive.IsInError());
    EXPECT_EQ(table.GetToggleType(0x40), 1u);
    EXPECT_EQ(table.GetToggleType(0x41), 2u);
}

} // namespace
