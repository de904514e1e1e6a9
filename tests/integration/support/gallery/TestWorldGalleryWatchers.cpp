#include "integration/support/gallery/TestWorldGalleryWatchers.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <utility>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/notice/EventMessage.h"

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/controls/gated/StateGatedProgressElement.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectActionPanel.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectQueryPanel.h"
#include "game/client/ui/blocks/entity/pickers/ColorSwatchPicker.h"
#include "game/client/ui/blocks/entity/player/RecordProgressElement.h"
#include "game/client/ui/blocks/keys/ActionKeyLabel.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/records/panels/PlayerLevelText.h"
#include "game/client/ui/blocks/records/panels/TrackedEntityCountPanel.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/entities/lists/CounterPanel.h"
#include "game/client/ui/entities/panel/EntityPortrait.h"
#include "game/client/ui/hud/NoticeCountdownElement.h"
#include "game/client/ui/items/currency/CurrencyBalanceElement.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"
#include "game/client/ui/items/currency/CurrencyTypeBalanceElement.h"
#include "game/client/ui/items/panels/RecordCountSlotPanel.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"
#include "game/client/ui/records/list/RecordListPanel.h"
#include "game/client/ui/requests/finder/RecordFinderPanel.h"
#include "game/client/ui/requests/finder/RecordListGrouping.h"
#include "game/client/ui/requests/lists/RecordListBoxes.h"
#include "game/client/ui/requests/mask/MaskChoicePanel.h"
#include "game/client/ui/requests/mask/MaskFilterPanel.h"
#include "game/client/ui/requests/mask/MaskRequestPanels.h"
#include "game/client/ui/requests/mask/RecordSlotDisplay.h"
#include "game/client/ui/requests/mask/RequestStatusPanel.h"
#include "game/client/ui/targeting/tracking/actions/TimedTargetedActionElement.h"
#include "game/client/ui/vitals/EventStatusElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldQuickSlots.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryEntryLists.h"
#include "integration/support/gallery/TestWorldGalleryListeners.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The watching classes whose cells draw as their page opens: the colour picker shows the colour
// its layout gives in its swatch (the palette and its popup are not needed for that); the cost
// and the two balances write their amount of the wallet's first currency in their text child
// ("Cost: N", the slot strings' amount line), the balances the player's own, read as the player
// appears; the portrait writes the kind it follows ("Slot N") in its kind text; the key label
// writes the key the test world binds to quick slot 1 in its key text; the record counter
// writes the scripts' count of the offer window's item record in the count text its layout names;
// the record slot display names the record the scripts give it once the player exists, and with
// none its own "no record" text, in its name label.
// The light record panel of the family: its refresh (the property 0x10000330 its layout gives)
// makes a record view from the layout map's key 0x1000003A for the record its value names, and
// the view's three items show the scripts' numbers for it (zeros shown, each item on the part
// fill). The view is a registered class inside the cell.
constexpr std::uint32_t kWatcherRecordPanel = 0x100000EB;
constexpr PropertyID kWatcherPanelRecord = 0x100002CA;
constexpr std::int32_t kWatcherPanelRecordId = 1;
constexpr UIElementID kWatcherRecordHolder = 0x1000119E, kWatcherRecordView = 0x1000012E;
// The query family's record panel (0x10000087) makes its view from the same key's element
// 0x1000012C, for the record its answer names.
constexpr UIElementID kWatcherAnswerRecordHolder = 0x1000012C;

constexpr std::uint32_t kWatcherDrawing[] = {
    ColorSwatchPicker::kClassId,          CurrencyCostElement::kClassId, CurrencyBalanceElement::kClassId,
    CurrencyTypeBalanceElement::kClassId, EntityPortrait::kClassId,      ActionKeyLabel::kClassId,
    RecordCountSlotPanel::kClassId,       RecordSlotDisplay::kClassId,     kWatcherRecordPanel,
};
// The record counter's count text.
constexpr UIElementID kWatcherCountText = 0x7E0C0F10;

