#include "core/serialize/ScriptImage.h"

#include <gtest/gtest.h>

#include "StreamBytes.h"
#include "core/serialize/Archive.h"

namespace {

using serialize_test::Bytes;
using serialize_test::SliceOf;
using serialize_test::StreamBuilder;
using serialize_test::WrittenBytes;
using testsupport::HexBytes;

constexpr std::uint32_t kHeaderWord = 0x00C0FFEE;

StreamBuilder ImageStart(std::uint32_t version = 38)
{
    return std::move(StreamBuilder().U32(0x1A015342).U32(version).U32(kHeaderWord));
}

void AddSection(StreamBuilder& image, std::uint32_t type, const Bytes& content)
{
    image.U32(0xFEDC1234).U32(type).U32(static_cast<std::uint32_t>(content.size())).Raw(content);
}

Bytes ImageWith(std::uint32_t type, const Bytes& content)
{
    StreamBuilder image = ImageStart();
    AddSection(image, type, content);
    return image.U32(0x1A015342).Get();
}

HRESULT ReadImage(const Bytes& bytes, ScriptImage& image, std::uint32_t flags = 0)
{
    MemoryArchive archive(SliceOf(bytes));
    archive.SetFlags(flags);
    image.Read(archive);
    return archive.GetError();
}

TEST(ScriptImage, theSmallestImageCarriesOnlyItsHeaderWord)
{
    ScriptImage image;
    EXPECT_EQ(ReadImage(ImageStart().U32(0x1A015342).Get(), image), S_OK);
    EXPECT_EQ(image.GetHeader(), kHeaderWord);
    EXPECT_EQ(image.GetCode().GetLength(), 0u);
    EXPECT_EQ(image.GetRecords(), nullptr);
    EXPECT_EQ(image.GetKeySet(0), nullptr);
    EXPECT_EQ(image.GetChainTable(), nullptr);
}

TEST(ScriptImage, refusesOtherVersionsMagicsAndTags)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"version 37", ImageStart(37).U32(0x1A015342).Get()},
        {"version 39", ImageStart(39).U32(0x1A015342).Get()},
        {"wrong magic", StreamBuilder().U32(0x1A015343).U32(38).U32(0).U32(0x1A015342).Get()},
        {"unknown tag", ImageStart().U32(0x12345678).Get()},
        {"section type 3", ImageWith(3, {})},
        {"no end magic", ImageStart().Get()},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        ScriptImage image;
        EXPECT_EQ(ReadImage(c.bytes, image), E_FAIL) << c.name;
    }
}

TEST(ScriptImage, skipsSectionsOfTheSkippedKindsWhole)
{
    for (std::uint32_t type : {4u, 8u, 2048u, 4096u, 8192u, 16384u}) {
        StreamBuilder image = ImageStart();
        AddSection(image, type, Bytes(3000, 0xAB));
        AddSection(image, 1024, StreamBuilder().U32(1).U32(77).Get());
        ScriptImage read;
        ASSERT_EQ(ReadImage(image.U32(0x1A015342).Get(), read), S_OK) << type;
        ASSERT_NE(read.GetChainTable(), nullptr);
        EXPECT_EQ((*read.GetChainTable())[0], 77u);
    }
    // A skipped section longer than the image fails.
    StreamBuilder image = ImageStart();
    image.U32(0xFEDC1234).U32(4).U32(5000).Fill(3000, 0);
    ScriptImage read;
    EXPECT_EQ(ReadImage(image.Get(), read), E_FAIL);
}

