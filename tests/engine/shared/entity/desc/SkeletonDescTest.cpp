// Skeleton descriptions: the stored form under the "SETU"/"HVKO" versions (golden bytes
// written by hand), old versions and damaged records, bone-map indices, copying with the
// minimum sizes, reset, and the inverse reference pose.
#include "engine/shared/entity/desc/SkeletonDesc.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/entity/desc/VersionedArchives.h"
#include "support/Bytes.h"

namespace skeleton_desc_test {

using testsupport::Bytes;
using testsupport::HexBytes;

using versionedtest::Read;
using versionedtest::Write;

// DID 0x04000001; skeleton blob of 65 bytes: name "s", one bone "b" (lock 1, root,
// translation (1, 2, 3)); bone map: index 1, count 1, key 0x10 -> bone 0; map A, keyed
// array and map B absent; no frame records; one size record ((0, 0, 0), 0.5); no size pairs;
// dependency 0x04000002; no extra object; two zero vectors; floats 0 and 1.
const char* const kRecord = "01000004"
                            "41000000"
                            "01000000 73 01000000"
                            "01000000 62 01 FFFF"
                            "0000803F 00000040 00004040 00000000"
                            "00000000 00000000 00000000 0000803F"
                            "0000803F 0000803F 0000803F 00000000"
                            "01 01 10000000 00000000"
                            "00000000 00000000 00000000"
                            "00"
                            "01 00000000 00000000 00000000 0000003F"
                            "00"
                            "02000004"
                            "00000000"
                            "00000000 00000000 00000000 00000000 00000000 00000000"
                            "00000000 0000803F";

animkit::Skeleton OneBone()
{
    animkit::Skeleton s;
    s.name = "s";
    s.bones = {{"b", true}};
    s.parentIndices = {-1};
    s.referencePose.resize(1);
    s.referencePose[0].translation = {1, 2, 3, 0};
    return s;
}

SkeletonDesc* MakeRecord()
{
    auto* desc = new SkeletonDesc();
    desc->SetDID(0x04000001);
    const animkit::Skeleton s = OneBone();
    desc->SetSkeleton(&s);
    desc->boneMap.Set(0x10, 0u);
    desc->sizes.push_back({Vec3{0, 0, 0}, 0.5f});
    desc->dependencyDID = 0x04000002;
    desc->floats = {0.0f, 1.0f};
    return desc;
}

TEST(SkeletonDescTest, RecordMatchesGoldenBytesAndReadsBack)
{
    SkeletonDesc* desc = MakeRecord();
    EXPECT_BYTES_EQ(HexBytes(kRecord), Write(*desc));
    desc->Release();

    SkeletonDesc read;
    read.boneMap.Set(0x99, 0u);
    ASSERT_EQ(Read(HexBytes(kRecord), read), S_OK);
    EXPECT_EQ(read.GetDID(), 0x04000001u);
    EXPECT_EQ(read.GetBoneCount(), 1u);
    EXPECT_EQ(read.GetParentIndex(0), -1);
    std::uint32_t index = 7;
    EXPECT_TRUE(read.FindBoneIndex(0x10, index));
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(read.FindBoneIndex(0x99, index)) << "only the archived entries stay";
    EXPECT_EQ(read.GetBoneKeys(), std::vector<std::uint32_t>{0x10});
    EXPECT_EQ(read.transformsA, nullptr) << "a zero count carries no map";
    ASSERT_EQ(read.sizes.size(), 1u);
    EXPECT_EQ(read.sizes[0].size, 0.5f);
    ASSERT_EQ(read.GetInverseReferencePose().size(), 1u);
    EXPECT_FLOAT_EQ(read.GetInverseReferencePose()[0].translation[1], -2.0f);
    EXPECT_BYTES_EQ(HexBytes(kRecord), Write(read));

    DataIDSet set;
    read.CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x04000002, 0)));
}

TEST(SkeletonDescTest, TransformMapsAndTheKeyedArrayRoundTrip)
{
    SkeletonDesc desc;
    desc.transformsA = std::make_unique<SkeletonDesc::TransformMapA>(4);
    SkeletonTransformA a;
    a.word = 3;
    a.text.Assign("not stored");
    a.transform.translation = Vec3{1, 0, 0};
    desc.transformsA->Insert(5, a);
    desc.keyedTransforms = std::make_unique<std::vector<SkeletonKeyedTransform>>(2);
    desc.transformsB = std::make_unique<SkeletonDesc::TransformMapB>(4);
    desc.transformsB->Insert(6, SkeletonTransformB{9, {}});
    SkeletonDesc read;
    ASSERT_EQ(Read(Write(desc), read), S_OK);
    ASSERT_NE(read.FindTransformA(5), nullptr);
    EXPECT_EQ(read.FindTransformA(5)->word, 3u);
    EXPECT_EQ(read.FindTransformA(5)->last, -1);
    EXPECT_TRUE(read.FindTransformA(5)->text.IsEmpty());
    ASSERT_NE(read.keyedTransforms, nullptr);
    EXPECT_EQ(read.keyedTransforms->size(), 2u);
    SkeletonTransform b;
    EXPECT_TRUE(read.GetTransformB(6, b));
    EXPECT_FALSE(read.GetTransformB(7, b));
    EXPECT_EQ(read.GetBoneCount(), 0u);
    EXPECT_EQ(read.GetParentIndex(0), -1);
}

