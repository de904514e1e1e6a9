/*
 * Drives the provider that turns an entity's physical contacts into one current surface and lends
 * that surface's properties. The fixture supplies two surfaces through a loader hook, floors whose
 * property 671 names a surface, and an owner whose property 1757 receives the published id. Tests
 * feed contacts, replicated values or direct switches into the provider, then compare its own
 * answer with what the owner carries. Process mode and loader are shared by the whole process, so
 * set-up and tear-down must bracket each test.
 */
#include "engine/shared/entity/component/monitor/SurfacePropertyProvider.h"

#include <cstdint>
#include <map>

#include <gtest/gtest.h>

#include "core/util/ProcessMode.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/component/monitor/VolumePropertySource.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/EnvCell.h"

using physicstest::PhysicsTestWorld;

namespace {

constexpr PropertyID kFriction = 0x10009501;

class SurfacePropertyProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mode word outlives the fixture, so it is saved before being changed and TearDown
        // puts it back. Otherwise later tests would run in this one's mode.
        savedMode = GetProcessModeWord();
        SetProcessModeWord(0x40000002);
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        table->AddDefinition(proptest::MakeDefinition(671, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(1757, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kFriction, PropertyType::Int));
        for (std::uint32_t id : {0x32000001u, 0x32000002u}) {
            PropertyValue value(kFriction);
            // The low digit keeps the two surfaces apart: 0x32000001 & 0xF gives 1 and 0x32000002
            // gives 2.
            value.SetInt(static_cast<std::int32_t>(id & 0xF));
            surfaces[id].Set(value);
        }
        // The hook captures the fixture, so it must be cleared before the fixture is destroyed. An
        // id missing from the map returns false, which is how a test asks for a surface that does
        // not load.
        SetLentPropertyLoader([this](std::uint32_t id, PropertyCollection& out) {
            auto it = surfaces.find(id);
            if (it == surfaces.end()) return false;
            out.CopyValuesFrom(it->second, true);
            return true;
        });
        owner = world.Make(0x200000001, kPhysicsKindMobile);
        provider = new SurfacePropertyProvider();
        provider->SetEntity(owner);
    }
    void TearDown() override
    {
        // The provider lets go of the owner while the world member, destroyed only after TearDown,
        // still holds that entity.
        provider->ClearEntity(owner);
        provider->Release();
        SetLentPropertyLoader(nullptr);
        SetProcessModeWord(savedMode);
    }
    // Makes an immobile entity whose property 671 holds the surface id, and wraps it in the
    // reference form that contact records use.
    WorldObjectRef Floor(InstanceID id, std::uint32_t surface)
    {
        WorldEntity* floor = world.Make(id, kPhysicsKindImmobile);
        PropertyValue value(671);
        value.SetUInt(surface);
        world.properties.Set(floor, value, 0);
        return WorldObjectRef::FromEntity(floor);
    }
    // Reads the owner's property instead of asking the provider. A missing value becomes
    // 0xFFFFFFFF, so it cannot be mistaken for a published 0, which means no surface.
    std::uint32_t Published()
    {
        PropertyValue value;
        std::uint32_t id = 0;
        return world.properties.Inq(owner, 1757, value) && value.GetUInt(id) ? id : 0xFFFFFFFFu;
    }

    std::uint32_t savedMode = 0;
    std::map<std::uint32_t, PropertyCollection> surfaces;
    PhysicsTestWorld world;
    WorldEntity* owner = nullptr;
    SurfacePropertyProvider* provider = nullptr;
};

