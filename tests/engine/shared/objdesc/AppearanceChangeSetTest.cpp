// Appearance change sets: the stored form with its reversed field orders (golden bytes
// written by hand), damaged lists, copying, and the rules by which a variant is applied into
// a collection target.
#include "engine/shared/objdesc/appearance/AppearanceChangeSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/objdesc/ObjDescArchives.h"
#include "support/Bytes.h"

namespace appearance_change_set_test {

using objdesctest::Read;
using objdesctest::Write;
using testsupport::Bytes;
using testsupport::HexBytes;

// threshold 0.5
// material overrides: 1 {priority 2.0, material 0x51000001, property 0x31000002, mesh 2, batch 3}
// modifier values: 1 {-999}
// mesh overrides: 1 {priority 1.0, part selector 5, mesh 0x56000001}
// parts: 1 {mask 0x01, id 7}
// layers: 1 {key 1000, image 0, colour 0, colourMode 3, blend 4}
const char* const kFullSet = "0000003F"
                             "01000000"
                             "00000040 01000051 02000031 02000000 03000000"
                             "01000000"
                             "00C079C4"
                             "01000000"
                             "0000803F 05000000 01000056"
                             "01000000"
                             "01000000 07000000"
                             "01000000"
                             "E8030000 00000000 00000000 03000000 04000000";

// Builds in memory the set that kFullSet spells out in bytes, so the two must be changed together.
// Each list gets exactly one element, which the size checks in the later tests rely on.
AppearanceChangeSet MakeFullSet()
{
    AppearanceChangeSet set;
    set.threshold = 0.5f;
    // The initialiser takes property 0x31000002 before material 0x51000001, while the stored form
    // has the material first (01000051, then 02000031). Distinct ids make a swap of the two
    // visible.
    set.materialOverrides.push_back({2.0f, 0x31000002, 0x51000001, 2, 3});
    // A default element holds -999.0f, which gives the golden bytes 00C079C4.
    set.modifierValues.push_back({});
    // In memory the mesh id comes before part selector 5; in the stored form the selector comes
    // first.
    set.meshOverrides.push_back({1.0f, 0x56000001, 5});
    VisualPart part;
    // Only the id is set, so the stored part is mask 0x01 followed by that one field.
    part.id = 7;
    set.parts.push_back(part);
    VisualLayer layer;
    // 1000 is E8030000 in the stored form. The colourMode 3 and blend 4 expected there come from
    // the defaults of VisualLayer.
    layer.key = 1000;
    set.layers.push_back(layer);
    return set;
}

TEST(AppearanceChangeSetTest, FullSetMatchesGoldenBytesAndReadsBack)
{
    AppearanceChangeSet set = MakeFullSet();
    // Comparing with handwritten bytes catches a field order that is wrong in both directions. A
    // plain write and read back would cancel such a mistake out.
    EXPECT_BYTES_EQ(HexBytes(kFullSet), Write(set));

    AppearanceChangeSet read;
    ASSERT_TRUE(Read(HexBytes(kFullSet), read));
    EXPECT_EQ(read.threshold, 0.5f);
    ASSERT_EQ(read.materialOverrides.size(), 1u);
    EXPECT_EQ(read.materialOverrides.front().material, 0x51000001u);
    EXPECT_EQ(read.materialOverrides.front().materialProperty, 0x31000002u);
    EXPECT_EQ(read.materialOverrides.front().batchSelector, 3u);
    ASSERT_EQ(read.modifierValues.size(), 1u);
    EXPECT_EQ(read.modifierValues.front().value, -999.0f);
    ASSERT_EQ(read.meshOverrides.size(), 1u);
    EXPECT_EQ(read.meshOverrides.front().partSelector, 5u);
    EXPECT_EQ(read.meshOverrides.front().mesh, 0x56000001u);
    ASSERT_EQ(read.parts.size(), 1u);
    EXPECT_EQ(read.parts.front().id, 7u);
    ASSERT_EQ(read.layers.size(), 1u);
    EXPECT_EQ(read.layers.front().key, 1000u);
    EXPECT_BYTES_EQ(HexBytes(kFullSet), Write(read));
}

// The expected form is 24 bytes: four for the default threshold of -999.0f and four for each of
// the five list counts. An empty list still writes its count.
TEST(AppearanceChangeSetTest, EmptySetIsTheThresholdAndFiveZeroCounts)
{
    AppearanceChangeSet set;
    EXPECT_BYTES_EQ(HexBytes("00C079C4 00000000 00000000 00000000 00000000 00000000"), Write(set));
}

// A count beyond the bytes left stops reading with E_FAIL; the lists read before stay.
TEST(AppearanceChangeSetTest, ACountBeyondTheBytesLeftFailsAndKeepsEarlierLists)
{
    // Threshold 0.5 and one whole material override are followed by a modifier count of 0x7FFFFFFF
    // with no bytes after it.
    Bytes bytes = HexBytes("0000003F"
                           "01000000 00000040 01000051 02000031 02000000 03000000"
                           "FFFFFF7F");
    AppearanceChangeSet set;
    // Mesh overrides are stored after the modifier values, so this element shows whether reading
    // goes on past the damage.
    set.meshOverrides.push_back({});
    // The archive is built here because the Read helper returns only success or failure, and this
    // test needs the exact error code.
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    set.Serialize(archive);
    EXPECT_TRUE(archive.IsInError());
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_EQ(set.threshold, 0.5f);
    EXPECT_EQ(set.materialOverrides.size(), 1u);
    EXPECT_TRUE(set.modifierValues.empty());
    EXPECT_EQ(set.meshOverrides.size(), 1u) << "lists after the damage are not touched";

    // A damaged part inside the part list: the parts before it stay.
    Bytes parts = HexBytes("0000003F 00000000 00000000 00000000"
                           "02000000 01000000 07000000 21000000 08000000 05000000");
    // The bytes above hold the threshold, three zero counts and a part count of 2. The first part
    // is whole (mask 0x01, id 7); the second has mask 0x21, id 8 and a 5, and then the bytes end.
    AppearanceChangeSet withParts;
    EXPECT_FALSE(Read(parts, withParts));
    // The part that failed halfway must not be left in the list.
    ASSERT_EQ(withParts.parts.size(), 1u);
    EXPECT_EQ(withParts.parts.front().id, 7u);
}

// Assign copies the lists in either case, but treats a threshold outside the range as unset.
TEST(AppearanceChangeSetTest, AssignCopiesOnlyAThresholdInsideTheUnitRange)
{
    AppearanceChangeSet source = MakeFullSet();
    source.threshold = 1.5f;
    AppearanceChangeSet copy;
    // The target starts with a threshold of its own, so the check below shows that an out-of-range
    // source resets it: 1.5 is not copied and 0.3 is not kept.
    copy.threshold = 0.3f;
    copy.Assign(source);
    EXPECT_EQ(copy.threshold, AppearanceChangeSet::kNoThreshold);
    EXPECT_EQ(copy.parts.size(), 1u);
    // The upper bound belongs to the range, so 1.0 is copied, here through the copy constructor.
    source.threshold = 1.0f;
    AppearanceChangeSet second(source);
    EXPECT_EQ(second.threshold, 1.0f);
    EXPECT_EQ(second.layers.size(), 1u);
}

// The variant's own modifier value is the default -999; what reaches the target is the number
// passed to ApplyTo.
TEST(AppearanceChangeSetTest, ModifierValueStandsInForTheCallersValue)
{
    AppearanceChangeSet variant;
    variant.modifierValues.push_back({});
    AppearanceChangeSet target;
    ASSERT_TRUE(variant.ApplyTo(target, AppearanceChangeSet::kChangeMode, 0.4f));
    ASSERT_EQ(target.modifierValues.size(), 1u);
    EXPECT_EQ(target.modifierValues.front().value, 0.4f);
    // Applying again replaces the earlier value. If it appended, the list would hold both 0.4 and
    // 0.7.
    ASSERT_TRUE(variant.ApplyTo(target, AppearanceChangeSet::kChangeMode, 0.7f));
    ASSERT_EQ(target.modifierValues.size(), 1u);
    EXPECT_EQ(target.modifierValues.front().value, 0.7f);
}

// With priorities 2 then 1 the first mesh stays, and with 1 then 2 the second replaces it. With 1
// then 1 the later one wins, and table lookups depend on this tie rule to let a table override its
// parent.
TEST(AppearanceChangeSetTest, MeshOverridesKeepTheHigherPriorityPerSelector)
{
    struct Case {
        float first, second;
        std::uint32_t winner;
    };
    for (const Case& c : {Case{2, 1, 0x56000001}, Case{1, 2, 0x56000002}, Case{1, 1, 0x56000002}}) {
        AppearanceChangeSet target;
        target.AddMeshOverride({c.first, 0x56000001, 5});
        target.AddMeshOverride({c.second, 0x56000002, 5});
        // A different selector never competes, so this override adds a second element and the
        // contested one stays at the front.
        target.AddMeshOverride({1.0f, 0x56000003, 6});
        ASSERT_EQ(target.meshOverrides.size(), 2u);
        EXPECT_EQ(target.meshOverrides.front().mesh, c.winner) << c.first << " then " << c.second;
    }
}

// Unlike mesh overrides, these entries do not replace each other, although they differ only in
// priority and material. The list grows from {3} to {1, 3}, {1, 2, 3} and {1, 2, 22, 3}.
TEST(AppearanceChangeSetTest, MaterialOverridesEndInAscendingPriority)
{
    AppearanceChangeSet target;
    target.AddMaterialOverride({3.0f, 0, 3, 0, 0});
    target.AddMaterialOverride({1.0f, 0, 1, 0, 0});
    target.AddMaterialOverride({2.0f, 0, 2, 0, 0});
    target.AddMaterialOverride({2.0f, 0, 22, 0, 0});
    std::vector<std::uint32_t> order;
    for (const MaterialOverride& r : target.materialOverrides)
        order.push_back(r.material);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 22, 3})) << "equal priorities stay in arrival order";
}

