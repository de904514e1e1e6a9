/*
 * Drives a RadarElement built from a small layout and checks its tiles, markers, notes, labels,
 * menus, destinations and explored area. WorldDouble implements RadarServices: its fields are the
 * answers the radar gets and the record of the calls it makes. SetUp installs these services
 * before a test builds a radar through Radar(), which also attaches the session and so sends the
 * first landblock request. No load finishes by itself; a test calls Complete when the tiles should
 * arrive, and moves the clock by setting now. Tests that need notes put a local MapNoteManager
 * into the services and take it out before it is destroyed.
 */
#include "../../entities/EntityWindowFixture.h"

#include <map>
#include <set>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/ArchiveBlob.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/client/ui/uicontrol/ContextMenuWindow.h"

#include "game/client/ui/map/radar/RadarElement.h"
#include "game/client/ui/map/notes/MapNoteIconGroups.h"
#include "game/client/ui/map/notes/MapSetTable.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"

namespace entity_window_test {

namespace radar_doubles {

// Fills the position's fields directly. The default cell means outdoors, while a cell such as
// 0x0100 puts the position indoors. The offsets are used as given, and some tests pass values like
// 180 or 260 to get an exact distance within one block.
Position At(std::uint8_t x, std::uint8_t y, float ox, float oy, std::uint16_t cell = CellOutside)
{
    Position p;
    p.region = 1;
    p.blockX = x;
    p.blockY = y;
    p.cell = cell;
    p.SetOffset(Vec3{ox, oy, 0.0f});
    return p;
}

// A fog overlay that is live from the start and accepts any grid size, so most tests need no real
// fog child. It notes the places marked as explored in call order.
class FogDouble : public RadarFogOverlay {
public:
    void SetLive(bool on) override { live = on; }
    bool IsLive() const override { return live; }
    bool ResetGrid(std::int32_t, std::int32_t) override { return true; }
    void MarkExplored(std::int32_t x, std::int32_t y) override { marks.emplace_back(x, y); }
    bool IsUnexplored(std::int32_t, std::int32_t) const override { return unexplored; }
    // Nothing is written into the archive; the result merely follows the live flag.
    bool WriteExplored(ArchiveBlob&) override { return live; }
    bool live = true, unexplored = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> marks;
};

// The world the radar sees: a player, entities, landblock records and the calls it makes.
class WorldDouble : public RadarServices {
public:
    bool HasLocalPlayer() override { return hasPlayer; }
    std::uint64_t GetPlayerTarget() override { return target; }
    std::uint64_t GetPlayerId() override { return playerId; }
    std::uint64_t target = 0, playerId = 0x0200000000000001ull;
    bool GetPlayerPosition(Position& out) override
    {
        if (!hasPlayer) return false;
        out = player;
        return true;
    }
    // A missing integer is reported as absent, so the radar takes its path for an unset property.
    bool GetPlayerInt(PropertyID id, std::int32_t& out) override
    {
        auto it = ints.find(id);
        if (it == ints.end()) return false;
        out = it->second;
        return true;
    }
    // Unlike the integer above, a missing flag or bit field is reported as present with the value
    // false or 0, because the map creates the entry on reading.
    bool GetPlayerBool(PropertyID id, bool& out) override
    {
        out = bools[id];
        return true;
    }
    bool GetPlayerBits64(PropertyID id, std::uint64_t& out) override
    {
        out = bits[id];
        return true;
    }
    void SetPlayerBits64(PropertyID id, std::uint64_t v) override
    {
        // The value goes into the map GetPlayerBits64 reads, so a saved filter can be read back or
        // overwritten by a test before the radar restores it.
        bits[id] = v;
        ++savedFilters;
    }
    bool GetEntityPosition(std::uint64_t id, Position& out) override
    {
        auto it = entities.find(id);
        if (it == entities.end()) return false;
        out = it->second;
        return true;
    }
    std::uint64_t GetEntityFlags(std::uint64_t id) override { return flags[id]; }
    // Every entity is one the radar marks unless named here, or the world's answer when asked.
    bool IsRadarEntity(std::uint64_t id) override
    {
        // With askTheWorld set, the real implementation decides from the entity's properties;
        // otherwise everything counts as a radar entity except the ids in offRadar.
        return askTheWorld ? RadarServices::IsRadarEntity(id) : offRadar.count(id) == 0;
    }
    std::set<std::uint64_t> offRadar;
    bool askTheWorld = false;
    std::uint32_t RequestLandblocks(RadarElement&, const std::vector<CellLocation>& blocks) override
    {
        // Only the number of blocks is kept, one element per request, so the vector's size is also
        // the count of requests. The request stays open until a test reports it as loaded.
        requested.push_back(blocks.size());
        return ++requestNumber;
    }
    bool GetLandblockRecord(const CellLocation& at, LandblockMapRecord& out) override
    {
        // Drops a whole column of blocks by its x. The default of -1 matches no block, because
        // block coordinates are not negative.
        if (missingX == at.blockX) return false;
        // The image id encodes the block, so a tile tells where it came from: block (10, 21) gives
        // 0x06000000 + 10 * 256 + 21 = 0x06000A15.
        out.image = 0x06000000u + at.blockX * 256u + at.blockY;
        out.scale = 0.4f;
        out.hasVariants = true;
        // Each record has a single variant, number 2, whose image depends on x alone.
        out.variants = {{0x07000000u + at.blockX, 2}};
        return true;
    }
    void CallScript(std::uint32_t fn, std::int32_t arg) override { scripts.emplace_back(fn, arg); }
    void SelectEntity(std::uint64_t id) override { selected.push_back(id); }
    void SaveExploredArea(ArchiveBlob&, RadarDID map) override
    {
        ++saves;
        savedMap = map;
    }
    // The announcement reaches every radar, the sender too.
    void AnnounceExploredArea(RadarDID map, ArchiveBlob& data) override
    {
        announcedMaps.push_back(map);
        // The bytes are copied, so a test can feed the announced data to the radar later.
        announcedData.SetBytes(data.GetBytes());
        // The announcement comes back inside the call, before the radar has returned from sending
        // it. readBack keeps whether the radar accepted its own data.
        if (announcer != nullptr) readBack = announcer->OnExploredAreaData(map, data);
    }
    // The candidates are the destinations' ids in order; the game fills each from its entry.
    std::vector<RadarDID> GetDestinationCandidates(bool focusedFirst) override
    {
        // Keeps the flag the radar passed, which shows whether the current area asked for the
        // focused record first.
        askedFocusedFirst = focusedFirst;
        std::vector<RadarDID> ids;
        for (const RadarDestination& d : destinations) ids.push_back(d.id);
        return ids;
    }
    bool FillDestination(RadarDID id, RadarDestination& out) override
    {
        // Counted before the search, so attempts that find nothing count too.
        ++fills;
        // The first destination with the id wins, which matters when a test lists an id twice.
        for (const RadarDestination& d : destinations)
            if (d.id == id) {
                out = d;
                return true;
            }
        return false;
    }
    bool GetDataBits64(RadarDID id, PropertyID property, std::uint64_t& out) override
    {
        auto it = dataBits.find({id, property});
        if (it == dataBits.end()) return false;
        out = it->second;
        return true;
    }
    bool GetDataBool(RadarDID id, PropertyID property, bool& out) override
    {
        auto it = dataBools.find({id, property});
        if (it == dataBools.end()) return false;
        out = it->second;
        return true;
    }
    // Every indoor position lies in the area whose outdoor position is `outdoor`, when set.
    bool OutdoorPosition(const Position&, Position& out) override
    {
        // A default position is not valid, so until a test sets outdoor no indoor position has an
        // outdoor counterpart.
        if (!outdoor.IsLocationValid()) return false;
        out = outdoor;
        return true;
    }
    Position outdoor;
    bool askedFocusedFirst = false;
    int fills = 0;
    std::map<std::pair<RadarDID, PropertyID>, std::uint64_t> dataBits;
    std::map<std::pair<RadarDID, PropertyID>, bool> dataBools;
    void AnnounceNearest(const std::vector<RadarDID>& ids) override { announced = ids; }
    std::int32_t TrackingStatus() override { return trackingStatus; }
    bool ShowContextMenu(const ContextMenu& menu) override
    {
        shownMenus.push_back(menu);
        return true;
    }
    std::int32_t trackingStatus = 0;
    std::vector<ContextMenu> shownMenus;
    std::vector<RadarDID> TrackingCandidates(bool) override { return candidates; }
    std::int32_t TrackingCount() override { return trackCount; }
    void HandOverTracked(const std::vector<RadarDID>& ids) override { handed = ids; }
    RadarFogOverlay* GetFogOverlay(RadarElement& radar) override
    {
        // With fogDouble off, the base class looks for the real fog child in the radar's layout.
        return fogDouble ? &fog : RadarServices::GetFogOverlay(radar);
    }
    // Time stands still unless a test changes now, which makes the reveal steps and the save
    // interval exact.
    double Now() override { return now; }
    MapNoteManager* GetMapNoteManager() override { return notes; }
    bool GetNoteTypeNames(std::vector<std::pair<std::u16string, std::uint64_t>>& out) override
    {
        out = typeNames;
        // An empty list is reported as a failure, the case in which the radar builds no filter
        // menu.
        return !typeNames.empty();
    }
    std::int32_t GetNoteEntityKind(RadarDID id, const PropertyCollection&) override
    {
        auto it = noteKinds.find(id);
        // An id without an entry has the kind -1, which stands for no special kind.
        return it != noteKinds.end() ? it->second : -1;
    }
    // Builds the elements the radar asks for at run time. Anything but a tile is a marker: an 8 by
    // 8 element with the child that carries the tooltip and takes the clicks. Markers alone are
    // counted, so a test can tell a pooled marker from a new one.
    UIElement* CreateFromMappedLayout(UIElement* parent, std::uint32_t key, std::uint32_t id) override
    {
        if (key == RadarElement::kTileLayoutKey) return world->Build(MakeDesc(id, 14, 0, 0, 64, 64), parent);
        ElementDesc marker = MakeDesc(id, 14, 0, 0, 8, 8);
        marker.AddChild(MakeDesc(RadarElement::kMarkerChild, 14, 0, 0, 8, 8));
        ++markersMade;
        return world->Build(marker, parent);
    }

    // Set by the fixture before a radar exists, since building a tile or a marker goes through it.
    UIWorld* world = nullptr;
    bool hasPlayer = true;
    // The default player stands outdoors in block (10, 20) at offset (80, 80); the distances in
    // the tests are measured from here unless they move the player.
    Position player = At(10, 20, 80, 80);
    std::map<PropertyID, std::int32_t> ints;
    std::map<PropertyID, bool> bools;
    std::map<PropertyID, std::uint64_t> bits;
    std::map<std::uint64_t, Position> entities;
    std::map<std::uint64_t, std::uint64_t> flags;
    std::vector<std::size_t> requested;
    std::uint32_t requestNumber = 0;
    std::int32_t missingX = -1;
    std::vector<std::pair<std::uint32_t, std::int32_t>> scripts;
    std::vector<std::uint64_t> selected;
    int saves = 0, savedFilters = 0, markersMade = 0;
    RadarDID savedMap = 0;
    std::vector<RadarDID> announcedMaps;
    ArchiveBlob announcedData;
    RadarElement* announcer = nullptr;
    bool readBack = false;
    std::vector<RadarDestination> destinations;
    std::vector<RadarDID> announced, candidates, handed;
    std::int32_t trackCount = 0;
    FogDouble fog;
    // Off: the radar's own overlay over its map fog child.
    bool fogDouble = true;
    double now = 0.0;
    MapNoteManager* notes = nullptr;
    std::vector<std::pair<std::u16string, std::uint64_t>> typeNames;
    std::map<RadarDID, std::int32_t> noteKinds;
    bool GetAreaMapRecord(RadarDID id, AreaMapRecord& out) override
    {
        auto it = areaRecords.find(id);
        if (it == areaRecords.end()) return false;
        out = it->second;
        return true;
    }
    std::map<RadarDID, AreaMapRecord> areaRecords;
    bool IsLabelMarked() override { return labelMarked; }
    bool labelMarked = false;
    bool GetZoneText(StringInfo& out) override
    {
        // An empty text means the game has no zone to name, which is different from naming an
        // empty one.
        if (zoneText.empty()) return false;
        out.SetLiteral(RefWString(zoneText.c_str()), false);
        return true;
    }
    std::u16string zoneText;
    bool GetCoordinatesText(StringInfo& out) override
    {
        if (coordinatesText.empty()) return false;
        out.SetLiteral(RefWString(coordinatesText.c_str()), false);
        return true;
    }
    std::u16string coordinatesText;
    void ObservePlayerProperties(PropertyObserver& o, const std::vector<PropertyID>& ids) override
    {
        observer = &o;
        observed = ids;
    }
    void StopObservingPlayer(PropertyObserver& o) override
    {
        // Only the current observer can clear the field, so a late stop from another one would not
        // hide a live observation.
        if (observer == &o) observer = nullptr;
    }
    PropertyObserver* observer = nullptr;
    std::vector<PropertyID> observed;
    bool IsDestinationTrackingEnabled() override { return trackingEnabled; }
    bool trackingEnabled = false;
    // The store's composed tooltip: the note's name behind "Note: ", and the icons applied.
    bool ComposeNoteTooltip(const RadarNote& note, StringInfo& out) override
    {
        // The count goes up in both modes, which lets a test show that a call did not reach the
        // store.
        ++composed;
        if (!composeTooltips) return RadarServices::ComposeNoteTooltip(note, out);
        // The composed text is kept in a member, so the characters stay in place after the call
        // returns.
        composedText = u"Note: " + std::u16string(note.title.GetRawLiteral().GetView());
        out.SetLiteral(RefWString(composedText.c_str()), false);
        return true;
    }
    bool ApplyNoteIcon(const RadarNote& note, UIElement& marker, std::int32_t base) override
    {
        // The type is recorded in both modes, while iconsApplied grows only when this double
        // claims to have applied an icon.
        iconTypes.emplace_back(note.noteId, note.type);
        if (!composeTooltips) return RadarServices::ApplyNoteIcon(note, marker, base);
        iconsApplied.push_back(note.id);
        return true;
    }
    bool composeTooltips = false;
    int composed = 0;
    std::u16string composedText;
    std::vector<std::uint32_t> iconsApplied;
    std::vector<std::pair<RadarDID, std::uint64_t>> iconTypes;
};

StringInfo Named(const char16_t* name)
{
    StringInfo text;
    text.SetLiteral(RefWString(name), false);
    return text;
}

// Reads the tooltip from the marker's child, where the radar keeps it. Two bracketed texts tell a
// missing child from a child without a tooltip, so neither is mistaken for an empty one.
std::u16string MarkerTooltip(const UIElement* marker)
{
    const UIElement* child = marker != nullptr ? marker->FindDescendant(RadarElement::kMarkerChild) : nullptr;
    if (child == nullptr) return u"(no child)";
    StringInfo kept;
    if (!child->GetStringInfoProperty(RadarElement::kMarkerTooltip, kept)) return u"(none)";
    // The tooltip exists twice, as a property and as the text the element shows, and the two must
    // not drift apart.
    EXPECT_EQ(std::u16string(child->GetTooltipText().GetRawLiteral().GetView()),
              std::u16string(kept.GetRawLiteral().GetView()));
    return std::u16string(kept.GetRawLiteral().GetView());
}

// Gives the zone label's current text, or a bracketed marker when the layout has no such label, so
// an empty label and a missing one stay distinct.
std::u16string ZoneLabelText(RadarElement& radar)
{
    const UIElement* label = radar.FindDescendant(RadarElement::kZoneLabel);
    return label != nullptr ? std::u16string(label->GetText().GetRawLiteral().GetView()) : u"(no label)";
}

// The note store's world: nobody there, every condition met; an entry's condition holds when
// its value is `heldEntry`.
class NoteWorldDouble final : public MapNoteServices {
public:
    bool IsEntryConditionHeld(const PropertyValue& condition) override
    {
        std::uint32_t value = 0;
        // A condition value that cannot be read as an unsigned number never holds, even while
        // heldEntry is 0.
        return condition.GetUInt(value) && value == heldEntry;
    }
    std::uint32_t heldEntry = 0;
    std::uint64_t GetLocalPlayer() override { return 0; }
    bool IsConditionMet(std::uint32_t) override { return true; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    bool GetPlayerPosition(Position&) override { return false; }
    DID GetPlayerMap() override { return InvalidDID; }
};

} // namespace radar_doubles

using radar_doubles::At;
using radar_doubles::MarkerTooltip;
using radar_doubles::WorldDouble;

// Owns the services for one test. The radars belong to the root of the UI world, not to the test
// bodies, so they live until TearDown unless a test destroys them earlier.
class RadarElementTest : public EntityWindowFixture {
protected:
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        // The radar's own properties need their definitions before a layout can carry them, so
        // this comes after the base set-up and before any call to Radar().
        Define({{RadarElement::kRangeRadius, PropertyType::Int},
                {RadarElement::kAllowedNoteTypes, PropertyType::Bitfield64},
                {RadarElement::kMarkerEntity, PropertyType::InstanceID},
                {RadarElement::kMarkerHighlight, PropertyType::Bool},
                {RadarElement::kMarkerTooltip, PropertyType::StringInfo},
                {RadarElement::kNoteTraits, PropertyType::Struct},
                {RadarElement::kNoteTextTrait, PropertyType::Array},
                {0x203, PropertyType::Enum}});
        services.world = &world;
        // The services are installed globally here, ahead of any radar, because a new radar
        // already asks them for the player and the landblocks.
        SetRadarServices(&services);
    }
    void TearDown() override
    {
        // The radars go while their services still exist: they tell the services when they go.
        world.Root()->DestroyChildren();
        // Clears the global pointer, as the services object dies with the fixture.
        SetRadarServices(nullptr);
    }

