// The client's small entity classes and the factories it files under the engine's class ids.
#include "engine/client/entity/ClientEntityClasses.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/interp/InterpDataPackage.h"
#include "net/message/MessageFactory.h"

namespace {

// One comparison of 16-bit sequence numbers: whether the candidate counts as newer than the number
// already stored.
struct WrapCase {
    std::uint16_t stored;
    std::uint16_t candidate;
    bool newer;
};

TEST(MessageSequence, wrapAroundOrderDecidesWhatIsNewer)
{
    // The forward distance modulo 65536 decides. From 65530 to 3 it is 9, so 3 is newer; from 3 to
    // 65530 it is 65527, so 65530 is older. Equal numbers are not newer. At exactly half the
    // range, 32768 apart, the direction alone cannot decide, and the numerically smaller one
    // counts as newer: 32768 to 0 is true, 0 to 32768 false.
    const WrapCase cases[] = {
        {65530, 3, true},  {3, 65530, false}, {100, 100, false}, {100, 101, true},
        {101, 100, false}, {0, 32767, true},  {0, 32768, false}, {32768, 0, true},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(IsSequenceNewer(c.stored, c.candidate), c.newer) << c.stored << " -> " << c.candidate;
    // The three-way form must agree with the newer test: 0 for equal numbers, 1 when the first
    // argument comes later in wrap order, -1 when it comes earlier.
    EXPECT_EQ(CompareSequence(7, 7), 0);
    EXPECT_EQ(CompareSequence(3, 65530), 1) << "3 comes after 65530 across the wrap";
    EXPECT_EQ(CompareSequence(65530, 3), -1);
    EXPECT_EQ(CompareSequence(10, 5), 1);
}

TEST(MessageSequence, onlyFlaggedRecordsAreTrackedAndOlderNumbersDoNotReplace)
{
    auto* component = new CMessageSequenceComponent();
    component->TrackRecord(0, 4, 10);
    EXPECT_EQ(component->GetKeyCount(), 0u) << "a record without flag 0x100 changes nothing";
    component->TrackRecord(0x100, 4, 65530);
    // 3 lies nine steps after 65530, so it replaces the stored number although it is numerically
    // smaller.
    component->TrackRecord(0x100, 4, 3);
    std::uint16_t stored = 0;
    ASSERT_TRUE(component->FindSequence(4, stored));
    EXPECT_EQ(stored, 3);
    component->TrackRecord(0x100, 4, 65531);
    ASSERT_TRUE(component->FindSequence(4, stored));
    EXPECT_EQ(stored, 3) << "65531 is older than 3 after the wrap";
    // The key 0xFFFF and the sequence 0 are ordinary values here: the record makes a second key
    // beside 4, and neither is taken as an empty marker.
    component->TrackRecord(0x100, 0xFFFF, 0);
    EXPECT_EQ(component->GetKeyCount(), 2u);
    EXPECT_EQ(component->GetComponentType(), 17u);
    component->Release();
}

// Gives each test a registry that holds the engine's physics class and the client's factories. The
// registry is global, so it is reset on both sides of a test and no registration reaches the next
// one.
class ClientEntityClassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsComponentClass(); // the engine's first; the client's replaces it
        RegisterClientEntityClassFactories();
    }
    void TearDown() override { ServiceRegistry::ResetForTesting(); }
};

TEST_F(ClientEntityClassesTest, theEnginePhysicsClassIdYieldsTheClientComponent)
{
    EntityComponent* component = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(PhysicsComponent::ClassId, EntityComponent::InterfaceId, nullptr,
                                                     reinterpret_cast<void**>(&component)),
              S_OK);
    ASSERT_NE(component, nullptr);
    void* client = nullptr;
    // Creation went by the engine's class id, so an answer to the client's own interface id proves
    // that the later registration won. The successful query hands out a reference of its own,
    // which the next line gives back.
    EXPECT_EQ(component->QueryInterface(CPhysicsComponent::InterfaceId, &client), S_OK);
    static_cast<EntityComponent*>(client)->Release();
    EXPECT_EQ(component->GetComponentType(), 1u);
    component->Release();
}

TEST_F(ClientEntityClassesTest, everyFactoryRefusesAggregationAndAMissingResult)
{
    for (const CLSID& id : {MonitorComponent::ClassId, CEntityNoticeSourceComponent::ClassId, PhysicsComponent::ClassId,
                            CMessageSequenceComponent::ClassId}) {
        void* out = reinterpret_cast<void*>(1);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(id, IID_ClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        // The outer object is just the address of a local variable. It is good enough to be
        // non-null, but a factory that called through it before refusing would crash.
        EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&out), EntityComponent::InterfaceId, &out),
                  CLASS_E_NOAGGREGATION);
        // With no outer object the aggregation check passes, and the null result pointer has to be
        // caught before anything is written through it.
        EXPECT_EQ(factory->CreateInstance(nullptr, EntityComponent::InterfaceId, nullptr), E_POINTER);
        factory->Release();
    }
}

