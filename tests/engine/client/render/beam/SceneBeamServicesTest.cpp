#include "engine/client/render/beam/SceneBeamServices.h"

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace {

// Compares each component with a tolerance, since points and directions that went through a
// rotation carry float rounding and would fail an exact comparison.
void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(SceneBeamServicesTest, EntityFrameIsTakenFromTheViewersBlockAndTurnedByTheEntity)
{
    Position viewer;
    ASSERT_TRUE(viewer.SetOutside(1, 10, 20, 0));
    Position entity;
    ASSERT_TRUE(entity.SetOutside(1, 11, 20, 0));
    entity.SetOffset(Vec3{5.0f, 6.0f, 7.0f});
    entity.frame.rotation.SetFromAxisAngle(Vec3{0.0f, 0.0f, 1.0f}, std::numbers::pi_v<float> / 2.0f);
    // The expected points are built on this displacement, so the test doesn't depend on the size
    // of a block. The check that x is positive rules out a zero displacement, with which a frame
    // that ignored the blocks would pass too.
    const Vec3 block = viewer.BlockDisplacement(entity);
    ASSERT_GT(block.x, 0.0f);

    BeamDesc::Attachment attachment;
    attachment.boneOffset = Vec3{1.0f, 0.0f, 0.0f};
    BeamEntityFrame frame = MakeBeamEntityFrame(viewer, entity, 2.0f, attachment);
    // The quarter turn about z carries the bone offset (1, 0, 0) to (0, 1, 0), so the entity's
    // offset (5, 6, 7) becomes (5, 7, 7). An offset added without the turn would give (6, 6, 7).
    ExpectNear(frame.point, block + Vec3{5.0f, 7.0f, 7.0f});
    // Forward is the entity's own y axis: (0, 1, 0) turned a quarter about z is (-1, 0, 0).
    ExpectNear(frame.forward, Vec3{-1.0f, 0.0f, 0.0f});

    // The bounding box centre lifts the point by half the entity's height.
    attachment.useBoundingBoxCenter = true;
    frame = MakeBeamEntityFrame(viewer, entity, 2.0f, attachment);
    // The height passed in is 2, so z rises by 1, from 7 to 8. The bone offset still counts, which
    // is why y stays at 7.
    ExpectNear(frame.point, block + Vec3{5.0f, 7.0f, 8.0f});
}

TEST(SceneBeamServicesTest, WithoutEntitiesOrDatabaseTheHooksAnswerNothing)
{
    InstallSceneBeamServices();
    const SceneBeamHooks& hooks = GetSceneBeamHooks();
    ASSERT_NE(hooks.findEntityFrame, nullptr);
    BeamEntityFrame frame;
    EXPECT_FALSE(hooks.findEntityFrame(0x7000000000000001ULL, BeamDesc::Attachment{}, frame));
    EXPECT_FALSE(hooks.loadMaterial(0x05000001u));
    EXPECT_FALSE(hooks.isMaterialReady(0x05000001u));
    // The refused load must leave no entry behind: a material counts as held only when its load
    // succeeded.
    EXPECT_EQ(GetSceneBeamMaterialsHeld(), 0u);
    ShutdownSceneBeamServices();
    // Shutting down empties the table, so code that calls a hook has to check it for null first.
    EXPECT_EQ(GetSceneBeamHooks().findEntityFrame, nullptr);
}

// Runs the effect hooks against the real particle factory, with descriptions supplied by the
// fixture. Setting `deferred` holds an answer back until Complete() is called, which lets a case
// act between the request and the answer.
class SceneBeamParticleTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSystem = 0x39000020;
    void SetUp() override
    {
        // The particles' ages count from the frame clock: the cases start it at zero, whatever
        // an earlier test of the process left it at.
        FrameTimeSeconds = 0.0;
        // The registry is installed only when the process has none and TearDown leaves it in
        // place, so whichever fixture comes first provides it for the later ones.
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        GetParticleFactory().SetDescriptionSource(&descriptions);
        // No birth rate: the only particle is the one the beam emits, living two seconds.
        PEmitterDesc& emitter = descriptions.Add(kSystem).Emitters.emplace_back();
        emitter.Lifespan = Waveform::WaveformConstant(2.0f);
        emitter.Keyframes.push_back({});
        InstallSceneBeamServices();
    }
    void TearDown() override
    {
        // The hooks go first, while the factory they use still works. The factory then has to
        // forget `descriptions`, because that is a member which dies with the fixture.
        ShutdownSceneBeamServices();
        GetParticleFactory().Shutdown();
        GetParticleFactory().SetDescriptionSource(nullptr);
        ShutdownParticleRegistries();
        FrameTimeSeconds = 0.0;
    }
    particletest::TestDescriptions descriptions;
};

