// The client's component sequence over every creation type, both values of the self-moving
// flag and the script description, with a double creator for every component type: which
// components an entity gets, in which order, and what a failing step leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/util/ProcessMode.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// A component that knows nothing but its type number, enough for the entity to file it and for the
// tests to find it again.
class TypedDouble final : public EntityComponentBase {
public:
    explicit TypedDouble(std::uint32_t type) : m_type(type) {}
    const GUID* GetClassID() override { return &IID_Base; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return m_type; }

private:
    std::uint32_t m_type;
};

// The types in the order their creators were called. MakeDouble notes the type before it decides
// to fail, so a failing step is the last entry although nothing was attached for it.
std::vector<std::uint32_t> g_created;
// The starting value matches no component type, so no creator fails unless a test picks one.
std::uint32_t g_failingType = 0xFFFFFFFFu;

// The creator table holds plain function pointers, and the call does not say which type is wanted.
// The type is therefore a template argument, which gives each one a function of its own.
template <std::uint32_t Type> HRESULT MakeDouble(EntityConstructionRequest&, EntityComponent** out)
{
    g_created.push_back(Type);
    if (Type == g_failingType) return E_FAIL;
    *out = new TypedDouble(Type);
    return S_OK;
}

// Unfolds into one SetClientComponentCreator call per type, from 0 up to kEntityComponentTypeCount
// - 1, so no step is left out for want of a creator.
template <std::uint32_t... Types> void InstallDoubles(std::integer_sequence<std::uint32_t, Types...>)
{
    (SetClientComponentCreator(Types, &MakeDouble<Types>), ...);
}

class ClientComponentSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDoubles(std::make_integer_sequence<std::uint32_t, kEntityComponentTypeCount>());
        g_created.clear();
        g_failingType = 0xFFFFFFFFu;
        // An existing registry is left in place; one is installed only when there is none, since
        // the script test asks for a base DID.
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        m_savedMode = GetProcessModeWord();
        SetProcessModeWord(kClientProcessMode);
    }
    // The creator table and the process mode reach beyond the fixture, so both are put back; the
    // components come off the entity first.
    void TearDown() override
    {
        entity.DetachAllComponents();
        ResetClientComponentCreators();
        SetProcessModeWord(m_savedMode);
    }

    // Runs the sequence with a fresh request on the fixture's one entity. Its components stay
    // attached afterwards, so a test that creates twice has to detach them in between.
    HRESULT Create(std::int32_t creationType, std::uint32_t flags, DID did = InvalidDID)
    {
        EntityConstructionRequest request;
        request.entity = &entity;
        request.creationType = creationType;
        request.dataID = did;
        auto* info = new EntityCreationInfo();
        info->flags = flags;
        info->dataID = did;
        request.creationInfo.Attach(info);
        return CreateClientEntityComponents(request, kConstructedByCode);
    }
    bool Has(std::uint32_t type) const { return entity.GetComponent(type) != nullptr; }

    WorldEntity entity;
    std::uint32_t m_savedMode = 0;
};

struct StepCase {
    std::int32_t creationType;
    std::uint32_t flags;
    std::vector<std::uint32_t> expected;
};

// Steps 2-12, 15-17 are the same for everyone.
std::vector<std::uint32_t> Common(bool group3)
{
    std::vector<std::uint32_t> order;
    // Type 25 is step 1 and exists for creation types 1 and 7 only. The fourteen after it are
    // steps 2 to 12, from 24 to 34, and 15 to 17, which are 11, 19 and 17. Steps 13 and 14 need
    // animation properties, which these requests do not have.
    if (group3) order.push_back(25);
    for (std::uint32_t type : {24u, 26u, 10u, 8u, 5u, 1u, 9u, 12u, 7u, 4u, 34u, 11u, 19u, 17u}) order.push_back(type);
    return order;
}
std::vector<std::uint32_t> With(std::vector<std::uint32_t> order, std::initializer_list<std::uint32_t> more)
{
    order.insert(order.end(), more);
    return order;
}

