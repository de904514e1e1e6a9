#include "integration/support/gallery/TestWorldGalleryListeners.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/controls/frames/CollapsibleScaledFrame.h"
#include "game/client/ui/blocks/controls/gated/StateGatedMenuElement.h"
#include "game/client/ui/blocks/controls/notices/EntityKindText.h"
#include "game/client/ui/blocks/controls/pets/PetCommandBarElement.h"
#include "game/client/ui/blocks/controls/pets/PetPortraitElement.h"
#include "game/client/ui/blocks/entity/badges/EntityBadgeElement.h"
#include "game/client/ui/blocks/entity/badges/EntityIdBadgeElement.h"
#include "game/client/ui/blocks/entity/bound/PlayerRecordProgressCounter.h"
#include "game/client/ui/blocks/entity/bound/TrackedEntityStateElement.h"
#include "game/client/ui/blocks/entity/frames/EntityFrameElement.h"
#include "game/client/ui/blocks/entity/frames/EntityInfoPanel.h"
#include "game/client/ui/blocks/entity/player/ActivatableEntryElement.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagStateElement.h"
#include "game/client/ui/blocks/entity/player/PlayerFlagsVisibilityElement.h"
#include "game/client/ui/blocks/groupflags/GroupFlagsPanel.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/lists/FilteredListBox.h"
#include "game/client/ui/blocks/records/log/RecordProgressCounter.h"
#include "game/client/ui/blocks/records/panels/ProgressListPanel.h"
#include "game/client/ui/blocks/shortcuts/ConditionalShortcutBar.h"
#include "game/client/ui/blocks/views/FlaggedQueryElement.h"
#include "game/client/ui/character/sheet/FlagTogglePanel.h"
#include "game/client/ui/character/sheet/LayoutItemList.h"
#include "game/client/ui/character/sheet/PanelPropertyObserver.h"
#include "game/client/ui/developer/EntityInspectorPanel.h"
#include "game/client/ui/developer/WorldEventPanel.h"
#include "game/client/ui/hud/NetworkStatusGraph.h"
#include "game/client/ui/items/choice/PreviewChoiceDialog.h"
#include "game/client/ui/items/panels/DualSlotPanelElement.h"
#include "game/client/ui/items/panels/EntityActionPanel.h"
#include "game/client/ui/items/panels/PlayerPropertyIndicator.h"
#include "game/client/ui/records/collections/ActiveEntryDisplay.h"
#include "game/client/ui/targeting/tracking/TrackedIdFlagIndicator.h"
#include "game/client/ui/targeting/tracking/TrackedIdIndicator.h"
#include "game/client/ui/targeting/tracking/TrackedIdIndicatorPlain.h"
#include "game/client/ui/targeting/tracking/TrackedIdMatchIndicator.h"
#include "game/client/ui/targeting/tracking/TrackedIdTimerIndicator.h"
#include "game/client/ui/targeting/tracking/watch/EntityWatchList.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr std::uint32_t kListenerPanelType = 14, kListenerTextType = 16;
// The active entry display's name text, which its layout names.
constexpr UIElementID kGalleryListenerEntryName = 0x7E0C0D0C;

// The tracked-id indicators: each refreshes as its layout names its kind, and shows its status
// child while the player's tracking flag is off (the test world's scripts set no such flag), the
// timer variant while the fourth flag of the scripts' cooldown window for its kind is on (the
// test world's scripts turn it on for every kind). The status child starts hidden, so only the
// indicator shows it.
constexpr std::uint32_t kListenerTrackedIds[] = {
    TrackedIdIndicator::kClassId,
    TrackedIdIndicatorPlain::kClassId,
    TrackedIdFlagIndicator::kClassId,
    TrackedIdMatchIndicator::kClassId,
    TrackedIdTimerIndicator::kClassId,
};
constexpr std::uint32_t kListenerTrackedKind = 3;

// The network status graph shows, by the player's option (on in the test world), the look of the
// state the connection's statistics reports give it (the test server answers at once: good).
// The progress counters write the count they require ("Gather 0 embers": none set by an owner)
// into their label as their children are bound. The active entry display writes the name the
// scripts give the player's active collection entry ("Keepsake") into the name text its layout
// names.
constexpr std::uint32_t kListenerOwnDrawn[] = {NetworkStatusGraph::kClassId, RecordProgressCounter::kClassId,
                                               PlayerRecordProgressCounter::kClassId,
                                               collections::ActiveEntryDisplay::kClassId};

// The entity views that show one entity their own property names, and hide while it names none:
// the frame and the information panel write its name into the name text their layout names, the
// pet command bar shows its buttons for it as its pet. Each cell names the walker, whom the world
// holds as the pages open, and gives the view a face: each shows as it is built.
constexpr std::uint32_t kListenerEntityViews[] = {EntityFrameElement::kClassId, EntityInfoPanel::kClassId,
                                                  PetCommandBarElement::kClassId};