TEST_F(SceneBeamParticleTest, EffectWaitsForTheFactoryThenTakesSingleParticles)
{
    descriptions.deferred = true;
    const SceneBeamHooks& hooks = GetSceneBeamHooks();
    ASSERT_NE(hooks.createParticleEffect, nullptr);
    BeamParticleEffect* effect = hooks.createParticleEffect(kSystem);
    ASSERT_NE(effect, nullptr);
    // Until the description arrives the beam must not emit into it.
    EXPECT_TRUE(effect->IsSuspended());
    EXPECT_FALSE(effect->HasLiveParticles());
    // Emitting into a suspended effect is allowed and must leave nothing behind. A particle born
    // at 0.0 with a life of two seconds would still be alive at 1.0, so age can't explain why none
    // is found below.
    effect->EmitAt(0.0, Vec3{});

    descriptions.Complete();
    EXPECT_FALSE(effect->IsSuspended());
    FrameTimeSeconds = 1.0;
    effect->Place(Vec3{1.0f, 2.0f, 3.0f}, 0.5f);
    EXPECT_FALSE(effect->HasLiveParticles());
    // Born at the current frame time, so its age is zero and it is well inside its two seconds
    // when the next placement counts it.
    effect->EmitAt(1.0, Vec3{0.5f, 0.0f, 0.0f});
    // The next frame's placement counts the particle the beam put in.
    ++DeviceFrameCounter();
    effect->Place(Vec3{1.0f, 2.0f, 3.0f}, 0.5f);
    EXPECT_TRUE(effect->HasLiveParticles());
    hooks.destroyParticleEffect(effect);
}

TEST_F(SceneBeamParticleTest, EffectDestroyedBeforeTheAnswerLetsTheLateHandleGo)
{
    descriptions.deferred = true;
    BeamParticleEffect* effect = GetSceneBeamHooks().createParticleEffect(kSystem);
    // The request is still open here. Destroying the effect must cut its tie to the factory, or
    // the answer below would be delivered to freed memory.
    GetSceneBeamHooks().destroyParticleEffect(effect);
    // The answer comes for an effect that is gone: nothing may reach it.
    descriptions.Complete();
    // Zero waiting requests shows that the late answer was used up and not kept for an owner that
    // no longer exists.
    EXPECT_EQ(GetParticleFactory().CountWaiting(), 0u);
}

// An id the factory can't serve still yields an effect, not null. It stays suspended for good, and
// placing it or emitting into it has to be harmless, so the beam needs no special case for it.
TEST_F(SceneBeamParticleTest, UnknownKindStaysSuspended)
{
    BeamParticleEffect* effect = GetSceneBeamHooks().createParticleEffect(0x7F000001u);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsSuspended());
    EXPECT_FALSE(effect->HasLiveParticles());
    effect->Place(Vec3{}, 1.0f);
    effect->EmitAt(0.0, Vec3{});
    GetSceneBeamHooks().destroyParticleEffect(effect);
}

// The entity service of the world: it makes head entities in the physics test world, and hands
// the lookups of entities by id to the world's own factory, as the program's one service does.
class HeadEntityService final : public EntityService {
public:
    explicit HeadEntityService(physicstest::PhysicsTestWorld& world) : m_world(world) {}
    // Only the factory interface is answered, and by the world's own factory, so the reference
    // handed out belongs to that object and not to this service. Any other interface clears `out`
    // and is refused.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == WorldEntityFactory::InterfaceId) return m_world.container.factory->QueryInterface(iid, out);
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is kept but never frees anything: the service is a member of the fixture, and
    // reaching zero must not delete it.
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    // Stands in for creation and can be told to fail. A failure gives both a null entity and an
    // error code, and makes no entity in the world.
    HRESULT CreateEntity(DBObject* description, std::uint32_t flags, WorldEntity** out) override
    {
        // Recorded before the outcome is chosen, so a case can tell a creation that failed from
        // one that was never asked for.
        described.push_back(description->GetDID());
        EXPECT_EQ(flags, 1u);
        *out = fail ? nullptr : m_world.Make(kHead);
        return fail ? E_FAIL : S_OK;
    }
    HRESULT RemoveEntity(WorldEntity*, std::uint32_t) override { return S_OK; }
    bool GetLinkedInstanceIDs(InstanceID, Buffer<InstanceID>&) override { return false; }

