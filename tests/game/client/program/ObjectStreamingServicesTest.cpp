#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/objmaint/StaticObjectStreamer.h"
#include "engine/client/objmaint/LandblockObjectSet.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"
#include "game/client/program/world/ObjectStreamingServices.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyType.h"

namespace {

TEST(ObjectStreamingServices, theStreamerIsTheRegisteredServiceFromStartToStop)
{
    ServiceRegistry::ResetForTesting();
    ObjectStreamingServices streaming;
    EXPECT_EQ(GetStaticObjectStreamer(), nullptr);
    Position somewhere;
    somewhere.SetOutside(1, 3, 4, 0);
    EXPECT_FALSE(streaming.IsAreaReady(somewhere));

    streaming.Start();
    EXPECT_EQ(GetStaticObjectStreamer(), &streaming.GetStreamer());
    // Nothing around has been read yet, so the area is not ready.
    streaming.Update(Position());
    EXPECT_FALSE(streaming.IsAreaReady(somewhere));

    // Another streamer's removal leaves this one registered.
    ObjectStreamingServices other;
    UnregisterStaticObjectStreamer(&other.GetStreamer());
    EXPECT_EQ(GetStaticObjectStreamer(), &streaming.GetStreamer());

    streaming.Stop();
    EXPECT_EQ(GetStaticObjectStreamer(), nullptr);
    EXPECT_FALSE(streaming.IsStarted());
    ServiceRegistry::ResetForTesting();
}

// Without a data cache every landblock completes empty at the next update: the streamer then
// counts the area around the position as ready, and nothing was logged as loaded.
TEST(ObjectStreamingServices, withoutADataCacheTheAreaBecomesReadyEmpty)
{
    ServiceRegistry::ResetForTesting();
    ObjectStreamingServices streaming;
    streaming.Start();
    Position where;
    where.SetOutside(1, 3, 4, 0);
    streaming.Update(where);
    streaming.Update(where);
    EXPECT_TRUE(streaming.IsAreaReady(where));
    EXPECT_EQ(streaming.GetLoadedLandblockCount(), 0u);
    EXPECT_EQ(streaming.GetLoadPosition().blockX, 3);
    streaming.Stop();
    ServiceRegistry::ResetForTesting();
}

// A data cache that holds one landblock's object list and nothing else; its requests finish at once.
class ObjectListCache final : public DBCacheInterface {
public:
    ObjectListCache(DID listDid, LBI* list) : m_did(listDid), m_list(list) {}
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return nullptr; }
    bool QueryFileDefault(const DataID& id) override { return IsList(id); }
    DBObject* GetObject(std::uint32_t, const DataID& id) override
    {
        if (!IsList(id)) return nullptr;
        m_list->AddRef();
        return m_list;
    }
    GroupHandle RequestSet(std::uint32_t, const DataIDSet&, LoadGroupListener*, std::uintptr_t) override
    {
        return NullGroupHandle;
    }

private:
    bool IsList(const DataID& id) const { return id.did == m_did && id.dataType == LBI::kDataType; }
    DID m_did;
    LBI* m_list;
};

EntityDesc PlacedDescription(InstanceID id, std::uint32_t creationKind, bool inside,
                             std::initializer_list<std::uint32_t> condition = {})
{
    EntityDesc desc(0, InvalidDID);
    desc.RTIID = id;
    desc.flagA = inside;
    desc.frame.origin = Vec3(12.0f, 34.0f, 5.0f);
    PropertyCollection properties;
    properties.SetEnum(kPropertyCreationType, creationKind);
    if (condition.size() != 0) {
        PropertyValue list;
        list.InitForProperty(1230);
        for (std::uint32_t mode : condition) {
            PropertyValue element;
            element.InitForProperty(proptest::kMode);
            element.SetInlineWord(mode);
            list.Append(element);
        }
        properties.Set(list);
    }
    desc.SetOwnProperties(properties);
    return desc;
}

// A landblock's object list read through the program's streaming world: its decal volumes (creation
// kind 2) and light source (kind 9) become entries of those kinds where the list places them, are
// not streamed as entities, and one placed under a condition shows only in the world state it lists.
TEST(ObjectStreamingServices, theObjectListsDecalVolumesAndLightsBecomeEntriesOfTheirKindsShownUnderTheWorldState)
{
    ServiceRegistry::ResetForTesting();
    constexpr InstanceID kDecal = 0x7000000000000101ull, kLight = 0x7000000000000102ull,
                         kConditioned = 0x7000000000000103ull, kOtherState = 0x7000000000000104ull;
    auto* list = new LBI();
    {
        // The property table types the creation kind; the list keeps the typed values.
        entitytest::EntityTestWorld properties;
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(1230, PropertyType::Array));
        list->entitySet->descs.push_back(PlacedDescription(kDecal, 2, false));
        list->entitySet->descs.push_back(PlacedDescription(kLight, 9, true));
        list->entitySet->descs.push_back(PlacedDescription(kConditioned, 2, false, {3}));
        list->entitySet->descs.push_back(PlacedDescription(kOtherState, 2, false, {4}));
    }
    ResetDataTypeRegistryForTesting();
    ASSERT_TRUE(InstallDataTypeRegistry(new EngineDataTypeRegistry()));
    Position where;
    where.SetOutside(1, 3, 4, 0);
    DID listDid = InvalidDID;
    ASSERT_TRUE(WorldCell::MakeCellDataID(LBI::kDataType, where, listDid));
    // The world manager's cell tracker holds world state 3 for the player.
    ASSERT_TRUE(RezirUza::Create());
    RezirUza::Get()->GetCellTracker().SetPlayer(3, where);
    {
        ObjectListCache cache(listDid, list);
        ObjectStreamingServices streaming;
        streaming.Start();
        streaming.Update(where);
        streaming.Update(where);
        const LandblockObjectSet* set = streaming.GetStreamer().FindSet(where);
        ASSERT_NE(set, nullptr);
        const PlacedObjectRef* decal = set->normalObjects.FindValue(kDecal);
        const PlacedObjectRef* light = set->normalObjects.FindValue(kLight);
        ASSERT_NE(decal, nullptr);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ((*decal)->kind, 2);
        EXPECT_EQ((*light)->kind, 9);
        EXPECT_EQ((*decal)->position.cell, CellOutside);
        EXPECT_EQ((*light)->position.cell, CellUnresolved) << "an inside light waits for its cell";
        EXPECT_FLOAT_EQ((*light)->position.frame.origin.x, 12.0f);
        EXPECT_EQ(streaming.GetCreatedEntityCount(), 0u) << "neither is streamed as an entity";
        const PlacedObjectRef* conditioned = set->normalObjects.FindValue(kConditioned);
        ASSERT_NE(conditioned, nullptr);
        EXPECT_EQ((*conditioned)->condition, std::vector<std::uint32_t>{3});
        // Placement conditions are matched against the world state.
        EXPECT_TRUE(streaming.GetStreamer().IsInstanced(kDecal)) << "no condition always holds";
        EXPECT_TRUE(streaming.GetStreamer().IsInstanced(kConditioned));
        EXPECT_FALSE(streaming.GetStreamer().IsInstanced(kOtherState)) << "placed for another world state";
        streaming.Stop();
    }
    list->Release();
    RezirUza::Destroy();
    ResetDataTypeRegistryForTesting();
    ServiceRegistry::ResetForTesting();
}

} // namespace
