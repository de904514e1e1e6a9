/*
 * Checks how a vertex format word becomes a stride and component offsets, and how a vertex array
 * built on that layout behaves. The array tests write raw bytes through GetVertex at the layout's
 * offsets, call UpdateDerived, and then read back the bounding box and the bone list. The record
 * tests run fixed hex records through Serialize, including records that end too early. The colour
 * swap setting is shared by the whole process, so the test that turns it on also turns it off. A
 * disabled test at the end writes sample records to disk for fuzzing.
 */
#include "engine/client/geometry/VertexArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// One format word with the layout expected from it. The stride is in bytes and includes any
// padding.
struct LayoutCase {
    std::uint32_t word;
    std::uint32_t stride;
    std::uint32_t texturePairs;
    bool plain;
};

class VertexLayoutStride : public testing::TestWithParam<LayoutCase> {};

TEST_P(VertexLayoutStride, followsTheWord)
{
    const LayoutCase& c = GetParam();
    const VertexLayout layout = ComputeVertexLayout(c.word);
    EXPECT_EQ(layout.stride, c.stride);
    EXPECT_EQ(layout.texturePairs, c.texturePairs);
    EXPECT_EQ(layout.plain, c.plain);
}

// Position and normal take 12 bytes each and a texture pair takes 8, so 0x112 gives 12 + 12 + 8 =
// 32. With 0x01000000 set, the stride is padded to a larger power of two: 20 becomes 32 and an
// exact 32 still moves up to 64, while 297 is left alone. 0x00030012 gives 24 + 3 + 12 = 39, so a
// stride need not be a multiple of four. 0x8F0 lacks the 0x2 bit and therefore has no position.
INSTANTIATE_TEST_SUITE_P(
    Words, VertexLayoutStride,
    testing::Values(LayoutCase{0x112, 32, 1, true},
                    LayoutCase{0x01000112, 64, 1, true}, // exactly 32 is raised to 64
                    LayoutCase{0x01000102, 32, 1, true}, // 20 becomes 32
                    LayoutCase{0x01390002, 297, 0, false}, // 256 or more stays
                    LayoutCase{0x00038012, 32, 0, false},  // packed: 4 index and 4 weight bytes
                    LayoutCase{0x00030012, 39, 0, false},  // floats: 3 index bytes and 12 weight bytes
                    LayoutCase{0x902, 12, 0, true},        // 0x900 is no texture count
                    LayoutCase{0x40000000, 4, 0, false},   // compact position
                    LayoutCase{0x30000002, 36, 0, false}, LayoutCase{0x8F0, 8 * 8 + 12 + 4 + 4 + 4, 8, true}));

// An offset alone does not tell whether a component exists. In 0x112 the normal ends at 24, so
// point size, diffuse and specular all report 24, the same as the first texture pair that is
// really there.
TEST(VertexLayout, absentComponentsSitWhereTheNextWouldStart)
{
    const VertexLayout l = ComputeVertexLayout(0x112);
    EXPECT_EQ(l.position, 0u);
    EXPECT_EQ(l.normal, 12u);
    EXPECT_EQ(l.pointSize, 24u);
    EXPECT_EQ(l.diffuse, 24u);
    EXPECT_EQ(l.specular, 24u);
    EXPECT_EQ(l.texturePair[0], 24u);
    EXPECT_EQ(l.texturePair[1], 32u);
    EXPECT_EQ(l.tangent, 32u);
    const VertexLayout packed = ComputeVertexLayout(0x00038012);
    // The weight count is 3, yet the packed form keeps four index bytes at 24 to 27, which is why
    // the weights start at 28.
    EXPECT_EQ(packed.weightCount, 3u);
    EXPECT_EQ(packed.boneIndices, 24u);
    EXPECT_EQ(packed.blendWeights, 28u);
}