struct WatcherReason {
    std::uint32_t classId;
    const char* reason;
};
// The watching classes that draw nothing in their cells, each with why.
constexpr WatcherReason kWatcherReasons[] = {
    {0x100000E8, "ScaledPanel: a container that resizes itself and the children its layout gives by the scale the "
                 "game announces for the element it names; nothing of its own draws"},
    {0x100000ED, "RosterPermissionsPanel: fills its rank and member list, permission boxes and buttons from a "
                 "roster the game opens it on; closed, it ignores the roster's notices (\"/rosternotices\"), and a "
                 "gallery cell is never opened on a roster"},
    {0x100000EE, "TimedOfferElement: one offer of the game's shop, its title, dates, countdown and quantity from "
                 "the offer record of the notices (0x10000261) for the two offer ids its window (the info view, the "
                 "tabbed view) hands it; a bare cell is handed no offer, and no notice carries a record it can read: "
                 "the scripts' native (0x0143001A) passes the record, of no script value type, as none, and no server "
                 "message decodes that notice (the info view's \"/infoview\" offer comes without one too)"},
    {0x100000F6, "ObjectActionButtonPanel: a container for its action button (0x10001273), which its layout "
                 "gives; it only follows the player to start the action's script, drawing nothing of its own"},
    {0x100000F7, "LinkedEntityList: lists the entities linked to the player (two object properties and a list), "
                 "each described by the game scripts; it follows the player's links only from a log-on it hears, "
                 "and a gallery page opens after the log-on; the test world's player has no linked entity either"},
    {0x10000119, "PlayerRecordList: its rows are PlayerRecordRows in the list box its layout gives, for the "
                 "records whose masks match the entity of the kind the record panel around it (0x10000130) names; a "
                 "bare cell holds no list box and stands in no record panel (it logs the player's counted record "
                 "with \"no list to show it\")"},
    {0x10000130, "PlayerRecordPanel: a page set of record lists and an action button, all children its layout "
                 "gives; nothing of its own draws"},
    {0x1000016B, "StoreWebViewElement: the store window's body around a web page it is bound to; a gallery cell "
                 "has no store window and no page"},
    {0x1000016C, "ShortcutListElement: shows the actions of a buffer its owner feeds it, in the tree list its "
                 "layout gives; a cell of its own is fed none"},
    {0x10000198, "WebRequestPanel: the developer's web panel: buttons and texts its layout gives, filled from "
                 "what the store and web services return when pressed; nothing presses them in a cell"},
    {0x100001A5, "AppearanceSetPanel: the player's base and set views, set rows and slots are children its layout "
                 "gives; nothing of its own draws"},
    {0x100001A6, "StatTreePanel: a container of a stat tree and a check box its layout gives; nothing of its own "
                 "draws"},
    {0x100001A7, "PlayerAppearancePanel: the player's model and property list are children its layout gives; "
                 "nothing of its own draws"},
    {0x100001B0, "SingleRequestPanel: a request made of the mask and filter panels and the slot display its "
                 "layout gives; nothing of its own draws"},
    {0x100001C6, "MultiRequestPanel: a request made of the mask and filter panels, the slot display and the "
                 "record list its layout gives; nothing of its own draws"},
    {0x100001D6, "RankTreePanel: owns the point accounting of the rank nodes its layout gives; the nodes and their "
                 "arrows draw, nothing of its own"},
    {0x100001DD, "PlayerWatchPanel: a listener that only watches the player from the log-on until it is removed; "
                 "it keeps no properties and draws nothing of its own"},
    {0x10000224, "SearchFieldPanel: its field, marker and buttons are children its layout gives; it hands their "
                 "edits on and draws nothing of its own"},
    {0x1000023D, "PlayerTrackingPanel: a listener that keeps a subscription to the player's presence; its name "
                 "entry is a child its layout gives, and nothing of its own draws"},
};

constexpr std::uint32_t kWatcherTextType = 16, kWatcherPanelType = 14;

// The owned object panels show their button only while the player owns an object, which the
// server names (the walker) only while their page shows. The action panel's button takes the look
// of the permission the scripts give (refused: the test world's scripts hold no package 0x07A6),
// the query panel's keeps its own; each look is the face.
constexpr std::uint64_t kWatcherOwnedObject = world::kWalker;
// The player's event the server gives on the event status display's page.
constexpr std::uint32_t kWatcherPlayerEvent = 1;
// The player's level value the server gives on the level text's page: the text shows it one-based.
constexpr std::uint32_t kWatcherPlayerLevel = 6;
// The marked kind's bit the server gives the player on the gated progress element's page (any of
// 0x38 marks it), and the state it stands in before that page's state 5, so that 5 is a change.
constexpr std::uint32_t kWatcherMarkedKind = 0x08, kWatcherUngatedState = 0;
// The counter panel's state element, which its layout names: it takes the state its table gives
// the scripts' count (package 0x08E0), the only state with a look, as the count is asked again.
// The targeted action elements name the test world's action, for which the scripts answer both
// readiness checks, and show their face in whichever state the player's flag word lets them take:
// the plain one shows only with flag 0x40, the timed one only with flag 0x2 and without 0x40, and
// only while its gate's player flag is on. Each hears the flag word only as it changes, so the
// server gives it on their pages from 0; the plain one's cell stands on the last page, where the
// word it needs cannot hide the timed one.
// The notice that announces a member of the player's event.
constexpr std::uint32_t kEventMemberNotice = 0x10000451;
constexpr std::uint32_t kWatcherActionFlags = 0x40, kWatcherTimedActionFlags = 0x2, kWatcherNoActionFlags = 0;
constexpr UIElementID kWatcherCounterState = 0x7E0C0D52;
constexpr PropertyID kWatcherCounterRow = 0x7E0C0D53;
constexpr std::uint32_t kWatcherCounterLook = 0x7E0C0D54;
// The mask filter's two toggle buttons, paired in its button list with a mask the request's
// default mask (0x9C4, the test world's scripts give no current one) holds and one it lacks: only
// a checked button has a look. The filter checks its buttons anew as the player's current
// selection changes, which the server does on its page.
constexpr UIElementID kWatcherMaskHeld = 0x7E0C0D5C, kWatcherMaskLacked = 0x7E0C0D5D;
constexpr std::uint32_t kWatcherHeldMask = 0x4, kWatcherLackedMask = 0x1;
constexpr PropertyID kWatcherMaskPair = 0x7E0C0D5E;
constexpr std::uint32_t kWatcherSelection = 0x4;
// The record the server's record list carries to the record finder: a data object of the data
// set's with its name, of no sub-category and with no category bit, so it is filed under the
// default category (8), whose name the flag enumeration (0x100000F5) gives.
constexpr std::uint32_t kFinderRecord = 0x79007EC8;
constexpr PropertyID kFinderRecordName = 0x10000895;
constexpr std::uint32_t kFinderFlagEnumeration = 0x100000F5, kFinderDefaultCategory = 8;
constexpr DID kFinderFlagNames = 0x23007EC8;
constexpr UIElementID kFinderCategoryText = 0x7E0C0E15, kFinderSubCategoryText = 0x7E0C0E16;
constexpr std::uint32_t kRecordListNotice = 0x10000440;
// The record progress element's cell names the record key the scripts know; its first meter fills
// from the left by the share of the record's maximum the player's progress value holds, which the
// server gives on its page (3 of 4).
constexpr std::int32_t kWatcherRecordProgressGiven = 3;

} // namespace

