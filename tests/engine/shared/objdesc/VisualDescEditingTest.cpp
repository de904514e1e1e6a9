// Whole-description operations: flattening along parents loaded from the database (and
// refusing parent cycles), merging, copying, combining, subtracting, part inheritance and
// removal, slot editing with the -1.0 suppression, and appearance resolution.
#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/objdesc/ObjDescArchives.h"
#include "engine/shared/objdesc/ObjDescWorld.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceChangeSet.h"

namespace visual_desc_editing_test {

using objdesctest::Info;
using objdesctest::MarkedVariant;
using objdesctest::ObjDescWorld;
using objdesctest::Write;

// The tests store descriptions under the first three DIDs, and the appearance tests store their
// table under kTable. Nothing in this file is stored under kSlotTable, so slot edits and
// flattening have to treat it as a plain number.
constexpr DID kDescA = 0x1F000001;
constexpr DID kDescB = 0x1F000002;
constexpr DID kDescC = 0x1F000003;
constexpr DID kTable = 0x20000001;
constexpr std::uint32_t kSlotTable = 0x20000002;

VisualPart Part(std::uint32_t id, std::uint32_t parentId = 0, std::uint32_t kind = 0, std::uint32_t model = 0)
{
    VisualPart part;
    part.id = id;
    part.parentId = parentId;
    part.kind = kind;
    part.model = model;
    return part;
}

float SlotValue(const VisualDesc& desc, std::uint32_t partId, std::uint32_t table, std::uint32_t key)
{
    const VisualPart* part = desc.FindPart(partId);
    // The odd start value comes back both for a missing part and for a key the part does not hold,
    // since a failed GetSlotValue leaves its output alone. It must differ from
    // AppearanceInfo::kSuppressed, which is a stored value.
    float value = -12345.0f;
    if (part != nullptr) part->GetSlotValue(table, key, value);
    return value;
}

// NewDesc builds on the heap for Store, which drops the reference it is given; the pointer must
// not be used after that call.
class VisualDescEditingTest : public ObjDescWorld {
protected:
    // A description with a top part 3 (model M) and a child part 5 of kind 1.
    VisualDesc* NewDesc(std::uint32_t parent, float scale)
    {
        auto* desc = new VisualDesc();
        desc->parent = parent;
        desc->scale = Vec3{scale, 1.0f, 1.0f};
        desc->scaleFactor1 = scale;
        // Part 3 goes in first so that part 5 finds its parent and gets linked. EXPECT is used
        // because gtest's ASSERT macros return without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(desc->AddPart(Part(3, 0, 0, 0x04000001)));
        EXPECT_TRUE(desc->AddPart(Part(5, 3, 1)));
        return desc;
    }
};

TEST_F(VisualDescEditingTest, FlattenMergesTheChainFarthestAncestorFirst)
{
    VisualDesc* c = NewDesc(0, 2.0f);
    c->SetSlotValue(3, kSlotTable, 1, 0.1f);
    c->SetSlotValue(3, kSlotTable, 2, 0.1f);
    c->AddPart(Part(7, 3, 2));
    Store(kDescC, c);
    VisualDesc* b = NewDesc(kDescC, 3.0f);
    b->SetSlotValue(3, kSlotTable, 1, 0.2f);
    Store(kDescB, b);
    VisualDesc a;
    a.parent = kDescB;
    a.scale = Vec3{0.5f, 1.0f, 1.0f};
    a.SetSlotValue(2, kSlotTable, 9, 0.9f);
    ASSERT_TRUE(a.AddPart(Part(3)));
    a.SetSlotValue(3, kSlotTable, 1, 0.3f);

    EXPECT_FALSE(a.Flatten(a)) << "never into itself";
    VisualDesc flat;
    ASSERT_TRUE(a.Flatten(flat));
    // Scales multiply along the chain: x is 2.0 * 3.0 * 0.5 = 3.0, and factor 1 is 2.0 * 3.0 * 1.0
    // = 6.0 because a leaves its factor at the default.
    EXPECT_FLOAT_EQ(flat.scale.x, 3.0f);
    EXPECT_FLOAT_EQ(flat.scaleFactor1, 6.0f);
    EXPECT_EQ(flat.parent, 0u) << "out's own parent is not touched";
    EXPECT_EQ(flat.GetTopPartID(), 3u);
    EXPECT_EQ(SlotValue(flat, 3, kSlotTable, 1), 0.3f) << "the nearest description wins";
    EXPECT_EQ(SlotValue(flat, 3, kSlotTable, 2), 0.1f);
    EXPECT_EQ(SlotValue(flat, 2, kSlotTable, 9), 0.9f);
    ASSERT_NE(flat.FindPart(7), nullptr);
    // Links have to point at flat's own parts; one left pointing into an ancestor would dangle
    // once that object is freed.
    EXPECT_EQ(flat.FindPart(7)->parentLink, flat.FindPart(3));
    EXPECT_EQ(flat.FindPart(3)->model, 0x04000001u);

    DataIDSet dependencies;
    // The model appears only in the ancestors, as a's own part 3 has none, so finding it proves
    // that dependencies come from the whole chain.
    a.CollectFlattenedDependencies(dependencies);
    EXPECT_TRUE(dependencies.Contains(DataID(0x04000001, 0)));
}

TEST_F(VisualDescEditingTest, FlattenFailsOnAMissingParentOrAParentCycle)
{
    VisualDesc orphan;
    orphan.parent = 0x1F000099;
    VisualDesc out;
    EXPECT_FALSE(orphan.Flatten(out));

    Store(kDescA, NewDesc(kDescB, 1.0f));
    Store(kDescB, NewDesc(kDescA, 1.0f));
    VisualDesc start;
    // The walk from start goes A, B, A. Since start itself is not on the loop, comparing each
    // ancestor with the starting description would never end the walk; the DIDs already visited
    // have to be known.
    start.parent = kDescA;
    EXPECT_FALSE(start.Flatten(out)) << "A and B name each other";
    Store(kDescC, NewDesc(kDescC, 1.0f));
    start.parent = kDescC;
    EXPECT_FALSE(start.Flatten(out)) << "C names itself";
    VisualLayerList layers;
    EXPECT_FALSE(start.GetLayers(layers));
    AppearanceChangeSet set;
    EXPECT_TRUE(start.CollectAppearance(3, set)) << "collecting skips the looping parent";
}

TEST_F(VisualDescEditingTest, SlotEditsInheritPartsAndSuppressParentKeys)
{
    VisualDesc* parent = NewDesc(0, 1.0f);
    parent->SetSlotValue(5, kSlotTable, 1, 0.5f);
    Store(kDescB, parent);
    VisualDesc desc;
    desc.parent = kDescB;
    ASSERT_TRUE(desc.AddPart(Part(3)));

    EXPECT_TRUE(desc.SetSlotValue(2, kSlotTable, 1, 0.4f));
    EXPECT_EQ(desc.parts.Count(), 1u) << "the root part never inherits";
    EXPECT_FALSE(desc.SetSlotValue(0, kSlotTable, 1, 0.4f));
    EXPECT_FALSE(desc.SetSlotValue(5, 0, 1, 0.4f));

    // Part 5 is missing here. Removing a key only the parent has keeps it here, suppressed;
    // the part comes from the parent (id, parent id, kind only).
    EXPECT_TRUE(desc.RemoveSlotValue(5, kSlotTable, 1, 0.0f));
    // The parent holds 0.5 under this key. Merely erasing it here would let that value return on
    // flattening, so a suppressing entry is stored in the inherited part 5.
    EXPECT_EQ(SlotValue(desc, 5, kSlotTable, 1), AppearanceInfo::kSuppressed);
    const VisualPart* inherited = desc.FindPart(5);
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->parentId, 3u);
    EXPECT_EQ(inherited->kind, 1u);
    EXPECT_EQ(inherited->model, 0u);
    EXPECT_EQ(inherited->parentLink, desc.FindPart(3));
    EXPECT_FALSE(desc.RemoveSlotValue(5, kSlotTable + 1, 1, 0.0f)) << "nobody has that slot";

