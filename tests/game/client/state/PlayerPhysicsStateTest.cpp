// The player's physics state: the order of the state table's layers, the scale, the shape
// chosen without table data, the saved form that never trusts a stored shape handle, and the
// activation callback's refusals.
#include "game/client/state/movement/PlayerPhysicsStateComponent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/client/movement/PlayerPhysicsController.h"
#include "engine/client/movement/WalkController.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/state/ManagedGameComponent.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"

namespace {

using namespace proptest;

// One scale travels under three ids: it is read from the table as kTableScale, then written as
// kShapeScale for the shape and as kPlayerScale for the player.
constexpr PropertyID kShapeScale = 0x3BF;
constexpr PropertyID kPlayerScale = 0x46A;
constexpr PropertyID kTableScale = 0x10004E48;
// The base layer is in each list the layer test expects and always comes first; the last layer,
// when chosen, closes the list.
constexpr PropertyID kBaseLayer = 0x10004E49;
constexpr PropertyID kLastLayer = 0x10004E50;
// A layer has two halves: the shape member feeds the shape's properties and the player member
// feeds the player's.
constexpr PropertyID kShapeMember = 0x10004E4B;
constexpr PropertyID kPlayerMember = 0x10004E4A;

// Takes the place of the movement side and writes down what the component asks for, so a test can
// decide what the current shape is and whether an installation works.
class RecordingShapeHost final : public PlayerMovementShapeHost {
public:
    std::uint32_t kind = 0;
    // The handle that the next installation answers; 0 plays a failed one.
    std::uint32_t nextHandle = 7;
    std::vector<std::uint32_t> installedKinds;
    std::vector<std::uint32_t> removed;
    int propertyUpdates = 0;

    std::uint32_t CurrentShapeKind(WorldEntity*) override { return kind; }
    bool SetCurrentShapeProperties(WorldEntity*, const PropertyCollection&) override
    {
        // Only counted, since the tests ask whether properties were handed over again and not
        // which ones.
        ++propertyUpdates;
        return true;
    }
    void RemoveShape(WorldEntity*, std::uint32_t handle) override { removed.push_back(handle); }
    std::uint32_t InstallShape(WorldEntity*, std::uint32_t shapeKind, const PropertyCollection&, double) override
    {
        installedKinds.push_back(shapeKind);
        // The current kind changes only if the installation worked, so the next recompute sees a
        // matching shape just when there is one.
        if (nextHandle != 0) kind = shapeKind;
        return nextHandle;
    }
};

// A movement controller of the walking kind that keeps what it was handed.
class WalkingShape final : public MovementController {
public:
    static constexpr CLSID ClassId = MakeGuid(0x6B1F0C11, 0x2D4E, 0x4A71, 0x9C3A, 0x0E2F4B5C6D71ull);
    // Static, because the object is made by a factory from its class id and the test has no hand
    // in it. Statics outlive a test, so the fixture sets the counter back to 0.
    static inline PropertyCollection lastProperties;
    static inline int propertySets = 0;
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetControllerType() const override { return kPlayerShapeKindWalking; }
    HRESULT SetMovementProperties(const PropertyCollection& properties) override
    {
        lastProperties = properties;
        ++propertySets;
        return S_OK;
    }
};

// The recording host is a member and its address goes into a global, so TearDown has to take it
// out before the fixture is destroyed.
class PlayerPhysicsState : public ::testing::Test {
protected:
    PropertyTestWorld world;
    RecordingShapeHost host;

    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        for (PropertyID id : {kShapeScale, kPlayerScale, kTableScale})
            table->AddDefinition(MakeDefinition(id, PropertyType::Float));
        for (PropertyID id : {kBaseLayer, kLastLayer, kShapeMember, kPlayerMember})
            table->AddDefinition(MakeDefinition(id, PropertyType::Struct));
        SetPlayerMovementShapeHost(&host);
    }
    void TearDown() override
    {
        // The host, the local player and the callbacks are all held outside the fixture, and the
        // next test must not see them.
        SetPlayerMovementShapeHost(nullptr);
        SetLocalPlayerID(kInvalidEntityInstanceID);
        GameCallbackRegistry::ResetForTesting();
    }
    // A layer whose shape member holds shapeValue and whose player member holds playerValue.
    static PropertyValue Layer(PropertyID id, const PropertyValue& shapeValue, const PropertyValue& playerValue)
    {
        PropertyValue shape = Object(kShapeMember);
        shape.GetWritableSubCollection()->Set(shapeValue);
        PropertyValue player = Object(kPlayerMember);
        player.GetWritableSubCollection()->Set(playerValue);
        PropertyValue layer = Object(id);
        layer.GetWritableSubCollection()->Set(shape);
        layer.GetWritableSubCollection()->Set(player);
        return layer;
    }
    // An object value with members of its own (the default's are shared).
    static PropertyValue Object(PropertyID id)
    {
        PropertyValue value(id);
        value.MakePayloadUnique();
        return value;
    }
    static PropertyValue FloatOf(PropertyID id, float x)
    {
        PropertyValue v(id);
        v.SetFloat(x);
        return v;
    }
    static float FloatIn(const PropertyCollection& c, PropertyID id)
    {
        // -1 stands for a property that is not there. No test sets a negative value, so the two
        // cannot be confused.
        float x = -1.0f;
        c.GetFloat(id, x);
        return x;
    }
};

