// The program's answers to the world map window beyond the game scripts: the server's markers
// that the client's note store keeps, placed on the shown map, the store's icons of the note
// categories, the legend's category names (enumeration 0x72), the player's heading for its arrow
// and whether quest overlays are allowed and on, and the player's tracked quests with their
// names. The quest points are the store's notes for the player's display context (its
// enumeration 0x621, which the window hands over as the level): those of the outdoor blocks the
// map shows, or of an instance's record, each placed on the shown map along the store's map
// links. Main thread only.
#pragma once

#include "engine/shared/property/PropertyType.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/map/world/WorldMapServices.h"

class ProgramWorldMapServices final : public WorldMapServices, public ECM_Game60 {
public:
    ProgramWorldMapServices();
    ~ProgramWorldMapServices() override;
    ProgramWorldMapServices(const ProgramWorldMapServices&) = delete;
    ProgramWorldMapServices& operator=(const ProgramWorldMapServices&) = delete;
    // The region notice names the record the player's instance map is read from.
    void RecvNotice_100001D8(std::int32_t instanceMap, std::int32_t record) override;
    float PlayerHeading() override;
    bool HasNoteManager() override;
    bool OutsidePosition(Position& out) override;
    bool PlayerPositionOnMap(DID map, Position& out) override;
    // The note markers are the server's markers the store keeps: each where the store's map links
    // carry it from its own map (its DataID) onto the shown one (an instance map's record, or the
    // outside world), nearest the player; with its two values as its category words and its name
    // as its label. A marker no route brings onto the shown map is not there. The store's own
    // notes are the quest points (below), so no note shows twice.
    std::vector<WorldMapNote> NotesForMap(std::uint32_t mapElement, std::uint32_t instance, DID record,
                                          const Position& player) override;
    // A category's name is the enumeration's name of its bit; categories above the low word have
    // none (the enumeration holds 32-bit values).
    bool CategoryName(std::uint64_t value, std::u16string& out) override;
    // The icon and draw order of a category come from the store's icon table B.
    DID CategoryIcon(std::uint32_t low, std::uint32_t high) override;
    void ConfigureMarker(std::uint32_t low, std::uint32_t high, UIElement* marker) override;
    // Quest overlays are allowed unless the world turns quest views off (0x10002C0D), when the
    // player's bool 0x10002A3B is set, and on when its bool 0x10002B8E is set as well.
    bool QuestOverlayAllowed() override;
    bool QuestOverlayOn() override;
    // The player's tracked quests are the records of its two tracked lists (0x10000E6B, then
    // 0x10000291); the wanted ones leave out those switched off in their entry.
    std::vector<std::uint32_t> TrackedQuests(bool wanted) override;
    // While a tracked object lets quest views show: the player's 0x10000B92, then 0x10000291.
    std::vector<std::uint32_t> TrackedObjectQuests(bool wanted) override;
    // A quest's name is its record's 0x10001428 (empty when it has none); false when the record
    // does not load.
    bool QuestName(std::uint32_t quest, std::u16string& out) override;
    // A quest point is a note: its type's two words, the map it belongs to as its area (none
    // outdoors, where the window finds its map by the position), the note's area DataID beside it
    // as its reference, its position, its display range as its radii when both ends are set, and
    // its description as its name. The store names no quest for a note, so no point has one.
    std::vector<WorldMapQuestPointRef> PointsInRange(std::int32_t region, std::uint32_t x0, std::uint32_t x1,
                                                     std::uint32_t y0, std::uint32_t y1, std::int32_t level) override;
    // An instance's points are the notes under the record of the player's instance (the one the
    // game's scripts name, else the one the last region notice named); none for another instance.
    std::vector<WorldMapQuestPointRef> PointsOfInstance(std::uint32_t instance, std::int32_t level) override;
    // A note whose condition holds gives a point that keeps it; a point whose note's condition
    // no longer holds, or whose note went with the manager, is flagged removed.
    WorldMapQuestPointRef QuestPointOfNote(const MapNoteHolder& note, std::int32_t level) override;
    void FlagRemovedQuestPoints(const std::vector<WorldMapQuestPointRef>& points) override;
    // A point stands on the shown map where the store's map links carry it from its own map to
    // the shown one (the shown instance's record, or the outside world), nearest the player.
    bool PlaceOnMap(const Position& player, std::uint32_t area, const Position& position, std::uint32_t instance,
                    Position& out) override;
    static constexpr PropertyID kQuestNameProperty = 0x10001428;
    static constexpr std::uint32_t kCategoryEnumeration = 0x72;

private:
    // The record of the player's instance when it is that instance; invalid otherwise.
    DID InstanceRecord(std::uint32_t instance);
    std::uint32_t m_noticedInstance = 0;
    DID m_noticedRecord = InvalidDID;
};