    // Builds a radar with the children it binds, shows it and attaches the session. The default
    // mask allows bits 1, 2, 40 and 45. The other parameters leave out the canvas, swap in a real
    // fog class or drop the coordinates label. The result is null when the layout does not give a
    // RadarElement.
    RadarElement* Radar(bool withCanvas = true, std::uint64_t allowed = (std::uint64_t{1} << 45) | 0x6 | (1ull << 40),
                        std::uint32_t fogClass = 14, bool withLabels = true)
    {
        ElementDesc desc = MakeDesc(0x7E00, RadarElement::kClassId, 0, 0, 128, 128);
        PropertyValue radius(RadarElement::kRangeRadius);
        // The radius is in pixels. With the landblock scale of 0.4 pixels per unit it gives a
        // range of 60 / 0.4 = 150 units; an area map with a scale of 0.5 gives 120.
        radius.SetInt(60);
        desc.properties.Insert(RadarElement::kRangeRadius, radius);
        PropertyValue mask(RadarElement::kAllowedNoteTypes);
        mask.SetBitfield64(allowed);
        desc.properties.Insert(RadarElement::kAllowedNoteTypes, mask);
        // The canvas is the child that decides whether the radar counts as bound.
        if (withCanvas) desc.AddChild(MakeDesc(RadarElement::kCanvas, 14, 0, 0, 128, 128));
        desc.AddChild(MakeDesc(RadarElement::kDungeonMap, 14, 0, 0, 128, 128));
        desc.AddChild(MakeDesc(RadarElement::kTileGrid, 14, 0, 0, 192, 192));
        desc.AddChild(MakeDesc(RadarElement::kPlayerArrow, 14, 0, 0, 8, 8));
        for (const auto& [id, y] : {std::pair{RadarElement::kZoneLabel, 0}, std::pair{RadarElement::kCoordinatesLabel, 10}}) {
            ElementDesc label = MakeDesc(id, 14, 0, y, 60, 10);
            // The label gets the marked state in its description, so that the radar can switch it
            // there and the test can read it back.
            AddStates(label, {RadarElement::kLabelMarkedState});
            // withLabels takes away the coordinates label alone; the zone label is part of each
            // layout.
            if (withLabels || id == RadarElement::kZoneLabel) desc.AddChild(label);
        }
        ElementDesc area = MakeDesc(RadarElement::kAreaPanel, 14, 0, 0, 128, 128);
        area.AddChild(MakeDesc(RadarElement::kAreaImage, 14, 0, 0, 128, 128));
        // The class is a parameter: 14 gives a plain element, while the map fog class gives a
        // child that stores explored cells.
        area.AddChild(MakeDesc(RadarElement::kFogOverlay, fogClass, 0, 0, 128, 128));
        desc.AddChild(area);
        desc.AddChild(MakeDesc(RadarElement::kDestinationArrow, 14, 0, 0, 8, 8));
        desc.AddChild(MakeDesc(RadarElement::kDestinationMarker, 14, 0, 0, 8, 8));
        desc.AddChild(MakeDesc(RadarElement::kFlaggedPlayerChild, 14, 0, 0, 8, 8));
        ElementDesc standing = MakeDesc(RadarElement::kReputationState, 14, 0, 0, 8, 8);
        // The indicator declares the states that the standing test expects to see.
        AddStates(standing, {0x1000005D, 0x10000071, 0x10000069, 0x1000005E, 0x10000067, 0x10000068});
        desc.AddChild(standing);
        auto* radar = dynamic_cast<RadarElement*>(world.Build(desc));
        // A caller checks for null here where a failed build is possible; the lines below need the
        // radar.
        if (radar == nullptr) return nullptr;
        radar->SetVisible(true);
        // Client event 0xF: the session's player is there.
        radar->OnSessionAttached();
        return radar;
    }
    // Completes the radar's pending landblock load.
    static void Complete(RadarElement* radar) { radar->OnLandblocksLoaded(radar->GetPendingRequest()); }

    // Public to the tests through the fixture, so they can set answers before Radar() is called.
    // That order matters for anything read while attaching, such as the player's id or missing
    // records.
    WorldDouble services;
};

// The canvas is needed for binding. Without it the completion of a load must be harmless: there
// are no tiles and the frame stays invalid.
TEST_F(RadarElementTest, aLayoutWithoutTheCanvasBindsNothingAndDrawsNoMap)
{
    RadarElement* radar = Radar(false);
    ASSERT_NE(radar, nullptr);
    EXPECT_FALSE(radar->IsBound());
    Complete(radar);
    EXPECT_TRUE(radar->GetTileImages().empty());
    EXPECT_FALSE(radar->GetFrame().IsValid());
}

// The notices the radar's buttons raise: the player's map to show, a window to open.
class RadarButtonNotices final : public ECM_Game60, public ECM_Game06 {
public:
    // Listens to the two notices for as long as the object lives. The destructor detaches it from
    // both, since a sender would otherwise call into a dead object.
    RadarButtonNotices()
    {
        ECM_Game60::Subscribe(ECM_Game60::kId_100000CF, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    }
    ~RadarButtonNotices() override
    {
        ECM_Game60::DetachAll();
        ECM_Game06::DetachAll();
    }
    void RecvNotice_100000CF() override { ++shownMaps; }
    void RecvNotice_10000065(std::int32_t window, std::int32_t page) override { opened.emplace_back(window, page); }
    int shownMaps = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
};

// A click on the radar's map button shows the player's map; one on its other button opens the
// window the map's switch button opens; a click on anything else raises neither.
TEST_F(RadarElementTest, theRadarsButtonsShowThePlayersMapAndOpenTheSwitchWindow)
{
    RadarElement* radar = Radar();
    ASSERT_NE(radar, nullptr);
    RadarButtonNotices notices;
    // Imitates a click reported by a child: the radar is the target, and the id names the button.
    const auto click = [radar](UIElementID id) {
        UIMessage message;
        message.type = RadarElement::kMessageClick;
        message.targetId = id;
        message.target = radar;
        radar->HandleMessage(message);
    };
    click(RadarElement::kShowMapButton);
    EXPECT_EQ(notices.shownMaps, 1);
    EXPECT_TRUE(notices.opened.empty());
    click(RadarElement::kSwitchWindowButton);
    ASSERT_EQ(notices.opened.size(), 1u);
    // Both numbers of the notice are checked, the window and its page.
    EXPECT_EQ(notices.opened[0], std::make_pair(static_cast<std::int32_t>(RadarElement::kSwitchWindow),
                                                static_cast<std::int32_t>(RadarElement::kSwitchWindowPage)));
    // No button has this id, so both counts stay as they were.
    click(0x7E99);
    EXPECT_EQ(notices.shownMaps, 1);
    EXPECT_EQ(notices.opened.size(), 1u);
}

TEST_F(RadarElementTest, theToggleServiceHidesAndShowsTheRadar)
{
    RadarElement* radar = Radar();
    ASSERT_TRUE(radar->IsVisibleOnScreen());
    radar->OnUpdateRequest(RadarElement::kUpdateKindToggle, RadarElement::kToggleValue);
    EXPECT_FALSE(radar->IsVisibleOnScreen());
    radar->OnUpdateRequest(RadarElement::kUpdateKindToggle, RadarElement::kToggleValue);
    EXPECT_TRUE(radar->IsVisibleOnScreen());
    // The kind is right but the value is not the toggle value, so the request must leave the radar
    // shown.
    radar->OnUpdateRequest(RadarElement::kUpdateKindToggle, 5);
    EXPECT_TRUE(radar->IsVisibleOnScreen());
}

TEST_F(RadarElementTest, withoutAPlayerNothingLoadsUntilTheSessionAttaches)
{
    services.hasPlayer = false;
    RadarElement* radar = Radar();
    // Radar() has already attached the session, but without a player that asks for no landblocks.
    // The second attach below has to do the work the first one could not.
    EXPECT_TRUE(services.requested.empty());
    services.hasPlayer = true;
    radar->OnSessionAttached();
    // One request for the player's block and its eight neighbours, a window of three by three.
    EXPECT_EQ(services.requested, (std::vector<std::size_t>{9}));
}

// Attaching takes the player's selected target as the highlighted entity; each refresh asks the
// scripts to refresh the game state and names the zone.
TEST_F(RadarElementTest, attachingHighlightsThePlayersTargetAndARefreshRefreshesTheGameStateAndTheZone)
{
    services.hasPlayer = false;
    services.target = 0x0300000000000044ull;
    // The attach inside Radar() runs without a player, so the target set above is not taken yet.
    RadarElement* radar = Radar();
    EXPECT_EQ(radar->GetHighlightedEntity(), 0u);
    services.hasPlayer = true;
    services.zoneText = u"Meadow";
    // The calls made so far are dropped here and again before the refresh, so the search below can
    // only find a script the refresh itself ran.
    services.scripts.clear();
    radar->OnSessionAttached();
    EXPECT_EQ(radar->GetHighlightedEntity(), 0x0300000000000044ull);
    Complete(radar);
    services.scripts.clear();
    radar->Refresh();
    EXPECT_NE(std::find(services.scripts.begin(), services.scripts.end(),
                        std::pair<std::uint32_t, std::int32_t>{RadarElement::kGameStateRefreshScript, 0}),
              services.scripts.end());
    EXPECT_EQ(radar_doubles::ZoneLabelText(*radar), u"Meadow");
}

// A player whose id carries flag 0, 2 or 3 loses the child at the session; others keep it.
TEST_F(RadarElementTest, aFlaggedPlayersSessionTakesTheFlaggedPlayerChildAway)
{
    struct Case {
        std::uint64_t player;
        bool kept;
    } const cases[] = {{0x0200000000000001ull, true}, {0x0200020000000001ull, true}, {0x0200010000000001ull, false},
                       {0x0200040000000001ull, false}, {0x0200080000000001ull, false}, {0x0300010000000001ull, true}};
    for (const Case& c : cases) {
        // The id must be in place before Radar(), since the child is removed while the session
        // attaches.
        services.playerId = c.player;
        RadarElement* radar = Radar(); // the session's notice comes with it
        ASSERT_NE(radar, nullptr);
        EXPECT_EQ(radar->FindChild(RadarElement::kFlaggedPlayerChild) != nullptr, c.kept) << std::hex << c.player;
    }
}

TEST_F(RadarElementTest, loadsEachNewLandblockOnceAndIgnoresStaleCompletions)
{
    RadarElement* radar = Radar();
    ASSERT_TRUE(radar->IsBound());
    ASSERT_EQ(services.requested.size(), 1u);
    Complete(radar);
    // Moving within the landblock requests nothing.
    services.player = At(10, 20, 30, 40);
    // The offset changed but the block is still (10, 20), so the window of nine blocks is the
    // same.
    radar->FrameUpdate();
    EXPECT_EQ(services.requested.size(), 1u);
    // Into the next one: one new request; tiles change only when it completes.
    services.player = At(11, 20, 30, 40);
    radar->FrameUpdate();
    ASSERT_EQ(services.requested.size(), 2u);
    // The pending window has not arrived, so tile 0 still shows block (9, 21), the upper left of
    // the window around (10, 20).
    EXPECT_EQ(radar->GetTileImages()[0], 0x06000000u + 9 * 256 + 21);
    // A completion of an older request is stale.
    radar->OnLandblocksLoaded(radar->GetPendingRequest() - 1);
    EXPECT_EQ(radar->GetTileImages()[0], 0x06000000u + 9 * 256 + 21);
    Complete(radar);
    ASSERT_EQ(radar->GetTileImages().size(), 9u);
    // Row 0 is the highest block y, column 0 the lowest x.
    EXPECT_EQ(radar->GetTileImages()[0], 0x06000000u + 10 * 256 + 21);
    // Tiles run row by row. Around block (11, 20), tile 0 is block (10, 21) and tile 8, the last,
    // is block (12, 19).
    EXPECT_EQ(radar->GetTileImages()[8], 0x06000000u + 12 * 256 + 19);
    // The table was replaced and not added to: the records of the column that fell out of the
    // window are gone.
    EXPECT_EQ(radar->GetRecords().Size(), 9u);
    EXPECT_EQ(radar->GetRecords().BucketCount(), 23u);
    EXPECT_TRUE(radar->GetFrame().IsValid());
    EXPECT_FLOAT_EQ(radar->GetRange(), 60 / 0.4f);
}

// Crossing into another landblock keeps the notes until the new window has loaded; its load
// takes the notes of the old window away.
TEST_F(RadarElementTest, aCompletedLandblockLoadRebuildsTheNotesOfTheNewWindow)
{
    RadarElement* radar = Radar();
    Complete(radar);
    radar->OnCommand(RadarElement::kCommandShowAll);
    // The note is added straight to the radar, with no note store behind it. Nothing can bring it
    // back when the notes are rebuilt, which is why the list is empty at the end.
    MapNoteHolder holder;
    holder.index = 3;
    holder.note.kind = 2;
    holder.note.position = At(10, 20, 80, 90);
    ASSERT_TRUE(radar->AddNote(holder));
    // Moves one block to the east, so the next update requests a new window.
    services.player = At(11, 20, 30, 40);
    radar->FrameUpdate();
    EXPECT_EQ(radar->GetNotes().size(), 1u) << "nothing changes before the load completes";
    Complete(radar);
    EXPECT_TRUE(radar->GetNotes().empty());
}

// The context menu answers the radar: the filter rows keep the menu open and name their row,
// whose siblings show all and hide all check and uncheck; the map entry closes the menu and
// shows the player's map.
TEST_F(RadarElementTest, theMenuAnswersTheRadarAndShowAndHideAllSetTheSendingMenusChecks)
{
    RadarElement* radar = Radar();
    radar_doubles::NoteWorldDouble noteWorld;
    MapNoteManager manager(noteWorld, {}, {});
    services.notes = &manager;
    services.typeNames = {{u"Beta", 4}};
    ASSERT_TRUE(radar->ShowContextMenu());
    const ContextMenu& menu = services.shownMenus.back();
    // The menu sends its commands back to its owner, so this has to be the radar itself.
    EXPECT_EQ(menu.owner, static_cast<void*>(radar));
    ASSERT_EQ(menu.items.size(), 3u);
    // The marker field decides whether choosing an item closes the menu: not 0 closes it, 0 keeps
    // it open.
    EXPECT_NE(menu.items[1].marker, 0) << "the map entry closes the menu";
    const ContextMenu* sub = menu.items[0].GetSubMenu();
    ASSERT_NE(sub, nullptr);
    for (const ContextMenuItem& item : sub->items)
        EXPECT_EQ(item.marker, 0) << "filter rows keep the menu open";

    // Stands in for the open menu: three rows with a check mark inside, as the radar finds them
    // when it walks the siblings of the row that sent a command.
    ElementDesc list = MakeDesc(0x7E70, 14, 0, 0, 50, 40);
    for (UIElementID row : {0x7E71u, 0x7E72u, 0x7E73u}) {
        ElementDesc desc = MakeDesc(row, 14, 0, 0, 50, 10);
        desc.AddChild(MakeDesc(ctxmenu::kCheckMark, 14, 0, 0, 5, 5));
        list.AddChild(desc);
    }
    UIElement* rows = world.Build(list);
    ASSERT_NE(rows, nullptr);
    // Reads the check marks from the first row to the last, one flag per row.
    const auto marks = [rows] {
        std::vector<bool> shown;
        for (UIElement* row = rows->GetFirstChild(); row != nullptr; row = row->GetNextSibling())
            shown.push_back(row->FindDescendant(ctxmenu::kCheckMark)->IsVisible());
        return shown;
    };
    // Sends a menu message to the radar: param1 is the command and param2 the address of the row
    // it came from, or 0 when no row is named.
    const auto choose = [radar](std::uint32_t type, std::uint32_t command, UIElement* row) {
        UIMessage message;
        message.type = type;
        message.target = radar;
        message.targetId = radar->GetElementID();
        message.param1 = command;
        message.param2 = reinterpret_cast<std::uintptr_t>(row);
        radar->HandleMessage(message);
    };
    UIElement* showAll = rows->GetFirstChild();
    // The second row sends this command. Its siblings lose their marks, while its own stays set
    // for the menu to flip afterwards.
    choose(RadarElement::kMessageCommand, RadarElement::kCommandHideAll, showAll->GetNextSibling());
    EXPECT_EQ(radar->GetNoteFilter(), std::uint64_t{1} << 45);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false})) << "the menu flips the sender's own mark next";
    choose(RadarElement::kMessageCommand, RadarElement::kCommandShowAll, showAll);
    EXPECT_EQ(radar->GetNoteFilter(), radar->GetAllowedNoteTypes());
    // After show all from the first row the three rows are checked, the sending one included.
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));

    RadarButtonNotices notices;
    choose(RadarElement::kMessageChosen, RadarElement::kCommandMapNotice, nullptr);
    EXPECT_EQ(notices.shownMaps, 1);
    // Command 0 is the first named entry, type 4. Show all had switched that type on, so the
    // toggle takes it out of the filter.
    choose(RadarElement::kMessageChosen, 0, nullptr);
    EXPECT_FALSE(radar->IsNoteTypeShown(4)) << "message 56 reaches the filter entries too";
    // The manager is a local and dies at the end of this body, while the radar lives until
    // TearDown. Clearing the pointer first keeps the radar from asking a destroyed store as it
    // goes.
    services.notes = nullptr;
}