// Every section of a full image, built byte by byte.
Bytes FullImage()
{
    StreamBuilder image = ImageStart();
    AddSection(image, 1, StreamBuilder().U32(8).U32(1).U32(0).Get());
    StreamBuilder strings;
    strings.U32(2).Var(2).U16('h').U16('i').Var(0); // strings "hi" and ""
    strings.U32(2).U32(1).U32(42).U32(0);           // integer lists {42} and {}
    AddSection(image, 2, strings.Get());
    StreamBuilder records;
    records.Var(2);
    records.U8(1).U16(0xFFFB).U16(1).U32(8).U32(0x11111111).U32(0x22222222); // value -5, n 1, 8 bytes
    records.Var(1).U16(0xFFFF).Var(1).U32(7).Var(1).U16(0xFFFE);             // the three lists
    records.U8(0);                                                           // absent
    AddSection(image, 16, records.Get());
    AddSection(image, 32, StreamBuilder().U32(0x01000002).U32(100).U32(200).Get());
    // Prime index 30 (clamped to the table) with three keys.
    AddSection(image, 64, StreamBuilder().U32(0x1E000003).U32(1).U32(2).U32(3).Get());
    AddSection(image, 128, StreamBuilder().U8(0).Var(1).U32(5).U32(2).U16(1).U8(2).U16(3).U16(4).U8(5).U16(6).Get());
    AddSection(image, 256, StreamBuilder().U8(0).Var(1).U32(9).U8(0).Var(1).U32(4).U16(0x0102).U8(3).Get());
    AddSection(image, 512, StreamBuilder().U8(1).Var(0).Get());
    AddSection(image, 1024, StreamBuilder().U32(4).U32(1).U32(2).U32(0xFFFFFFFF).U32(3).Get());
    return image.U32(0x1A015342).Get();
}

TEST(ScriptImage, readsEverySectionIntoItsContainer)
{
    ScriptImage image;
    ASSERT_EQ(ReadImage(FullImage(), image), S_OK);

    EXPECT_EQ(serialize_test::SliceBytes(image.GetCode()), HexBytes("01 00 00 00 00 00 00 00"));

    ASSERT_EQ(image.GetStrings().Count(), 2u);
    EXPECT_EQ(image.GetStrings()[0].GetView(), std::u16string_view(u"hi"));
    EXPECT_TRUE(image.GetStrings()[1].IsEmpty());
    ASSERT_EQ(image.GetIntegerLists().Count(), 2u);
    ASSERT_EQ(image.GetIntegerLists()[0].Count(), 1u);
    EXPECT_EQ(image.GetIntegerLists()[0][0], 42u);
    EXPECT_EQ(image.GetIntegerLists()[1].Count(), 0u);

    ASSERT_NE(image.GetRecords(), nullptr);
    const auto& records = *image.GetRecords();
    ASSERT_EQ(records.Count(), 2u);
    ASSERT_NE(records[0], nullptr);
    EXPECT_EQ(records[1], nullptr);
    const ScriptRecord& record = *records[0];
    EXPECT_EQ(record.value, -5);
    EXPECT_EQ(record.count, 1u);
    EXPECT_EQ(record.bytes.GetLength(), 8u);
    ASSERT_EQ(record.unsigned16.Count(), 1u);
    EXPECT_EQ(record.unsigned16[0], 0xFFFFu); // zero-extended
    EXPECT_EQ(record.words[0], 7u);
    EXPECT_EQ(record.signed16[0], -2); // sign-extended

    ASSERT_NE(image.GetKeySet(0), nullptr);
    EXPECT_TRUE(image.GetKeySet(0)->Contains(100));
    EXPECT_TRUE(image.GetKeySet(0)->Contains(200));
    EXPECT_EQ(image.GetKeySet(0)->BucketCount(), 11u);
    ASSERT_NE(image.GetKeySet(1), nullptr);
    EXPECT_EQ(image.GetKeySet(1)->Count(), 3u);
    // The stored index asks for the largest prime; three keys get a small table instead.
    EXPECT_EQ(image.GetKeySet(1)->BucketCount(), 11u);

    const Buffer<ScriptTriple>* triples = image.FindTriples(5);
    ASSERT_NE(triples, nullptr);
    ASSERT_EQ(triples->Count(), 2u);
    EXPECT_EQ((*triples)[1].first, 4);
    EXPECT_EQ((*triples)[1].second, 5);
    EXPECT_EQ((*triples)[1].third, 6);
    EXPECT_EQ(image.FindTriples(6), nullptr);

    ASSERT_NE(image.GetPairMap(0), nullptr);
    const ScriptPairTable* inner = image.GetPairMap(0)->FindValue(9);
    ASSERT_NE(inner, nullptr);
    const ScriptPair* pair = inner->FindValue(4);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->first, 0x0102);
    EXPECT_EQ(pair->second, 3);
    ASSERT_NE(image.GetPairMap(1), nullptr);
    EXPECT_EQ(image.GetPairMap(1)->BucketCount(), 23u);

    image.Clear();
    EXPECT_EQ(image.GetHeader(), 0u);
    EXPECT_EQ(image.GetRecords(), nullptr);
    EXPECT_EQ(image.GetStrings().Count(), 0u);
}

