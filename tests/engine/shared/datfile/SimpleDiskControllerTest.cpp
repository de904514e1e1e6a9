/*
 * Exercises SimpleDiskController both on archives laid out byte by byte with rawdat and on
 * archives it creates itself. The raw images are written to a temporary directory and opened as
 * they are or after a small damage, so reading is checked against bytes the controller did not
 * produce. The other tests save, change and remove files through the controller, often close and
 * reopen the archive, and compare what loads with contents kept in a map or made again by Pattern
 * from the same size and seed. An archive must be closed before its bytes are read from disk or a
 * second controller opens it, because Close still writes to the file. Cases that depend on the
 * layout run for engine versions 111 and 112.
 */
#include "engine/shared/datfile/DiskController.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <map>
#include <optional>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

#include "ArchiveBuilder.h"
#include "RawArchive.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VersionList.h"
#include "support/Bytes.h"
#include "support/TempHome.h"

using datfiletest::BuildOptions;
using datfiletest::LoadBytes;
using datfiletest::SaveBytes;
using rawdat::Bytes;

// Common base of the controller tests: gives each test its own directory and shortens opening and
// creating. Both helpers go through InitFile and differ in the parameters they pass, CreateParams
// or OpenParams.
class SimpleDiskControllerTest : public ::testing::Test {
protected:
    std::string Dir() const { return home.Root(); }
    std::string Path(const std::string& name = "a.dat") const { return home.Path(name); }

    // The result of InitFile is returned unchecked, so callers wrap it in ASSERT_TRUE: everything
    // after a failed creation would fail for the wrong reason.
    bool Create(SimpleDiskController& c, const BuildOptions& options = BuildOptions(), const std::string& name = "a.dat")
    {
        return c.InitFile(datfiletest::CreateParams(Dir(), name, options));
    }
    // The code pointer is optional. Tests that expect a refusal pass one, since the bool alone
    // cannot tell a damaged archive from an incompatible or absent one.
    bool Open(SimpleDiskController& c, std::uint32_t flags = 0, PDISKERR* code = nullptr, const std::string& name = "a.dat")
    {
        return c.InitFile(datfiletest::OpenParams(Dir(), name, flags), code);
    }

    // Members are destroyed in reverse order, so the directory outlives the deterministic setup.
    // Controllers are locals of the test bodies and are gone before either, so no archive is still
    // open when the directory goes.
    testsupport::TempHome home;
    datfiletest::Deterministic deterministic;
};

// --- Golden archives from the raw writer --------------------------------------------------

namespace goldenarchive {

// An image together with what a reader must find in it. The offsets let a damage function reach
// one structure of the image directly, without walking the directory.
struct GoldenArchive {
    Bytes image;
    std::map<std::uint32_t, Bytes> files; // plain content by id
    std::uint32_t leafOffset = 0;         // the first leaf's block
    std::uint32_t chainedFileOffset = 0;  // first block of the three-block file
    // Stays 0 for version 111, where file 9 is stored like an ordinary file. A damage that uses
    // this offset must therefore be paired with version 112, or it would write into the start of
    // the image.
    std::uint32_t extentFileOffset = 0;   // first extent of the extent-list file (v112)
};

// Root with one entry (31) over two leaves of 30 and 31 entries. File 7 is chained over
// three blocks, files divisible by 5 are compressed, file 9 (v112) is an extent list.
GoldenArchive MakeGolden(std::int32_t engineVersion)
{
    // Files come first, then the leaves, then the root, then the free space. The order is forced:
    // an entry needs its file's offset, the root needs its leaves' offsets, and Finish writes the
    // header fields set along the way.
    GoldenArchive g;
    rawdat::RawImage image;
    image.engineVersion = engineVersion;
    image.gameVersion = 7;
    image.blockSize = 0;
    image.dataFileIdHigh = 0x01030000;
    std::vector<rawdat::RawEntry> entries;
    for (std::uint32_t id = 1; id <= 62; ++id) {
        // Gives 20 to 919 bytes: id 24 makes 20 + 888 = 908, id 25 wraps round to 20 + 925 % 900 =
        // 45. The special cases below replace this content with their own.
        Bytes plain = rawdat::Pattern(20 + (id * 37) % 900, id);
        rawdat::RawEntry entry;
        if (id == 7) {
            plain = rawdat::Pattern(2500, 7);
            // Each 1,032-byte block spends 8 bytes on its link and holds 1,024 of content. Two
            // blocks would hold 2,048 bytes, so 2,500 really need the third.
            const rawdat::RawChild where = image.AddChained(plain, {1032, 1032, 1032});
            entry.fileId = id;
            entry.version = 1;
            entry.dataOffset = where.offset;
            entry.dataSize = where.size;
            entry.size = 2500;
            g.chainedFileOffset = where.offset;
        } else if (id == 9 && engineVersion >= 112) {
            plain = rawdat::Pattern(3000, 9);
            // The three extents have 3,248 bytes together. The first one also carries the count of
            // further extents and, at its end, two table entries of 8 bytes, which still leaves
            // room for the 3,000 bytes of content.
            const rawdat::RawChild where = image.AddExtentList(plain, 1024, {1024, 1200});
            entry.fileId = id;
            entry.flags = 2;
            entry.version = 1;
            entry.dataOffset = where.offset;
            entry.dataSize = where.size;
            entry.size = 3000;
            g.extentFileOffset = where.offset;
        } else if (id % 5 == 0) {
            // One letter repeated, so the stored form is much shorter than the content. File 10
            // becomes 610 times the letter k, the length GetUncompressedSize is checked against
            // later.
            plain = Bytes(600 + id, static_cast<std::uint8_t>('a' + id % 26));
            entry = image.AddFile(id, rawdat::Compressed(plain), true);
        } else {
            entry = image.AddFile(id, plain, false);
        }
        // Set after the branches because AddFile returns a whole new entry and would overwrite it.
        // With the iteration equal to the id, an entry mixed up with its neighbour shows at once.
        entry.iteration = id;
        g.files[id] = plain;
        entries.push_back(entry);
    }
    // Index 30, which is id 31, goes into neither leaf: it is the key between them. The left leaf
    // gets ids 1 to 30, the right one 32 to 62.
    const std::vector<rawdat::RawEntry> left(entries.begin(), entries.begin() + 30);
    const std::vector<rawdat::RawEntry> right(entries.begin() + 31, entries.end());
    const rawdat::RawChild leaf0 = image.AddNode(left, {});
    const rawdat::RawChild leaf1 = image.AddNode(right, {});
    const rawdat::RawChild root = image.AddNode({entries[30]}, {leaf0, leaf1});
    g.leafOffset = leaf0.offset;
    image.rootOffset = root.offset;
    image.rootSize = root.size;
    // The two versions keep free space in different forms, so the image must carry the one that
    // matches its engineVersion.
    if (engineVersion >= 112)
        image.AddFreeRanges({4096, 2048});
    else
        image.AddFreeChain({4096, 2048});
    // Must come last: the header is written here from the fields as they stand, with the image's
    // length as its end offset. Anything added later would lie outside the archive.
    g.image = image.Finish();
    return g;
}

} // namespace goldenarchive

using goldenarchive::GoldenArchive;
using goldenarchive::MakeGolden;

// The parameter is the engine version of the golden image.
class GoldenArchiveTest : public SimpleDiskControllerTest, public ::testing::WithParamInterface<std::int32_t> {};

// Compares all 62 files by content and iteration, then checks that opening, listing and loading
// left the file on disk byte for byte as it was.
TEST_P(GoldenArchiveTest, productionCodeShouldReadEveryFileOfTheRawWritersArchive)
{
    const GoldenArchive g = MakeGolden(GetParam());
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), g.image));
    SimpleDiskController c;
    PDISKERR code = 0;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly, &code)) << code;
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    ASSERT_EQ(list.size(), 62u);
    // ListFiles must walk the tree in id order: left leaf, then the root's key 31, then the right
    // leaf. Listing the root first would put 31 at the front.
    for (std::uint32_t i = 0; i < 62; ++i) EXPECT_EQ(list[i].fileId, i + 1);
    for (const auto& [id, plain] : g.files) {
        bool ok = false;
        EXPECT_EQ(LoadBytes(c, id, &ok), plain) << id;
        EXPECT_TRUE(ok) << id;
        EXPECT_EQ(c.GetFileIteration(id), id);
    }
    EXPECT_EQ(c.GetUncompressedSize(10), 610);
    EXPECT_TRUE(c.IsFileCompressed(10));
    // The first four bytes of a chained file come from its last block.
    DatContent head;
    head.bytes.resize(4);
    DiskFileOptions options;
    // With these flags the load fills the four bytes the buffer already has instead of fetching
    // all 2,500. Since the chain stores its last piece first, the load has to follow the links to
    // the end even for this short prefix.
    options.flags = 0x5;
    ASSERT_TRUE(c.LoadFile(7, &head, nullptr, options));
    EXPECT_EQ(head.bytes, Bytes(g.files.at(7).begin(), g.files.at(7).begin() + 4));
    EXPECT_TRUE(c.Close());
    EXPECT_EQ(rawdat::ReadFileBytes(Path()), g.image) << "a read-only open changes nothing";
}