TEST_F(RadarElementTest, aMissingRecordLeavesItsTileEmptyAndVariantsPickTheirImage)
{
    // Takes away the left column of the window around block 10. It has to be set before Radar(),
    // together with the player's variant, so that the first load sees both.
    services.missingX = 9;
    services.ints[RadarElement::kMapVariant] = 2;
    RadarElement* radar = Radar();
    Complete(radar);
    ASSERT_EQ(radar->GetTileImages().size(), 9u);
    EXPECT_EQ(radar->GetTileImages()[0], 0u);
    // Tile 1 is in column 10. The player's variant is 2 and the record has an image for it, so
    // that image replaces the block's own.
    EXPECT_EQ(radar->GetTileImages()[1], 0x07000000u + 10);
    // Three of the nine blocks have no record, and none is stored for them.
    EXPECT_EQ(radar->GetRecords().Size(), 6u);
}

TEST_F(RadarElementTest, thePoolKeepsAtMost64AndDestroysThe65th)
{
    RadarElement* radar = Radar();
    std::vector<UIElement*> markers;
    // The 65 markers are out at the same time, so each is an element of its own and the pool
    // receives 65 on release.
    for (int i = 0; i < 65; ++i)
        markers.push_back(radar->AcquireMarker(false));
    for (UIElement* m : markers)
        radar->ReleaseMarker(m);
    // The last marker released finds the pool full and is destroyed, so its pointer in the vector
    // must not be used after this.
    EXPECT_EQ(radar->GetPoolSize(), 64u);
    // Reuse by kind: a dot comes back from the pool without making a new element.
    const int made = services.markersMade;
    radar->AcquireMarker(false);
    EXPECT_EQ(services.markersMade, made);
}

TEST_F(RadarElementTest, aReusedMarkerOfTheOtherKindForgetsItsEntity)
{
    RadarElement* radar = Radar();
    Complete(radar);
    services.entities[0x55] = At(10, 20, 90, 90);
    ASSERT_TRUE(radar->OnEntityKind(0x55, 4));
    UIElement* dot = radar->GetTrackedMarker(0x55);
    ASSERT_NE(dot, nullptr);
    // Kind 0 is not shown, so the entity loses its dot and the marker goes back to the pool.
    ASSERT_TRUE(radar->OnEntityKind(0x55, 0));
    UIElement* rim = radar->AcquireMarker(true);
    // The pool's marker was a dot, yet it serves as a rim arrow. The same element coming back is
    // what makes the check for leftovers meaningful.
    ASSERT_EQ(rim, dot);
    EXPECT_TRUE(radar->IsRimMarker(rim));
    // Starts from a value that is neither the old entity nor the invalid one, so the comparison
    // below proves that the property was read.
    std::uint64_t held = 1;
    rim->GetInstanceIDProperty(RadarElement::kMarkerEntity, held);
    EXPECT_EQ(held, RadarElement::kInvalidEntity);
    UIMessage click;
    click.type = RadarElement::kMessageClick;
    click.target = rim->FindDescendant(RadarElement::kMarkerChild);
    click.targetId = RadarElement::kMarkerChild;
    radar->HandleMessage(click);
    // The click still reaches the marker, but it selects the invalid entity instead of 0x55, the
    // one the marker used to stand for.
    EXPECT_EQ(services.selected, (std::vector<std::uint64_t>{RadarElement::kInvalidEntity}));
}

TEST_F(RadarElementTest, trackedKindsDecideWhetherAnEntityGetsADot)
{
    RadarElement* radar = Radar();
    Complete(radar);
    // None of these kinds gets a dot, although the entities have a position in range. The ids
    // start at 100 to keep them apart from the others in this test.
    for (std::int32_t kind : {0, 3, 8, 9, 16, 18}) {
        services.entities[100 + kind] = At(10, 20, 90, 90);
        radar->OnEntityKind(100 + kind, kind);
        EXPECT_EQ(radar->GetTrackedMarker(100 + kind), nullptr) << kind;
    }
    services.entities[7] = At(10, 20, 90, 90);
    radar->OnEntityKind(7, 6);
    EXPECT_EQ(radar->GetTrackedMarker(7), nullptr);
    // Kind 6 depends on a switch. Turning it on does not bring back an entity refused earlier by
    // itself here; the test reports the entity again.
    radar->OnShowKind6Changed(true);
    radar->OnEntityKind(7, 6);
    EXPECT_NE(radar->GetTrackedMarker(7), nullptr);
    for (std::uint64_t bit : {std::uint64_t{2}, std::uint64_t{1} << 26}) {
        services.flags[9] = bit;
        EXPECT_FALSE(radar->OnEntityKind(9, 4));
    }
}

// Only entities the game marks for the radar get a dot: property 0x10000B1A or 0x10001270 on
// the entity, or the radar's own entity kind; a plain entity and one that is gone get none.
TEST_F(RadarElementTest, onlyEntitiesMarkedForTheRadarGetADot)
{
    // This local hides the fixture's UI world of the same name. Radar() and the services still use
    // the fixture's one, while the calls below make game entities.
    gameuitest::GameUIEntityWorld world;
    Define({{0x10000B1A, PropertyType::Bool}, {0x10001270, PropertyType::Bool}, {0x1000065C, PropertyType::UInt32}});
    RadarElement* radar = Radar();
    Complete(radar);
    // From here the real check runs and reads the properties of the entities instead of the
    // double's list.
    services.askTheWorld = true;
    WorldEntity* fire = world.Make(0x61);
    WorldEntity* walker = world.Make(0x62);
    WorldEntity* plain = world.Make(0x63);
    WorldEntity* kinded = world.Make(0x64);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(fire, 0x10000B1A, true));
    // The property is set to false on purpose: it is enough that the entity has it, whatever its
    // value.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(walker, 0x10001270, false)) << "present is enough";
    PropertyValue kind(0x1000065C);
    kind.SetUInt(0x0E000042);
    ASSERT_TRUE(EntityProperties::Set(kinded, kind));
    ASSERT_NE(plain, nullptr);
    // The ids all get a position, 0x65 too although no such entity exists. A missing position can
    // therefore not be the reason for a refusal.
    for (std::uint64_t id : {0x61ull, 0x62ull, 0x63ull, 0x64ull, 0x65ull}) services.entities[id] = At(10, 20, 90, 90);
    EXPECT_TRUE(radar->OnEntityKind(0x61, 4));
    EXPECT_TRUE(radar->OnEntityKind(0x62, 4));
    EXPECT_FALSE(radar->OnEntityKind(0x63, 4)) << "nothing marks it for the radar";
    EXPECT_FALSE(radar->OnEntityKind(0x64, 4)) << "its kind is not the one the data maps for the radar";
    EXPECT_FALSE(radar->OnEntityKind(0x65, 4)) << "no such entity";
    EXPECT_NE(radar->GetTrackedMarker(0x61), nullptr);
    EXPECT_NE(radar->GetTrackedMarker(0x62), nullptr);
    EXPECT_EQ(radar->GetTrackedMarker(0x63), nullptr);
    EXPECT_EQ(radar->GetTrackedMarker(0x64), nullptr);
    EXPECT_FALSE(radar->OnEntityKind(0x63, 0)) << "a hidden kind of an unmarked entity removes nothing";
}

TEST_F(RadarElementTest, dotsShowWithinRangeOnly)
{
    RadarElement* radar = Radar();
    Complete(radar);
    // This entity is 10 units away along both axes, about 14 in all, and well within the range of
    // 150. The second one is four blocks to the east.
    services.entities[1] = At(10, 20, 90, 90);
    services.entities[2] = At(14, 20, 90, 90);
    // Both get a marker, since the range decides about showing a dot and not about having one.
    radar->OnEntityKind(1, 4);
    radar->OnEntityKind(2, 4);
    radar->PlaceEntityMarkers(false);
    EXPECT_TRUE(radar->GetTrackedMarker(1)->IsVisible());
    EXPECT_FALSE(radar->GetTrackedMarker(2)->IsVisible());
    // Hide-all leaves only type bit 45, which these (2, 0) dots are not.
    radar->OnCommand(RadarElement::kCommandHideAll);
    EXPECT_FALSE(radar->GetTrackedMarker(1)->IsVisible());
}

TEST_F(RadarElementTest, aRestoredPlacementMakesTheMarkersAndArrowsFollowTheRadarsVisibility)
{
    RadarElement* radar = Radar();
    Complete(radar);
    services.entities[1] = At(10, 20, 90, 90);
    radar->OnEntityKind(1, 4);
    radar->PlaceEntityMarkers(false);
    UIElement* dot = radar->GetTrackedMarker(1);
    UIElement* arrow = radar->FindDescendant(RadarElement::kPlayerArrow);
    ASSERT_TRUE(dot->IsVisible());
    // The window stack sets the saved visibility bit and then tells the radar (message 46).
    radar->UIElement::SetVisible(false);
    ASSERT_TRUE(dot->IsVisible()) << "the bit alone moves no marker";
    radar->SendMessage(RadarElement::kMessagePlacementRestored, 0, 0);
    EXPECT_FALSE(dot->IsVisible());
    EXPECT_FALSE(arrow->IsVisible());
    radar->UIElement::SetVisible(true);
    radar->SendMessage(RadarElement::kMessagePlacementRestored, 0, 0);
    EXPECT_TRUE(dot->IsVisible());
    EXPECT_TRUE(arrow->IsVisible());
    // Shown again without tracking, no destination is looked for; with it, the nearest is shown.
    services.destinations = {{0x31, radar_doubles::Named(u"Far"), {{At(14, 20, 10, 10), 5.0f}}}};
    // Tracking is on only while the table is built. It is switched off again before the message,
    // so the radar has a destination to find but may not look for it.
    services.trackingEnabled = true;
    radar->RebuildDestinations();
    services.trackingEnabled = false;
    radar->SendMessage(RadarElement::kMessagePlacementRestored, 0, 0);
    EXPECT_FALSE(radar->HasDestination());
    services.trackingEnabled = true;
    radar->SendMessage(RadarElement::kMessagePlacementRestored, 0, 0);
    EXPECT_TRUE(radar->HasDestination());
}

TEST_F(RadarElementTest, aRimArrowOnThePlayerPointsNowhereAndStaysCentred)
{
    RadarElement* radar = Radar();
    UIElement* rim = radar->AcquireMarker(true);
    // The arrow's start and its target are the same point, so there is no direction. It gets a
    // fixed 90 degrees and stays in the middle of the canvas instead of on the rim.
    ASSERT_TRUE(radar->PlaceRimArrow(rim, At(10, 20, 5, 5), At(10, 20, 5, 5), ""));
    EXPECT_FLOAT_EQ(radar->GetMarkerRotation(rim), 90.0f);
    // The canvas is 128 wide and the marker 8: centring puts its corner at 64 - 4 = 60.
    EXPECT_EQ(rim->GetScreenX(), 64 - 4);
    EXPECT_EQ(rim->GetScreenY(), 64 - 4);
    // Due north: the arrow sits on the rim above the centre.
    ASSERT_TRUE(radar->PlaceRimArrow(rim, At(10, 20, 5, 5), At(10, 20, 5, 105), ""));
    // The target is 100 units north, and the arrow sits the radius of 60 pixels above the centre
    // whatever the distance: 64 - 60 - 4 = 0.
    EXPECT_EQ(rim->GetScreenY(), 64 - 60 - 4);
    // A target in an invalid cell has no place, so the arrow is refused.
    EXPECT_FALSE(radar->PlaceRimArrow(rim, At(10, 20, 5, 5), At(10, 20, 5, 5, CellInvalid), ""));
}