constexpr UIElementID kGalleryListenerEntityName = 0x7E0C0D10;
// The watch list's list child, in which it shows a frame of the first screen's frame layout (under
// the layout map's key kGalleryWatchFrameLayoutKey) for each watched entity.
constexpr UIElementID kGalleryListenerWatchList = 0x7E0C0D11;
constexpr std::uint32_t kGalleryWatchFrameLayoutKey = 0x100002C0;

// The two light panels of the family whose refresh (the property 0x10000330 their layout gives)
// sets what they show from their own values as they are built: the presence panel takes its
// "elsewhere" state (it names an instance, the walker, under its flags' first bit), the only one
// of its three states with a look; the keyed panel has its icon child (a keyed icon element of
// its table, holding no key of its own) show the icon of the panel's key.
constexpr std::uint32_t kListenerPresencePanel = 0x10000091, kListenerKeyedPanel = 0x1000002A;
constexpr PropertyID kListenerPresenceInstance = 0x1000015B, kListenerPresenceFlags = 0x10000DF0;
constexpr StateID kListenerPresenceHere = 0x100000B1, kListenerPresenceAway = 0x100000B2,
                  kListenerPresenceElsewhere = 0x100000B3;
constexpr PropertyID kListenerPanelKey = 0x10001089;
constexpr UIElementID kListenerKeyedIconChild = 0x1000115A;
constexpr PropertyID kListenerIconRecord = 0x7E0C0D12;
constexpr std::uint32_t kListenerIconKey = 0x7E0C0D13;
// The section list fills its item list with what its layout data names: here one section
// caption, a text it makes from the layout map's caption element (on the part fill) and indexes in
// its second list.
constexpr std::uint32_t kListenerRefreshDrawn[] = {kListenerPresencePanel, kListenerKeyedPanel,
                                                   LayoutItemList::kSectionListClass};

// The activatable entry shows the icon, name and description the scripts give the record its cell
// names, in the icon and the two texts its bindings name.
constexpr UIElementID kListenerEntryIcon = 0x7E0C0D58, kListenerEntryName = 0x7E0C0D59,
                      kListenerEntryDescription = 0x7E0C0D5A;
constexpr DID kListenerEntryRecord = 0x7E0C0D5B;

// The collapsible frame takes the look its closed state property names as it is built closed; its
// open state property names a state without a look, so the cell draws only if it chose the closed
// one.
constexpr StateID kListenerFrameClosed = 0x7E0C0E12, kListenerFrameOpen = 0x7E0C0E13;

// The badges bind the player as they are built (the player exists by then) and show while its
// badge value is positive, in the look their state table gives that value: the server gives the
// value 1 on their page, whose record of the table names a state with a look.
constexpr PropertyID kListenerBadgeRecord = 0x7E0C0E10;
constexpr StateID kListenerBadgeState = 0x7E0C0E11;
constexpr std::int32_t kListenerBadgeValue = 1;

// The group flags panel lists the player's own flag sets in its first list, a row of its row
// layout (the list's bag names it) for each key: the row stands on the part fill and writes the
// key's flags into its flags text.
constexpr PropertyID kListenerRowBag = 0x5A8, kListenerRowLayout = 0x1B8;
constexpr DID kGalleryGroupFlagRowLayout = 0x22007E90;

// The player property indicator's cell names the fury kind, whose property the scripts name (the
// player's fury); its value table gives the fury the server gives on its page a state with a look.
constexpr PropertyID kListenerIndicatorRecord = 0x7E0C1EA2;
constexpr StateID kListenerIndicatorState = 0x7E0C1EA3;
constexpr std::int32_t kListenerIndicatorFury = 5;