// Lets the controller insert and remove in an archive it did not lay out, then reopens it to see
// that the untouched files and the free space survived.
TEST_P(GoldenArchiveTest, writesShouldKeepTheRawArchiveReadable)
{
    const GoldenArchive g = MakeGolden(GetParam());
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), g.image));
    {
        SimpleDiskController c;
        ASSERT_TRUE(Open(c, DiskInitParams::kGrowable));
        // Forty new files of 700 to 973 bytes. Together with the entries already there they make
        // the leaves grow past their limit of 61 entries, so nodes laid out by the raw writer get
        // split too.
        for (std::uint32_t id = 100; id < 140; ++id) ASSERT_TRUE(SaveBytes(c, id, rawdat::Pattern(id * 7, id)));
        // Removes 2, 5, 8 and so on up to 62, 21 files in all. Neither 7 nor 9 is among them, so
        // the chained and the extent-list file must come through the changes intact. A limit of 0
        // removes a file whatever its iteration, which here equals the id.
        for (std::uint32_t id = 2; id <= 62; id += 3) ASSERT_TRUE(c.RemoveFile(id, 0)) << id;
        ASSERT_TRUE(c.Close());
    }
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
    EXPECT_EQ(c.GetBlockFile()->CheckFreeSpace(), 0) << "the free space on disk is consistent";
    for (const auto& [id, plain] : g.files) {
        bool ok = false;
        const Bytes loaded = LoadBytes(c, id, &ok);
        // The lower bound matters for id 1: the unsigned subtraction would wrap to 0xFFFFFFFF,
        // which is a multiple of 3, and the file would be taken for a removed one.
        if (id >= 2 && (id - 2) % 3 == 0) {
            EXPECT_FALSE(ok) << id;
        } else {
            EXPECT_TRUE(ok) << id;
            EXPECT_EQ(loaded, plain) << id;
        }
    }
    for (std::uint32_t id = 100; id < 140; ++id) EXPECT_EQ(LoadBytes(c, id), rawdat::Pattern(id * 7, id));
}

INSTANTIATE_TEST_SUITE_P(EngineVersions, GoldenArchiveTest, ::testing::Values(111, 112));

// --- Damaged archives ---------------------------------------------------------------------

struct Damage {
    // Becomes part of the test's name, so it must be unique and made of letters and digits. A
    // damage used for both versions therefore needs two names.
    const char* name;
    std::int32_t engineVersion;
    // Changes the image; returns the id whose load must fail (0: the open must fail).
    std::uint32_t (*apply)(GoldenArchive& g);
    // Read from InitFile's code when apply returns 0, and from GetLastError after the load
    // otherwise.
    PDISKERR expected; // open code, or the last error of the failing load
};

// Each parameter is one damage, applied to a fresh golden image.
class DamagedArchiveTest : public SimpleDiskControllerTest, public ::testing::WithParamInterface<Damage> {};

// Checks the error code as well as the refusal, that the rest of the archive stays usable when the
// damage is local, and that a read-only open writes nothing even when it fails.
TEST_P(DamagedArchiveTest, shouldFailClearlyAndLoseNothing)
{
    GoldenArchive g = MakeGolden(GetParam().engineVersion);
    const std::uint32_t failingId = GetParam().apply(g);
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), g.image));
    SimpleDiskController c;
    PDISKERR code = 0;
    const bool opened = Open(c, DiskInitParams::kReadOnly, &code);
    if (failingId == 0) {
        EXPECT_FALSE(opened);
        EXPECT_EQ(code, GetParam().expected);
        EXPECT_FALSE(c.IsOpen());
    } else {
        ASSERT_TRUE(opened) << code;
        // Starts as true so that the check below fails if the load does not report its result.
        bool ok = true;
        LoadBytes(c, failingId, &ok);
        EXPECT_FALSE(ok);
        // Must be read before the next load, which may set an error of its own.
        EXPECT_EQ(c.GetLastError(), GetParam().expected);
        // Files elsewhere still load.
        EXPECT_EQ(LoadBytes(c, 31), g.files.at(31));
        c.Close();
    }
    EXPECT_EQ(rawdat::ReadFileBytes(Path()), g.image);
}

// Changes a single header byte and leaves all sizes and offsets valid, so the refusal cannot come
// from a later check.
std::uint32_t BadMagic(GoldenArchive& g)
{
    g.image[321] = 0x55;
    return 0;
}
std::uint32_t NodeCount62(GoldenArchive& g)
{
    // A node starts after the block's 8 link bytes with 62 child slots of 8 bytes, which puts its
    // count at 496. Entries of 32 bytes follow from 500 to 2,452, which is room for 61, so 62 is
    // the smallest count that runs past the node.
    rawdat::Put32(g.image, g.leafOffset + 8 + 496, 62);
    // File 3 is in the damaged leaf. The open still succeeds because it checks the root and not
    // this leaf.
    return 3;
}
std::uint32_t ChildWithBit0(GoldenArchive& g)
{
    const std::uint32_t root = rawdat::Get32(g.image, 352);
    // A child slot is a size followed by an offset, so 4 bytes into the root's node is the offset
    // of its first child. Block offsets are multiples of 4, which leaves bit 0 clear in a sound
    // one.
    rawdat::Put32(g.image, root + 8 + 4, g.leafOffset | 1);
    return 0; // the root is checked when the archive opens
}
std::uint32_t ChainLinkBit0(GoldenArchive& g)
{
    // The second word of a block is the offset of the next one. Bit 0 is how the links of the
    // version-111 free chain are marked, so a file's chain that carries it leads into free space
    // and must be refused.
    rawdat::Put32(g.image, g.chainedFileOffset + 4, rawdat::Get32(g.image, g.chainedFileOffset + 4) | 1);
    return 7;
}
std::uint32_t ChainLoop(GoldenArchive& g)
{
    // The second block gets a link back to the first, with a plausible size of 1,032, in place of
    // the link to the third. Each link is valid by itself; a reader that follows links until they
    // end would go round for ever.
    const std::uint32_t second = rawdat::Get32(g.image, g.chainedFileOffset + 4);
    rawdat::Put32(g.image, second, 1032);
    rawdat::Put32(g.image, second + 4, g.chainedFileOffset);
    return 7;
}
std::uint32_t ExtentTablePastBlock(GoldenArchive& g)
{
    // Table entries take 8 bytes each, so 200 of them need 1,600 bytes and cannot fit in the first
    // extent.
    rawdat::Put32(g.image, g.extentFileOffset, 200); // e = 200 in a 1,024-byte first extent
    return 9;
}
std::uint32_t ExtentOutsideFile(GoldenArchive& g)
{
    // The table fills the last 16 bytes of the first extent, 8 for each of the two further
    // extents. Adding 4 selects the offset of the first of them, which now points far past the end
    // of the file.
    rawdat::Put32(g.image, g.extentFileOffset + 1024 - 16 + 4, 0x7FFFFF00);
    return 9;
}
std::uint32_t NotClosed112(GoldenArchive& g)
{
    // The word at 340 is the head of the free space. All ones means that the free ranges were not
    // saved, the state an archive is in while it is open for writing.
    rawdat::Put32(g.image, 340, 0xFFFFFFFFu);
    return 0;
}
std::uint32_t ShorterThanEnd(GoldenArchive& g)
{
    // The file ends inside the root node: the open reads past the end.
    g.image.resize(rawdat::Get32(g.image, 352) + 100);
    return 0;
}
// The entry's new offset, size + 4096, is inside the end the header claims but outside the real
// file. A check against the header alone lets it pass, so the failure has to come from the read
// itself.
std::uint32_t EndBeyondFile(GoldenArchive& g)
{
    // The header claims 100,000 bytes more than the file holds, and file 3 lies out there.
    const auto size = static_cast<std::uint32_t>(g.image.size());
    rawdat::Put32(g.image, 328, size + 100000);
    // Walks the 30 entries of the first leaf: 8 link bytes and 500 bytes of child slots and count
    // come first, then 32 bytes per entry. Within an entry the file id is at 4, the data offset at
    // 8 and the size at 12. The other damages of single entries use the same walk.
    for (std::size_t at = g.leafOffset + 8 + 500; at < g.leafOffset + 8 + 500 + 30 * 32; at += 32)
        if (rawdat::Get32(g.image, at + 4) == 3) rawdat::Put32(g.image, at + 8, size + 4096);
    return 3;
}
std::uint32_t CompressedTooShort(GoldenArchive& g)
{
    // File 10 is compressed: declare an uncompressed length below the stored length.
    const std::uint32_t root = rawdat::Get32(g.image, 352);
    (void)root;
    // Follows the entry to the file's block and skips its 8 link bytes, which leads to the length
    // word in front of the zlib stream. The real length is 610; claiming 3 puts it below the
    // number of bytes stored.
    for (std::size_t at = g.leafOffset + 8 + 500; at < g.leafOffset + 8 + 500 + 30 * 32; at += 32)
        if (rawdat::Get32(g.image, at + 4) == 10) rawdat::Put32(g.image, rawdat::Get32(g.image, at + 8) + 8, 3);
    return 10;
}
std::uint32_t CompressedHuge(GoldenArchive& g)
{
    // Claims almost 4 GiB of uncompressed data for 610 bytes. The load must fail with a read error
    // and not trust the number as a buffer size.
    for (std::size_t at = g.leafOffset + 8 + 500; at < g.leafOffset + 8 + 500 + 30 * 32; at += 32)
        if (rawdat::Get32(g.image, at + 4) == 10) rawdat::Put32(g.image, rawdat::Get32(g.image, at + 8) + 8, 0xFFFFFFF0u);
    return 10;
}
std::uint32_t EntryLargerThanTheFile(GoldenArchive& g)
{
    // File 7's entry claims nearly 4 GiB: refused against the file's size, nothing allocated.
    for (std::size_t at = g.leafOffset + 8 + 500; at < g.leafOffset + 8 + 500 + 30 * 32; at += 32)
        if (rawdat::Get32(g.image, at + 4) == 7) rawdat::Put32(g.image, at + 12, 0xFFFFFFD8u);
    return 7;
}
// Defeats a check against the header's end: 0xFFF00000 is 0xFF000 bytes below the claimed end of
// 0xFFFFF000, more than file 7's offset, so the entry lies within the claim. Only the real length
// of the file shows that it cannot be right.
std::uint32_t EntryAsLargeAsAClaimedEnd(GoldenArchive& g)
{
    // The header claims nearly 4 GiB and file 7's entry fits that claim, not the file.
    rawdat::Put32(g.image, 328, 0xFFFFF000u);
    for (std::size_t at = g.leafOffset + 8 + 500; at < g.leafOffset + 8 + 500 + 30 * 32; at += 32)
        if (rawdat::Get32(g.image, at + 4) == 7) rawdat::Put32(g.image, at + 12, 0xFFF00000u);
    return 7;
}
// Changes the engine version stored in the header to 110. This is a property of the file;
// versionChecksShouldRefuseIncompatibleFiles covers the version the caller asks for, which gives
// another code.
std::uint32_t EngineVersion110(GoldenArchive& g)
{
    rawdat::Put32(g.image, 372, 110);
    return 0;
}
// The root offset itself points past the end, which is reported as damage. ShorterThanEnd keeps a
// plausible offset and gets a different code.
std::uint32_t RootOutsideFile(GoldenArchive& g)
{
    rawdat::Put32(g.image, 352, 0x7FFFFF00);
    return 0;
}
// Not among the variants below, because a read-only open does not trip over it. The test of
// overlapping ranges calls it directly and ignores the returned 0.
std::uint32_t BrokenFreeRanges(GoldenArchive& g)
{
    // The saved ranges overlap: the second range starts inside the first.
    const std::uint32_t list = rawdat::Get32(g.image, 340);
    // The list block has 8 link bytes and then pairs of size and offset. The offsets of the first
    // two ranges are thus at 4 and 12 after the link, and the second is made to start 8 bytes into
    // the first.
    rawdat::Put32(g.image, list + 8 + 12, rawdat::Get32(g.image, list + 8 + 4) + 8);
    return 0;
}

