// The managed game component: its class id after the game's initialisation, the choice of the
// entity's sub-component and the calls the sub-component hears before its host.
#include "game/client/state/ManagedGameComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// The log sits outside the sub-component because its destructor still writes to it, so a test can
// read the whole life after the object is gone. It outlives a single test, which is why SetUp
// clears it.
std::vector<std::string> g_calls;

// A sub-component that records what it hears; its construction fails when asked to.
class RecordingSubComponent final : public EntityComponentBase {
public:
    // Static because the maker takes no arguments: a test has to choose the answer before the
    // object exists. SetUp puts it back to S_OK so that a failing case does not leak into the next
    // test.
    static HRESULT s_constructionResult;
    // A borrowed pointer to the newest instance, holding no reference. It is the way a test
    // reaches an object that the component under test made by itself.
    static RecordingSubComponent* s_last;
    RecordingSubComponent() { s_last = this; }
    std::uint32_t GetComponentType() override { return 30; }
    const GUID* GetClassID() override { return &IID_Base; }
    void Serialize(Archive&) override {}
    void OnEntityConstruction(HRESULT& result, WorldEntity*, const EntityConstructionRequest&) override
    {
        g_calls.push_back("construct");
        // The answer travels through the reference parameter, so a host that wants its own result
        // has to keep this one apart.
        result = s_constructionResult;
    }
    void OnEntityDestruction(WorldEntity*, std::int32_t reason) override
    {
        // The reason becomes part of the entry, so a wrong reason fails the comparison too: reason
        // 4 is logged as "destruct 4".
        g_calls.push_back("destruct " + std::to_string(reason));
    }
    void SetEntity(WorldEntity* entity) override
    {
        g_calls.push_back("set");
        EntityComponentBase::SetEntity(entity);
    }
    void ClearEntity(WorldEntity* entity) override
    {
        g_calls.push_back("clear");
        EntityComponentBase::ClearEntity(entity);
    }

private:
    // Private, so outside code can neither put one on the stack nor delete it through this type;
    // its end comes through the reference count. The "released" entry therefore marks the moment
    // the last holder let go.
    ~RecordingSubComponent() override
    {
        g_calls.push_back("released");
        // The pointer is cleared only if it still names this object, so the end of an older
        // instance does not hide a newer one.
        if (s_last == this) s_last = nullptr;
    }
};
HRESULT RecordingSubComponent::s_constructionResult = S_OK;
RecordingSubComponent* RecordingSubComponent::s_last = nullptr;

// A plain function, so that its address can be handed to SetGameSubComponentMaker.
EntityComponent* MakeRecording()
{
    return new RecordingSubComponent();
}

class ManagedGameComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        RecordingSubComponent::s_constructionResult = S_OK;
        // The registry is shared by the whole process, so it is emptied before the factories are
        // filed; what an earlier test re-filed would otherwise decide which class gets made.
        ServiceRegistry::ResetForTesting();
        // Both factories are filed, but under different class ids. CLSID_GameComponent goes on
        // making the engine's class until a test calls
        // ReregisterManagedGameComponentAsGameComponent.
        RegisterClientGameComponentFactory();
        RegisterManagedGameComponentFactory();
    }
    void TearDown() override
    {
        // The makers are set apart from the registry, so they are taken back by hand. A maker left
        // behind would fill the slot that the test without a maker expects to be empty.
        SetGameSubComponentMaker(GameSubComponentKind::PlayerPhysicsState, nullptr);
        SetGameSubComponentMaker(GameSubComponentKind::PathDisplayLink, nullptr);
        ServiceRegistry::ResetForTesting();
    }
    static EntityComponent* CreateGameComponent()
    {
        void* made = nullptr;
        // A negative HRESULT is a failure. It comes out as a null pointer, which the callers
        // assert on.
        if (ServiceRegistry::Get()->CreateInstance(CLSID_GameComponent, ClientGameComponent::InterfaceId, nullptr,
                                                   &made) < 0)
            return nullptr;
        // The caller owns the returned reference and has to release it, or hand the object to an
        // entity first and then release.
        return static_cast<EntityComponent*>(made);
    }
    // A game component made by class id and attached to an entity whose creation record carries
    // the flags (the entity holds the only reference).
    static EntityComponent* AttachGameComponent(WorldEntity& entity, std::uint32_t flags)
    {
        // The flags have to be on the entity before the component is attached, because they decide
        // which sub-component is made and it already exists once attachment is done.
        GiveCreationFlags(entity, flags);
        EntityComponent* component = CreateGameComponent();
        if (component == nullptr) return nullptr;
        entity.AttachComponent(component);
        // This gives up the creation reference. The returned pointer is borrowed and ends with the
        // entity's DetachAllComponents.
        component->Release();
        return component;
    }
    // An entity whose creation record carries the flags.
    static void GiveCreationFlags(WorldEntity& entity, std::uint32_t flags)
    {
        auto* info = new EntityCreationInfo();
        info->flags = flags;
        info->instanceID = 0x7000000000000011ull;
        entity.SetCreationInfo(info);
        // Gives up the local reference; the entity goes on holding the record.
        info->Release();
    }
};

