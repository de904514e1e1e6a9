/*
 * Loads one landblock's scenery and static entities from in-memory fakes and checks what the
 * placement pass leaves behind. Two fixtures share that pattern: SetUp points global hooks at
 * fixture members, a helper runs Load, and the test reads the placed records, exclusions or
 * pending creations. The first fixture feeds scenes keyed by terrain vertex, while the second
 * feeds entity descriptions through an LBI and needs property definitions registered first.
 * Because the hooks are process-wide, they have to be installed before a load and cleared again
 * before the fixture members they point to are destroyed.
 */
#include <gtest/gtest.h>

#include "engine/shared/cell/block/BlockEntities.h"

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/region/ScenePlacementDesc.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/region/EntityDescSet.h"
#include "BlockTestWorld.h"

using namespace blocktest;

namespace {

constexpr DID kTreeScene = 0x3C000001, kTree = 0x47000010, kLoopScene = 0x3C000002, kGrove = 0x3C000003;

// Scatters trees up to 4 units either side of the anchor in x and y, at half to one and a half
// times their size, asking for 2 units of spacing. The ground cover test checks its scales against
// these limits.
std::unique_ptr<ScenePlacementDesc> ScatterRule(float frequency)
{
    auto rule = std::make_unique<ScenePlacementDesc>();
    rule->frequency = frequency;
    rule->offsetMin = Vec3(-4.0f, -4.0f, 0.0f);
    rule->offsetMax = Vec3(4.0f, 4.0f, 0.0f);
    rule->headingMax = 360.0f;
    rule->scaleMin = Vec3(0.5f, 0.5f, 0.5f);
    rule->scaleMax = Vec3(1.5f, 1.5f, 1.5f);
    rule->spacingRadius = 2.0f;
    rule->variants.push_back(ObjectVariant(kTree));
    return rule;
}

// Vertices 0, 3, 6 and so on carry the tree scene by default. A test that needs other scenery
// clears vertexScenes and fills it again before LoadBlock, since each load reads the map afresh.
class BlockEntitiesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetBlockPlacementScratchForTesting();
        SetBlockObjectSource(&source);
        SetBlockEntityHost(&host);
        std::vector<std::unique_ptr<SceneVariant>> variants;
        variants.push_back(RuleVariant(ScatterRule(0.7f)));
        variants.push_back(RuleVariant(ScatterRule(0.7f)));
        source.scenes[kTreeScene] = MakeScene(std::move(variants));
        for (std::uint32_t v = 0; v < kVertexCount; v += 3)
            source.vertexScenes[v] = kTreeScene;
    }
    void TearDown() override
    {
        // The source and host are members and die soon after this, so the global pointers are
        // dropped while they still point at live objects.
        SetBlockObjectSource(nullptr);
        SetBlockEntityHost(nullptr);
        SetBlockWarningHook(nullptr);
    }
    std::unique_ptr<BlockEntities> LoadBlock()
    {
        auto entities = std::make_unique<BlockEntities>();
        Position block;
        block.CopyLocation(Block(1, 10, 20));
        // A function that returns a value cannot use ASSERT, so a failed Load is only recorded
        // here and the object is still handed back.
        EXPECT_TRUE(entities->Load(block, InvalidDID, nullptr));
        return entities;
    }
    // A block whose only scenery is a grove of ground cover on its last vertex.
    std::unique_ptr<BlockEntities> LoadGroveBlock()
    {
        // With no variants in the group, the scenery can come from defaultPlacement alone, which
        // is the rule the ground cover tests are about.
        auto* grove = MakeScene({});
        grove->defaultPlacement = ScatterRule(1.0f);
        source.scenes[kGrove] = grove;
        // Without this the tree scenes from SetUp would be loaded next to the grove.
        source.vertexScenes.clear();
        source.vertexScenes[288] = kGrove;
        return LoadBlock();
    }

    FakeSource source;
    FakeHost host;
};