const std::vector<GalleryListenerFed>& GalleryWatcherFedDrawings()
{
    static const std::vector<GalleryListenerFed> fed = {
        {OwnedObjectActionPanel::kClassId,
         "OwnedObjectActionPanel: its action button, in the look of the scripts' permission, once the server named "
         "the player's owned object"},
        {OwnedObjectQueryPanel::kClassId,
         "OwnedObjectQueryPanel: its query button, once the server named the player's owned object"},
        {RequestStatusPanel::kClassId,
         "RequestStatusPanel: the rows of the group \"/memberanswers\" proposed, in its member list: the player's, "
         "the walker's (the other member of the player's group) and its open place's"},
        {EventStatusElement::kClassId,
         "EventStatusElement: itself, shown once the server gave the player an event (after \"/eventend\" hid it)"},
        {PlayerLevelText::kClassId,
         "PlayerLevelText: the player's level value the server gave on its page, one-based, in its number text"},
        {StateGatedProgressElement::kClassId,
         "StateGatedProgressElement: itself, shown once the server gave the player the marked kind and then state 5"},
        {CounterPanel::kClassId,
         "CounterPanel: its state element's look for the scripts' count, once \"/counters\" had it ask the count "
         "again and the scripts let it show"},
        {TrackedEntityCountPanel::kClassId,
         "TrackedEntityCountPanel: the amount of the first currency \"/balance\" tells, in its value child's text"},
        {BankRepositoryPanel::kClassId,
         "BankRepositoryPanel: its fill meter's look for the share of places used, once \"/bank\" opened the "
         "storage of its kind and the contents came"},
        {recordpanels::RecordListPanel::kClassId,
         "RecordListPanel: the entry it made in its list for the record of its kind in the record list \"/records\" "
         "has the server send, from the record list's entry layout"},
        {EventMemberFrame::kClassId,
         "EventMemberFrame: itself, shown for the member \"/eventmember\" has the server announce, whose record "
         "the scripts give"},
        {TargetedActionElement::kClassId,
         "TargetedActionElement: itself, shown for the test world's action once the server gave the player's flag "
         "word its flag 0x40"},
        {TimedTargetedActionElement::kClassId,
         "TimedTargetedActionElement: itself, shown waiting for the test world's action once the server gave the "
         "player's flag word its flag 0x2 and opened the player's stat gate its gate watches"},
        {NoticeCountdownElement::kClassId,
         "NoticeCountdownElement: itself and its countdown child, counting down to the moment \"/countdownnotice\" "
         "has the game announce"},
        {MaskFilterPanel::kClassId,
         "MaskFilterPanel: the checked look of its toggle button whose mask the default mask holds, once the "
         "server changed the player's current selection"},
        {RecordProgressElement::kClassId,
         "RecordProgressElement: its first meter, filled by the player's progress value in the record the scripts "
         "name for its key, once the server gave that value on its page"},
        {RecordFinderPanel::kClassId,
         "RecordFinderPanel: the category header, the sub-category header and the record's row it made in its "
         "record list for the record list \"/finderrecords\" has the server send, from the rows' layout",
         true},
    };
    return fed;
}

