#include "engine/shared/region/LandBlockLayerSet.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/support/DatabaseWriters.h"

namespace {

using namespace regiontest;

constexpr std::uint32_t kTlvt = LandBlockLayerSet::kVersionTag;

// First surface: one terrain word, one record {1, 2, bytes AA BB}, one batch, no indices, no
// cell attributes; no second surface.
const char* const kLayerSet = "03020124"
                              "01000000 44332211"
                              "01000000 01000000 02000000 02 AABB"
                              "01000000 07000000 01000006 01 0000 0200 0000 0400"
                              "00 00"
                              "00";

TEST(LandBlockLayerSet, writesTheSecondSurfaceOnlyWhenTheBlockSaysSo)
{
    dbtest::EnsureEngineRegistry();
    auto* set = new LandBlockLayerSet();
    set->SetDID(0x24010203);
    set->first.terrainWords = {0x11223344};
    set->first.records.push_back({1, 2, {0xAA, 0xBB}});
    set->first.layer.batches.push_back(LayerBatch{7, 0x06000001, true, 0, 2, 0, 4});
    set->second.terrainWords = {5}; // no attribute table says the block has a second surface
    EXPECT_BYTES_EQ(HexBytes(kLayerSet), Write(*set, {{kTlvt, 2}}));
    auto* back = new LandBlockLayerSet();
    ASSERT_TRUE(Read(HexBytes(kLayerSet), *back, {{kTlvt, 2}}));
    EXPECT_EQ(back->first.records[0].bytes.size(), 2u);
    EXPECT_TRUE(back->second.terrainWords.empty());
    auto* copy = new LandBlockLayerSet();
    ASSERT_TRUE(back->CopyTo(*copy));
    EXPECT_EQ(copy->first.terrainWords, back->first.terrainWords);
    set->Release();
    back->Release();
    copy->Release();
}

TEST(LandBlockLayerSet, version1HasNoSecondSurface)
{
    auto* set = new LandBlockLayerSet();
    Bytes v1 = HexBytes(kLayerSet);
    v1.pop_back(); // no presence byte in version 1
    set->second.terrainWords = {9};
    std::uint32_t left = 1;
    ASSERT_TRUE(Read(v1, *set, {{kTlvt, 1}}, &left));
    EXPECT_EQ(left, 0u);
    set->Release();
}

TEST(TaggedByteRecord, twoHundredBytesTakeATwoByteCount)
{
    LayerSetSurface surface;
    surface.records.push_back({0, 0, std::vector<std::uint8_t>(200, 1)});
    const Bytes bytes = Write(surface);
    // terrain count, record count, two tags, then the count 0x80 0xC8.
    EXPECT_EQ(bytes[16], 0x80);
    EXPECT_EQ(bytes[17], 0xC8);
    LayerSetSurface back;
    ASSERT_TRUE(Read(bytes, back));
    EXPECT_EQ(back.records[0].bytes.size(), 200u);
    Bytes damaged = bytes;
    damaged[17] = 0xFF; // 255 bytes: beyond what is there
    EXPECT_FALSE(Read(damaged, back));
}

} // namespace