TEST_F(SurfacePropertyProviderTest, supportingContactNamesTheSurfaceAndTheLaterRecordWinsATie)
{
    const WorldObjectRef a = Floor(0x200000010, 0x32000001);
    const WorldObjectRef b = Floor(0x200000011, 0x32000002);
    // Both records have support 0.5, so position in the list decides and b's surface is expected.
    provider->OnContactsChanged({{a, 0.5f}, {b, 0.5f}});
    EXPECT_EQ(provider->GetSurfaceDataID(), 0x32000002u);
    PropertyValue friction;
    ASSERT_TRUE(provider->Inq(kFriction, friction));
    EXPECT_EQ(Published(), 0x32000002u);
    // With 0.9 against 0.5 the order no longer matters: a comes first and still wins.
    provider->OnContactsChanged({{a, 0.9f}, {b, 0.5f}});
    EXPECT_EQ(provider->GetSurfaceDataID(), 0x32000001u);
    // The write is refused even though the current surface holds this very property; it is lent
    // for reading only.
    EXPECT_FALSE(provider->Set(friction));
}

TEST_F(SurfacePropertyProviderTest, supportAtTheFloorIsNeverChosen)
{
    // This is the only contact, so an empty result shows that a slightly negative support is
    // passed over, not beaten by a better one.
    provider->OnContactsChanged({{Floor(0x200000010, 0x32000001), -0.0002f}});
    EXPECT_EQ(provider->GetSurfaceDataID(), 0u);
    PropertyValue friction;
    EXPECT_FALSE(provider->Inq(kFriction, friction));
}

TEST_F(SurfacePropertyProviderTest, serverPublishesTheRequestedIdEvenWhenItDoesNotLoad)
{
    // No entry exists for this id, so the loader returns false. The provider's own surface stays 0
    // while the owner still carries the requested id.
    provider->SwitchSurface(0x32000099);
    EXPECT_EQ(provider->GetSurfaceDataID(), 0u);
    EXPECT_EQ(Published(), 0x32000099u);
}

TEST_F(SurfacePropertyProviderTest, clientEntitiesFollowTheReplicatedSurfaceNotTheirContacts)
{
    // The role changes after the provider was built and bound, so this test needs the mode to be
    // looked up later than construction.
    SetProcessModeWord(SurfacePropertyProvider::kClientRole);
    provider->OnContactsChanged({{Floor(0x200000010, 0x32000001), 1.0f}});
    EXPECT_EQ(provider->GetSurfaceDataID(), 0u);
    PropertyValue replicated(1757);
    replicated.SetUInt(0x32000002);
    provider->OnPropertyChanged(owner, replicated, replicated);
    EXPECT_EQ(provider->GetSurfaceDataID(), 0x32000002u);
    provider->OnPropertyRemoved(owner, replicated);
    EXPECT_EQ(provider->GetSurfaceDataID(), 0u);
}

TEST_F(SurfacePropertyProviderTest, aContactWhoseEntityIsGoneLendsNothingAndLosesToTheOthers)
{
    const WorldObjectRef floor = Floor(0x200000010, 0x32000001);
    // Object pointer and type are the live floor's, but no entity was made with this id. Its
    // support of 0.9 would beat 0.5 if the numbers alone decided.
    const WorldObjectRef gone(floor.object, floor.type, 0x2000000FF);
    provider->OnContactsChanged({{floor, 0.5f}, {gone, 0.9f}});
    EXPECT_EQ(provider->GetSurfaceDataID(), 0x32000001u);
}

