// The world map window's program services over the client's note store: the server's markers as
// the note markers with their category words and labels, the store's notes as the quest points,
// the store's category icons, and the registry of ports.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ports/PortRegistry.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/property/MasterProperty.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/program/ProgramPorts.h"
#include "game/client/program/gameplay/ProgramWorldMapServices.h"
#include "game/client/ui/map/notes/MapNoteManager.h"
#include "engine/shared/entity/WorldEntity.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace programworldmap_test {

class NoPlayerNotes final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return 0; }
    bool IsConditionMet(std::uint32_t) override { return false; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    bool GetPlayerPosition(Position&) override { return false; }
    DID GetPlayerMap() override { return InvalidDID; }
};

Position OutsideAt(std::int32_t region, std::int32_t x, std::int32_t y)
{
    Position at;
    at.SetOutside(region, x, y, 0);
    at.SetOffset(Vec3(12.0f, 34.0f, 0.0f));
    return at;
}

CMapNoteRow OutdoorNote(std::int32_t region, std::int32_t x, std::int32_t y, std::uint64_t kind, const char16_t* label)
{
    CMapNoteRow row;
    row.position = OutsideAt(region, x, y);
    row.kind = kind;
    row.description.SetLiteral(RefWString(label), false);
    return row;
}

PortState MapPortState()
{
    for (const PortStatus& port : ListPorts())
        if (port.name == "WorldMapServices") return port.state;
    ADD_FAILURE() << "WorldMapServices is not registered";
    return PortState::Real;
}

class ProgramWorldMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kMapNoteCategoriesProperty, PropertyType::Array));
    }
    proptest::PropertyTestWorld world;
    NoPlayerNotes noteServices;
    ProgramWorldMapServices services;
};

// The note markers of the outside map are the server's markers the store keeps, in InstanceID
// order: each with its id as its key, its two values as its category words, its name as its
// label and where it stands; a marker inside a map stands at the door its link has outside, and
// one on a map no link leads out of is not there. The store's own notes are the quest points and
// never note markers, so a note is drawn once. A marker follows its moves, values and renames.
TEST_F(ProgramWorldMap, theOutsideMapsNoteMarkersAreTheServersMarkersPlacedAlongTheLinks)
{
    constexpr DID cave = 0x790001E0, unlinked = 0x790001E1;
    const Position player = OutsideAt(1, 10, 20);
    EXPECT_FALSE(services.HasNoteManager());
    EXPECT_TRUE(services.NotesForMap(0x10000832, 0, InvalidDID, player).empty()) << "no store, no markers";
    CMapNoteRow door = OutdoorNote(1, 30, 31, 0x8, u"Door");
    door.kind = 1;
    door.link.did = cave;
    door.link.position = OutsideAt(1, 50, 51);
    MapNoteManager store(noteServices, {OutdoorNote(1, 10, 20, 0x4, u"Well"), door}, {});
    EXPECT_TRUE(services.HasNoteManager());
    EXPECT_TRUE(services.NotesForMap(0x10000832, 0, InvalidDID, player).empty())
        << "the store's notes are quest points, not note markers";
    store.AddMarker(7, "Banner \xC3\xA9", OutsideAt(1, 10, 21), InvalidDID, 0x4, 0x2);
    store.AddMarker(3, "Cairn", OutsideAt(1, 200, 3), InvalidDID, 0x8, 0);
    store.AddMarker(9, "Den", OutsideAt(1, 50, 52), cave, 0x10, 0);
    store.AddMarker(11, "Lost", OutsideAt(1, 50, 52), unlinked, 0x10, 0);
    std::vector<WorldMapNote> notes = services.NotesForMap(0x10000832, 0, InvalidDID, player);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].key, 3u);
    EXPECT_EQ(notes[0].label, u"Cairn");
    EXPECT_EQ(notes[0].position.blockX, 200) << "the far corner of the region is on its map too";
    EXPECT_EQ(notes[1].key, 7u);
    EXPECT_EQ(notes[1].low, 0x4u);
    EXPECT_EQ(notes[1].high, 0x2u);
    EXPECT_EQ(notes[1].label, u"Banner \u00E9") << "the name is read as UTF-8";
    EXPECT_EQ(notes[1].position.blockY, 21);
    EXPECT_EQ(notes[2].key, 9u);
    EXPECT_EQ(notes[2].position.blockX, 30) << "a marker inside the cave shows at the cave's door outside";
    EXPECT_EQ(notes[2].position.blockY, 31);
    store.MoveMarker(3, OutsideAt(1, 12, 22), InvalidDID);
    store.SetMarkerValues(3, 0x20, 0x1);
    store.RenameMarker(3, "Cairn of stones");
    store.RemoveMarker(9);
    notes = services.NotesForMap(0x10000832, 0, InvalidDID, player);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].position.blockX, 12);
    EXPECT_EQ(notes[0].low, 0x20u);
    EXPECT_EQ(notes[0].high, 0x1u);
    EXPECT_EQ(notes[0].label, u"Cairn of stones");
    EXPECT_EQ(notes[1].key, 7u) << "a removed marker is gone from the map";
    // An instance map without a record (no region notice, no scripts' answer) places nothing.
    EXPECT_TRUE(services.NotesForMap(0x1000082D, 0xE1, InvalidDID, player).empty());
    EXPECT_EQ(services.CategoryIcon(0x4, 0x2), InvalidDID) << "no icon table loaded";
    EXPECT_FALSE(services.CategoryName(std::uint64_t{1} << 40, *std::make_unique<std::u16string>()))
        << "the enumeration holds no value above the low word";
}