struct GalleryListenerReason {
    std::uint32_t classId;
    const char* reason;
};
constexpr GalleryListenerReason kGalleryListenerReasons[] = {
    {0x10000007, "EntityChoicePrompt: shows only while a choice of the player's is pending and its menu (0x100003B1) "
                 "holds the scripts' locations (0x019D000F, the player's party query), the player's own left out; the "
                 "test world's scripts answer that query only while the player is in a party (\"/assist\", which no "
                 "page types: the player would stay in it for the rest of the run), and then with the player alone "
                 "(the plug-in scenario's \"party of 1\"), and the cell holds no menu, so \"/notices\"' choice (its "
                 "log line) lists no candidates and leaves it hidden"},
    {0x1000000C, "ChatWindow: its lines draw in the pane below its page container (0x100006F4) and its input in the "
                 "text 0x10000E17, which only the game screen's chat layout holds; the window itself draws nothing"},
    {0x10000023, "ScreenAnchorElement: a spot of a layout to be pointed at: it shows itself when a link names its "
                 "object and announces its place to the pointer popups (its log line after \"/pointer\"); nothing "
                 "of its own draws"},
    {0x10000043, "RecordSummaryElement: the name and step pips of the record its 0x1000099C names, from the "
                 "scripts' record summary (0x01130005), in its text and list children, and only for a player whose id "
                 "carries flag 0; it follows the local player alone (no target a cell could name), and the test "
                 "world's player's id carries no flag, so it never asks"},
    {0x10000060, "EntityQueuePanel: the head of the entities the game hands the player, whose title and details "
                 "a game script writes into its text and list children (0x10000254, 0x10002354); no script is named "
                 "for that, so the client describes no head, the test world hands the player no entity and the cell "
                 "holds neither child (its head leaving on \"/notices\" is checked by its log line)"},
    {0x10000067, "WebPageWindow: the window a script opens a web page in (notice 0x10000119 through native "
                 "0x01350027, with four texts and a number); it starts hidden, opens only once the client has a "
                 "support address (\"-supporturl\", which the gallery's client is not given), its address is text "
                 "0x0806BD9C of table 0x10000065, which the test world's texts do not hold, and no script of the "
                 "test world asks for a page"},
    {0x10000072, "SlotAssignmentTracker: visible exactly while its watch child names an entity the game reported "
                 "added through one of three notices of the player's; which three of the player's notices those are "
                 "is named nowhere, so the client subscribes it to none and no entity ever reaches it"},
    {0x10000077, "SurveyWindow: shows a survey page when a script asks for one (notice 0x100001D6 through native "
                 "0x015F0001, with a number and five texts); it starts hidden, its address is text 0x016BE6BC of "
                 "table 0x10000065, which the test world's texts do not hold, and no script of the test world asks "
                 "for a survey"},
    {0x10000078, "EntityVitalsElement: a component view its owner binds to an entity (the targeted action "
                 "element, the event member frame and the entity panels call its SetEntity); the entity its own "
                 "layout names (0x4D2, 0x10000CA3) is applied as it is built, before its children exist, and so "
                 "ignored, and a cell built after the log-on hears none to bind the player from: unbound, it takes "
                 "no vital point (\"/vitalpoint\"'s point of the player is checked by its log line)"},
    {0x1000008F, "TextEntryDialog: a dialog of an input, a submit button, a cost label and a record view its layout "
                 "gives; a window opens it for an object, none for a cell"},
    {0x100000D4, "EntityWatchFrame: one row of the watch list, showing the entity the list hands it; a cell is "
                 "handed none"},
};

// The flag toggle panels show their flag as the state of the state child their table names, and
// flip it through the button it names: the cell holds both, the child with a look only in its "on"
// state. The server gives each flag only while their page shows (GalleryListenerPageFlags), and
// for the target's flags it then names the player as the player's own target.
const std::vector<GalleryListenerFed> kGalleryListenerFed = [] {
    std::vector<GalleryListenerFed> all;
    for (const FlagToggle& toggle : FlagTogglePanel::Toggles())
        all.push_back({toggle.classId, toggle.ofTarget ? "FlagTogglePanel: its state child's \"on\" look, once the "
                                                         "server set the flag of the player it names its own target"
                                                       : "FlagTogglePanel: its state child's \"on\" look, once the "
                                                         "server set the player's flag"});
    all.push_back({PlayerFlagsVisibilityElement::kClassId,
                   "PlayerFlagsVisibilityElement: itself, shown once the server set the player's flag it follows"});
    all.push_back({DualSlotPanelElement::kClassId,
                   "DualSlotPanelElement: itself, shown once the server set the player's in-combat flag"});
    all.push_back({StateGatedMenuElement::kClassId,
                   "StateGatedMenuElement: itself, shown once the server gave the player riding state 5"});
    all.push_back({WorldEventPanel::kClassId,
                   "WorldEventPanel: the rows it made in its list for the world events \"/worldevents\" sends, from "
                   "the developer panel's row layout"});
    all.push_back({EntityInspectorPanel::kClassId,
                   "EntityInspectorPanel: the inspected object's id, name and description in its texts, and its "
                   "properties' rows in its tree list, once \"/inspect\" answered"});
    all.push_back({TrackedEntityStateElement::kClassId,
                   "TrackedEntityStateElement: itself, shown once \"/trackedstate\" hid and showed the tracked "
                   "entity's state"});
    all.push_back({EntityActionPanel::kClassId,
                   "EntityActionPanel: itself, shown for the target \"/aim\" bound once the server turned the "
                   "player's switch on"});
    all.push_back({EntityKindText::kClassId,
                   "EntityKindText: the walker's name, the text \"/kinds\" gives the player's kind its cell names"});
    all.push_back({EntityBadgeElement::kClassId, "EntityBadgeElement: the look its table gives the player's badge "
                                                 "value, once the server gave it on its page"});
    all.push_back({EntityIdBadgeElement::kClassId, "EntityIdBadgeElement: the look its own table gives the player's "
                                                   "badge value, once the server gave it on its page"});
    all.push_back({PlayerPropertyIndicator::kClassId,
                   "PlayerPropertyIndicator: the look its value table gives the player's fury, the property the "
                   "scripts name for its key, once the server gave it on its page"});
    all.push_back({PreviewChoiceDialog::kClassId, "PreviewChoiceDialog: itself and the offer's title, shown once "
                                                  "\"/tryon\" opened the walker's offer"});
    all.push_back({ProgressListPanel::kClassId,
                   "ProgressListPanel: the item it made in its filtered list for the record \"/progressrecord\" "
                   "leaves listed, a progress meter whose meter it filled, on the part fill, over the step's name",
                   true});
    all.push_back({GroupFlagsPanel::kClassId,
                   "GroupFlagsPanel: the row it made in its first list for the player's flag set \"/groupflag\" "
                   "tells, from the row layout its list names"});
    all.push_back({ConditionalShortcutBar::kClassId,
                   "ConditionalShortcutBar: itself, shown once the server gave the player's bool that it takes part "
                   "(the bool its cell names, the one the scripts' player check reads) and \"/pet\" named the "
                   "player's companion"});
    return all;
}();