// The floor's cell notice ends the watch: the owner stands on nothing, and the floor's later
// notices no longer reach it.
TEST_F(SurfacePropertyProviderTest, theFloorsCellNoticeEndsItsWatch)
{
    ASSERT_TRUE(owner->AttachComponent(provider)) << "the floor's notices find the provider on its owner";
    HRESULT result = E_FAIL;
    provider->OnEntityConstruction(result, owner, EntityConstructionRequest());
    const WorldObjectRef floor = Floor(0x200000010, 0x32000001);
    WorldEntity* standing = floor.GetEntity();
    ASSERT_NE(standing, nullptr);
    provider->OnContactsChanged({{floor, 0.5f}});
    ASSERT_EQ(provider->GetSurfaceDataID(), 0x32000001u);

    EXPECT_TRUE(NotifyEntityCell(standing));
    EXPECT_EQ(provider->GetSurfaceDataID(), 0u);
    EXPECT_EQ(Published(), 0u);
    // This surface comes from no contact. If the floor were still watched, the second notice would
    // reset it to 0 as the first one did.
    provider->SwitchSurface(0x32000002);
    EXPECT_TRUE(NotifyEntityCell(standing));
    EXPECT_EQ(provider->GetSurfaceDataID(), 0x32000002u) << "the watch has ended";

    // Standing on it again watches it again, until the owner goes.
    provider->OnContactsChanged({{floor, 0.5f}});
    provider->OnEntityDestruction(owner, 0);
    provider->SwitchSurface(0x32000002);
    EXPECT_TRUE(NotifyEntityCell(standing));
    EXPECT_EQ(provider->GetSurfaceDataID(), 0x32000002u) << "a gone owner no longer listens";
    owner->DetachComponent(SurfacePropertyProvider::kComponentType);
    // Binds the owner again after the detach, so that TearDown's ClearEntity has a binding to
    // undo.
    provider->SetEntity(owner);
}

// A provider that goes while its owner stands somewhere (no destruction call first, as when the
// owner's components are simply released) leaves nothing of itself in the floor's listener lists.
TEST_F(SurfacePropertyProviderTest, aProviderThatGoesLeavesTheFloorsListenersWithoutItsObserver)
{
    // A second provider, separate from the fixture's, can be released in mid-test without
    // upsetting TearDown.
    auto* passing = new SurfacePropertyProvider();
    HRESULT result = E_FAIL;
    passing->OnEntityConstruction(result, owner, EntityConstructionRequest());
    const WorldObjectRef floor = Floor(0x200000011, 0x32000001);
    WorldEntity* standing = floor.GetEntity();
    ASSERT_NE(standing, nullptr);
    passing->OnContactsChanged({{floor, 0.5f}});
    passing->Release();
    // A left observer would be called here, after its free (the address checker stops the run).
    NotifyEntityCell(standing);
}

// The dump lists the surface's properties indented under its heading.
TEST_F(SurfacePropertyProviderTest, theDumpIndentsTheSurfacesPropertiesOrSaysThereAreNone)
{
    RefString text;
    EXPECT_STREQ(provider->Describe(text).CStr(), "Surface properties:\n  No properties.\n");
    provider->SwitchSurface(0x32000001);
    const std::string dump = provider->Describe(text).CStr();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check that ignores the property text after it.
    EXPECT_EQ(dump.rfind("Surface properties:\n  ", 0), 0u) << dump;
    EXPECT_EQ(dump.find("No properties."), std::string::npos) << dump;
}

} // namespace

// A cell entity's surface is the data id its cell keeps: the lookup the provider's registration
// installs reads it from the cell the contact's world object names, and nothing from a pointer
// that is no live cell.
TEST(SurfaceLookupsTest, aCellEntitysSurfaceIsTheDataIdItsCellKeeps)
{
    // The installed lookups are global, so the earlier set is kept here and put back on the last
    // line.
    const SurfaceLookups before = GetSurfaceLookups();
    RegisterSurfacePropertyProvider();
    ASSERT_TRUE(GetSurfaceLookups().cell);
    int notACell = 0;
    auto* cell = new EnvCell();
    cell->cellDataID = 0x32000010;
    EXPECT_EQ(GetSurfaceLookups().cell(cell), 0x32000010u);
    // Only the address is kept: the lookup must not read a cell that is gone.
    const std::uintptr_t gone = reinterpret_cast<std::uintptr_t>(cell);
    delete cell;
    EXPECT_EQ(GetSurfaceLookups().cell(&notACell), 0u);
    EXPECT_EQ(GetSurfaceLookups().cell(reinterpret_cast<void*>(gone)), 0u) << "a cell that is gone names nothing";
    EXPECT_EQ(GetSurfaceLookups().cell(nullptr), 0u);
    SetSurfaceLookups(before);
}
