// The natives of the smaller entity classes: identity and description (223), the model
// component's entries, visual description and operations (124), blending (190), attaching and placing children
// (48.1 to 48.3) and the data lookups without an entity (32, 51, 85.1, 200), including the
// answers when the component or the data is missing.
#include "EntityNativeFixture.h"

#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/physics/aimove/EntityActionShortcuts.h"

namespace entity_native_test {
namespace {

using namespace interp_natives;

// Stands in for the model's operations. One settable status answers all three calls, and A and B
// also keep their arguments, so a test can check both what a native passed on and how it turned
// the status into a result.
class RecordingModel final : public TestComponentWith<ModelOperations, 8> {
public:
    HRESULT OperationA(std::uint32_t value, const Record& record, std::uint32_t) override
    {
        lastWord = value;
        lastRecord = record;
        return status;
    }
    HRESULT OperationB(std::uint32_t value1, std::uint32_t, std::uint32_t) override
    {
        lastWord = value1;
        return status;
    }
    HRESULT OperationC() override { return status; }

    HRESULT status = 0;
    // Written by A and B alike, so it holds the word of whichever of the two ran last; C leaves it
    // as it was.
    std::uint32_t lastWord = 0;
    Record lastRecord;
};

// Four entities that differ only in their components: bare has none, parent and child have a
// hierarchy component, and modelled has the recording model. A test calls the same native on two
// of them to compare the answer with and without the component.
class EntityClassNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        // The ids must differ, because a child is looked up under its parent by instance id and
        // not by address.
        bare.instanceID = 0x0300000000000011ull;
        parent.instanceID = 0x0300000000000012ull;
        child.instanceID = 0x0300000000000013ull;
        modelled.instanceID = 0x0300000000000014ull;
        for (WorldEntity* e : {&parent, &child}) {
            auto* h = new HierarchyComponent();
            e->AttachComponent(h);
            // The entity holds its own reference after attaching, so the one from new is given
            // back here and the component lives until it is detached.
            h->Release();
        }
        model = new RecordingModel();
        modelled.AttachComponent(model);
        model->Release();
        bareHandle = BindEngineObject(&bare);
        parentHandle = BindEngineObject(&parent);
        childHandle = BindEngineObject(&child);
        modelHandle = BindEngineObject(&modelled);
    }
    void TearDown() override
    {
        // Children are detached first, while both hierarchy components still exist. Then the
        // components go, and the base fixture is torn down last. The bare entity is left out of
        // the loop because nothing was attached to it.
        if (HierarchyComponent* h = GetHierarchyComponent(&parent)) h->DetachAllChildren();
        for (WorldEntity* e : {&parent, &child, &modelled}) e->DetachAllComponents();
        EntityNativeFixture::TearDown();
    }

    WorldEntity bare, parent, child, modelled;
    // Borrowed: modelled holds the reference, so the pointer may be used only until TearDown
    // detaches the components.
    RecordingModel* model = nullptr;
    ScriptHandle bareHandle = kNullScriptHandle;
    ScriptHandle parentHandle = kNullScriptHandle;
    ScriptHandle childHandle = kNullScriptHandle;
    ScriptHandle modelHandle = kNullScriptHandle;
};

TEST_F(EntityClassNatives, identityAndDescriptionOfAnEntity)
{
    // The upper half of a native id is the class and the lower half the function: 0x00DF is 223,
    // so 0x00DF0002 is function 2 of class 223.
    ASSERT_EQ(NativeStatus::Done, Call(0x00DF0002, {Handle(bareHandle)}));
    EXPECT_EQ(0u, Result64()) << "no template";
    ASSERT_EQ(NativeStatus::Done, Call(0x00DF0003, {Handle(bareHandle)}));
    EXPECT_EQ(0, Result().AsInt());
    // The creation type is set to 7 but the native answers 1, so its result is not the stored
    // number.
    bare.creationType = 7;
    ASSERT_EQ(NativeStatus::Done, Call(0x00DF0005, {Handle(bareHandle)}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00DF0004, {Handle(bareHandle)}));
    EXPECT_EQ(u"IID 0x0300000000000011 [ \"DID 0x00000000\" ]", ResultText());
    // An entity with nothing to report gives Done and a neutral value, while a handle that
    // resolves to no entity is an Error in each of the four natives.
    for (NativeId id : {0x00DF0002u, 0x00DF0003u, 0x00DF0004u, 0x00DF0005u})
        EXPECT_EQ(NativeStatus::Error, Call(id, {Handle(-1)})) << std::hex << id;
}

