// Visual descriptions: the section-masked stored form (golden bytes written by hand), damaged
// records, part linking (missing parents, cycles), part and slot editing and the layer list.
#include "engine/shared/objdesc/VisualDesc.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/objdesc/ObjDescArchives.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

using objdesctest::Info;

// Mask 0x7C2: parent, factor 1, factor 2, layers, root part, part map (no header, no scale).
//   parent 0x1F000005; factor1 2.0; factor2 0.5
//   layers: 1 layer {key 7, image 0x05000001, colour packed 0xFFFF0000, colourMode 9, blend 6}
//   root part: mask 0x21, id 2, 1 slot {table 0x4E000001: index 1 (23 buckets), count 1, key 0x11 -> 0.5}
//   part map: index 1, count 2, part 3 {mask 0x0D: id 3, kind 1, model 0x0B000001},
//             part 5 {mask 0x03: id 5, parentId 3}
const char* const kFullRecord = "C2070000"
                                "0500001F"
                                "00000040"
                                "0000003F"
                                "01000000"
                                "07000000"
                                "01000005"
                                "0000FFFF"
                                "09000000"
                                "06000000"
                                "21000000"
                                "02000000"
                                "01000000"
                                "0100004E"
                                "01"
                                "01"
                                "11000000"
                                "0000003F"
                                "01"
                                "02"
                                "03000000"
                                "0D000000"
                                "03000000"
                                "01000000"
                                "0100000B"
                                "05000000"
                                "03000000"
                                "05000000"
                                "03000000";

// Builds in memory the object that kFullRecord spells out in bytes. The caller owns it and must
// Release it. Parts go straight into the map, so parent links and the top part are not set; they
// come from reading or from RecomputeTopPart.
VisualDesc* MakeFull()
{
    auto* desc = new VisualDesc();
    desc->parent = 0x1F000005;
    desc->scaleFactor1 = 2.0f;
    desc->scaleFactor2 = 0.5f;
    VisualLayer layer;
    layer.key = 7;
    layer.image = 0x05000001;
    // Opaque red: packed as alpha, red, green, blue this is 0xFFFF0000, stored low byte first as
    // 00 00 FF FF.
    layer.colour = Color{1.0f, 0.0f, 0.0f, 1.0f};
    // Both modes differ from a new layer's defaults (3 and 4) and from each other, so a skipped or
    // swapped field shows in the bytes.
    layer.colourMode = 9;
    layer.imageBlendMode = 6;
    desc->layers.AddOrUpdate(layer);
    desc->rootPart.SetSlot(0x4E000001, Info({{0x11, 0.5f}}));
    VisualPart top;
    top.id = 3;
    top.kind = 1;
    top.model = 0x0B000001;
    desc->parts.Insert(3, top);
    VisualPart child;
    child.id = 5;
    child.parentId = 3;
    desc->parts.Insert(5, child);
    return desc;
}

TEST(VisualDescTest, DefaultWritesOnlyAnEmptyMask)
{
    VisualDesc* desc = new VisualDesc();
    // An absent section has neither a mask bit nor bytes, so a fresh object is just the four mask
    // bytes, even though its root part has id 2.
    EXPECT_EQ(objdesctest::Write(*desc), HexBytes("00000000"));
    EXPECT_TRUE(desc->IsEmpty());
    EXPECT_EQ(desc->FindPart(2), &desc->rootPart);
    EXPECT_EQ(desc->FindPart(0), nullptr);
    desc->Release();
}

TEST(VisualDescTest, ScaleIsWrittenOnlyBeyondTheTolerance)
{
    VisualDesc* desc = new VisualDesc();
    // Off by 0.0001, which is within the tolerance, so the scale bit stays clear.
    desc->scale = Vec3{1.0001f, 1.0f, 1.0f};
    EXPECT_EQ(objdesctest::Write(*desc), HexBytes("00000000"));
    desc->scale = Vec3{1.5f, 1.0f, 2.0f};
    // Mask 0x20, then all three components, 1.5, 1.0 and 2.0. The y value is at its default but is
    // still written, as the section is stored whole.
    EXPECT_EQ(objdesctest::Write(*desc), HexBytes("20000000 0000C03F 0000803F 00000040"));
    // A root part with only parentId and kind counts as empty.
    desc->scale = Vec3{1.0f, 1.0f, 1.0f};
    desc->rootPart.parentId = 9;
    desc->rootPart.kind = 4;
    EXPECT_EQ(objdesctest::Write(*desc), HexBytes("00000000"));
    desc->Release();
}