TEST(ScriptImage, recordPresenceIsOneByteZeroOrOne)
{
    ScriptImage image;
    EXPECT_EQ(ReadImage(ImageWith(16, StreamBuilder().Var(1).U8(2).Get()), image), E_FAIL);
}

TEST(ScriptImage, aRecordBlockMustHoldEightBytesPerEntry)
{
    ScriptImage image;
    const Bytes record = StreamBuilder().Var(1).U8(1).U16(0).U16(2).U32(8).Fill(8, 0).Var(0).Var(0).Var(0).Get();
    EXPECT_EQ(ReadImage(ImageWith(16, record), image), E_FAIL);
}

TEST(ScriptImage, keyedMapsRefuseImpossibleTablesAndShrinkFarTooLargeOnes)
{
    struct Case {
        const char* name;
        std::uint32_t type;
        Bytes content;
    };
    const Case refused[] = {
        {"prime index 23", 128, StreamBuilder().U8(23).Var(0).Get()},
        {"nested prime index 23", 256, StreamBuilder().U8(0).Var(1).U32(1).U8(23).Var(0).Get()},
    };
    for (const Case& c : refused) {
        ScriptImage image;
        EXPECT_EQ(ReadImage(ImageWith(c.type, c.content), image), E_FAIL) << c.name;
    }
    // A table far beyond its entries loads into the largest one a writer could have left.
    const Case shrunk[] = {
        {"the largest prime for one entry", 128, StreamBuilder().U8(22).Var(1).U32(1).U32(0).Get()},
        {"98,299 buckets for no entry", 128, StreamBuilder().U8(13).Var(0).Get()},
    };
    for (const Case& c : shrunk) {
        ScriptImage image;
        ASSERT_EQ(ReadImage(ImageWith(c.type, c.content), image), S_OK) << c.name;
        EXPECT_EQ(image.GetTripleMap()->BucketCount(), 49139u) << c.name;
    }
    ScriptImage image;
    EXPECT_EQ(ReadImage(ImageWith(128, StreamBuilder().U8(12).Var(0).Get()), image), S_OK);
}

TEST(ScriptImage, compactArchivesRefuseMoreThan49999Buckets)
{
    // 98,299 buckets are plausible for 12,282 entries (key and an empty triple list each),
    // but not in a compact archive.
    constexpr std::uint32_t kEntries = 12282;
    const Bytes content = StreamBuilder().U8(13).Var(kEntries).Fill(kEntries * 8, 0).Get();
    ScriptImage image;
    EXPECT_EQ(ReadImage(ImageWith(128, content), image), S_OK);
    EXPECT_EQ(image.GetTripleMap()->BucketCount(), 98299u);
    EXPECT_EQ(ReadImage(ImageWith(128, content), image, Archive::kFlagCompact), E_FAIL);
}

TEST(ScriptImage, countsBeyondTheBytesLeftFailBeforeAllocating)
{
    struct Case {
        const char* name;
        std::uint32_t type;
        Bytes content;
    };
    const Case cases[] = {
        {"code length", 1, StreamBuilder().U32(0xFFFFFFF0).Get()},
        {"string count", 2, StreamBuilder().U32(0xFFFFFFFF).Get()},
        {"string length", 2, StreamBuilder().U32(1).Var(0x3FFFFFFF).Get()},
        {"integer list count", 2, StreamBuilder().U32(0).U32(0x40000000).Get()},
        {"integer list length", 2, StreamBuilder().U32(0).U32(1).U32(0x40000000).Get()},
        {"record count", 16, StreamBuilder().Var(0x3FFFFFFF).Get()},
        {"record value count", 16, StreamBuilder().Var(1).U8(1).U16(0).U16(0).U32(0).Var(0x3FFFFFFF).Get()},
        {"record block", 16, StreamBuilder().Var(1).U8(1).U16(0).U16(0xFFFF).U32(0x7FFF8).Get()},
        {"key set count", 32, StreamBuilder().U32(0x16FFFFFF).U32(1).Get()},
        {"map entry count", 128, StreamBuilder().U8(0).Var(0x3FFFFFFF).Get()},
        {"triple count", 128, StreamBuilder().U8(0).Var(1).U32(1).U32(0x40000000).Get()},
        {"chain count", 1024, StreamBuilder().U32(0x40000000).Get()},
    };
    for (const Case& c : cases) {
        ScriptImage image;
        EXPECT_EQ(ReadImage(ImageWith(c.type, c.content), image), E_FAIL) << c.name;
    }
}