TEST(SkeletonDescTest, OldVersionsFailBeforeReadingAnything)
{
    // The first data version with "HVKO" 1 has "SETU" 2; data version 0 has neither.
    std::uint32_t hvkoOne = 0;
    for (std::uint32_t v = 0; v < kDataVersionCount && hvkoOne == 0; ++v)
        if (GetVersionContext(v)->Get(SkeletonDesc::kKitTag) == 1) hvkoOne = v;
    ASSERT_NE(hvkoOne, 0u);
    for (std::uint32_t version : {0u, hvkoOne}) {
        SkeletonDesc read;
        read.dependencyDID = 0x04000009;
        EXPECT_EQ(Read(HexBytes(kRecord), read, version), E_FAIL) << version;
        EXPECT_EQ(read.GetBoneCount(), 0u);
        EXPECT_EQ(read.dependencyDID, 0x04000009u) << "nothing past the header was read";
    }
}

TEST(SkeletonDescTest, DamagedRecordsFailWithEFail)
{
    const Bytes good = HexBytes(kRecord);
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
    };
    // Offsets: the blob length's high byte, the bone map's index value, its bucket index,
    // the size-record count.
    const std::size_t boneMap = 4 + 4 + 65;
    for (const Case& c : {Case{"blobLengthBeyondBytes", 7, 0x10}, Case{"boneIndexPastTheBones", boneMap + 6, 1},
                          Case{"bucketIndex23", boneMap, 23}, Case{"sizeCountBeyondBytes", boneMap + 10 + 12 + 1, 0x7F}}) {
        Bytes damaged = good;
        damaged[c.offset] = c.value;
        SkeletonDesc read;
        EXPECT_EQ(Read(damaged, read), E_FAIL) << c.name;
    }
    // A skeleton blob that does not parse leaves no skeleton and no bones, so the bone map's
    // index 0 is then past the bone count.
    Bytes unparsable = good;
    unparsable[4 + 4 + 5] = 0x02; // two bones announced, one present
    SkeletonDesc read;
    EXPECT_EQ(Read(unparsable, read), E_FAIL);
    EXPECT_EQ(read.GetSkeleton(), nullptr);
    EXPECT_EQ(read.GetBoneCount(), 0u);
    EXPECT_TRUE(read.GetInverseReferencePose().empty());
}

TEST(SkeletonDescTest, CopyRaisesSmallSizesAndKeepsItsOwnSkeleton)
{
    SkeletonDesc* source = MakeRecord();
    source->sizes[0].size = 0.0f;
    source->sizePairs.push_back({Vec3{}, 0.0f, 0.5f});
    source->frames.resize(1);
    source->secondDID = 0x04000003;
    DBObject* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    auto* copy = static_cast<SkeletonDesc*>(clone);
    EXPECT_EQ(copy->sizes[0].size, SkeletonDesc::kMinSize);
    EXPECT_EQ(source->sizes[0].size, 0.0f);
    EXPECT_EQ(copy->sizePairs[0].first, SkeletonDesc::kMinSize);
    EXPECT_EQ(copy->sizePairs[0].second, 0.5f);
    EXPECT_TRUE(copy->frames.empty()) << "frame records are not copied";
    EXPECT_EQ(copy->secondDID, 0x04000003u);
    ASSERT_NE(copy->GetSkeleton(), nullptr);
    EXPECT_NE(copy->GetSkeleton(), source->GetSkeleton());
    EXPECT_EQ(copy->GetInverseReferencePose().size(), 1u);
    EXPECT_EQ(copy->GetBoneKeys(), source->GetBoneKeys());

    copy->Reset();
    EXPECT_EQ(copy->GetBoneCount(), 0u);
    EXPECT_TRUE(copy->sizes.empty());
    EXPECT_TRUE(copy->boneMap.IsEmpty());
    EXPECT_EQ(copy->secondDID, InvalidDID);

    SkeletonDesc empty;
    SkeletonDesc target;
    EXPECT_TRUE(empty.CopyTo(target));
    EXPECT_EQ(target.GetSkeleton(), nullptr);
    clone->Release();
    source->Release();
}

} // namespace skeleton_desc_test