    // Key 2 exists only here. Nothing in the parent needs hiding, so removal erases it outright
    // and SlotValue falls back to its start value.
    EXPECT_TRUE(desc.SetSlotValue(5, kSlotTable, 2, 0.7f));
    EXPECT_EQ(SlotValue(desc, 5, kSlotTable, 2), 0.7f);
    EXPECT_TRUE(desc.RemoveSlotValue(5, kSlotTable, 2, 0.0f));
    EXPECT_EQ(SlotValue(desc, 5, kSlotTable, 2), -12345.0f);
    EXPECT_FALSE(desc.SetSlotValue(9, kSlotTable, 1, 0.1f)) << "neither here nor in the parent";

    VisualDesc::SlotList slots;
    EXPECT_TRUE(desc.GetPartSlots(5, slots));
    EXPECT_EQ(slots.size(), 1u);
    EXPECT_TRUE(desc.ClearPartSlots(5));
    EXPECT_TRUE(desc.FindPart(5)->slots.empty());
    EXPECT_FALSE(desc.ClearPartSlots(0));
    EXPECT_FALSE(desc.GetPartSlots(9, slots));
}

TEST_F(VisualDescEditingTest, InheritedPartAdoptsTheChildrenItHasInTheParent)
{
    VisualDesc* parent = NewDesc(0, 1.0f);
    parent->AddPart(Part(8, 5, 4));
    Store(kDescB, parent);
    VisualDesc desc;
    desc.parent = kDescB;
    ASSERT_TRUE(desc.AddPart(Part(3)));
    // Here 8 hangs directly under 3, while in the parent it hangs under 5. Inheriting 5 turns the
    // chain 3, 8 into 3, 5, 8.
    ASSERT_TRUE(desc.AddPart(Part(8, 3, 4)));
    ASSERT_TRUE(desc.InheritPart(5));
    VisualPart* five = desc.FindPart(5);
    VisualPart* eight = desc.FindPart(8);
    EXPECT_EQ(eight->parentLink, five);
    // The id has to change with the link: parentId is what gets stored, and links are rebuilt from
    // it on reading.
    EXPECT_EQ(eight->parentId, 5u);
    EXPECT_EQ(five->childLinks, std::vector<VisualPart*>{eight});
    EXPECT_TRUE(desc.FindPart(3)->childLinks == std::vector<VisualPart*>{five}) << "8 left its old parent";
    // Removing the top part takes 5 and 8 with it, so five and eight dangle from here on and
    // topPart has to be cleared.
    EXPECT_TRUE(desc.RemovePartTree(3));
    EXPECT_TRUE(desc.parts.IsEmpty());
    EXPECT_EQ(desc.topPart, nullptr);
}

