#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryCollections.h"
#include "integration/support/gallery/TestWorldGalleryContainers.h"
#include "integration/support/gallery/TestWorldGalleryEntryLists.h"
#include "integration/support/gallery/TestWorldGalleryGameElements.h"
#include "integration/support/gallery/TestWorldGalleryListeners.h"
#include "integration/support/gallery/TestWorldGalleryLists.h"
#include "integration/support/gallery/TestWorldGalleryOwners.h"
#include "integration/support/gallery/TestWorldGalleryPanels.h"
#include "integration/support/gallery/TestWorldGalleryQueryLists.h"
#include "integration/support/gallery/TestWorldGalleryQueryPanels.h"
#include "integration/support/gallery/TestWorldGalleryShortcutLists.h"
#include "integration/support/gallery/TestWorldGallerySlots.h"
#include "integration/support/gallery/TestWorldGalleryTexts.h"
#include "integration/support/gallery/TestWorldGalleryWatchers.h"
#include "integration/support/gallery/TestWorldGalleryWorldProperties.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/EventMessage.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/controls/anchor/ScreenAnchorElement.h"
#include "game/client/ui/blocks/controls/buttons/CountdownTooltipButton.h"
#include "game/client/ui/blocks/controls/buttons/PlayerFlagButton.h"
#include "game/client/ui/blocks/controls/gated/StateGatedProgressElement.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"
#include "game/client/ui/blocks/panels/PanelScriptTexts.h"
#include "game/client/ui/blocks/panels/TargetActionPanel.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"
#include "game/client/ui/blocks/records/lists/SelectionNoticeList.h"
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/developer/ThreeLevelChooserPanel.h"
#include "game/client/ui/entities/lists/CounterPanel.h"
#include "game/client/ui/entities/lists/EntryListBox.h"
#include "game/client/ui/entities/lists/StateStrip.h"
#include "game/client/ui/entities/panel/EntityPortrait.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/items/choice/PreviewChoiceDialog.h"
#include "game/client/ui/items/panels/ScriptProgressPanelElement.h"
#include "game/client/ui/items/panels/ScriptToggleButton.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"
#include "game/client/ui/messages/gmCountdownBar.h"
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "game/client/ui/mounts/MountIdResolver.h"
#include "game/client/ui/mounts/MountSummaryPanel.h"
#include "game/client/ui/records/list/RecordOptionPicker.h"
#include "game/client/ui/requests/entries/RequestEntries.h"
#include "game/client/ui/requests/entries/RequestList.h"
#include "game/client/ui/targeting/tracking/actions/TimedTargetedActionElement.h"
#include "game/client/ui/vitals/TrackedEntryList.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr std::uint32_t kGalleryPanelType = 14, kGalleryTextType = 16;
// Each cell's three ids in a block of its own; the pages' layouts.
constexpr UIElementID kFirstGalleryCell = 0x7E0B0000;
constexpr DID kFirstGalleryLayout = 0x22007E00;

// The item slot's value bag and its entries, the slot's sweep child, and the item data object's
// cooldown.
constexpr PropertyID kSlotValueBag = 0x100010EF, kSlotValueData = 0x10000421, kItemHasCooldown = 0x1000142A;
constexpr UIElementID kSlotSweepChild = 0x100000ED;

std::string GalleryFamilyName(const GameUIClassRow& row)
{
    std::string name;
    for (std::uint32_t number : row.numbers) {
        if (number == 0) break;
        if (!name.empty()) name += ' ';
        name += std::to_string(number);
    }
    return name.empty() ? "none" : name;
}

