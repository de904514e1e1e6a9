#include "game/client/targeting/TargetFilters.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/object/InterfaceHolder.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/Bytes.h"

using namespace physicstest;

namespace {

constexpr PropertyID kCategory = 294;
constexpr PropertyID kStateProperty = 0x100005D6;
constexpr PropertyID kRequiredBits = 0x1000102B;
// No test here sets this property on an entity, so the owner rule only meets candidates without
// one.
constexpr PropertyID kOwnerProperty = 0x10000B70;
// This id and the next two are used for values handed to filters, not for properties of an entity.
constexpr PropertyID kTargetList = 6000;
constexpr PropertyID kWord = 6001;
constexpr PropertyID kNumber = 6002;
constexpr InstanceID kTargetPlayer = 0x0200000000000001ull;      // kind 2, no flags
constexpr InstanceID kFlag2Player = 0x0200040000000002ull; // kind 2, flag 2

// Static, because the lambdas in SetUp capture nothing and can reach only static data. SetUp
// resets just the call counter, so a test that changes scripted or count must put it back to true
// or 0 before it ends.
struct ScriptAnswers {
    static inline bool scripted = true;
    static inline int scriptedCalls = 0;
    static inline std::uint32_t count = 0;
};

class TargetFiltersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The definitions give each id its type, so they must be in place before a test builds
        // values from these ids.
        if (MasterProperty* table = MasterProperty::Get()) {
            const std::pair<PropertyID, PropertyType> definitions[] = {
                {kCategory, PropertyType::Enum},
                {kStateProperty, PropertyType::Enum},
                {kRequiredBits, PropertyType::Bitfield32},
                {kOwnerProperty, PropertyType::InstanceID},
                {kTargetList, PropertyType::Array},
                {kWord, PropertyType::UInt32},
                {kNumber, PropertyType::Int},
            };
            for (const auto& [id, type] : definitions)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        }
        TargetFilterScripts scripts;
        scripts.AcceptScripted = [](WorldEntity*, std::uint32_t, InstanceID, const PropertyCollection&) {
            ++ScriptAnswers::scriptedCalls;
            return ScriptAnswers::scripted;
        };
        // This check passes for any candidate, so no refusal in these tests comes from it.
        scripts.MeetsCheck = [](WorldEntity*, const PropertyCollection&) { return true; };
        // The verdict works like the result of Test: 0 lets the candidate through, and the 2 used
        // below refuses it.
        scripts.CountVerdict = [](WorldEntity*, bool, const PropertyCollection&) { return ScriptAnswers::count; };
        SetTargetFilterScripts(scripts);
        ScriptAnswers::scriptedCalls = 0;
    }
    void TearDown() override { SetTargetFilterScripts(TargetFilterScripts()); }

    // Attach takes over the reference a new filter starts with, so the tests never call Release.
    // The raw pointer they keep for changing settings is valid only while the returned holder
    // lives; dropping the result would destroy the filter at once.
    template <class T> InterfaceHolder<ObjectFilter> Hold(T* filter)
    {
        InterfaceHolder<ObjectFilter> holder;
        holder.Attach(filter);
        return holder;
    }
    // Gives the entity a category even when it is 0. A test that needs an entity with no category
    // at all calls world.Make directly.
    WorldEntity* Make(InstanceID id, std::uint32_t category)
    {
        WorldEntity* entity = world.Make(id, kPhysicsKindMobile);
        PropertyValue bits(kCategory);
        bits.SetEnum(category);
        world.properties.Set(entity, bits, 0);
        return entity;
    }
    void SetState(WorldEntity* entity, std::uint32_t state)
    {
        PropertyValue value(kStateProperty);
        value.SetEnum(state);
        world.properties.Set(entity, value, 0);
    }
    static WorldObjectRef RefOf(WorldEntity* entity) { return WorldObjectRef::FromEntity(entity); }

    PhysicsTestWorld world;
};

TEST_F(TargetFiltersTest, targetFilterRefusesOtherKindsAndFlaggedEntitiesUnlessAllowed)
{
    auto* filter = new TargetFilter();
    auto holder = Hold(filter);
    // There is no entity behind this reference, so the refusal has to come from the kind alone.
    EXPECT_EQ(1u, filter->Test(WorldObjectRef(nullptr, kWotVirtual, 5))); // before any entity look-up
    EXPECT_EQ(1u, filter->Test(WorldObjectRef(nullptr, kWotMobileEntity, 5)));
    WorldEntity* entity = Make(0x70, 0);
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));
    // The same entity passed a moment ago, so this one property turns the answer, and allowFlagged
    // turns it back.
    world.properties.SetBool(entity, 895, true);
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
    filter->allowFlagged = true;
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));
    filter->neverList.Add(0x70); // the entity-filter lists still apply
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
}