    static constexpr InstanceID kHead = 0x7000000000000042ULL;
    std::uint32_t refs = 1;
    bool fail = false;
    std::vector<DID> described;

private:
    physicstest::PhysicsTestWorld& m_world;
};

// Ids passed to the removal poster, in order. It outlives the single tests, so each user clears it
// before installing its poster.
std::vector<InstanceID> g_removed;

// Puts HeadEntityService in the registry slot of the world's own factory for the length of a case,
// so that a head's creation can be watched or made to fail while lookups by id still find the
// world's entities.
class SceneBeamHeadEntityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        // The head's properties need definitions that give their types before they can be written
        // to an entity and read back.
        table->AddDefinition(proptest::MakeDefinition(BeamEffect::kHeadProperty, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(BeamEffect::kEnabledProperty, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(BeamEffect::kScaleProperty, PropertyType::Vector3));
        IUnknown* previous = nullptr;
        // Registering swaps the services and hands back the one that was there. The fixture keeps
        // that pointer and owes it a Release, which TearDown makes once the registry has it again.
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, &service, &previous);
        m_factory = previous;
        g_removed.clear();
        // Removal is only noted, not carried out, so an entity can still be examined after its
        // head is gone.
        SetEntityRemovalPoster([](InstanceID id) { g_removed.push_back(id); });
        Position viewer;
        ASSERT_TRUE(viewer.SetOutside(1, 10, 20, 0));
        SetViewerPosition(viewer);
        InstallSceneBeamServices();
    }
    void TearDown() override
    {
        ShutdownSceneBeamServices();
        ResetSceneTransformState();
        SetEntityRemovalPoster(nullptr);
        // The world's factory goes back before the world takes its entities down.
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, m_factory);
        if (m_factory != nullptr) m_factory->Release();
    }
    // Declared before the service, which keeps a reference to it: members are built in this order
    // and destroyed in reverse, so the world outlives its user.
    physicstest::PhysicsTestWorld world;
    HeadEntityService service{world};
    IUnknown* m_factory = nullptr;
};

TEST_F(SceneBeamHeadEntityTest, OnlyEntityDescriptionsMakeAHeadAndAFailedCreationGivesNone)
{
    proptest::PropertyObjectStub notEntity(0x78000001);
    EXPECT_EQ(CreateBeamHeadEntity(&notEntity), nullptr);
    EXPECT_EQ(CreateBeamHeadEntity(nullptr), nullptr);
    // Both refusals happen before the service is asked. The null description and the one with an
    // id of another kind must not reach CreateEntity.
    EXPECT_TRUE(service.described.empty());
    proptest::PropertyObjectStub description(0x70000001);
    service.fail = true;
    EXPECT_EQ(CreateBeamHeadEntity(&description), nullptr);
    EXPECT_EQ(service.described, std::vector<DID>{0x70000001});
    // Without a description in the database the hook makes nothing.
    ASSERT_NE(GetSceneBeamHooks().createHeadEntity, nullptr);
    // The hook takes an id and has to find the description itself, unlike CreateBeamHeadEntity,
    // which is handed one.
    EXPECT_EQ(GetSceneBeamHooks().createHeadEntity(0x70000001), nullptr);
}

