// The program's answers to the world map window beyond the game scripts: the notes of the client's
// note store on the shown map, the store's icons of the note categories, the legend's category
// names (enumeration 0x72), the player's heading for its arrow and whether quest overlays are
// allowed and on, and the player's tracked quests with their names. The quest points keep the
// port's answer ("nothing there"): the note store keeps none. Main thread only.
#pragma once

#include "game/client/ui/map/world/WorldMapServices.h"

class ProgramWorldMapServices final : public WorldMapServices {
public:
    float PlayerHeading() override;
    bool HasNoteManager() override;
    bool OutsidePosition(Position& out) override;
    bool PlayerPositionOnMap(DID map, Position& out) override;
    // The notes of an indoor map (and of the maps it links to) for an instance map, under the
    // record the map was read from, else the outdoor notes of the player's region, for the
    // player's level; each with its category words (the note's kind), where it stands and its
    // description as its label.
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
    static constexpr PropertyID kQuestNameProperty = 0x10001428;
    static constexpr std::uint32_t kCategoryEnumeration = 0x72;
};