// Both layers use key 1000, so the key alone does not decide what is replaced; it also matters
// whether a layer carries an image or a colour.
TEST(AppearanceChangeSetTest, LayersReplaceOnlyTheSameKindOfLayer)
{
    VisualLayer imageOnly;
    imageOnly.key = 1000;
    imageOnly.image = 0x41000001;
    VisualLayer colourOnly;
    colourOnly.key = 1000;
    colourOnly.colour = Color{1.0f, 1.0f, 1.0f, 1.0f};

    AppearanceChangeSet target;
    ASSERT_TRUE(target.AddLayer(colourOnly));
    ASSERT_TRUE(target.AddLayer(imageOnly));
    VisualLayer otherImage = imageOnly;
    otherImage.image = 0x41000002;
    ASSERT_TRUE(target.AddLayer(otherImage));
    ASSERT_EQ(target.layers.size(), 2u) << "the image layer was replaced, the colour layer kept";
    // Image 0 identifies the colour layer, which keeps its place at the front.
    EXPECT_EQ(target.layers.front().image, 0u);
    EXPECT_EQ(target.layers.back().image, 0x41000002u);
    EXPECT_TRUE(target.AddLayer(otherImage)) << "an identical layer replaces itself";
    EXPECT_EQ(target.layers.size(), 2u);
}