// An arrow names its entity and how far it is: the distance text of the radar's table with the
// length and the name, on the marker's tooltip child.
TEST_F(RadarElementTest, aRimArrowsTooltipGivesTheDistanceAndTheName)
{
    RadarElement* radar = Radar();
    UIElement* rim = radar->AcquireMarker(true);
    ASSERT_NE(rim, nullptr);
    UIElement* child = rim->FindDescendant(RadarElement::kMarkerChild);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(radar->PlaceRimArrow(rim, At(10, 20, 5, 5), At(10, 20, 5, 105), "Camp fire"));
    StringInfo tooltip;
    ASSERT_TRUE(child->GetStringInfoProperty(RadarElement::kMarkerTooltip, tooltip));
    // The text itself comes from the string table. The tooltip holds a token and two variables to
    // fill in, so the test checks for these and not for a finished sentence.
    EXPECT_EQ(tooltip.GetToken(), RadarElement::kDistanceToken);
    EXPECT_NE(tooltip.FindVariable(RadarElement::kDistanceVariable), nullptr);
    EXPECT_NE(tooltip.FindVariable(RadarElement::kNameVariable), nullptr);
    // The text the child displays must be the same one the property keeps.
    EXPECT_EQ(child->GetTooltipText().GetToken(), RadarElement::kDistanceToken);
}

TEST_F(RadarElementTest, theFilterCommandsSaveAndTheSavedFilterIsIntersected)
{
    RadarElement* radar = Radar();
    const std::uint64_t all = radar->GetAllowedNoteTypes();
    radar->OnCommand(RadarElement::kCommandHideAll);
    // Bit 45 stays, so banded notes remain visible after hide all.
    EXPECT_EQ(radar->GetNoteFilter(), std::uint64_t{1} << 45);
    radar->OnCommand(RadarElement::kCommandShowAll);
    EXPECT_EQ(radar->GetNoteFilter(), all);
    // The (2, 0) entry toggles bits 1 and 0 together.
    radar_doubles::NoteWorldDouble noteWorld;
    MapNoteManager manager(noteWorld, {}, {});
    services.notes = &manager;
    services.typeNames = {{u"Linked", 2}};
    ContextMenu menu;
    radar->BuildFilterMenu(menu);
    // The menu has to be built before command 0 means anything: a filter command is an index into
    // this list.
    ASSERT_EQ(radar->GetMenuCommands(), (std::vector<std::uint64_t>{2}));
    radar->OnCommand(0);
    // Type 2 takes bit 0 along with bit 1. The low bits of the filter go from 0x6 to 0x6 ^ 0x3 =
    // 0x5.
    EXPECT_EQ(radar->GetNoteFilter(), all ^ std::uint64_t{3});
    EXPECT_EQ(services.bits[RadarElement::kSavedFilter], radar->GetNoteFilter());
    // A saved filter with all bits set must not widen the radar's own mask; after restoring, only
    // the allowed bits are left.
    services.bits[RadarElement::kSavedFilter] = ~std::uint64_t{0};
    radar->RestoreNoteFilter();
    EXPECT_EQ(radar->GetNoteFilter(), all);
    // A bit outside the element's mask is no command.
    EXPECT_FALSE(radar->OnCommand(20));
    services.notes = nullptr;
}

TEST_F(RadarElementTest, theFilterMenuListsTheAllowedNamedTypesSortedWithShowAndHideAll)
{
    // Bits 0 and 38 are in the mask here, so their absence from the menu comes from the menu's own
    // rule and not from the mask.
    RadarElement* radar = Radar(true, (std::uint64_t{1} << 45) | 0x7 | (1ull << 40) | (1ull << 38));
    ContextMenu none;
    // Without the note store, or without the type names, nothing is added.
    radar->BuildFilterMenu(none);
    EXPECT_TRUE(none.items.empty());
    radar_doubles::NoteWorldDouble noteWorld;
    // The store is there but the names are still missing, which is the second way to get no menu.
    MapNoteManager manager(noteWorld, {}, {});
    services.notes = &manager;
    radar->BuildFilterMenu(none);
    EXPECT_TRUE(none.items.empty());
    // Bit 0, bits 38 and 45 and a type outside the mask are never listed; "Z" sorts after "B"
    // and the lower-case "a" after both (code unit order).
    services.typeNames = {{u"Zeta", 2},        {u"Beta", 4},           {u"alpha", 1ull << 40},
                          {u"Never", 1},       {u"Hidden", 1ull << 38}, {u"Band", 1ull << 45},
                          {u"Outside", 1ull << 3}};
    radar->OnCommand(RadarElement::kCommandShowAll);
    ContextMenu menu;
    radar->BuildFilterMenu(menu);
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_EQ(menu.items[0].kind, ContextMenuItem::kSubMenu);
    const ContextMenu* sub = menu.items[0].GetSubMenu();
    ASSERT_NE(sub, nullptr);
    // Show all, hide all and the three types that remain: Beta, Zeta and alpha.
    ASSERT_EQ(sub->items.size(), 5u);
    EXPECT_EQ(sub->items[0].commandId, RadarElement::kCommandShowAll);
    EXPECT_EQ(sub->items[1].commandId, RadarElement::kCommandHideAll);
    // The commands follow the sorted names. The entries' command ids are positions in this list,
    // so id 0 is Beta with type 4 and id 2 is alpha.
    EXPECT_EQ(radar->GetMenuCommands(), (std::vector<std::uint64_t>{4, 2, 1ull << 40}));
    EXPECT_EQ(sub->items[2].commandId, 0u);
    EXPECT_EQ(sub->items[4].commandId, 2u);
    // Entry 0 ("Beta", type 2) toggles that type out of the filter.
    radar->OnCommand(0);
    EXPECT_FALSE(radar->IsNoteTypeShown(4));
    EXPECT_TRUE(radar->IsNoteTypeShown(2));
    services.notes = nullptr;
}

TEST_F(RadarElementTest, groupEntriesAreRevealedOneEveryTenthOfASecondAndARestartStartsOver)
{
    constexpr PropertyID kEntryProperty = 0x9001;
    constexpr DID kGroup = 0x0E000010;
    Define({{kEntryProperty, PropertyType::Int}, {kMapNoteCategoriesProperty, PropertyType::Array}});
    // Group entries are of type (1, 0): the mask lists bit 0 beside bit 1.
    RadarElement* radar = Radar(true, (std::uint64_t{1} << 45) | 0x7);
    Complete(radar);
    radar->Refresh();
    ASSERT_TRUE(radar->GetFrame().IsValid());
    radar->OnCommand(RadarElement::kCommandShowAll);
    CMapNoteRow plainNote;
    plainNote.position = At(10, 20, 90, 90);
    plainNote.kind = 2;
    CMapNoteRow group = plainNote;
    group.kind = 1;
    // The link's target is the id the entries carry as their map. That is how the store finds the
    // entries belonging to this group.
    group.link.did = kGroup;
    group.link.position = At(10, 20, 90, 90);
    std::vector<MapNoteWithProperties> entries(4);
    PropertyValue value(kEntryProperty);
    value.SetInt(1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].dungeon = kGroup;
        entries[i].entity = static_cast<DID>(0x70000001 + i);
        entries[i].position = At(10, 20, 85, 85);
        // Each entry carries a property, so that it has data of its own and is not an empty
        // record.
        entries[i].properties.Insert(kEntryProperty, value);
    }
    // The third entry is of a kind the radar never shows; the second is drawn as kind 7's type.
    services.noteKinds[0x70000003] = 3;
    services.noteKinds[0x70000002] = 7;
    radar_doubles::NoteWorldDouble noteWorld;
    MapNoteManager manager(noteWorld, {plainNote, group}, entries);
    services.notes = &manager;
    radar->RebuildNotes();
    ASSERT_EQ(radar->GetNotes().size(), 1u);
    // The four entries get their markers at once but start hidden; the reveal shows them one at a
    // time.
    ASSERT_EQ(radar->GetSubNotes().size(), 4u);
    for (const RadarNoteRef& entry : radar->GetSubNotes())
        EXPECT_FALSE(entry->marker->IsVisible());
    // Starts the reveal. The time is still 0, so the first step below is the first moment at which
    // an entry is due.
    radar->OnNotesReady();
    // One tenth of a second passes, then the radar gets its frame update, which is where the
    // reveal advances.
    const auto step = [&] {
        services.now += 0.1;
        radar->OnUpdateRequest(RadarElement::kUpdateKindFrame, 0);
    };
    step();
    EXPECT_EQ(radar->GetRevealedNotes().size(), 1u);
    EXPECT_TRUE(radar->GetSubNotes()[0]->marker->IsVisible());
    EXPECT_FALSE(radar->GetSubNotes()[1]->marker->IsVisible());
    // A restart hides what was revealed and begins again with the first entry.
    radar->RestartReveal();
    EXPECT_TRUE(radar->GetRevealedNotes().empty());
    EXPECT_FALSE(radar->GetSubNotes()[0]->marker->IsVisible());
    // Four steps reveal three entries: the third is of a hidden kind, yet it uses up its step.
    for (int i = 0; i < 4; ++i)
        step();
    EXPECT_EQ(radar->GetRevealedNotes().size(), 3u);
    EXPECT_FALSE(radar->GetSubNotes()[2]->marker->IsVisible());
    // The first entry appears twice, once before the restart and once after it. The second is
    // drawn as its kind's own type, and the third is missing.
    const std::vector<std::pair<RadarDID, std::uint64_t>> drawn = {
        {0x70000001, RadarElement::kRevealedEntryType}, {0x70000001, RadarElement::kRevealedEntryType},
        {0x70000002, RadarElement::kRevealedKind7Type}, {0x70000004, RadarElement::kRevealedEntryType}};
    EXPECT_EQ(services.iconTypes, drawn) << "each reveal draws the entry as its kind's type";
    // The type used for drawing is passed along separately. The filter works on the note's own
    // type, which the reveal must not overwrite.
    EXPECT_EQ(radar->GetSubNotes()[1]->type, RadarElement::kGroupEntryType) << "the note keeps its own type";
    EXPECT_TRUE(radar->IsRevealScheduled());
    step(); // past the end: the reveal stops by itself
    EXPECT_FALSE(radar->IsRevealScheduled());
    // Removes the notes while the store they came from still exists.
    radar->ClearNotes();
    services.notes = nullptr;
}

TEST_F(RadarElementTest, aNotedEntityShowsAsADotWithinRangeAndARimArrowBeyondIt)
{
    RadarElement* radar = Radar();
    Complete(radar);
    radar->Refresh();
    ASSERT_TRUE(radar->GetFrame().IsValid());
    radar->OnCommand(RadarElement::kCommandShowAll);
    radar_doubles::NoteWorldDouble noteWorld;
    MapNoteManager manager(noteWorld, {}, {});
    services.notes = &manager;
    // Rebuilding with a store present also makes the radar listen to it, so the marker added next
    // reaches the radar without a further call.
    radar->RebuildNotes();
    manager.AddMarker(5, "Ally", At(10, 20, 90, 90), InvalidDID, 2, 0);
    // One noted entity holds two elements, a dot and a rim arrow, of which at most one is shown.
    ASSERT_EQ(radar->GetGroupMarkerCount(), 1u);
    UIElement* dot = radar->GetGroupDot(5);
    UIElement* rim = radar->GetGroupRim(5);
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(rim, nullptr);
    EXPECT_TRUE(dot->IsVisible());
    EXPECT_FALSE(rim->IsVisible());
    // Both name the entity and how far it is.
    const auto distanceTip = [](UIElement* marker) {
        StringInfo tip;
        UIElement* child = marker->FindDescendant(RadarElement::kMarkerChild);
        return child != nullptr && child->GetStringInfoProperty(RadarElement::kMarkerTooltip, tip) &&
               tip.GetToken() == RadarElement::kDistanceToken &&
               tip.FindVariable(RadarElement::kNameVariable) != nullptr &&
               tip.FindVariable(RadarElement::kDistanceVariable) != nullptr;
    };
    EXPECT_TRUE(distanceTip(dot)) << "the dot's tooltip";
    // Two landblocks away is beyond the range: the rim arrow points there instead.
    manager.MoveMarker(5, At(12, 20, 90, 90), InvalidDID);
    EXPECT_FALSE(dot->IsVisible());
    EXPECT_TRUE(rim->IsVisible());
    EXPECT_TRUE(distanceTip(rim)) << "the arrow's tooltip";
    // A type the filter does not show hides both; an invalid id is refused.
    manager.SetMarkerValues(5, 8, 0);
    EXPECT_FALSE(dot->IsVisible());
    EXPECT_FALSE(rim->IsVisible());
    // A default marker has no valid id, and the radar refuses to make elements for it.
    MapMarker invalid;
    EXPECT_FALSE(radar->AddGroupMarker(invalid));
    manager.RemoveMarker(5);
    // Removing the marker from the store has to release both elements on the radar as well.
    EXPECT_EQ(radar->GetGroupMarkerCount(), 0u);
    services.notes = nullptr;
}

TEST_F(RadarElementTest, aRefreshHearsAgainOfTheNotedEntitiesButNeverOfThePlayer)
{
    RadarElement* radar = Radar();
    Complete(radar);
    radar->OnCommand(RadarElement::kCommandShowAll);
    radar_doubles::NoteWorldDouble noteWorld;
    MapNoteManager manager(noteWorld, {}, {});
    // Noted before the radar listens: only a refresh tells the radar of them.
    manager.AddMarker(5, "Ally", At(10, 20, 90, 90), InvalidDID, 2, 0);
    // The player is among the noted entities too. The radar has to leave this one out, or the
    // player would get a marker under the arrow.
    manager.AddMarker(services.playerId, "Me", At(10, 20, 80, 80), InvalidDID, 2, 0);
    services.notes = &manager;
    // A hidden radar hears nothing again on refresh.
    radar->SetVisible(false);
    radar->Refresh();
    // The store is in place and has markers, so the count of 0 is due to the radar being hidden.
    EXPECT_EQ(radar->GetGroupMarkerCount(), 0u);
    radar->SetVisible(true);
    radar->Refresh();
    EXPECT_EQ(radar->GetGroupMarkerCount(), 1u);
    EXPECT_NE(radar->GetGroupDot(5), nullptr);
    EXPECT_EQ(radar->GetGroupDot(services.playerId), nullptr);
    services.notes = nullptr;
}

TEST_F(RadarElementTest, thePlayersEntityGoingStopsTheObservationOfItsProperties)
{
    RadarElement* radar = Radar();
    // Attaching the session inside Radar() started the observation, which the next call has to
    // end.
    ASSERT_NE(services.observer, nullptr);
    radar->OnPlayerEntityGone();
    EXPECT_EQ(services.observer, nullptr);
}

TEST_F(RadarElementTest, theWorldsDestinationSwitchSetsTheDestinationsUpAgain)
{
    // The registration is global. This check makes sure no earlier test left a source behind.
    ASSERT_EQ(GetWorldPropertySource(), nullptr);
    ASSERT_TRUE(RegisterClientWorldPropertySource());
    Define({{RadarElement::kWorldDestinationsOff, PropertyType::Bool}});
    // Ties the property to the kind of source registered above, so that a change to it reaches the
    // observers of the world's properties.
    MasterProperty::Get()->FindDefinition(RadarElement::kWorldDestinationsOff)->sourceKind = 3;
    services.trackingEnabled = true;
    services.destinations = {{0x31, radar_doubles::Named(u"Far"), {{At(14, 20, 10, 10), 5.0f}}}};
    {
        RadarElement* radar = Radar();
        ASSERT_NE(radar, nullptr);
        // Login has already filled the table. With a single destination, one fill from here on
        // means one rebuild.
        services.fills = 0;
        PropertyValue off(RadarElement::kWorldDestinationsOff);
        off.SetBool(true);
        ASSERT_TRUE(WorldProperties::Set(off));
        EXPECT_EQ(services.fills, 1) << "one rebuild for the change, though the radar watched again at login";
        ASSERT_TRUE(WorldProperties::Remove(RadarElement::kWorldDestinationsOff));
        // Removing the property counts as a change as well and causes another rebuild.
        EXPECT_EQ(services.fills, 2);
        // The radar is taken out of its parent before it is deleted, so TearDown does not destroy
        // it a second time. It goes here, in the middle of the test, to prove that its observation
        // ends with it.
        radar->SetParent(nullptr);
        delete radar;
    }
    services.fills = 0;
    PropertyValue on(RadarElement::kWorldDestinationsOff);
    on.SetBool(false);
    WorldProperties::Set(on);
    EXPECT_EQ(services.fills, 0) << "a radar that is gone hears nothing";
    WorldProperties::Remove(RadarElement::kWorldDestinationsOff);
    IUnknown* previous = nullptr;
    // Unregistering hands back the old source together with its reference, which has to be
    // released here. Leaving it registered would break the check at the top of this test on a
    // repeat run.
    ServiceRegistry::Get()->Unregister(WorldPropertySource::ServiceId, nullptr, &previous);
    if (previous != nullptr) previous->Release();
}