TEST_F(TargetFiltersTest, categoryFilterNeedsEveryBitOfItsMask)
{
    auto* filter = new TargetCategoryFilter();
    auto holder = Hold(filter);
    filter->categoryMask = 0x6;
    // 0x2 & 0x6 is 0x2, so one bit is missing. In the next case 0xE & 0x6 is 0x6, and the extra
    // bit 0x8 does no harm.
    EXPECT_EQ(1u, filter->Test(RefOf(Make(0x71, 0x2))));
    EXPECT_EQ(0u, filter->Test(RefOf(Make(0x72, 0xE))));
    EXPECT_EQ(1u, filter->Test(RefOf(world.Make(0x73, kPhysicsKindMobile)))); // no category
}

TEST_F(TargetFiltersTest, scriptedFilterAsksTheScriptLastAndOnlyForReadyCandidates)
{
    auto* filter = new ScriptedTargetFilter();
    auto holder = Hold(filter);
    EXPECT_EQ(kWotMobileEntity, filter->GetTypeMask());
    filter->requiredBits = 0x3;
    // Category and state are right from the start, so the first refusals below can be put down to
    // one setting each.
    WorldEntity* entity = Make(0x74, 0x1004F);
    SetState(entity, 4);
    PropertyValue bits(kRequiredBits);
    bits.SetBitfield32(0x7);
    world.properties.Set(entity, bits, 0);
    EXPECT_EQ(1u, filter->Test(RefOf(entity))); // the target defaults want a game component
    filter->needGameComponent = false;
    // 0x4 has none of the bits in 0x3, while 0x7 has both.
    bits.SetBitfield32(0x4);
    world.properties.Set(entity, bits, 0);
    EXPECT_EQ(1u, filter->Test(RefOf(entity))); // the required bits are missing
    bits.SetBitfield32(0x7);
    world.properties.Set(entity, bits, 0);
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));
    // Three tests have run but only the last reached the script; the component and bit checks
    // refused the first two before it was asked.
    EXPECT_EQ(1, ScriptAnswers::scriptedCalls);
    ScriptAnswers::scripted = false;
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
    ScriptAnswers::scripted = true;
    // The script would say yes again, but state 3 is refused before it is asked, so the count
    // stays at 2.
    SetState(entity, 3);
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
    EXPECT_EQ(2, ScriptAnswers::scriptedCalls);

    WorldEntity* player = Make(kTargetPlayer, 0x1004F); // kind-2 candidates are never scripted targets
    SetState(player, 4);
    // The value still holds 0x7 from above, so the player lacks none of the required bits and is
    // refused for its kind.
    world.properties.Set(player, bits, 0);
    EXPECT_EQ(1u, filter->Test(RefOf(player)));

    SetTargetFilterScripts(TargetFilterScripts()); // no scripts: refuse
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
}

TEST_F(TargetFiltersTest, ruleFilterDefaultsRefuseUnflaggedPlayersAndAllowSpecialCategoriesOnRequest)
{
    auto* filter = new TargetRuleFilter();
    auto holder = Hold(filter);
    EXPECT_EQ(kWotMobileEntity, filter->GetTypeMask());
    EXPECT_TRUE(filter->needGameComponent);
    filter->needGameComponent = false; // the test entities have no game component
    EXPECT_EQ(1u, filter->Test(RefOf(Make(kTargetPlayer, 0x1004F))));
    filter->acceptPlainKind2 = true;
    // Adding 1 gives a new entity its own id and leaves the high digits, which hold kind and
    // flags, as they were. Players get through here while acceptUnowned is still off.
    EXPECT_EQ(0u, filter->Test(RefOf(Make(kTargetPlayer + 1, 0x1004F))));
    EXPECT_EQ(1u, filter->Test(RefOf(Make(kFlag2Player, 0x1004F))));
    // Each player setting covers its own group: accepting plain players did not let the flagged
    // one in.
    filter->acceptFlag2 = true;
    EXPECT_EQ(0u, filter->Test(RefOf(Make(kFlag2Player + 1, 0x1004F))));

    // 0xD00001 shares only bit 0x1 with the mask 0x1004F, so it cannot pass as an ordinary
    // category and depends on acceptSpecialCategory.
    WorldEntity* special = Make(0x80, 0xD00001);
    EXPECT_EQ(1u, filter->Test(RefOf(special)));
    filter->acceptSpecialCategory = true;
    EXPECT_EQ(0u, filter->Test(RefOf(special)));
    EXPECT_EQ(1u, filter->Test(RefOf(Make(0x81, 0x1)))); // neither the mask nor the special bits

    // Inside the category mask the owner decides.
    WorldEntity* unowned = Make(0x82, 0x1004F);
    EXPECT_EQ(1u, filter->Test(RefOf(unowned)));
    filter->acceptUnowned = true;
    EXPECT_EQ(0u, filter->Test(RefOf(unowned)));
    // An entity with no state set has just passed; state 2 is enough to refuse it.
    SetState(unowned, 2);
    EXPECT_EQ(1u, filter->Test(RefOf(unowned)));
}