TEST_F(ClientEntityClassesTest, theNoticeSourceAndComponent12AnswerTheirTypes)
{
    EntityComponent* component = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(MonitorComponent::ClassId, EntityComponent::InterfaceId, nullptr,
                                                     reinterpret_cast<void**>(&component)),
              S_OK);
    EXPECT_EQ(component->GetComponentType(), 12u);
    // The static cast skips an interface query, so it relies on this class id yielding a
    // MonitorComponent.
    EXPECT_TRUE(static_cast<MonitorComponent*>(component)->AcceptsClientMonitors());
    component->Release();
    // The same variable is used again for the second component, which is why the first has to be
    // released beforehand.
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(CEntityNoticeSourceComponent::ClassId,
                                                     EntityComponent::InterfaceId, nullptr,
                                                     reinterpret_cast<void**>(&component)),
              S_OK);
    EXPECT_EQ(component->GetComponentType(), 19u);
    void* own = nullptr;
    EXPECT_EQ(component->QueryInterface(CEntityNoticeSourceComponent::InterfaceId, &own), S_OK);
    static_cast<EntityComponent*>(own)->Release();
    component->Release();
}

TEST_F(ClientEntityClassesTest, theBlenderServiceAndTheTickerRunOnTheirFixedValues)
{
    RegisterFloatPropertyBlenderService();
    RegisterFixedStepTicker();
    // The blender pointer is borrowed here and not released, while the ticker and the clock
    // queried from it each give back one reference at the end.
    UpdateClock* blender = GetEntityFrameUpdateService();
    ASSERT_NE(blender, nullptr);
    EXPECT_FLOAT_EQ(blender->GetStep(), 1.0f / 1000.0f);
    IUnknown* ticker = GetRegisteredService(CLSID_FixedStepTicker);
    ASSERT_NE(ticker, nullptr);
    void* clock = nullptr;
    ASSERT_EQ(ticker->QueryInterface(UpdateClock::InterfaceId, &clock), S_OK);
    // The two services run on different fixed steps, 1/1000 for the blender and 1/9 for the
    // ticker, so a mix-up of the registrations would show in these values.
    EXPECT_FLOAT_EQ(static_cast<UpdateClock*>(clock)->GetStep(), 1.0f / 9.0f);
    static_cast<UpdateClock*>(clock)->Release();
    ticker->Release();
}

} // namespace

#include "engine/client/entity/ClientGameComponent.h"

namespace {

TEST_F(ClientEntityClassesTest, theGameComponentClassIdYieldsTheClientComponent)
{
    EntityComponent* component = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(CLSID_GameComponent, EntityComponent::InterfaceId, nullptr,
                                                     reinterpret_cast<void**>(&component)),
              S_OK);
    void* client = nullptr;
    EXPECT_EQ(component->QueryInterface(ClientGameComponent::InterfaceId, &client), S_OK);
    // The expectation above does not end the test on failure, so the pointer is checked before
    // use.
    if (client != nullptr) static_cast<EntityComponent*>(client)->Release();
    component->Release();
}

// The recipient of a message: an endpoint holding one entity.
class HeldEntityTarget final : public MessageTarget, public EntityMessageHolder {
public:
    explicit HeldEntityTarget(WorldEntity* entity) : MessageTarget(entity->instanceID), m_entity(entity) {}
    WorldEntity* GetHeldEntity() override { return m_entity; }

private:
    ~HeldEntityTarget() override = default;
    WorldEntity* m_entity;
};