// An instance map's note markers are the markers on the record its map was read from, where they
// stand, and none of another map or of the outside world; the record's own notes are its quest
// points instead.
TEST_F(ProgramWorldMap, anInstanceMapsNoteMarkersAreTheMarkersOnItsRecord)
{
    constexpr DID record = 0x790001E0, other = 0x790001E1;
    const Position player = OutsideAt(1, 10, 20);
    CMapNoteRow inside = OutdoorNote(1, 10, 20, 0x02000000, u"Camp");
    inside.dungeon = record;
    MapNoteManager store(noteServices, {inside, OutdoorNote(1, 10, 20, 0x8, u"Well")}, {});
    store.AddMarker(5, "Banner", OutsideAt(1, 10, 21), record, 0x04000000, 0);
    store.AddMarker(6, "Elsewhere", OutsideAt(1, 10, 21), other, 0x04000000, 0);
    store.AddMarker(8, "Outside", OutsideAt(1, 10, 21), InvalidDID, 0x04000000, 0);
    const std::vector<WorldMapNote> notes = services.NotesForMap(0x1000082D, 0xE1, record, player);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].label, u"Banner");
    EXPECT_EQ(notes[0].key, 5u);
    EXPECT_EQ(notes[0].low, 0x04000000u);
    EXPECT_EQ(notes[0].position.blockY, 21);
    services.RecvNotice_100001D8(0xE1, static_cast<std::int32_t>(record));
    EXPECT_EQ(services.NotesForMap(0x1000082D, 0xE1, InvalidDID, player).size(), 1u)
        << "the region notice's record stands for the instance the map names none for";
    const std::vector<WorldMapQuestPointRef> points = services.PointsOfInstance(0xE1, 0);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->name, u"Camp") << "the record's note is its quest point";
    const std::vector<WorldMapNote> outside = services.NotesForMap(0x10000832, 0, InvalidDID, player);
    ASSERT_EQ(outside.size(), 1u) << "outside, only the outside marker: no link leads out of the record";
    EXPECT_EQ(outside[0].label, u"Outside");
}

// A player inside an instance: the outside world's position is the door the instance's link
// stands at outside, and the instance's own map keeps the player where it is. A map no link
// leads to has no position.
class InsidePlayerNotes final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return 1; }
    bool IsConditionMet(std::uint32_t) override { return true; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    bool GetPlayerPosition(Position& out) override
    {
        out = OutsideAt(1, 40, 40);
        out.instance = 7;
        return true;
    }
    DID GetPlayerMap() override { return map; }
    DID map = InvalidDID;
};