TEST_F(TargetFiltersTest, ruleFilterChecksDataIdsAndTheCountScript)
{
    auto* filter = new TargetRuleFilter();
    auto holder = Hold(filter);
    filter->needGameComponent = false;
    filter->acceptUnowned = true;
    WorldEntity* entity = Make(0x90, 0x1004F);
    PropertyValue list(kTargetList);
    PropertyValue id(kWord);
    ASSERT_TRUE(id.SetUInt(0x70000001));
    ASSERT_TRUE(list.Append(id));
    PropertyValue number(kNumber);
    // An Int can go into the list but is not taken over as a data id, so one key remains out of
    // two entries.
    number.SetInt(0x70000002);
    ASSERT_TRUE(list.Append(number)); // not a UInt32: skipped
    filter->SetAllowedDataIDs(list);
    EXPECT_EQ(1u, filter->allowedDataIDs.Count());
    EXPECT_EQ(1u, filter->Test(RefOf(entity))); // its description is not allowed
    filter->SetAllowedDataIDs(number); // not a list: unchanged
    EXPECT_EQ(1u, filter->allowedDataIDs.Count());
    // An empty set means no restriction on data ids, not that nothing is allowed.
    filter->allowedDataIDs.Clear();
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));

    PropertyValue counted(kNumber);
    counted.SetInt(1);
    filter->countProperties.Set(counted);
    ScriptAnswers::count = 2;
    EXPECT_EQ(1u, filter->Test(RefOf(entity)));
    // Puts the shared answer back to its starting value as well, since SetUp does not.
    ScriptAnswers::count = 0;
    EXPECT_EQ(0u, filter->Test(RefOf(entity)));
}

TEST_F(TargetFiltersTest, rangeFilterStoresNoNegativeRange)
{
    auto* filter = new TargetRangeFilter();
    auto holder = Hold(filter);
    // A negative range is stored as 0, so a later comparison does not meet a negative radius.
    filter->SetRange(-5.0f);
    EXPECT_EQ(0.0f, filter->range);
    filter->SetRange(7.5f);
    EXPECT_EQ(7.5f, filter->range);
}

// An entity of the special categories is measured by its footprint box against a sphere around
// the origin raised to the box's middle height (the filter once took its shape's distance).
TEST_F(TargetFiltersTest, rangeFilterMeasuresSpecialCategoriesByTheirFootprintBox)
{
    // A local struct can have no captures but may have a static member function, whose plain
    // address the footprint source takes.
    struct Footprint {
        static bool Box(WorldEntity*, const Vec3& at, Vec3& minimum, Vec3& maximum)
        {
            // Five units along x from where the entity stands, two wide and deep, one high.
            minimum = Vec3{at.x + 4.0f, at.y - 1.0f, at.z + 10.0f};
            maximum = Vec3{at.x + 6.0f, at.y + 1.0f, at.z + 11.0f};
            return true;
        }
    };
    auto* filter = new TargetRangeFilter();
    auto holder = Hold(filter);
    filter->needGameComponent = false;
    filter->acceptSpecialCategory = true;
    WorldEntity* special = Make(0x90, 0xD00001);
    // The box begins 4 units away, so 4.5 reaches it and 3.9 further down does not. If height
    // counted, the distance would be about 10.8 (4 across, 10 up) and both ranges would fail.
    filter->SetRange(4.5f);
    EXPECT_EQ(1u, filter->Test(RefOf(special))) << "no footprint source: no box";
    SetTargetFootprintSource(&Footprint::Box);
    // The nearest point is 4 away; the box's height does not count (the sphere is raised to it).
    EXPECT_EQ(0u, filter->Test(RefOf(special)));
    filter->SetRange(3.9f);
    EXPECT_EQ(1u, filter->Test(RefOf(special)));
    // TearDown clears only the scripts, so the footprint source must be cleared here or later
    // tests would still measure with this box.
    SetTargetFootprintSource(nullptr);
}