TEST(VisualDescTest, FullRecordMatchesGoldenBytesAndReadsBack)
{
    VisualDesc* desc = MakeFull();
    // Bytes written by hand check the writer here and the reader below, each on its own; a round
    // trip alone would miss an error made the same way in both.
    EXPECT_EQ(objdesctest::Write(*desc), HexBytes(kFullRecord));
    desc->Release();

    VisualDesc* read = new VisualDesc();
    // Other records in these tests show layers as bit 0x80, the root part as 0x100 and the part
    // map as 0x200, so within 0x7C2 the two factors hold 0x40 and 0x400. Both factors are stored
    // before the layers: the order in the stream does not follow the order of the bits.
    ASSERT_TRUE(objdesctest::Read(HexBytes(kFullRecord), *read));
    EXPECT_EQ(read->parent, 0x1F000005u);
    EXPECT_FLOAT_EQ(read->scaleFactor1, 2.0f);
    EXPECT_FLOAT_EQ(read->scaleFactor2, 0.5f);
    ASSERT_EQ(read->layers.Count(), 1u);
    const VisualLayer& layer = read->layers.layers.front();
    EXPECT_EQ(layer.colourMode, 9u);
    EXPECT_EQ(layer.imageBlendMode, 6u);
    EXPECT_TRUE(ColoursEqual(layer.colour, Color{1.0f, 0.0f, 0.0f, 1.0f}));
    float value = 0.0f;
    EXPECT_TRUE(read->rootPart.GetSlotValue(0x4E000001, 0x11, value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    ASSERT_EQ(read->parts.Count(), 2u);
    VisualPart* top = read->FindPart(3);
    VisualPart* child = read->FindPart(5);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(child, nullptr);
    // The record holds ids only; the top part and the links in both directions are worked out once
    // the parts are read.
    EXPECT_EQ(read->GetTopPartID(), 3u);
    EXPECT_EQ(child->parentLink, top);
    ASSERT_EQ(top->childLinks.size(), 1u);
    EXPECT_EQ(top->childLinks[0], child);
    EXPECT_EQ(objdesctest::Write(*read), HexBytes(kFullRecord));
    read->Release();
}

TEST(VisualDescTest, HeaderIsWrittenWhenTheObjectHasADID)
{
    VisualDesc* desc = new VisualDesc();
    desc->SetDID(0x1F000002);
    const Bytes bytes = objdesctest::Write(*desc);
    // Stops the test before begin() + 8 could run past the end of a shorter result.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), HexBytes("01000000 0200001F"));
    VisualDesc* read = new VisualDesc();
    ASSERT_TRUE(objdesctest::Read(bytes, *read));
    EXPECT_EQ(read->GetDID(), 0x1F000002u);
    EXPECT_EQ(read->GetSize(), bytes.size());
    desc->Release();
    read->Release();
}

TEST(VisualDescTest, UnknownMaskBitsAreIgnored)
{
    VisualDesc* desc = new VisualDesc();
    // Nothing follows the mask, so the read succeeds only if these bits cause no further bytes to
    // be read.
    EXPECT_TRUE(objdesctest::Read(HexBytes("1C F8 00 00"), *desc)); // 0x04, 0x08, 0x10, above 0x400
    EXPECT_TRUE(desc->IsEmpty());
    desc->Release();
}

// Damaged records: each fails with E_FAIL.
struct VisualDamagedCase {
    const char* name;
    const char* hex;
    std::uint32_t flags;
};

class VisualDescDamagedTest : public ::testing::TestWithParam<VisualDamagedCase> {};

TEST_P(VisualDescDamagedTest, RefusesWithEFail)
{
    VisualDesc* desc = new VisualDesc();
    const Bytes bytes = HexBytes(GetParam().hex);
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    in.SetFlags(GetParam().flags);
    desc->Serialize(in);
    EXPECT_TRUE(in.IsInError());
    EXPECT_EQ(in.GetError(), E_FAIL);
    desc->Release();
}

// Indices 23 and 0xFF are refused with no flags set, 13 with the compact flag. The count cases
// announce more entries than the remaining bytes can hold: two layers with four bytes left, or
// 0x00FFFFFF slots with none. The last case ends after the id, where mask 0x0D still calls for
// kind and model.
INSTANTIATE_TEST_SUITE_P(
    Records, VisualDescDamagedTest,
    ::testing::Values(VisualDamagedCase{"TruncatedMask", "0000", 0}, VisualDamagedCase{"BucketIndex23", "00020000 17 00", 0},
                      VisualDamagedCase{"BucketIndex13Compact", "00020000 0D 00", Archive::kFlagCompact},
                      VisualDamagedCase{"PartCountBeyondBytes", "00020000 01 40 00 10 00", 0},
                      VisualDamagedCase{"LayerCountBeyondBytes", "80000000 02000000 07000000", 0},
                      VisualDamagedCase{"SlotCountBeyondBytes", "00010000 20000000 FFFFFF00", 0},
                      VisualDamagedCase{"SlotInfoBucketIndex", "00010000 20000000 01000000 01000000 FF 00", 0},
                      VisualDamagedCase{"TruncatedPart", "00020000 01 01 03000000 0D000000 03000000", 0}),
    [](const ::testing::TestParamInfo<VisualDamagedCase>& info) { return std::string(info.param.name); });

TEST(VisualDescTest, BucketIndex13IsAcceptedWithoutTheCompactFlag)
{
    // 98299 buckets are kept for as many parts as a writer would give that table; a handful of
    // parts under that index load into a smaller table (a damaged index byte must not ask for a
    // huge one).
    constexpr std::uint32_t kParts = 12282;
    Bytes bytes = HexBytes("00020000 0D");
    // The high bit marks a count of two bytes, high byte first: 12282 is 0x2FFA, stored as AF FA.
    bytes.push_back(static_cast<std::uint8_t>(0x80 | (kParts >> 8)));
    bytes.push_back(static_cast<std::uint8_t>(kParts & 0xFF));
    // Each entry is a key and an empty part mask, so the part takes its key as its id. Starting at
    // 10 avoids 0 and the root's id 2, and the last key, 12291 or 0x3003, still fits the two bytes
    // filled in here.
    for (std::uint32_t key = 10; key < 10 + kParts; ++key) {
        const std::uint8_t entry[8] = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), 0, 0};
        bytes.insert(bytes.end(), entry, entry + 8);
    }
    VisualDesc* desc = new VisualDesc();
    EXPECT_TRUE(objdesctest::Read(bytes, *desc));
    EXPECT_EQ(desc->parts.BucketCount(), 98299u);
    EXPECT_EQ(desc->parts.Count(), kParts);
    EXPECT_FALSE(objdesctest::Read(bytes, *desc, Archive::kFlagCompact));
    // One part under index 13 gets 49139 buckets, not 98299. The count of 1 also shows that
    // nothing of the earlier reads is left in the object.
    ASSERT_TRUE(objdesctest::Read(HexBytes("00020000 0D 01 04000000 01000000 04000000"), *desc));
    EXPECT_EQ(desc->parts.BucketCount(), 49139u);
    EXPECT_EQ(desc->parts.Count(), 1u);
    desc->Release();
}