TEST_F(SceneBeamHeadEntityTest, TheHeadCarriesItsPropertiesStandsAtTheHeadAndGoesWithTheBeam)
{
    proptest::PropertyObjectStub description(0x70000001);
    BeamHeadEntity* head = CreateBeamHeadEntity(&description);
    ASSERT_NE(head, nullptr);
    WorldEntity* entity = GetEntityByInstanceID(HeadEntityService::kHead);
    ASSERT_NE(entity, nullptr);

    // No scale of its own: (1, 1, 1); then the scale written is read back.
    EXPECT_EQ(head->GetScale(), (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    head->SetScaleProperty({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(head->GetScale(), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    // The properties are defined as Bool but written through an integer: 1 has to read back as
    // true and 0 as false.
    head->SetIntProperty(BeamEffect::kHeadProperty, 1);
    head->SetIntProperty(BeamEffect::kEnabledProperty, 1);
    PropertyValue value;
    bool flag = false;
    ASSERT_TRUE(EntityProperties::InqObject(entity, BeamEffect::kHeadProperty, value));
    EXPECT_TRUE(value.GetBool(flag) && flag);
    head->SetIntProperty(BeamEffect::kEnabledProperty, 0);
    ASSERT_TRUE(EntityProperties::InqObject(entity, BeamEffect::kEnabledProperty, value));
    // `flag` still holds true from the earlier read, so finding false here proves that the second
    // write arrived.
    EXPECT_TRUE(value.GetBool(flag) && !flag);

    // A point past the viewer's block lands in the next block, turned so its y axis runs along
    // the beam (here the world's x).
    head->Place(Vec3{170.0f, 5.0f, 2.0f}, Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, -1.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f});
    // The viewer stands in block 10. The x of 170 is one block of 160 plus 10, which gives block
    // 11 with an offset of 10; y and z stay within the block and are unchanged.
    const Position& at = GetEntityPosition(entity);
    EXPECT_EQ(at.blockX, 11);
    EXPECT_EQ(at.blockY, 20);
    ExpectNear(at.GetOffset(), Vec3{10.0f, 5.0f, 2.0f});
    ExpectNear(at.GetRotation().Rotate(Vec3{0.0f, 1.0f, 0.0f}), Vec3{1.0f, 0.0f, 0.0f});

    // Destroying the head posts its entity's id for removal, exactly once.
    GetSceneBeamHooks().destroyHeadEntity(head);
    EXPECT_EQ(g_removed, std::vector<InstanceID>{HeadEntityService::kHead});
}

// The scene's beams against the program's view: a perspective camera at the viewer's block
// origin looking along the engine's y axis.
class SceneBeamViewTest : public ::testing::Test {
protected:
    static constexpr std::uint64_t kSource = 1, kTarget = 2;
    static std::map<std::uint64_t, BeamEntityFrame>& Frames()
    {
        static std::map<std::uint64_t, BeamEntityFrame> frames;
        return frames;
    }
    void SetUp() override
    {
        ASSERT_TRUE(viewer.SetOutside(1, 10, 20, 0));
        SetViewerPosition(viewer);
        SetIdentityTransforms();
        SetPerspectiveProjection(1.0f, 1001.0f, 1.0f, 90.0f);
        // The table is filled by hand and InstallSceneBeamServices is not called, so neither
        // entities nor a material database are needed. TearDown resets it by assigning an empty
        // table.
        SceneBeamHooks& hooks = GetSceneBeamHooks();
        hooks.findEntityFrame = [](std::uint64_t id, const BeamDesc::Attachment&, BeamEntityFrame& out) {
            const auto it = Frames().find(id);
            if (it == Frames().end()) return false;
            out = it->second;
            return true;
        };
        hooks.loadMaterial = [](std::uint32_t) { return true; };
        FrameTimeSeconds = 10.0;
    }
    void TearDown() override
    {
        // The beams are destroyed while the hooks are still set; only then is the table emptied.
        GetSceneBeamList().DestroyAll();
        GetSceneBeamHooks() = SceneBeamHooks();
        Frames().clear();
        ResetSceneTransformState();
        FrameTimeSeconds = 0.0;
    }
    // A beam drawn at full length between the two points at once.
    std::uint32_t DrawBetween(const Vec3& from, const Vec3& to, std::int32_t sourceRegion = 1)
    {
        // Drops the beam of an earlier call, so the returned count speaks for the new one alone.
        GetSceneBeamList().DestroyAll();
        for (const auto& [id, point] : {std::pair{kSource, from}, std::pair{kTarget, to}}) {
            BeamEntityFrame& frame = Frames()[id];
            frame.point = point;
            frame.location.CopyLocation(viewer);
            // Only the source can be moved to another region; the target stays in the viewer's.
            // The default of 1 matches the region the viewer was placed in.
            if (id == kSource) frame.location.region = sourceRegion;
        }
        BeamDesc desc;
        desc.sourceEntity = kSource;
        desc.targetEntity = kTarget;
        desc.headMaterial = desc.bodyMaterial = desc.tailMaterial = 0x31000001;
        desc.headStartPos = 1.0f;
        desc.persistent = true;
        GetSceneBeamList().Create(desc);
        // Materials are checked before rendering, as a beam waits for them before it is drawn.
        GetSceneBeamList().CheckMaterials();
        return GetSceneBeamList().Render(viewer.GetOffset());
    }
    Position viewer;
};

TEST_F(SceneBeamViewTest, ABandOutsideTheViewOrFromAnotherSpaceIsNotDrawn)
{
    EXPECT_EQ(1u, DrawBetween({0.0f, 5.0f, 0.0f}, {0.0f, 10.0f, 0.0f}));
    // Behind the camera, and far to its side.
    EXPECT_EQ(0u, DrawBetween({0.0f, -10.0f, 0.0f}, {0.0f, -5.0f, 0.0f}));
    // In a 90 degree view the visible half-width equals the distance, so at 10 ahead it reaches 10
    // to the side and x = 100 is far out.
    EXPECT_EQ(0u, DrawBetween({100.0f, 5.0f, 0.0f}, {100.0f, 10.0f, 0.0f}));
    // Crossing into the view from behind: part of the band shows.
    EXPECT_EQ(1u, DrawBetween({0.0f, -10.0f, 0.0f}, {0.0f, 10.0f, 0.0f}));
    // A source seen in another region than the viewer's.
    EXPECT_EQ(0u, DrawBetween({0.0f, 5.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, 2));
}

TEST_F(SceneBeamViewTest, TheBandIsDrawnFromTheViewersBlockWithTheIdentityWorldAndTheOriginPutBack)
{
    Position elsewhere;
    ASSERT_TRUE(elsewhere.SetOutside(1, 12, 20, 0));
    // The origin is put two blocks away from the viewer and the world matrix is given a shift of
    // 7, so the checks below can't pass merely because both were at their defaults.
    SetRenderOrigin(elsewhere);
    RenderMatrix moved = IdentityRenderMatrix();
    moved[12] = 7.0f;
    SetDeviceWorldMatrix(moved);
    ASSERT_EQ(1u, DrawBetween({0.0f, 5.0f, 0.0f}, {0.0f, 10.0f, 0.0f}));
    const SceneTransformState& state = GetSceneTransformState();
    // The parts were drawn with no translation: the band's points are the viewer block's.
    EXPECT_EQ(state.currentWorld, IdentityRenderMatrix());
    EXPECT_EQ(state.renderOrigin.blockX, 12);
    // Block 12 lies beyond the viewer's block 10 in x, so a restored origin has a positive offset
    // again. Had the viewer's block been left as the origin, it would be zero.
    EXPECT_GT(state.renderOriginOffset.x, 0.0f);
}

// The program's own entity service makes the head: the client's factory builds it from the
// description, and the head asks for its removal when it goes.
HRESULT CreateHeadComponents(EntityConstructionRequest& request, std::int32_t)
{
    auto* endpoint = new entitytest::FakeComponent(kComponentMessageEndpoint);
    endpoint->endpoint = true;
    request.entity->AttachComponent(endpoint);
    // The entity keeps the component from here on; this gives up the reference that came with
    // `new`.
    endpoint->Release();
    return S_OK;
}

// Uses the client's real factory in place of HeadEntityService. The template names its type by id,
// so both are put into the world before the head is created.
TEST(SceneBeamHeadEntityWithTheClientFactory, theHeadIsAnEntityOfTheClientsFactory)
{
    constexpr DID kHeadTemplate = 0x70000041;
    constexpr DID kHeadType = 0x47000041;
    entitytest::ResetEntityGlobals();
    {
        entitytest::EntityTestWorld world;
        ASSERT_TRUE(RegisterClientEntityFactory());
        SetEntityComponentCreator(&CreateHeadComponents);
        EntityDesc type(0, 0x1F000001);
        type.SetDID(kHeadType);
        world.PutDesc(type);
        world.PutTemplate(kHeadTemplate, PropertyCollection(), kHeadType);
        g_removed.clear();
        SetEntityRemovalPoster([](InstanceID id) { g_removed.push_back(id); });

        proptest::PropertyObjectStub description(kHeadTemplate);
        BeamHeadEntity* head = CreateBeamHeadEntity(&description);
        ASSERT_NE(head, nullptr);
        ClientWorldEntityFactory* factory = GetClientEntityFactory();
        ASSERT_NE(factory, nullptr);
        ASSERT_EQ(factory->GetEntityCount(), 1);
        // The fatal check on the count just above guarantees that begin() can be dereferenced and
        // that it is the head's entity.
        WorldEntity* entity = *factory->IterateAllEntities().begin();
        EXPECT_EQ(entity->GetCreationInfo()->dataID, kHeadTemplate);
        // No hooks are installed here, so the head is deleted directly. Its destructor posts the
        // removal, and as the poster only notes the id, `entity` can still be read on the next
        // line.
        delete head;
        EXPECT_EQ(g_removed, std::vector<InstanceID>{entity->instanceID});

        SetEntityRemovalPoster(nullptr);
        SetEntityComponentCreator(nullptr);
        // Has to come before the scope ends and takes `world` with it. The poster is already
        // cleared, so this clean-up adds nothing to g_removed.
        DestroyAllClientEntities();
    }
    entitytest::ResetEntityGlobals();
}

} // namespace