bool ListenerTracksId(std::uint32_t classId)
{
    return std::find(std::begin(kListenerTrackedIds), std::end(kListenerTrackedIds), classId) !=
           std::end(kListenerTrackedIds);
}

void ListenerFace(ElementDesc& element, DID image)
{
    auto* face = new SetImageAction();
    face->image = image;
    element.actions.push_back(face);
}

void ListenerFaceState(StateDesc& look)
{
    auto* face = new SetImageAction();
    face->image = kGalleryListenerFace;
    look.actions.push_back(face);
}

void ListenerDefineOnce(clcachetest::ClientSetLayout& layout, PropertyID id, PropertyType type)
{
    if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
}

} // namespace

const std::vector<std::uint32_t>& GalleryListenerDrawingClasses()
{
    static const std::vector<std::uint32_t> classes = [] {
        std::vector<std::uint32_t> all(std::begin(kListenerTrackedIds), std::end(kListenerTrackedIds));
        all.insert(all.end(), std::begin(kListenerOwnDrawn), std::end(kListenerOwnDrawn));
        all.insert(all.end(), std::begin(kListenerEntityViews), std::end(kListenerEntityViews));
        all.insert(all.end(), std::begin(kListenerRefreshDrawn), std::end(kListenerRefreshDrawn));
        all.push_back(CollapsibleScaledFrame::kClassId);
        all.push_back(ActivatableEntryElement::kClassId);
        return all;
    }();
    return classes;
}

const std::vector<GalleryListenerFed>& GalleryListenerFedDrawings()
{
    return kGalleryListenerFed;
}

std::vector<GalleryListenerPageFlag> GalleryListenerPageFlags()
{
    std::vector<GalleryListenerPageFlag> flags;
    for (const FlagToggle& toggle : FlagTogglePanel::Toggles()) {
        char line[160];
        std::snprintf(line, sizeof line, "FlagTogglePanel 0x%%08X: the %s flag 0x%08X is on, its state child on",
                      toggle.ofTarget ? "target's" : "player's", static_cast<unsigned>(toggle.flag));
        flags.push_back({toggle.classId, toggle.flag, toggle.enumBit ? PropertyType::Enum : PropertyType::Bool,
                         toggle.enumBit ? FlagTogglePanel::kEnumBit : 1, line, toggle.ofTarget});
    }
    flags.push_back({PlayerFlagsVisibilityElement::kClassId, PlayerFlagsVisibilityElement::kShownFlag, PropertyType::Bool, 1, ""});
    // The dual slot panel shows while the player is in combat (its second flag keeps its class
    // default, on); the state-gated menu while the player rides (state 5) a mount not of the
    // marked kind, which the gallery's player holds none of.
    flags.push_back({DualSlotPanelElement::kClassId, DualSlotPanelElement::kAllowed, PropertyType::Bool, 1, ""});
    // The entity action panel shows the target the player's notices bind ("/aim", typed before the
    // page's values) while the player's switch is on.
    flags.push_back({EntityActionPanel::kClassId, EntityActionPanel::kShown, PropertyType::Bool, 1, ""});
    for (const std::uint32_t badge : {EntityBadgeElement::kClassId, EntityIdBadgeElement::kClassId})
        flags.push_back({badge, EntityBadgeElement::kBadgeValue, PropertyType::Int,
                         static_cast<std::uint32_t>(kListenerBadgeValue), ""});
    flags.push_back({PlayerPropertyIndicator::kClassId, scripts::kFuryProperty, PropertyType::Int,
                     static_cast<std::uint32_t>(kListenerIndicatorFury), ""});
    {
        char line[128];
        std::snprintf(line, sizeof line, "StateGatedMenuElement: element 0x%%08X (class 0x%08X) shown by the player's state",
                      static_cast<unsigned>(StateGatedMenuElement::kClassId));
        flags.push_back({StateGatedMenuElement::kClassId, StateGatedMenuElement::kPlayerState, PropertyType::Enum,
                         StateGatedMenuElement::kShownState, line});
    }
    return flags;
}

const char* GalleryListenerBlankReason(std::uint32_t classId)
{
    for (const GalleryListenerReason& reason : kGalleryListenerReasons)
        if (reason.classId == classId) return reason.reason;
    return nullptr;
}

std::size_t GalleryListenerCellGameParts(std::uint32_t classId)
{
    // The keyed panel's icon child and the progress list's filtered list are registered classes.
    return classId == kListenerKeyedPanel || classId == ProgressListPanel::kClassId ? 1 : 0;
}