// The parts a class takes from its layout, so that what it does with them runs in its cell: the
// script progress panel's bar (a meter, its picture filling from the left) takes the fill and the
// tooltip the scripts' two numbers give it; the
// mount appearance picker holds a choice button, which hands the picker its value when pressed.
void GiveGalleryCellParts(ElementDesc& element, std::uint32_t classId)
{
    constexpr std::uint32_t kMeterType = 17;
    if (classId == ScriptProgressPanelElement::kClassId) {
        ElementDesc bar = Element(ScriptProgressPanelElement::kBarChild, kMeterType, 0, GalleryPlace::kElementHeight - 6,
                                  GalleryPlace::kElementWidth, 6);
        FillFromLeft(bar, kGalleryBar);
        element.AddChild(bar);
    }
    if (classId == MountAppearancePicker::kClassId)
        element.AddChild(Element(GalleryPlace::kChoiceButton, ScriptToggleButton::kClassId, 0, 0,
                                 GalleryPlace::kElementWidth, GalleryPlace::kElementHeight));
    // The timed action element's gate watches the player's stat gate switch, which the server
    // turns on while the element's page is open: the gate has the element refresh.
    if (classId == TimedTargetedActionElement::kClassId) {
        ElementDesc gate = Element(TimedTargetedActionElement::kGateChild, PlayerFlagButton::kClassId, 0, 0,
                                   GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
        gate.properties.SetEnum(PlayerFlagButton::kWatchedProperty, kPlayerStatGate);
        element.AddChild(gate);
    }
    // The countdown tooltip button shows the scripts' state on its state child and their second
    // text in its text child (the state the test world's scripts give: kStateTextsState).
    if (classId == CountdownTooltipButton::kClassId) {
        constexpr std::uint32_t kPanelType = 14, kTextType = 16;
        ElementDesc state = Element(PanelScriptTexts::kStateChild, kPanelType, 0, 0, GalleryPlace::kElementWidth / 4,
                                    GalleryPlace::kElementHeight);
        StateDesc look;
        look.stateId = static_cast<StateID>(kStateTextsState);
        state.AddState(look);
        element.AddChild(state);
        element.AddChild(Element(PanelScriptTexts::kStateText, kTextType, GalleryPlace::kElementWidth / 4, 0,
                                 GalleryPlace::kElementWidth * 3 / 4, GalleryPlace::kElementHeight));
    }
    // The countdown bar runs, and takes a new start and length, only once its part map names a
    // meter below it; the label part takes the start notice's text.
    if (classId == gmCountdownBar::kClassId) {
        constexpr std::uint32_t kMeterType = 17, kTextType = 16;
        // The map needs the definitions the test world's data set gives; a page written without
        // them leaves the bar without its parts.
        PropertyValue parts(gmCountdownBar::kPartMap);
        if (PropertyCollection* map = parts.GetWritableSubCollection(); map != nullptr) {
            map->SetEnum(gmCountdownBar::kMeterPart, GalleryPlace::kCountdownMeter);
            map->SetEnum(gmCountdownBar::kLabelPart, GalleryPlace::kCountdownLabel);
            element.properties.Set(parts);
        }
        element.AddChild(Element(GalleryPlace::kCountdownLabel, kTextType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight / 2));
        element.AddChild(Element(GalleryPlace::kCountdownMeter, kMeterType, 0, GalleryPlace::kElementHeight / 2,
                                 GalleryPlace::kElementWidth, GalleryPlace::kElementHeight / 2));
    }
    // The portrait follows the player's entity of the kind the test world's entity package names.
    if (classId == EntityPortrait::kClassId) element.properties.SetInt(EntityPortrait::kKindProperty, scripts::kEntityKind);
    // The counter panel listens to its counters only once it holds its strip and its item slot.
    if (classId == CounterPanel::kClassId) {
        element.AddChild(Element(CounterPanel::kStripId, StateStrip::kClassId, 0, 0, GalleryPlace::kElementWidth / 2,
                                 GalleryPlace::kElementHeight));
        element.AddChild(Element(CounterPanel::kItemSlotId, CounterPanel::kItemSlotClass, GalleryPlace::kElementWidth / 2,
                                 0, GalleryPlace::kElementWidth / 2, GalleryPlace::kElementHeight));
    }
    // The three-level chooser listens to the player's texts only once it holds its menu, its two
    // lists and its two text areas.
    if (classId == ThreeLevelChooserPanel::kClassId) {
        // The menu and the lists stay empty: a narrow strip at the left is enough for them, and the
        // two text areas, one above the other, are wide enough to show what the player's texts say.
        constexpr std::uint32_t kMenuType = 4, kListType = 7, kTextType = 16;
        constexpr std::int32_t kStrip = 4, kTextX = 3 * kStrip, kHalf = GalleryPlace::kElementHeight / 2;
        std::int32_t x = 0;
        for (const auto& [id, type] : {std::pair{ThreeLevelChooserPanel::kMenu, kMenuType},
                                       std::pair{ThreeLevelChooserPanel::kFirstList, kListType},
                                       std::pair{ThreeLevelChooserPanel::kSecondList, kListType}}) {
            element.AddChild(Element(id, type, x, 0, kStrip, GalleryPlace::kElementHeight));
            x += kStrip;
        }
        element.AddChild(Element(ThreeLevelChooserPanel::kFirstText, kTextType, kTextX, 0,
                                 GalleryPlace::kElementWidth - kTextX, kHalf));
        element.AddChild(Element(ThreeLevelChooserPanel::kSecondText, kTextType, kTextX, kHalf,
                                 GalleryPlace::kElementWidth - kTextX, kHalf));
    }
    // The item slot shows the gallery's item with a cooldown, from its own value bag, and shows the
    // cooldowns it hears on its sweep.
    if (classId == ItemSlotElement::kClassId) {
        constexpr std::uint32_t kMeterType = 17;
        ElementDesc sweep =
            Element(kSlotSweepChild, kMeterType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
        auto* fill = new SetImageAction();
        fill->image = kGalleryPartFill;
        sweep.actions.push_back(fill);
        element.AddChild(sweep);
        // The bag needs the definitions the test world's data set gives; a page written without
        // them leaves the slot empty.
        PropertyValue bag(kSlotValueBag);
        bag.MakePayloadUnique();
        PropertyValue data(kSlotValueData);
        if (PropertyCollection* members = bag.GetWritableSubCollection(); members != nullptr && data.SetUInt(kGalleryCooldownItem)) {
            members->Set(data);
            element.properties.Set(bag);
        }
    }
    // The shortcut slot shows the test world's action once its binding record names its icon, and
    // follows the player's notices while active: with its blocked overlay and bool 0x100016B5.
    if (classId == ShortcutSlotElement::kClassId) {
        constexpr std::uint32_t kPanelType = 14;
        constexpr PropertyID kIconKey = 0x10000B48, kOverlayKey = 0x100012AF;
        // The record needs the definitions the test world's data set gives; a page written
        // without them leaves the slot without an action.
        PropertyValue record(ShortcutSlotElement::kBindings);
        if (PropertyCollection* keys = record.GetWritableSubCollection();
            keys != nullptr && keys->SetEnum(kIconKey, GalleryPlace::kShortcutIcon) &&
            keys->SetEnum(kOverlayKey, GalleryPlace::kShortcutOverlay)) {
            element.properties.Set(record);
            element.properties.SetBool(ShortcutSlotElement::kFollowsBlocking, true);
            element.properties.SetUInt(ShortcutSlotElement::kActionProperty, kShortcutAction);
        }
        element.AddChild(Element(GalleryPlace::kShortcutIcon, kPanelType, 0, 0, GalleryPlace::kElementHeight,
                                 GalleryPlace::kElementHeight));
        element.AddChild(Element(GalleryPlace::kShortcutOverlay, kPanelType, 0, 0, 1, 1));
    }
    // The option picker follows the player only once its layout holds both of its option groups;
    // empty groups are enough for it to hear the player's notices.
    if (classId == recordpanels::RecordOptionPicker::kClassId)
        for (const PropertyID group :
             {recordpanels::RecordOptionPicker::kFirstGroup, recordpanels::RecordOptionPicker::kSecondGroup})
            element.properties.Set(PropertyValue(group));
    // The tracked entry list makes its entries in its list, from the layout it names.
    if (classId == TrackedEntryList::kClassId) {
        constexpr std::uint32_t kListType = 7;
        element.AddChild(Element(TrackedEntryList::kList, kListType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
        PropertyValue layout(TrackedEntryList::kLayoutProperty);
        layout.SetUInt(kGalleryEntryLayout);
        element.properties.Set(layout);
    }
}

// The parts the data-drawn classes draw what their data brings on: the entry list box names the
// layout of its header rows, each drawn on the part fill; the record catalogue's list panel holds
// its list, in which it shows the records it is told of in the catalogue's layouts.
void GiveGalleryDataDrawnParts(ElementDesc& element, std::uint32_t classId)
{
    if (classId == RecordCatalogueListPanel::kClassId) {
        constexpr std::uint32_t kListType = 7;
        element.AddChild(Element(RecordCatalogueListPanel::kList, kListType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
    }
    if (classId == EntryListBox::kClassId) {
        // The setting needs the definitions the test world's data set gives; a page written without
        // them leaves the list without headers.
        PropertyValue header(EntryListBox::kHeaderLayout);
        if (PropertyCollection* members = header.GetWritableSubCollection();
            members != nullptr && members->SetUInt(EntryListBox::kHeaderLayoutId, kGalleryEntryHeaderLayout) &&
            members->SetEnum(EntryListBox::kHeaderElement, kGalleryEntryHeader))
            element.properties.Set(header);
    }
}

// The data-drawn classes' own layouts: the entry list box's header row.
void AddGalleryDataDrawnLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    for (const auto& [id, type] : {std::pair{PropertyID{EntryListBox::kHeaderLayout}, PropertyType::Struct},
                                   std::pair{PropertyID{EntryListBox::kHeaderLayoutId}, PropertyType::UInt32},
                                   std::pair{PropertyID{EntryListBox::kHeaderElement}, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    constexpr std::uint32_t kTextType = 16;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGalleryEntryHeaderLayout);
    ElementDesc header =
        Element(kGalleryEntryHeader, kTextType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    header.actions.push_back(fill);
    desc->AddElement(header);
    datfiletest::BuildFile file;
    file.id = kGalleryEntryHeaderLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

// The tracked entry list's entry layout: one state element, of the kind the server's entry names.
void AddGalleryEntryLayout(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGalleryEntryLayout);
    // The entry stands on the part fill, which shows where the list holds it.
    ElementDesc entry = Element(kGalleryEntryKind, EntityStateVisualElement::kClassId, 0, 0,
                                GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    entry.actions.push_back(fill);
    desc->AddElement(entry);
    datfiletest::BuildFile file;
    file.id = kGalleryEntryLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

// The request list's two entry layouts, each of one entry of a cell's size. The timed entry's
// bar, which the entry fills by the share of its request's time left and lets drain, spans its
// upper half in the meter cell's orange.
void AddGalleryRequestLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    constexpr std::uint32_t kMeterType = 17;
    for (const auto& [did, element, classId] :
         {std::tuple{kGalleryTimedRequestLayout, RequestList::kTimedEntry, TimedRequestEntry::kClassId},
          std::tuple{kGalleryChoiceRequestLayout, RequestList::kChoiceEntry, ChoiceRequestEntry::kClassId}}) {
        auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
        desc->SetDID(did);
        // Each entry stands on the part fill, which shows where the list holds it.
        ElementDesc entry = Element(element, classId, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
        auto* fill = new SetImageAction();
        fill->image = kGalleryPartFill;
        entry.actions.push_back(fill);
        if (classId == TimedRequestEntry::kClassId) {
            ElementDesc bar = Element(TimedRequestEntry::kBar, kMeterType, 0, 0, GalleryPlace::kElementWidth,
                                      kGalleryRequestBarHeight);
            FillFromLeft(bar, kGalleryBar);
            entry.AddChild(bar);
        }
        desc->AddElement(entry);
        datfiletest::BuildFile file;
        file.id = did;
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*desc, dataVersion);
        desc->Release();
        EXPECT_FALSE(file.bytes.empty());
        layout.localFiles.push_back(std::move(file));
    }
}

// The selection lists' item layout: the item element alone, a row as high as the catalogue
// window's selection list and as wide as a cell's element, so that it stands inside both lists.
void AddGallerySelectionItemLayout(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    constexpr std::uint32_t kTextType = 16;
    constexpr int kItemHeight = 16;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGallerySelectionItemLayout);
    ElementDesc item =
        Element(SelectionNoticeList::kItemElement, kTextType, 0, 0, GalleryPlace::kElementWidth, kItemHeight);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    item.actions.push_back(fill);
    desc->AddElement(item);
    datfiletest::BuildFile file;
    file.id = kGallerySelectionItemLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

// The request count of the server's session (the page the player opens next is its remainder).
std::atomic<int> g_requests{0};

} // namespace

std::u16string GalleryCaption(std::uint32_t classId)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", classId);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

int GalleryCellGridRows(std::uint32_t classId)
{
    return std::max({1, GalleryQueryListCellGridRows(classId), GalleryOwnerCellGridRows(classId)});
}

std::size_t GalleryCellGameParts(std::uint32_t classId)
{
    if (classId == CounterPanel::kClassId) return 2;
    if (const std::size_t parts = GallerySlotsCellGameParts(classId)) return parts;
    if (const std::size_t parts = GalleryEntryListCellGameParts(classId)) return parts;
    if (const std::size_t parts = GalleryPanelCellGameParts(classId)) return parts;
    if (const std::size_t parts = GalleryQueryPanelCellGameParts(classId)) return parts;
    if (const std::size_t parts = GalleryWatcherCellGameParts(classId)) return parts;
    if (const std::size_t parts = GalleryListenerCellGameParts(classId)) return parts;
    if (const std::size_t parts = GalleryGameElementCellGameParts(classId)) return parts;
    if (const std::size_t parts = GalleryOwnerCellGameParts(classId)) return parts;
    if (const std::size_t parts = GalleryContainerCellGameParts(classId)) return parts;
    return classId == MountAppearancePicker::kClassId || classId == TimedTargetedActionElement::kClassId ? 1 : 0;
}

namespace {

// What a cell's class needs of its layout to follow the notices an existing command raises: the
// screen anchor waits for the link "/pointer" activates, so that its cell shows for it; the
// shortcut bar follows the player's option that the lock key (5) flips, whose change notice it
// hears.
void GiveGalleryNoticeParts(ElementDesc& element, std::uint32_t classId)
{
    if (classId == ScreenAnchorElement::kClassId)
        element.properties.SetEnum(ScreenAnchorElement::kWaitedId, static_cast<std::uint32_t>(scripts::kPointerLink));
    if (classId == ShortcutBar::kClassId) element.properties.SetEnum(ShortcutBar::kLockProperty, kLockBarsOption);
}

// The definitions of what GiveGalleryNoticeParts gives, the option the lock key flips and the
// player's mount mode and current set, which the server gives while the mount panels' cells show,
// and the value the mount id resolver follows with the two objects it writes for it.
void AddGalleryNoticeDefinitions(clcachetest::ClientSetLayout& layout)
{
    for (const auto& [id, type] :
         {std::pair{ScreenAnchorElement::kWaitedId, PropertyType::Enum},
          std::pair{ShortcutBar::kLockProperty, PropertyType::Enum}, std::pair{kLockBarsOption, PropertyType::Bool},
          std::pair{MountSummaryPanel::kMode, PropertyType::Enum},
          std::pair{MountAppearancePanel::kCurrentSet, PropertyType::Int},
          std::pair{MountIdResolver::kWatched, PropertyType::Int},
          std::pair{MountIdResolver::kFirst, PropertyType::Int64},
          std::pair{MountIdResolver::kSecond, PropertyType::Int64}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
}

} // namespace

// A query class's cell asks the scripts about the gallery's object, which they answer later; the
// properties the class watches are there, so it asks as it is built.
void GiveGalleryQueryTarget(ElementDesc& element, const GameUIClassRow& row)
{
    if (row.query != 'q' && row.query != 'p') return;
    for (const std::uint32_t watched : row.watched)
        if (watched != 0) element.properties.SetInt(watched, 1);
    element.properties.SetInstanceID(kQueryBindInstance, kGalleryQueryObject);
}

DID GalleryPageLayout(std::size_t page)
{
    return kFirstGalleryLayout + static_cast<DID>(page);
}

UIElementID GalleryPageWindow()
{
    return UIDialog::kMessageWindow;
}

namespace {

// A class whose page types a command that opens a window of the world (the storage's, right of
// the middle, until Escape or its close button) stands on the last page, where the window covers
// no cell of a page still to come; so does the gated progress element, which shows only for the
// player's marked kind, while its twin the gated menu shows only for the others: the kind the
// server gives on its page would hide the twin on a page they shared; so do the preview choice
// dialog, whose "/tryon" opens the test world's try-on dialog over the page's middle (the last
// page's few cells stand in its first row, above it), and the target action panel, whose page
// puts the player in the panel's ready mode for the rest of the run; so does the plain targeted
// action element, which shows only with the flag that hides its timed twin. Its cell keeps the
// ids it had on its family's page.
bool GalleryOnLastPage(std::uint32_t classId)
{
    return classId == BankRepositoryPanel::kClassId || classId == StateGatedProgressElement::kClassId ||
           classId == PreviewChoiceDialog::kClassId || classId == TargetActionPanel::kClassId ||
           classId == TargetedActionElement::kClassId;
}

// The grid's places on the page that its cells stand over or its covered places leave empty.
std::set<int> TakenPlaces(const GalleryPage& page)
{
    using P = GalleryPlace;
    std::set<int> taken(std::begin(P::kCoveredPlaces), std::end(P::kCoveredPlaces));
    for (const GalleryCell& cell : page.cells)
        for (int row = 0; row < cell.height / P::kCellHeight; ++row)
            taken.insert((cell.y / P::kCellHeight + row) * P::kColumns + cell.x / P::kCellWidth);
    return taken;
}

// Puts the cells after the page's last one, each at the first place from there whose column holds
// all of its rows free.
void PlaceAfterLast(GalleryPage& page, std::vector<std::pair<GalleryCell, ElementDesc>>& cells)
{
    using P = GalleryPlace;
    std::set<int> taken = TakenPlaces(page);
    int place = 0;
    for (const GalleryCell& cell : page.cells)
        place = std::max(place, (cell.y / P::kCellHeight) * P::kColumns + cell.x / P::kCellWidth + 1);
    for (auto& [cell, frame] : cells) {
        const int rows = cell.height / P::kCellHeight;
        const auto free = [&](int at) {
            if (at / P::kColumns + rows > P::kRows) return false;
            for (int row = 0; row < rows; ++row)
                if (taken.count(at + row * P::kColumns) != 0) return false;
            return true;
        };
        while (place < P::kColumns * P::kRows && !free(place))
            ++place;
        if (place >= P::kColumns * P::kRows) {
            ADD_FAILURE() << "no room on page " << page.family << " for the cell of 0x" << std::hex << cell.classId;
            continue;
        }
        for (int row = 0; row < rows; ++row)
            taken.insert(place + row * P::kColumns);
        cell.x = frame.x = (place % P::kColumns) * P::kCellWidth;
        cell.y = frame.y = (place / P::kColumns) * P::kCellHeight;
        ++place;
        page.desc.AddChild(frame);
        page.cells.push_back(cell);
    }
}

void PlaceOnLastPage(std::vector<GalleryPage>& pages, std::vector<std::pair<GalleryCell, ElementDesc>>& cells)
{
    if (!pages.empty()) PlaceAfterLast(pages.back(), cells);
}

} // namespace

namespace {

// The gallery object's pinned tooltip: its root is a query class that draws the bare answer,
// with the properties it watches and no target of its own, so that it asks only once the tooltip
// binds it, standing as its own load root.
void AddGalleryTooltip(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    constexpr std::uint32_t kRootClass = 0x100000B7;
    // The load count is the tooltip root's own property, which the root holds only where the
    // world defines it.
    constexpr PropertyID kStyleLayout = 0x100014B8, kStyleElement = 0x100009A5, kLoadCount = 0x100005FC;
    for (const auto& [id, type] : {std::pair{kStyleLayout, PropertyType::UInt32}, std::pair{kStyleElement, PropertyType::Enum},
                                   std::pair{kLoadCount, PropertyType::Int}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc root = Element(kGalleryTooltipElement, kRootClass, 0, 0, GalleryPlace::kElementWidth,
                               GalleryPlace::kElementHeight);
    if (const GameUIClassRow* row = FindGameUIClassRow(kRootClass))
        for (const std::uint32_t watched : row->watched)
            if (watched != 0) root.properties.SetInt(watched, 1);
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGalleryTooltipLayout);
    desc->AddElement(root);
    datfiletest::BuildFile file;
    file.id = kGalleryTooltipLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    PropertyCollection data;
    data.SetUInt(kStyleLayout, kGalleryTooltipLayout);
    data.SetEnum(kStyleElement, kGalleryTooltipElement);
    datfiletest::BuildFile dataFile;
    dataFile.id = kGalleryTooltipData;
    dataFile.version = dataVersion;
    dataFile.bytes = proptest::WriteDBProperties(kGalleryTooltipData, data);
    layout.gameLogicFiles.push_back(std::move(dataFile));
}

} // namespace

std::vector<GalleryPage> GalleryPages()
{
    using P = GalleryPlace;
    std::map<std::string, std::vector<const GameUIClassRow*>> families;
    for (const GameUIClassRow& row : kGameUIClassRows)
        families[GalleryFamilyName(row)].push_back(&row);
    std::vector<std::pair<std::string, std::vector<const GameUIClassRow*>>> ordered(families.begin(), families.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    std::vector<GalleryPage> pages;
    std::vector<std::pair<GalleryCell, ElementDesc>> lastPageCells;
    UIElementID nextCell = kFirstGalleryCell;
    for (const auto& [family, rows] : ordered) {
        for (std::size_t first = 0; first < rows.size(); first += P::kCellsPerPage) {
            GalleryPage page;
            page.family = family;
            page.part = static_cast<int>(first / P::kCellsPerPage);
            page.layout = GalleryPageLayout(pages.size());
            page.desc = Element(GalleryPageWindow(), kGalleryPanelType, 0, 0, P::kScreenWidth, P::kScreenHeight);
            const std::size_t end = std::min(rows.size(), first + P::kCellsPerPage);
            std::vector<std::pair<GalleryCell, ElementDesc>> tallCells;
            int place = 0;
            for (std::size_t i = first; i < end; ++i, ++place) {
                while (std::find(std::begin(P::kCoveredPlaces), std::end(P::kCoveredPlaces), place) !=
                       std::end(P::kCoveredPlaces))
                    ++place;
                const GameUIClassRow& row = *rows[i];
                GalleryCell cell{row.id,
                                 nextCell,
                                 nextCell + 1,
                                 nextCell + 2,
                                 (place % P::kColumns) * P::kCellWidth,
                                 (place / P::kColumns) * P::kCellHeight,
                                 GalleryCellGridRows(row.id) * P::kCellHeight};
                nextCell += 4;
                ElementDesc frame = Element(cell.cell, kGalleryPanelType, cell.x, cell.y, P::kCellWidth, cell.height);
                auto* backdrop = new SetImageAction();
                backdrop->image = P::kBackdrop;
                frame.actions.push_back(backdrop);
                ElementDesc caption = Element(cell.caption, kGalleryTextType, 0, 0, P::kCellWidth, P::kCaptionHeight);
                const std::u16string text = GalleryCaption(row.id);
                SetText(caption, text.c_str());
                frame.AddChild(caption);
                ElementDesc element =
                    Element(cell.element, row.id, 0, P::kCaptionHeight, P::kElementWidth, cell.ElementHeight());
                GiveGalleryCellParts(element, row.id);
                GiveGalleryDataDrawnParts(element, row.id);
                GiveGalleryQueryTarget(element, row);
                GiveGalleryNoticeParts(element, row.id);
                GiveGalleryTextContent(element, row.id);
                GiveGalleryListParts(element, row.id);
                GiveGalleryQueryListParts(element, row.id);
                GiveGalleryQueryPanelParts(element, row.id);
                GiveGallerySlotsParts(element, row.id);
                GiveGalleryGameElementParts(element, row.id);
                GiveGalleryPanelParts(element, row.id);
                GiveGalleryEntryListParts(element, row.id);
                GiveGalleryWatcherParts(element, row.id);
                GiveGalleryWorldPropertyParts(element, row.id);
                GiveGalleryContainerParts(element, row.id);
                GiveGalleryListenerParts(element, row.id);
                GiveGalleryShortcutListParts(element, row.id);
                GiveGalleryCollectionParts(element, row.id);
                GiveGalleryOwnerParts(element, row.id);
                frame.AddChild(element);
                if (GalleryOnLastPage(row.id)) {
                    lastPageCells.push_back({cell, std::move(frame)});
                    --place;
                    continue;
                }
                if (cell.height > P::kCellHeight) {
                    tallCells.push_back({cell, std::move(frame)});
                    continue;
                }
                page.desc.AddChild(frame);
                page.cells.push_back(cell);
            }
            PlaceAfterLast(page, tallCells);
            pages.push_back(std::move(page));
        }
    }
    PlaceOnLastPage(pages, lastPageCells);
    return pages;
}

void AddTestWorldGallery(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // The page to open next, the player state the countdown's cell waits for, and the dialog's
    // layout and its leaving the active window alone (the chat line keeps the keys). The tracked
    // entry list marks each entry with its id, by which it finds the entry again to withdraw it.
    for (const auto& [id, type] :
         {std::pair{GalleryNextPage, PropertyType::Int}, std::pair{GalleryPlayerState, PropertyType::Enum},
          std::pair{PropertyID{dialogprop::kLayout}, PropertyType::UInt32},
          std::pair{PropertyID{dialogprop::kNoActivate}, PropertyType::Bool},
          std::pair{TrackedEntryList::kLayoutProperty, PropertyType::UInt32},
          std::pair{TrackedEntryList::kEntryId, PropertyType::Enum}, std::pair{TrackedEntryList::kEntryKind, PropertyType::Enum},
          std::pair{TrackedEntryList::kEntryIdOnEntry, PropertyType::Enum},
          std::pair{PropertyID{gmCountdownBar::kPartMap}, PropertyType::Struct},
          std::pair{PropertyID{gmCountdownBar::kMeterPart}, PropertyType::Enum},
          std::pair{PropertyID{gmCountdownBar::kLabelPart}, PropertyType::Enum},
          std::pair{EntityPortrait::kKindProperty, PropertyType::Int},
          std::pair{recordpanels::RecordOptionPicker::kFirstGroup, PropertyType::Array},
          std::pair{recordpanels::RecordOptionPicker::kSecondGroup, PropertyType::Array}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The text classes' kinds come first: those that read the answer's members ask for a structure.
    AddGalleryTextDefinitions(layout, dataVersion);
    AddGalleryQueryPanelDefinitions(layout, dataVersion);
    AddGallerySlotsLayouts(layout, dataVersion);
    // The query cells' target and the properties they watch, and the kinds they ask for: the
    // scripts bind each kept answer to its kind. The query lists' kinds are the structures their
    // answers are.
    AddGalleryQueryListDefinitions(layout);
    if (MasterProperty::Get()->FindDefinition(kQueryBindInstance) == nullptr)
        AddMasterDefinitions(layout, {{kQueryBindInstance, PropertyType::InstanceID}});
    for (const GameUIClassRow& row : kGameUIClassRows) {
        if (row.query != 'q' && row.query != 'p') continue;
        for (const std::uint32_t id : row.watched)
            if (id != 0 && MasterProperty::Get()->FindDefinition(id) == nullptr)
                AddMasterDefinitions(layout, {{id, PropertyType::Int}});
        if (row.resultProperty != 0 && MasterProperty::Get()->FindDefinition(row.resultProperty) == nullptr)
            AddMasterDefinitions(layout, {{row.resultProperty, PropertyType::Int}});
    }
    AddGalleryNoticeDefinitions(layout);
    AddGalleryOwnerDefinitions(layout, dataVersion);
    AddGalleryEntryLayout(layout, dataVersion);
    AddGalleryRequestLayouts(layout, dataVersion);
    AddGallerySelectionItemLayout(layout, dataVersion);
    AddGalleryDataDrawnLayouts(layout, dataVersion);
    AddGalleryListLayouts(layout, dataVersion);
    AddGalleryQueryListLayouts(layout, dataVersion);
    AddGalleryGameElementLayouts(layout, dataVersion);
    AddGalleryPanelLayouts(layout, dataVersion);
    AddGalleryEntryListLayouts(layout, dataVersion);
    AddGalleryWatcherLayouts(layout, dataVersion);
    AddGalleryWorldPropertyData(layout, dataVersion);
    AddGalleryContainerLayouts(layout, dataVersion);
    AddGalleryListenerLayouts(layout, dataVersion);
    AddGalleryShortcutListLayouts(layout, dataVersion);
    AddGalleryTooltip(layout, dataVersion);
    for (const auto& [id, type] : {std::pair{kSlotValueBag, PropertyType::Struct}, std::pair{kSlotValueData, PropertyType::UInt32},
                                   std::pair{kItemHasCooldown, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    PropertyCollection cooldownItem;
    cooldownItem.SetBool(kItemHasCooldown, true);
    datfiletest::BuildFile itemFile;
    itemFile.id = kGalleryCooldownItem;
    itemFile.version = dataVersion;
    itemFile.bytes = proptest::WriteDBProperties(kGalleryCooldownItem, cooldownItem);
    layout.gameLogicFiles.push_back(std::move(itemFile));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(GalleryPlace::kBackdrop, GalleryPlace::kBackdropColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kGalleryPartFill, kGalleryPartFillColour, 32, dataVersion));
    for (GalleryPage& page : GalleryPages()) {
        auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
        desc->SetDID(page.layout);
        desc->AddElement(page.desc);
        datfiletest::BuildFile file;
        file.id = page.layout;
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*desc, dataVersion);
        desc->Release();
        EXPECT_FALSE(file.bytes.empty());
        layout.localFiles.push_back(std::move(file));
    }
}

bool IsTestWorldGalleryRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kGalleryRequestWord;
}

void StepTestWorldGallery(testsupport::TestWorldServer& server)
{
    // The scripts opened the page the player's number named (none past the last); the number
    // steps on, back to the first page after the close.
    const int count = static_cast<int>(GalleryPages().size());
    const int request = g_requests++;
    if (request == 0)
        server.Send(
            PlayerPropertyMessage(GalleryPlayerState, PropertyType::Enum, [](PropertyValue& v) { v.SetEnum(4); }),
            kFirstCharacter);
    const int next = (request + 1) % (count + 1);
    server.Send(PlayerPropertyMessage(GalleryNextPage, PropertyType::Int, [&](PropertyValue& v) { v.SetInt(next); }),
                kFirstCharacter);
}

void ResetTestWorldGallery()
{
    g_requests = 0;
}

bool IsTestWorldTrackedEntryRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == kTrackedEntryRequestWord;
}

void SendTestWorldTrackedEntry(testsupport::TestWorldServer& server)
{
    // The entry's values are typed by their definitions: the packing needs them.
    MasterProperty* installed = MasterProperty::Get();
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    for (PropertyID id : {TrackedEntryList::kEntryId, TrackedEntryList::kEntryKind})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
    std::vector<std::uint8_t> announced;
    {
        PropertyCollection entry;
        EXPECT_TRUE(entry.SetEnum(TrackedEntryList::kEntryId, kGalleryTrackedEntry));
        EXPECT_TRUE(entry.SetEnum(TrackedEntryList::kEntryKind, kGalleryEntryKind));
        MemoryArchive writer;
        writer.InitForWrite();
        writer.SetFlags(Archive::kFlagCompact);
        entry.Serialize(writer);
        EXPECT_FALSE(writer.IsInError());
        const BufferSlice written = writer.GetWrittenSlice();
        announced.assign(written.GetData(), written.GetData() + written.GetLength());
    }
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
    std::vector<std::uint8_t> withdrawn;
    {
        MemoryArchive writer;
        writer.InitForWrite();
        writer.SetFlags(Archive::kFlagCompact);
        std::uint32_t id = kGalleryTrackedEntry;
        writer.SerializeUInt32(id);
        const BufferSlice written = writer.GetWrittenSlice();
        withdrawn.assign(written.GetData(), written.GetData() + written.GetLength());
    }
    // Announced, withdrawn and announced again: the list ends holding the entry, for the player's
    // event end (0x10000125) to clear.
    for (const auto& [noticeId, arguments] : {std::pair{std::uint32_t{0x10000434}, &announced},
                                              std::pair{std::uint32_t{0x10000438}, &withdrawn},
                                              std::pair{std::uint32_t{0x10000434}, &announced}}) {
        auto* notice = new EventMessage();
        notice->noticeId = noticeId;
        notice->arguments = *arguments;
        server.Send(notice, kFirstCharacter);
    }
}

} // namespace testworld