// The extent and unsaved-range damages are tied to version 112, whose structures they change.
INSTANTIATE_TEST_SUITE_P(
    Variants, DamagedArchiveTest,
    ::testing::Values(Damage{"BadMagic", 111, BadMagic, PDISKERR_READ},
                      Damage{"NodeCount62", 111, NodeCount62, PDISKERR_DAMAGED},
                      Damage{"ChildWithBit0", 112, ChildWithBit0, PDISKERR_DAMAGED},
                      Damage{"ChainLinkBit0", 111, ChainLinkBit0, PDISKERR_READ},
                      Damage{"ChainLoop", 111, ChainLoop, PDISKERR_READ},
                      Damage{"ExtentTablePastBlock", 112, ExtentTablePastBlock, PDISKERR_READ},
                      Damage{"ExtentOutsideFile", 112, ExtentOutsideFile, PDISKERR_READ},
                      Damage{"NotClosed112", 112, NotClosed112, PDISKERR_JOURNAL_PENDING},
                      Damage{"ShorterThanEnd", 111, ShorterThanEnd, PDISKERR_NOT_FOUND}, // no root to be read
                      Damage{"EndBeyondFile", 111, EndBeyondFile, PDISKERR_READ},
                      Damage{"EndBeyondFile112", 112, EndBeyondFile, PDISKERR_READ},
                      Damage{"CompressedTooShort", 111, CompressedTooShort, PDISKERR_READ},
                      Damage{"CompressedHuge", 111, CompressedHuge, PDISKERR_READ},
                      Damage{"EntryLargerThanTheFile", 111, EntryLargerThanTheFile, PDISKERR_READ},
                      Damage{"EntryAsLargeAsAClaimedEnd", 111, EntryAsLargeAsAClaimedEnd, PDISKERR_READ},
                      Damage{"EngineVersion110", 111, EngineVersion110, PDISKERR_OPEN},
                      Damage{"RootOutsideFile", 112, RootOutsideFile, PDISKERR_DAMAGED}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Once the cache is marked complete, a node that is not in it must count as damage and must not be
// fetched from the file. The first block sets the mark by hand to show this, the second lets
// ListFiles earn it.
TEST_F(SimpleDiskControllerTest, onceEveryNodeIsCachedNoNodeShouldBeReadFromTheFile)
{
    GoldenArchive g = MakeGolden(111);
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), g.image));
    {
        // A controller that claims a full cache before any listing finds no leaf.
        SimpleDiskController c;
        ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
        // At this point the open has looked at the root but no leaf was loaded. File 3 is in a
        // leaf, so its lookup meets a missing node.
        c.SetControllerFlags(c.GetControllerFlags() | SimpleDiskController::kAllCached);
        bool ok = true;
        LoadBytes(c, 3, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(c.GetLastError(), PDISKERR_DAMAGED);
    }
    // Listing a read-only archive caches every node: every file still loads afterwards.
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    EXPECT_NE(c.GetControllerFlags() & SimpleDiskController::kAllCached, 0u);
    for (const auto& [id, plain] : g.files) EXPECT_EQ(LoadBytes(c, id), plain) << id;
}

// Data installed read-only is opened read-only: an update that arrives then is refused with
// a line that says why, and the file keeps every byte.
TEST_F(SimpleDiskControllerTest, aReadOnlyArchiveShouldRefuseWritesWithALogLineAndKeepItsBytes)
{
    {
        SimpleDiskController c;
        ASSERT_TRUE(Create(c));
        ASSERT_TRUE(SaveBytes(c, 5, Bytes(300, 1)));
        ASSERT_TRUE(c.Close());
    }
    const std::optional<std::string> before = home.ReadFile(Path());
    ASSERT_TRUE(before.has_value());
    std::string lines;
    // Installed after the archive was created, so the text holds nothing from the setup. The sink
    // keeps a reference to a local string and must be taken out before that string is destroyed.
    SetDatLogSink([&lines](int, const std::string& text) { lines += text; });
    {
        SimpleDiskController c;
        ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
        // A higher iteration than the stored one would not be needed for a refusal: both the
        // replacement of file 5 and the new file 6 must fail, and each must leave its own line.
        EXPECT_FALSE(SaveBytes(c, 5, Bytes(300, 2), 1, 1));
        EXPECT_FALSE(SaveBytes(c, 6, Bytes(10, 3)));
        EXPECT_EQ(LoadBytes(c, 5), Bytes(300, 1));
        c.Close();
    }
    SetDatLogSink(nullptr);
    EXPECT_NE(lines.find("a.dat\" is open read-only: file 0x00000005 is not written"), std::string::npos) << lines;
    EXPECT_NE(lines.find("file 0x00000006 is not written"), std::string::npos) << lines;
    EXPECT_EQ(home.ReadFile(Path()), before);
}

// The open succeeds although the saved ranges overlap; it is the first save that has to refuse
// them, since allocating from them could hand out the same bytes twice. Loading needs no free
// space and goes on working.
TEST_F(SimpleDiskControllerTest, overlappingSavedFreeRangesShouldRefuseAllocation)
{
    GoldenArchive g = MakeGolden(112);
    BrokenFreeRanges(g);
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), g.image));
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kGrowable));
    EXPECT_FALSE(SaveBytes(c, 500, Bytes(100, 1)));
    EXPECT_EQ(c.GetLastError(), PDISKERR_READ);
    EXPECT_EQ(LoadBytes(c, 31), g.files.at(31));
}

// --- Saving and loading -------------------------------------------------------------------

class EngineVersionTest : public SimpleDiskControllerTest, public ::testing::WithParamInterface<std::int32_t> {
protected:
    // Default build options with the engine version under test. Tests that need more change the
    // returned copy.
    BuildOptions Options() const
    {
        BuildOptions o;
        o.engineVersion = GetParam();
        return o;
    }
};