// Copies through memcpy because the target may not be aligned for a float. Weights that follow two
// or three index bytes start at an offset that is not a multiple of four.
void PutFloats(std::uint8_t* at, std::initializer_list<float> values)
{
    for (float v : values) {
        std::memcpy(at, &v, 4);
        at += 4;
    }
}

std::array<float, 3> GetFloats(const std::uint8_t* at)
{
    std::array<float, 3> v{};
    std::memcpy(v.data(), at, 12);
    return v;
}

// The comparisons are exact. A length of 1.00005 is close enough to be left untouched bit for bit,
// a length of 2 is scaled to 1, and a zero vector stays zero instead of being divided by its
// length.
TEST(VertexArray, normalisesOnlyVectorsNotCloseToUnitLength)
{
    VertexArray array;
    // Word 0x12 is position and normal, so the stride is 24 and each normal starts 12 bytes into
    // its vertex.
    ASSERT_TRUE(array.Create(3, 0x12, 1, 1, false));
    PutFloats(array.GetVertex(0) + 12, {1.00005f, 0, 0});
    PutFloats(array.GetVertex(1) + 12, {0, 2, 0});
    PutFloats(array.GetVertex(2) + 12, {0, 0, 0});
    array.NormalizeVectors();
    EXPECT_EQ(GetFloats(array.Data() + 12), (std::array<float, 3>{1.00005f, 0, 0}));
    EXPECT_EQ(GetFloats(array.Data() + 24 + 12), (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(GetFloats(array.Data() + 48 + 12), (std::array<float, 3>{0, 0, 0}));
}

TEST(VertexArray, refusesAnEmptyCountAndResetsToItsDefaults)
{
    VertexArray array;
    EXPECT_FALSE(array.Create(0, 0x2, 0, 0, false));
    ASSERT_TRUE(array.Create(2, 0x2, 0, 1, true));
    EXPECT_TRUE(array.IsDirty() == false && array.IsSwapped());
    // Asking for a writable vertex marks the array dirty, even though nothing is written through
    // the pointer.
    array.GetVertex(1);
    EXPECT_TRUE(array.IsDirty());
    array.Clear();
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.Data(), nullptr);
    // The array was created with 0 for this byte, so the 1 shows that Clear restores the default
    // and does not keep the last value.
    EXPECT_EQ(array.GetFirstCreationByte(), 1);
    EXPECT_FALSE(array.IsSwapped());
    EXPECT_FALSE(array.GetBox().IsValid());
}

TEST(VertexArray, boxFollowsSwappedPositionsAndSpriteExtents)
{
    VertexArray array;
    ASSERT_TRUE(array.Create(2, 0x202, 1, 1, true)); // position and two texture pairs
    // With swapped storage the second and third floats trade places, so the stored (1, 2, 3) is
    // the point (1, 3, 2). The last two floats are the second texture pair, which holds the sprite
    // extents.
    PutFloats(array.GetVertex(0), {1, 2, 3, 0, 0, 0.5f, 0.25f});
    PutFloats(array.GetVertex(1), {-1, 0, 0, 0, 0, 1, 2});
    // The first argument asks for the box and the second for the bones. Updating the box alone
    // already clears the dirty mark.
    array.UpdateDerived(true, false);
    EXPECT_FALSE(array.IsDirty());
    EXPECT_EQ(array.GetBox().min, Vec3(-1, 0, 0));
    EXPECT_EQ(array.GetBox().max, Vec3(1, 3, 2));
    array.SetSprite(true);
    // The box is computed again after the sprite setting changes. Vertex 0 now spans 0.5 to 1.5,
    // 2.5 to 3.5 and 1.5 to 2.5, and vertex 1 spans -3 to 1, -2 to 2 and -2 to 2.
    array.UpdateDerived(true, false);
    // Vertex 1 grows by its larger extent 2 along every axis; vertex 0 by 0.5.
    EXPECT_EQ(array.GetBox().min, Vec3(-3, -2, -2));
    EXPECT_EQ(array.GetBox().max, Vec3(1.5f, 3.5f, 2.5f));
}

// Vertex 1 is visited first and adds bone 9. Its bone 4 has too little weight. Vertex 0 then adds
// 7, and its 9 is already listed, so the order is 9, 7.
TEST(VertexArray, bonesAppearOnceFromTheLastVertexBackwards)
{
    VertexArray array;
    ASSERT_TRUE(array.Create(2, 0x00020002, 0, 0, false)); // two float weights
    const VertexLayout& l = array.GetLayout();
    std::uint8_t* v0 = array.GetVertex(0);
    v0[l.boneIndices] = 7, v0[l.boneIndices + 1] = 9;
    PutFloats(v0 + l.blendWeights, {0.9f, 0.1f});
    std::uint8_t* v1 = array.GetVertex(1);
    v1[l.boneIndices] = 9, v1[l.boneIndices + 1] = 4;
    PutFloats(v1 + l.blendWeights, {1.0f, 0.0001f}); // below the threshold: bone 4 unused
    array.UpdateDerived(false, true);
    ASSERT_EQ(array.GetBones().Count(), 2u);
    EXPECT_EQ(array.GetBones()[0], 9u);
    EXPECT_EQ(array.GetBones()[1], 7u);

    VertexArray packed;
    // The extra 0x8000 bit selects byte weights in place of floats. Only slot 1 gets a weight
    // here, so the untouched slots, whose index is 0, must not bring bone 0 into the list.
    ASSERT_TRUE(packed.Create(1, 0x00028002, 0, 0, false));
    std::uint8_t* p = packed.GetVertex(0);
    p[packed.GetLayout().boneIndices + 1] = 3;
    p[packed.GetLayout().blendWeights + 1] = 1; // 1/255 is above the threshold
    packed.UpdateDerived(false, true);
    ASSERT_EQ(packed.GetBones().Count(), 1u);
    EXPECT_EQ(packed.GetBones()[0], 3u);
}

// Word 0x42 (position, diffuse), two vertices, box, one bone.
const char* const kRecord = "42000000 02000000"
                            "0000803F 00000040 00004040 11223344"
                            "000080BF 00000000 00000000 AABBCCDD"
                            "000080BF 00000000 00000000 0000803F 00000040 00004040"
                            "01000000 05000000";

// The record is 72 bytes long: word and count take 8, two vertices of 16 take 32, the box takes
// 24, and the bone count with one bone takes 8. Writing the array again must give the same bytes.
TEST(VertexArray, recordReadsAndWritesByteForByte)
{
    const Bytes record = HexBytes(kRecord);
    VertexArray array;
    MemoryArchive in;
    in.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    array.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.GetLayout().stride, 16u);
    // The creation bytes are not in the record. Reading sets them from the format, and without
    // weights both are 1.
    EXPECT_EQ(array.GetFirstCreationByte(), 1);
    EXPECT_EQ(array.GetSecondCreationByte(), 1);
    EXPECT_EQ(array.GetBox().max, Vec3(1, 2, 3));
    ASSERT_EQ(array.GetBones().Count(), 1u);
    EXPECT_EQ(array.GetBones()[0], 5u);
    MemoryArchive out;
    out.InitForWrite();
    array.Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_BYTES_EQ(record, Bytes(written.GetData(), written.GetData() + written.GetLength()));

    // Weighted arrays are created for the shared buffer.
    const Bytes weighted = HexBytes("02000100 01000000 00000000 00000000 00000000 00 0000803F"
                                    "00000000 00000000 00000000 00000000 00000000 00000000 00000000");
    // This vertex is 17 bytes long: position, one index byte and one float weight of 1.0. The 28
    // zero bytes after it are the box and a bone count of 0.
    VertexArray skinned;
    MemoryArchive w;
    w.InitForRead(BufferSlice(weighted.data(), static_cast<std::uint32_t>(weighted.size())));
    skinned.Serialize(w);
    ASSERT_FALSE(w.IsInError());
    EXPECT_EQ(skinned.GetFirstCreationByte(), 0);
}

