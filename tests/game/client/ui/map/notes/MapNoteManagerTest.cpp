/*
 * Runs a MapNoteManager against a scripted MapNoteServices and compares note indexes and recorded
 * event strings with expected lists. The fixture tests build a manager from a vector of rows, and
 * a row's place in that vector is the index the assertions read back. The services object is
 * handed over by reference and changed after construction, so the manager's answers depend on the
 * values at the time of a call. Observers write one string per callback, which lets a test check
 * order, count and content together. One test sends the same events through the notice system
 * instead of calling the manager, and checks that nothing stays subscribed after it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../../engine/shared/notice/support/NoticeTestSources.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "support/gameui/GameUITestKit.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/map/notes/MapNoteManager.h"

namespace mapnotemanager_test {

constexpr DID kMapA = 0x0D000001, kMapB = 0x0D000002, kMapC = 0x0D000003, kMapD = 0x0D000004;

// The public fields are the answers, so a test changes the world by assigning to them between two
// calls on the manager. A player of 0 stands for nobody being there.
class FakeServices final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return player; }
    // With the default metCondition of 0, condition 7 is not met until a test sets the field to 7.
    bool IsConditionMet(std::uint32_t condition) override { return condition == metCondition; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow& note) override
    {
        // The note's level doubles as the property it watches, and it is returned twice on
        // purpose: a level of 0x1234 gives {0x1234, 0x1234}, which the manager has to reduce to
        // one entry. Level 0 means the note watches nothing.
        return note.level != 0 ? std::vector<PropertyID>{note.level, note.level} : std::vector<PropertyID>{};
    }
    void AttachToPlayer(std::uint64_t who, const std::vector<PropertyID>& ids) override
    {
        // The players accumulate in order, while the watched list holds the ids of the latest
        // attach.
        attached.push_back(who);
        watched = ids;
    }
    void DetachFromPlayer(std::uint64_t who) override { detached.push_back(who); }
    bool GetPlayerPosition(Position& out) override
    {
        // The position is written even without a player; the return value tells the caller whether
        // it counts.
        out = playerPosition;
        return player != 0;
    }
    DID GetPlayerMap() override { return playerMap; }

    std::uint64_t player = 0;
    std::uint32_t metCondition = 0;
    Position playerPosition;
    DID playerMap = InvalidDID;
    std::vector<std::uint64_t> attached, detached;
    std::vector<PropertyID> watched;
};

// Turns each callback into a short string, so one vector comparison covers which callbacks came,
// in what order and with which name, index or value.
struct Recorder final : MapNoteObserver {
    void OnMarkerChanged(const MapMarker& marker) override { events.push_back("changed " + marker.name); }
    void OnMarkerRemoved(std::uint64_t id) override { events.push_back("removed " + std::to_string(id)); }
    // The entity's id is dropped; the recorded string carries the value alone.
    void OnEntityStateChanged(std::uint64_t, std::uint32_t value) override
    {
        events.push_back("state " + std::to_string(value));
    }
    void OnNoteConditionChanged(const MapNoteHolder& note) override
    {
        events.push_back("condition " + std::to_string(note.index));
    }
    void OnAllConditionsChanged() override { events.push_back("all"); }
    void OnNoteWatchedPropertyChanged(const MapNoteHolder& note) override
    {
        events.push_back("watched " + std::to_string(note.index));
    }
    std::vector<std::string> events;
};

// Builds a position in region 1 whose offset varies in its first component only. Two positions in
// one block therefore lie apart by the difference of their east values: 10 and 100 are 90 apart.
Position Outside(std::int32_t x, std::int32_t y, float east = 10.0f)
{
    Position p;
    p.SetOutside(1, x, y, 0);
    p.SetOffset(Vec3(east, 10.0f, 0.0f));
    return p;
}

// The defaults describe an unconditional, unranged note in block (10, 20). Passing InvalidDID as
// the map makes it an outdoor note.
CMapNoteRow Note(DID map, float rangeMin = 0.0f, float rangeMax = 0.0f, Position at = Outside(10, 20))
{
    CMapNoteRow row;
    row.position = at;
    row.dungeon = map;
    row.minimum = rangeMin;
    row.maximum = rangeMax;
    return row;
}

// Kind 1 makes the note a link. It stands at one position in its own map and leads to the reached
// position in the map named by link.did.
CMapNoteRow Link(DID from, DID into, Position at, Position reached)
{
    CMapNoteRow row = Note(from, 0.0f, 0.0f, at);
    row.kind = 1;
    row.link.did = into;
    row.link.position = reached;
    return row;
}

// Keeps the order of the collected notes, so the assertions check the order in which the manager
// delivers them as well as the selection.
std::vector<std::uint32_t> Indexes(const MapNoteRefs& notes)
{
    std::vector<std::uint32_t> out;
    for (const MapNoteRef& note : notes)
        out.push_back(note->index);
    return out;
}

// The managers from Make are locals of the test bodies, so they are destroyed before the fixture's
// services, to which they hold a reference.
class MapNoteManagers : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kMapNoteCategoriesProperty, PropertyType::Array));
    }
    std::unique_ptr<MapNoteManager> Make(const std::vector<CMapNoteRow>& rows,
                                         const std::vector<MapNoteWithProperties>& plain = {})
    {
        return std::make_unique<MapNoteManager>(services, rows, plain);
    }
    proptest::PropertyTestWorld world;
    FakeServices services;
};

TEST_F(MapNoteManagers, notesGoToTheirMapTheirBlockOrTheRangedList)
{
    // Row 0 has a map and goes there despite its range. Row 1 has no minimum and belongs to block
    // (10, 20). Row 2 has a real minimum and becomes a ranged note. The minimum of 0.0001 in row 3
    // is small enough to count as none, so that note stays in block (11, 20).
    const auto manager = Make({Note(kMapA, 2.0f, 5.0f), Note(InvalidDID, 0.0f, 5.0f), Note(InvalidDID, 2.0f, 5.0f),
                               Note(InvalidDID, 0.0001f, 5.0f, Outside(11, 20))});
    EXPECT_EQ(MapNoteManager::GetInstance(), manager.get());
    EXPECT_EQ(manager->GetNoteCount(), 4u);
    MapNoteRefs mapNotes, outdoor, oneBlock;
    manager->CollectMapNotes(kMapA, 0, mapNotes);
    EXPECT_EQ(Indexes(mapNotes), (std::vector<std::uint32_t>{0}));
    manager->CollectOutdoorNotes(1, 10, 11, 20, 20, 0, outdoor);
    // The region's ranged note 2 comes first, then the blocks in rising x: note 1 from block 10
    // and note 3 from block 11.
    EXPECT_EQ(Indexes(outdoor), (std::vector<std::uint32_t>{2, 1, 3}));
    // x0 > x1 visits no block but still gives the region's ranged notes.
    manager->CollectOutdoorNotes(1, 11, 10, 0, 254, 0, oneBlock);
    EXPECT_EQ(Indexes(oneBlock), (std::vector<std::uint32_t>{2}));
}

TEST_F(MapNoteManagers, anOutdoorRectangleToTheLastUnsignedValueEnds)
{
    const auto manager = Make({Note(InvalidDID, 0.0f, 0.0f, Outside(254, 254))});
    MapNoteRefs out;
    // The upper bounds are the largest unsigned value, where a counter compared with <= would wrap
    // to 0 and run on. The call has to return and still find the note in block (254, 254).
    manager->CollectOutdoorNotes(1, 250, 0xFFFFFFFFu, 250, 0xFFFFFFFFu, 0, out);
    EXPECT_EQ(Indexes(out), (std::vector<std::uint32_t>{0}));
    out.clear();
    manager->CollectOutdoorNotes(1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 254, 0, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(MapNoteManagers, onlyValidLinksIntoAnotherMapMakeLinkEntries)
{
    Position invalid;
    // The first link gives map B an entry with one link. The second leads back into its own map
    // and adds no link entry, and the third has an invalid arrival position, so map C gets no
    // entry at all. The three remain ordinary notes of map A.
    const auto manager =
        Make({Link(kMapA, kMapB, Outside(1, 1), Outside(2, 2)), Link(kMapA, kMapA, Outside(1, 1), Outside(2, 2)),
              Link(kMapA, kMapC, Outside(1, 1), invalid)});
    ASSERT_NE(manager->FindMapEntry(kMapB), nullptr);
    EXPECT_EQ(manager->FindMapEntry(kMapB)->links.size(), 1u);
    EXPECT_EQ(manager->FindMapEntry(kMapA)->links.size(), 0u);
    EXPECT_EQ(manager->FindMapEntry(kMapC), nullptr);
    EXPECT_EQ(manager->FindMapEntry(kMapA)->notes.size(), 3u);
}

TEST_F(MapNoteManagers, linkedNotesCollectEachTargetOnceAndNeverTheQueryMapAgain)
{
    CMapNoteRow inB = Note(kMapB);
    // Map B is the target of two links and map A links to itself. Notes 0 to 2 come from A and
    // note 3 from B; collecting once per link would repeat note 3, and following the self link
    // would repeat A's notes.
    const auto manager =
        Make({Link(kMapA, kMapB, Outside(1, 1), Outside(2, 2)), Link(kMapA, kMapB, Outside(1, 1), Outside(3, 3)),
              Link(kMapA, kMapA, Outside(1, 1), Outside(2, 2)), inB});
    MapNoteRefs out;
    manager->CollectMapAndLinkedNotes(kMapA, 0, out);
    EXPECT_EQ(Indexes(out), (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

TEST_F(MapNoteManagers, conditionalNotesShowOnlyWithAPlayerAndAHoldingCondition)
{
    CMapNoteRow conditional = Note(kMapA);
    // The extra field carries the number of the condition the note depends on.
    conditional.extra = 7;
    const auto manager = Make({conditional});
    // The condition already holds here, so the empty result below is due to the missing player
    // alone.
    services.metCondition = 7;
    MapNoteRefs out;
    manager->CollectMapNotes(kMapA, 0, out);
    EXPECT_TRUE(out.empty());
    services.player = 0x50000001;
    manager->CollectMapNotes(kMapA, 0, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(MapNoteManagers, conditionNoticesReachTheConditionObserversForOutdoorAndRangedNotes)
{
    std::vector<CMapNoteRow> rows = {Note(InvalidDID, 2.0f, 5.0f), Note(InvalidDID, 2.0f, 5.0f), Note(InvalidDID),
                                     Note(kMapA), Note(InvalidDID)};
    // Row 4 stays without a condition, which shows that an unconditional note is not reported.
    for (int i = 0; i < 4; ++i)
        rows[i].extra = 7;
    const auto manager = Make(rows);
    Recorder conditions, markers;
    manager->AddObserver(MapNoteManager::kConditions, &conditions);
    // Adding the same observer to a list a second time must not double its events; the expected
    // list has one entry per note.
    manager->AddObserver(MapNoteManager::kConditions, &conditions);
    manager->AddObserver(MapNoteManager::kMarkers, &markers);
    // The two ranged notes and the outdoor one are reported even though there is no player and the
    // condition is not met. Note 3 shares the condition but lies in a map, so it is left out.
    manager->OnConditionChanged(7);
    EXPECT_EQ(conditions.events, (std::vector<std::string>{"condition 0", "condition 1", "condition 2"}));
    conditions.events.clear();
    manager->OnConditionsRecheck(); // no player: every conditional note counts as hidden
    EXPECT_TRUE(conditions.events.empty());
    services.player = 1;
    services.metCondition = 7;
    manager->OnConditionsRecheck();
    manager->OnAllConditionsChanged();
    // The recheck now finds the three notes shown and reports them, then the second call adds the
    // single "all".
    EXPECT_EQ(conditions.events, (std::vector<std::string>{"condition 0", "condition 1", "condition 2", "all"}));
    EXPECT_TRUE(markers.events.empty());
}

TEST_F(MapNoteManagers, markersAreAddedOnceChangedAndRemovedForListZero)
{
    const auto manager = Make({});
    Recorder recorder;
    manager->AddObserver(MapNoteManager::kMarkers, &recorder);
    manager->AddMarker(9, "camp", Outside(1, 1), 0x06000001, 1, 2);
    // Id 9 is taken, so this add changes nothing and raises no event. The two "changed camp"
    // events below come from the first add and from SetMarkerValues.
    manager->AddMarker(9, "again", Outside(1, 1), 0x06000002, 3, 4);
    EXPECT_EQ(manager->FindMarker(9)->name, "camp");
    // The type joins two 32-bit values, the first in the low half: 1 and 2 give
    // 0x0000000200000001.
    EXPECT_EQ(manager->FindMarker(9)->Type(), 0x0000000200000001u);
    manager->SetMarkerValues(9, 5, 0);
    manager->RenameMarker(9, "tent");
    manager->MoveMarker(9, Outside(2, 2), 0x06000003);
    // None of the four calls on an id that was never added may raise an event; the expected list
    // holds no trace of them.
    for (std::uint64_t unknown : {10u}) {
        manager->SetMarkerValues(unknown, 1, 1);
        manager->RenameMarker(unknown, "x");
        manager->MoveMarker(unknown, Outside(3, 3), 1);
        manager->RemoveMarker(unknown);
    }
    manager->RemoveMarker(9);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"changed camp", "changed camp", "changed tent", "changed tent", "removed 9"}));
    EXPECT_EQ(manager->GetMarkerCount(), 0u);
}

StringInfo MarkerText(const char16_t* text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text), false);
    return out;
}

// Everything the manager hears comes through the notice system: the login attaches it to the
// player, whose own notices it then hears; the conditions and markers are global. Once the
// manager is gone nothing of it is left subscribed.
TEST(MapNoteManagerNotices, theSessionConditionEntityAndMarkerNoticesReachTheManagerUntilItEnds)
{
    // These locals are declared before the manager, so they outlive it even if an assertion ends
    // the test early.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    FakeServices services;
    constexpr std::uint64_t kPlayer = 0x0100000000000051ull;
    WorldEntity* player = entities.Make(kPlayer);
    ASSERT_NE(player, nullptr);
    Entity* source = AsNoticeEntity(player);
    std::vector<CMapNoteRow> rows = {Note(InvalidDID, 2.0f, 5.0f)};
    rows[0].extra = 7;
    auto manager = std::make_unique<MapNoteManager>(services, rows, std::vector<MapNoteWithProperties>{});
    Recorder recorder;
    for (auto list : {MapNoteManager::kMarkers, MapNoteManager::kEntityState, MapNoteManager::kConditions})
        manager->AddObserver(list, &recorder);

    // A send returns false when nobody handled it, which the test uses to probe for a
    // subscription.
    EXPECT_FALSE(ECM_Game60::SendNoticeToSource_10000203(source, 7)) << "not attached to the player yet";
    // The player has to be set before the login notice, because the manager asks for the local
    // player while handling it and attaches to that one.
    services.player = kPlayer;
    ASSERT_TRUE(ECM_Session::SendNotice_LoginFinished());
    EXPECT_EQ(services.attached, std::vector<std::uint64_t>{kPlayer});
    // Condition 7 names the note's own condition and gives "condition 0". The next notice gives
    // "all", the global one triggers a recheck that finds the condition met and reports the note
    // again, and the last one gives "state 4".
    ECM_Game60::SendNoticeToSource_10000203(source, 7);
    ECM_Game60::SendNoticeToSource_100001B0(source);
    services.metCondition = 7;
    ECM_Game60::SendNotice_10000161();
    ECM_Game11::SendNoticeToSource_10000052(source, 0x0300000000000001ull, 4);

    // The accented letters check the conversion of the name: U+00E9 arrives in the recorded string
    // as the UTF-8 bytes C3 A9.
    StringInfo camp = MarkerText(u"camp \u00e9t\u00e9"), tent = MarkerText(u"tent");
    Position at = Outside(1, 1), moved = Outside(2, 2);
    // Here the type comes as one 64-bit number instead of the two halves AddMarker takes.
    ECM_Game96::SendNotice_10000200(9, &camp, &at, 0x06000001, 0x0000000200000001ull);
    ASSERT_NE(manager->FindMarker(9), nullptr);
    EXPECT_EQ(manager->FindMarker(9)->Type(), 0x0000000200000001u);
    EXPECT_EQ(manager->FindMarker(9)->did, 0x06000001u);
    ECM_Game96::SendNotice_10000247(9, 5);
    EXPECT_EQ(manager->FindMarker(9)->Type(), 5u);
    ECM_Game96::SendNotice_1000026A(9, &tent);
    ECM_Game96::SendNotice_100001E9(9, &moved, 0x06000003);
    EXPECT_EQ(manager->FindMarker(9)->did, 0x06000003u);
    ECM_Game96::SendNotice_100000AB(9);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"condition 0", "all", "condition 0", "state 4",
                                                         "changed camp \xC3\xA9t\xC3\xA9", "changed camp \xC3\xA9t\xC3\xA9",
                                                         "changed tent", "changed tent", "removed 9"}));

    // After this the sends have to return false, both those through the player and the global
    // ones; a subscription left behind would call into a destroyed manager.
    manager.reset();
    EXPECT_FALSE(ECM_Game60::SendNoticeToSource_10000203(source, 7));
    EXPECT_FALSE(ECM_Game11::SendNoticeToSource_10000052(source, 0x0300000000000001ull, 4));
    EXPECT_FALSE(ECM_Game96::SendNotice_100000AB(9));
    EXPECT_FALSE(ECM_Game60::SendNotice_10000161());
}

TEST_F(MapNoteManagers, aDestroyedObserverIsToldNothing)
{
    const auto manager = Make({Note(InvalidDID)});
    {
        Recorder gone;
        for (unsigned list = 0; list < 4; ++list)
            manager->AddObserver(static_cast<MapNoteManager::ObserverList>(list), &gone);
        // One call takes the observer out of the four lists it was added to. The block then ends
        // its life, so a pointer left in a list would dangle in the calls below.
        manager->RemoveObserver(&gone);
    }
    Recorder kept;
    // This observer is in the entity state list alone, so of the calls that follow only
    // OnEntityState may reach it.
    manager->AddObserver(MapNoteManager::kEntityState, &kept);
    services.player = 1;
    manager->AddMarker(1, "m", Outside(1, 1), 1, 0, 0);
    manager->RemoveMarker(1);
    manager->OnEntityState(5, 3);
    manager->OnConditionChanged(0);
    manager->OnConditionsRecheck();
    manager->OnAllConditionsChanged();
    manager->OnWatchedPropertyChanged(0);
    EXPECT_EQ(kept.events, (std::vector<std::string>{"state 3"}));
}

TEST_F(MapNoteManagers, watchedPropertiesListEachNoteOnceAndAttachOncePerPlayer)
{
    CMapNoteRow watching = Note(kMapA);
    watching.level = 0x1234;
    // The first note reports its property twice and the second watches none, yet the count is 1
    // and a change gives a single "watched 0".
    const auto manager = Make({watching, Note(kMapA)});
    EXPECT_EQ(manager->GetWatchCount(0x1234), 1u);
    Recorder recorder;
    manager->AddObserver(MapNoteManager::kWatchedProperties, &recorder);
    manager->OnWatchedPropertyChanged(0x1234);
    manager->OnWatchedPropertyChanged(0x9999);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"watched 0"}));

    manager->OnSessionAttach(); // no player yet
    services.player = 1;
    manager->OnSessionAttach();
    // Attaching again for the same player does nothing. When the player becomes 2, player 1 is
    // detached first, which leaves attached {1, 2} and detached {1}.
    manager->OnSessionAttach();
    services.player = 2;
    manager->OnSessionAttach();
    EXPECT_EQ(services.attached, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(services.detached, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(services.watched, (std::vector<PropertyID>{0x1234}));
}

TEST_F(MapNoteManagers, plainNotesAreCopiedIntoTheirMap)
{
    MapNoteWithProperties plain;
    plain.dungeon = kMapB;
    // The same note is given twice and both copies are kept, since plain notes are not checked for
    // duplicates.
    const auto manager = Make({}, {plain, plain});
    std::vector<MapNoteWithProperties> out;
    manager->CollectPlainNotes(kMapB, 3, out);
    EXPECT_EQ(out.size(), 2u);
}

// Links lead into the map of their entry: A -> B -> C, and D only reachable over three links.
TEST_F(MapNoteManagers, routesUseAtMostTwoLinksAndTiesKeepTheEarlierLink)
{
    // Measured from an origin with an east offset of 0, near is 10 away and far is 100 away.
    const Position near = Outside(5, 5, 10.0f), far = Outside(5, 5, 100.0f);
    const auto manager = Make({Link(kMapA, kMapB, Outside(1, 1), near), Link(kMapA, kMapB, Outside(1, 2), near),
                               Link(kMapB, kMapC, Outside(2, 2), far), Link(kMapD, kMapA, Outside(4, 4), far)});
    Position out;
    const Position origin = Outside(5, 5, 0.0f);
    // Within one map no link is needed, and the target position itself is the answer.
    ASSERT_TRUE(manager->FindRouteToMap(origin, kMapC, origin, kMapC, out));
    EXPECT_EQ(out.blockX, origin.blockX);
    // Both links arrive at the same place, so the position of the link notes decides: block (1, 2)
    // is closer to block (5, 5) than block (1, 1).
    ASSERT_TRUE(manager->FindRouteToMap(origin, kMapB, origin, kMapA, out));
    EXPECT_EQ(out.blockY, 2); // the link note nearer the origin
    ASSERT_TRUE(manager->FindRouteToMap(origin, kMapC, origin, kMapA, out));
    // Maps C and D are joined by three links, one more than a route may use, while C and A need
    // two and succeed above.
    EXPECT_FALSE(manager->FindRouteToMap(origin, kMapC, origin, kMapD, out));

    EXPECT_FALSE(manager->FindRouteFromPlayer(kMapA, out));
    services.player = 1;
    services.playerMap = kMapB;
    services.playerPosition = near;
    // The player's instance is carried over into the position found.
    services.playerPosition.instance = 3;
    ASSERT_TRUE(manager->FindRouteFromPlayer(kMapA, out));
    EXPECT_EQ(out.blockY, 1); // equal distances: the earlier link
    EXPECT_EQ(out.instance, 3);
}

TEST_F(MapNoteManagers, theInstancePointerEndsWithTheManager)
{
    // The manager is destroyed at once, and its destructor has to clear the pointer that
    // GetInstance returns.
    Make({}).reset();
    EXPECT_EQ(MapNoteManager::GetInstance(), nullptr);
}

} // namespace mapnotemanager_test