TEST_F(BlockEntitiesTest, placingTheSameBlockTwiceGivesIdenticalRecords)
{
    auto first = LoadBlock();
    auto second = LoadBlock();
    // Two empty loads would also be equal, and the loop below would then pass without comparing
    // anything.
    ASSERT_FALSE(first->placedObjects.empty());
    ASSERT_EQ(first->placedObjects.size(), second->placedObjects.size());
    std::size_t entityRecords = 0;
    for (std::size_t i = 0; i < first->placedObjects.size(); ++i) {
        const PlacedSceneObject& a = *first->placedObjects[i];
        const PlacedSceneObject& b = *second->placedObjects[i];
        EXPECT_EQ(a.objectId, b.objectId);
        EXPECT_EQ(a.hasFrame, b.hasFrame);
        // Compared with no tolerance: the second load must repeat the first exactly, so placement
        // may not depend on how many blocks were loaded before.
        EXPECT_TRUE(a.frame == b.frame) << i;
        EXPECT_EQ(a.scale, b.scale);
        // Records come in two kinds: those without a frame are entity placements, those with one
        // mark ground that a rule has claimed. Counting the first kind shows that the rules
        // produced objects and not just marks.
        if (!a.hasFrame) ++entityRecords;
    }
    EXPECT_GT(entityRecords, 0u);
}

TEST_F(BlockEntitiesTest, placedObjectsKeepTheirSpacingAndStayInTheBlock)
{
    auto entities = LoadBlock();
    std::vector<const PlacedSceneObject*> rules;
    for (const PlacedSceneObject* r : entities->placedObjects)
        if (r->hasFrame && r->radius > 0.0f) rules.push_back(r);
    // At least two records are needed, or the pair loop would have nothing to compare.
    ASSERT_GT(rules.size(), 1u);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const Vec3& p = rules[i]->frame.origin;
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LT(p.x, 160.0f);
        // Visits each pair once, the later record against the earlier one, and it is the earlier
        // record's radius that sets the limit.
        for (std::size_t j = 0; j < i; ++j) {
            const Vec3 d = p - rules[j]->frame.origin;
            // Squared values avoid a root. With a radius of 2 the squared gap must exceed 4 -
            // 0.001 = 3.999; the small slack absorbs float rounding.
            EXPECT_GT(d.x * d.x + d.y * d.y, (rules[j]->radius) * (rules[j]->radius) - 1e-3f);
        }
    }
}

TEST_F(BlockEntitiesTest, aSceneThatContainsItselfStopsAtTheDepthLimitAndThePassGoesOn)
{
    std::vector<std::unique_ptr<SceneVariant>> loop;
    // Each visit to this scene gives one tree and then enters the same scene again, so only the
    // depth limit can end the recursion.
    loop.push_back(ObjectVariant(kTree));
    loop.push_back(NestedVariant(kLoopScene));
    source.scenes[kLoopScene] = MakeScene(std::move(loop));
    source.vertexScenes.clear();
    source.vertexScenes[0] = kLoopScene;
    // Trees from this vertex show that reaching the limit on vertex 0 ends that one scene and not
    // the whole pass.
    source.vertexScenes[1] = kTreeScene;
    auto entities = LoadBlock();
    std::size_t trees = 0;
    for (const PlacedSceneObject* r : entities->placedObjects)
        if (!r->hasFrame && r->objectId == kTree) ++trees;
    // One tree per nesting level up to the limit, then the scenery of vertex 1.
    EXPECT_GT(trees, kMaxSceneNestingDepth);
    EXPECT_LT(trees, kMaxSceneNestingDepth + 40);
}