TEST(VertexArray, readingSwapsColourBytesWhenTheDeviceAsks)
{
    SetSwappedVertexColours(true);
    const Bytes record = HexBytes(kRecord);
    VertexArray array;
    MemoryArchive in;
    in.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    array.Serialize(in);
    // The setting is global, so it is reset before the first ASSERT. A failing ASSERT returns at
    // once and would otherwise leave the swap on for later tests.
    SetSwappedVertexColours(false);
    ASSERT_FALSE(in.IsInError());
    // The colour starts at byte 12. Its first and third bytes trade places, so 11 22 33 44 becomes
    // 33 22 11 44.
    EXPECT_EQ(array.Data()[12], 0x33);
    EXPECT_EQ(array.Data()[14], 0x11);
    EXPECT_EQ(array.Data()[16 + 12], 0xCC);
}

class VertexArrayRefused : public testing::TestWithParam<const char*> {};

// Each record fails with E_FAIL and reads nothing past its end.
TEST_P(VertexArrayRefused, withoutReadingPastTheRecord)
{
    const Bytes record = HexBytes(GetParam());
    VertexArray array;
    MemoryArchive in;
    in.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    array.Serialize(in);
    EXPECT_TRUE(in.IsInError());
}

// In the third record two vertices need 32 bytes and only 8 follow. In the fourth the single
// vertex takes 12 of the 16 bytes left, so 4 remain for a box of 24.
INSTANTIATE_TEST_SUITE_P(Records, VertexArrayRefused,
                         testing::Values("42000000 00000000",                      // no vertices
                                         "42000000 FFFFFFFF 00000000",             // count beyond the record
                                         "42000000 02000000 0000803F 00000040",    // vertices cut short
                                         "02000000 01000000 00000000 00000000 00000000 00000000", // box cut
                                         "42000000"));                             // count missing

} // namespace

