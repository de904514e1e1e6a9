// What the radar asks of the world around it, in one narrow seam: the local player and its
// properties, entity positions, the landblock map records and their asynchronous load, the game
// script calls and notices it sends, and the explored-area overlay. The defaults answer "nothing
// there" so an element without a program still builds; the program installs its own and tests
// install doubles. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/map/radar/RadarMap.h"

class ArchiveBlob;
class ContextMenu;
class MapNoteManager;
class PropertyCollection;
class PropertyObserver;
class RadarElement;
struct RadarNote;
class UIElement;

// The explored-area overlay (the map fog element) as the radar uses it.
class RadarFogOverlay {
public:
    virtual ~RadarFogOverlay() = default;
    virtual void SetLive(bool live) = 0;
    virtual bool IsLive() const = 0;
    // Sizes the explored-area grid to the map image and leaves all of it unexplored.
    virtual bool ResetGrid(std::int32_t width, std::int32_t height) = 0;
    virtual void MarkExplored(std::int32_t x, std::int32_t y) = 0;
    virtual bool IsUnexplored(std::int32_t x, std::int32_t y) const = 0;
    // The explored-area data object: the grid written into it, or read back from it. False when
    // nothing was written or the data could not be read; data of another grid size is dropped.
    virtual bool WriteExplored(ArchiveBlob&) { return false; }
    virtual bool ReadExplored(ArchiveBlob&) { return false; }
};

struct RadarDestination {
    RadarDID id = 0;
    StringInfo name;
    std::vector<DestinationPoint> points;
};