// The same class id is asked twice, before and after the second filing, and the dynamic_cast tells
// the two classes apart. The component type is the same number for the rest of the engine, so it
// could not tell them apart by itself.
TEST_F(ManagedGameComponentTest, afterTheGamesInitialisationTheGameComponentClassIdMakesAManagedOne)
{
    EntityComponent* before = CreateGameComponent();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(dynamic_cast<ManagedGameComponent*>(before), nullptr) << "the engine's class until then";
    before->Release();

    ASSERT_TRUE(ReregisterManagedGameComponentAsGameComponent());
    EntityComponent* after = CreateGameComponent();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(dynamic_cast<ManagedGameComponent*>(after), nullptr);
    EXPECT_EQ(after->GetComponentType(), 18u);
    after->Release();
}

TEST_F(ManagedGameComponentTest, withoutItsFactoryTheSecondFilingChangesNothing)
{
    // Undoes the filing done by SetUp and puts back the client factory alone, so the second filing
    // finds no managed factory to use.
    ServiceRegistry::ResetForTesting();
    RegisterClientGameComponentFactory();
    EXPECT_FALSE(ReregisterManagedGameComponentAsGameComponent());
    EntityComponent* component = CreateGameComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(dynamic_cast<ManagedGameComponent*>(component), nullptr);
    component->Release();
}

TEST_F(ManagedGameComponentTest, theFactoryRefusesAnOuterObjectAndANullOutPointer)
{
    IClassFactory* factory = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_ManagedGameComponent, IID_ClassFactory,
                                                      reinterpret_cast<void**>(&factory)),
              S_OK);
    // Starts as a non-null junk address, so that the null check after the call proves the factory
    // cleared the pointer and did not merely leave it alone.
    void* out = reinterpret_cast<void*>(1);
    // Any non-null outer object serves here; the factory passes itself because it is at hand.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), EntityComponent::InterfaceId, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, EntityComponent::InterfaceId, nullptr), E_POINTER);
    factory->Release();
}

// No fixture is needed, since the choice depends on the entity's flags and the script class and
// makes no object.
TEST(GameSubComponentChoice, theDescriptionFlagWinsOverThePathScriptClasses)
{
    WorldEntity plain;
    WorldEntity player;
    auto* info = new EntityCreationInfo();
    info->flags = kPlayerPhysicsDescFlag;
    player.SetCreationInfo(info);
    info->Release();
    struct Case {
        const WorldEntity* entity;
        std::uint32_t scriptClass;
        GameSubComponentKind kind;
    };
    // The first two rows show the flag deciding with and without a path class. 3726 lies right
    // next to 3725 and gives None, so the classes are matched one by one and not as a range. A
    // null entity counts as one without the flag.
    const Case cases[] = {
        {&player, 3725, GameSubComponentKind::PlayerPhysicsState},
        {&player, 0xFFFFFFFFu, GameSubComponentKind::PlayerPhysicsState},
        {&plain, 3725, GameSubComponentKind::PathDisplayLink},
        {&plain, 4026, GameSubComponentKind::PathDisplayLink},
        {&plain, 3726, GameSubComponentKind::None},
        {&plain, 0xFFFFFFFFu, GameSubComponentKind::None},
        {nullptr, 4026, GameSubComponentKind::PathDisplayLink},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseGameSubComponent(c.entity, c.scriptClass), c.kind) << c.scriptClass;
}