TEST_F(VisualDescEditingTest, AddPartRefusesATakenKindButKeepsThePartUnlinked)
{
    VisualDesc desc;
    ASSERT_TRUE(desc.AddPart(Part(3)));
    ASSERT_TRUE(desc.AddPart(Part(5, 3, 1)));
    // Kind 1 under part 3 is already held by part 5. The false result reports the refused link,
    // not an unchanged description: part 6 is in the map afterwards.
    EXPECT_FALSE(desc.AddPart(Part(6, 3, 1)));
    ASSERT_NE(desc.FindPart(6), nullptr);
    EXPECT_EQ(desc.FindPart(6)->parentLink, nullptr);
    EXPECT_EQ(desc.FindPart(3)->childLinks.size(), 1u);
    EXPECT_TRUE(desc.AddPart(Part(7, 99, 1))) << "a missing parent leaves the part unlinked";
    EXPECT_EQ(desc.GetTopPartID(), 3u);
}

TEST_F(VisualDescEditingTest, CombineCopiesAcrossParentsAndPrunesWithinOne)
{
    // Neither parent is stored in this test, so Combine has to decide by comparing the parent
    // DIDs, without loading them.
    VisualDesc base;
    base.parent = kDescB;
    base.AddPart(Part(3));
    base.AddPart(Part(5, 3, 1));
    base.AddPart(Part(6, 3, 2));
    VisualDesc other;
    other.parent = kDescB;
    other.AddPart(Part(3));
    other.AddPart(Part(5, 3, 1, 0x04000002));
    other.SetSlotValue(5, kSlotTable, 1, 0.5f);

    ASSERT_TRUE(base.Combine(other));
    EXPECT_EQ(base.FindPart(6), nullptr) << "parts the other lacks are removed";
    ASSERT_NE(base.FindPart(5), nullptr);
    EXPECT_EQ(SlotValue(base, 5, kSlotTable, 1), 0.5f);

    VisualDesc stranger;
    stranger.parent = kDescC;
    stranger.scaleFactor2 = 4.0f;
    ASSERT_TRUE(base.Combine(stranger));
    EXPECT_EQ(base.parent, kDescC);
    EXPECT_TRUE(base.parts.IsEmpty()) << "a different parent makes it a plain copy";
    EXPECT_EQ(base.scaleFactor2, 4.0f);
}

