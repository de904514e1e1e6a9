/*
 * Checks what a BufferArchive holds in its version table after the different ways of starting it.
 * A new archive already writes with one core entry, the BeginWrite calls rebuild the table from
 * their own source, and BeginRead begins with no entries. Declared versions are then compared with
 * that table, so the way the archive was started decides which later declarations agree.
 */
#include "engine/shared/script/desc/BufferArchive.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kTagA = MakeVersionTag("Alfa");
constexpr std::uint32_t kTagB = MakeVersionTag("Brav");

// A tag that is not in the list gives 0, which the table-copy test below uses to show that core
// was not added.
std::uint32_t VersionOf(const VersionList& list, std::uint32_t tag)
{
    return list.GetVersion(tag);
}

TEST(BufferArchive, aNewArchiveWritesWithCoreTwo)
{
    BufferArchive archive;
    EXPECT_TRUE(archive.IsWriting());
    EXPECT_TRUE(archive.IsFresh());
    ASSERT_EQ(archive.GetVersionTable().Count(), 1u);
    EXPECT_EQ(VersionOf(archive.GetVersionTable(), kVersionTagCore), 2u);
}

// The second call starts the table over instead of appending, so the count stays 1. IsFresh is
// false afterwards, although the table equals that of a new archive.
TEST(BufferArchive, beginWriteTwiceLeavesOneCoreEntry)
{
    BufferArchive archive;
    archive.BeginWrite();
    archive.BeginWrite();
    EXPECT_FALSE(archive.IsFresh());
    ASSERT_EQ(archive.GetVersionTable().Count(), 1u);
    EXPECT_EQ(archive.GetVersionTable()[0].tag, kVersionTagCore);
    EXPECT_EQ(archive.GetVersionTable()[0].version, 2u);
}

TEST(BufferArchive, beginWriteAtVersionTakesTheGivenCoreVersion)
{
    BufferArchive archive;
    archive.BeginWriteAtVersion(1);
    ASSERT_EQ(archive.GetVersionTable().Count(), 1u);
    EXPECT_EQ(VersionOf(archive.GetVersionTable(), kVersionTagCore), 1u);
}

TEST(BufferArchive, beginWriteWithVersionsCopiesTheTableInOrderWithoutAddingCore)
{
    VersionList table;
    table.Declare(kTagA, 3);
    table.Declare(kTagB, 4);
    table.Declare(MakeVersionTag("Char"), 5);
    BufferArchive archive;
    archive.BeginWriteWithVersions(table);
    const VersionList& copied = archive.GetVersionTable();
    ASSERT_EQ(copied.Count(), 3u);
    EXPECT_EQ(copied[0].tag, kTagA);
    EXPECT_EQ(copied[1].tag, kTagB);
    EXPECT_EQ(copied[2].version, 5u);
    EXPECT_EQ(VersionOf(copied, kVersionTagCore), 0u);
}

TEST(BufferArchive, beginReadStartsFromAnEmptyTable)
{
    BufferArchive writer;
    std::uint32_t word = 0xA1B2C3D4;
    writer.SerializeUInt32(word);
    BufferArchive reader;
    reader.BeginRead(writer.GetWrittenSlice());
    EXPECT_TRUE(reader.IsReading());
    EXPECT_EQ(reader.GetVersionTable().Count(), 0u);
    std::uint32_t read = 0;
    reader.SerializeUInt32(read);
    EXPECT_EQ(read, 0xA1B2C3D4u);
}

TEST(BufferArchive, declarationsAreCheckedAgainstTheTable)
{
    BufferArchive archive;
    EXPECT_TRUE(archive.DeclareVersion(kTagA, 7));
    // Repeating the same number agrees with the entry made by the first call. A different number,
    // as for core below, is refused and puts the archive in error.
    EXPECT_TRUE(archive.DeclareVersion(kTagA, 7));
    EXPECT_EQ(archive.QueryContext(kTagA), 7u);
    EXPECT_FALSE(archive.DeclareVersion(kVersionTagCore, 1)) << "Core is 2 in this table";
    EXPECT_TRUE(archive.IsInError());
}

} // namespace