// Runs three operations with a succeeding and a failing status, then on an entity without a model.
// Status 0 becomes 1 and status 3 becomes 0. The missing component also gives 1, so a script
// cannot tell it from success.
TEST_F(EntityClassNatives, modelOperationsAnswerTheirStatusAndTrueWithoutTheModel)
{
    const DataIDPair pair(0x0A000001, 4);
    const ScriptHandle pairHandle = NewValueObject(34, &pair);
    struct Case {
        NativeId id;
        Slots args;
    };
    const Case cases[] = {
        {0x007C0011, {Int(5), Handle(pairHandle)}},
        {0x007C0012, {Int(5), Int(6)}},
        {0x007C0014, {}},
    };
    for (const Case& k : cases) {
        for (HRESULT status : {HRESULT{0}, HRESULT{3}}) {
            model->status = status;
            // The receiver always comes first, so it is put in front of the case's own arguments;
            // the same argument list then serves both the modelled and the bare entity.
            ASSERT_EQ(NativeStatus::Done, Call(k.id, Slots{Handle(modelHandle)} + k.args)) << std::hex << k.id;
            EXPECT_EQ(status == 0 ? 1u : 0u, Result().value) << std::hex << k.id;
        }
        ASSERT_EQ(NativeStatus::Done, Call(k.id, Slots{Handle(bareHandle)} + k.args)) << std::hex << k.id;
        EXPECT_EQ(1u, Result().value) << "no model component";
    }
    // Checked after the loop because only OperationA writes the record, so the two later cases
    // cannot have overwritten it. The pair's halves arrive in order, 0x0A000001 first and 4
    // second.
    EXPECT_EQ(0x0A000001u, model->lastRecord.first);
    EXPECT_EQ(4u, model->lastRecord.second);
    // The last argument is a live handle, but to an entity instead of a pair, so the type of the
    // object is checked as well as its existence.
    EXPECT_EQ(NativeStatus::Error, Call(0x007C0011, {Handle(modelHandle), Int(5), Handle(modelHandle)}));
}

// The recording model does not count as a shared model component for this native, so the modelled
// entity gets the same 0 as the bare one.
TEST_F(EntityClassNatives, theModelLinkTypeNeedsAModelAndLeavesTheDescriptionOtherwise)
{
    // Both passes of the loop use this one description, so a change made by either call would show
    // in the PDID check.
    const ScriptHandle desc = NewValue(61, EntityDesc(4, 0x1F000077));
    for (ScriptHandle entity : {bareHandle, modelHandle}) {
        ASSERT_EQ(NativeStatus::Done, Call(0x007C0005, {Handle(entity), Handle(desc)}));
        EXPECT_EQ(0u, Result().value) << "no shared model component";
        EXPECT_EQ(DID{0x1F000077}, Payload<EntityDesc>(desc).PDID);
    }
    EXPECT_EQ(NativeStatus::Error, Call(0x007C0005, {Handle(bareHandle), Handle(bareHandle)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x007C0005, {Handle(-1), Handle(desc)}));
}

// A missing skeleton entry is answered with 0, but a missing frame still yields a frame value,
// equal to a default constructed one, so a script can use the result without testing for null.
TEST_F(EntityClassNatives, skeletonEntriesWithoutAModelAreAbsentAndTheFrameIsTheIdentity)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x007C0007, {Handle(bareHandle), Int(3)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x007C0008, {Handle(bareHandle), Int(3)}));
    const Frame& frame = Payload<Frame>(Result().AsInt());
    EXPECT_EQ(Frame().origin, frame.origin);
    EXPECT_EQ(Frame().rotation.w, frame.rotation.w);
}