TEST_F(ProgramWorldMap, thePlayerIsCarriedOntoAMapThroughTheLinksThatLeadThere)
{
    constexpr DID instanceRecord = 0x790001E0, unlinked = 0x790001E1;
    InsidePlayerNotes inside;
    inside.map = instanceRecord;
    CMapNoteRow door = OutdoorNote(1, 10, 20, 0x8, u"Door");
    door.kind = 1;
    door.link.did = instanceRecord;
    door.link.position = OutsideAt(1, 41, 41);
    Position out;
    EXPECT_FALSE(services.OutsidePosition(out)) << "no note store, no route";
    MapNoteManager store(inside, {door}, {});
    ASSERT_TRUE(services.OutsidePosition(out));
    EXPECT_EQ(out.blockX, 10);
    EXPECT_EQ(out.blockY, 20);
    EXPECT_EQ(out.instance, 7) << "the player's instance stays with the position";
    ASSERT_TRUE(services.PlayerPositionOnMap(instanceRecord, out));
    EXPECT_EQ(out.blockX, 40);
    EXPECT_FALSE(services.PlayerPositionOnMap(unlinked, out));
}

// The quest points of the outdoor blocks the map shows are the store's notes there for the
// player's display context (the window's level): each with its type's two words, its own map as
// its area (none outdoors) and the note's area beside it as its reference, its display range as
// radii once both ends are off zero, and its description as its name. Notes outside the blocks,
// of another region or of another context are not among them.
TEST_F(ProgramWorldMap, theQuestPointsInRangeAreTheStoresNotesForTheLevel)
{
    constexpr std::uint32_t kLevel = 5;
    auto inContext = [](CMapNoteRow row, std::uint32_t context) {
        PropertyValue element;
        element.InitForProperty(proptest::kFile);
        element.SetUInt(context);
        row.categories.Append(element);
        return row;
    };
    CMapNoteRow well = OutdoorNote(1, 10, 20, (std::uint64_t{0x40000} << 32), u"Well");
    well.area = 0x780000A1;
    CMapNoteRow ring = OutdoorNote(1, 11, 21, 0x8, u"Ring");
    ring.minimum = 2.0f;
    ring.maximum = 6.0f;
    EXPECT_TRUE(services.PointsInRange(1, 0, 254, 0, 254, kLevel).empty()) << "no store, no points";
    MapNoteManager store(noteServices,
                         {inContext(well, kLevel), ring, OutdoorNote(1, 100, 100, 0x8, u"Far"),
                          OutdoorNote(2, 10, 20, 0x8, u"Elsewhere"), inContext(OutdoorNote(1, 10, 20, 0x8, u"Other"), 9)},
                         {});
    const std::vector<WorldMapQuestPointRef> points = services.PointsInRange(1, 9, 12, 19, 22, kLevel);
    ASSERT_EQ(points.size(), 2u);
    const WorldMapQuestPoint* first = nullptr;
    const WorldMapQuestPoint* ranged = nullptr;
    for (const WorldMapQuestPointRef& point : points) (point->name == u"Well" ? first : ranged) = point.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(ranged, nullptr);
    EXPECT_EQ(ranged->name, u"Ring");
    EXPECT_EQ(first->low, 0u);
    EXPECT_EQ(first->high, 0x40000u);
    EXPECT_EQ(first->area, InvalidDID) << "an outdoor note belongs to no map";
    EXPECT_EQ(first->reference, 0x780000A1u);
    EXPECT_EQ(first->position.blockX, 10);
    EXPECT_EQ(first->quest, 0u);
    EXPECT_FALSE(first->hasRadii);
    EXPECT_TRUE(ranged->hasRadii);
    EXPECT_FLOAT_EQ(ranged->radii[0], 2.0f);
    EXPECT_FLOAT_EQ(ranged->radii[1], 6.0f);
    const std::vector<WorldMapQuestPointRef> other = services.PointsInRange(1, 9, 12, 19, 22, 9);
    ASSERT_EQ(other.size(), 2u) << "the ring (every context) and the other context's note";
}

// Conditions a test turns: the player meets the conditions in the set.
class TurnedConditions final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return 1; }
    bool IsConditionMet(std::uint32_t condition) override { return met.count(condition) != 0; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    bool GetPlayerPosition(Position&) override { return false; }
    DID GetPlayerMap() override { return InvalidDID; }
    std::set<std::uint32_t> met;
};