TEST(ScriptImage, aWritingArchiveGetsAZeroAndAnError)
{
    MemoryArchive archive;
    archive.InitForWrite();
    ScriptImage image;
    image.Read(archive);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_BYTES_EQ(HexBytes("00 00 00 00"), WrittenBytes(archive));
}

TEST(ScriptImage, theTypeSixtyTwoObjectWritesOnlyItsFlag)
{
    MemoryArchive archive;
    archive.InitForWrite();
    auto image = std::make_unique<ScriptImage>();
    bool flag = true;
    SerializeScriptImageObjectFields(archive, image, flag);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_BYTES_EQ(HexBytes("01"), WrittenBytes(archive));
}

TEST(ScriptImage, theTypeSixtyTwoObjectKeepsAnImageOnlyWhenReadingSucceeds)
{
    Bytes bytes = FullImage();
    bytes.push_back(1);
    MemoryArchive archive(SliceOf(bytes));
    std::unique_ptr<ScriptImage> image;
    bool flag = false;
    SerializeScriptImageObjectFields(archive, image, flag);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(flag);
    EXPECT_EQ(image->GetHeader(), kHeaderWord);

    // The flag byte missing: the archive ends in error and the image is dropped.
    MemoryArchive truncated(SliceOf(FullImage()));
    SerializeScriptImageObjectFields(truncated, image, flag);
    EXPECT_TRUE(truncated.IsInError());
    EXPECT_EQ(image, nullptr);
}

TEST(ScriptImage, nextInstructionStepsByOpcode)
{
    StreamBuilder code;
    code.U32(0x0101).U32(0);                 // opcode 1 (low byte): 8 bytes
    code.U32(2).U32(0).U32(0);               // opcode 2: 12 bytes
    code.U32(87).U32(0).U32(2).Fill(16, 0);  // 12 + 8 x 2
    code.U32(217).U32(0).U32(1).Fill(12, 0); // 12 + 12 x 1
    code.U32(200);                           // any other opcode: 4
    code.U32(88).U32(0);                     // truncated before its count
    ScriptImage image;
    ASSERT_EQ(ReadImage(ImageWith(1, StreamBuilder().U32(code.Size()).Raw(code.Get()).Get()), image), S_OK);
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t offset = 0; offset < image.GetCode().GetLength(); offset = image.NextInstruction(offset))
        offsets.push_back(offset);
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 8, 20, 48, 72, 76}));
    EXPECT_EQ(image.NextInstruction(76), code.Size());
}

TEST(ScriptImage, aHugeOperandCountCannotWrapTheOffset)
{
    const Bytes code = StreamBuilder().U32(88).U32(0).U32(0xFFFFFFFF).Get();
    ScriptImage image;
    ASSERT_EQ(ReadImage(ImageWith(1, StreamBuilder().U32(12).Raw(code).Get()), image), S_OK);
    EXPECT_EQ(image.NextInstruction(0), 0xFFFFFFFFu);
}

TEST(ScriptImage, isDerivedFromWalksTheChainTable)
{
    ScriptImage image;
    EXPECT_FALSE(image.IsDerivedFrom(0, 1)); // no chain table
    EXPECT_TRUE(image.IsDerivedFrom(4, 4));
    // Chains: 0 -> 1 -> 2 -> end; 3 -> 3 (a cycle); 4 -> 100 (outside the table).
    const Bytes chain = StreamBuilder().U32(5).U32(1).U32(2).U32(0xFFFFFFFF).U32(3).U32(100).Get();
    ASSERT_EQ(ReadImage(ImageWith(1024, chain), image), S_OK);
    EXPECT_TRUE(image.IsDerivedFrom(0, 2));
    EXPECT_TRUE(image.IsDerivedFrom(0, 1));
    EXPECT_FALSE(image.IsDerivedFrom(2, 0));
    EXPECT_FALSE(image.IsDerivedFrom(-1, -1));
    EXPECT_FALSE(image.IsDerivedFrom(3, 0)); // ends instead of spinning
    EXPECT_FALSE(image.IsDerivedFrom(4, 0));
    EXPECT_TRUE(image.IsDerivedFrom(4, 100));
    EXPECT_FALSE(image.IsDerivedFrom(9, 0));
}

} // namespace