TEST_F(RadarElementTest, anAreaMapSetsUpTheFrameTheDungeonMapAndTheExploredArea)
{
    RadarElement* radar = Radar();
    Complete(radar);
    // A cell of 0x0100 puts the player indoors, where an area map replaces the landblock tiles.
    services.player = At(10, 20, 40, 40, 0x0100);
    AreaMapRecord area;
    area.image = 0x06001234;
    area.scale = 0.5f;
    area.blockX = 10;
    area.blockY = 20;
    area.width = 96;
    area.height = 80;
    services.areaRecords[0x50000001] = area;
    AreaMapRecord noImage = area;
    noImage.image = 0;
    services.areaRecords[0x50000002] = noImage;
    // A missing record leaves the frame reset; a record without an image hides the area map.
    EXPECT_FALSE(radar->SetupAreaMap(0x0D000001, "Crypt", 0x50000009));
    EXPECT_FALSE(radar->GetFrame().IsValid());
    EXPECT_FALSE(radar->SetupAreaMap(0x0D000001, "Crypt", 0x50000002));
    EXPECT_FALSE(radar->GetFrame().IsValid());
    // Drops any earlier marks, so the last one checked below comes from this set-up.
    services.fog.marks.clear();
    services.zoneText = u"Crypt";
    ASSERT_TRUE(radar->SetupAreaMap(0x0D000001, "Crypt", 0x50000001));
    EXPECT_EQ(radar_doubles::ZoneLabelText(*radar), u"Crypt");
    EXPECT_TRUE(radar->GetFrame().IsValid());
    EXPECT_EQ(radar->GetFrame().GetMapId(), 0x0D000001u);
    EXPECT_EQ(radar->GetAreaMapId(), 0x0D000001u);
    EXPECT_TRUE(services.fog.live);
    // The range follows the area's scale instead of the landblocks': 60 pixels / 0.5 = 120 units.
    EXPECT_FLOAT_EQ(radar->GetRange(), 120.0f);
    // The player's place is explored at once: (40, 40) world units at 0.5 px from the lower left.
    ASSERT_FALSE(services.fog.marks.empty());
    // The x is 40 * 0.5 = 20. The y counts down from the top of the image, so it is the height of
    // 80 minus 20, which is 60.
    EXPECT_EQ(services.fog.marks.back(), (std::pair<std::int32_t, std::int32_t>{20, 60}));
    // No area map: the overlay is no longer live.
    services.zoneText = u"Meadow";
    // A map id of 0 stands for an area without a map. The zone label is still updated, as the next
    // check of its text shows.
    EXPECT_FALSE(radar->SetupAreaMap(0, "", 0));
    EXPECT_FALSE(services.fog.live);
    EXPECT_EQ(radar->GetAreaMapId(), 0u);
    EXPECT_EQ(radar_doubles::ZoneLabelText(*radar), u"Meadow");
    // A record the frame refuses clears the label even when the game names the zone.
    EXPECT_FALSE(radar->SetupAreaMap(0x0D000001, "Crypt", 0x50000002));
    EXPECT_EQ(radar_doubles::ZoneLabelText(*radar), u"");
}

// Indoors the dungeon map shows the area's image; a refused record takes it away and hides it.
TEST_F(RadarElementTest, theDungeonMapShowsTheAreasImageAndLosesItWithARefusedRecord)
{
    RadarElement* radar = Radar();
    Complete(radar);
    services.player = At(10, 20, 40, 40, 0x0100);
    AreaMapRecord area;
    area.image = 0x06001234;
    area.scale = 0.5f;
    area.blockX = 10;
    area.blockY = 20;
    area.width = 96;
    area.height = 80;
    services.areaRecords[0x50000001] = area;
    // The same record is stored again without an image, so the image is the one difference between
    // the two areas.
    area.image = 0;
    services.areaRecords[0x50000002] = area;
    UIElement* dungeon = radar->FindDescendant(RadarElement::kDungeonMap);
    ASSERT_NE(dungeon, nullptr);
    ASSERT_TRUE(radar->SetupAreaMap(0x0D000001, "Crypt", 0x50000001));
    EXPECT_NE(dungeon->GetMainImage(), nullptr);
    std::uint32_t width = 0, height = 0;
    // The expected size is read from the image and not taken from the record's 96 by 80.
    ASSERT_TRUE(dungeon->GetImageSize(width, height));
    EXPECT_EQ(dungeon->GetWidth(), static_cast<std::int32_t>(width)) << "the map takes its image's own size";
    EXPECT_EQ(dungeon->GetHeight(), static_cast<std::int32_t>(height));
    // The refused record must also clear what the accepted one set up, or the old area's picture
    // would stay on the radar.
    EXPECT_FALSE(radar->SetupAreaMap(0x0D000001, "Crypt", 0x50000002));
    EXPECT_EQ(dungeon->GetMainImage(), nullptr);
    EXPECT_FALSE(dungeon->IsVisible());
}

// Leaving the world saves the explored area at once, before the frame forgets its map, and
// hides the maps; a second leave has nothing left to save.
TEST_F(RadarElementTest, leavingTheWorldSavesTheExploredAreaAtOnceAndStartsOver)
{
    RadarElement* radar = Radar();
    Complete(radar);
    services.player = At(10, 20, 40, 40, 0x0100);
    AreaMapRecord area;
    area.image = 0x06001234;
    area.scale = 0.5f;
    area.blockX = 10;
    area.blockY = 20;
    area.width = 96;
    area.height = 80;
    services.areaRecords[0x50000001] = area;
    ASSERT_TRUE(radar->SetupAreaMap(0x0D000001, "Crypt", 0x50000001));
    UIElement* dungeon = radar->FindDescendant(RadarElement::kDungeonMap);
    UIElement* tiles = radar->FindDescendant(RadarElement::kTileGrid);
    ASSERT_NE(dungeon, nullptr);
    ASSERT_NE(tiles, nullptr);
    // Both maps are switched on by hand, so that finding them hidden afterwards is the work of the
    // call being tested.
    dungeon->SetVisible(true);
    tiles->SetVisible(true);
    radar->OnWorldLeft();
    EXPECT_EQ(services.saves, 1);
    // The saved id is still the area's own. Had the frame been reset before saving, the map id
    // would already be lost.
    EXPECT_EQ(services.savedMap, 0x0D000001u);
    EXPECT_FALSE(radar->GetFrame().IsValid());
    EXPECT_FALSE(dungeon->IsVisible());
    EXPECT_FALSE(tiles->IsVisible());
    EXPECT_TRUE(radar->GetNotes().empty());
    // A default location means no current block, so the next position counts as new and loads
    // again.
    EXPECT_EQ(radar->GetCurrentLandblock().blockX, CellLocation().blockX);
    radar->OnWorldLeft();
    EXPECT_EQ(services.saves, 1);
}

TEST_F(RadarElementTest, aBandedNoteShowsAsARimArrowOnlyInsideItsBand)
{
    RadarElement* radar = Radar();
    Complete(radar);
    radar->Refresh();
    ASSERT_TRUE(radar->GetFrame().IsValid());
    radar->OnCommand(RadarElement::kCommandShowAll);
    MapNoteHolder holder;
    holder.index = 7;
    holder.note.kind = 2;
    // The note is 100 units north of the player at y 80, between its minimum of 50 and its maximum
    // of 150.
    holder.note.position = At(10, 20, 80, 180);
    holder.note.minimum = 50.0f;
    holder.note.maximum = 150.0f;
    ASSERT_TRUE(radar->AddNote(holder));
    // A reference into the radar's list, valid while no note is added. It is not used after the
    // add further down.
    const RadarNoteRef& note = radar->GetNotes().back();
    ASSERT_NE(note->marker, nullptr);
    EXPECT_TRUE(radar->IsRimMarker(note->marker));
    // Banded notes take the band type, which the hide-all filter keeps.
    EXPECT_EQ(note->type, std::uint64_t{1} << 45);
    struct Case {
        float y;
        bool visible;
    };
    // The player stays at y 80, so the distances are 20, 100 and 180: nearer than the minimum,
    // inside the band, and beyond the maximum.
    for (const Case c : {Case{100.0f, false}, Case{180.0f, true}, Case{260.0f, false}}) {
        holder.note.position = At(10, 20, 80, c.y);
        // The radar's note has its own copy of the position, so the change is made there before
        // the update.
        note->position = holder.note.position;
        radar->UpdateNote(*note);
        EXPECT_EQ(note->marker->IsVisible(), c.visible) << c.y;
    }
    // A change for id 0 does nothing; an unknown id adds the note.
    const std::size_t before = radar->GetNotes().size();
    holder.index = 0;
    radar->OnNoteChanged(holder);
    EXPECT_EQ(radar->GetNotes().size(), before);
    holder.index = 8;
    radar->OnNoteChanged(holder);
    EXPECT_EQ(radar->GetNotes().size(), before + 1);
    radar->ClearNotes();
    EXPECT_TRUE(radar->GetNotes().empty());
}

// A walk alone (no refresh, no note change) places the notes again: a banded note's rim arrow
// comes and goes as the player crosses its band, and the coordinates label follows the walk.
TEST_F(RadarElementTest, aWalkPlacesTheNotesAgainAndUpdatesTheCoordinates)
{
    RadarElement* radar = Radar();
    Complete(radar);
    radar->Refresh();
    ASSERT_TRUE(radar->GetFrame().IsValid());
    radar->OnCommand(RadarElement::kCommandShowAll);
    MapNoteHolder holder;
    holder.index = 7;
    holder.note.kind = 2;
    holder.note.position = At(10, 20, 80, 180);
    holder.note.minimum = 50.0f;
    holder.note.maximum = 150.0f;
    ASSERT_TRUE(radar->AddNote(holder));
    const RadarNoteRef& note = radar->GetNotes().back();
    ASSERT_NE(note->marker, nullptr);
    ASSERT_TRUE(note->marker->IsVisible()); // 100 away: inside the band
    UIElement* coordinates = radar->FindDescendant(RadarElement::kCoordinatesLabel);
    ASSERT_NE(coordinates, nullptr);
    struct Step {
        float y;
        bool visible;
        const char16_t* text;
    };
    // The note stays at y 180 and the player moves, giving distances of 10, 80 and 170. The arrow
    // is hidden, shown and hidden again, against a band of 50 to 150.
    for (const Step step : {Step{170.0f, false, u"near"}, Step{100.0f, true, u"band"}, Step{10.0f, false, u"far"}}) {
        services.coordinatesText = step.text;
        services.player = At(10, 20, 80, step.y);
        // A frame update is the only call here: the notes and the coordinates have to follow from
        // the changed position alone.
        radar->FrameUpdate();
        EXPECT_EQ(note->marker->IsVisible(), step.visible) << step.y;
        EXPECT_EQ(std::u16string(coordinates->GetText().GetRawLiteral().GetView()), step.text) << step.y;
    }
}

TEST_F(RadarElementTest, indoorsTheExploredAreaIsSavedEvery90Seconds)
{
    RadarElement* radar = Radar();
    Complete(radar);
    ASSERT_TRUE(radar->SetUpExploredArea(0x0A000010, 128, 128));
    services.player = At(10, 20, 5, 5, 0x105);
    // The clock runs in steps of one second over 200 seconds, which leaves room for two intervals
    // of 90 and not for a third.
    for (int second = 1; second <= 200; ++second) {
        services.now = second;
        radar->OnUpdateRequest(RadarElement::kUpdateKindFrame, 0);
    }
    EXPECT_EQ(services.saves, 2);
    // The player is outdoors from here on, so another 200 seconds add no save.
    services.player = At(10, 20, 5, 5);
    for (int second = 201; second <= 400; ++second) {
        services.now = second;
        radar->OnUpdateRequest(RadarElement::kUpdateKindFrame, 0);
    }
    EXPECT_EQ(services.saves, 2);
}

