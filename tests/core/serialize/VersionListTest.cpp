/*
 * Covers the version tables placed around a serialized block and the frames through which an
 * archive looks versions up. A block starts with a header word, reserved when writing begins and
 * filled in when it ends, because the declarations are known only then. The word holds either the
 * Core version itself or, with the top bit set, the offset of a table behind the payload. While a
 * block is open its versions form the archive's current frame, which QueryContext asks.
 */
#include "core/serialize/VersionList.h"

#include <gtest/gtest.h>

#include "StreamBytes.h"
#include "core/serialize/ArchiveContext.h"

namespace {

using serialize_test::Bytes;
using serialize_test::SliceOf;
using serialize_test::WrittenBytes;
using testsupport::HexBytes;

const std::uint32_t kIter = MakeVersionTag("Iter");

// Writes a versioned block holding one 32-bit payload word, with the given declarations.
Bytes WriteBlock(std::initializer_list<VersionPair> declarations)
{
    MemoryArchive archive;
    archive.InitForWrite();
    // Despite the names, both helper types are used when writing and when reading: this one opens
    // the block, and the VersionedBlockWriter built from it closes it. Declarations must fall
    // between the two.
    VersionedBlockReader begin;
    EXPECT_TRUE(begin.Initialize(archive));
    for (const VersionPair& pair : declarations)
        EXPECT_TRUE(archive.DeclareVersion(pair.tag, pair.version));
    std::uint32_t payload = 0xCAFEF00D;
    archive.SerializeUInt32(payload);
    EXPECT_TRUE(VersionedBlockWriter(begin).Initialize(archive));
    EXPECT_FALSE(archive.IsInError());
    return WrittenBytes(archive);
}

TEST(VersionList, tagsPackTheFirstCharacterInTheTopByte)
{
    // The tag is the four character codes read as a big-endian number: 43 6F 72 65. Stored
    // little-endian, it shows up in streams with its characters reversed.
    EXPECT_EQ(MakeVersionTag("Core"), 0x436F7265u);
    EXPECT_EQ(MakeVersionTag("Iter"), 0x49746572u);
}

TEST(VersionList, aBlockDeclaringOnlyCoreWritesTheVersionAsItsHeader)
{
    EXPECT_BYTES_EQ(HexBytes("02 00 00 00  0d f0 fe ca"), WriteBlock({{kVersionTagCore, 2}}));
}

TEST(VersionList, aBlockWithFurtherTagsAppendsItsTableAndPointsAtIt)
{
    // Header 0x80000000 | 8, payload, count 2, then the pairs last declared first; tags
    // appear with their characters reversed.
    EXPECT_BYTES_EQ(HexBytes("08 00 00 80  0d f0 fe ca  02 00 00 00"
                             "72 65 74 49  05 00 00 00"   // "Iter" 5
                             "65 72 6f 43  02 00 00 00"), // "Core" 2
                    WriteBlock({{kVersionTagCore, 2}, {kIter, 5}}));
}

TEST(VersionList, bothHeaderFormsReadBackToTheSameAnswers)
{
    // The third block declares Core last, so the answers must not depend on the order of
    // declaration.
    for (const Bytes& bytes : {WriteBlock({{kVersionTagCore, 2}}), WriteBlock({{kVersionTagCore, 2}, {kIter, 5}}),
                               WriteBlock({{kIter, 5}, {kVersionTagCore, 2}})}) {
        // Header and payload alone take 8 bytes; anything longer has a table.
        const bool hasIter = bytes.size() > 8;
        MemoryArchive archive(SliceOf(bytes));
        VersionedBlockReader begin;
        ASSERT_TRUE(begin.Initialize(archive));
        EXPECT_EQ(begin.GetHeaderPosition(), 0u);
        // The table lies behind the payload, yet the answers are there before the payload is read,
        // so opening the block has already looked ahead.
        EXPECT_EQ(archive.QueryContext(kVersionTagCore), 2u);
        EXPECT_EQ(archive.QueryContext(kIter), hasIter ? 5u : 0u);
        std::uint32_t payload = 0;
        // Looking ahead must not move the cursor past the payload, which directly follows the
        // header.
        archive.SerializeUInt32(payload);
        EXPECT_EQ(payload, 0xCAFEF00Du);
        // Closing a block on reading checks that the cursor stands at the table and steps over it.
        // For two pairs that is 4 + 2 * 8 bytes.
        EXPECT_TRUE(VersionedBlockWriter(begin).Initialize(archive));
        EXPECT_EQ(archive.GetBytesLeft(), 0u); // the table was skipped
        EXPECT_FALSE(archive.IsInError());
    }
}

struct HeaderCase {
    const char* name;
    const char* bytes;
    std::uint32_t coreVersion; // 0: the header is refused
};

class VersionHeaderRead : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(VersionHeaderRead, interpretsTheHeaderWord)
{
    MemoryArchive archive(SliceOf(HexBytes(GetParam().bytes)));
    VersionList list;
    const std::uint32_t position = list.SerializeHeader(archive);
    if (GetParam().coreVersion == 0) {
        EXPECT_EQ(position, VersionList::kNoHeader);
        EXPECT_EQ(archive.GetError(), E_FAIL);
        return;
    }
    EXPECT_EQ(position, 0u);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_EQ(list.GetVersion(kVersionTagCore), GetParam().coreVersion);
    EXPECT_EQ(archive.GetCursor(), 4u);
}

// The first two rows fall back to Core version 2; 0x40000007 does not mean version 7. Offset 2
// would lie inside the 4-byte header, and offset 8 in an 8-byte stream leaves no room for the
// table's count. Two pairs need 16 bytes where only 8 are left.
INSTANTIATE_TEST_SUITE_P(VersionList, VersionHeaderRead,
                         ::testing::ValuesIn(std::vector<HeaderCase>{
                             {"placeholder", "63 69 67 4d", 2},
                             {"bit30", "07 00 00 40", 2},
                             {"inlineVersion", "03 00 00 00", 3},
                             {"tableBeforeTheHeaderEnd", "02 00 00 80 00 00 00 00", 0},
                             {"tableBeyondTheWindow", "08 00 00 80 00 00 00 00", 0},
                             {"tableCountBeyondTheBytesLeft", "04 00 00 80 02 00 00 00 65 72 6f 43 02 00 00 00", 0},
                             // 0x20000000 pairs are 4 GiB: the count times eight must not wrap to 0.
                             {"tableCountWrapping", "04 00 00 80 00 00 00 20", 0},
                             {"short", "63 69 67", 0},
                         }),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(VersionList, aHeaderConflictingWithThePresetListIsRefused)
{
    VersionList preset;
    preset.Declare(kVersionTagCore, 2);
    MemoryArchive archive(SliceOf(HexBytes("03 00 00 00")));
    // The preset list already fixes Core at 2. The header declares 3, and one tag cannot have two
    // versions in a list.
    VersionedBlockReader begin(preset);
    EXPECT_FALSE(begin.Initialize(archive));
    EXPECT_EQ(archive.GetError(), E_FAIL);
}

TEST(VersionList, finishingARead)
{
    // The table's count times eight must not wrap when it is skipped either.
    MemoryArchive archive(SliceOf(HexBytes("08 00 00 80  00 00 00 00  00 00 00 20")));
    // Stands for the end of the payload. It matches the table offset, so only the count can cause
    // the failure.
    archive.SetCursor(8);
    // Stays empty throughout: on reading, FinishHeader goes by the header word in the stream, not
    // by declarations.
    VersionList list;
    EXPECT_FALSE(list.FinishHeader(archive, 0));
    EXPECT_EQ(archive.GetError(), E_FAIL);

    // A table that is not where the block ends is refused.
    MemoryArchive misplaced(SliceOf(HexBytes("08 00 00 80  00 00 00 00  00 00 00 00")));
    // The header puts the table at 8 but the block ends at 4, so the payload was not read to its
    // end.
    misplaced.SetCursor(4);
    EXPECT_FALSE(list.FinishHeader(misplaced, 0));
    EXPECT_EQ(misplaced.GetError(), E_FAIL);

    // An inline header needs nothing at the end; position -1 means no header at all.
    MemoryArchive inlined(SliceOf(HexBytes("02 00 00 00")));
    inlined.SetCursor(4);
    EXPECT_TRUE(list.FinishHeader(inlined, 0));
    EXPECT_TRUE(list.FinishHeader(inlined, VersionList::kNoHeader));
}

TEST(VersionList, finishingAWriteNeedsAPlaceholderAndCoreFirst)
{
    struct Case {
        std::initializer_list<VersionPair> pairs;
        bool ok;
    };
    // Core must have been declared by the time a written block is finished. An empty list and one
    // with only another tag both fail, while the Core version itself may be any of the values used
    // here, such as 7.
    for (const Case& c : {Case{{}, false}, Case{{{kIter, 1}}, false}, Case{{{kVersionTagCore, 7}}, true}}) {
        MemoryArchive archive;
        archive.InitForWrite();
        VersionList list;
        for (const VersionPair& pair : c.pairs)
            list.Declare(pair.tag, pair.version);
        const std::uint32_t position = list.SerializeHeader(archive);
        EXPECT_EQ(list.FinishHeader(archive, position), c.ok);
        EXPECT_EQ(archive.IsInError(), !c.ok);
    }
    // A header already finished is no placeholder any more.
    MemoryArchive archive;
    archive.InitForWrite();
    VersionList list;
    list.Declare(kVersionTagCore, 2);
    const std::uint32_t position = list.SerializeHeader(archive);
    EXPECT_TRUE(list.FinishHeader(archive, position));
    // The word now holds 2, the finished header, so a second attempt finds nothing to fill in.
    EXPECT_FALSE(list.FinishHeader(archive, position));
}

TEST(VersionList, serializeRestoresDeclarationOrderBeyondTheInlinePairs)
{
    VersionList written;
    for (std::uint32_t i = 0; i < 12; ++i)
        EXPECT_TRUE(written.Declare(0x41414100 + i, i));
    // Repeating a tag with the same version succeeds and adds nothing, which is why the count
    // below stays 12. A different version for the same tag is refused.
    EXPECT_TRUE(written.Declare(0x41414103, 3));
    EXPECT_FALSE(written.Declare(0x41414103, 4));

    MemoryArchive out;
    out.InitForWrite();
    written.Serialize(out);
    MemoryArchive in(out.GetWrittenSlice());
    VersionList read;
    read.Serialize(in);
    ASSERT_EQ(read.Count(), 12u);
    for (std::uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(read[i].tag, 0x41414100 + i);
        EXPECT_EQ(read[i].version, i);
    }
    // The copy must carry over every pair; 0x4141410B is the twelfth, beyond those kept inline.
    VersionList copy = read;
    EXPECT_EQ(copy.GetVersion(0x4141410B), 11u);
}

TEST(ArchiveContext, framesGetOddIdsAndTheNewestIsCurrent)
{
    ArchiveContext* context = new ArchiveContext();
    EXPECT_EQ(context->GetCurrentFrameId(), ArchiveContext::kInvalidFrameId);
    EXPECT_FALSE(context->Declare(kVersionTagCore, 2)); // no frame yet

    VersionList preset;
    preset.Declare(kIter, 9);
    // The first id is 3 and each new frame adds 2.
    EXPECT_EQ(context->PushEmptyFrame(), 3u);
    EXPECT_TRUE(context->Declare(kVersionTagCore, 2));
    EXPECT_EQ(context->PushFrame(preset), 5u);
    EXPECT_EQ(context->PushEmptyFrame(), 7u);
    EXPECT_EQ(context->GetCurrentFrameId(), 7u);
    // Only the newest frame is asked. The 9 declared in frame 5 is hidden, not inherited, until
    // frame 7 is removed.
    EXPECT_EQ(context->GetVersion(kIter), 0u);

    context->RemoveFrame(7);
    EXPECT_EQ(context->GetCurrentFrameId(), 5u);
    EXPECT_EQ(context->GetVersion(kIter), 9u);
    ASSERT_NE(context->FindFrame(3), nullptr);
    EXPECT_EQ(context->FindFrame(3)->GetVersion(kVersionTagCore), 2u);
    EXPECT_EQ(context->FindFrame(7), nullptr);

    context->RemoveFrame(3); // the context's own frame, below another one
    EXPECT_EQ(context->FindFrame(3), nullptr);
    context->ResetFrames();
    EXPECT_EQ(context->GetCurrentFrameId(), ArchiveContext::kInvalidFrameId);
    // Ids go on counting after a reset, so an id kept from before cannot match a newer frame.
    EXPECT_EQ(context->PushEmptyFrame(), 9u);
    // The object is reference counted and starts with one reference, so it is given up with
    // Release, not delete.
    context->Release();
}

TEST(ArchiveContext, answersItsOwnInterfaceAndTheBaseOnly)
{
    ArchiveContext* context = new ArchiveContext();
    void* out = nullptr;
    EXPECT_EQ(context->QueryInterface(ArchiveContext::InterfaceId, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(context));
    EXPECT_EQ(context->QueryInterface(IID_Base, &out), S_OK);
    EXPECT_EQ(context->QueryInterface(IID_ClassFactory, &out), E_NOINTERFACE);
    // A failed query clears the pointer left by the earlier success, so a caller cannot go on
    // using a stale one.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(context->QueryInterface(IID_Base, nullptr), E_POINTER);
    // One reference from creation and two from the successful queries make three; the failed
    // queries added none.
    EXPECT_EQ(context->Release(), 2u);
    EXPECT_EQ(context->Release(), 1u);
    EXPECT_EQ(context->Release(), 0u);
}

TEST(PresetVersionInitializer, pushesItsListAsTheCurrentFrame)
{
    VersionList list;
    list.Declare(kIter, 3);
    PresetVersionInitializer preset(list);
    MemoryArchive archive;
    // InitForRead runs the initializer, which pushes the frame without reading anything, so an
    // empty slice will do.
    EXPECT_TRUE(archive.InitForRead(preset, BufferSlice()));
    EXPECT_EQ(archive.QueryContext(kIter), 3u);
    EXPECT_EQ(archive.QueryContext(kVersionTagCore), 0u);
    archive.SetError(E_FAIL);
    // An archive already in error refuses the initializer.
    EXPECT_FALSE(preset.Initialize(archive));
}

} // namespace