// Serialize works in both directions; InitForWrite is what makes the archive collect bytes. The
// result is a copy that outlives the local archive.
template <class T> testsupport::Bytes WriteFilter(T& filter)
{
    MemoryArchive archive;
    archive.InitForWrite();
    filter.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return testsupport::Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// An archive built on existing bytes reads, so the same Serialize call now fills the filter. The
// error is returned rather than checked here, because some tests expect one.
template <class T> HRESULT ReadFilter(const testsupport::Bytes& bytes, T& filter)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    filter.Serialize(archive);
    return archive.IsInError() ? archive.GetError() : S_OK;
}

TEST_F(TargetFiltersTest, savedFormsFollowTheEntityFilter)
{
    auto* filter = new TargetFilter();
    auto holder = Hold(filter);
    filter->allowFlagged = true;
    // The closing 01 is allowFlagged, saved after the entity filter's own fields. The category
    // filter likewise ends with its mask: 0x1004F, low byte first, is 4F 00 01 00.
    const testsupport::Bytes expected =
        testsupport::HexBytes("FFFFFFFF 00000000 00000000 00000000 00000000 00 00 00 00 01");
    EXPECT_BYTES_EQ(expected, WriteFilter(*filter));

    auto* category = new TargetCategoryFilter();
    auto categoryHolder = Hold(category);
    category->categoryMask = 0x1004F;
    EXPECT_BYTES_EQ(testsupport::HexBytes("FFFFFFFF 00000000 00000000 00000000 00000000 00 00 00 00"
                                          " 00000000 00 4F000100"),
                    WriteFilter(*category));

    auto* bad = new TargetFilter();
    auto badHolder = Hold(bad);
    testsupport::Bytes flagTwo = expected;
    // The last byte is the allowFlagged flag, and 2 must be rejected rather than read as true.
    flagTwo.back() = 2;
    EXPECT_NE(S_OK, ReadFilter(flagTwo, *bad));
}

TEST_F(TargetFiltersTest, ruleAndRangeFiltersRoundTripTheirSettings)
{
    auto* range = new TargetRangeFilter();
    auto holder = Hold(range);
    range->acceptFlag3 = true;
    range->countArgument = false;
    range->allowedDataIDs.InsertKey(0x70000001);
    PropertyValue check(kNumber);
    check.SetInt(3);
    range->checkProperties.Set(check);
    range->origin = PhysicsTestWorld::Outdoor(3, 4, 10.0f, 20.0f);
    range->SetRange(12.0f);
    const testsupport::Bytes written = WriteFilter(*range);

    auto* back = new TargetRangeFilter();
    auto backHolder = Hold(back);
    ASSERT_EQ(S_OK, ReadFilter(written, *back));
    EXPECT_TRUE(back->acceptFlag3);
    EXPECT_FALSE(back->countArgument);
    // The test never set this field or the category mask, so both checks show that defaults
    // survive a save and a load.
    EXPECT_TRUE(back->requireState4);
    EXPECT_NE(nullptr, back->allowedDataIDs.FindNode(0x70000001));
    EXPECT_EQ(1u, back->checkProperties.Count());
    EXPECT_EQ(12.0f, back->range);
    EXPECT_EQ(0x1004Fu, back->categoryMask);
    // Writing the copy again must give identical bytes. This also covers the origin, which has no
    // check of its own above.
    EXPECT_BYTES_EQ(written, WriteFilter(*back));

    testsupport::Bytes cut = written;
    // One missing byte at the end must surface as an error, not as a filter with a partly read
    // last field.
    cut.pop_back();
    auto* shortRead = new TargetRangeFilter();
    auto shortHolder = Hold(shortRead);
    EXPECT_NE(S_OK, ReadFilter(cut, *shortRead));
}

} // namespace