// A note whose condition turned gives the window a quest point while the condition holds and the
// note is for the level; the point stands for that note alone. When all conditions turn, the
// points whose notes no longer hold, or whose store went, are flagged removed; the others and
// points the store did not make stay.
TEST_F(ProgramWorldMap, aNotesQuestPointComesWhileItsConditionHoldsAndIsFlaggedWhenItNoLongerDoes)
{
    TurnedConditions conditions;
    conditions.met = {1, 2};
    CMapNoteRow camp = OutdoorNote(1, 10, 20, 0x8, u"Camp");
    camp.extra = 1;
    CMapNoteRow shrine = OutdoorNote(1, 11, 21, 0x8, u"Shrine");
    shrine.extra = 2;
    PropertyValue context;
    context.InitForProperty(proptest::kFile);
    context.SetUInt(9);
    shrine.categories.Append(context);
    auto store = std::make_unique<MapNoteManager>(conditions, std::vector<CMapNoteRow>{camp, shrine},
                                                  std::vector<MapNoteWithProperties>{});
    MapNoteRefs notes;
    store->CollectOutdoorNotes(1, 0, 254, 0, 254, 9, notes);
    ASSERT_EQ(notes.size(), 2u);
    const MapNoteHolder& campNote = *notes[notes[0]->Condition() == 1 ? 0 : 1];
    const MapNoteHolder& shrineNote = *notes[notes[0]->Condition() == 1 ? 1 : 0];

    const WorldMapQuestPointRef point = services.QuestPointOfNote(campNote, 5);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->name, u"Camp");
    EXPECT_EQ(point->position.blockX, 10);
    EXPECT_TRUE(point->StandsFor(campNote));
    EXPECT_FALSE(point->StandsFor(shrineNote));
    EXPECT_EQ(services.QuestPointOfNote(shrineNote, 5), nullptr) << "a note of another level";
    const WorldMapQuestPointRef shrinePoint = services.QuestPointOfNote(shrineNote, 9);
    ASSERT_NE(shrinePoint, nullptr);
    const auto foreign = std::make_shared<WorldMapQuestPoint>();

    const std::vector<WorldMapQuestPointRef> stored = {point, shrinePoint, foreign};
    services.FlagRemovedQuestPoints(stored);
    EXPECT_FALSE(point->removed);
    EXPECT_FALSE(shrinePoint->removed);
    conditions.met = {2};
    EXPECT_EQ(services.QuestPointOfNote(campNote, 5), nullptr) << "its condition no longer holds";
    services.FlagRemovedQuestPoints(stored);
    EXPECT_TRUE(point->removed);
    EXPECT_FALSE(shrinePoint->removed);
    EXPECT_FALSE(foreign->removed) << "a point the store did not make is not the store's to flag";
    notes.clear();
    store.reset();
    services.FlagRemovedQuestPoints(stored);
    EXPECT_TRUE(shrinePoint->removed) << "its note went with the store";
}

// A point stands where the store's links carry it onto the shown map: an outdoor note on the
// outdoor map where it is, a note inside a linked map at its door outside; a map no link leads
// from has no place, and without the store nothing is placed.
TEST_F(ProgramWorldMap, aQuestPointIsPlacedOnTheShownMapAlongTheMapLinks)
{
    constexpr DID cave = 0x790001E0, unlinked = 0x790001E1;
    const Position player = OutsideAt(1, 10, 20);
    Position out;
    EXPECT_FALSE(services.PlaceOnMap(player, 0, OutsideAt(1, 12, 22), 0, out)) << "no store";
    CMapNoteRow door = OutdoorNote(1, 30, 31, 0x8, u"Door");
    door.kind = 1;
    door.link.did = cave;
    door.link.position = OutsideAt(1, 50, 51);
    MapNoteManager store(noteServices, {door}, {});
    ASSERT_TRUE(services.PlaceOnMap(player, 0, OutsideAt(1, 12, 22), 0, out));
    EXPECT_EQ(out.blockX, 12);
    EXPECT_EQ(out.blockY, 22);
    ASSERT_TRUE(services.PlaceOnMap(player, cave, OutsideAt(1, 50, 52), 0, out));
    EXPECT_EQ(out.blockX, 30) << "a point inside the cave shows at the cave's door outside";
    EXPECT_EQ(out.blockY, 31);
    EXPECT_FALSE(services.PlaceOnMap(player, unlinked, OutsideAt(1, 50, 52), 0, out));
}

