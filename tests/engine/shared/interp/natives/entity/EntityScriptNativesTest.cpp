// The script component natives (class 185) against a recording script component, and the
// neutral answers of an entity without one.
#include "EntityNativeFixture.h"

#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"

namespace entity_native_test {
namespace {

// Records what the class 185 natives ask of a script component and gives fixed answers keyed by
// number, so each result can be traced to its call. The natives receive an entity handle and reach
// the component attached to that entity, through the two interfaces implemented here. A second
// entity has no component and shows the fallback answers. Key 7 stands for success and key 404 for
// a stop that fails, while the other keys mostly get the empty answer.
class RecordingScripts final : public EntityComponentBase, public EntityScriptComponent, public EntityScriptRunTable {
public:
    // Each interface is a separate base subobject with its own address, so the cast must name the
    // right one before the pointer becomes void. The reference is added here only for the two
    // interfaces answered here; the base class handles the rest.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == EntityScriptComponent::InterfaceId) {
            *out = static_cast<EntityScriptComponent*>(this);
        } else if (iid == EntityScriptRunTable::InterfaceId) {
            *out = static_cast<EntityScriptRunTable*>(this);
        } else {
            return EntityComponentBase::QueryInterface(iid, out);
        }
        AddRef();
        return S_OK;
    }
    // AddRef and Release are forwarded so that all the bases share the one count in
    // EntityComponentBase.
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &IID_Base; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentScript; }
    HRESULT RunScripts(std::uint32_t, const ScriptRunParams&, ScriptRunCallbackInterface*, std::uint32_t) override
    {
        return S_OK;
    }
    // The call is recorded before the answer is chosen, so a failing stop leaves its entry too.
    HRESULT StopScripts(std::uint32_t key, std::int32_t id, std::uint32_t) override
    {
        stops.push_back({key, id});
        return key == 404 ? E_FAIL : S_OK;
    }
    std::uint32_t GetScriptCount(std::uint32_t key) override { return key == 7 ? 3 : 0; }
    std::uint32_t GetScriptState(std::uint32_t, std::int32_t) override { return 0; }
    // Hands out the current value and then steps on: 40 first, then 41.
    std::uint32_t TakeSequence() override { return sequence++; }
    double GetSchedulerTime() override { return 12.5; }
    void StopAllAndForget(std::uint32_t key) override { forgotten.push_back(key); }
    bool HasRunOrPending(std::uint32_t key) override { return key == 7; }
    HRESULT RunWithParameter(std::uint32_t key, float parameter) override
    {
        lastParameter = parameter;
        return key == 7 ? S_OK : E_FAIL;
    }
    // Adds to value instead of replacing it, which proves that the caller's number is passed in as
    // well as out.
    void Query(std::uint32_t key, std::int32_t& value, std::int32_t& result) override
    {
        value += static_cast<std::int32_t>(key);
        result = 99;
    }

    struct Stop {
        std::uint32_t key;
        std::int32_t id;
    };
    std::vector<Stop> stops;
    std::vector<std::uint32_t> forgotten;
    std::uint32_t sequence = 40;
    float lastParameter = 0.0f;
};

// Holds one entity with the recording component and one without. The scripts pointer is borrowed:
// the entity owns the component after SetUp releases its own reference, so it is valid only until
// TearDown detaches it.
class EntityScriptNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        scripts = new RecordingScripts();
        scripted.AttachComponent(scripts);
        scripts->Release();
        scriptedHandle = BindEngineObject(&scripted);
        bareHandle = BindEngineObject(&bare);
    }
    void TearDown() override
    {
        scripted.DetachAllComponents();
        EntityNativeFixture::TearDown();
    }

    WorldEntity scripted, bare;
    RecordingScripts* scripts = nullptr;
    ScriptHandle scriptedHandle = kNullScriptHandle;
    ScriptHandle bareHandle = kNullScriptHandle;
};