// The real map fog child below the area panel: not live until an area map sets it up, then its
// grid takes the map image's size, the player's indoor walk explores it, a marker over fog cannot
// be clicked and the explored area is saved.
TEST_F(RadarElementTest, theMapFogChildRecordsTheIndoorWalkOnceAnAreaSetsItUp)
{
    services.fogDouble = false;
    // The mask is the default one; the fog class is what changes, giving the radar a child that
    // really stores cells.
    RadarElement* radar = Radar(true, (std::uint64_t{1} << 45) | 0x6 | (1ull << 40), UIElement_MapFog::kClassId);
    ASSERT_NE(radar, nullptr);
    Complete(radar);
    RadarFogOverlay* overlay = radar->GetBoundFogOverlay();
    // The radar finds the overlay when it binds its children, even though no area has been set up.
    ASSERT_NE(overlay, nullptr);
    auto* fog = dynamic_cast<UIElement_MapFog*>(radar->FindDescendant(RadarElement::kFogOverlay));
    ASSERT_NE(fog, nullptr);
    EXPECT_FALSE(overlay->IsLive());

    // Nothing is recorded or saved before the set-up, and a null map id leaves it not live.
    services.player = At(10, 20, 60, 40, 0x105);
    for (int second = 1; second <= 100; ++second) {
        services.now = second;
        radar->OnUpdateRequest(RadarElement::kUpdateKindFrame, 0);
    }
    EXPECT_EQ(services.saves, 0);
    EXPECT_FALSE(radar->SetUpExploredArea(0, 128, 128));
    // The refused set-up must not have allocated a grid.
    EXPECT_FALSE(fog->HasStorage());
    // A map image without a size records nothing either.
    EXPECT_FALSE(radar->SetUpExploredArea(0x0A000010, 0, 0));
    EXPECT_FALSE(overlay->IsLive());

    ASSERT_TRUE(radar->SetUpExploredArea(0x0A000010, 128, 128));
    EXPECT_TRUE(overlay->IsLive());
    // The grid is sized from the image: 128 by 128 pixels give 64 cells, of which none is explored
    // yet.
    EXPECT_EQ(fog->GetCellCount(), 64u);
    EXPECT_EQ(fog->GetExploredCellCount(), 0u);

    // A dot over the fog cannot be clicked.
    services.entities[0x66] = At(10, 20, 5, 5, 0x105);
    ASSERT_TRUE(radar->OnEntityKind(0x66, 4));
    UIElement* dot = radar->GetTrackedMarker(0x66);
    ASSERT_NE(dot, nullptr);
    // Markers lie on the scrolled map; the fog is asked at the marker's place over it.
    const auto overFog = [&](std::int32_t x, std::int32_t y) {
        for (const UIElement* e = fog; e != radar; e = e->GetParent()) x += e->GetRect().left, y += e->GetRect().top;
        for (const UIElement* e = dot->GetParent(); e != radar; e = e->GetParent())
            x -= e->GetRect().left, y -= e->GetRect().top;
        dot->SetPosition(x, y);
    };
    overFog(40, 40);
    UIMessage click;
    click.type = RadarElement::kMessageClick;
    click.target = dot->FindDescendant(RadarElement::kMarkerChild);
    click.targetId = RadarElement::kMarkerChild;
    radar->HandleMessage(click);
    // The cell below the dot is unexplored, so the click is swallowed and nothing is selected.
    EXPECT_TRUE(services.selected.empty());

    // The forced update explores the player's cell; walking on explores more.
    radar->UpdateExploredArea(services.player, true);
    EXPECT_EQ(fog->GetExploredCellCount(), 1u);
    // The radar chose these coordinates itself when it revealed the cell, so the test reads them
    // from the fog instead of computing them.
    const std::int32_t x = fog->GetLastRevealX(), y = fog->GetLastRevealY();
    EXPECT_TRUE(fog->IsRevealedAt(x, y));
    // The overlay interface and the element have to agree on the same cell.
    EXPECT_FALSE(overlay->IsUnexplored(x, y));
    services.player = At(10, 20, 90, 60, 0x105);
    services.now = 101;
    radar->OnUpdateRequest(RadarElement::kUpdateKindFrame, 0);
    // The new position falls into another cell. The one explored before stays, so the count grows
    // to 2.
    EXPECT_EQ(fog->GetExploredCellCount(), 2u);

    // Once explored under the dot, its click selects.
    overFog(x, y);

    radar->HandleMessage(click);
    EXPECT_EQ(services.selected, (std::vector<std::uint64_t>{0x66}));

    // The clock goes on from 101 to 200, time enough for one save interval to pass.
    for (int second = 102; second <= 200; ++second) {
        services.now = second;
        radar->OnUpdateRequest(RadarElement::kUpdateKindFrame, 0);
    }
    EXPECT_EQ(services.saves, 1);
    EXPECT_EQ(services.savedMap, 0x0A000010u);

    // Asked for another map's explored area, it says nothing; asked for its own, it announces the
    // data and does not read its own announcement back.
    services.announcer = radar;
    EXPECT_FALSE(radar->OnExploredAreaAsked(0x0A000011));
    ASSERT_TRUE(radar->OnExploredAreaAsked(0x0A000010));
    EXPECT_EQ(services.announcedMaps, (std::vector<RadarDID>{0x0A000010}));
    // Reading its own data back would be pointless work, so the radar has to recognise the
    // announcement as its own and refuse it.
    EXPECT_FALSE(services.readBack);
    // Data of the area read into a fresh grid brings the explored cells back; data of another map
    // is not read, and data of a map image of another size is dropped (the fog stays hidden).
    ASSERT_TRUE(radar->SetUpExploredArea(0x0A000010, 128, 128));
    EXPECT_FALSE(radar->OnExploredAreaData(0x0A000011, services.announcedData));
    EXPECT_EQ(fog->GetExploredCellCount(), 0u);
    EXPECT_TRUE(radar->OnExploredAreaData(0x0A000010, services.announcedData));
    EXPECT_EQ(fog->GetExploredCellCount(), 2u);
    // The map id matches this time but the image is 64 by 64, so the stored cells do not fit the
    // grid.
    ASSERT_TRUE(radar->SetUpExploredArea(0x0A000010, 64, 64));
    radar->OnExploredAreaData(0x0A000010, services.announcedData);
    EXPECT_EQ(fog->GetExploredCellCount(), 0u);

    // An area without a map shows everything again and saves nothing.
    EXPECT_FALSE(radar->SetUpExploredArea(0, 128, 128));
    // Without a map there is nothing to hide, and the whole grid counts as explored.
    EXPECT_EQ(fog->GetExploredCellCount(), fog->GetCellCount());
    radar->SaveExploredArea();
    // The explicit save is ignored as well, since the area has no map to save under.
    EXPECT_EQ(services.saves, 1);
}

TEST_F(RadarElementTest, standingSetsTheIndicatorStateAndRunsItsScript)
{
    RadarElement* radar = Radar();
    UIElement* indicator = radar->FindDescendant(RadarElement::kReputationState);
    struct Case {
        std::int32_t value;
        StateID state;
    };
    // The order jumps between the signs, so each case has to set the state anew and not rely on
    // the one before. The values -10 and -30 share a state, which shows that the lowest band is
    // open downwards, while 9 and 11 fall on different sides of an upper limit.
    for (const Case& c : {Case{0, 0x1000005D}, Case{1, 0x10000071}, Case{9, 0x10000069}, Case{-1, 0x1000005E},
                          Case{-10, 0x10000067}, Case{11, 0x10000068}, Case{-30, 0x10000067}}) {
        radar->OnStandingChanged(c.value);
        EXPECT_EQ(indicator->GetState(), c.state) << c.value;
    }
    // This is the script of the last case, -30.
    EXPECT_EQ(services.scripts.back(), (std::pair<std::uint32_t, std::int32_t>{0x01260001, 149}));
}

TEST_F(RadarElementTest, destinationsAtOnePlaceAreAnnouncedTogether)
{
    // The first two destinations share one point exactly and the third is far away. The nearest
    // place therefore has two ids, announced in the order of the table.
    services.destinations = {{0x31, radar_doubles::Named(u"Mill"), {{At(12, 20, 10, 10), 5.0f}}},
                             {0x32, radar_doubles::Named(u"Well"), {{At(12, 20, 10, 10), 5.0f}}},
                             {0x33, radar_doubles::Named(u"Far"), {{At(30, 20, 10, 10), 5.0f}}}};
    services.trackingEnabled = true;
    RadarElement* radar = Radar();
    radar->UpdateNearestDestination();
    EXPECT_EQ(services.announced, (std::vector<RadarDID>{0x31, 0x32}));
    ASSERT_TRUE(radar->HasDestination());
    // The second name is joined to the first through the string table's text.
    const StringInfo& name = radar->GetDestinationName();
    // Two names are not glued together in code. The name is a token with two variables, one for
    // the text so far and one for the next name, so the string table decides how they are joined.
    EXPECT_EQ(name.GetToken(), RadarElement::kNameJoinToken);
    EXPECT_NE(name.FindVariable(RadarElement::kNameJoinSoFar), nullptr);
    EXPECT_NE(name.FindVariable(RadarElement::kNameJoinNext), nullptr);
    EXPECT_EQ(RadarElement::JoinDestinationNames({radar_doubles::Named(u"Mill")}), radar_doubles::Named(u"Mill"))
        << "one name stands alone";
    // Indoors the destination state stays as it was.
    services.player = At(10, 20, 5, 5, 0x105);
    // Cleared so that the next check can tell a skipped update from one that repeats the same
    // announcement.
    services.announced.clear();
    radar->UpdateNearestDestination();
    EXPECT_TRUE(services.announced.empty());
    EXPECT_TRUE(radar->HasDestination());
}

TEST_F(RadarElementTest, theDestinationMarkerNamesItsDestinationOnlyWhileTrackingIsOn)
{
    // The point is 5 units away along both axes, about 7 in all, so it is within the radar's
    // range.
    services.destinations = {{0x31, radar_doubles::Named(u"Mill"), {{At(10, 20, 95, 95), 20.0f}}}};
    services.player = At(10, 20, 90, 90);
    services.trackingEnabled = true;
    RadarElement* radar = Radar();
    radar->UpdateNearestDestination();
    ASSERT_TRUE(radar->HasDestination());
    radar->ShowDestination();
    UIElement* marker = radar->FindDescendant(RadarElement::kDestinationMarker);
    UIElement* arrow = radar->FindDescendant(RadarElement::kDestinationArrow);
    ASSERT_TRUE(marker->IsVisible()) << "within range the marker replaces the arrow";
    EXPECT_FALSE(arrow->IsVisible());
    const StringInfo tooltip = marker->GetTooltipText();
    // The tooltip holds the destination token of the string table and not the bare name.
    EXPECT_EQ(tooltip.GetToken(), RadarElement::kDestinationToken);
    // Tracking switched off by the game hides both, whatever was found before.
    services.trackingEnabled = false;
    // The destination found earlier is still known; the display asks the services about tracking
    // again at this moment.
    radar->ShowDestination();
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_FALSE(arrow->IsVisible());
}

// The current area decides three things: the note types it excludes leave the allowed types
// (but not the show-all filter), its focus switch puts the focused record first among the
// candidates, and without that switch it looks for no destination at all.
TEST_F(RadarElementTest, theCurrentAreaExcludesNoteTypesAndGatesTheDestinations)
{
    constexpr RadarDID kCrypt = 0x78000010, kMeadow = 0x78000011;
    constexpr std::uint64_t kAllowed = (std::uint64_t{1} << 45) | 0x6 | (1ull << 40);
    // Of the allowed bits 1, 2, 40 and 45 the crypt excludes 2 and 40, which leaves 1 and 45.
    services.dataBits[{kCrypt, RadarElement::kAreaExcludedNoteTypes}] = 0x4 | (1ull << 40);
    // The meadow has the focus switch and the crypt does not, so the two differ in whether
    // destinations are looked for.
    services.dataBools[{kMeadow, RadarElement::kAreaFocusesDestinations}] = true;
    services.destinations = {{0x31, radar_doubles::Named(u"Mill"), {{At(12, 20, 10, 10), 5.0f}}}};
    services.trackingEnabled = true;
    RadarElement* radar = Radar(true, kAllowed);
    Complete(radar);
    // With no current area, destinations are looked for as usual; the gate applies once an area
    // has been entered.
    ASSERT_TRUE(radar->HasDestination());
    EXPECT_FALSE(services.askedFocusedFirst);

    radar->OnAreaEntered(kCrypt);
    EXPECT_EQ(radar->GetCurrentArea(), kCrypt);
    EXPECT_EQ(radar->AllowedNoteTypes(), kAllowed & ~(0x4 | (1ull << 40)));
    EXPECT_FALSE(radar->IsNoteTypeShown(0x4)) << "an excluded type is never shown";
    EXPECT_TRUE(radar->IsNoteTypeShown(0x2));
    radar->OnCommand(RadarElement::kCommandShowAll);
    EXPECT_EQ(radar->GetNoteFilter(), kAllowed) << "show all takes the element's whole mask";
    // The crypt does not ask for destinations: the next position update finds none.
    services.announced = {0x99};
    radar->FrameUpdate();
    EXPECT_FALSE(radar->HasDestination());
    EXPECT_TRUE(services.announced.empty()) << "the empty list is still announced";

    radar->OnAreaEntered(kMeadow);
    EXPECT_EQ(radar->AllowedNoteTypes(), kAllowed) << "the meadow excludes nothing";
    radar->RebuildDestinations();
    EXPECT_TRUE(services.askedFocusedFirst) << "the meadow lists the focused record first";
    radar->FrameUpdate();
    EXPECT_TRUE(radar->HasDestination());

    radar->OnAreaLeft();
    EXPECT_EQ(radar->GetCurrentArea(), 0u);
    // With the area left, the order of the candidates is back to the plain one after a rebuild.
    radar->RebuildDestinations();
    EXPECT_FALSE(services.askedFocusedFirst);
}

// The game's notices on destinations: one refilled (0x10000301) replaces its table or drops it
// when the game fills nothing; one tracked alone (0x1000030A) is the only one searched; and
// tracking switched off (0x10000305) hides the display and forgets the tracked one.
TEST_F(RadarElementTest, theDestinationNoticesRefillTrackOneAndSwitchTrackingOff)
{
    // The player is in block 10. The first table puts 0x31 in block 11 and 0x32 in block 14. The
    // third entry repeats 0x31 in the player's own block, where it would win if it were used, but
    // the names and the announcement stay with the first.
    services.destinations = {{0x31, radar_doubles::Named(u"Near"), {{At(11, 20, 10, 10), 5.0f}}},
                             {0x32, radar_doubles::Named(u"Far"), {{At(14, 20, 10, 10), 5.0f}}},
                             {0x31, radar_doubles::Named(u"Again"), {{At(10, 20, 10, 10), 5.0f}}}};
    services.trackingEnabled = true;
    RadarElement* radar = Radar();
    ASSERT_EQ(radar->GetDestinationTable().size(), 2u) << "an id listed twice keeps its first table";
    EXPECT_EQ(services.announced, (std::vector<RadarDID>{0x31}));

    radar->TrackOnly(0x32);
    EXPECT_EQ(radar->GetTrackedDestination(), 0x32u);
    // 0x31 is nearer but is left out of the search while 0x32 is tracked alone.
    EXPECT_EQ(services.announced, (std::vector<RadarDID>{0x32}));
    // An id of 0 lifts the restriction, so the next change is judged against the whole table
    // again.
    radar->TrackOnly(0);

    // The near one's points moved beyond the far one.
    services.destinations[0].points = {{At(20, 20, 10, 10), 5.0f}};
    radar->OnDestinationChanged(0x31);
    // With 0x31 now in block 20, the one in block 14 is the nearest.
    EXPECT_EQ(services.announced, (std::vector<RadarDID>{0x32}));
    // Removes the first and the last entry, which are the two with the id 0x31. The fill for that
    // id then fails, and the radar has to drop its table.
    services.destinations.erase(services.destinations.begin());
    services.destinations.pop_back();
    radar->OnDestinationChanged(0x31);
    EXPECT_EQ(radar->GetDestinationTable().size(), 1u) << "a table the game no longer fills goes";
    const int fills = services.fills;
    // The id is not in the radar's table, so the game is not even asked.
    radar->OnDestinationChanged(0x55);
    EXPECT_EQ(services.fills, fills) << "an id the table does not hold is not filled";

    radar->TrackOnly(0x32);
    services.trackingEnabled = false;
    // The radar reads the new state from the services; the call itself carries no value.
    radar->OnTrackingSwitched();
    EXPECT_EQ(radar->GetTrackedDestination(), 0u);
    EXPECT_FALSE(radar->FindDescendant(RadarElement::kDestinationArrow)->IsVisible());
    EXPECT_FALSE(radar->FindDescendant(RadarElement::kDestinationMarker)->IsVisible());
    services.scripts.clear();
    services.trackingEnabled = true;
    radar->OnTrackingSwitched();
    // The first script after switching on is the one checked. The calls were cleared before, so it
    // belongs to this switch.
    EXPECT_EQ(services.scripts.front(), (std::pair<std::uint32_t, std::int32_t>{0x01260001, 124}));
    EXPECT_TRUE(radar->HasDestination());
}

// Beyond range the arrow stands on the canvas with a render object of its own (so it turns),
// and reacts to the pointer.
TEST_F(RadarElementTest, theDestinationArrowBeyondRangeGetsItsOwnRenderObjectOnTheCanvas)
{
    // Four blocks away, so the destination is out of range and the arrow is used instead of the
    // marker.
    services.destinations = {{0x31, radar_doubles::Named(u"Mill"), {{At(14, 20, 10, 10), 5.0f}}}};
    services.trackingEnabled = true;
    RadarElement* radar = Radar();
    radar->ShowDestination();
    UIElement* arrow = radar->FindDescendant(RadarElement::kDestinationArrow);
    ASSERT_TRUE(arrow->IsVisible());
    // The arrow was built as a direct child of the radar and has been moved to the canvas, in
    // whose coordinates it is placed.
    EXPECT_EQ(arrow->GetParent(), radar->FindDescendant(RadarElement::kCanvas));
    EXPECT_NE(arrow->GetFlags1() & UIElement::kF1SurfaceMode, 0u) << "no render object of its own";
    EXPECT_NE(arrow->GetFlags1() & UIElement::kF1KeepSurfaceHidden, 0u);
    EXPECT_NE(arrow->GetFlags2() & UIElement::kF2AlwaysHit, 0u) << "the arrow ignores the pointer";
    EXPECT_FALSE(radar->FindDescendant(RadarElement::kDestinationMarker)->IsVisible());
}