TEST(AppearanceChangeSetTest, PartModeAppliesOnlyPartsAndReplacesBySameId)
{
    AppearanceChangeSet variant = MakeFullSet();
    variant.parts.front().model = 0x04000001;
    AppearanceChangeSet target;
    VisualPart old;
    old.id = 7;
    // A kind that the variant's part does not set. It reads 0 after the call, which shows that the
    // old part is replaced as a whole and not merged field by field.
    old.kind = 9;
    target.parts.push_back(old);
    ASSERT_TRUE(variant.ApplyTo(target, AppearanceChangeSet::kPartMode, 0.5f));
    ASSERT_EQ(target.parts.size(), 1u);
    EXPECT_EQ(target.parts.front().model, 0x04000001u);
    EXPECT_EQ(target.parts.front().kind, 0u);
    EXPECT_TRUE(target.materialOverrides.empty());
    EXPECT_TRUE(target.layers.empty());

    // Change mode is the counterpart: the same variant now leaves the parts out and applies the
    // other lists.
    AppearanceChangeSet changes;
    ASSERT_TRUE(variant.ApplyTo(changes, AppearanceChangeSet::kChangeMode, 0.5f));
    EXPECT_TRUE(changes.parts.empty());
    EXPECT_EQ(changes.materialOverrides.size(), 1u);
    EXPECT_EQ(changes.meshOverrides.size(), 1u);
    EXPECT_EQ(changes.layers.size(), 1u);
}

} // namespace appearance_change_set_test