namespace {

// Writes the seeds of the vertex array fuzz target: QORIN_FUZZ_SEED_DIR=fuzz/vertexarray/corpus.
TEST(VertexArray, DISABLED_writeFuzzSeeds)
{
    // The DISABLED_ prefix keeps this out of normal runs. It needs gtest's option to run disabled
    // tests and the variable naming a directory that already exists.
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    struct Seed {
        const char* name;
        std::uint32_t word;
        std::uint32_t count;
        bool cut;
    };
    for (const Seed& seed : {Seed{"position-diffuse", 0x42, 2, false}, Seed{"normal-texture", 0x112, 1, false},
                             Seed{"packed-weights", 0x00028002, 2, false}, Seed{"float-weights", 0x00030012, 1, false},
                             Seed{"padded", 0x01000102, 1, false}, Seed{"truncated", 0x42, 3, true}}) {
        VertexArray array;
        ASSERT_TRUE(array.Create(seed.count, seed.word, 1, 1, false));
        const std::uint32_t size = seed.count * array.GetLayout().stride;
        // Every fourth byte is 0x3F, the top byte of a little-endian float, so floats at multiples
        // of four lie between 0.5 and 2. The other bytes simply vary with the index.
        for (std::uint32_t i = 0; i < size; ++i)
            array.MutableData()[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 0x3F : i * 13);
        // Box and bones are part of the record, so they are derived before it is written.
        array.UpdateDerived(true, true);
        MemoryArchive out;
        out.InitForWrite();
        array.Serialize(out);
        const BufferSlice written = out.GetWrittenSlice();
        // 18 bytes keep the word, the count of 3 and 10 bytes of the first 16-byte vertex, so the
        // seed ends in the middle of a vertex.
        const std::uint32_t length = seed.cut ? 18 : written.GetLength();
        std::FILE* f = std::fopen((std::string(dir) + "/" + seed.name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(written.GetData(), 1, length, f);
        std::fclose(f);
    }
}

} // namespace