TEST(PlayerPhysicsLayers, theStateChoosesTheLayersInTheirOrder)
{
    struct Case {
        PlayerPhysicsInputs in;
        std::vector<std::uint32_t> layers;
    };
    PlayerPhysicsInputs mountedSwimmer;
    mountedSwimmer.bAAF = true;
    mountedSwimmer.mounted = true;
    mountedSwimmer.e687 = true;
    PlayerPhysicsInputs special;
    special.special = true;
    special.stance = 4;
    special.bED8 = true;
    special.b68A = true;
    PlayerPhysicsInputs overridden;
    overridden.b3EA0 = true;
    overridden.stance = 2;
    PlayerPhysicsInputs stance6;
    stance6.stance = 6;
    stance6.e687 = true;
    PlayerPhysicsInputs stance2;
    stance2.stance = 2;
    PlayerPhysicsInputs stance5;
    stance5.stance = 5;
    // Stance 2 chooses 0x10004E4F by itself but 0x10004E52 once b3EA0 is set, so that flag
    // replaces the stance's layer and does not add to it. Stance 5 adds nothing to the base layer.
    // In the special case 0x10004E50 comes at the very end, after the three others.
    const Case cases[] = {
        {PlayerPhysicsInputs{}, {0x10004E49}},
        {mountedSwimmer, {0x10004E49, 0x10005071, 0x10004E5F}},
        {special, {0x10004E49, 0x10004E4D, 0x10004E66, 0x10004E50}},
        {overridden, {0x10004E49, 0x10004E52}},
        {stance6, {0x10004E49, 0x10004E60, 0x10004E4E}},
        {stance2, {0x10004E49, 0x10004E4F}},
        {stance5, {0x10004E49}},
    };
    for (const Case& c : cases) {
        // The callee writes into a fixed buffer and answers the count; entries past that count are
        // not set and must not be read. The longest list expected here has four.
        std::uint32_t out[8];
        const std::uint32_t n = ListPlayerPhysicsLayers(c.in, out);
        EXPECT_EQ(std::vector<std::uint32_t>(out, out + n), c.layers);
    }
    EXPECT_EQ(PlayerShapeKind(false), 3u);
    EXPECT_EQ(PlayerShapeKind(true), 0x10000001u);
}