// 0x81 and 0x8C are the engine's value-set messages; the client registers nothing for them and
// they reach the client's component as the engine's.
TEST_F(ClientEntityClassesTest, messageEightyOneReachesTheSecondValueSetThroughTheClientComponent)
{
    RegisterEntityScriptMessages();
    for (std::uint32_t type : {0x81u, 0x8Cu})
        EXPECT_TRUE(MessageFactory::Instance().IsRegistered(type)) << type;
    EntityComponent* component = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(CLSID_GameComponent, ClientGameComponent::InterfaceId, nullptr,
                                                     reinterpret_cast<void**>(&component)),
              S_OK);
    WorldEntity entity;
    entity.instanceID = 0x8100000000000042ull;
    entity.AttachComponent(component);
    // The creating reference goes once the component is attached. The pointer is still used
    // further down, which works as long as the entity holds the component.
    component->Release();
    InterpKeyValueMap map;
    // One entry under key 4 is enough to recognise the map when it turns up in the component's
    // second value set.
    map.Set(4, kNullScriptHandle, 1);
    auto* target = new HeldEntityTarget(&entity);
    auto* second = new ValueSetMessage(kMsgValueSet2, &map);
    // Executing the message directly on the target takes the place of network delivery: the target
    // names the entity, and the entity's game component receives the map.
    EXPECT_EQ(second->Execute(target), S_OK);
    auto* game = static_cast<ClientGameComponent*>(component);
    ASSERT_NE(game->GetValueSet(2), nullptr);
    EXPECT_TRUE(game->GetValueSet(2)->Contains(4));
    EXPECT_EQ(game->GetValueSet(1), nullptr) << "the first set is 0x8C's";
    second->Release();
    target->Release();
    // The entity lives on the stack, so its component is detached while the entity is still whole.
    entity.DetachAllComponents();
}

} // namespace

#include "engine/client/entity/ClientEntityCreationInfo.h"

namespace {

// A bare reference counter that starts at 1 for its owner. Release does not delete, so an instance
// can stand on the stack and its count can still be read after others have let go of it.
class CountedObject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    std::uint32_t refs = 1;
};

TEST_F(ClientEntityClassesTest, theCreationInfoClassIdYieldsTheClientInfoWithAttachments)
{
    EntityCreationInfo* info = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(EntityCreationInfo::ClassId, EntityCreationInfo::InterfaceId,
                                                     nullptr, reinterpret_cast<void**>(&info)),
              S_OK);
    CreationInfoAttachments* attachments = GetCreationInfoAttachments(info);
    ASSERT_NE(attachments, nullptr);
    EXPECT_EQ(attachments->GetValue(3), 0u) << "a key never set";
    // Reading or removing an absent key answers 0 and must not create the map, which the next line
    // checks.
    EXPECT_EQ(attachments->RemoveInterface(3), 0u);
    EXPECT_FALSE(static_cast<ClientEntityCreationInfo*>(info)->HasAttachmentMap()) << "made on first insertion";
    attachments->SetValue(3, 77);
    EXPECT_EQ(attachments->GetValue(3), 77u);
    CountedObject object;
    attachments->SetInterface(4, &object);
    // The test's own reference plus the one taken by the attachments make 2.
    EXPECT_EQ(object.refs, 2u);
    EXPECT_EQ(attachments->RemoveInterface(4), 1u) << "the release's result";
    attachments->SetInterface(5, &object);
    // The object was filed again under key 5, which raised the count to 2. Releasing the info's
    // last reference destroys it, and that has to bring the count back to 1.
    info->Release();
    EXPECT_EQ(object.refs, 1u) << "the info let go of what it held";
}

TEST_F(ClientEntityClassesTest, theClientCreationInfoFilesTheStartupScriptsItHandsOver)
{
    auto* info = new ClientEntityCreationInfo();
    InterfaceHolder<EntityStartupScripts> scripts(static_cast<EntityCreationInfo*>(info));
    ASSERT_TRUE(scripts) << "the client's class answers the start-up script interface";
    EXPECT_EQ(scripts->GetStartupScriptList(), nullptr) << "no list before the first script";
    // Something else filed under the list's key gives way to the list.
    CountedObject other;
    // Filing raises the other object's count to 2. Adding the first script then replaces it under
    // this key, and the count of 1 checked below shows that its reference was given back.
    info->SetInterface(kStartupScriptListKey, &other);
    ScriptRunParams params;
    params.intensity = 0.25f;
    ASSERT_TRUE(scripts->AddStartupScript(0x41, params));
    EXPECT_EQ(other.refs, 1u);
    ASSERT_TRUE(scripts->AddStartupScript(0x42, ScriptRunParams()));
    const EntityStartupScriptList* list = scripts->GetStartupScriptList();
    ASSERT_NE(list, nullptr);
    // The second script is appended to the list made for the first, and the entries keep the order
    // of the calls.
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->entries[0].key, 0x41u);
    EXPECT_FLOAT_EQ(list->entries[0].params.intensity, 0.25f);
    EXPECT_EQ(list->entries[1].key, 0x42u);
    // The attachments held the only reference, so removal destroys the list and answers 0. The
    // list pointer taken above is dead from here on.
    EXPECT_EQ(info->RemoveInterface(kStartupScriptListKey), 0u) << "the list goes with its last reference";
    EXPECT_EQ(scripts->GetStartupScriptList(), nullptr);
    // The holder gives up its interface on the info before the test drops the creating reference,
    // so the info is not destroyed under it.
    scripts.Reset();
    info->Release();
}

} // namespace