TEST_F(ManagedGameComponentTest, theSubComponentHearsEveryLifeCallBeforeItsHost)
{
    // The maker has to be in place before the component is attached, as the slot is filled by
    // then.
    SetGameSubComponentMaker(GameSubComponentKind::PlayerPhysicsState, &MakeRecording);
    ASSERT_TRUE(ReregisterManagedGameComponentAsGameComponent());
    WorldEntity entity;
    EntityComponent* component = AttachGameComponent(entity, kPlayerPhysicsDescFlag);
    ASSERT_NE(component, nullptr);
    ASSERT_NE(RecordingSubComponent::s_last, nullptr);
    EXPECT_EQ(GetSubComponent(&entity, 0), RecordingSubComponent::s_last);
    EXPECT_EQ(RecordingSubComponent::s_last->GetEntity(), &entity) << "bound as soon as it is made";
    EXPECT_EQ(GetSubComponent(&entity, 1), nullptr) << "one slot only";
    // All bits set would be -1 as a signed number, so this index also catches a bounds check done
    // with the wrong sign.
    EXPECT_EQ(GetSubComponent(&entity, 0xFFFFFFFFu), nullptr);
    EXPECT_NE(GetComponentManager(&entity), nullptr);

    // Construction is never announced in this test, so the expected log goes straight from "set"
    // to "destruct 4".
    component->OnEntityDestruction(&entity, 4);
    // The entity held the only reference, so the component and its sub-component end here and
    // neither pointer may be used afterwards. "clear" has to come before "released", while the
    // sub-component is still alive.
    entity.DetachAllComponents();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"set", "destruct 4", "clear", "released"}));
}

TEST_F(ManagedGameComponentTest, aFailingSubComponentIsKeptInTheManagersResultButTheHostDecides)
{
    SetGameSubComponentMaker(GameSubComponentKind::PathDisplayLink, &MakeRecording);
    SetGameSubComponentMaker(GameSubComponentKind::PlayerPhysicsState, &MakeRecording);
    // Set before the construction call, which is when the sub-component reads it.
    RecordingSubComponent::s_constructionResult = E_FAIL;
    ASSERT_TRUE(ReregisterManagedGameComponentAsGameComponent());
    WorldEntity entity;
    EntityComponent* component = AttachGameComponent(entity, kPlayerPhysicsDescFlag);
    ASSERT_NE(component, nullptr);

    EntityConstructionRequest request;
    HRESULT managed = E_UNEXPECTED;
    component->OnEntityConstruction(managed, &entity, request);
    auto* game = dynamic_cast<ManagedGameComponent*>(component);
    ASSERT_NE(game, nullptr);
    // The failure is kept apart from the result parameter, so a caller who wants to know about it
    // has to ask the manager.
    EXPECT_EQ(game->GetSubComponentResult(), E_FAIL);

    // The host's result is what the client's own game component answers for the same call.
    WorldEntity other;
    auto* plain = new ClientGameComponent();
    other.AttachComponent(plain);
    // The pointer stays usable after this release because the other entity holds the component
    // until DetachAllComponents.
    plain->Release();
    HRESULT base = E_UNEXPECTED;
    plain->OnEntityConstruction(base, &other, request);
    EXPECT_EQ(managed, base);
    // "set" was logged at attachment and "construct" by the call above. The plain component has no
    // recording sub-component, so its own construction adds nothing after it.
    EXPECT_EQ(g_calls.front(), "set");
    EXPECT_EQ(g_calls.back(), "construct");
    other.DetachAllComponents();
    entity.DetachAllComponents();
}

TEST_F(ManagedGameComponentTest, anEntityWithoutAManagedGameComponentHasNoManager)
{
    EXPECT_EQ(GetComponentManager(nullptr), nullptr);
    EXPECT_EQ(GetSubComponent(nullptr, 0), nullptr);
    WorldEntity bare;
    EXPECT_EQ(GetComponentManager(&bare), nullptr);
    WorldEntity engineOnly;
    // Made before the second filing, so this is the engine's class: a game component alone does
    // not give an entity a manager.
    EntityComponent* component = CreateGameComponent();
    ASSERT_NE(component, nullptr);
    engineOnly.AttachComponent(component);
    component->Release();
    EXPECT_EQ(GetComponentManager(&engineOnly), nullptr);
    engineOnly.DetachAllComponents();

    // A managed one without a maker for its entity's kind works with an empty slot.
    ASSERT_TRUE(ReregisterManagedGameComponentAsGameComponent());
    WorldEntity player;
    ASSERT_NE(AttachGameComponent(player, kPlayerPhysicsDescFlag), nullptr);
    // A manager may exist while its slot is empty, so callers need a null check on the
    // sub-component as well.
    EXPECT_NE(GetComponentManager(&player), nullptr);
    EXPECT_EQ(GetSubComponent(&player, 0), nullptr);
    player.DetachAllComponents();
}

TEST(GetBoolPropertyOr, answersTheDefaultForAnEntityThatHasNoSuchProperty)
{
    EXPECT_TRUE(GetBoolPropertyOr(nullptr, 12, true));
    // Both defaults are tried on the bare entity, so a constant answer could not pass.
    WorldEntity bare;
    EXPECT_FALSE(GetBoolPropertyOr(&bare, 12, false));
    EXPECT_TRUE(GetBoolPropertyOr(&bare, 12, true));
}

} // namespace