// Compares the archive with a map that receives the same operations, once while it is still open
// and once after reopening, so that errors in cached nodes and in written nodes both show.
TEST_P(EngineVersionTest, manyInsertsAndRemovalsShouldKeepEveryOtherFile)
{
    std::map<std::uint32_t, Bytes> expected;
    // A fixed seed per version makes a failing sequence repeatable.
    std::mt19937 random(GetParam());
    {
        SimpleDiskController c;
        ASSERT_TRUE(Create(c, Options()));
        std::vector<std::uint32_t> ids;
        // Numbers from 1 to 100,000 may repeat among 1,500 draws. A repeated id replaces its
        // earlier file, in the archive as in the map. The sizes drawn below go from 0 to 2,999, so
        // empty files occur too.
        for (std::uint32_t i = 0; i < 1500; ++i) ids.push_back(random() % 100000 + 1);
        for (std::uint32_t id : ids) {
            Bytes content = rawdat::Pattern(random() % 3000, id);
            ASSERT_TRUE(SaveBytes(c, id, content, (id % 3 == 0) ? 2 : 1)) << id;
            expected[id] = content;
        }
        std::shuffle(ids.begin(), ids.end(), random);
        for (std::size_t i = 0; i < ids.size() / 2; ++i) {
            // An id drawn twice can come up twice in the first half of the shuffled list. The
            // second time its file is already gone, and RemoveFile would rightly fail.
            if (expected.erase(ids[i]) == 0) continue;
            ASSERT_TRUE(c.RemoveFile(ids[i], 0)) << ids[i];
        }
        for (const auto& [id, content] : expected) ASSERT_EQ(LoadBytes(c, id), content) << id;
        ASSERT_TRUE(c.Close());
    }
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    std::vector<std::uint32_t> listed;
    // The archive keeps records of its own in the same tree, such as the version stamp, under ids
    // from kReservedIdBase on. They are not in the map and are left out of the comparison.
    for (const FileEntry& e : list)
        if (e.fileId < kReservedIdBase) listed.push_back(e.fileId);
    std::vector<std::uint32_t> wanted;
    // The map iterates in ascending order, so the comparison also demands that the listing is
    // sorted.
    for (const auto& [id, content] : expected) wanted.push_back(id);
    EXPECT_EQ(listed, wanted);
    for (const auto& [id, content] : expected) ASSERT_EQ(LoadBytes(c, id), content) << id;
}

// A listed directory answers loads from its flat index; every change after the listing must
// reach later loads (a stale index would serve removed files or miss new and moved ones).
TEST_P(EngineVersionTest, changesAfterAListingShouldReachLaterLoads)
{
    SimpleDiskController c;
    ASSERT_TRUE(Create(c, Options()));
    for (std::uint32_t id = 1; id <= 200; ++id) ASSERT_TRUE(SaveBytes(c, id, rawdat::Pattern(100 + id, id), 1)) << id;
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    // Every listed id from the index, and ids it does not hold missed.
    for (std::uint32_t id = 1; id <= 200; ++id) ASSERT_EQ(LoadBytes(c, id), rawdat::Pattern(100 + id, id)) << id;
    // Ids below, just above and far above the listed range of 1 to 200, since a flat index can go
    // wrong at its edges.
    for (const std::uint32_t id : {0u, 201u, 500u, 0xFFFFFFF0u}) {
        bool ok = true;
        LoadBytes(c, id, &ok);
        EXPECT_FALSE(ok) << id;
    }
    bool ok = true;

    ASSERT_TRUE(c.RemoveFile(77, 0));
    ok = true;
    LoadBytes(c, 77, &ok);
    EXPECT_FALSE(ok);
    ASSERT_TRUE(SaveBytes(c, 500, rawdat::Pattern(3000, 500), 1));
    EXPECT_EQ(LoadBytes(c, 500), rawdat::Pattern(3000, 500));
    // A second listing makes the next save again a change that follows a listing, this time one
    // that moves an existing file: 78 grows from 178 to 2,500 bytes.
    ASSERT_TRUE(c.ListFiles(list));
    ASSERT_TRUE(SaveBytes(c, 78, rawdat::Pattern(2500, 9), 1)); // grows: a new place in the file
    EXPECT_EQ(LoadBytes(c, 78), rawdat::Pattern(2500, 9));
    for (std::uint32_t id = 100; id <= 200; ++id) EXPECT_EQ(LoadBytes(c, id), rawdat::Pattern(100 + id, id)) << id;
}

// After a listing, loads are answered from an index of the listed entries instead of the
// tree. Whatever the ids (0 held, the extremes, spread wide) and even for a directory out of
// order, a load must answer exactly what the tree answered before the listing, and miss the
// ids the tree missed.
namespace listedindex {

// A directory given by ids alone. The ids are laid out exactly as listed, without sorting or
// checking, so that a layout can also describe a directory that breaks the tree's order.
struct Layout {
    const char* name;
    std::vector<std::uint32_t> rootIds;
    std::vector<std::vector<std::uint32_t>> leaves; // none: the root is a leaf
    std::vector<std::uint32_t> missing;             // ids that must not load
};

// Draws n different ids from the range, with `to` itself excluded, and sorts them. The range must
// hold at least n ids, or the loop does not end. Excluding the upper end lets it serve as the key
// above the leaf.
std::vector<std::uint32_t> Spread(std::uint32_t seed, std::uint32_t from, std::uint32_t to, std::size_t n)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> ids;
    while (ids.size() < n) {
        const std::uint32_t id = from + static_cast<std::uint32_t>(random() % (std::uint64_t{to} - from));
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Both ends are included. The upper end must stay below 0xFFFFFFFF, because no id could exceed it
// and end the loop.
std::vector<std::uint32_t> Range(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = from; id <= to; ++id) ids.push_back(id);
    return ids;
}

// Every field a load hands back.
auto Fields(const FileEntry& e)
{
    return std::make_tuple(e.flags, e.version, e.fileId, e.dataOffset, e.size, e.time, e.iteration, e.dataSize,
                           e.reserved, e.work0, e.work1);
}

// What one lookup gives: the entry and the content. Entry and bytes keep their defaults when the
// id is missed.
struct Answer {
    bool found = false;
    FileEntry entry;
    Bytes bytes;
};

// An id counts as found when both the lookup and the load succeed, so an entry whose content
// cannot be read is a miss.
Answer Ask(SimpleDiskController& c, std::uint32_t id)
{
    Answer a;
    a.found = c.GetFileEntry(id, &a.entry);
    bool ok = false;
    if (a.found) a.bytes = LoadBytes(c, id, &ok);
    a.found = a.found && ok;
    return a;
}

} // namespace listedindex

// Each parameter is one directory layout, built as a version-112 image.
class ListedIndexTest : public SimpleDiskControllerTest, public ::testing::WithParamInterface<listedindex::Layout> {};

// The tree's own answers, taken before the listing, are the reference. This works for damaged
// directories too, where it is not obvious from the ids what a lookup should find.
TEST_P(ListedIndexTest, loadsAfterAListingShouldAnswerAsTheTreeDid)
{
    const listedindex::Layout& layout = GetParam();
    rawdat::RawImage image;
    image.engineVersion = 112;
    image.gameVersion = 7;
    image.dataFileIdHigh = 0x01030000;
    std::uint32_t serial = 0;
    std::vector<std::uint32_t> held;
    // Stores one file per id and records the id as held. The leaves go through here before the
    // root, so in IdTwice the leaf's 20 has serial 3 and iteration 10, and the root's 20 has
    // serial 6 and iteration 19. The tree meets the root's entry first, and the index must pick
    // that one as well.
    auto entriesFor = [&](const std::vector<std::uint32_t>& ids) {
        std::vector<rawdat::RawEntry> entries;
        for (const std::uint32_t id : ids) {
            ++serial; // an id listed twice gets other content and fields the second time
            rawdat::RawEntry e = image.AddFile(id, rawdat::Pattern(10 + serial % 97, serial), false,
                                               static_cast<std::uint16_t>(1 + serial % 3));
            e.iteration = 3 * serial + 1;
            e.time = 0x5000 + serial;
            entries.push_back(e);
            held.push_back(id);
        }
        return entries;
    };
    std::vector<rawdat::RawChild> children;
    for (const auto& leaf : layout.leaves) children.push_back(image.AddNode(entriesFor(leaf), {}));
    const rawdat::RawChild root = image.AddNode(entriesFor(layout.rootIds), children);
    image.rootOffset = root.offset;
    image.rootSize = root.size;
    image.AddFreeRanges({4096});
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));

    // Held ids are asked without requiring that they are found. In IdMisplaced, id 3 is in the
    // leaf above 20, while a search for 3 goes to the leaf below: the tree misses it, and so must
    // the index.
    std::vector<std::uint32_t> asked = held;
    asked.insert(asked.end(), layout.missing.begin(), layout.missing.end());
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
    // Filled completely before ListFiles is called, since afterwards the index would answer.
    std::vector<listedindex::Answer> before;
    for (const std::uint32_t id : asked) before.push_back(listedindex::Ask(c, id));
    for (const std::uint32_t id : layout.missing) EXPECT_FALSE(listedindex::Ask(c, id).found) << std::hex << id;
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    // The listing returns each stored entry, including the duplicate and the misplaced one that
    // lookups do not reach.
    ASSERT_EQ(list.size(), held.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const listedindex::Answer after = listedindex::Ask(c, asked[i]);
        EXPECT_EQ(after.found, before[i].found) << std::hex << asked[i];
        if (!after.found || !before[i].found) continue;
        EXPECT_EQ(listedindex::Fields(after.entry), listedindex::Fields(before[i].entry)) << std::hex << asked[i];
        EXPECT_EQ(after.bytes, before[i].bytes) << std::hex << asked[i];
    }
}