std::vector<GalleryListenerPageFlag> GalleryWatcherPageValues()
{
    std::vector<GalleryListenerPageFlag> values;
    for (const std::uint32_t classId : {OwnedObjectActionPanel::kClassId, OwnedObjectQueryPanel::kClassId}) {
        GalleryListenerPageFlag owned{classId, kOwnedObjectProperty, PropertyType::InstanceID, 0, ""};
        owned.instance = kWatcherOwnedObject;
        values.push_back(owned);
    }
    for (const auto& [classId, flags] : {std::pair{TargetedActionElement::kClassId, kWatcherActionFlags},
                                         std::pair{TimedTargetedActionElement::kClassId, kWatcherTimedActionFlags}}) {
        GalleryListenerPageFlag word{classId, TargetedActionElement::kFlagWord, PropertyType::Bitfield32, flags, ""};
        word.changedFrom = kWatcherNoActionFlags;
        values.push_back(word);
    }
    values.push_back({TimedTargetedActionElement::kClassId, kPlayerStatGate, PropertyType::Bool, 1, ""});
    // The event status display shows the player's event once the server gives one (its page's
    // "/eventend", typed before, ends none it shows).
    values.push_back({EventStatusElement::kClassId, EventStatusElement::kEventProperty, PropertyType::Enum,
                      kWatcherPlayerEvent, ""});
    values.push_back({PlayerLevelText::kClassId, PlayerLevelText::kLevel, PropertyType::Enum, kWatcherPlayerLevel, ""});
    values.push_back({RecordProgressElement::kClassId, scripts::kRecordProgressValue, PropertyType::Int,
                      static_cast<std::uint32_t>(kWatcherRecordProgressGiven), ""});
    values.push_back({MaskFilterPanel::kClassId, MaskFilterPanel::kCurrentSelection, PropertyType::Bitfield32,
                      kWatcherSelection, ""});
    // The gated progress element hears only the player's state: the kind first, then the state
    // changes to 5. Its twin, the gated menu, shows only for the other kinds, so the progress
    // element's cell stands on the gallery's last page, after the twin's page was read.
    values.push_back({StateGatedProgressElement::kClassId, StateGatedMenuElement::kPlayerKind, PropertyType::Bitfield32,
                      kWatcherMarkedKind, ""});
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      "StateGatedMenuElement: element 0x%%08X (class 0x%08X) shown by the player's state",
                      static_cast<unsigned>(StateGatedProgressElement::kClassId));
        GalleryListenerPageFlag state{StateGatedProgressElement::kClassId, StateGatedMenuElement::kPlayerState,
                                      PropertyType::Enum, StateGatedMenuElement::kShownState, line};
        state.changedFrom = kWatcherUngatedState;
        values.push_back(state);
    }
    return values;
}

std::size_t GalleryWatcherCellGameParts(std::uint32_t classId)
{
    // The single request's mask choice and filter panels are registered classes.
    if (classId == SingleRequestPanel::kClassId) return 2;
    // The record finder's record list is a registered class too.
    // So is the request status panel's mask choice panel.
    return classId == recordpanels::RecordListPanel::kClassId || classId == NoticeCountdownElement::kClassId ||
                   classId == kWatcherRecordPanel || classId == RecordFinderPanel::kClassId ||
                   classId == RequestStatusPanel::kClassId
               ? 1
               : 0;
}

bool GalleryWatcherDraws(std::uint32_t classId)
{
    return std::find(std::begin(kWatcherDrawing), std::end(kWatcherDrawing), classId) != std::end(kWatcherDrawing);
}

const char* GalleryWatcherBlankReason(std::uint32_t classId)
{
    for (const WatcherReason& row : kWatcherReasons)
        if (row.classId == classId) return row.reason;
    return nullptr;
}