TEST(VisualDescTest, DamagedPartMapKeepsThePartsReadBefore)
{
    // Two parts announced; the second is cut short.
    VisualDesc* desc = new VisualDesc();
    // Part 3 is complete. Part 5 has its key and mask 0x03, but the bytes end before its id. The
    // read reports failure, yet part 3 stays in the map and the top part is still worked out.
    EXPECT_FALSE(objdesctest::Read(HexBytes("00020000 01 02 03000000 01000000 03000000 05000000 03000000"), *desc));
    EXPECT_EQ(desc->parts.Count(), 1u);
    EXPECT_NE(desc->FindPart(3), nullptr);
    EXPECT_EQ(desc->GetTopPartID(), 3u);
    desc->Release();
}

TEST(VisualDescTest, MissingParentLeavesThePartUnlinkedAndItMayBecomeTop)
{
    // Part 4 names the missing part 9.
    VisualDesc* desc = new VisualDesc();
    // Mask 0x03 brings id 4 and parent id 9. A parent that cannot be found does not make the
    // record damaged, so the read succeeds and part 4 counts as parentless.
    ASSERT_TRUE(objdesctest::Read(HexBytes("00020000 01 01 04000000 03000000 04000000 09000000"), *desc));
    VisualPart* part = desc->FindPart(4);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->parentLink, nullptr);
    EXPECT_EQ(desc->GetTopPartID(), 4u);
    desc->Release();
}