// ZeroToSixty has 61 ids, exactly as many as one node holds. No layout may put more into a single
// node.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ListedIndexTest,
    ::testing::Values(
        listedindex::Layout{"TwoLevels", {41}, {listedindex::Range(1, 40), listedindex::Range(42, 90)}, {0, 91, 0xFFFFFFFFu}},
        // With 0 held, empty places in the index need another id; it must still be missed.
        listedindex::Layout{"ZeroHeld", {0, 1, 2, 4, 5, 9}, {}, {3, 6, 10, 0xFFFFFFFFu}},
        listedindex::Layout{"ZeroToSixty", listedindex::Range(0, 60), {}, {61, 62, 0x80000000u}},
        listedindex::Layout{"Extremes", {0, 7, 0x80000000u, 0xFFFF1234u, 0xFFFFFFFEu, 0xFFFFFFFFu}, {},
                            {1, 8, 0x7FFFFFFFu, 0xFFFF0000u}},
        listedindex::Layout{"SpreadWide", {0x40000000u, 0xA0000000u},
                            {listedindex::Spread(1, 1, 0x40000000u, 50), listedindex::Spread(2, 0x40000001u, 0xA0000000u, 50),
                             listedindex::Spread(3, 0xA0000001u, 0xFFFFFFFFu, 50)},
                            {0, 0x40000001u, 0xFFFFFFFFu}},
        // Damage: an id in a node and again below it; an id in a subtree it does not belong to.
        listedindex::Layout{"IdTwice", {20}, {{5, 10, 20}, {30, 40}}, {0, 25}},
        listedindex::Layout{"IdMisplaced", {20}, {{5, 10}, {3, 30}}, {0, 25}}),
    [](const ::testing::TestParamInfo<listedindex::Layout>& info) { return std::string(info.param.name); });

namespace listedindex {

// A subtree over entries [lo, hi): a leaf of up to 60, else up to 40 subtrees with the
// entries between them as keys.
rawdat::RawChild BuildSubtree(rawdat::RawImage& image, const std::vector<rawdat::RawEntry>& e, std::size_t lo,
                              std::size_t hi)
{
    // Sixty entries stay below the node limit of 61.
    if (hi - lo <= 60) return image.AddNode({e.begin() + lo, e.begin() + hi}, {});
    // A subtree of n entries with p children uses p - 1 entries as keys and needs at least one for
    // each child, so p may be at most (n + 1) / 2. For 61 entries this gives 31 children of one
    // entry each with 30 keys between them; the plain limit of 40 would leave children empty.
    const std::size_t parts = std::min<std::size_t>(40, (hi - lo + 1) / 2);
    const std::size_t below = hi - lo - (parts - 1);
    std::vector<rawdat::RawEntry> keys;
    std::vector<rawdat::RawChild> children;
    std::size_t at = lo;
    for (std::size_t i = 0; i < parts; ++i) {
        // Spreads the remainder over the first children. For 70,000 entries, 39 are keys and
        // 69,961 remain: the first child takes 1,750 and the other 39 take 1,749 each. Those split
        // again into leaves of 42 or 43, which makes three levels.
        const std::size_t take = below / parts + (i < below % parts ? 1 : 0);
        children.push_back(BuildSubtree(image, e, at, at + take));
        at += take;
        // The entry after each child but the last becomes a key, and `at` moves past it so that
        // the next child does not include it.
        if (i + 1 < parts) keys.push_back(e[at++]);
    }
    return image.AddNode(keys, children);
}

} // namespace listedindex

// A directory of tens of thousands of entries (three levels) gets an index of megabytes,
// placed in memory of its own: every entry must still load as the tree answered it.
TEST_F(SimpleDiskControllerTest, aLargeListedDirectoryShouldAnswerEveryLoadAsTheTreeDid)
{
    constexpr std::uint32_t kCount = 70000;
    rawdat::RawImage image;
    image.engineVersion = 112;
    image.gameVersion = 7;
    image.dataFileIdHigh = 0x01030000;
    std::vector<rawdat::RawEntry> entries;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        // Ids 1, 4, 7 and so on leave two free ids after each one, so a miss can be tested right
        // next to each hit. Contents of 1 to 4 bytes keep the image small.
        rawdat::RawEntry e = image.AddFile(3 * i + 1, rawdat::Pattern(1 + i % 4, i), false);
        e.iteration = i;
        entries.push_back(e);
    }
    const rawdat::RawChild root = listedindex::BuildSubtree(image, entries, 0, entries.size());
    image.rootOffset = root.offset;
    image.rootSize = root.size;
    image.AddFreeRanges({4096});
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));

    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
    std::vector<FileEntry> before(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) ASSERT_TRUE(c.GetFileEntry(3 * i + 1, &before[i])) << i;
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    ASSERT_EQ(list.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        FileEntry after;
        ASSERT_TRUE(c.GetFileEntry(3 * i + 1, &after)) << i;
        ASSERT_EQ(listedindex::Fields(after), listedindex::Fields(before[i])) << i;
        // The id just after a held one must be missed. Passing null asks whether the entry exists
        // without fetching it.
        ASSERT_FALSE(c.GetFileEntry(3 * i + 2, nullptr)) << i;
    }
    // Loading all 70,000 contents is not needed once the entries agree. Steps of 997 give 71
    // loads, and as 997 % 4 is 1 they go through all four sizes.
    for (std::uint32_t i = 0; i < kCount; i += 997) EXPECT_EQ(LoadBytes(c, 3 * i + 1), rawdat::Pattern(1 + i % 4, i)) << i;
    EXPECT_FALSE(c.GetFileEntry(0, nullptr));
    // 210,001 would be the next id after the last one held, 209,998.
    EXPECT_FALSE(c.GetFileEntry(3 * kCount + 1, nullptr));
}

// Changes that rewrite entries in place (not by insert or removal) must reach loads of a
// listed directory too.
struct ListedChange {
    const char* name;
    bool (*apply)(SimpleDiskController& c);
    std::uint32_t (*iteration)(std::uint32_t id); // the iteration each id must then have
};

// Each parameter is one such change.
class ListedChangeTest : public SimpleDiskControllerTest, public ::testing::WithParamInterface<ListedChange> {};

// Each file starts with its id as iteration. The iterations read before the change come from the
// listed directory, so an index that keeps old entries would go on returning them afterwards.
// Contents must stay as saved, since the changes touch metadata alone.
TEST_P(ListedChangeTest, shouldReachLoadsOfAListedDirectory)
{
    SimpleDiskController c;
    ASSERT_TRUE(Create(c, BuildOptions()));
    for (std::uint32_t id = 1; id <= 120; ++id) ASSERT_TRUE(SaveBytes(c, id, rawdat::Pattern(40 + id, id), 1, id)) << id;
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    for (std::uint32_t id = 1; id <= 120; ++id) ASSERT_EQ(c.GetFileIteration(id), id);
    ASSERT_TRUE(GetParam().apply(c));
    for (std::uint32_t id = 1; id <= 120; ++id) {
        EXPECT_EQ(c.GetFileIteration(id), GetParam().iteration(id)) << id;
        EXPECT_EQ(LoadBytes(c, id), rawdat::Pattern(40 + id, id)) << id;
    }
}

// Clamping turns iteration 80 into 50 and leaves 20 alone. Resetting gives id 7 the listed 77 and
// the others 1. The metadata save passes no content, yet file 30 must keep its 70 bytes.
INSTANTIATE_TEST_SUITE_P(
    Changes, ListedChangeTest,
    ::testing::Values(
        ListedChange{"ClampIterations", [](SimpleDiskController& c) { return c.ClampIterations(50); },
                     [](std::uint32_t id) { return std::min(id, 50u); }},
        ListedChange{"ResetIterations",
                     [](SimpleDiskController& c) {
                         IterationRecord::Entry keep;
                         keep.iteration = 77;
                         keep.id.low = 7;
                         return c.ResetIterations({keep});
                     },
                     [](std::uint32_t id) { return id == 7 ? 77u : 1u; }},
        ListedChange{"MetadataOnlySave", [](SimpleDiskController& c) { return SaveBytes(c, 30, {}, 5, 99, 4); },
                     [](std::uint32_t id) { return id == 30 ? 99u : id; }}),
    [](const ::testing::TestParamInfo<ListedChange>& info) { return std::string(info.param.name); });