// {0B3F6D21-7A44-4E0C-9C3B-5E2D81A94C17}: a model component standing in for the client's.
class DescribedModel final : public ModelComponent {
public:
    const GUID* GetClassID() override { return &kClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    static constexpr GUID kClassId = MakeGuid(0x0B3F6D21, 0x7A44, 0x4E0C, 0x9C3B, 0x5E2D81A94C17ull);
};

// Checks both directions of independence: the scale set on the entity reaches the value handed to
// the script, and a change to that value does not travel back.
TEST_F(EntityClassNatives, theVisualDescriptionIsACopyAndEmptyWithoutAModel)
{
    ASSERT_TRUE(Returned(Call(0x007C000C, {Handle(bareHandle)}), 1));
    EXPECT_TRUE(Payload<VisualDesc>(Result().AsInt()).IsEmpty());

    // A separate entity is used because modelled already carries the recording model, which is not
    // a ModelComponent.
    WorldEntity described;
    described.instanceID = 0x0300000000000015ull;
    auto* component = new DescribedModel();
    ASSERT_TRUE(described.AttachComponent(component));
    component->Release();
    VisualDesc desc;
    desc.scale = Vec3{2.0f, 2.0f, 2.0f};
    HRESULT result = S_OK;
    SetEntityVisualDesc(result, &described, desc, nullptr);
    ASSERT_EQ(NativeStatus::Done, Call(0x007C000C, {Handle(BindEngineObject(&described))}));
    // Taken by reference so that the next write changes the script's value itself: it goes from 2
    // to 5 while the entity's description must stay at 2.
    VisualDesc& copy = Payload<VisualDesc>(Result().AsInt());
    EXPECT_EQ(Vec3(2.0f, 2.0f, 2.0f), copy.scale);
    copy.scale = Vec3{5.0f, 5.0f, 5.0f};
    EXPECT_EQ(Vec3(2.0f, 2.0f, 2.0f), GetEntityVisualDesc(&described)->scale) << "the entity keeps its own";
    // TearDown does not know this local entity, so its component is detached here before the
    // entity goes out of scope.
    described.DetachAllComponents();

    EXPECT_EQ(NativeStatus::Error, Call(0x007C000C, {Handle(kNullScriptHandle)}));
}

// A missing component is an ordinary 0, both for the parent's hierarchy and for the child's
// physics. Only a handle that does not resolve is an Error.
TEST_F(EntityClassNatives, attachingAndPlacingChildren)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00300001, {Handle(bareHandle), Handle(childHandle), Int(5)}));
    EXPECT_EQ(0u, Result().value) << "no hierarchy component";
    ASSERT_EQ(NativeStatus::Done, Call(0x00300001, {Handle(parentHandle), Handle(childHandle), Int(5)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_TRUE(HasChild(&parent, child.instanceID));

    const ScriptHandle frame = NewEmpty(kFrameType);
    ASSERT_EQ(NativeStatus::Done, Call(0x00300003, {Handle(bareHandle), Handle(childHandle), Int(0), Handle(frame)}));
    EXPECT_EQ(0u, Result().value);
    // Placing fails after the attach above has succeeded, and the failure must not undo that
    // attachment, which the next check confirms.
    ASSERT_EQ(NativeStatus::Done, Call(0x00300003, {Handle(parentHandle), Handle(childHandle), Int(0), Handle(frame)}));
    EXPECT_EQ(0u, Result().value) << "a child without physics cannot be placed";
    EXPECT_TRUE(HasChild(&parent, child.instanceID)) << "and stays attached";
    EXPECT_EQ(NativeStatus::Error, Call(0x00300003, {Handle(parentHandle), Handle(-1), Int(0), Handle(frame)}));
}

TEST_F(EntityClassNatives, lookupsOfMissingDataGiveTheirNeutralAnswers)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00200001, {Word(0x7E000001), Int(3)}));
    EXPECT_EQ(0u, Result().value);
    // Preset to a value the native would not plausibly write, so an untouched variable can be told
    // from one that was set to 0.
    Local(1) = Int(-5);
    ASSERT_EQ(NativeStatus::Done, Call(0x00200003, Slots{Word(0x7E000001), Int(3)} + Ref(1)));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(-5, Local(1).AsInt()) << "untouched when not found";
    ASSERT_EQ(NativeStatus::Done, Call(0x00330001, {Int(3), Int(9)}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00C80001, {Word(0x23000001)}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00550001, {}));
    EXPECT_EQ(0, Result().AsInt()) << "the counter bits of local ids start at 0";
    // The blend on an entity without a model component answers 1, as the model operations do, and
    // not 0 like the lookups above.
    ASSERT_EQ(NativeStatus::Done, Call(0x00BE0001, {Handle(bareHandle), Int(100), Float(1.0f), Float(0.0f)}));
    EXPECT_EQ(1u, Result().value);
}

} // namespace
} // namespace entity_native_test