void GiveGalleryWatcherParts(ElementDesc& element, std::uint32_t classId)
{
    using P = GalleryPlace;
    // The request status panel shows a proposal's members in its member list, and the proposer's
    // mask in its mask choice panel, a pixel beside the list.
    if (classId == RequestStatusPanel::kClassId) {
        constexpr std::uint32_t kListBoxType = 7;
        element.AddChild(
            Element(RequestStatusPanel::kMemberList, kListBoxType, 0, 0, P::kElementWidth - 1, P::kElementHeight));
        element.AddChild(
            Element(RequestStatusPanel::kChoicePanel, MaskChoicePanel::kClassId, P::kElementWidth - 1, 0, 1, 1));
        // Its answer button, a pixel below the choice panel, shows whether an answer waits.
        constexpr std::uint32_t kButtonType = 9;
        element.AddChild(Element(RequestStatusPanel::kAnswerButton, kButtonType, P::kElementWidth - 1, 1, 1, 1));
    }
    // The single request panel sends its request from the button over its cell, with the mask
    // choice and filter panels it reads a pixel each beside it.
    if (classId == SingleRequestPanel::kClassId) {
        constexpr std::uint32_t kButtonType = 9;
        element.AddChild(
            Element(SingleRequestPanel::kRequestButton, kButtonType, 0, 0, P::kElementWidth - 1, P::kElementHeight));
        element.AddChild(
            Element(SingleRequestPanel::kChoicePanel, MaskChoicePanel::kClassId, P::kElementWidth - 1, 0, 1, 1));
        element.AddChild(
            Element(SingleRequestPanel::kFilterPanel, MaskFilterPanel::kClassId, P::kElementWidth - 1, 1, 1, 1));
    }
    // The record finder lists the server's records in its record list, once that list, its list
    // box and the list box's extra element are below it.
    if (classId == RecordFinderPanel::kClassId) {
        constexpr std::uint32_t kListBoxType = 7;
        element.AddChild(Element(RecordFinderPanel::kRecordList, GroupedRecordList::kClassId, 0, 0, P::kElementWidth,
                                 P::kElementHeight));
        ElementDesc box = Element(RecordFinderPanel::kListBox, kListBoxType, 0, 0, 0, 0);
        box.AddChild(Element(RecordFinderPanel::kExtraRow, kWatcherPanelType, 0, 0, 0, 0));
        element.AddChild(box);
    }
    if (classId == MaskFilterPanel::kClassId) {
        constexpr std::uint32_t kButtonType = 9;
        PropertyValue list(MaskFilterPanel::kButtonList);
        std::int32_t x = 0;
        for (const auto& [id, mask] :
             {std::pair{kWatcherMaskHeld, kWatcherHeldMask}, std::pair{kWatcherMaskLacked, kWatcherLackedMask}}) {
            PropertyValue pair(kWatcherMaskPair);
            pair.MakePayloadUnique();
            if (PropertyCollection* fields = pair.GetWritableSubCollection();
                fields != nullptr && fields->SetEnum(MaskFilterPanel::kButtonId, id) &&
                fields->SetBitfield32(MaskFilterPanel::kButtonMask, mask))
                list.Append(pair);
            ElementDesc button = Element(id, kButtonType, x, 0, P::kElementWidth / 2, P::kElementHeight);
            x += P::kElementWidth / 2;
            StateDesc checked;
            checked.stateId = UIElement_Button::kChecked;
            auto* face = new SetImageAction();
            face->image = kGalleryListenerFace;
            checked.actions.push_back(face);
            button.AddState(checked);
            StateDesc normal;
            normal.stateId = UIElement_Button::kNormal;
            button.AddState(normal);
            element.AddChild(button);
        }
        element.properties.Set(list);
    }
    if (classId == RecordProgressElement::kClassId) {
        constexpr std::uint32_t kMeterType = 17;
        element.properties.SetEnum(RecordProgressElement::kRecordKey,
                                   static_cast<std::uint32_t>(scripts::kRecordProgressKey));
        ElementDesc meter =
            Element(RecordProgressElement::kMeterA, kMeterType, 0, 0, P::kElementWidth, P::kElementHeight);
        FillFromLeft(meter, kGalleryListenerFace);
        element.AddChild(meter);
    }
    if (classId == kWatcherRecordPanel) {
        element.properties.SetInt(kWatcherPanelRecord, kWatcherPanelRecordId);
        element.properties.SetBool(kQueryRefreshProperty, true);
    }
    if (classId == ColorSwatchPicker::kClassId) {
        // The button only has to be there for the picker to show its colour; the swatch covers it.
        element.AddChild(Element(ColorSwatchPicker::kButton, kWatcherPanelType, 0, 0, P::kElementWidth, P::kElementHeight));
        element.AddChild(Element(ColorSwatchPicker::kSwatch, kWatcherPanelType, 0, 0, P::kElementWidth, P::kElementHeight));
        constexpr std::uint32_t c = kGalleryWatcherSwatchColour;
        element.properties.SetVector4(ColorSwatchPicker::kInitialColor,
                                      Color{((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                                            ((c >> 24) & 0xFF) / 255.0f});
    }
    if (classId == CurrencyCostElement::kClassId || classId == CurrencyBalanceElement::kClassId ||
        classId == CurrencyTypeBalanceElement::kClassId) {
        element.properties.SetUInt(CurrencyCostElement::kCurrencyProperty, scripts::kWalletBalances[0].currency);
        element.AddChild(Element(CurrencyCostElement::kTextChild, kWatcherTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    // The key label shows quick slot 1's key, "1": the options window's keys page lists that
    // binding first, and its cell's page clears it there and puts it back.
    if (classId == ActionKeyLabel::kClassId) {
        element.properties.SetEnum(ActionKeyLabel::kAction, kQuickSlotAction);
        element.AddChild(Element(ActionKeyLabel::kKeyText, kWatcherTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    if (classId == RecordCountSlotPanel::kClassId) {
        element.properties.SetUInt(RecordCountSlotPanel::kRecord, NpcOfferFrame::kItemRecord);
        element.properties.SetEnum(RecordCountSlotPanel::kCountChild, kWatcherCountText);
        element.AddChild(Element(kWatcherCountText, kWatcherTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    if (classId == RecordSlotDisplay::kClassId)
        element.AddChild(Element(RecordSlotDisplay::kNameLabel, kWatcherTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    const auto button = [&](UIElementID id, std::initializer_list<StateID> states) {
        constexpr std::uint32_t kButtonType = 9;
        ElementDesc shown = Element(id, kButtonType, 0, 0, P::kElementWidth, P::kElementHeight);
        auto* face = new SetImageAction();
        face->image = kGalleryListenerFace;
        shown.actions.push_back(face);
        for (const StateID state : states) {
            StateDesc look;
            look.stateId = state;
            auto* stateFace = new SetImageAction();
            stateFace->image = kGalleryListenerFace;
            look.actions.push_back(stateFace);
            shown.AddState(look);
        }
        element.AddChild(shown);
    };
    if (classId == OwnedObjectActionPanel::kClassId)
        button(OwnedObjectActionPanel::kActionButton,
               {OwnedObjectActionPanel::kAllowedState, OwnedObjectActionPanel::kRefusedState});
    if (classId == OwnedObjectQueryPanel::kClassId) button(OwnedObjectQueryPanel::kQueryButton, {});
    // The event status display's list, which it fills from the event's templates (none here) as
    // it shows, and its face.
    if (classId == EventStatusElement::kClassId) {
        constexpr std::uint32_t kListType = 7;
        element.AddChild(Element(EventStatusElement::kList, kListType, 0, 0, P::kElementWidth, P::kElementHeight));
        auto* face = new SetImageAction();
        face->image = kGalleryListenerFace;
        element.actions.push_back(face);
    }
    if (classId == EntityPortrait::kClassId)
        element.AddChild(Element(EntityPortrait::kKindTextId, kWatcherTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    // The record list panel lists the records of the first screen's panel's kind in its record list
    // (a game class of its own), whose entries the record list's entry layout makes.
    if (classId == recordpanels::RecordListPanel::kClassId) {
        constexpr std::uint32_t kRecordListClass = 0x1000017F;
        element.properties.SetEnum(recordpanels::RecordListPanel::kKind, RecordListPlace::kKind);
        element.AddChild(
            Element(recordpanels::RecordListPanel::kList, kRecordListClass, 0, 0, P::kElementWidth, P::kElementHeight));
    }
    // The storage panel serves the kind of storage "/bank" opens, whose contents then come with
    // their count of used places: its fill meter takes the state of the share they use (low, middle
    // or high), each a face; before any contents it stands in no state, with no look.
    if (classId == BankRepositoryPanel::kClassId) {
        element.properties.SetEnum(BankRepositoryPanel::kKindProperty, BankFrame::kKind);
        ElementDesc meter =
            Element(BankRepositoryPanel::kFillMeter, kWatcherPanelType, 0, 0, P::kElementWidth, P::kElementHeight);
        for (const StateID state : {BankRepositoryPanel::kMeterStateLow, BankRepositoryPanel::kMeterStateMid,
                                    BankRepositoryPanel::kMeterStateHigh}) {
            StateDesc look;
            look.stateId = state;
            auto* face = new SetImageAction();
            face->image = kGalleryListenerFace;
            look.actions.push_back(face);
            meter.AddState(look);
        }
        element.AddChild(meter);
    }
    // The tracked entity count panel writes the balance of the currency the data's map names for it
    // in its value child's text.
    if (classId == TrackedEntityCountPanel::kClassId) {
        ElementDesc value =
            Element(TrackedEntityCountPanel::kValueChild, kWatcherPanelType, 0, 0, P::kElementWidth, P::kElementHeight);
        value.AddChild(
            Element(TrackedEntityCountPanel::kValueText, kWatcherTextType, 0, 0, P::kElementWidth, P::kElementHeight));
        element.AddChild(value);
    }
    if (classId == CounterPanel::kClassId) {
        element.properties.SetEnum(CounterPanel::kStateElementProperty, kWatcherCounterState);
        PropertyValue table(CounterPanel::kStateMap);
        PropertyValue row(kWatcherCounterRow);
        row.MakePayloadUnique();
        if (PropertyCollection* fields = row.GetWritableSubCollection();
            fields != nullptr && fields->SetInt(CounterPanel::kStateCount, scripts::kMaxGambitCount) &&
            fields->SetEnum(CounterPanel::kStateId, kWatcherCounterLook)) {
            table.Append(row);
            element.properties.Set(table);
        }
        ElementDesc state = Element(kWatcherCounterState, kWatcherPanelType, 0, 0, P::kElementWidth, P::kElementHeight);
        StateDesc look;
        look.stateId = kWatcherCounterLook;
        auto* face = new SetImageAction();
        face->image = kGalleryListenerFace;
        look.actions.push_back(face);
        state.AddState(look);
        element.AddChild(state);
    }
    if (classId == PlayerLevelText::kClassId)
        element.AddChild(
            Element(PlayerLevelText::kNumberText, kWatcherTextType, 0, 0, P::kElementWidth, P::kElementHeight));
    // The notice countdown shows only with its countdown child, which counts to the moment the
    // game announces.
    if (classId == NoticeCountdownElement::kClassId)
        element.AddChild(Element(NoticeCountdownElement::kCountdown, CountdownTextElement::kClassId, 0, 0,
                                 P::kElementWidth, P::kElementHeight));
    if (classId == TargetedActionElement::kClassId || classId == TimedTargetedActionElement::kClassId) {
        element.properties.SetUInt(TargetedActionElement::kAction, kShortcutAction);
        auto* face = new SetImageAction();
        face->image = kGalleryListenerFace;
        element.actions.push_back(face);
    }
    // The event member frame shows itself, its face, for the member its event announces.
    if (classId == EventMemberFrame::kClassId) {
        auto* face = new SetImageAction();
        face->image = kGalleryListenerFace;
        element.actions.push_back(face);
    }
    // The gated progress element shows itself, its face, while the player's state and kind say so.
    if (classId == StateGatedProgressElement::kClassId) {
        auto* face = new SetImageAction();
        face->image = kGalleryListenerFace;
        element.actions.push_back(face);
    }
}

bool IsTestWorldEventMemberRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == kEventMemberRequestWord;
}

void SendTestWorldEventMember(testsupport::TestWorldServer& server)
{
    // The member's id as two words, then the flag that it takes part.
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    std::uint64_t member = kFirstCharacter;
    bool takesPart = true;
    SerializeUInt64Field(writer, member);
    writer.SerializeBool(takesPart);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    auto* notice = new EventMessage();
    notice->noticeId = kEventMemberNotice;
    notice->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    server.Send(notice, kFirstCharacter);
}

bool IsTestWorldFinderRecordsRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == kFinderRecordsRequestWord;
}

void SendTestWorldFinderRecords(testsupport::TestWorldServer& server)
{
    // The count, then each record in the encounter-choice form: the record's id, no blocking
    // reason, no flags, needing nothing first.
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    std::uint32_t count = 1;
    writer.SerializeUInt32(count);
    EncounterSelection record;
    record.encounter = kFinderRecord;
    record.Serialize(writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    auto* notice = new EventMessage();
    notice->noticeId = kRecordListNotice;
    notice->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    server.Send(notice, kFirstCharacter);
}

void AddGalleryWatcherLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    {
        // The record finder's record, its category's name and its rows.
        if (MasterProperty::Get()->FindDefinition(kFinderRecordName) == nullptr)
            AddMasterDefinitions(layout, {{kFinderRecordName, PropertyType::StringInfo}});
        PropertyCollection named;
        StringInfo name;
        name.SetLiteral(RefWString(u"Lantern Trial"), true);
        named.SetStringInfo(kFinderRecordName, name);
        datfiletest::BuildFile record;
        record.id = kFinderRecord;
        record.version = dataVersion;
        record.bytes = proptest::WriteDBProperties(record.id, named);
        layout.gameLogicFiles.push_back(std::move(record));
        dbtest::EnumMapperContent categories;
        categories.texts = {{kFinderDefaultCategory, u"Trials"}};
        datfiletest::BuildFile names;
        names.id = kFinderFlagNames;
        names.version = dataVersion;
        names.bytes = dbtest::WriteEnumMapper(kFinderFlagNames, categories);
        layout.generalFiles.push_back(std::move(names));
        layout.enumEntries.push_back({kFinderFlagEnumeration, kFinderFlagNames});
        auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
        rows->SetDID(kGalleryFinderRowLayout);
        constexpr std::int32_t kRowHeight = GalleryPlace::kElementHeight / 3;
        for (const UIElementID id :
             {RecordListGrouping::kRecordRow, RecordListGrouping::kCategoryRow, RecordListGrouping::kSubCategoryRow}) {
            ElementDesc row = Element(id, kWatcherPanelType, 0, 0, GalleryPlace::kElementWidth, kRowHeight);
            auto* fill = new SetImageAction();
            fill->image = kGalleryPartFill;
            row.actions.push_back(fill);
            // The record row's label is its own part; the headers' text is their first text.
            const UIElementID text = id == RecordListGrouping::kRecordRow     ? RecordListGrouping::kRowLabel
                                     : id == RecordListGrouping::kCategoryRow ? kFinderCategoryText
                                                                              : kFinderSubCategoryText;
            row.AddChild(Element(text, kWatcherTextType, 0, 0, GalleryPlace::kElementWidth, kRowHeight));
            rows->AddElement(row);
        }
        // The request status panel's member rows share the layout: a row on the part fill with the
        // member's name label and its mask's icon holder.
        for (const UIElementID id :
             {RequestStatusPanel::kOwnMemberRow, RequestStatusPanel::kProposedRow, RequestStatusPanel::kOpenPlaceRow}) {
            ElementDesc row = Element(id, kWatcherPanelType, 0, 0, GalleryPlace::kElementWidth, kRowHeight);
            auto* fill = new SetImageAction();
            fill->image = kGalleryPartFill;
            row.actions.push_back(fill);
            row.AddChild(Element(RequestStatusPanel::kMemberName, kWatcherTextType, 0, 0, GalleryPlace::kElementWidth,
                                 kRowHeight));
            row.AddChild(Element(RequestStatusPanel::kIconHolder, kWatcherPanelType, 0, 0, 1, 1));
            rows->AddElement(row);
        }
        datfiletest::BuildFile file;
        file.id = kGalleryFinderRowLayout;
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*rows, dataVersion);
        rows->Release();
        EXPECT_FALSE(file.bytes.empty());
        layout.localFiles.push_back(std::move(file));
    }
    {
        // The record progress element's record: the player's value that carries its progress, and
        // its maximum.
        for (const auto& [id, type] : {std::pair{RecordProgressElement::kRecordKey, PropertyType::Enum},
                                       std::pair{RecordProgressElement::kValueProperty, PropertyType::Enum},
                                       std::pair{RecordProgressElement::kMaximum, PropertyType::Int},
                                       std::pair{PropertyID{scripts::kRecordProgressValue}, PropertyType::Int}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        PropertyCollection progress;
        progress.SetEnum(RecordProgressElement::kValueProperty, scripts::kRecordProgressValue);
        progress.SetInt(RecordProgressElement::kMaximum, scripts::kRecordProgressMaximum);
        datfiletest::BuildFile record;
        record.id = scripts::kRecordProgressRecord;
        record.version = dataVersion;
        record.bytes = proptest::WriteDBProperties(record.id, progress);
        layout.gameLogicFiles.push_back(std::move(record));
    }
    for (const auto& [id, type] : {std::pair{CounterPanel::kStateElementProperty, PropertyType::Enum},
                                   std::pair{CounterPanel::kStateMap, PropertyType::Array},
                                   std::pair{kWatcherCounterRow, PropertyType::Struct},
                                   std::pair{CounterPanel::kStateCount, PropertyType::Int},
                                   std::pair{CounterPanel::kStateId, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The swatch's colour is the picker's own layout value; the currency's id is the game
    // window's (a data id), defined here only when no data set defines it.
    if (MasterProperty::Get()->FindDefinition(ColorSwatchPicker::kInitialColor) == nullptr)
        AddMasterDefinitions(layout, {{ColorSwatchPicker::kInitialColor, PropertyType::Color}});
    if (MasterProperty::Get()->FindDefinition(CurrencyCostElement::kCurrencyProperty) == nullptr)
        AddMasterDefinitions(layout, {{CurrencyCostElement::kCurrencyProperty, PropertyType::UInt32}});
    for (const auto& [id, type] : {std::pair{RecordCountSlotPanel::kRecord, PropertyType::UInt32},
                                   std::pair{RecordCountSlotPanel::kCountChild, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    if (MasterProperty::Get()->FindDefinition(ActionKeyLabel::kAction) == nullptr)
        AddMasterDefinitions(layout, {{ActionKeyLabel::kAction, PropertyType::Enum}});
    if (MasterProperty::Get()->FindDefinition(kOwnedObjectProperty) == nullptr)
        AddMasterDefinitions(layout, {{kOwnedObjectProperty, PropertyType::InstanceID}});
    if (MasterProperty::Get()->FindDefinition(EventStatusElement::kEventProperty) == nullptr)
        AddMasterDefinitions(layout, {{EventStatusElement::kEventProperty, PropertyType::Enum}});
    for (const auto& [id, type] : {std::pair{PlayerLevelText::kLevel, PropertyType::Enum},
                                   std::pair{StateGatedMenuElement::kPlayerKind, PropertyType::Bitfield32},
                                   std::pair{StateGatedMenuElement::kPlayerState, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    for (const auto& [id, type] : {std::pair{MaskFilterPanel::kButtonList, PropertyType::Array},
                                   std::pair{kWatcherMaskPair, PropertyType::Struct},
                                   std::pair{MaskFilterPanel::kButtonId, PropertyType::Enum},
                                   std::pair{MaskFilterPanel::kButtonMask, PropertyType::Bitfield32},
                                   std::pair{MaskFilterPanel::kCurrentSelection, PropertyType::Bitfield32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    if (MasterProperty::Get()->FindDefinition(TargetedActionElement::kAction) == nullptr)
        AddMasterDefinitions(layout, {{TargetedActionElement::kAction, PropertyType::UInt32}});
    for (const auto& [id, type] : {std::pair{kWatcherPanelRecord, PropertyType::Int},
                                   std::pair{PropertyID{kQueryRefreshProperty}, PropertyType::Bool},
                                   std::pair{RecordViewElement::kItemLayout, PropertyType::UInt32},
                                   std::pair{RecordViewElement::kItemElement, PropertyType::Enum},
                                   std::pair{RecordViewElement::kShowZeroValues, PropertyType::Bool},
                                   std::pair{RequestStatusPanel::kChosenMask, PropertyType::Bitfield32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The record panels' views: each a holder with the record view inside, whose items are the
    // record views' gallery items.
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGalleryRecordPanelLayout);
    for (const UIElementID holderId : {kWatcherRecordHolder, kWatcherAnswerRecordHolder}) {
        ElementDesc holder =
            Element(holderId, kWatcherPanelType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
        ElementDesc view = Element(kWatcherRecordView, RecordViewElement::kClassId, 0, 0, GalleryPlace::kElementWidth,
                                   GalleryPlace::kElementHeight);
        view.properties.SetUInt(RecordViewElement::kItemLayout, kGalleryRecordItemLayout);
        view.properties.SetEnum(RecordViewElement::kItemElement, kGalleryRecordItem);
        view.properties.SetBool(RecordViewElement::kShowZeroValues, true);
        holder.AddChild(view);
        desc->AddElement(holder);
    }
    datfiletest::BuildFile file;
    file.id = kGalleryRecordPanelLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace testworld