// An indoor destination point counts at its area's outdoor position; without one it does not
// count. Inside, the tracking command measures from the outdoor position of the player's area.
TEST_F(RadarElementTest, indoorPointsAndAnIndoorPlayerCountAtTheirAreasOutdoorPosition)
{
    services.destinations = {{0x31, radar_doubles::Named(u"Crypt"), {{At(30, 20, 10, 10, 0x0105), 5.0f}}}};
    services.trackingEnabled = true;
    RadarElement* radar = Radar();
    // The table has the destination, but its one point is indoors and the double knows no outdoor
    // position yet, so there is nothing to measure to.
    EXPECT_FALSE(radar->HasDestination()) << "an indoor point without an outdoor position";

    services.outdoor = At(11, 20, 10, 10);
    radar->RebuildDestinations();
    radar->UpdateNearestDestination();
    ASSERT_TRUE(radar->HasDestination());
    // The destination reported is the area's outdoor position in block 11, not the indoor point's
    // block 30.
    EXPECT_EQ(radar->GetDestination().blockX, 11);

    services.destinations.push_back({0x32, radar_doubles::Named(u"Field"), {{At(12, 20, 10, 10), 5.0f}}});
    // The candidates come with 0x32 first, so the reversed result below is the work of sorting by
    // distance.
    services.candidates = {0x32, 0x31};
    services.trackCount = 2;
    services.player = At(30, 20, 5, 5, 0x0106);
    // The double gives this position for any indoor one, so the player and the point of 0x31 both
    // count in block 13. That makes 0x31 distance 0 and puts 0x32 one block away.
    services.outdoor = At(13, 20, 10, 10);
    radar->TrackNearestDestinations();
    EXPECT_EQ(services.handed, (std::vector<RadarDID>{0x31, 0x32})) << "measured from the area's outdoor position";
}

TEST_F(RadarElementTest, trackingMoreThanTheCandidatesHandsOverAllNearestFirst)
{
    services.destinations = {{0x31, radar_doubles::Named(u"A"), {{At(14, 20, 10, 10), 5.0f}}},
                             {0x32, radar_doubles::Named(u"B"), {{At(11, 20, 10, 10), 5.0f}}}};
    services.candidates = {0x31, 0x32, 0x40};
    // Ten are wanted and there are three candidates; the count is a limit and not a demand.
    services.trackCount = 10;
    RadarElement* radar = Radar();
    EXPECT_EQ(radar->OnCommand(RadarElement::kCommandTrackNearest), true);
    // 0x32 is in block 11 and 0x31 in block 14, seen from block 10. The game fills nothing for
    // 0x40, so it has no distance and goes to the end instead of being dropped.
    EXPECT_EQ(services.handed, (std::vector<RadarDID>{0x32, 0x31, 0x40}));
}


TEST_F(RadarElementTest, aNoteMarkerCarriesItsNameAndTheStoreComposesTheTooltipOfANoteWithItsOwnText)
{
    RadarElement* radar = Radar();
    Complete(radar);
    radar->Refresh();
    radar->OnCommand(RadarElement::kCommandShowAll);
    services.composeTooltips = true;
    // Adds a note and returns a shared reference by value, which stays usable when the radar's
    // list grows or is cleared.
    const auto add = [&](std::uint32_t index, const char16_t* name, bool ownText) {
        MapNoteHolder holder;
        holder.index = index;
        holder.note.kind = 2;
        holder.note.position = At(10, 20, 80, 90);
        holder.note.description.SetLiteral(RefWString(name), false);
        // The trait may be an empty array: its presence alone marks the note as having a text of
        // its own.
        if (ownText) {
            PropertyValue trait(RadarElement::kNoteTextTrait);
            trait.MakePayloadUnique();
            PropertyValue traits(RadarElement::kNoteTraits);
            traits.MakePayloadUnique()->SetMember(RadarElement::kNoteTextTrait, trait);
            holder.note.properties.Insert(RadarElement::kNoteTraits, traits);
        }
        EXPECT_TRUE(radar->AddNote(holder));
        return radar->GetNotes().back();
    };
    // A plain note shows its name; one whose traits name its own text takes the store's tooltip
    // and its type's icon.
    const RadarNoteRef plain = add(3, u"Well", false);
    const RadarNoteRef own = add(4, u"Tower", true);
    EXPECT_EQ(MarkerTooltip(plain->marker), u"Well");
    EXPECT_EQ(MarkerTooltip(own->marker), u"Note: Tower");
    // The plain note kept its plain marker; the store was asked to apply an icon for note 4 alone.
    EXPECT_EQ(services.iconsApplied, (std::vector<std::uint32_t>{4}));
    // A text change refreshes an indexed note; an unknown id or id 0 changes nothing.
    own->title.SetLiteral(RefWString(u"Keep"), false);
    EXPECT_TRUE(radar->OnNoteTextChanged(4));
    EXPECT_EQ(MarkerTooltip(own->marker), u"Note: Keep");
    // Kept to show that the two refused calls do not even reach the store.
    const int composed = services.composed;
    EXPECT_FALSE(radar->OnNoteTextChanged(99));
    EXPECT_FALSE(radar->OnNoteTextChanged(0));
    EXPECT_EQ(services.composed, composed);
    // Without a composed text the store's default is the note's own name.
    services.composeTooltips = false;
    EXPECT_TRUE(radar->OnNoteTextChanged(4));
    EXPECT_EQ(MarkerTooltip(own->marker), u"Keep");
    // A marker back from the pool forgets the tooltip of its previous note.
    radar->ClearNotes();
    UIElement* reused = radar->AcquireMarker(false);
    EXPECT_EQ(MarkerTooltip(reused), u"");
    radar->ReleaseMarker(reused);
}

// Notes on one spot show one marker; a note or dot of type 0x1 or 0x2 goes first; filtering the
// head's type out shows another of the spot; notes apart all show.
TEST_F(RadarElementTest, markersOnOneSpotShowOnlyTheirHeadAndTheFilterPicksTheNext)
{
    RadarElement* radar = Radar();
    Complete(radar);
    radar->Refresh();
    radar->OnCommand(RadarElement::kCommandShowAll);
    // The kind becomes the note's type, and x moves it along one line. Notes with the same x fall
    // on the same spot.
    const auto add = [&](std::uint32_t index, std::uint64_t kind, float x) {
        MapNoteHolder holder;
        holder.index = index;
        holder.note.kind = kind;
        holder.note.position = At(10, 20, x, 90);
        EXPECT_TRUE(radar->AddNote(holder));
        return radar->GetNotes().back();
    };
    // The order matters: overlaps are found from where the markers lie, so the notes have to be
    // placed first.
    const auto place = [radar] {
        radar->PlaceAllNotes();
        radar->ResolveOverlaps();
    };
    const RadarNoteRef apart = add(3, 1ull << 40, 20);
    const RadarNoteRef first = add(4, 1ull << 40, 80);
    const RadarNoteRef second = add(5, 4, 80);
    place();
    EXPECT_TRUE(apart->marker->IsVisible());
    // Neither note has priority, so the test asks for exactly one visible marker and not for a
    // particular one.
    EXPECT_NE(first->marker->IsVisible(), second->marker->IsVisible()) << "one marker of the spot shows";
    const RadarNoteRef priority = add(6, 2, 80);
    place();
    EXPECT_TRUE(priority->marker->IsVisible()) << "type 0x2 goes first on its spot";
    EXPECT_FALSE(first->marker->IsVisible());
    EXPECT_FALSE(second->marker->IsVisible());
    // A tracked entity's dot (type 2) on the spot goes first; its going lets the note show again.
    services.entities[9] = At(10, 20, 80, 90);
    // The position is set before the radar hears of the entity, because the dot is placed from it.
    radar->OnEntityKind(9, 4);
    radar->PlaceEntityMarkers(false);
    radar->ResolveOverlaps();
    ASSERT_NE(radar->GetTrackedMarker(9), nullptr);
    EXPECT_TRUE(radar->GetTrackedMarker(9)->IsVisible());
    EXPECT_FALSE(priority->marker->IsVisible()) << "the dot covers the note";
    EXPECT_TRUE(radar->RemoveEntityMarker(9));
    // No new placement is asked for. Removing the dot has to settle the spot by itself, or the
    // note would stay hidden.
    EXPECT_TRUE(priority->marker->IsVisible());
    // With types 0x2 and 1 << 40 filtered out, the type-4 note is the spot's head.
    ContextMenu menu;
    radar_doubles::NoteWorldDouble noteWorld;
    MapNoteManager manager(noteWorld, {}, {});
    services.notes = &manager;
    services.typeNames = {{u"Two", 2}, {u"Four", 4}, {u"Far", 1ull << 40}};
    radar->BuildFilterMenu(menu);
    const std::vector<std::uint64_t> commands = radar->GetMenuCommands();
    // The commands are indexes into the menu's list. Switching off the entries other than type 4
    // leaves that one as the only named type shown.
    for (std::uint32_t i = 0; i < commands.size(); ++i)
        if (commands[i] != 4) radar->OnCommand(i);
    EXPECT_FALSE(radar->IsNoteTypeShown(2));
    EXPECT_TRUE(second->marker->IsVisible()) << "the spot's remaining note shows";
    EXPECT_FALSE(priority->marker->IsVisible());
    // This note has its own spot, so the filter is the reason it is hidden.
    EXPECT_FALSE(apart->marker->IsVisible());
    // The notes going empty the layers: a new note alone on the spot shows.
    radar->ClearNotes();
    radar->OnCommand(RadarElement::kCommandShowAll);
    // A leftover entry of the old layers on this spot could cover the new note, which uses the
    // same position as the earlier ones.
    const RadarNoteRef alone = add(7, 1ull << 40, 80);
    place();
    EXPECT_TRUE(alone->marker->IsVisible());
    services.notes = nullptr;
}

TEST_F(RadarElementTest, theMenuRequestOpensTheFilterTheMapNoticeAndTrackingWhileTheGameAllowsIt)
{
    RadarElement* radar = Radar();
    radar_doubles::NoteWorldDouble noteWorld;
    MapNoteManager manager(noteWorld, {}, {});
    services.notes = &manager;
    services.typeNames = {{u"Beta", 4}};
    radar->OnCommand(RadarElement::kCommandShowAll);
    struct Case {
        std::int32_t status;
        std::uint8_t trackEnabled;
    };
    // A status of 0 allows tracking and 3 does not. The entry stays in the menu either way and is
    // merely disabled, so the number of items does not change.
    for (const Case c : {Case{0, 1}, Case{3, 0}}) {
        services.trackingStatus = c.status;
        UIMessage request;
        request.type = RadarElement::kMessageMenuRequest;
        request.target = radar;
        radar->HandleMessage(request);
        ASSERT_FALSE(services.shownMenus.empty());
        const ContextMenu& menu = services.shownMenus.back();
        ASSERT_EQ(menu.items.size(), 3u) << c.status;
        EXPECT_EQ(menu.items[0].kind, ContextMenuItem::kSubMenu);
        EXPECT_EQ(menu.items[1].commandId, RadarElement::kCommandMapNotice);
        EXPECT_EQ(menu.items[1].enabled, 1);
        EXPECT_EQ(menu.items[1].label.GetToken(), RadarElement::kMapNoticeToken);
        EXPECT_EQ(menu.items[2].commandId, RadarElement::kCommandTrackNearest);
        EXPECT_EQ(menu.items[2].label.GetToken(), RadarElement::kTrackNearestToken);
        EXPECT_EQ(menu.items[2].enabled, c.trackEnabled) << c.status;
        // The command list is rebuilt with each menu; the second pass must not append to the
        // first.
        EXPECT_EQ(radar->GetMenuCommands(), (std::vector<std::uint64_t>{4}));
    }
    // A request addressed elsewhere opens nothing; without a note store only the two entries come.
    UIMessage other;
    other.type = RadarElement::kMessageMenuRequest;
    const std::size_t shown = services.shownMenus.size();
    radar->HandleMessage(other);
    EXPECT_EQ(services.shownMenus.size(), shown);
    services.notes = nullptr;
    EXPECT_TRUE(radar->ShowContextMenu());
    EXPECT_EQ(services.shownMenus.back().items.size(), 2u);
    // Without filter entries the list is emptied, so an index from an older menu cannot act any
    // more.
    EXPECT_TRUE(radar->GetMenuCommands().empty());
}

TEST_F(RadarElementTest, bothLabelsTakeTheMarkedStateWhileTheGameMarksThePlayersLabels)
{
    RadarElement* radar = Radar();
    UIElement* zone = radar->FindDescendant(RadarElement::kZoneLabel);
    UIElement* coordinates = radar->FindDescendant(RadarElement::kCoordinatesLabel);
    services.zoneText = u"Crypt";
    struct Case {
        bool marked;
        StateID state;
    };
    // The second case goes back to unmarked, which checks that the state is cleared and not only
    // set.
    for (const Case c : {Case{true, RadarElement::kLabelMarkedState}, Case{false, 0}}) {
        services.labelMarked = c.marked;
        radar->UpdateZoneLabel();
        EXPECT_EQ(zone->GetState(), c.state) << c.marked;
        EXPECT_EQ(coordinates->GetState(), c.state) << c.marked;
    }
    // Without a zone text the label and its state stay as they are.
    services.zoneText.clear();
    services.labelMarked = true;
    radar->UpdateZoneLabel();
    EXPECT_EQ(zone->GetState(), StateID{0});
    // With one label missing neither takes a state.
    world.Root()->DestroyChildren();
    RadarElement* lone = Radar(true, (std::uint64_t{1} << 45) | 0x6 | (1ull << 40), 14, false);
    ASSERT_EQ(lone->FindDescendant(RadarElement::kCoordinatesLabel), nullptr);
    // The labels are still marked from above. The zone label keeps its normal state, because the
    // two labels change together or not at all.
    lone->UpdateLabelState();
    EXPECT_EQ(lone->FindDescendant(RadarElement::kZoneLabel)->GetState(), StateID{0});
}

