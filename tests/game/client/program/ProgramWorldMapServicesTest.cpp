// The world map window's program services over the client's note store: the notes of the
// player's region with their category words and labels, the store's category icons, and the
// registry of ports, which counts the port as partly joined once they are installed.
#include <gtest/gtest.h>

#include <memory>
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

// The notes of the player's region, wherever in it they stand, and none of another region; each
// keeps its kind as its two category words and its description as its label.
TEST_F(ProgramWorldMap, theRegionsNotesComeFromTheNoteStoreWithTheirWordsAndLabels)
{
    const Position player = OutsideAt(1, 10, 20);
    EXPECT_FALSE(services.HasNoteManager());
    EXPECT_TRUE(services.NotesForMap(0x10000832, 0, InvalidDID, player).empty()) << "no store, no notes";
    const std::uint64_t words = (std::uint64_t{0x2} << 32) | 0x4;
    MapNoteManager store(noteServices,
                         {OutdoorNote(1, 10, 20, words, u"Well"), OutdoorNote(1, 200, 3, 0x8, u"Camp"),
                          OutdoorNote(2, 10, 20, 0x8, u"Elsewhere")},
                         {});
    EXPECT_TRUE(services.HasNoteManager());
    const std::vector<WorldMapNote> notes = services.NotesForMap(0x10000832, 0, InvalidDID, player);
    ASSERT_EQ(notes.size(), 2u);
    const auto find = [&notes](const std::u16string& label) -> const WorldMapNote* {
        for (const WorldMapNote& note : notes)
            if (note.label == label) return &note;
        return nullptr;
    };
    const WorldMapNote* well = find(u"Well");
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->low, 0x4u);
    EXPECT_EQ(well->high, 0x2u);
    EXPECT_EQ(well->position.blockX, 10);
    EXPECT_NE(find(u"Camp"), nullptr) << "the far corner of the region is on its map too";
    EXPECT_EQ(find(u"Elsewhere"), nullptr);
    EXPECT_NE(notes[0].key, notes[1].key);
    // An instance map shows only the notes of the player's own instance; without a player, none.
    EXPECT_TRUE(services.NotesForMap(0x1000082D, 0xE1, InvalidDID, player).empty());
    EXPECT_EQ(services.CategoryIcon(0x4, 0x2), InvalidDID) << "no icon table loaded";
    EXPECT_FALSE(services.CategoryName(std::uint64_t{1} << 40, *std::make_unique<std::u16string>()))
        << "the enumeration holds no value above the low word";
}

// An instance map's notes are those under the record its map was read from, not the region's
// outdoor notes around the player.
TEST_F(ProgramWorldMap, anInstanceMapsNotesAreThoseUnderItsRecord)
{
    constexpr DID record = 0x790001E0, other = 0x790001E1;
    const Position player = OutsideAt(1, 10, 20);
    CMapNoteRow inside = OutdoorNote(1, 10, 20, 0x02000000, u"Camp");
    inside.dungeon = record;
    CMapNoteRow elsewhere = OutdoorNote(1, 10, 20, 0x04000000, u"Shrine");
    elsewhere.dungeon = other;
    MapNoteManager store(noteServices, {inside, elsewhere, OutdoorNote(1, 10, 20, 0x8, u"Well")}, {});
    const std::vector<WorldMapNote> notes = services.NotesForMap(0x1000082D, 0xE1, record, player);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].label, u"Camp");
    EXPECT_EQ(notes[0].low, 0x02000000u);
    ASSERT_EQ(services.NotesForMap(0x10000832, 0, InvalidDID, player).size(), 1u) << "outside, only the well";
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

TEST_F(ProgramWorldMap, theInstalledServicesJoinThePortPartly)
{
    ClearPortRegistry();
    RegisterProgramPorts();
    EXPECT_EQ(MapPortState(), PortState::StandIn);
    SetWorldMapServices(&services);
    EXPECT_EQ(MapPortState(), PortState::Partly) << "the quest points have no owner yet";
    SetWorldMapServices(nullptr);
    EXPECT_EQ(MapPortState(), PortState::StandIn);
    ClearPortRegistry();
}

} // namespace programworldmap_test