TEST_F(VisualDescEditingTest, SubtractRemovesSlotValuesOrWholePartTrees)
{
    VisualDesc desc;
    desc.AddPart(Part(3));
    desc.AddPart(Part(5, 3, 1));
    desc.AddPart(Part(8, 5, 1));
    desc.AddPart(Part(6, 3, 2));
    desc.SetSlotValue(6, kSlotTable, 1, 0.5f);
    desc.SetSlotValue(6, kSlotTable, 2, 0.5f);
    desc.SetSlotValue(2, kSlotTable, 4, 0.5f);

    VisualDesc removed;
    // Part 5 carries no slots, which asks for the whole tree; part 6 gets a slot below, which
    // limits the removal to the keys listed there. Only table and key matter in that slot: its 0.0
    // still removes the stored 0.5.
    removed.AddPart(Part(5));
    removed.AddPart(Part(6));
    removed.SetSlotValue(6, kSlotTable, 1, 0.0f);
    removed.SetSlotValue(2, kSlotTable, 4, 0.0f);
    ASSERT_TRUE(desc.Subtract(removed));
    EXPECT_EQ(desc.FindPart(5), nullptr);
    EXPECT_EQ(desc.FindPart(8), nullptr) << "the whole tree under 5 goes";
    ASSERT_NE(desc.FindPart(6), nullptr);
    EXPECT_EQ(SlotValue(desc, 6, kSlotTable, 1), -12345.0f);
    EXPECT_EQ(SlotValue(desc, 6, kSlotTable, 2), 0.5f);
    EXPECT_TRUE(desc.rootPart.slots.empty());
    EXPECT_TRUE(desc.Subtract(VisualDesc())) << "subtracting an empty description changes nothing";
    // Part 3 has no slots, so its whole tree goes, including 6, while the same object also serves
    // as the list of what to remove.
    EXPECT_TRUE(desc.Subtract(desc));
    EXPECT_EQ(desc.FindPart(6), nullptr);
}

TEST_F(VisualDescEditingTest, CopiesAreMergesAndWriteTheSameBytes)
{
    VisualDesc* source = NewDesc(kDescB, 2.0f);
    source->SetSlotValue(5, kSlotTable, 1, 0.5f);
    VisualLayer layer;
    layer.key = 4;
    layer.image = 0x41000001;
    source->layers.AddOrUpdate(layer);

    VisualDesc copy(*source);
    EXPECT_EQ(copy.parent, kDescB);
    EXPECT_EQ(Write(copy), Write(*source));
    VisualDesc target;
    target.AddPart(Part(11));
    EXPECT_TRUE(source->CopyTo(target));
    EXPECT_EQ(target.FindPart(11), nullptr);
    EXPECT_EQ(Write(target), Write(*source));
    EXPECT_EQ(target.GetTopPartID(), 3u);

    // This has to come after the comparisons: Store gives source a DID, which adds a header to its
    // bytes, and then releases it.
    Store(kDescA, source);
    VisualDesc loaded;
    EXPECT_TRUE(VisualDesc::LoadInto(kDescA, loaded));
    EXPECT_EQ(loaded.parent, kDescB);
    EXPECT_EQ(SlotValue(loaded, 5, kSlotTable, 1), 0.5f);
    EXPECT_FALSE(VisualDesc::LoadInto(kTable, loaded)) << "not a visual description's DID";
    EXPECT_FALSE(VisualDesc::LoadInto(0x1F000099, loaded));
}

