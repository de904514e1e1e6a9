// The natives of the targeting objects scripts configure: the reach query request, the target
// filters and the placed-object record.
#include <utility>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/targeting/ReachQuery.h"
#include "game/client/targeting/ReachQueryCallback.h"
#include "game/client/targeting/ReachQueryRequest.h"
#include "game/client/targeting/TargetFilters.h"
#include "game/client/targeting/TargetingValueTypes.h"

// Named, not anonymous: the script natives tests compile in batches with the rest of the
// area, where another source's helpers of the same names would meet these.
namespace targeting_natives_test {

using namespace game_native_test;

constexpr std::uint32_t kReach = 398, kRule = 417, kScripted = 420, kPlain = 421, kCategory = 464, kPlaced = 423;
constexpr std::uint32_t kCollection = 166, kPropertyValue = 39;

class TargetingNatives : public GameNativeFixture {
public:
    void RegisterNatives() override
    {
        ASSERT_EQ(0u, RegisterGameRecordNatives());
        RegisterTargetingValueTypes();
    }
    // A value of an interface-handle type holding the object (the value takes its reference).
    template <class T> static ScriptHandle Hold(std::uint32_t typeId, T* object)
    {
        const ScriptHandle h = NewEmpty(typeId);
        void*& payload = ReferenceTable::Instance().Lookup(h)->payload;
        if (payload != nullptr) static_cast<IUnknown*>(payload)->Release();
        payload = static_cast<IUnknown*>(object);
        return h;
    }
    static Position At(int blockX, float x)
    {
        Position p;
        p.region = 1;
        p.blockX = static_cast<std::uint8_t>(blockX);
        p.blockY = 4;
        p.cell = CellOutside;
        p.frame.origin = Vec3(x, 2.0f, 0.0f);
        return p;
    }
};

TEST_F(TargetingNatives, reachRequestTakesItsEndsAndTargetAndAnswersItsResult)
{
    auto* request = new ReachQueryRequest();
    const ScriptHandle r = Hold(kReach, request);
    Run(0x018E0001, {Handle(r), Handle(NewValue(interp_natives::kPositionType, At(3, 1.0f)))});
    Run(0x018E0002, {Handle(r), Handle(NewValue(interp_natives::kPositionType, At(5, 9.0f)))});
    Call(0x018E0003, Slots{Handle(r)} + Id(0x7000000000000042ull));
    EXPECT_EQ(3, request->start.blockX);
    EXPECT_EQ(5, request->end.blockX);
    EXPECT_EQ(0x7000000000000042ull, request->target);

    // Nothing hit yet: clear, and the result is the end.
    EXPECT_EQ(1, RunInt(0x018E0005, {Handle(r)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x018E0004, {Handle(r)}));
    EXPECT_EQ(5, Payload<Position>(Result().AsInt()).blockX);

    // Something else in the way: blocked, and the result is where it was hit.
    request->OnHit(0x7000000000000001ull, 2.0f, At(4, 4.0f));
    EXPECT_EQ(0, RunInt(0x018E0005, {Handle(r)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x018E0004, {Handle(r)}));
    EXPECT_EQ(4, Payload<Position>(Result().AsInt()).blockX);

    // A value of the type that holds another class, and a position of another type, are refused.
    const ScriptHandle wrong = Hold(kReach, new TargetFilter());
    EXPECT_EQ(NativeStatus::Error, Call(0x018E0005, {Handle(wrong)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x018E0001, {Handle(r), Handle(NewEmpty(kCollection))}));
    EXPECT_EQ(3, request->start.blockX);
}

struct FlagCase {
    NativeId native;
    bool TargetRuleFilter::*flag;
};

TEST_F(TargetingNatives, eachRuleFilterFlagNativeSetsItsOwnFlag)
{
    using F = TargetRuleFilter;
    const FlagCase cases[] = {
        {0x01A10003, &F::acceptPlainKind2}, {0x01A10004, &F::acceptFlag0},   {0x01A10005, &F::acceptUnowned},
        {0x01A10007, &F::requireState4},    {0x01A10008, &F::acceptFlag2},   {0x01A10009, &F::acceptKind2Owned},
        {0x01A1000D, &F::acceptFlag3},      {0x01A10011, &F::acceptSpecialCategory},
    };
    bool F::*const all[] = {&F::countArgument, &F::acceptPlainKind2, &F::acceptFlag0, &F::acceptKind2Owned, &F::acceptFlag2,
                            &F::acceptFlag3,   &F::acceptUnowned,    &F::requireState4, &F::acceptSpecialCategory};
    for (const FlagCase& c : cases) {
        auto* filter = new F();
        const F before = F();
        const ScriptHandle h = Hold(kRule, filter);
        const bool flipped = !(before.*c.flag);
        Run(c.native, {Handle(h), Int(flipped ? 1 : 0)});
        for (bool F::*member : all)
            EXPECT_EQ(member == c.flag ? flipped : before.*member, filter->*member) << std::hex << c.native;
        EXPECT_FALSE(filter->allowFlagged);
    }
}

TEST_F(TargetingNatives, ruleFilterTakesCopiesOfItsCollections)
{
    auto* filter = new TargetRuleFilter();
    const ScriptHandle h = Hold(kRule, filter);
    const ScriptHandle check = NewEmpty(kCollection);
    const ScriptHandle count = NewEmpty(kCollection);
    Run(0x01A10001, {Handle(h), Handle(check)});
    Run(0x01A10006, {Handle(h), Handle(count), Int(0)});
    EXPECT_FALSE(filter->countArgument);
    EXPECT_EQ(NativeStatus::Error, Call(0x01A10006, {Handle(h), Handle(NewEmpty(kPropertyValue)), Int(1)}));
    EXPECT_FALSE(filter->countArgument) << "a refused call changes nothing";

    // A value that is no list leaves the allowed ids as they were.
    filter->allowedDataIDs.InsertKey(0x10000001);
    Run(0x01A10002, {Handle(h), Handle(NewEmpty(kPropertyValue))});
    EXPECT_EQ(1u, filter->allowedDataIDs.Count());
    EXPECT_EQ(NativeStatus::Error, Call(0x01A10002, {Handle(h), Handle(check)}));
}

TEST_F(TargetingNatives, otherFiltersTakeTheirSettingsAndRefuseAnotherClass)
{
    auto* scripted = new ScriptedTargetFilter();
    const ScriptHandle s = Hold(kScripted, scripted);
    Run(0x01A40001, {Handle(s), Word(0x30)});
    Run(0x01A40002, {Handle(s), Handle(NewEmpty(kCollection))});
    Run(0x01A40003, {Handle(s), Word(0x51)});
    Call(0x01A40004, Slots{Handle(s)} + Id(0x7000000000000009ull));
    EXPECT_EQ(0x30u, scripted->requiredBits);
    EXPECT_EQ(0x51u, scripted->scriptArgument);
    EXPECT_EQ(0x7000000000000009ull, scripted->subject);

    auto* plain = new TargetFilter();
    Run(0x01A50001, {Handle(Hold(kPlain, plain)), Int(1)});
    EXPECT_TRUE(plain->allowFlagged);

    auto* category = new TargetCategoryFilter();
    Run(0x01D00001, {Handle(Hold(kCategory, category)), Word(0x1004F)});
    EXPECT_EQ(0x1004Fu, category->categoryMask);

    // The plain filter's type holding a rule filter: not the class the native writes.
    const ScriptHandle other = Hold(kPlain, new TargetRuleFilter());
    EXPECT_EQ(NativeStatus::Error, Call(0x01A50001, {Handle(other), Int(1)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x01A40001, {Handle(Hold(kScripted, new TargetFilter())), Word(1)}));
}

TEST_F(TargetingNatives, placedObjectCopiesAndAnswersItsParts)
{
    PlacedObject source;
    source.position = At(6, 3.0f);
    source.centreOffset = Vec3(0.0f, 0.0f, 1.5f);
    source.radius = 2.5f;
    source.height = 4.0f;
    const ScriptHandle r = NewEmpty(kPlaced);
    Run(0x01A70003, {Handle(r), Handle(NewValue(kPlaced, source))});
    EXPECT_EQ(6, Payload<PlacedObject>(r).position.blockX);
    EXPECT_EQ(4.0f, Payload<PlacedObject>(r).height);

    ASSERT_EQ(NativeStatus::Done, Call(0x01A70004, {Handle(r)}));
    EXPECT_EQ(6, Payload<Position>(Result().AsInt()).blockX);
    ASSERT_EQ(NativeStatus::Done, Call(0x01A70005, {Handle(r)}));
    EXPECT_EQ(1.5f, Payload<Vec3>(Result().AsInt()).z);
    ASSERT_EQ(NativeStatus::Done, Call(0x01A70007, {Handle(r)}));
    EXPECT_EQ(2.5f, Result().AsFloat());

    // Filling from something that is no entity is refused and keeps the record.
    EXPECT_EQ(NativeStatus::Error, Call(0x01A70001, {Handle(r), Handle(NewEmpty(kPlaced))}));
    EXPECT_EQ(NativeStatus::Error, Call(0x01A70002, Slots{Handle(r), Handle(-1), Int(0)} + Double(-1.0)));
    EXPECT_EQ(2.5f, Payload<PlacedObject>(r).radius);
}

TEST_F(TargetingNatives, placedObjectFromAnEntityScalesItsRadius)
{
    constexpr PropertyID kRadius = 1682, kScale = 827;
    physicstest::PhysicsTestWorld world; // brings the property table
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(nullptr, table);
    table->AddDefinition(proptest::MakeDefinition(kRadius, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(kScale, PropertyType::Vector3));
    WorldEntity* entity = world.Make(0x7000000000000077ull, kPhysicsKindMobile);
    PropertyValue radius(kRadius);
    ASSERT_TRUE(radius.SetFloat(2.0f));
    world.properties.values[{entity, kRadius}] = radius;
    world.properties.SetVector(entity, kScale, Vec3(1.5f, 1.0f, 1.0f));

    const ScriptHandle r = NewEmpty(kPlaced);
    const ScriptHandle e = NewEntityStandIn(entity);
    Run(0x01A70002, Slots{Handle(r), Handle(e), Int(0)} + Double(-1.0));
    EXPECT_FLOAT_EQ(3.0f, Payload<PlacedObject>(r).radius);
    Run(0x01A70001, {Handle(r), Handle(e)});
    EXPECT_FLOAT_EQ(3.0f, Payload<PlacedObject>(r).radius) << "an entity without a parent is its own root";
}

// A service that takes every waiting query and keeps its completion object unanswered.
struct TakingCollision final : ReachCollisionService {
    std::int32_t QuerySync(const ReachRay&, const Position&, std::uint32_t, ReachQueryRequest&) override { return 0; }
    std::int32_t QueryAsync(const ReachRay&, const Position&, std::uint32_t, ReachQueryRequest&,
                            ReachQueryCallback& callback) override
    {
        requester = callback.requester;
        ++taken;
        return 0;
    }
    InstanceID requester = kInvalidEntityInstanceID;
    int taken = 0;
};

// The game object's reach query: an endpoint is an id (two slots), a placed-object record and a
// requested eye height. The immediate form answers the service's verdict; the waiting form
// leaves its call waiting while the service holds the query; either refuses an endpoint whose
// shape is no placed-object record, and the waiting one an asker that is no entity.
TEST_F(TargetingNatives, theReachQueryAnswersAtOnceOrLeavesItsCallWaiting)
{
    PlacedObject near, far;
    near.position = At(3, 1.0f);
    far.position = At(3, 9.0f);
    const ScriptHandle a = NewValue(kPlaced, near), b = NewValue(kPlaced, far);
    WorldEntity asker;
    asker.instanceID = 0x7000000000000042ull;
    const ScriptHandle askerHandle = NewEntityStandIn(&asker);
    const auto args = [&](ScriptHandle self, ScriptHandle shapeB) {
        return Slots{Handle(self), Int(0x01000000), Int(5), Handle(a), Float(1.0f),
                     Int(0x01000000), Int(9), Handle(shapeB), Float(1.0f)};
    };
    TakingCollision service;
    SetReachCollisionService(&service);
    ASSERT_EQ(NativeStatus::Done, Call(0x0D3D0002, args(askerHandle, b)));
    EXPECT_EQ(1, Result().AsInt()) << "nothing in the way";
    EXPECT_EQ(NativeStatus::Suspended, Call(0x0D3D0001, args(askerHandle, b)));
    EXPECT_EQ(1, service.taken);
    EXPECT_EQ(asker.instanceID, service.requester) << "the answer is addressed to the asker";

    EXPECT_EQ(NativeStatus::Error, Call(0x0D3D0002, args(askerHandle, NewEmpty(kReach))));
    EXPECT_EQ(NativeStatus::Error, Call(0x0D3D0001, args(askerHandle, NewEmpty(kReach))));
    EXPECT_EQ(NativeStatus::Error, Call(0x0D3D0001, args(NewEmpty(kPlaced), b)));
    EXPECT_EQ(1, service.taken);
    SetReachCollisionService(nullptr);
}

} // namespace targeting_natives_test