TEST(VisualDescTest, LinksThatCloseACycleAreRefused)
{
    // Part 3 names itself; parts 5 and 7 name each other; part 8 names the root part.
    VisualDesc* desc = new VisualDesc();
    ASSERT_TRUE(objdesctest::Read(HexBytes("00020000 01 04"
                              "03000000 03000000 03000000 03000000"
                              "05000000 03000000 05000000 07000000"
                              "07000000 03000000 07000000 05000000"
                              "08000000 03000000 08000000 02000000"),
                     *desc));
    VisualPart* p3 = desc->FindPart(3);
    VisualPart* p5 = desc->FindPart(5);
    VisualPart* p7 = desc->FindPart(7);
    ASSERT_TRUE(p3 && p5 && p7);
    EXPECT_EQ(p3->parentLink, nullptr);
    EXPECT_TRUE(p3->childLinks.empty());
    // Exactly one of the pair is linked under the other.
    EXPECT_NE(p5->parentLink == p7, p7->parentLink == p5);
    // The root part is not in the map but may still be named as a parent by its id 2. Its own
    // parent link is not set, so no cycle arises.
    EXPECT_EQ(desc->FindPart(8)->parentLink, &desc->rootPart);
    ASSERT_EQ(desc->rootPart.childLinks.size(), 1u);
    // Every walk up ends.
    for (VisualPart* part : {p3, p5, p7}) {
        // The limit of 10 turns an endless walk into a failed check. With correct links the
        // longest walk here is two steps, through 5 and 7.
        int steps = 0;
        for (VisualPart* up = part; up != nullptr && steps < 10; up = up->parentLink)
            ++steps;
        EXPECT_LT(steps, 10);
    }
    desc->Release();
}

TEST(VisualDescTest, ARootPartWithIdZeroReadsBackAsItWasRead)
{
    // Root part: mask 0x09 (id, model), id 0, model 0x0B000001. An id of 0 is never written.
    VisualDesc* desc = new VisualDesc();
    ASSERT_TRUE(objdesctest::Read(HexBytes("00010000 09000000 00000000 0100000B"), *desc));
    EXPECT_EQ(desc->rootPart.id, VisualPart::kRootPartID);
    // These bytes are compared with a second write and not with the input, because the id has
    // changed from 0 to 2 on reading.
    const Bytes once = objdesctest::Write(*desc);
    VisualDesc* again = new VisualDesc();
    ASSERT_TRUE(objdesctest::Read(once, *again));
    EXPECT_EQ(again->rootPart.id, desc->rootPart.id);
    EXPECT_EQ(again->rootPart.model, 0x0B000001u);
    EXPECT_EQ(objdesctest::Write(*again), once);
    again->Release();
    desc->Release();
}