TEST_F(PlayerPhysicsState, theScaleGoesInAfterTheStateLayersAndBeforeTheLastOne)
{
    PropertyCollection table;
    table.Set(FloatOf(kTableScale, 2.0f));
    table.Set(Layer(kBaseLayer, FloatOf(kSpeed, 3.0f), IntValue(kCount, 5)));
    // The last layer is in the table from the start, but it is used only when b68A chooses it, as
    // the first composition shows.
    table.Set(Layer(kLastLayer, FloatOf(kSpeed, 4.0f), FloatOf(kPlayerScale, 9.0f)));
    PropertyCollection shape;
    PropertyCollection player;

    PlayerPhysicsInputs in;
    // The base layer gives the shape its speed of 3 and the player a count of 5. The table's scale
    // of 2 then goes to both under their own ids.
    ComposePlayerPhysicsProperties(in, &table, shape, player);
    EXPECT_EQ(FloatIn(shape, kShapeScale), 2.0f);
    EXPECT_EQ(FloatIn(shape, kSpeed), 3.0f);
    EXPECT_EQ(FloatIn(player, kPlayerScale), 2.0f);
    std::int32_t count = 0;
    EXPECT_TRUE(player.GetInt(kCount, count));
    EXPECT_EQ(count, 5);

    // Now the scale is 0.5 for both sides, and the last layer comes after it. That layer carries a
    // player scale of 9, which replaces 0.5, but no shape scale, so the shape keeps 0.5.
    in.b68A = true;
    in.hasOwnScale = true;
    in.ownScale = 0.5f;
    // The same two collections are used again, so whatever the second composition brings has to
    // replace what the first one left.
    ComposePlayerPhysicsProperties(in, &table, shape, player);
    EXPECT_EQ(FloatIn(shape, kShapeScale), 0.5f) << "the entity's own scale wins over the table's";
    EXPECT_EQ(FloatIn(shape, kSpeed), 4.0f) << "the last layer replaces";
    EXPECT_EQ(FloatIn(player, kPlayerScale), 9.0f) << "the last layer comes after the scale";
}