// Flag 2 chooses between two tails. Creation type 7 with flag 2 gives 25, the fourteen common
// ones, then 23, 20, 3, 33 and 31, twenty in all; with flag 0 it ends in 23, 22, 31. Types without
// group 3 get no 22 tail.
TEST_F(ClientComponentSequence, everyCreationTypeGetsItsComponentsInTheFixedOrder)
{
    const StepCase cases[] = {
        {1, 0, With(Common(true), {22, 31})},
        {1, 2, With(Common(true), {20, 3, 33, 31})},
        {2, 0, Common(false)},
        {3, 0, Common(false)},
        {3, 2, With(Common(false), {20, 3, 33, 31})},
        {4, 0, Common(false)},
        {5, 0, Common(false)},
        {6, 0, Common(false)},
        {7, 0, With(Common(true), {23, 22, 31})},
        {7, 2, With(Common(true), {23, 20, 3, 33, 31})},
        {8, 0, With(Common(false), {23})},
        {9, 0, Common(false)},
        {0, 0, Common(false)},    // "other"
        {42, 2, With(Common(false), {20, 3, 33, 31})},
    };
    for (const StepCase& c : cases) {
        g_created.clear();
        ASSERT_EQ(Create(c.creationType, c.flags), S_OK);
        EXPECT_EQ(g_created, c.expected) << "creation type " << c.creationType << " flags " << c.flags;
        EXPECT_LE(std::count(g_created.begin(), g_created.end(), 31u), 1) << "31 at most once whichever branch runs";
        for (std::uint32_t type : c.expected) EXPECT_TRUE(Has(type)) << type;
        // The next case uses the same entity, and leftovers would make its Has checks pass for
        // components it never got.
        entity.DetachAllComponents();
    }
}

// Types 2 and 6 belong to steps 13 and 14. The request carries no initial properties, so both
// steps are skipped although doubles for them are installed.
TEST_F(ClientComponentSequence, withoutTheAnimationPropertiesThereIsNoAnimationOrScriptComponent)
{
    ASSERT_EQ(Create(1, 0), S_OK);
    EXPECT_FALSE(Has(2));
    EXPECT_FALSE(Has(6));
}

TEST_F(ClientComponentSequence, aScriptDescriptionGetsTheGameComponentLastExceptInToolMode)
{
    // A DID inside the range of data type 69 is what marks the description as a script; the offset
    // 5 just picks one in it.
    const DID script = DataTypeRegistry::GetBaseDID(69) + 5;
    ASSERT_EQ(Create(3, 0, script), S_OK);
    ASSERT_FALSE(g_created.empty());
    EXPECT_EQ(g_created.back(), 18u);
    entity.DetachAllComponents();

    g_created.clear();
    SetProcessModeWord(0x80000011u);
    ASSERT_EQ(Create(3, 0, script), S_OK);
    EXPECT_FALSE(Has(18));
}

// Type 34 is step 12, and creation type 1 also runs step 1, so exactly eleven components are
// attached before the failure. They are not rolled back: the caller gets E_FAIL and an entity that
// still holds them.
TEST_F(ClientComponentSequence, aFailureAtStepTwelveKeepsTheFirstElevenAndEndsTheSequence)
{
    g_failingType = 34;
    // The counts run on across tests, so only differences from this copy mean anything.
    const ClientComponentCounts before = GetClientComponentCounts();
    EXPECT_EQ(Create(1, 0), E_FAIL);
    for (std::uint32_t type : {25u, 24u, 26u, 10u, 8u, 5u, 1u, 9u, 12u, 7u, 4u}) EXPECT_TRUE(Has(type)) << type;
    EXPECT_FALSE(Has(34));
    EXPECT_EQ(g_created.back(), 34u) << "nothing after the failing step was created";
    // The eleven attached count; the entity does not, the failure does.
    const ClientComponentCounts after = GetClientComponentCounts();
    EXPECT_EQ(after.components - before.components, 11u);
    EXPECT_EQ(after.entities, before.entities);
    EXPECT_EQ(after.failures - before.failures, 1u);
}

TEST_F(ClientComponentSequence, aCompletedSequenceCountsTheEntityAndEachAttachedComponent)
{
    const ClientComponentCounts before = GetClientComponentCounts();
    ASSERT_EQ(Create(1, 0), S_OK);
    const ClientComponentCounts after = GetClientComponentCounts();
    EXPECT_EQ(after.entities - before.entities, 1u);
    EXPECT_EQ(after.components - before.components, g_created.size());
    EXPECT_EQ(after.failures, before.failures);
}

// A missing creator is no failure: the step for type 8 is skipped, the next one, type 5, still
// runs, and the result stays S_OK.
TEST_F(ClientComponentSequence, aTypeWithoutCreatorIsPassedOver)
{
    SetClientComponentCreator(8, nullptr);
    ASSERT_EQ(Create(2, 0), S_OK);
    EXPECT_FALSE(Has(8));
    EXPECT_TRUE(Has(5));
}

// A creator that changes the creator table while an entity is being built: the steps after
// it read the table as it is then, whatever an earlier entity with the same conditions got.
HRESULT MakeDoubleAndSwapLaterCreators(EntityConstructionRequest& request, EntityComponent** out)
{
    // This creator stands in for type 9, which is step 8, so all three changes concern steps that
    // have not run yet.
    SetClientComponentCreator(4, nullptr);              // step 11, planned: now passed over
    SetClientComponentCreator(12, nullptr);             // step 9
    SetClientComponentCreator(34, &MakeDouble<34>);     // step 12, absent before: now made
    // Passes on to the ordinary double, so type 9 is still recorded and attached.
    return MakeDouble<9>(request, out);
}