TEST(VisualDescTest, PartsAreFiledUnderTheirOwnIdOnce)
{
    struct Case {
        const char* name;
        const char* hex;
        bool reads;
    };
    // The map key and the part's own id must agree, and a key may occur once. Filing a part under
    // a foreign key would make FindPart return a part with another id.
    const Case cases[] = {
        // Key 4, mask 0x01, id 5.
        {"another id", "00020000 01 01 04000000 01000000 05000000", false},
        // Key 4 twice.
        {"a key twice", "00020000 01 02 04000000 01000000 04000000 04000000 01000000 04000000", false},
        // Key 4, mask 0x04 (kind 1), no id: the part takes its key.
        {"no id", "00020000 01 01 04000000 04000000 01000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisualDesc* desc = new VisualDesc();
        EXPECT_EQ(objdesctest::Read(HexBytes(c.hex), *desc), c.reads);
        if (c.reads) {
            ASSERT_NE(desc->FindPart(4), nullptr);
            EXPECT_EQ(desc->FindPart(4)->id, 4u);
            VisualDesc* again = new VisualDesc();
            ASSERT_TRUE(objdesctest::Read(objdesctest::Write(*desc), *again));
            ASSERT_NE(again->FindPart(4), nullptr);
            EXPECT_EQ(again->FindPart(4)->kind, 1u);
            again->Release();
        }
        desc->Release();
    }
}

TEST(VisualDescTest, DuplicateSlotTableMovesTheFirstSlotToTheEnd)
{
    // Root part with three slots: A {1 -> 1.0}, B {2 -> 2.0}, A {3 -> 3.0}.
    VisualDesc* desc = new VisualDesc();
    ASSERT_TRUE(objdesctest::Read(HexBytes("00010000 20000000 03000000"
                              "0A000000 01 01 01000000 0000803F"
                              "0B000000 01 01 02000000 00000040"
                              "0A000000 01 01 03000000 00004040"),
                     *desc));
    // When the second A is read, the first A moves behind B and the newcomer's values are dropped:
    // key 1 is found, key 3 is not. SetSlot, by contrast, merges values into the existing slot and
    // keeps its place.
    ASSERT_EQ(desc->rootPart.slots.size(), 2u);
    EXPECT_EQ(desc->rootPart.slots.front().tableId, 0x0Bu);
    EXPECT_EQ(desc->rootPart.slots.back().tableId, 0x0Au);
    float value = 0.0f;
    EXPECT_TRUE(desc->rootPart.GetSlotValue(0x0A, 1, value));
    EXPECT_FALSE(desc->rootPart.GetSlotValue(0x0A, 3, value));
    desc->Release();
}

TEST(VisualDescTest, ResetRestoresTheDefaultState)
{
    VisualDesc* desc = MakeFull();
    // MakeFull leaves the top part unset; computing it here gives Reset a pointer to clear along
    // with the parts it points into.
    desc->RecomputeTopPart();
    desc->Reset();
    EXPECT_TRUE(desc->IsEmpty());
    EXPECT_EQ(desc->parts.Count(), 0u);
    EXPECT_EQ(desc->parts.BucketCount(), 23u);
    EXPECT_EQ(desc->rootPart.id, 2u);
    EXPECT_EQ(desc->layers.Count(), 0u);
    EXPECT_FLOAT_EQ(desc->scaleFactor1, 1.0f);
    EXPECT_EQ(objdesctest::Write(*desc), HexBytes("00000000"));
    desc->Release();
}

TEST(VisualDescTest, CollectDependenciesUsesTheFlagWords)
{
    VisualDesc* desc = MakeFull();
    DataIDSet set;
    desc->CollectDependencies(set);
    std::map<DID, std::uint32_t> flags;
    set.ForEach([&](const DataIDSetNode& node) { flags[node.did] = node.flags; });
    // Checked before the lookups below, because indexing a std::map adds missing keys with 0. Four
    // entries also show that the child part, which has no model, adds nothing.
    EXPECT_EQ(flags.size(), 4u);
    EXPECT_EQ(flags[0x1F000005], 16u); // parent
    EXPECT_EQ(flags[0x0B000001], 16u); // model
    EXPECT_EQ(flags[0x4E000001], 16u); // slot table
    EXPECT_EQ(flags[0x05000001], 8u);  // layer image
    desc->Release();
}

// --- parts -----------------------------------------------------------------------------------

TEST(VisualPartTest, ChildLinksAndKinds)
{
    VisualPart parent, a, b;
    parent.id = 1;
    a.id = 3;
    a.kind = 7;
    b.id = 4;
    b.kind = 8;
    EXPECT_TRUE(parent.CanAddChildOfKind(7));
    parent.AddChild(&a);
    // Null is ignored, as the count of 2 below shows. The parent links are then set by hand, and
    // Detach needs the one in b to find the list it must leave.
    parent.AddChild(nullptr);
    parent.AddChild(&b);
    a.parentLink = &parent;
    b.parentLink = &parent;
    EXPECT_EQ(parent.childLinks.size(), 2u);
    EXPECT_FALSE(parent.CanAddChildOfKind(7));
    EXPECT_TRUE(parent.CanAddChildOfKind(9));
    EXPECT_EQ(parent.FindSelfOrChild(1), &parent);
    EXPECT_EQ(parent.FindSelfOrChild(4), &b);
    EXPECT_EQ(parent.FindSelfOrChild(5), nullptr);
    EXPECT_TRUE(parent.RemoveChild(3));
    EXPECT_FALSE(parent.RemoveChild(3));
    ASSERT_EQ(parent.childLinks.size(), 1u);
    EXPECT_EQ(parent.childLinks[0], &b);

    // Detach: leaves the parent's links, clears the children's parent links, keeps its own.
    VisualPart grandchild;
    grandchild.id = 6;
    grandchild.parentLink = &b;
    b.AddChild(&grandchild);
    b.Detach();
    EXPECT_TRUE(parent.childLinks.empty());
    EXPECT_EQ(b.parentLink, &parent);
    EXPECT_EQ(grandchild.parentLink, nullptr);
}

TEST(VisualPartTest, SlotEditing)
{
    VisualPart part;
    part.id = 3;
    EXPECT_TRUE(part.IsEmpty());
    EXPECT_TRUE(part.SetSlot(0x10, Info({{1, 1.0f}, {2, 2.0f}})));
    EXPECT_TRUE(part.SetSlot(0x20, Info({{5, -1.0f}})));
    // Setting a table that is already there merges: {1: 1.0, 2: 2.0} and {2: 4.0, 3: 3.0} give {1:
    // 1.0, 2: 4.0, 3: 3.0}, three values in the same first slot.
    EXPECT_TRUE(part.SetSlot(0x10, Info({{2, 4.0f}, {3, 3.0f}})));
    EXPECT_FALSE(part.IsEmpty());
    ASSERT_EQ(part.slots.size(), 2u);
    EXPECT_EQ(part.slots.front().tableId, 0x10u);
    float value = 0.0f;
    EXPECT_TRUE(part.GetSlotValue(0x10, 2, value));
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(part.slots.front().info.values.Count(), 3u);

    VisualPart other;
    other.id = 4;
    EXPECT_FALSE(part.MergeSlots(other));
    other.id = 3;
    other.SetSlot(0x30, Info({{9, 0.25f}}));
    EXPECT_TRUE(part.MergeSlots(other));
    EXPECT_EQ(part.slots.back().tableId, 0x30u);

    // RemoveSlots drops other's keys; slot 0x30 becomes empty and goes.
    EXPECT_TRUE(part.RemoveSlots(other));
    EXPECT_EQ(part.FindSlot(0x30), nullptr);
    // The result tells whether the slot exists, not whether a value went: table 0x40 is missing,
    // while 0x20 exists without key 99. Removing its last key, 5, takes the slot along.
    EXPECT_FALSE(part.RemoveSlotValue(0x40, 1));
    EXPECT_TRUE(part.RemoveSlotValue(0x20, 99));
    EXPECT_NE(part.FindSlot(0x20), nullptr);
    EXPECT_TRUE(part.RemoveSlotValue(0x20, 5));
    EXPECT_EQ(part.FindSlot(0x20), nullptr);

    // Copies never take the links.
    VisualPart linked;
    // Links belong to one particular tree, so a copy that kept them would reach into parts of
    // another. The one slot left to copy by now is 0x10.
    part.parentLink = &linked;
    VisualPart copy(part);
    EXPECT_EQ(copy.parentLink, nullptr);
    EXPECT_EQ(copy.slots.size(), 1u);
}

// --- layers ----------------------------------------------------------------------------------

VisualLayer Layer(std::uint32_t key, std::uint32_t image, Color colour = Color{})
{
    VisualLayer layer;
    layer.key = key;
    layer.image = image;
    // The default Color{} counts as unset, so such a layer brings no colour to an existing key.
    // Both modes keep the layer's defaults, 3 and 4.
    layer.colour = colour;
    return layer;
}

TEST(VisualLayerListTest, AddOrUpdateKeepsKeyOrderAndUpdatesInPlace)
{
    VisualLayerList list;
    EXPECT_FALSE(list.IsValid());
    list.AddOrUpdate(Layer(5, 0x05000001, Color{1, 1, 1, 1}));
    list.AddOrUpdate(Layer(2, 0, Color{1, 0, 0, 1}));
    list.AddOrUpdate(Layer(9, 0, Color{0, 1, 0, 1}));
    std::vector<std::uint32_t> keys;
    for (const auto& l : list.layers)
        keys.push_back(l.key);
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{2, 5, 9}));
    EXPECT_TRUE(list.IsValid());

    // Invalid image and unset colour onto an existing key: nothing changes.
    VisualLayer none = Layer(5, 0);
    none.imageBlendMode = 7;
    none.colourMode = 1;
    EXPECT_TRUE(list.AddOrUpdate(none));
    // A reference into the list, reused for the checks after later updates. It shows those updates
    // only because a layer with a known key is changed in place and not replaced.
    const VisualLayer& five = *std::next(list.layers.begin());
    EXPECT_EQ(five.image, 0x05000001u);
    EXPECT_EQ(five.imageBlendMode, 4u);
    EXPECT_EQ(five.colourMode, 3u);
    EXPECT_TRUE(ColoursEqual(five.colour, Color{1, 1, 1, 1}));

    // A valid image updates image and blend mode only; a set colour updates colour and mode.
    VisualLayer image = Layer(5, 0x05000002);
    image.imageBlendMode = 8;
    list.AddOrUpdate(image);
    VisualLayer tint = Layer(5, 0, Color{0, 0, 1, 1});
    tint.colourMode = 6;
    list.AddOrUpdate(tint);
    EXPECT_EQ(five.image, 0x05000002u);
    EXPECT_EQ(five.imageBlendMode, 8u);
    EXPECT_EQ(five.colourMode, 6u);
    // Alpha 1 against 1.0001 passes because ColoursEqual compares with a tolerance.
    EXPECT_TRUE(ColoursEqual(five.colour, Color{0, 0, 1, 1.0001f}));

    // Equal keys: a second layer of one key is never inserted, so one layer per key.
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_TRUE(list.RemoveKey(2));
    EXPECT_FALSE(list.RemoveKey(2));

    VisualLayerList other;
    other.AddOrUpdate(Layer(1, 0x05000003, Color{1, 1, 1, 1}));
    other.AddOrUpdate(Layer(9, 0x05000004));
    // At this point list holds 5 and 9. Key 1 is new and goes to the front; key 9 exists and takes
    // the other's image, while the unset colour leaves its green alone.
    EXPECT_TRUE(list.MergeFrom(other));
    keys.clear();
    for (const auto& l : list.layers)
        keys.push_back(l.key);
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{1, 5, 9}));
    EXPECT_EQ(list.layers.back().image, 0x05000004u);
}