TEST_F(EntityScriptNatives, theComponentAnswersAndTheBareEntityGivesNeutralValues)
{
    // One row holds the arguments after the entity handle and the expected result for each of the
    // two entities.
    struct Case {
        NativeId id;
        Slots args;
        std::int32_t scripted;
        std::int32_t bare;
    };
    const Case cases[] = {
        {0x00B90004, {Int(7)}, 1, 0},          {0x00B90004, {Int(404)}, 0, 0},
        {0x00B90006, {Int(7), Int(3)}, 1, 0},  {0x00B90008, {Int(7)}, 3, 0},
        {0x00B90008, {Int(8)}, 0, 0},          {0x00B9000A, {Int(7)}, 1, 0},
        {0x00B9000A, {Int(8)}, 0, 0},          {0x00B9000C, {Int(7), Float(0.5f)}, 1, 0},
        {0x00B9000C, {Int(8), Float(0.5f)}, 0, 0},
    };
    // Every row runs three times: with the component, without it, and with a handle that names
    // nothing. A missing component still gives Done with 0; only the bad handle is an Error.
    for (const Case& k : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(k.id, Slots{Handle(scriptedHandle)} + k.args)) << std::hex << k.id;
        EXPECT_EQ(k.scripted, Result().AsInt()) << std::hex << k.id;
        ASSERT_EQ(NativeStatus::Done, Call(k.id, Slots{Handle(bareHandle)} + k.args)) << std::hex << k.id;
        EXPECT_EQ(k.bare, Result().AsInt()) << std::hex << k.id;
        EXPECT_EQ(NativeStatus::Error, Call(k.id, Slots{Handle(-1)} + k.args)) << std::hex << k.id;
    }
    // The order follows the table: entries 0 and 1 come from 0x00B90004 with keys 7 and 404, entry
    // 2 from 0x00B90006 with id 3. Reordering the rows would break these indices.
    ASSERT_GE(scripts->stops.size(), 3u);
    EXPECT_EQ(kAnyScriptID, scripts->stops[0].id) << "185.4 stops every run of the key";
    EXPECT_EQ(3, scripts->stops[2].id);
    EXPECT_EQ(0.5f, scripts->lastParameter);
}

TEST_F(EntityScriptNatives, theCounterIsTakenOnceAndTheDefaultWithoutComponent)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00B90009, {Handle(scriptedHandle)}));
    EXPECT_EQ(40, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00B90009, {Handle(scriptedHandle)}));
    EXPECT_EQ(41, Result().AsInt());
    // Without a component the answer is -1, which the counter, starting at 40, does not give here.
    ASSERT_EQ(NativeStatus::Done, Call(0x00B90009, {Handle(bareHandle)}));
    EXPECT_EQ(-1, Result().AsInt());
}

TEST_F(EntityScriptNatives, stopAndForgetAndTheKeyQueryWriteThroughTheirReferences)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00B90005, {Handle(scriptedHandle), Int(12)}));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(std::vector<std::uint32_t>{12}, scripts->forgotten);

    // Both locals start with values that the call must change: 5 plus key 10 gives 15, and -1
    // becomes 99.
    Local(1) = Int(5);
    Local(2) = Int(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00B9000B, Slots{Handle(scriptedHandle), Int(10)} + Ref(1) + Ref(2)));
    EXPECT_EQ(15, Local(1).AsInt());
    EXPECT_EQ(99, Local(2).AsInt());
    // The locals still hold 15 and 99 here. The first stays as it is, while the second is written
    // to 0, so it does not keep the earlier answer.
    ASSERT_EQ(NativeStatus::Done, Call(0x00B9000B, Slots{Handle(bareHandle), Int(10)} + Ref(1) + Ref(2)));
    EXPECT_EQ(15, Local(1).AsInt()) << "carried through unchanged";
    EXPECT_EQ(0, Local(2).AsInt());
    // The first reference is replaced by a pair of slots that points at no local, and the native
    // refuses the whole call.
    EXPECT_EQ(NativeStatus::Error, Call(0x00B9000B, Slots{Handle(scriptedHandle), Int(10), Word(100000), Handle(-1)} + Ref(2)));
}

TEST_F(EntityScriptNatives, aDescriptionThatCannotBeLoadedHandlesNoKey)
{
    // Failing to load the description is an ordinary outcome: the status is Done and the answer is
    // 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x00B90001, {Word(0x70001234), Int(7)}));
    EXPECT_EQ(0u, Result().value);
}

} // namespace
} // namespace entity_native_test