// An instance's points are the notes under the record the game's scripts name for the player's
// instance (0x01B60003), else the one the last region notice named; another instance gives none.
TEST(ProgramWorldMapInstancePoints, areTheNotesUnderTheRecordTheScriptsNameForThePlayersInstance)
{
    constexpr DID record = 0x790001E0;
    constexpr std::uint32_t instance = 0xE1;
    gameuitest::GameUIEntityWorld entities;
    if (MasterProperty::Get()->FindDefinition(kMapNoteCategoriesProperty) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kMapNoteCategoriesProperty, PropertyType::Array));
    NoPlayerNotes noteServices;
    ProgramWorldMapServices services;
    WorldEntity* player = entities.Make(0x0200000000000001ull, 1);
    entities.SetLocalPlayer(player);
    ScriptCallRecorder recorder;
    auto* host = new FakeScriptHost;
    host->runtime = recorder.Runtime();
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    host->Release();
    // The call answers true and writes the record (pushed first) and the instance map's id.
    recorder.variableSlots = 2;
    recorder.results = {InterpValue::MakeBool(true)};
    recorder.editVariables = [](InterpValue* variables) {
        variables[0] = InterpValue::MakeInt(static_cast<std::int32_t>(record));
        variables[1] = InterpValue::MakeInt(static_cast<std::int32_t>(instance));
    };
    CMapNoteRow inside = OutdoorNote(1, 10, 20, 0x02000000, u"Camp");
    inside.dungeon = record;
    MapNoteManager store(noteServices, {inside, OutdoorNote(1, 10, 20, 0x8, u"Well")}, {});
    const std::vector<WorldMapQuestPointRef> points = services.PointsOfInstance(instance, 0);
    EXPECT_EQ(recorder.calledId, 0x01B60003u);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->name, u"Camp");
    EXPECT_EQ(points[0]->area, record) << "the point belongs to the instance's map";
    EXPECT_TRUE(services.PointsOfInstance(instance + 1, 0).empty()) << "not the player's instance";
    recorder.status = RunStatus::Failed;
    EXPECT_TRUE(services.PointsOfInstance(instance, 0).empty()) << "neither the scripts nor a notice name it";
    // Without the scripts' answer the region notice's record stands for the instance.
    services.RecvNotice_100001D8(static_cast<std::int32_t>(instance), static_cast<std::int32_t>(record));
    EXPECT_EQ(services.PointsOfInstance(instance, 0).size(), 1u);
    EXPECT_TRUE(services.PointsOfInstance(instance + 1, 0).empty());
    entities.SetLocalPlayer(nullptr);
}

// Quest overlays follow the player's two switches: the first allows them, the second turns them
// on once allowed.
TEST(ProgramWorldMapQuestOverlay, followsThePlayersTwoSwitches)
{
    gameuitest::GameUIEntityWorld world;
    MasterProperty* table = MasterProperty::Get();
    for (PropertyID id : {0x10002A3Bu, 0x10002B8Eu})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
    ProgramWorldMapServices services;
    EXPECT_FALSE(services.QuestOverlayAllowed()) << "no player";
    WorldEntity* player = world.Make(0x0200000000000001ull, 1);
    world.SetLocalPlayer(player);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, 0x10002B8E, true));
    EXPECT_FALSE(services.QuestOverlayOn()) << "not allowed: the player's first switch is off";
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, 0x10002A3B, true));
    EXPECT_TRUE(services.QuestOverlayAllowed());
    EXPECT_TRUE(services.QuestOverlayOn());
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, 0x10002B8E, false));
    EXPECT_FALSE(services.QuestOverlayOn());
    world.SetLocalPlayer(nullptr);
}

TEST_F(ProgramWorldMap, theInstalledServicesJoinThePort)
{
    ClearPortRegistry();
    RegisterProgramPorts();
    EXPECT_EQ(MapPortState(), PortState::StandIn);
    SetWorldMapServices(&services);
    EXPECT_EQ(MapPortState(), PortState::Real);
    SetWorldMapServices(nullptr);
    EXPECT_EQ(MapPortState(), PortState::StandIn);
    ClearPortRegistry();
}

} // namespace programworldmap_test