class VisualDescAppearanceTest : public VisualDescEditingTest {
protected:
    void SetUp() override
    {
        // The base SetUp creates the cache and registers the types, so it runs before the table is
        // built and written.
        VisualDescEditingTest::SetUp();
        // Key 0x11: part mode adds part 5 with a model and part 9; change mode adds a layer and
        // a mesh override.
        AppearanceTable* table = NewTable();
        AppearanceChangeSet variant = MarkedVariant(0.0f, 0x56000001);
        // Same id, parent and kind as the child that NewDesc makes, so resolving updates that
        // child. Part 9 below has a kind unused under part 3 and is added as a new one.
        VisualPart five = Part(5, 3, 1, 0x04000005);
        five.SetSlot(kSlotTable, Info({{1, 0.25f}}));
        variant.parts.push_back(five);
        variant.parts.push_back(Part(9, 3, 7, 0x04000009));
        VisualLayer layer;
        layer.key = 20;
        layer.image = 0x41000002;
        variant.layers.push_back(layer);
        AddVariant(*table, 0x11, variant);
        AddVariant(*table, 0x22, MarkedVariant(0.0f, 0x56000002));
        Store(kTable, table);
    }
};

TEST_F(VisualDescAppearanceTest, ResolvingAddsAndUpdatesParts)
{
    VisualDesc* parent = NewDesc(0, 1.0f);
    Store(kDescB, parent);
    VisualDesc desc;
    desc.parent = kDescB;
    // desc has no parts of its own; 3 and 5 come from the parent through flattening before the
    // root slot's variant is applied to them.
    desc.SetSlotValue(2, kTable, 0x11, 0.5f);
    VisualDesc resolved;
    ASSERT_TRUE(desc.FlattenAndResolve(resolved));
    ASSERT_NE(resolved.FindPart(5), nullptr);
    EXPECT_EQ(resolved.FindPart(5)->model, 0x04000005u) << "an existing child takes the model";
    EXPECT_EQ(SlotValue(resolved, 5, kSlotTable, 1), 0.25f);
    ASSERT_NE(resolved.FindPart(9), nullptr);
    EXPECT_EQ(resolved.FindPart(9)->parentLink, resolved.FindPart(3));

    VisualDesc missingTable;
    missingTable.SetSlotValue(2, 0x20000099, 0x11, 0.5f);
    VisualDesc out;
    EXPECT_FALSE(missingTable.FlattenAndResolve(out)) << "a slot naming a missing table fails resolution";
}

TEST_F(VisualDescAppearanceTest, CollectAppearanceAppliesAncestorsFirst)
{
    VisualDesc* parent = NewDesc(0, 1.0f);
    // The parent's part 5 brings marker 0x56000002 and desc's root brings 0x56000001. Both
    // override the same part selector, so one entry is left and it shows which came last.
    parent->SetSlotValue(5, kTable, 0x22, 0.5f);
    Store(kDescB, parent);
    VisualDesc desc;
    desc.parent = kDescB;
    desc.SetSlotValue(2, kTable, 0x11, 0.5f);

    AppearanceChangeSet set;
    set.AddLayer(VisualLayer{});
    EXPECT_FALSE(desc.CollectAppearance(0, set));
    EXPECT_FALSE(desc.CollectAppearance(2, set));
    ASSERT_TRUE(desc.CollectAppearance(5, set));
    EXPECT_EQ(set.layers.size(), 1u) << "the set was reset first";
    ASSERT_EQ(set.meshOverrides.size(), 1u);
    EXPECT_EQ(set.meshOverrides.front().mesh, 0x56000001u) << "this description's root acts after the parent's part";
    EXPECT_TRUE(set.parts.empty()) << "change mode brings no parts";
}

TEST_F(VisualDescAppearanceTest, GetLayersAddsTheRootSlotLayersToTheFlattenedOnes)
{
    VisualDesc desc;
    VisualLayer own;
    // Key 10 sorts before the variant's key 20, so the description's own layer comes first in the
    // result.
    own.key = 10;
    own.colour = Color{1.0f, 1.0f, 1.0f, 1.0f};
    desc.layers.AddOrUpdate(own);
    desc.SetSlotValue(2, kTable, 0x11, 0.5f);
    VisualLayerList layers;
    ASSERT_TRUE(desc.GetLayers(layers));
    ASSERT_EQ(layers.Count(), 2u);
    EXPECT_EQ(layers.layers.front().key, 10u);
    EXPECT_EQ(layers.layers.back().image, 0x41000002u);

    VisualDesc bare;
    EXPECT_FALSE(bare.GetLayers(layers)) << "no layers at all";
}

} // namespace visual_desc_editing_test