// Counts on exact node sizes: 61 entries fill the root, and the 62nd insert splits it around the
// middle entry, 31, with 30 entries left and 31 right.
TEST_P(EngineVersionTest, insertingSixtyTwoIdsShouldSplitTheRootOnce)
{
    SimpleDiskController c;
    BuildOptions o = Options();
    // Another record in the tree would take one of the 61 places and move the split to an earlier
    // id, which is also why the version stamp is removed next.
    o.extraFlags = DiskInitParams::kNoIterationRecord;
    ASSERT_TRUE(Create(c, o));
    // The version stamp record (0xFFFF0003) is in the tree too: remove it to count ids alone.
    ASSERT_TRUE(c.RemoveFile(kVersionStampId, 0));
    for (std::uint32_t id = 1; id <= 62; ++id) ASSERT_TRUE(SaveBytes(c, id, Bytes(10, 1)));
    const DirectoryNode* root = c.GetDirectoryTree().GetRoot();
    ASSERT_EQ(root->count, 1u);
    EXPECT_EQ(root->entries[0].fileId, 31u);
    const std::uint32_t oldRoot = c.GetHeader().rootOffset;
    // Both leaves at 30 after removing 62; removing 1 merges them into the new root.
    ASSERT_TRUE(c.RemoveFile(62, 0));
    // The left leaf falls to 29 entries, below the minimum. Together with key 31 and the right
    // leaf's 30 it makes one node of 60, which becomes the root, so the header must point to a new
    // place.
    ASSERT_TRUE(c.RemoveFile(1, 0));
    EXPECT_NE(c.GetHeader().rootOffset, oldRoot);
    EXPECT_EQ(c.GetDirectoryTree().GetRoot()->count, 60u);
    EXPECT_TRUE(c.GetDirectoryTree().GetRoot()->IsLeaf());
    for (std::uint32_t id = 2; id <= 61; ++id) ASSERT_EQ(LoadBytes(c, id), Bytes(10, 1));
}

// A compressed file can be had in two forms: the plain content by default, or the stored bytes,
// which start with the uncompressed length.
TEST_P(EngineVersionTest, compressedFilesShouldLoadPlainOrStored)
{
    SimpleDiskController c;
    ASSERT_TRUE(Create(c, Options()));
    const Bytes plain(5000, 'z');
    ASSERT_TRUE(SaveBytes(c, 42, plain, 2));
    EXPECT_TRUE(c.IsFileCompressed(42));
    EXPECT_EQ(LoadBytes(c, 42), plain);
    EXPECT_EQ(c.GetUncompressedSize(42), 5000);
    DatContent stored;
    DiskFileOptions options;
    // Asks for the stored bytes as they are, without inflating them.
    options.flags = 0x1;
    ASSERT_TRUE(c.LoadFile(42, &stored, nullptr, options));
    ASSERT_GE(stored.bytes.size(), 4u);
    EXPECT_EQ(rawdat::Get32(stored.bytes, 0), 5000u);
    std::vector<std::uint8_t> inflated;
    ASSERT_TRUE(InflateStored(stored.bytes.data(), static_cast<std::uint32_t>(stored.bytes.size()), inflated));
    EXPECT_EQ(inflated, plain);
    // Sixteen bytes are never compressed.
    ASSERT_TRUE(SaveBytes(c, 43, Bytes(16, 0), 2));
    EXPECT_FALSE(c.IsFileCompressed(43));
}

// Follows file 5 through a series of saves; each step depends on the iteration the one before left
// behind.
TEST_P(EngineVersionTest, iterationRulesAndMetadataSavesShouldHold)
{
    SimpleDiskController c;
    ASSERT_TRUE(Create(c, Options()));
    EXPECT_FALSE(SaveBytes(c, 5, Bytes(10, 1), 1, 0, 0)) << "version 0 is refused";
    EXPECT_FALSE(c.GetFileEntry(5, nullptr));
    ASSERT_TRUE(SaveBytes(c, 5, Bytes(10, 1), 1, 5));
    // Success here means that there is nothing to do: the stored iteration 5 is newer than 3, and
    // content and iteration both stay.
    EXPECT_TRUE(SaveBytes(c, 5, Bytes(10, 2), 1, 3)) << "an older iteration answers true";
    EXPECT_EQ(LoadBytes(c, 5), Bytes(10, 1));
    EXPECT_EQ(c.GetFileIteration(5), 5u);
    // The last argument overrides the iteration check, so the older content replaces the newer one
    // and the iteration goes back to 3.
    EXPECT_TRUE(SaveBytes(c, 5, Bytes(10, 2), 1, 3, 1, 0x10));
    EXPECT_EQ(LoadBytes(c, 5), Bytes(10, 2));
    FileEntry before;
    ASSERT_TRUE(c.GetFileEntry(5, &before));
    // A save without content, in this mode, updates iteration and version in the entry and leaves
    // the data where it is. The unchanged offset and the load below show both.
    ASSERT_TRUE(SaveBytes(c, 5, {}, 5, 9, 4));
    FileEntry after;
    ASSERT_TRUE(c.GetFileEntry(5, &after));
    EXPECT_EQ(after.iteration, 9u);
    EXPECT_EQ(after.version, 4u);
    EXPECT_EQ(after.dataOffset, before.dataOffset);
    EXPECT_EQ(LoadBytes(c, 5), Bytes(10, 2));
    ASSERT_TRUE(SaveBytes(c, 6, Bytes(1, 1), 1, 3));
    ASSERT_TRUE(SaveBytes(c, 7, Bytes(1, 1), 1, 7));
    // Lowers iterations above 5 and leaves the others: file 5 goes from 9 to 5, file 7 from 7 to
    // 5, and file 6 stays at 3.
    ASSERT_TRUE(c.ClampIterations(5));
    EXPECT_EQ(c.GetFileIteration(6), 3u);
    EXPECT_EQ(c.GetFileIteration(7), 5u);
    EXPECT_EQ(c.GetFileIteration(5), 5u);
    EXPECT_FALSE(c.RemoveFile(7, 2)) << "a limit below the stored iteration keeps the file";
    EXPECT_TRUE(c.RemoveFile(7, 5));
}

// Writing into the middle of a stored file is allowed for the iteration already stored, 2. A new
// iteration must come with whole content, so the same write with 3 is refused.
TEST_P(EngineVersionTest, overwriteInPlaceShouldNeedTheSameIteration)
{
    SimpleDiskController c;
    ASSERT_TRUE(Create(c, Options()));
    ASSERT_TRUE(SaveBytes(c, 5, Bytes(3000, 1), 1, 2));
    DatContent part;
    part.bytes = Bytes(10, 9);
    FileEntry entry;
    entry.fileId = 5;
    entry.version = 1;
    entry.iteration = 2;
    DiskFileOptions options;
    options.flags = 6;
    options.offset = 1500;
    ASSERT_TRUE(c.SaveFile(entry, part, options));
    Bytes expected(3000, 1);
    // Ten bytes at offset 1,500 change; the length stays 3,000 and the bytes on both sides keep
    // their value.
    std::fill(expected.begin() + 1500, expected.begin() + 1510, 9);
    EXPECT_EQ(LoadBytes(c, 5), expected);
    entry.iteration = 3;
    EXPECT_FALSE(c.SaveFile(entry, part, options));
}

// Writes each kind of record the archive keeps beside its files and reads them all back through a
// second controller, so nothing can be answered from memory.
TEST_P(EngineVersionTest, aReopenedArchiveShouldKeepItsRecordsAndStamps)
{
    {
        SimpleDiskController c;
        ASSERT_TRUE(Create(c, Options()));
        ASSERT_TRUE(c.SetDatStamp({1, 2, 3, 4}, 5));
        EXPECT_EQ(c.SetHeaderUserWord(77), 0u);
        ASSERT_TRUE(c.WriteStampFile({9, 8, 7, 6}));
        ASSERT_TRUE(c.SetExtentStamp({GUID{}, 0, 1}));
        FixupMap table;
        table.InsertNode(new FixupMap::NodeType(12, FixupRecord{0xFFFFFFFFu, 3, 0}));
        table.InsertNode(new FixupMap::NodeType(13, FixupRecord{4, 2, 99}));
        ASSERT_TRUE(c.WriteFixupTable(table));
        c.EnableIterationTracking();
        ASSERT_TRUE(c.AddIteration(3, DataFileId{1, 2}));
        EXPECT_FALSE(c.AddIteration(0x40000000u, DataFileId{1, 2})) << "not representable";
        ASSERT_TRUE(c.Close());
    }
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly | DiskInitParams::kTrackIterations));
    EXPECT_TRUE(c.IsIterationTracking());
    DatStamp stamp;
    std::uint32_t word = 0;
    ASSERT_TRUE(c.GetDatStamp(&stamp, &word));
    EXPECT_EQ(stamp, (DatStamp{1, 2, 3, 4}));
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(c.GetHeaderUserWord(), 77u);
    ASSERT_TRUE(c.ReadStampFile(&stamp));
    EXPECT_EQ(stamp, (DatStamp{9, 8, 7, 6}));
    EXPECT_EQ(c.GetVersionRecord().text, "test-1");
    EXPECT_TRUE(c.GetVersionRecord().valid);
    FixupMap table;
    ASSERT_TRUE(c.ReadFixupTable(table));
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.FindNode(12)->value.iteration, 0xFFFFFFFFu);
    EXPECT_EQ(table.FindNode(13)->value.time, 99u);
    // The refused iteration must have left no trace, neither as a value nor as an entry.
    EXPECT_EQ(c.GetIterationRecord().values, std::vector<std::uint32_t>{3});
    ASSERT_EQ(c.GetIterationRecord().entries.size(), 1u);
    EXPECT_EQ(c.GetKindIndex(), 0);
    DiskInitParams params;
    ASSERT_TRUE(c.GetInitParams(params));
    EXPECT_EQ(params.engineVersion, GetParam());
    EXPECT_EQ(params.gameVersion, 7);
}

