// The program's answers to the world map window beyond the game scripts: the notes of the client's
// note store on the shown map, the store's icons of the note categories, the legend's category
// names (enumeration 0x72), the player's heading for its arrow and whether quest overlays are
// allowed and on. The tracked-quest lists and quest points keep the port's answers ("nothing
// there"): nothing in the client keeps them yet. Main thread only.
#pragma once

#include "game/client/ui/gameplay/worldmap/WorldMapServices.h"

class ProgramWorldMapServices final : public WorldMapServices {
public:
    float PlayerHeading() override;
    bool HasNoteManager() override;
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
    static constexpr std::uint32_t kCategoryEnumeration = 0x72;
};