void GiveGalleryListenerParts(ElementDesc& element, std::uint32_t classId)
{
    using P = GalleryPlace;
    if (classId == kListenerPresencePanel) {
        element.properties.SetInstanceID(kListenerPresenceInstance, world::kWalker);
        element.properties.SetEnum(kListenerPresenceFlags, 1);
        for (const StateID state : {kListenerPresenceHere, kListenerPresenceAway, kListenerPresenceElsewhere}) {
            StateDesc look;
            look.stateId = state;
            if (state == kListenerPresenceElsewhere) {
                auto* face = new SetImageAction();
                face->image = kGalleryListenerFace;
                look.actions.push_back(face);
            }
            element.AddState(look);
        }
        element.properties.SetBool(kQueryRefreshProperty, true);
    }
    if (classId == LayoutItemList::kSectionListClass) {
        constexpr std::uint32_t kListType = 7;
        constexpr std::int32_t kHalf = P::kElementHeight / 2;
        element.AddChild(Element(LayoutItemList::kSectionItems, kListType, 0, 0, P::kElementWidth, kHalf));
        element.AddChild(Element(LayoutItemList::kSectionIndex, kListType, 0, kHalf, P::kElementWidth, kHalf));
        PropertyValue entries(LayoutItemList::kEntries);
        PropertyValue caption(LayoutItemList::kEntryCaption);
        StringInfo text;
        text.SetLiteral(RefWString(u"SECTION"), true);
        if (caption.SetStringInfo(text)) entries.Append(caption);
        element.properties.Set(entries);
    }
    if (classId == kListenerKeyedPanel) {
        const KeyedIconIds& ids = kNestedPropertyListIcons;
        ElementDesc icon = Element(kListenerKeyedIconChild, kNestedIconClass, 0, 0, P::kElementWidth, P::kElementHeight);
        PropertyValue table(ids.table);
        PropertyValue record(kListenerIconRecord);
        record.MakePayloadUnique();
        if (PropertyCollection* fields = record.GetWritableSubCollection();
            fields != nullptr && fields->SetEnum(ids.key, kListenerIconKey) && fields->SetUInt(ids.icon, kGalleryListenerFace)) {
            table.Append(record);
            icon.properties.Set(table);
        }
        element.AddChild(icon);
        element.properties.SetEnum(kListenerPanelKey, kListenerIconKey);
        element.properties.SetBool(kQueryRefreshProperty, true);
    }
    if (ListenerTracksId(classId)) {
        element.properties.SetEnum(TrackedIdIndicator::kKindProperty, kListenerTrackedKind);
        ElementDesc status = Element(TrackedIdIndicator::kStatusChild, kListenerPanelType, 0, 0, P::kElementWidth,
                                     P::kElementHeight);
        status.properties.SetBool(uiprop::kHidden, true);
        ListenerFace(status, kGalleryListenerFace);
        element.AddChild(status);
    }
    if (classId == PlayerFlagStateElement::kClassId) {
        element.properties.SetEnum(PlayerFlagStateElement::kWatched, kGalleryListenerPageFlag);
        element.properties.SetEnum(PlayerFlagStateElement::kStateWhenSet, kGalleryListenerSetState);
        element.properties.SetEnum(PlayerFlagStateElement::kStateWhenClear, kGalleryListenerClearState);
        StateDesc set;
        set.stateId = kGalleryListenerSetState;
        auto* face = new SetImageAction();
        face->image = kGalleryListenerFace;
        set.actions.push_back(face);
        element.AddState(set);
        StateDesc clear;
        clear.stateId = kGalleryListenerClearState;
        element.AddState(clear);
    }
    if (const FlagToggle* toggle = FlagTogglePanel::FindToggle(classId)) {
        constexpr std::uint32_t kButtonType = 9;
        ElementDesc state = Element(toggle->stateChild, kListenerPanelType, 0, 0, P::kElementWidth, P::kElementHeight);
        StateDesc on;
        on.stateId = FlagTogglePanel::kOnState;
        auto* face = new SetImageAction();
        face->image = kGalleryListenerFace;
        on.actions.push_back(face);
        state.AddState(on);
        StateDesc off;
        off.stateId = FlagTogglePanel::kOffState;
        state.AddState(off);
        element.AddChild(state);
        element.AddChild(Element(toggle->button, kButtonType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    // The flags visibility element, the dual slot panel and the state-gated menu show themselves,
    // their look, while the player's flag or state they follow says so; the tracked entity's state
    // element once the game shows the tracked state (it starts hidden); the pet portrait while the
    // game names the player's pet (the flagged one as the entity's script answers it its own); the entity action panel while it holds a target and the
    // player's switch is on.
    if (classId == PlayerFlagsVisibilityElement::kClassId || classId == DualSlotPanelElement::kClassId ||
        classId == StateGatedMenuElement::kClassId || classId == TrackedEntityStateElement::kClassId ||
        classId == PetPortraitElement::kClassId || classId == FlaggedQueryElement::kClassId ||
        classId == EntityActionPanel::kClassId)
        ListenerFace(element, kGalleryListenerFace);
    if (std::find(std::begin(kListenerEntityViews), std::end(kListenerEntityViews), classId) !=
        std::end(kListenerEntityViews)) {
        ListenerFace(element, kGalleryListenerFace);
        // The name text first: the views look it up as its naming property applies.
        if (classId != PetCommandBarElement::kClassId)
            element.AddChild(
                Element(kGalleryListenerEntityName, kListenerTextType, 0, 0, P::kElementWidth, P::kElementHeight));
        if (classId == EntityFrameElement::kClassId) {
            element.properties.SetEnum(EntityFrameElement::kNameChild, kGalleryListenerEntityName);
            element.properties.SetInstanceID(EntityFrameElement::kEntity, world::kWalker);
        }
        if (classId == EntityInfoPanel::kClassId) {
            element.properties.SetEnum(EntityInfoPanel::kNameText, kGalleryListenerEntityName);
            element.properties.SetInstanceID(EntityInfoPanel::kEntity, world::kWalker);
        }
        if (classId == PetCommandBarElement::kClassId) element.properties.SetInstanceID(PetCommandBarElement::kPet, world::kWalker);
    }
    if (classId == EntityWatchList::kClassId) {
        constexpr std::uint32_t kListType = 7;
        element.properties.SetEnum(EntityWatchList::kListChildId, kGalleryListenerWatchList);
        element.properties.SetEnum(EntityWatchList::kFrameLayout, kGalleryWatchFrameLayoutKey);
        element.AddChild(Element(kGalleryListenerWatchList, kListType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    // The world event panel makes its rows in its list, the developer panel's row layout's; the
    // inspector writes its answer into its three texts, one above the other, and its rows into its
    // tree list beside them.
    if (classId == WorldEventPanel::kClassId) {
        constexpr std::uint32_t kListType = 7;
        element.AddChild(Element(WorldEventPanel::kList, kListType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    if (classId == EntityInspectorPanel::kClassId) {
        constexpr std::uint32_t kTreeType = 10;
        constexpr std::int32_t kHalf = P::kElementWidth / 2, kLine = P::kElementHeight / 3;
        for (std::int32_t row = 0; const UIElementID text : {EntityInspectorPanel::kIdText, EntityInspectorPanel::kNameText,
                                                             EntityInspectorPanel::kDescriptionText})
            element.AddChild(Element(text, kListenerTextType, 0, kLine * row++, kHalf, kLine));
        element.AddChild(Element(EntityInspectorPanel::kResultList, kTreeType, kHalf, 0, P::kElementWidth - kHalf,
                                 P::kElementHeight));
    }
    // The kind text shows the text the game gives the player's kind it names: the kind "/kinds"
    // gives the walker's name.
    if (classId == EntityKindText::kClassId) {
        element.properties.SetEnum(EntityKindText::kKind, static_cast<std::uint32_t>(kAvailableKind));
        element.AddChild(Element(EntityKindText::kTextChild, kListenerTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    if (classId == GroupFlagsPanel::kClassId) {
        constexpr std::uint32_t kListType = 7;
        ElementDesc list = Element(GroupFlagsPanel::kListA, kListType, 0, 0, P::kElementWidth, P::kElementHeight);
        PropertyValue bag(kListenerRowBag);
        bag.MakePayloadUnique();
        if (PropertyCollection* fields = bag.GetWritableSubCollection();
            fields != nullptr && fields->SetUInt(kListenerRowLayout, kGalleryGroupFlagRowLayout))
            list.properties.Set(bag);
        element.AddChild(list);
    }
    // The conditional shortcut bar shows its face while the player takes part: the player's bool
    // its cell names, which the scripts' check of the player reads too, is on and the check passes.
    if (classId == ConditionalShortcutBar::kClassId) {
        element.properties.SetEnum(ConditionalShortcutBar::kShowProperty, kTakesPartProperty);
        ListenerFace(element, kGalleryListenerFace);
    }
    if (classId == NetworkStatusGraph::kClassId)
        for (StateID state : {NetworkStatusGraph::kGood, NetworkStatusGraph::kWarning, NetworkStatusGraph::kBad}) {
            StateDesc look;
            look.stateId = state;
            auto* face = new SetImageAction();
            face->image = kGalleryListenerFace;
            look.actions.push_back(face);
            element.AddState(look);
        }
    if (classId == collections::ActiveEntryDisplay::kClassId) {
        using D = collections::ActiveEntryDisplay;
        element.properties.SetEnum(D::kNameProperty, kGalleryListenerEntryName);
        element.AddChild(Element(kGalleryListenerEntryName, kListenerTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    if (classId == RecordProgressCounter::kClassId || classId == PlayerRecordProgressCounter::kClassId)
        element.AddChild(
            Element(RecordProgressCounter::kLabel, kListenerTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    if (classId == CollapsibleScaledFrame::kClassId) {
        element.properties.SetEnum(CollapsibleScaledFrame::kClosedState, kListenerFrameClosed);
        element.properties.SetEnum(CollapsibleScaledFrame::kOpenState, kListenerFrameOpen);
        for (const StateID state : {kListenerFrameClosed, kListenerFrameOpen}) {
            StateDesc look;
            look.stateId = state;
            if (state == kListenerFrameClosed) ListenerFaceState(look);
            element.AddState(look);
        }
    }
    if (classId == EntityBadgeElement::kClassId || classId == EntityIdBadgeElement::kClassId) {
        element.properties.SetBool(EntityBadgeElement::kBindPlayer, true);
        PropertyValue table(classId == EntityBadgeElement::kClassId ? EntityBadgeElement::kStateTable
                                                                    : EntityIdBadgeElement::kIdStateTable);
        PropertyValue record(kListenerBadgeRecord);
        record.MakePayloadUnique();
        if (PropertyCollection* fields = record.GetWritableSubCollection();
            fields != nullptr && fields->SetInt(EntityBadgeElement::kKey, kListenerBadgeValue) &&
            fields->SetEnum(EntityBadgeElement::kState, kListenerBadgeState))
            table.Append(record);
        element.properties.Set(table);
        StateDesc look;
        look.stateId = kListenerBadgeState;
        ListenerFaceState(look);
        element.AddState(look);
    }
    if (classId == PlayerPropertyIndicator::kClassId) {
        using I = PlayerPropertyIndicator;
        element.properties.SetEnum(I::kValueKey, static_cast<std::uint32_t>(scripts::kFuryResourceKind));
        PropertyValue table(I::kStateTable);
        PropertyValue record(kListenerIndicatorRecord);
        record.MakePayloadUnique();
        if (PropertyCollection* fields = record.GetWritableSubCollection();
            fields != nullptr && fields->SetInt(I::kTableValue, kListenerIndicatorFury) &&
            fields->SetEnum(I::kTableState, kListenerIndicatorState))
            table.Append(record);
        element.properties.Set(table);
        StateDesc look;
        look.stateId = kListenerIndicatorState;
        ListenerFaceState(look);
        element.AddState(look);
    }
    if (classId == ActivatableEntryElement::kClassId) {
        using A = ActivatableEntryElement;
        constexpr std::int32_t kIconWidth = 20, kHalf = P::kElementHeight / 2;
        element.AddChild(Element(kListenerEntryIcon, kListenerPanelType, 0, 0, kIconWidth, P::kElementHeight));
        constexpr std::int32_t kTextWidth = P::kElementWidth - kIconWidth;
        element.AddChild(Element(kListenerEntryName, kListenerTextType, kIconWidth, 0, kTextWidth, kHalf));
        element.AddChild(Element(kListenerEntryDescription, kListenerTextType, kIconWidth, kHalf, kTextWidth, kHalf));
        PropertyValue bindings(A::kBindings);
        bindings.MakePayloadUnique();
        if (PropertyCollection* fields = bindings.GetWritableSubCollection();
            fields != nullptr && fields->SetEnum(A::kNameChild, kListenerEntryName) &&
            fields->SetEnum(A::kDescriptionChild, kListenerEntryDescription) &&
            fields->SetEnum(A::kIconChild, kListenerEntryIcon))
            element.properties.Set(bindings);
        element.properties.SetUInt(A::kRecordId, kListenerEntryRecord);
    }
    // The progress list makes an item (the layout map's, a meter on the part fill) in its filtered
    // list for each record the game adds; the scripts name none of their own.
    if (classId == ProgressListPanel::kClassId) {
        element.AddChild(Element(ProgressListPanel::kRecordList, FilteredListBox::kClassId, 0, 0, P::kElementWidth,
                                 P::kElementHeight));
    }
    // The preview choice dialog shows itself, its look, as it hears an offer opened, and writes
    // the offer's title into its title text.
    if (classId == PreviewChoiceDialog::kClassId) {
        ListenerFace(element, kGalleryListenerFace);
        element.AddChild(
            Element(PreviewChoiceDialog::kTitleText, kListenerTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
}

void AddGalleryListenerLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    ListenerDefineOnce(layout, TrackedIdIndicator::kKindProperty, PropertyType::Enum);
    ListenerDefineOnce(layout, kQueryRefreshProperty, PropertyType::Bool);
    ListenerDefineOnce(layout, kListenerPresenceInstance, PropertyType::InstanceID);
    ListenerDefineOnce(layout, kListenerPresenceFlags, PropertyType::Enum);
    ListenerDefineOnce(layout, kListenerPanelKey, PropertyType::Enum);
    ListenerDefineOnce(layout, kNestedPropertyListIcons.table, PropertyType::Array);
    ListenerDefineOnce(layout, CollapsibleScaledFrame::kClosedState, PropertyType::Enum);
    ListenerDefineOnce(layout, CollapsibleScaledFrame::kOpenState, PropertyType::Enum);
    ListenerDefineOnce(layout, kListenerBadgeRecord, PropertyType::Struct);
    for (const PropertyID id : {EntityBadgeElement::kStateTable, EntityIdBadgeElement::kIdStateTable})
        ListenerDefineOnce(layout, id, PropertyType::Array);
    ListenerDefineOnce(layout, EntityBadgeElement::kKey, PropertyType::Int);
    ListenerDefineOnce(layout, EntityBadgeElement::kState, PropertyType::Enum);
    ListenerDefineOnce(layout, EntityBadgeElement::kBindPlayer, PropertyType::Bool);
    ListenerDefineOnce(layout, kListenerIconRecord, PropertyType::Struct);
    ListenerDefineOnce(layout, PlayerPropertyIndicator::kValueKey, PropertyType::Enum);
    ListenerDefineOnce(layout, PlayerPropertyIndicator::kStateTable, PropertyType::Array);
    ListenerDefineOnce(layout, kListenerIndicatorRecord, PropertyType::Struct);
    ListenerDefineOnce(layout, PlayerPropertyIndicator::kTableValue, PropertyType::Int);
    ListenerDefineOnce(layout, PlayerPropertyIndicator::kTableState, PropertyType::Enum);
    ListenerDefineOnce(layout, ActivatableEntryElement::kBindings, PropertyType::Struct);
    for (const PropertyID id : {ActivatableEntryElement::kNameChild, ActivatableEntryElement::kDescriptionChild,
                                ActivatableEntryElement::kIconChild})
        ListenerDefineOnce(layout, id, PropertyType::Enum);
    ListenerDefineOnce(layout, ActivatableEntryElement::kRecordId, PropertyType::UInt32);
    ListenerDefineOnce(layout, kNestedPropertyListIcons.key, PropertyType::Enum);
    ListenerDefineOnce(layout, kNestedPropertyListIcons.icon, PropertyType::UInt32);
    ListenerDefineOnce(layout, uiprop::kHidden, PropertyType::Bool);
    ListenerDefineOnce(layout, kGalleryListenerPageFlag, PropertyType::Bool);
    ListenerDefineOnce(layout, collections::ActiveEntryDisplay::kNameProperty, PropertyType::Enum);
    ListenerDefineOnce(layout, EntityKindText::kKind, PropertyType::Enum);
    ListenerDefineOnce(layout, kListenerRowBag, PropertyType::Struct);
    ListenerDefineOnce(layout, kListenerRowLayout, PropertyType::UInt32);
    {
        // The group flags panel's row: its flags text on the part fill.
        constexpr std::uint32_t kPanelType = 14, kTextType = 16;
        auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
        rows->SetDID(kGalleryGroupFlagRowLayout);
        ElementDesc row = Element(GroupFlagsPanel::kRowA, kPanelType, 0, 0, GalleryPlace::kElementWidth,
                                  GalleryPlace::kElementHeight / 2);
        auto* fill = new SetImageAction();
        fill->image = kGalleryPartFill;
        row.actions.push_back(fill);
        row.AddChild(Element(GroupFlagsPanel::kFlagsA, kTextType, 0, 0, GalleryPlace::kElementWidth,
                             GalleryPlace::kElementHeight / 2));
        rows->AddElement(row);
        datfiletest::BuildFile file;
        file.id = kGalleryGroupFlagRowLayout;
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*rows, dataVersion);
        rows->Release();
        EXPECT_FALSE(file.bytes.empty());
        layout.localFiles.push_back(std::move(file));
    }
    ListenerDefineOnce(layout, ConditionalShortcutBar::kShowProperty, PropertyType::Enum);
    ListenerDefineOnce(layout, kTakesPartProperty, PropertyType::Bool);
    for (const PropertyID id : {EntityFrameElement::kEntity, EntityInfoPanel::kEntity, PetCommandBarElement::kPet})
        ListenerDefineOnce(layout, id, PropertyType::InstanceID);
    for (const PropertyID id : {EntityFrameElement::kNameChild, EntityInfoPanel::kNameText, EntityWatchList::kListChildId,
                                EntityWatchList::kFrameLayout})
        ListenerDefineOnce(layout, id, PropertyType::Enum);
    for (const GalleryListenerPageFlag& flag : GalleryListenerPageFlags()) ListenerDefineOnce(layout, flag.property, flag.type);
    ListenerDefineOnce(layout, PanelPropertyObserver::kSelectedTarget, PropertyType::InstanceID);
    for (PropertyID id : {PlayerFlagStateElement::kWatched, PlayerFlagStateElement::kStateWhenSet,
                          PlayerFlagStateElement::kStateWhenClear})
        ListenerDefineOnce(layout, id, PropertyType::Enum);
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kGalleryListenerFace, kGalleryListenerFaceColour, 32, dataVersion));
    ListenerDefineOnce(layout, LayoutItemList::kEntries, PropertyType::Array);
    ListenerDefineOnce(layout, LayoutItemList::kEntryCaption, PropertyType::StringInfo);
    ListenerDefineOnce(layout, LayoutItemList::kIndexProperty, PropertyType::Int);
    // The section lists' caption and index entry, one text each; the caption stands on the part
    // fill, which shows where the list holds it.
    constexpr std::uint32_t kTextType = 16;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGallerySectionLayout);
    ElementDesc caption = Element(LayoutItemList::kCaptionElement, kTextType, 0, 0, GalleryPlace::kElementWidth,
                                  GalleryPlace::kElementHeight / 2);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    caption.actions.push_back(fill);
    desc->AddElement(caption);
    desc->AddElement(Element(LayoutItemList::kIndexElement, kTextType, 0, 0, GalleryPlace::kElementWidth,
                             GalleryPlace::kElementHeight / 2));
    datfiletest::BuildFile file;
    file.id = kGallerySectionLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace testworld