class RadarServices {
public:
    virtual ~RadarServices() = default;
    virtual bool HasLocalPlayer() { return false; }
    // The local player's position; false without a player.
    virtual bool GetPlayerPosition(Position&) { return false; }
    virtual bool GetPlayerInt(PropertyID, std::int32_t&) { return false; }
    // The entity the player has selected (0 for none), and the player's own id (0 without one).
    virtual std::uint64_t GetPlayerTarget() { return 0; }
    virtual std::uint64_t GetPlayerId() { return 0; }
    virtual bool GetPlayerBool(PropertyID, bool&) { return false; }
    virtual bool GetPlayerBits64(PropertyID, std::uint64_t&) { return false; }
    // A DataID property of the local player (0 when absent).
    virtual RadarDID GetPlayerDataId(PropertyID) { return 0; }
    // RequestEntityPropertyChange on the local player.
    virtual void SetPlayerBits64(PropertyID, std::uint64_t) {}
    // An entity's live position; false when it is gone.
    virtual bool GetEntityPosition(std::uint64_t, Position&) { return false; }
    // The 64-bit property 648 of an entity (0 when absent).
    virtual std::uint64_t GetEntityFlags(std::uint64_t) { return 0; }
    virtual std::string GetEntityName(std::uint64_t) { return {}; }
    // Whether an entity the game classifies may get a dot: it has property 0x10000B1A or
    // 0x10001270, or its DataID property 0x1000065C is the one key 0x10000042 maps to among the
    // type 10 ids. Asks the world's entities.
    virtual bool IsRadarEntity(std::uint64_t entity);
    // Starts an asynchronous load of the landblock info objects; the completion calls
    // RadarElement::OnLandblocksLoaded with the returned request number.
    virtual std::uint32_t RequestLandblocks(RadarElement&, const std::vector<CellLocation>&) { return 0; }
    // The map record of a loaded landblock; false when it has no info object or no record.
    virtual bool GetLandblockRecord(const CellLocation&, LandblockMapRecord&) { return false; }
    // A game script function with one integer argument.
    virtual void CallScript(std::uint32_t, std::int32_t) {}
    // Selects an entity for the local player (entity script 01D6_0001).
    virtual void SelectEntity(std::uint64_t) {}
    // The explored-area save (entity script 0x01B60002 with the data and the map id).
    virtual void SaveExploredArea(ArchiveBlob&, RadarDID) {}
    // Notice 0x100000D5 with the map id and its explored-area data.
    virtual void AnnounceExploredArea(RadarDID, ArchiveBlob&) {}
    // The game's zone text for the zone label (script 0x00FF000F); false when it gives none.
    virtual bool GetZoneText(StringInfo&) { return false; }
    // The game's coordinates text for the coordinates label (script 0x00FF0011); false when it
    // gives none.
    virtual bool GetCoordinatesText(StringInfo&) { return false; }
    // Listens to the local player's properties for the radar (each heard at once when present);
    // the stop undoes every listener of the observer.
    virtual void ObservePlayerProperties(PropertyObserver&, const std::vector<PropertyID>&) {}
    virtual void StopObservingPlayer(PropertyObserver&) {}
    // The radar, attached to the local player, hears the player's area notices through the
    // services (which listen to the player once for all radars) until it is forgotten.
    virtual void HearPlayerNotices(RadarElement&) {}
    // Destination tracking: off while the world switch 0x10002C0D is set, else on when the
    // player's 0x10002A3B and 0x10002B8F (with class fallback) are both true.
    virtual bool IsDestinationTrackingEnabled();
    // Whether the game marks the local player's labels (entity script 0x00F80024); false without
    // a player.
    virtual bool IsLabelMarked() { return false; }
    // The destinations' candidate list: with focusedFirst the player's focused record
    // (0x10000B92) when set, then its list 0x10000291; else its lists 0x10000E6B and 0x10000291.
    virtual std::vector<RadarDID> GetDestinationCandidates(bool) { return {}; }
    // One destination's point table as the game fills it (0x011F007D) and its name (0x10001428
    // of its linked property object); false when the game fills nothing.
    virtual bool FillDestination(RadarDID, RadarDestination&) { return false; }
    // The outdoor position the game gives for the area holding an indoor position (0x00F80003 for
    // the area, 0x00F8002E for its outdoor position); false when it gives none.
    virtual bool OutdoorPosition(const Position&, Position&) { return false; }
    // A data object's properties (the current area's): false when the object or property is
    // missing or of another type.
    virtual bool GetDataBits64(RadarDID, PropertyID, std::uint64_t&) { return false; }
    virtual bool GetDataBool(RadarDID, PropertyID, bool&) { return false; }
    // Notice 0x10000307 with the nearest destination ids.
    virtual void AnnounceNearest(const std::vector<RadarDID>&) {}
    // Tracking command: status (0x011F00B5), candidates (0x011F00D9), count (0x011F00B4) and the
    // hand-over (0x011F00B3).
    virtual std::int32_t TrackingStatus() { return 0; }
    virtual std::vector<RadarDID> TrackingCandidates(bool) { return {}; }
    virtual std::int32_t TrackingCount() { return 0; }
    virtual void HandOverTracked(const std::vector<RadarDID>&) {}
    // The explored-area overlay found below the area panel, or null: by default the radar's own
    // overlay over its map fog child.
    virtual RadarFogOverlay* GetFogOverlay(RadarElement& radar);
    virtual double Now() { return 0.0; }
    // Notes: the client's note store (null without one), the texts of the note-type enumeration
    // (114) by type mask (false when it cannot be opened), and the entity kind the game gives for
    // a group entry (-1 when it gives none).
    virtual MapNoteManager* GetMapNoteManager();
    // The record of an area map (data type 50 of the record id); false when it is missing.
    virtual bool GetAreaMapRecord(RadarDID, AreaMapRecord&) { return false; }
    virtual bool GetNoteTypeNames(std::vector<std::pair<std::u16string, std::uint64_t>>&) { return false; }
    virtual std::int32_t GetNoteEntityKind(RadarDID, const PropertyCollection&) { return -1; }
    // A note's tooltip as the note store composes it (MapNoteManager::ComposeNoteTooltip); false
    // when it composes none. Without a store it is the note's own name.
    virtual bool ComposeNoteTooltip(const RadarNote& note, StringInfo& out);
    // The note type's icon on the marker's child and the marker's draw order := base + the type's
    // offset (MapNoteManager::ApplyNoteTypeIcon); false when the store knows no icon for the type.
    virtual bool ApplyNoteIcon(const RadarNote& note, UIElement& marker, std::int32_t baseDrawOrder);
    // Opens a context menu at the pointer (the framework's menu); false when none opened.
    virtual bool ShowContextMenu(const ContextMenu& menu);
    // The radar is going: drop whatever the services hold for it (pending load completions).
    virtual void ForgetRadar(RadarElement&) {}
    // A marker or tile element from a mapped layout key (the element manager's mapped layouts).
    virtual UIElement* CreateFromMappedLayout(UIElement* parent, std::uint32_t layoutKey, std::uint32_t id);
};

void SetRadarServices(RadarServices* services);
RadarServices& GetRadarServices();
