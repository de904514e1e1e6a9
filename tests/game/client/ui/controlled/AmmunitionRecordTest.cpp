// The launcher's ammunition as the controlled entity panel's services read it from the data set:
// each property of the record, each falling back to its default when the record or the
// property is missing, the marker object to the data set's default one; and the marker set's
// size bounded whatever count the record gives.
#include <map>

#include <gtest/gtest.h>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/controlled/panels/gmControlledEntityPanel.h"

namespace ammunition_record_test {

// Each record has two ids with the same low part: the tests ask for the 0x70 one, while its
// properties are stored under the 0x79 one.
constexpr DID kRecord = 0x70000440, kRecordFile = 0x79000440, kBare = 0x70000441, kBareFile = 0x79000441;
// Nothing is stored under these two; the tests compare the ids alone.
constexpr DID kMarker = 0x70000442, kDefaultMarker = 0x70000443;

// The data set's DID map 15 holds (or lacks) the default marker object under its key; it is read
// once, with the master table it also names.
template <bool kMapsDefaultMarker> class AmmunitionRecords : public ::testing::Test {
protected:
    AmmunitionRecords()
    {
        dbtest::DIDMapContent map15;
        map15.dids1 = {{MasterProperty::kMappedKey, proptest::kMasterTableDID}};
        // Without this entry the fallback finds no key, and a record lacking its own marker object
        // reads as 0.
        if (kMapsDefaultMarker) map15.dids1.push_back({AmmunitionRecord::kDefaultMarkerKey, kDefaultMarker});
        world.store.Put(proptest::kMap15, dbtest::WriteDIDMap(proptest::kMap15, map15));
        // Map 15 has to be in the store before this call, because the master table is found
        // through it and a map stored after the one read would go unseen.
        MasterProperty* table = MasterProperty::Get();
        using D = std::pair<PropertyID, PropertyType>;
        // The types must agree with the setters used on the full record below. An id the table
        // already knows keeps its definition, so none is added twice.
        for (auto [id, type] : {D{AmmunitionRecord::kCount, PropertyType::Int},
                                D{AmmunitionRecord::kPowerBonus, PropertyType::Float},
                                D{AmmunitionRecord::kHeadingSpread, PropertyType::Float},
                                D{AmmunitionRecord::kPowerSpread, PropertyType::Float},
                                D{AmmunitionRecord::kMarkerData, PropertyType::UInt32},
                                D{AmmunitionRecord::kRunEffect, PropertyType::Enum},
                                D{AmmunitionRecord::kEndEffect, PropertyType::Enum},
                                D{AmmunitionRecord::kIntensity, PropertyType::Float}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        // The values differ from the defaults, so a property that is not read shows up: count 3
        // against 1, intensity 2.5 against 5.
        PropertyCollection full;
        full.SetInt(AmmunitionRecord::kCount, 3);
        full.SetFloat(AmmunitionRecord::kPowerBonus, 0.25f);
        full.SetFloat(AmmunitionRecord::kHeadingSpread, 10.0f);
        full.SetFloat(AmmunitionRecord::kPowerSpread, 0.1f);
        full.SetUInt(AmmunitionRecord::kMarkerData, kMarker);
        full.SetEnum(AmmunitionRecord::kRunEffect, 0x10002001);
        full.SetEnum(AmmunitionRecord::kEndEffect, 0x10002002);
        full.SetFloat(AmmunitionRecord::kIntensity, 2.5f);
        world.store.Put(kRecordFile, proptest::WriteDBProperties(kRecordFile, full));
        // An empty record that does exist, which separates a missing property from a missing
        // record.
        world.store.Put(kBareFile, proptest::WriteDBProperties(kBareFile, PropertyCollection()));
    }
    // Declared first, so it is constructed before the services and outlives them.
    proptest::PropertyTestWorld world;
    ControlledEntityServices services;
};
using AmmunitionRecordReading = AmmunitionRecords<false>;
using AmmunitionRecordWithDefaultMarker = AmmunitionRecords<true>;

TEST_F(AmmunitionRecordReading, everyPropertyOfTheRecordIsReadAndAMissingOneOrRecordGivesItsDefault)
{
    const AmmunitionRecord full = services.GetAmmunition(kRecord);
    EXPECT_EQ(full.count, 3);
    EXPECT_FLOAT_EQ(full.powerBonus, 0.25f);
    EXPECT_FLOAT_EQ(full.headingSpread, 10.0f);
    EXPECT_FLOAT_EQ(full.powerSpread, 0.1f);
    EXPECT_EQ(full.markerData, kMarker);
    EXPECT_EQ(full.runEffect, 0x10002001u);
    EXPECT_EQ(full.endEffect, 0x10002002u);
    EXPECT_FLOAT_EQ(full.intensity, 2.5f);

    // The count is compared with this object and with the literal 1, so a changed default is
    // noticed too and not just a wrong fallback.
    const AmmunitionRecord defaults;
    // Three ways to have no values: the record is there but empty, its id leads to nothing, or the
    // id is 0. They must be indistinguishable in the result.
    for (const auto& [what, record] : {std::pair{"a record without properties", kBare},
                                       std::pair{"a record the data set lacks", DID{0x70000499}},
                                       std::pair{"no record", DID{0}}}) {
        const AmmunitionRecord read = services.GetAmmunition(record);
        EXPECT_EQ(read.count, defaults.count) << what;
        EXPECT_EQ(read.count, 1) << what;
        EXPECT_FLOAT_EQ(read.powerBonus, 0.0f) << what;
        EXPECT_FLOAT_EQ(read.headingSpread, 0.0f) << what;
        EXPECT_FLOAT_EQ(read.powerSpread, 0.0f) << what;
        EXPECT_EQ(read.markerData, 0u) << what << ": the data set maps no default marker";
        EXPECT_EQ(read.runEffect, AmmunitionRecord::kDefaultEffect) << what;
        EXPECT_EQ(read.endEffect, AmmunitionRecord::kDefaultEffect) << what;
        EXPECT_FLOAT_EQ(read.intensity, 5.0f) << what;
    }
}

TEST_F(AmmunitionRecordWithDefaultMarker, withoutAMarkerObjectOfItsOwnTheDataSetsDefaultMarkerIsUsed)
{
    // This fixture's map 15 holds the key, so the same bare record that gives 0 in the other
    // fixture gives 0x70000443 here.
    EXPECT_EQ(services.GetAmmunition(kBare).markerData, kDefaultMarker);
    EXPECT_EQ(services.GetAmmunition(0).markerData, kDefaultMarker) << "no record at all";
    EXPECT_EQ(services.GetAmmunition(kRecord).markerData, kMarker) << "the record's own wins";
}

// A launcher of one ammunition whose record asks for the given count.
class CountingLauncher final : public LauncherSource {
public:
    bool IsLive(InstanceID id) override { return id == kLauncher; }
    bool GetFrame(InstanceID, Frame& out) override
    {
        out = Frame();
        return true;
    }
    // Some ammunition has to be named, since a launcher without one has no markers whatever its
    // count is.
    LaunchAim GetAim(InstanceID) override
    {
        LaunchAim aim;
        aim.ammunition = 0x51;
        return aim;
    }
    // The id is ignored and the marker data keeps its default; the count is the one thing that
    // varies.
    AmmunitionRecord GetAmmunition(std::uint32_t) override
    {
        AmmunitionRecord ammo;
        ammo.count = count;
        return ammo;
    }
    static constexpr InstanceID kLauncher = 0x0300000000000007ull;
    std::int32_t count = 1;
};

// Creation fails for every marker, which keeps the large counts cheap and shows that the size of
// the set does not depend on entities being made.
class NoMarkerWorld final : public MarkerWorld {
public:
    InstanceID CreateMarker(std::uint32_t) override { return kInvalidEntityInstanceID; }
    std::uint32_t MarkerData(InstanceID) override { return 0; }
    void RemoveMarker(InstanceID) override {}
    bool HasPhysicsShape(InstanceID) override { return false; }
    void PlaceMarker(InstanceID, const Vec3&, std::uint32_t) override {}
    void TakeOutOfWorld(InstanceID) override {}
    void StartEffect(InstanceID, std::uint32_t, float) override {}
    void StopEffect(InstanceID, std::uint32_t) override {}
};

// No landing is found anywhere, so the markers have no place to go and the count stands alone.
class NoGround final : public LandingProbe {
public:
    bool GroundHeight(const Vec3&, float, float&) override { return false; }
};

TEST(AimMarkerCount, theRecordsCountIsBoundedAndANegativeOneGivesNoMarkers)
{
    CountingLauncher launcher;
    NoMarkerWorld world;
    NoGround ground;
    // The bound is tried from both sides: kMostMarkers itself is kept and one more is cut back to
    // it. 0x7FFFFFFF, the largest 32-bit count, would otherwise ask for over two billion markers.
    for (const auto& [count, expected] : {std::pair{3, 3}, std::pair{0, 0}, std::pair{-4, 0},
                                          std::pair{ProjectileAimMarkers::kMostMarkers, ProjectileAimMarkers::kMostMarkers},
                                          std::pair{ProjectileAimMarkers::kMostMarkers + 1, ProjectileAimMarkers::kMostMarkers},
                                          std::pair{0x7FFFFFFF, ProjectileAimMarkers::kMostMarkers}}) {
        // Set before Bind, which reads the record and builds the set. A new marker set in each
        // round keeps the previous count from having an influence.
        launcher.count = count;
        ProjectileAimMarkers markers(launcher, world, ground);
        markers.Bind(CountingLauncher::kLauncher);
        // The cast is sound because the expected values are not negative: a count of -4 expects 0.
        EXPECT_EQ(markers.GetMarkers().size(), static_cast<std::size_t>(expected)) << "count " << count;
    }
}

} // namespace ammunition_record_test