// Guards against reusing a step plan from an earlier entity. The first one is built without a
// creator for 34; the second has the same creation type but a changed table, and must follow the
// table.
TEST_F(ClientComponentSequence, tableChangesBetweenAndDuringEntitiesAreFollowed)
{
    WorldEntity first;
    SetClientComponentCreator(34, nullptr);
    EntityConstructionRequest request;
    request.entity = &first;
    request.creationType = 2;
    ASSERT_EQ(CreateClientEntityComponents(request, kConstructedByCode), S_OK);
    EXPECT_EQ(first.GetComponent(34), nullptr);
    first.DetachAllComponents();

    // Between two entities of the same conditions.
    SetClientComponentCreator(34, &MakeDouble<34>);
    SetClientComponentCreator(8, nullptr);
    g_created.clear();
    ASSERT_EQ(Create(2, 0), S_OK);
    EXPECT_TRUE(Has(34));
    EXPECT_FALSE(Has(8));
    entity.DetachAllComponents();

    // During one: step 8's creator removes step 9's and 11's and installs step 12's.
    SetClientComponentCreator(34, nullptr);
    SetClientComponentCreator(9, &MakeDoubleAndSwapLaterCreators);
    g_created.clear();
    ASSERT_EQ(Create(2, 0), S_OK);
    EXPECT_TRUE(Has(9));
    EXPECT_FALSE(Has(12));
    EXPECT_TRUE(Has(7));
    EXPECT_FALSE(Has(4));
    EXPECT_TRUE(Has(34));
    // Type 8 is still without a creator from the second entity, 12 and 4 were removed while this
    // one was being built, and 34 came in just in time. 7 between them shows that the sequence
    // went on.
    EXPECT_EQ(g_created, (std::vector<std::uint32_t>{24, 26, 10, 5, 1, 9, 7, 34, 11, 19, 17}));
}

TEST(ClientComponentSteps, theTableHoldsTheTwentyThreeStepsInOrder)
{
    std::uint8_t last = 0;
    for (const ComponentStep& step : kClientComponentSteps) {
        // The two branches of steps 19 on share their numbers.
        if (step.condition == ComponentStepCondition::kPassiveGroup3) continue;
        EXPECT_GT(step.step, last);
        last = step.step;
    }
    EXPECT_EQ(kClientComponentSteps.back().step, 23);
    EXPECT_EQ(kClientComponentSteps.back().componentType, 18);
}

} // namespace

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Steps 13 and 14 (animation and script components) need property 978, or a record 1233 that
// holds 46.
class AnimationCondition : public ::testing::Test {
protected:
    // Record 1233 lists both 46 and 47 as members, so a record holding only 47 is a proper one and
    // the case without 46 fails on the member, not on the definition.
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        PropertyDefinition* record = proptest::MakeDefinition(1233, PropertyType::Struct);
        record->memberList.Add(46);
        record->memberList.Add(47);
        table->AddDefinition(record);
        table->AddDefinition(proptest::MakeDefinition(978, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(46, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(47, PropertyType::Int));
    }
    // As a member it is constructed before SetUp runs, so it is already in place when the
    // definitions are added to the table.
    proptest::PropertyTestWorld world;
};

TEST_F(AnimationCondition, holdsForPropertyNineSevenEightOrARecordHoldingFortySix)
{
    // One request to build: with or without 978, and with a record holding the given member or no
    // record at all.
    struct Case {
        const char* what;
        bool set978;
        std::int32_t recordMember; // 0: no record
        bool applies;
    };
    const Case cases[] = {
        {"neither", false, 0, false},
        {"978", true, 0, true},
        {"1233 holding 46", false, 46, true},
        {"1233 without 46", false, 47, false},
    };
    for (const Case& c : cases) {
        EntityConstructionRequest request;
        if (c.set978) {
            PropertyValue value(978);
            ASSERT_TRUE(value.SetInt(1));
            ASSERT_TRUE(request.initialProperties.Set(value));
        }
        if (c.recordMember != 0) {
            PropertyValue record(1233);
            // Both record cases store the same 5, so the difference in their results comes from
            // the member's id.
            ASSERT_TRUE(PropertyValueNested::SetObjectInt(record, static_cast<PropertyID>(c.recordMember), 5));
            ASSERT_TRUE(request.initialProperties.Set(record));
        }
        // Asks the condition directly; no entity or creator is involved.
        EXPECT_EQ(ComponentStepApplies(ComponentStepCondition::kAnimated, request), c.applies) << c.what;
    }
}

} // namespace