TEST(VisualLayerListTest, ValidityNeedsKeysColoursAndAnImage)
{
    VisualLayerList list;
    list.AddOrUpdate(Layer(3, 0, Color{1, 1, 1, 1}));
    EXPECT_FALSE(list.IsValid()); // no image anywhere
    list.AddOrUpdate(Layer(4, 0x05000001, Color{1, 1, 1, 1}));
    EXPECT_TRUE(list.IsValid());
    list.AddOrUpdate(Layer(0, 0x05000001, Color{1, 1, 1, 1}));
    EXPECT_FALSE(list.IsValid()); // key 0
    // Takes the bad key out again, so that the next failure can come only from the unset colour.
    list.RemoveKey(0);
    list.AddOrUpdate(Layer(6, 0x05000001));
    EXPECT_FALSE(list.IsValid()); // unset colour
}

TEST(VisualLayerListTest, ReadingKeepsTheStreamOrder)
{
    // Two layers stored out of key order: 9 then 4.
    const Bytes bytes = HexBytes("02000000"
                                 "09000000 00000000 000000FF 03000000 04000000"
                                 "04000000 00000000 000000FF 03000000 04000000");
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    VisualLayerList list;
    // Filled beforehand to show that reading replaces the old layers and does not add to them.
    list.AddOrUpdate(Layer(1, 0x05000001, Color{1, 1, 1, 1}));
    list.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    std::vector<std::uint32_t> keys;
    for (const auto& l : list.layers)
        keys.push_back(l.key);
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{9, 4}));
    // A later insertion assumes sorted order: before the first greater key.
    list.AddOrUpdate(Layer(5, 0));
    keys.clear();
    for (const auto& l : list.layers)
        keys.push_back(l.key);
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{5, 9, 4}));
}

} // namespace
