/*
 * Checks the byte form of CellRequest, its refusal of damaged bytes, and how it copies and frees
 * the parts it owns. WriteCell and ReadCell run the same Serialize method in the two directions. A
 * request may own extra properties and a next request, so most checks compare an object with its
 * copy or with what is read back from its bytes.
 */
#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/CellRequest.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/Bytes.h"

using testsupport::Bytes;
using testsupport::HexBytes;

namespace {

Bytes WriteCell(CellRequest& request)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    request.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    // The bytes are copied out because the archive goes away on return.
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Only the error state is checked, so bytes left over after the request do not make this false.
bool ReadCell(const Bytes& bytes, CellRequest& request)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    request.Serialize(archive);
    return !archive.IsInError();
}

CellLocation Inside()
{
    CellLocation l;
    l.region = 2;
    l.blockX = 3;
    l.blockY = 4;
    l.cell = 0x105;
    l.instance = 7;
    return l;
}

// Flags 0x0F (region, block, instance, cell), then the fields, then three absent parts.
const char* const kRequest = "0F 02 0304 0700 0501"
                             "00 01 00 05 06 07"
                             "08000000 09000000 0A000000 0B 0C000000"
                             "00 00 00";

// The options are written as one byte each, so 0x106 goes out as 06 and comes back as 6. The
// values keep four bytes, low byte first.
TEST(CellRequest, writesTheGoldenFormAndReadsItBack)
{
    CellRequest request(Inside());
    request.flags = 5;
    request.option1 = 0x106;
    request.option2 = 7;
    request.value1 = 8;
    request.value2 = 9;
    request.value3 = 10;
    request.option3 = 11;
    request.value4 = 12;
    EXPECT_BYTES_EQ(HexBytes(kRequest), WriteCell(request));
    CellRequest back;
    ASSERT_TRUE(ReadCell(HexBytes(kRequest), back));
    EXPECT_TRUE(back.location.SameFields(Inside()));
    EXPECT_EQ(back.option1, 6u);
    EXPECT_EQ(back.value4, 12u);
    EXPECT_TRUE(back.bool2);
    EXPECT_EQ(back.next, nullptr);
}

// Each variant makes one change to valid bytes, so a refusal has a single cause. The last byte
// tells whether a next request follows and may be 0 or 1: 3 is refused, and so is 1 when no bytes
// follow.
TEST(CellRequest, damagedInputIsRefused)
{
    Bytes badBool = HexBytes(kRequest);
    badBool[8] = 2; // bool2
    Bytes badPresence = HexBytes(kRequest);
    badPresence.back() = 3;
    Bytes truncated = HexBytes(kRequest);
    truncated.resize(truncated.size() - 1);
    Bytes missingNext = HexBytes(kRequest);
    missingNext.back() = 1; // a next request that is not there
    for (const Bytes& bytes : {badBool, badPresence, truncated, missingNext}) {
        CellRequest request;
        EXPECT_FALSE(ReadCell(bytes, request));
    }
}

// A method that called itself for every link could exhaust the stack at this length.
TEST(CellRequest, aLongChainIsReadCopiedAndFreedWithoutRecursion)
{
    Bytes chain;
    const Bytes one = HexBytes(kRequest);
    constexpr int kLinks = 100000;
    for (int i = 0; i < kLinks; ++i) {
        chain.insert(chain.end(), one.begin(), one.end());
        // Marks in every copy but the last that another request follows.
        if (i + 1 < kLinks) chain.back() = 1;
    }
    auto request = std::make_unique<CellRequest>();
    ASSERT_TRUE(ReadCell(chain, *request));
    // The length counts the links after the head: 100000 requests give 99999.
    EXPECT_EQ(request->GetChainLength(), static_cast<std::uint32_t>(kLinks - 1));
    CellRequest copy(*request);
    EXPECT_EQ(copy.GetChainLength(), static_cast<std::uint32_t>(kLinks - 1));
    // Frees the source first, so the reads below work only if the copy has its own links.
    request.reset();
    EXPECT_EQ(copy.next->value4, 12u);
    EXPECT_EQ(WriteCell(copy).size(), chain.size());
}

TEST(CellRequest, copiesOwnTheirPropertiesAndChain)
{
    proptest::PropertyTestWorld world;
    CellRequest request(Inside());
    PropertyCollection extra;
    extra.Set(proptest::IntValue(proptest::kCount, 3));
    request.SetExtraProperties(extra);
    CellRequest second;
    second.value1 = 42;
    request.SetNext(second);
    request.SetNext(second); // assigns into the existing link
    EXPECT_EQ(request.GetChainLength(), 1u);
    auto copy = std::make_unique<CellRequest>(request);
    // Different pointers show that the parts were duplicated, not shared; after the copy is
    // destroyed, the original must still be able to read its own.
    ASSERT_NE(copy->extraProperties, request.extraProperties);
    ASSERT_NE(copy->next, request.next);
    copy.reset();
    EXPECT_EQ(request.next->value1, 42u);
    EXPECT_TRUE(request.extraProperties->Contains(proptest::kCount));
    // Self-assignment must not free the properties and the link it is copying from.
    request = *&request;
    EXPECT_EQ(request.GetChainLength(), 1u);
    const Bytes bytes = WriteCell(request);
    CellRequest back;
    ASSERT_TRUE(ReadCell(bytes, back));
    ASSERT_NE(back.extraProperties, nullptr);
    EXPECT_TRUE(back.extraProperties->Contains(proptest::kCount));
    EXPECT_EQ(back.next->value1, 42u);
}

TEST(CellRequest, setBlockLocationKeepsTheBlockWithTheOutsideCell)
{
    CellRequest request;
    request.SetBlockLocation(Inside());
    EXPECT_EQ(request.location.region, 2);
    EXPECT_EQ(request.location.blockX, 3);
    EXPECT_EQ(request.location.instance, 7);
    // Inside() has cell 0x105, which is replaced while the rest of the location is kept.
    EXPECT_EQ(request.location.cell, CellOutside);
    const CellRequestHeader header(Inside());
    EXPECT_EQ(header.kind, 1u);
    EXPECT_EQ(header.limit, 10u);
}

} // namespace