TEST_F(BlockEntitiesTest, missingAndInvalidScenesPlaceNothing)
{
    source.vertexScenes.clear();
    // This DID has no entry in source.scenes, so GetSceneData returns null for it.
    source.vertexScenes[5] = 0x3C0000FF;
    auto entities = LoadBlock();
    EXPECT_TRUE(entities->placedObjects.empty());
    std::vector<Position> out;
    // A vertex whose scene cannot be found is a failure, whereas index 289, one past the last
    // vertex, counts as having nothing to place and succeeds. Both leave the list empty.
    EXPECT_FALSE(entities->PlaceVertexScene(5, out));
    EXPECT_TRUE(entities->PlaceVertexScene(289, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(BlockEntitiesTest, groundCoverCollectsTheDefaultRulePositionsIntoTheCallersList)
{
    auto entities = LoadGroveBlock();
    std::vector<Position> out;
    EXPECT_TRUE(entities->PlaceVertexScene(288, out));
    std::vector<Position> again;
    // This call follows a full Load and another collecting call and must still agree with the
    // first, so collecting may not be influenced by what an earlier pass left behind.
    EXPECT_TRUE(entities->PlaceVertexScene(288, again));
    // The pointer to the caller's list must not outlast the call, or a later pass could write into
    // a vector that is gone.
    EXPECT_EQ(entities->collectList, nullptr);
    EXPECT_FALSE(out.empty());
    ASSERT_EQ(out.size(), again.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(out[i] == again[i]);
}

TEST_F(BlockEntitiesTest, groundCoverPlacementsCarryTheEntityAndItsScaleAtTheSamePositions)
{
    auto entities = LoadGroveBlock();
    std::vector<Position> positions;
    ASSERT_TRUE(entities->PlaceVertexScene(288, positions));
    std::vector<BlockVertexPlacement> placements;
    ASSERT_TRUE(entities->PlaceVertexScene(288, placements));
    EXPECT_EQ(entities->collectPlacements, nullptr);
    // Both overloads must yield the same objects in the same order, because the loop pairs them by
    // index.
    ASSERT_EQ(placements.size(), positions.size());
    ASSERT_FALSE(placements.empty());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        EXPECT_EQ(placements[i].dataID, kTree);
        EXPECT_TRUE(placements[i].position == positions[i]);
        EXPECT_GE(placements[i].scale.x, 0.5f);
        EXPECT_LE(placements[i].scale.x, 1.5f);
    }
}

TEST_F(BlockEntitiesTest, collectWorldObjectsReportsEntityPlacementsOnlyWithPlacedIds)
{
    auto entities = LoadBlock();
    std::vector<BlockWorldObject> objects;
    EXPECT_TRUE(entities->CollectWorldObjects(objects, true));
    std::size_t expected = 0;
    for (const PlacedSceneObject* r : entities->placedObjects)
        if (!r->hasFrame) ++expected;
    ASSERT_EQ(objects.size(), expected);
    for (const BlockWorldObject& o : objects) {
        EXPECT_EQ(o.kind, 4u);
        EXPECT_EQ(InstanceIDKind(o.id), 5u);
        // Scenery carries no second id, unlike the static entity checked further down, whose
        // secondID repeats its id.
        EXPECT_EQ(o.secondID, kInvalidEntityInstanceID);
        EXPECT_EQ(o.dataID, kTree);
    }
    // In hex digits from the top, 05 is the kind, 1 the region, 0A and 14 the block's x of 10 and
    // y of 20, and the final 3 the index.
    EXPECT_EQ(MakePlacedObjectID(3, 1, 10, 20, 0), 0x0510A14000000003ull);
    // This index needs a seventh hex digit. The result is the invalid id, not one whose index
    // spills into the digits above.
    EXPECT_EQ(MakePlacedObjectID(0x1000000, 1, 10, 20, 0), kInvalidEntityInstanceID);
}

TEST_F(BlockEntitiesTest, isBlockedSkipsPlacedObjectsWithAFrameButNoSlot)
{
    BlockEntities entities;
    PlacedSceneObject pending, done;
    Frame here;
    here.origin = Vec3(10.0f, 10.0f, 0.0f);
    pending.SetFrame(here);
    pending.SetSpacing(5.0f, false, true);
    entities.placedObjects.push_back(&pending);
    // The probe is 1 unit from a record with a radius of 5, so distance alone would block it.
    // Having no slot is what makes the record not count.
    EXPECT_FALSE(entities.IsBlocked(Vec3(11.0f, 10.0f, 0.0f), 0.0f, false, false));
    done.SetFrame(here);
    done.SetSpacing(5.0f, false, true);
    // Zero is a real slot, so it must not be read as unset.
    done.SetSlot(0);
    entities.placedObjects.push_back(&done);
    EXPECT_TRUE(entities.IsBlocked(Vec3(11.0f, 10.0f, 0.0f), 0.0f, false, false));
    // Same probe and same records, with only the last flag changed: when it is set, this record no
    // longer blocks.
    EXPECT_FALSE(entities.IsBlocked(Vec3(11.0f, 10.0f, 0.0f), 0.0f, false, true));
    // Both records are locals declared after entities and are destroyed before it, so the list is
    // emptied to leave its destructor no pointers to dead records.
    entities.placedObjects.clear();
}

} // namespace

namespace {

using proptest::InlineValue;

// Ids for array elements: kShapeStruct is the type of a box or cylinder entry, kClassEntry that of
// one block class in property 1230.
constexpr PropertyID kShapeStruct = 0x10009001, kClassEntry = 0x10009002;

// Feeds static entities through an LBI that the fixture holds. No vertex has a scene here, so what
// loads comes from the descriptions given to Add.
class StaticEntitiesTest : public testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        // A PropertyValue is built from its id alone, so the ids the tests use are defined with
        // their types before a value is made.
        table->AddDefinition(proptest::MakeDefinition(1150, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(519, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(1231, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(1230, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kShapeStruct, PropertyType::Struct));
        table->AddDefinition(proptest::MakeDefinition(kClassEntry, PropertyType::Enum));
        for (PropertyID id : {1069u, 1458u, 1457u})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Vector3));
        for (PropertyID id : {1068u, 1774u})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        ResetBlockPlacementScratchForTesting();
        // Creation types are cached across lookups, so one found by an earlier test could
        // otherwise carry over.
        ResetCachedCreationTypesForTesting();
        SetBlockObjectSource(&source);
        SetBlockEntityHost(&host);
        Warnings().clear();
        SetBlockWarningHook(&CaptureWarning);
        // The fixture keeps the creation reference until TearDown. FakeSource only borrows the
        // pointer and adds a reference for each caller.
        lbi = new LBI();
        source.lbi = lbi;
    }
    void TearDown() override
    {
        lbi->Release();
        SetBlockObjectSource(nullptr);
        SetBlockEntityHost(nullptr);
        SetBlockWarningHook(nullptr);
    }
    static PropertyValue Vector(PropertyID id, const Vec3& v)
    {
        PropertyValue value(id);
        value.SetVector3(v);
        return value;
    }
    static PropertyValue FloatValue(PropertyID id, float f)
    {
        PropertyValue value(id);
        value.SetFloat(f);
        return value;
    }
    // Puts one description at (80, 80), the middle of a 160 unit block, with its creation type
    // stored as property 1150. The returned reference points into the LBI's list, so take what you
    // need from it before the next Add.
    EntityDesc& Add(std::uint32_t type, InstanceID id, std::uint32_t creationType, PropertyCollection extra = {})
    {
        EntityDesc desc(type, 0x47000030);
        desc.RTIID = id;
        desc.frame.origin = Vec3(80.0f, 80.0f, 0.0f);
        extra.Set(InlineValue(1150, creationType));
        desc.SetOwnProperties(extra);
        lbi->entitySet->descs.push_back(desc);
        return lbi->entitySet->descs.back();
    }
    // Call this after the Adds that should count, because the descriptions are read during Load.
    // Different classDataID values let a test put the same entities into blocks of different
    // classes.
    std::unique_ptr<BlockEntities> Load(DID classDataID)
    {
        auto entities = std::make_unique<BlockEntities>();
        Position block;
        block.CopyLocation(Block(1, 10, 20));
        EXPECT_TRUE(entities->Load(block, classDataID, nullptr));
        return entities;
    }

    proptest::PropertyTestWorld properties;
    FakeSource source;
    FakeHost host;
    LBI* lbi = nullptr;
};

TEST_F(StaticEntitiesTest, exclusionShapesComeFromTheBoxAndCylinderProperties)
{
    PropertyValue boxes(519);
    PropertyValue box(kShapeStruct);
    // The corners are mixed on purpose: x runs from 2 down to -2 while y runs from -1 up to 1. The
    // box must come out sorted per axis, with min x -2 and max x 2.
    box.MakePayloadUnique()->SetMember(1069, Vector(1069, Vec3(2.0f, -1.0f, 0.0f)));
    box.MakePayloadUnique()->SetMember(1458, Vector(1458, Vec3(-2.0f, 1.0f, 3.0f)));
    boxes.Append(box);
    PropertyValue broken(kShapeStruct);
    broken.MakePayloadUnique()->SetMember(1069, Vector(1069, Vec3(0.0f, 0.0f, 0.0f)));
    boxes.Append(broken);
    // An intact box after the broken one tells stopping from skipping: skipping would give two
    // boxes.
    boxes.Append(box);
    std::vector<ExclusionBox> outBoxes;
    std::vector<ExclusionCylinder> outCylinders;
    // A malformed element shortens the result but is not an error, so the call still returns true.
    EXPECT_TRUE(BuildExclusionShapes(boxes, outBoxes, outCylinders));
    ASSERT_EQ(outBoxes.size(), 1u); // the element without 1458 ends the walk
    EXPECT_EQ(outBoxes[0].min[0], -2.0f);
    EXPECT_EQ(outBoxes[0].max[0], 2.0f);
    EXPECT_EQ(outBoxes[0].max[2], 3.0f);

    PropertyValue cylinders(1231);
    PropertyValue cylinder(kShapeStruct);
    cylinder.MakePayloadUnique()->SetMember(1457, Vector(1457, Vec3(1.0f, 2.0f, 3.0f)));
    cylinder.MakePayloadUnique()->SetMember(1068, FloatValue(1068, 4.0f));
    cylinder.MakePayloadUnique()->SetMember(1774, FloatValue(1774, 5.0f));
    cylinders.Append(cylinder);
    EXPECT_TRUE(BuildExclusionShapes(cylinders, outBoxes, outCylinders));
    ASSERT_EQ(outCylinders.size(), 1u);
    EXPECT_EQ(outCylinders[0].radius, 4.0f);
    EXPECT_EQ(outCylinders[0].height, 5.0f);
    // Property 1457 is the position, so its third number becomes z, while 1068 gives the radius
    // and 1774 the height.
    EXPECT_EQ(outCylinders[0].z, 3.0f);
}

// A cell object filter that refuses one creation type and keeps what it was asked.
class RefusingCellObjectFilter final : public CellObjectFilter {
public:
    std::uint32_t refusedType = 0;
    std::vector<CellObjectCandidate> asked;
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid != CellObjectFilter::InterfaceId && iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // A successful query hands the caller a reference to release, so the count goes up before
        // the pointer is returned.
        AddRef();
        *out = static_cast<CellObjectFilter*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // Does not delete at zero, because the filter is a local of the test that declares it.
    std::uint32_t Release() override { return --refs; }
    bool Accept(const CellObjectCandidate& object, const std::uint32_t*, std::uint32_t count) override
    {
        // Recorded before the decision, so refused objects appear in asked as well.
        asked.push_back(object);
        EXPECT_EQ(count, 0u) << "a static entity has no attachment records";
        return object.creationType != refusedType;
    }
    // Starts at 1 for the test itself, so a balanced run ends at 1 again.
    std::uint32_t refs = 1;
};

TEST_F(StaticEntitiesTest, theFiledCellObjectFilterDecidesWhichStaticEntitiesCount)
{
    ServiceRegistry::ResetForTesting();
    EXPECT_EQ(GetStaticEntityFilter(), nullptr) << "nothing filed: every entity counts";
    RefusingCellObjectFilter filter;
    filter.refusedType = kCreationTypeUniqueClientOnlyImmobile;
    ServiceRegistry::Get()->Register(CLSID_CellObjectFilterService, &filter);
    ASSERT_NE(GetStaticEntityFilter(), nullptr);

    const EntityDesc& kept = Add(7, 0x0100000000000001ull, kCreationTypeUniqueDynamicImmobile);
    // Read now because the next Add appends to the list that kept refers into.
    const DID definition = kept.GetSourceDID();
    Add(7, 0x0100000000000002ull, kCreationTypeUniqueClientOnlyImmobile);
    auto entities = Load(InvalidDID);
    ASSERT_EQ(filter.asked.size(), 2u);
    EXPECT_EQ(filter.asked[0].creationType, kCreationTypeUniqueDynamicImmobile);
    EXPECT_EQ(filter.asked[0].definition, definition);
    EXPECT_EQ(entities->staticExclusions.size(), 1u) << "the refused one is skipped";
    // Makes the registry give up its reference while the filter is still alive.
    ServiceRegistry::ResetForTesting();
    EXPECT_EQ(filter.refs, 1u) << "every reference taken was given back";
}

TEST_F(StaticEntitiesTest, staticEntitiesBecomeExclusionsByKindValidityAndBlockClass)
{
    PropertyCollection onlyClass7;
    PropertyValue classes(1230);
    classes.Append(InlineValue(kClassEntry, 7));
    onlyClass7.Set(classes);
    // Of these four, the two of type 7 become exclusions. The type 5 entity is left out without a
    // message, and the type 6 one, with a shared static creation type, causes the warning checked
    // below.
    Add(7, 0x0100000000000001ull, kCreationTypeUniqueDynamicImmobile);
    Add(7, 0x0100000000000002ull, kCreationTypeUniqueClientOnlyImmobile, onlyClass7);
    Add(5, 0x0100000000000003ull, kCreationTypeUniqueClientOnlyImmobile);
    Add(6, 0x0100000000000004ull, kCreationTypeSharedStaticImmobile);

    auto plain = Load(InvalidDID);
    ASSERT_EQ(plain->staticExclusions.size(), 2u);
    EXPECT_TRUE(plain->staticExclusions[0]->enabled);
    // Entity 2 lists only class 7 in property 1230, so a block without a class keeps its exclusion
    // but disabled. Entity 1 has no such list and is enabled.
    EXPECT_FALSE(plain->staticExclusions[1]->enabled);
    ASSERT_EQ(Warnings().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the position text unchecked.
    EXPECT_EQ(Warnings()[0].rfind("Entity (IID: 0x0100000000000004 pos: ", 0), 0u) << Warnings()[0];
    std::vector<BlockWorldObject> objects;
    plain->CollectWorldObjects(objects, false);
    EXPECT_TRUE(objects.empty());

    auto class7 = Load(7);
    ASSERT_EQ(class7->staticExclusions.size(), 2u);
    EXPECT_TRUE(class7->staticExclusions[1]->enabled);
    class7->CollectWorldObjects(objects, false);
    // Entity 2 is reported now that its class matches; entity 1 is dynamic and not yet created, so
    // it is absent.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].kind, 2u);
    EXPECT_EQ(objects[0].id, 0x0100000000000002ull);
    EXPECT_EQ(objects[0].secondID, objects[0].id);

    // The dynamic one waits for creation; with collect-only nothing is created.
    BlockEntities::CreationMap none;
    EXPECT_TRUE(class7->CollectCreationInfos(none, true));
    EXPECT_EQ(class7->pendingCreations.size(), 1u);
    EXPECT_EQ(class7->pendingCreations.count(0x0100000000000001ull), 1u);
    EXPECT_TRUE(host.created.empty());
    // The collect-only call left the entity in pendingCreations, so this one can still create it
    // and then empties the map.
    EXPECT_TRUE(class7->CollectCreationInfos(none, false));
    EXPECT_TRUE(class7->pendingCreations.empty());
    EXPECT_EQ(host.created.size(), 1u);
}

TEST_F(StaticEntitiesTest, aDynamicEntityThatSlidesIntoAnotherBlockIsDestroyed)
{
    // Reports an entity one block further along x than it was placed. The entity is a member, so
    // destroying it just records the reason and the same object can be handed out again.
    class SlidingHost final : public BlockEntityHost {
    public:
        WorldEntity* CreateEntity(EntityCreationInfo*) override { return &entity; }
        std::uint32_t PlaceEntity(WorldEntity*, const ResolvedPosition& p) override
        {
            placed = p.position;
            return result;
        }
        Position GetEntityPosition(WorldEntity*) override
        {
            Position slid = placed;
            slid.blockX = static_cast<std::uint8_t>(placed.blockX + 1);
            return slid;
        }
        void DestroyEntity(WorldEntity*, std::int32_t reason) override { destroyed.push_back(reason); }
        RefString Describe(WorldEntity*) override { return RefString("e"); }
        WorldEntity entity;
        Position placed;
        std::uint32_t result = 0;
        std::vector<std::int32_t> destroyed;
    } sliding;
    SetBlockEntityHost(&sliding);
    // Declared after sliding and so destroyed before it, which keeps the installed host alive for
    // as long as entities exists.
    BlockEntities entities;
    // No Load runs here, so the block that the entity's final position is held against is set by
    // hand.
    entities.location.CopyLocation(Block(1, 10, 20));
    EntityDesc desc(7, 0x47000030);
    desc.frame.origin = Vec3(5.0f, 5.0f, 0.0f);
    // Placing returns 0, a success, so the failure comes from the blocks alone: x is 11 afterwards
    // where 10 was wanted.
    EXPECT_FALSE(entities.CreateDynamicEntity(0x0100000000000009ull, desc));
    EXPECT_EQ(sliding.destroyed, (std::vector<std::int32_t>{3}));
    ASSERT_FALSE(Warnings().empty());
    EXPECT_NE(Warnings().back().find("due to placement sliding"), std::string::npos);
    // A nonzero code makes placing itself fail, which gives a different warning from sliding.
    sliding.result = 1;
    EXPECT_FALSE(entities.CreateDynamicEntity(0x0100000000000009ull, desc));
    EXPECT_EQ(Warnings().back().rfind("Couldn't place dynamic entity e at ", 0), 0u);
}

} // namespace