// The archive has 524,288 bytes and may not grow, so a file of 8,000 bytes is refused after 65 at
// the latest. The loop leaves id at the refused file, and the ids below it must all still load.
TEST_P(EngineVersionTest, aFullNonGrowableArchiveShouldRefuseAndKeepNoPhantomEntry)
{
    BuildOptions o = Options();
    o.growable = false;
    o.initialSize = 0x80000;
    {
        SimpleDiskController c;
        ASSERT_TRUE(Create(c, o));
        std::uint32_t id = 1;
        while (SaveBytes(c, id, rawdat::Pattern(8000, id))) ++id;
        EXPECT_GT(id, 1u);
        EXPECT_FALSE(c.GetFileEntry(id, nullptr)) << "the refused file left no entry";
        for (std::uint32_t k = 1; k < id; ++k) ASSERT_EQ(LoadBytes(c, k), rawdat::Pattern(8000, k));
        ASSERT_TRUE(c.Close());
    }
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
    EXPECT_TRUE(c.CheckDirectory());
}

// Creation succeeds; it is the first ordinary file that is refused, however small, because the
// reserve alone exceeds the maximum.
TEST_P(EngineVersionTest, aMaximumSizeShouldRefuseOrdinaryFilesWithTheReserve)
{
    BuildOptions o = Options();
    o.maximumSize = 0x400000; // below the 8 MiB reserve
    SimpleDiskController c;
    ASSERT_TRUE(Create(c, o));
    EXPECT_FALSE(SaveBytes(c, 1, Bytes(100, 1)));
    EXPECT_EQ(c.GetLastError(), PDISKERR_WRITE);
}

// A clean close must leave no journal beside the archive, and the archive must hold all files by
// itself.
TEST_P(EngineVersionTest, journalledWritesShouldSurviveCloseAndReopen)
{
    BuildOptions o = Options();
    o.extraFlags = DatFile::kFlagJournal;
    {
        SimpleDiskController c;
        ASSERT_TRUE(Create(c, o));
        for (std::uint32_t id = 1; id < 50; ++id) ASSERT_TRUE(SaveBytes(c, id, rawdat::Pattern(id * 50, id)));
        ASSERT_TRUE(c.Close());
    }
    EXPECT_FALSE(DiskFile::Exists(Path() + ".jrnl"));
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DatFile::kFlagJournal));
    for (std::uint32_t id = 1; id < 50; ++id) ASSERT_EQ(LoadBytes(c, id), rawdat::Pattern(id * 50, id));
}

// Also covers tests of this fixture defined further down, since the parameters are combined with
// the tests when the program starts.
INSTANTIATE_TEST_SUITE_P(EngineVersions, EngineVersionTest, ::testing::Values(111, 112));

// Opening alone changes the format: the header in memory says 112 at once, and the free-space word
// on disk says that the ranges are unsaved. Closing saves them and replaces that word, after which
// a read-only open works again.
TEST_F(SimpleDiskControllerTest, aVersion111FileShouldBeConvertedWhenOpenedForExtents)
{
    BuildOptions o;
    o.engineVersion = 111;
    std::vector<datfiletest::BuildFile> files;
    for (std::uint32_t id = 1; id < 40; ++id) files.push_back({id, 1, 0, rawdat::Pattern(id * 100, id), false});
    ASSERT_TRUE(datfiletest::BuildArchive(Dir(), "a.dat", files, o));
    {
        SimpleDiskController c;
        ASSERT_TRUE(Open(c, 0x40002));
        EXPECT_EQ(c.GetHeader().engineVersion, 112);
        EXPECT_EQ(rawdat::Get32(rawdat::ReadFileBytes(Path()), 340), 0xFFFFFFFFu) << "unsaved ranges on disk";
        ASSERT_TRUE(SaveBytes(c, 100, Bytes(5000, 3)));
        ASSERT_TRUE(c.Close());
    }
    const Bytes image = rawdat::ReadFileBytes(Path());
    EXPECT_EQ(rawdat::Get32(image, 372), 112u);
    EXPECT_NE(rawdat::Get32(image, 340), 0xFFFFFFFFu);
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly));
    // The files were stored as version-111 chains and must still load from the converted archive.
    for (const auto& f : files) ASSERT_EQ(LoadBytes(c, f.id), f.bytes);
    EXPECT_EQ(LoadBytes(c, 100), Bytes(5000, 3));
}

// The archive has engine version 112 and game version 7; each case asks for a different
// combination.
TEST_F(SimpleDiskControllerTest, versionChecksShouldRefuseIncompatibleFiles)
{
    ASSERT_TRUE(datfiletest::BuildArchive(Dir(), "a.dat", {}, BuildOptions()));
    struct Case {
        std::int32_t engine;
        std::int32_t game;
        bool ignoreGame;
        bool opens;
    };
    // A version of -1 asks for nothing in particular. Game version 99 is refused with engine 112
    // unless the caller ignores it, but accepted with engine 111, where the game version is not
    // compared.
    const Case cases[] = {{112, 7, false, true}, {111, 99, false, true}, {112, 99, false, false},
                          {112, 99, true, true},  {110, -1, false, false}, {-1, -1, false, true}};
    for (const Case& k : cases) {
        SimpleDiskController c;
        DiskInitParams p = datfiletest::OpenParams(Dir(), "a.dat", DiskInitParams::kReadOnly);
        p.engineVersion = k.engine;
        p.gameVersion = k.game;
        p.ignoreGameVersion = k.ignoreGame;
        PDISKERR code = 0;
        EXPECT_EQ(c.InitFile(p, &code), k.opens) << k.engine << " " << k.game;
        if (!k.opens) {
            EXPECT_EQ(code, PDISKERR_INCOMPATIBLE);
        }
    }
}

// The same unknown kind is refused both when creating and when opening, and the flag is needed
// each time: it is not remembered in the archive.
TEST_F(SimpleDiskControllerTest, anUnknownKindShouldFailUnlessAccepted)
{
    BuildOptions o;
    o.dataFileId = DataFileId::Make(1, 99, 0, 0);
    ASSERT_TRUE(datfiletest::BuildArchive(Dir(), "a.dat", {}, o) == false);
    o.extraFlags = DiskInitParams::kAcceptAnyKind;
    ASSERT_TRUE(datfiletest::BuildArchive(Dir(), "a.dat", {}, o));
    SimpleDiskController c;
    PDISKERR code = 0;
    EXPECT_FALSE(Open(c, DiskInitParams::kReadOnly, &code));
    EXPECT_EQ(code, PDISKERR_DAMAGED);
    EXPECT_TRUE(Open(c, DiskInitParams::kReadOnly | DiskInitParams::kAcceptAnyKind));
}

// Optional kinds are often absent from an install, so a file that is not there is no error of the
// archive's: the search reports what is missing. A file that is there and cannot be opened is one.
TEST_F(SimpleDiskControllerTest, aFailedOpenShouldBeAnErrorOnlyWhenTheFileIsThere)
{
    ASSERT_TRUE(datfiletest::BuildArchive(Dir(), "incompatible.dat", {}, BuildOptions()));
    struct Case {
        const char* name;
        std::int32_t engine;
        PDISKERR code;
        int failureLevel;
    };
    // The absent file is reported at level 3, the incompatible one at level 1. The codes differ as
    // well.
    const Case cases[] = {{"absent.dat", -1, PDISKERR_OPEN, 3}, {"incompatible.dat", 110, PDISKERR_INCOMPATIBLE, 1}};
    for (const Case& k : cases) {
        std::vector<std::pair<int, std::string>> lines;
        SetDatLogSink([&lines](int level, const std::string& text) { lines.emplace_back(level, text); });
        SimpleDiskController c;
        DiskInitParams p = datfiletest::OpenParams(Dir(), k.name, DiskInitParams::kReadOnly);
        p.engineVersion = k.engine;
        PDISKERR code = 0;
        EXPECT_FALSE(c.InitFile(p, &code)) << k.name;
        SetDatLogSink(nullptr);
        EXPECT_EQ(code, k.code) << k.name;
        // Zero is neither of the expected levels, so a missing log line fails the comparison too.
        int failureLevel = 0;
        for (const auto& [level, text] : lines)
            if (text.find("InitFile failed") != std::string::npos) failureLevel = level;
        EXPECT_EQ(failureLevel, k.failureLevel) << k.name;
    }
}