// A note with two conditional entries (conditions 5 and 6, texts "Sealed" and "Open") of type 2,
// whose type the store's table B styles with a draw-order offset of 3.
TEST_F(RadarElementTest, theStoreComposesTheHeldEntrysTextAndShiftsTheMarkerByItsTypesOffset)
{
    constexpr PropertyID kEntry = 0x22B7F2C1, kSetEntry = 0x22B7F2C2;
    Define({{MapNoteIconGroups::kConditionMembers[0], PropertyType::UInt32},
            {MapNoteIconGroups::kConditionMembers[1], PropertyType::UInt32},
            {MapNoteIconGroups::kEntryText, PropertyType::StringInfo},
            {kEntry, PropertyType::Struct},
            {MapSetTable::kEntries, PropertyType::Array},
            {MapSetTable::kKey, PropertyType::Bitfield64},
            {MapSetTable::kFirst, PropertyType::Struct},
            {MapSetTable::kSingle, PropertyType::UInt32},
            {MapSetTable::kValue, PropertyType::Int},
            {kSetEntry, PropertyType::Struct},
            {MapSetTable::kTriple[0], PropertyType::UInt32},
            {MapSetTable::kTriple[1], PropertyType::UInt32},
            {MapSetTable::kTriple[2], PropertyType::UInt32}});
    radar_doubles::NoteWorldDouble noteWorld;
    MapNoteManager manager(noteWorld, {}, {});
    {
        PropertyValue triple(MapSetTable::kFirst);
        for (std::size_t i = 0; i < 3; ++i) triple.GetWritableSubCollection()->SetUInt(MapSetTable::kTriple[i], 0x41 + i);
        PropertyValue entry(kSetEntry);
        entry.MakePayloadUnique();
        PropertyValue key(MapSetTable::kKey);
        // The record's key is the note type it styles, here type 2.
        key.SetBitfield64(2);
        entry.GetWritableSubCollection()->Set(key);
        entry.GetWritableSubCollection()->Set(triple);
        entry.GetWritableSubCollection()->SetUInt(MapSetTable::kSingle, 0x61);
        // The value is the draw-order offset that the markers of this type have to show below.
        entry.GetWritableSubCollection()->SetInt(MapSetTable::kValue, 3);
        PropertyValue entries(MapSetTable::kEntries);
        entries.MakePayloadUnique();
        entries.Append(entry);
        PropertyCollection tableB;
        tableB.Set(entries);
        // The first table is left out with a null pointer; only the second one is loaded. This
        // happens before the radar adds any note, so the styles are there from the start.
        manager.LoadMapSets(nullptr, &tableB);
    }
    services.notes = &manager;
    RadarElement* radar = Radar();
    Complete(radar);
    radar->Refresh();
    radar->OnCommand(RadarElement::kCommandShowAll);

    // Builds a holder named "Gate" with a trait list. With conditional false the list stays empty,
    // which still counts as a note with its own text but offers no entry to choose.
    const auto note = [&](std::uint32_t index, std::uint32_t kind, bool conditional) {
        MapNoteHolder holder;
        holder.index = index;
        holder.note.kind = kind;
        holder.note.position = At(10, 20, 80, 90);
        holder.note.description.SetLiteral(RefWString(u"Gate"), false);
        PropertyValue list(RadarElement::kNoteTextTrait);
        list.MakePayloadUnique();
        for (const auto& [condition, text] : {std::pair{5u, u"Sealed"}, std::pair{6u, u"Open"}}) {
            if (!conditional) break;
            PropertyValue element(kEntry);
            // Condition 5 goes into the first member and condition 6 into the second, so both
            // places that can hold a condition are covered.
            element.GetWritableSubCollection()->SetUInt(MapNoteIconGroups::kConditionMembers[condition == 5 ? 0 : 1], condition);
            StringInfo entryText;
            entryText.SetLiteral(RefWString(text), false);
            element.GetWritableSubCollection()->SetStringInfo(MapNoteIconGroups::kEntryText, entryText);
            list.Append(element);
        }
        PropertyValue traits(RadarElement::kNoteTraits);
        traits.MakePayloadUnique()->SetMember(RadarElement::kNoteTextTrait, list);
        holder.note.properties.Insert(RadarElement::kNoteTraits, traits);
        return holder;
    };
    struct Case {
        std::uint32_t held;
        const char16_t* tooltip;
    };
    std::int32_t firstBase = 0;
    // heldEntry picks the entry whose condition holds: 6 gives "Open" and 5 gives "Sealed". With 0
    // neither holds, and the tooltip falls back to the note's name.
    for (const Case c : {Case{6, u"Open"}, Case{5, u"Sealed"}, Case{0, u"Gate"}}) {
        noteWorld.heldEntry = c.held;
        radar->ClearNotes();
        ASSERT_TRUE(radar->AddNote(note(7, 2, true)));
        const RadarNoteRef added = radar->GetNotes().back();
        // The pooled marker comes back without the offset of its previous note.
        if (c.held == 6) firstBase = added->baseDrawOrder;
        EXPECT_EQ(added->baseDrawOrder, firstBase) << c.held;
        EXPECT_EQ(MarkerTooltip(added->marker), c.tooltip) << c.held;
        // The type's offset applies once to the marker's own draw order, however often it refreshes.
        EXPECT_EQ(added->marker->GetDrawOrder(), added->baseDrawOrder + 3) << c.held;
        EXPECT_TRUE(radar->OnNoteTextChanged(7));
        // The offset is added to the stored base and not to the current draw order, so the refresh
        // above leaves base + 3 and does not make it base + 6.
        EXPECT_EQ(added->marker->GetDrawOrder(), added->baseDrawOrder + 3) << c.held;
    }
    // The held entry changes with a watched player property: the store's call refreshes the text.
    noteWorld.heldEntry = 6;
    radar->ClearNotes();
    ASSERT_TRUE(radar->AddNote(note(8, 2, true)));
    const RadarNoteRef watched = radar->GetNotes().back();
    noteWorld.heldEntry = 5;
    MapNoteHolder changed;
    // The index is enough: the radar finds its own note by it and takes the text from there.
    changed.index = 8;
    radar->OnNoteWatchedPropertyChanged(changed);
    EXPECT_EQ(MarkerTooltip(watched->marker), u"Sealed");
    // A type the store has no information for keeps the marker's draw order; an entry list
    // without entries composes the name.
    ASSERT_TRUE(radar->AddNote(note(9, 4, false)));
    const RadarNoteRef plain = radar->GetNotes().back();
    EXPECT_EQ(plain->marker->GetDrawOrder(), plain->baseDrawOrder);
    EXPECT_EQ(MarkerTooltip(plain->marker), u"Gate");
    // The filter menu shows a type's icon where the store has information for the type.
    services.typeNames = {{u"Gate", 2}, {u"Beta", 4}};
    ASSERT_TRUE(radar->ShowContextMenu());
    const ContextMenu* filter = services.shownMenus.back().items[0].GetSubMenu();
    ASSERT_NE(filter, nullptr);
    // Show all and hide all, then Beta and Gate in the order of their names.
    ASSERT_EQ(filter->items.size(), 4u);
    EXPECT_EQ(filter->items[2].icon, 0u); // "Beta", type 4: no information
    EXPECT_EQ(filter->items[3].icon, 0x61u); // "Gate", type 2
    // The radar goes before the store and the note world, which are locals of this body.
    world.Root()->DestroyChildren();
    services.notes = nullptr;
}

TEST_F(RadarElementTest, theObservedPlayerPropertiesDriveTheLabelsTheStandingAndTheDestination)
{
    constexpr PropertyID kOther[] = {0x10001011, 0x1000195C, 0x1000060B};
    Define({{RadarElement::kStanding, PropertyType::Int},
            {RadarElement::kShowKind6, PropertyType::Bool},
            {RadarElement::kCoordinatesSource, PropertyType::Int},
            {RadarElement::kZoneSource, PropertyType::Int},
            {RadarElement::kTrackingOn, PropertyType::Bool},
            {kOther[0], PropertyType::Int},
            {kOther[1], PropertyType::Int},
            {kOther[2], PropertyType::Int},
            {0x22B7F2C3, PropertyType::Int}});
    RadarElement* radar = Radar();
    // Attaching observes the thirteen player properties in order.
    ASSERT_NE(services.observer, nullptr);
    // The order is compared as well, so the list the services receive has to match the constant
    // element by element.
    EXPECT_EQ(services.observed,
              std::vector<PropertyID>(RadarElement::kObservedProperties.begin(), RadarElement::kObservedProperties.end()));
    // The radar is the observer. The changes below are sent through this reference as the game
    // would send them, and it is valid until the radar is destroyed at the end.
    PropertyObserver& observer = *services.observer;
    // Builds an integer value for a property. The radar reacts to which property changed; the
    // label texts come from the services and not from this number.
    const auto value = [](PropertyID id, std::int32_t v) {
        PropertyValue p(id);
        p.SetInt(v);
        return p;
    };
    UIElement* zone = radar->FindDescendant(RadarElement::kZoneLabel);
    UIElement* coordinates = radar->FindDescendant(RadarElement::kCoordinatesLabel);

    // The coordinates label shows the game's text while there is one.
    services.coordinatesText = u"12.3N 4.5E";
    observer.OnPropertyAdded(nullptr, value(RadarElement::kCoordinatesSource, 1));
    EXPECT_EQ(std::u16string(coordinates->GetText().GetRawLiteral().GetView()), u"12.3N 4.5E");
    EXPECT_TRUE(coordinates->IsVisible());
    services.coordinatesText.clear();
    observer.OnPropertyChanged(nullptr, value(RadarElement::kCoordinatesSource, 1),
                               value(RadarElement::kCoordinatesSource, 2));
    // With no text to show, the label is hidden instead of being left with the old coordinates.
    EXPECT_FALSE(coordinates->IsVisible());

    // Any other observed property added or changed sets the labels' state; a removal or an
    // unobserved property does not.
    for (PropertyID id : kOther) {
        services.labelMarked = true;
        observer.OnPropertyAdded(nullptr, value(id, 1));
        EXPECT_EQ(zone->GetState(), RadarElement::kLabelMarkedState) << std::hex << id;
        services.labelMarked = false;
        observer.OnPropertyRemoved(nullptr, value(id, 1));
        // The services no longer ask for the marked state here, so a label that is still marked
        // shows that neither call led to an update.
        observer.OnPropertyChanged(nullptr, value(0x22B7F2C3, 0), value(0x22B7F2C3, 1));
        EXPECT_EQ(coordinates->GetState(), RadarElement::kLabelMarkedState) << std::hex << id;
        observer.OnPropertyChanged(nullptr, value(id, 1), value(id, 2));
        EXPECT_EQ(zone->GetState(), StateID{0}) << std::hex << id;
        EXPECT_EQ(coordinates->GetState(), StateID{0}) << std::hex << id;
    }

    // The zone source (even removed) sets the zone text; the standing sets its child's state.
    services.zoneText = u"Moor";
    observer.OnPropertyRemoved(nullptr, value(RadarElement::kZoneSource, 1));
    EXPECT_EQ(radar_doubles::ZoneLabelText(*radar), u"Moor");
    services.scripts.clear();
    observer.OnPropertyChanged(nullptr, value(RadarElement::kStanding, 0), value(RadarElement::kStanding, 1));
    EXPECT_EQ(radar->FindDescendant(RadarElement::kReputationState)->GetState(), StateID{0x10000071});
    // The change to standing 1 runs one script and no other; the list was cleared just before.
    EXPECT_EQ(services.scripts, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{0x01260001, 150}}));

    // Tracking switched on (as the game tells it) shows the nearest destination; off hides it.
    services.destinations = {{0x31, radar_doubles::Named(u"Far"), {{At(14, 20, 10, 10), 5.0f}}}};
    PropertyValue tracking(RadarElement::kTrackingOn);
    tracking.SetBool(true);
    services.trackingEnabled = true;
    // The old and the new value are the same object, holding true. The radar goes by what the
    // services say, which is why the same call further down switches the display off.
    observer.OnPropertyChanged(nullptr, tracking, tracking);
    EXPECT_TRUE(radar->HasDestination());
    services.trackingEnabled = false;
    observer.OnPropertyChanged(nullptr, tracking, tracking);
    EXPECT_FALSE(radar->HasDestination());
    EXPECT_FALSE(radar->FindDescendant(RadarElement::kDestinationArrow)->IsVisible());

    // The radar stops observing when it goes.
    world.Root()->DestroyChildren();
    // The observer pointer would dangle if the radar did not withdraw it while going.
    EXPECT_EQ(services.observer, nullptr);
}

TEST_F(RadarElementTest, anAreaMapRecordIsReadFromItsCalibrationCollectionOnly)
{
    Define({{kMapRecordProperty, PropertyType::Struct},
            {0x5E2, PropertyType::UInt32},
            {0x2CD, PropertyType::Float},
            {0xF9, PropertyType::Int},
            {0x150, PropertyType::Int},
            {0x404, PropertyType::Bool}});
    PropertyValue calibration(kMapRecordProperty);
    // A reference into the struct's own collection, so the members set here are part of the value
    // before it is copied into the object.
    PropertyCollection& members = *calibration.GetWritableSubCollection();
    members.SetUInt(0x5E2, 0x06001234);
    members.SetFloat(0x2CD, 0.5f);
    members.SetInt(0xF9, 12);
    members.SetInt(0x150, 34);
    members.SetBool(0x404, true);
    PropertyCollection object;
    object.Set(calibration);
    AreaMapRecord read;
    ASSERT_TRUE(ReadAreaMapRecord(object, read));
    EXPECT_EQ(read.image, 0x06001234u);
    EXPECT_FLOAT_EQ(read.scale, 0.5f);
    EXPECT_EQ(read.blockX, 12);
    EXPECT_EQ(read.blockY, 34);
    EXPECT_TRUE(read.explored);
    // An object without the collection leaves the record as it was; one without an image reads,
    // and the frame refuses it.
    AreaMapRecord kept;
    // The 7 shows whether the record was touched: it survives a failed read and is replaced by a
    // successful one.
    kept.image = 7;
    EXPECT_FALSE(ReadAreaMapRecord(PropertyCollection(), kept));
    EXPECT_EQ(kept.image, 7u);
    PropertyValue bare(kMapRecordProperty);
    bare.GetWritableSubCollection()->SetFloat(0x2CD, 0.5f);
    PropertyCollection imageless;
    imageless.Set(bare);
    ASSERT_TRUE(ReadAreaMapRecord(imageless, kept));
    // A missing image is read as 0 and does not keep the 7 of before, so an old picture cannot
    // slip into a new record.
    EXPECT_EQ(kept.image, 0u);
    RadarMapFrame frame;
    // Reading and using a record are separate steps. The reader accepts a record without an image,
    // and the frame is what turns it down.
    EXPECT_FALSE(frame.SetupArea(0x0A000001, At(10, 20, 80, 80, 0x100), kept));
    EXPECT_TRUE(frame.SetupArea(0x0A000001, At(10, 20, 80, 80, 0x100), read));
}

TEST_F(RadarElementTest, aLandblockMapRecordReadsItsImageScaleAndVariants)
{
    constexpr PropertyID kVariantEntry = 0x22B7F2C4;
    Define({{kMapRecordProperty, PropertyType::Struct},
            {0x5E2, PropertyType::UInt32},
            {0x2CD, PropertyType::Float},
            {0x9D, PropertyType::Array},
            {0x2CE, PropertyType::Enum},
            {kVariantEntry, PropertyType::Struct}});
    PropertyValue variants(0x9D);
    variants.MakePayloadUnique();
    // Variant 2 is listed before variant 1, so the choice has to go by number and not by place in
    // the list.
    for (const auto& [image, variant] : {std::pair{0x06000021u, 2u}, std::pair{0x06000011u, 1u}}) {
        PropertyValue entry(kVariantEntry);
        entry.GetWritableSubCollection()->SetUInt(0x5E2, image);
        entry.GetWritableSubCollection()->SetEnum(0x2CE, variant);
        variants.Append(entry);
    }
    PropertyValue map(kMapRecordProperty);
    map.GetWritableSubCollection()->SetUInt(0x5E2, 0x06000001);
    map.GetWritableSubCollection()->SetFloat(0x2CD, 0.25f);
    map.GetWritableSubCollection()->Set(variants);
    PropertyCollection info;
    info.Set(map);
    LandblockMapRecord record;
    ASSERT_TRUE(ReadLandblockMapRecord(info, record));
    EXPECT_EQ(record.image, 0x06000001u);
    EXPECT_FLOAT_EQ(record.scale, 0.25f);
    ASSERT_TRUE(record.hasVariants);
    ASSERT_EQ(record.variants.size(), 2u);
    // An exact match gives its own image. Number 5 is not listed and falls back to variant 1,
    // while 0 means no variant and gives the block's plain image.
    EXPECT_EQ(ChooseTileImage(record, 2), 0x06000021u);
    EXPECT_EQ(ChooseTileImage(record, 5), 0x06000011u); // variant 1 stands in
    EXPECT_EQ(ChooseTileImage(record, 0), 0x06000001u);
    // An info object without the record leaves the tile empty: nothing is read.
    LandblockMapRecord kept;
    // As the read fails, the 9 has to remain; the record is not cleared first.
    kept.image = 9;
    EXPECT_FALSE(ReadLandblockMapRecord(PropertyCollection(), kept));
    EXPECT_EQ(kept.image, 9u);
}

} // namespace entity_window_test