TEST_F(PlayerPhysicsState, withoutTableDataTheWalkingShapeGetsTheDefaultScaleOnce)
{
    WorldEntity entity;
    auto* component = new PlayerPhysicsStateComponent();
    component->SetEntity(&entity);
    // The host reports kind 0 while an unmounted player needs kind 3, so a shape is installed and
    // its handle 7 is kept. No table is there, so the scale falls back to 1.35.
    component->Recompute();
    EXPECT_EQ(host.installedKinds, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(component->GetInstalledShape(), 7u);
    EXPECT_EQ(FloatIn(component->GetShapeProperties(), kShapeScale), 1.35f);
    EXPECT_EQ(FloatIn(component->GetPlayerProperties(), kPlayerScale), 1.35f);

    // Nothing has changed: the kind matches and the properties are equal, so the host is asked
    // neither for a new shape nor for an update.
    component->Recompute();
    EXPECT_EQ(host.installedKinds.size(), 1u) << "the shape of the kind stays";
    EXPECT_EQ(host.propertyUpdates, 0) << "the same properties are not handed again";

    host.kind = 0x10000001; // the physics side changed the shape under us
    host.nextHandle = 0;
    // The current kind no longer fits, so the old handle 7 is removed first and a new shape is
    // asked for. The host answers 0, and that is stored: keeping 7 would have a later recompute
    // remove a shape that is already gone.
    component->Recompute();
    EXPECT_EQ(host.removed, (std::vector<std::uint32_t>{7}));
    EXPECT_EQ(component->GetInstalledShape(), 0u) << "a failed installation keeps no handle";
    component->Release();
}

TEST_F(PlayerPhysicsState, theSavedHandleIsWrittenButNeverReadBack)
{
    WorldEntity entity;
    auto* saved = new PlayerPhysicsStateComponent();
    saved->SetEntity(&entity);
    // Gives the component something worth saving: the handle 7 and the default scale.
    saved->Recompute();
    ASSERT_EQ(saved->GetInstalledShape(), 7u);

    MemoryArchive writer;
    writer.InitForWrite();
    saved->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice bytes = writer.GetWrittenSlice();
    // The active flag takes the first byte and the handle follows with its low byte first, so 7 is
    // found at index 1. The length is asserted before the bytes are read.
    ASSERT_GE(bytes.GetLength(), 5u);
    EXPECT_EQ(bytes.GetData()[0], 0) << "not active";
    EXPECT_EQ(bytes.GetData()[1], 7);

    auto* loaded = new PlayerPhysicsStateComponent();
    MemoryArchive reader(bytes);
    loaded->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    // A handle means something only to the host that gave it out. If 7 were taken over, the new
    // component would later ask for the removal of a shape it never installed.
    EXPECT_EQ(loaded->GetInstalledShape(), 0u);
    // The properties do come back, so only the handle is dropped and the rest of the archive is
    // still read in step.
    EXPECT_EQ(FloatIn(loaded->GetShapeProperties(), kShapeScale), 1.35f);

    MemoryArchive skipped;
    skipped.InitForWrite();
    // With this flag set on the archive the component writes nothing at all, not even the active
    // byte.
    skipped.SetFlags(Archive::kFlag4000);
    saved->Serialize(skipped);
    EXPECT_EQ(skipped.GetWrittenSlice().GetLength(), 0u);

    // Four more bytes follow the flag, so the error is about the value 2 and not about an archive
    // that ends too early.
    const std::uint8_t badFlag[] = {2, 0, 0, 0, 0};
    MemoryArchive bad(BufferSlice(badFlag, sizeof badFlag));
    loaded->Serialize(bad);
    EXPECT_TRUE(bad.IsInError()) << "an active byte other than 0 or 1";
    saved->Release();
    loaded->Release();
}

TEST_F(PlayerPhysicsState, theActivationCallbackRefusesWhatIsNotTheLocalPlayersSubComponent)
{
    // Files the callback, so the first refusal below is about the null entity and not about an
    // unknown callback id.
    RegisterPlayerPhysicsStateComponent();
    ScriptRunParams run;
    PropertyCollection parameters;
    PropertyValue output;
    EXPECT_FALSE(GameCallbackRegistry::Call(kPlayerPhysicsStateCallback, nullptr, parameters, run, output));

    WorldEntity entity;
    // These ids differ from the one used further down only in their upper half; the low 32 bits
    // are the same.
    const InstanceID refused[] = {0x8100000000000005ull, 0x0200010000000005ull, 0x0200020000000005ull};
    for (InstanceID id : refused) {
        entity.instanceID = id;
        EXPECT_FALSE(ActivatePlayerPhysicsState(&entity)) << std::hex << id;
    }
    entity.instanceID = 0x0200000000000005ull;
    EXPECT_FALSE(ActivatePlayerPhysicsState(&entity)) << "no managed game component";
    // The local player's id is one off the entity's, so the two differ in the lowest part only.
    SetLocalPlayerID(0x0200000000000006ull);
    EXPECT_FALSE(GameCallbackRegistry::Call(kPlayerPhysicsStateCallback, &entity, parameters, run, output))
        << "another entity than the local player";
    // The registration above also concerns the sub-component's maker, which this fixture's
    // TearDown does not touch, so it is cleared here.
    SetGameSubComponentMaker(GameSubComponentKind::PlayerPhysicsState, nullptr);
}

TEST_F(PlayerPhysicsState, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    // An ordinary run writes no files and shows the test as skipped. The folder has to exist
    // already, because opening a file does not create one.
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    // The lambda returns nothing, which ASSERT_NE needs. If a file cannot be opened, only the
    // lambda is left and the test goes on to the next seed.
    const auto write = [&](const char* name, PlayerPhysicsStateComponent& component) {
        MemoryArchive archive;
        archive.InitForWrite();
        component.Serialize(archive);
        const BufferSlice slice = archive.GetWrittenSlice();
        // Binary mode, since a text mode may change line-end bytes on Windows and spoil the
        // archive.
        std::FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(slice.GetData(), 1, slice.GetLength(), f);
        std::fclose(f);
    };
    // Two different states are saved: one component that never had an entity or a recompute, and
    // one with an installed handle and composed properties.
    auto* idle = new PlayerPhysicsStateComponent();
    write("idle", *idle);
    WorldEntity entity;
    auto* installed = new PlayerPhysicsStateComponent();
    installed->SetEntity(&entity);
    installed->Recompute();
    write("installed", *installed);
    idle->Release();
    installed->Release();
}

// The program's host: the shape is a controller of the kind on the movement controller
// component, made through the controller type registry; a kind no class makes stops the
// recompute before the player properties.
class PlayerPhysicsShapesOnTheControllerStack : public PlayerPhysicsState {
protected:
    MovementControllerShapes shapes;
    WorldEntity entity;
    // Borrowed: the entity holds the component, so the pointer is good until DetachAllComponents
    // in TearDown.
    MovementControllerComponent* stack = nullptr;

    void SetUp() override
    {
        // The base SetUp comes first because it makes the recording host current. The call further
        // down then puts the real one in its place; in the other order the recording host would
        // win.
        PlayerPhysicsState::SetUp();
        ServiceRegistry::ResetForTesting();
        ControllerTypeClasses::ResetForTesting();
        // The counter is static and would otherwise carry over from an earlier test.
        WalkingShape::propertySets = 0;
        SetPlayerMovementShapeHost(&shapes);
        MovementControllerComponent::CreateMovementControllerComponent(&stack);
        ASSERT_TRUE(entity.AttachComponent(stack));
        stack->Release(); // the entity holds it
    }
    void TearDown() override
    {
        // The components go while the registries and the shape host are still in place. The base
        // TearDown comes last and takes back the host pointer before the shapes member is
        // destroyed.
        entity.DetachAllComponents();
        ControllerTypeClasses::ResetForTesting();
        ServiceRegistry::ResetForTesting();
        PlayerPhysicsState::TearDown();
    }
};

TEST_F(PlayerPhysicsShapesOnTheControllerStack, theWalkingShapeIsPushedWithItsPropertiesAndThePlayerGetsHis)
{
    // Two steps lead from a kind to an object: the kind names a class id, and the class id names a
    // factory. Both have to be filed for the recompute to get a controller.
    ControllerTypeClasses::Register(kPlayerShapeKindWalking, WalkingShape::ClassId);
    RegisterClassFactoryOnce<WalkingShape>(WalkingShape::ClassId);
    auto* component = new PlayerPhysicsStateComponent();
    component->SetEntity(&entity);
    component->Recompute();

    ASSERT_EQ(stack->GetControllerCount(), 1u);
    MovementController* installed = stack->GetActiveController();
    EXPECT_EQ(installed->GetControllerType(), kPlayerShapeKindWalking);
    EXPECT_EQ(installed->GetWeight(), 1.0f);
    // With this host the shape's handle is the controller's own id on the stack, which is how a
    // later removal finds it.
    EXPECT_EQ(component->GetInstalledShape(), installed->GetId());
    EXPECT_EQ(FloatIn(WalkingShape::lastProperties, kShapeScale), 1.35f);
    EXPECT_EQ(FloatIn(component->GetPlayerProperties(), kPlayerScale), 1.35f) << "written to the player";

    component->Recompute();
    EXPECT_EQ(stack->GetControllerCount(), 1u) << "the shape of the kind stays";
    // The count stays at the one call from the installation, so the second recompute found equal
    // properties and left the controller alone.
    EXPECT_EQ(WalkingShape::propertySets, 1) << "the same properties are not handed again";
    component->Release();
}

TEST_F(PlayerPhysicsShapesOnTheControllerStack, aKindNoClassMakesInstallsNothingAndWritesNoPlayerProperties)
{
    // SetUp emptied both registries and nothing is filed here, so kind 3 leads to no class.
    auto* component = new PlayerPhysicsStateComponent();
    component->SetEntity(&entity);
    component->Recompute();
    EXPECT_EQ(stack->GetControllerCount(), 0u);
    EXPECT_EQ(component->GetInstalledShape(), 0u);
    // -1 is FloatIn's answer for a missing property. The recompute stops at the failed shape, so
    // the player does not get a scale that no shape goes with.
    EXPECT_EQ(FloatIn(component->GetPlayerProperties(), kPlayerScale), -1.0f) << "nothing written to the player";
    component->Release();
}

// The program's own classes for the two kinds, over a stack that starts with the default walker.
TEST_F(PlayerPhysicsShapesOnTheControllerStack, theProgramsClassesTakeTheStackForBothKinds)
{
    // Both classes are filed up front, because the walking kind and the mounted kind are both
    // asked for below.
    RegisterPlayerPhysicsController();
    RegisterSmoothedMovementController();
    stack->AddController(new WalkController(), nullptr, 0, 0.0);
    stack->GetActiveController()->Release(); // the stack holds it

    auto* component = new PlayerPhysicsStateComponent();
    component->SetEntity(&entity);
    component->Recompute();
    // The default walker stays on the stack and the new controller is added to it, so there is
    // something to fall back to once the shape is removed.
    ASSERT_EQ(stack->GetControllerCount(), 2u);
    auto* walking = dynamic_cast<PlayerPhysicsController*>(stack->GetActiveController());
    ASSERT_NE(walking, nullptr) << "ahead of the default walker";
    EXPECT_EQ(component->GetInstalledShape(), walking->GetId());
    EXPECT_EQ(FloatIn(walking->GetMovementProperties(), kShapeScale), 1.35f);
    EXPECT_EQ(FloatIn(component->GetPlayerProperties(), kPlayerScale), 1.35f) << "written to the player";
    component->Recompute();
    EXPECT_EQ(stack->GetControllerCount(), 2u) << "the shape of the kind stays";

    // The mounted kind, as the recompute installs it for a rider once the walking shape is gone.
    shapes.RemoveShape(&entity, component->GetInstalledShape());
    // The mounted shape is installed directly on the host and not by a recompute, so its
    // properties are put together by hand.
    PropertyCollection shape;
    shape.SetFloat(kShapeScale, 1.35f);
    const std::uint32_t handle = shapes.InstallShape(&entity, kPlayerShapeKindMounted, shape, 0.0);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(shapes.CurrentShapeKind(&entity), kPlayerShapeKindMounted);
    // The cast shows that the mounted kind got its own class, and the class id check below
    // confirms it through the interface.
    auto* riding = dynamic_cast<SmoothedMovementStackController*>(stack->GetActiveController());
    ASSERT_NE(riding, nullptr);
    EXPECT_EQ(*riding->GetClassID(), CLSID_SmoothedMovementController);
    EXPECT_EQ(FloatIn(riding->GetMovementProperties(), kShapeScale), 1.35f);
    ASSERT_NE(riding->GetSmoothing(), nullptr);
    EXPECT_EQ(riding->GetSmoothing()->GetEntity(), &entity) << "its smoothing is attached to the rider";
    // With the walking shape removed earlier and the mounted one gone now, only the default walker
    // is left to be the active controller.
    shapes.RemoveShape(&entity, handle);
    EXPECT_EQ(shapes.CurrentShapeKind(&entity), MovementController::kDefaultControllerType) << "the walker again";
    component->Release();
}

TEST_F(PlayerPhysicsState, theWalkingControllersPropertiesReplaceThePlayerParametersOrAreRefusedWhole)
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    table->AddDefinition(proptest::MakeDefinition(890, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(268, PropertyType::Float));
    // Defined as a float here so that the collection accepts SetFloat. The mismatch is then met by
    // the controller, which is what the refusal below is about.
    table->AddDefinition(proptest::MakeDefinition(575, PropertyType::Float)); // the record holds a vector
    auto* controller = new PlayerPhysicsController();
    EXPECT_EQ(controller->GetControllerType(), 3u);

    PropertyCollection set;
    set.SetFloat(890, 150.0f);
    set.SetFloat(0x3BF, 1.35f); // not a player parameter: kept with the set
    ASSERT_EQ(controller->SetMovementProperties(set), S_OK);
    // The value went into the parameter record, while 0x3BF, which has no place there, is found
    // again only in the kept set.
    EXPECT_EQ(controller->GetParameters().GetFloat890(), 150.0f);
    EXPECT_EQ(controller->GetParameters().GetFloat(0), 50.0f) << "the others keep their defaults";
    float scale = 0.0f;
    EXPECT_TRUE(controller->GetMovementProperties().GetFloat(0x3BF, scale));

    // 268 would be fine by itself and 575 is not. If values were written one at a time, 60 could
    // already be in the record when the second one fails, so the whole set has to be checked
    // before anything changes.
    PropertyCollection wrong;
    wrong.SetFloat(268, 60.0f);
    wrong.SetFloat(575, 1.0f); // a vector parameter
    EXPECT_EQ(controller->SetMovementProperties(wrong), E_INVALIDARG);
    EXPECT_EQ(controller->GetParameters().GetFloat890(), 150.0f) << "unchanged";
    // Still the default 50 and not 60, so the sound half of the refused set left no trace.
    EXPECT_EQ(controller->GetParameters().GetFloat(0), 50.0f);
    // The earlier set is still the kept one: the refused set had no 0x3BF, so this would fail if
    // it had been taken over.
    EXPECT_TRUE(controller->GetMovementProperties().GetFloat(0x3BF, scale));
    controller->Release();
}

} // namespace