// The values go in unsorted and come back as 3, 4, 5, 9. The first word counts values, not words:
// 3, 4, 5 is stored as a negated length of three and its first value, and 9 as a single word.
TEST(IterationRecord, shouldWriteRunsAsTheFormatSays)
{
    IterationRecord record;
    for (std::uint32_t v : {9u, 4u, 3u, 5u}) ASSERT_TRUE(record.AddIteration(v, DataFileId{0xFFFFFFFEu, 0xFFFFFFFFu}));
    EXPECT_FALSE(record.AddIteration(0x40000000u, DataFileId{}));
    MemoryArchive archive;
    archive.InitForWrite();
    archive.DeclareVersion(MakeVersionTag("Iter"), 2);
    record.Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    EXPECT_BYTES_EQ(testsupport::HexBytes("04 00 00 00 fd ff ff ff 03 00 00 00 09 00 00 00 00 00 00 00"), bytes);
    IterationRecord back;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    reader.DeclareVersion(MakeVersionTag("Iter"), 2);
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(back.values, (std::vector<std::uint32_t>{3, 4, 5, 9}));
    EXPECT_EQ(back.HighestIteration(), 9u);
}

// A stored run may start anywhere, also where single words cannot go (0x40000000 to
// 0xBFFFFFFF): what such a run brought is written back as runs, however short, and reads again.
TEST(IterationRecord, shouldWriteBackRunsOfValuesWithoutASingleWordForm)
{
    const auto stored = testsupport::HexBytes("03 00 00 00 fe ff ff ff 01 00 60 60 05 00 00 00");
    IterationRecord record;
    MemoryArchive reader(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    reader.DeclareVersion(MakeVersionTag("Iter"), 1);
    record.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(record.values, (std::vector<std::uint32_t>{0x60600001u, 0x60600002u, 5u}));
    MemoryArchive writer;
    writer.InitForWrite();
    writer.DeclareVersion(MakeVersionTag("Iter"), 1);
    record.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    EXPECT_BYTES_EQ(testsupport::HexBytes("03 00 00 00 05 00 00 00 fe ff ff ff 01 00 60 60"), bytes);
    IterationRecord back;
    MemoryArchive again(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    again.DeclareVersion(MakeVersionTag("Iter"), 1);
    back.Serialize(again);
    ASSERT_FALSE(again.IsInError());
    EXPECT_EQ(back.values, (std::vector<std::uint32_t>{5u, 0x60600001u, 0x60600002u}));
}

// The first input claims 500,001 values with no data behind the count. The second has room for two
// values and a run of three. In the third the run length cannot be negated in 32 bits, so it must
// be refused before any arithmetic relies on it.
TEST(IterationRecord, shouldRefuseCountsAndRunsBeyondTheData)
{
    const auto tooMany = testsupport::HexBytes("21 a1 07 00");
    const auto runPastCount = testsupport::HexBytes("02 00 00 00 fd ff ff ff 03 00 00 00");
    const auto runOfTwoToThe31 = testsupport::HexBytes("02 00 00 00 00 00 00 80 03 00 00 00");
    for (const auto& bytes : {tooMany, runPastCount, runOfTwoToThe31}) {
        IterationRecord record;
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        reader.DeclareVersion(MakeVersionTag("Iter"), 1);
        record.Serialize(reader);
        EXPECT_TRUE(reader.IsInError());
    }
}

// Builds the same 119 files twice, every fourth one compressed, and compares the archives as
// bytes. This holds because times come from the fixture's fixed clock.
TEST_P(EngineVersionTest, theSameInputsShouldGiveTheSameBytes)
{
    std::vector<datfiletest::BuildFile> files;
    for (std::uint32_t id = 1; id < 120; ++id)
        files.push_back({id * 17, 1, id, rawdat::Pattern(id * 40, id), id % 4 == 0});
    ASSERT_TRUE(datfiletest::BuildArchive(Dir(), "one.dat", files, Options()));
    ASSERT_TRUE(datfiletest::BuildArchive(Dir(), "two.dat", files, Options()));
    const Bytes one = rawdat::ReadFileBytes(Path("one.dat"));
    const Bytes two = rawdat::ReadFileBytes(Path("two.dat"));
    ASSERT_FALSE(one.empty());
    // Compared as a bool so that a failure does not print both archives.
    EXPECT_TRUE(one == two);
    // Entry times come from the installed clock.
    SimpleDiskController c;
    ASSERT_TRUE(Open(c, DiskInitParams::kReadOnly, nullptr, "one.dat"));
    EXPECT_EQ(c.GetFileTime(17), 1700000000u);
}

// Four threads load files 1 to 300 while this thread inserts 200 others. The files being read
// never change, so any difference comes from the directory or the file being altered during a
// load.
TEST_F(SimpleDiskControllerTest, readersAndAWriterShouldShareTheArchiveSafely)
{
    SimpleDiskController c;
    ASSERT_TRUE(Create(c));
    for (std::uint32_t id = 1; id <= 300; ++id) ASSERT_TRUE(SaveBytes(c, id, rawdat::Pattern(500 + id, id)));
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list)); // shared readers from now on
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (std::uint32_t k = 0; k < 600; ++k) {
                // As 7 and 300 have no common factor, 600 steps take each thread through all 300
                // ids twice, each thread one id ahead of the one before.
                const std::uint32_t id = (k * 7 + t) % 300 + 1;
                if (LoadBytes(c, id) != rawdat::Pattern(500 + id, id)) ++wrong;
            }
        });
    for (std::uint32_t id = 1000; id < 1200; ++id) ASSERT_TRUE(SaveBytes(c, id, rawdat::Pattern(100, id)));
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
}

// In this mode a reservation is an entry without data. The test sets it beside a zero file of the
// same size, then replaces one reservation and removes another.
TEST_F(SimpleDiskControllerTest, reservingInAnAppendModeChainedArchiveShouldRecordTheSizeWithoutWriting)
{
    BuildOptions o;
    o.engineVersion = 111;
    o.appendMode = true;
    SimpleDiskController c;
    ASSERT_TRUE(Create(c, o));
    ASSERT_TRUE(SaveBytes(c, 1, Bytes(100, 1)));
    const std::uint32_t end = c.GetHeader().endOffset;
    FileEntry entry;
    entry.fileId = 2;
    entry.version = 1;
    entry.size = 100000;
    ASSERT_TRUE(c.ReserveFile(entry, DiskFileOptions()));
    EXPECT_EQ(c.GetHeader().endOffset, end) << "a reservation takes no blocks";
    FileEntry reserved;
    ASSERT_TRUE(c.GetFileEntry(2, &reserved));
    EXPECT_EQ(reserved.size, 100000u);
    // The size plus the 8 link bytes of a single block, although no block exists yet. The offset
    // of all ones marks that, and whoever frees the file must not treat it as a place in the
    // archive.
    EXPECT_EQ(reserved.dataSize, 100008u);
    EXPECT_EQ(reserved.dataOffset, 0xFFFFFFFFu);
    // The zero file of the same size is written, so the archive grows by it.
    entry.fileId = 3;
    ASSERT_TRUE(c.CreateZeroFile(entry, DiskFileOptions()));
    EXPECT_GE(c.GetHeader().endOffset, end + 100008u);
    EXPECT_EQ(LoadBytes(c, 1), Bytes(100, 1));
    // The reservation holds no blocks: replacing and removing it frees nothing.
    ASSERT_TRUE(SaveBytes(c, 2, Bytes(300, 4)));
    EXPECT_EQ(LoadBytes(c, 2), Bytes(300, 4));
    entry.fileId = 4;
    ASSERT_TRUE(c.ReserveFile(entry, DiskFileOptions()));
    EXPECT_TRUE(c.RemoveFile(4, 0));
    EXPECT_FALSE(c.GetFileEntry(4, nullptr));
    ASSERT_TRUE(c.Close());
    // Sparse writes skipped the zero file's bytes, so the file is shorter than endOffset:
    // it is read back with the sparse flag, which reads zeros past the physical end.
    SimpleDiskController reopened;
    PDISKERR openCode = 0;
    ASSERT_TRUE(Open(reopened, DiskInitParams::kReadOnly | DatFile::kFlagSparse, &openCode)) << openCode;
    EXPECT_TRUE(reopened.CheckDirectory());
    EXPECT_EQ(LoadBytes(reopened, 2), Bytes(300, 4));
    EXPECT_EQ(LoadBytes(reopened, 3), Bytes(100000, 0));
}

// The combinations left over by the test above, which covers version 111 in append mode. Here the
// reserved file can be loaded at once and reads as zeros.
TEST_F(SimpleDiskControllerTest, reservingOutsideAppendModeShouldStoreZeros)
{
    struct Case {
        std::int32_t engineVersion;
        bool appendMode;
    };
    const Case cases[] = {{111, false}, {112, false}, {112, true}};
    for (const Case& k : cases) {
        BuildOptions o;
        o.engineVersion = k.engineVersion;
        o.appendMode = k.appendMode;
        SimpleDiskController c;
        ASSERT_TRUE(Create(c, o, "r.dat")) << k.engineVersion;
        FileEntry entry;
        entry.fileId = 2;
        entry.version = 1;
        entry.size = 5000;
        ASSERT_TRUE(c.ReserveFile(entry, DiskFileOptions())) << k.engineVersion;
        EXPECT_EQ(LoadBytes(c, 2), Bytes(5000, 0)) << k.engineVersion << " " << k.appendMode;
        ASSERT_TRUE(c.Close());
    }
}
