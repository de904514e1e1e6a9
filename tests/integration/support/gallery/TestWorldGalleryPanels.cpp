#include "integration/support/gallery/TestWorldGalleryPanels.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/controls/notices/ModeButtonsPanel.h"
#include "game/client/ui/blocks/controls/notices/NoticeEntryList.h"
#include "game/client/ui/blocks/progress/PipCounter.h"
#include "game/client/ui/blocks/shortcuts/ShortcutPickerListElement.h"
#include "game/client/ui/character/sheet/LayoutItemList.h"
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountDisplayPanel.h"
#include "game/client/ui/mounts/MountIdResolver.h"
#include "game/client/ui/mounts/MountSummaryPanel.h"
#include "game/client/ui/records/collections/ItemCollectionPanel.h"
#include "game/client/ui/records/list/TrackedItemSlotPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/prompts/TestWorldChoicePanel.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The panels that show the image their layout gives them, whatever else they draw over it.
constexpr std::uint32_t kFacedPanels[] = {
    0x10000039, // ShortcutBar
    0x100000CC, // TargetActionButton
    0x100000DE, // TargetActionButton
    0x10000134, // PlainPanelB
    0x1000014D, // GameUIElement_Type14
    0x10000159, // EntityTimerElement
    0x100001BF, // MaskChoicePanel
    0x100001E1, // RecordSlotButton
    0x100001E8, // MountAppearancePicker
    0x100001F1, // MountPagePopup
    0x100001F3, // WebPopupWindow
    0x100001FC, // collections::ThresholdRewardPanel
    0x100001FF, // AlertButtonElement
    0x10000206, // collections::ThreeChoiceSelector
    0x10000208, // gmEntitySkillSlot
    0x1000020E, // recordpanels::TrackedItemSlotPanel
    0x10000213, // OptionAllocationPanel
    0x10000215, // recordpanels::MedalTogglePanel
    0x10000218, // recordpanels::RecordOptionPicker
    0x10000219, // gmSkillSelector
    0x1000021A, // gmSkillOption
    0x1000021C, // RecordStatusElement
    0x10000233, // TaskSummaryElement
    0x10000234, // GameUIElement_Type14
};

// The panels that draw children of their own as their page opens, from the player's data: the
// item collection panel writes the player's count against its capacity into its count text and
// fills its bar by it; the pip counter makes its pool's pips in its list, from the list's template
// (the first screen's pip layout, TestWorldPanel: one square with a picture for each state).
// The mount display marks the page it follows the player on (the third, as it attaches) on its mode
// indicator, whose looks only the pages' states give.
constexpr std::uint32_t kChildDrawnPanels[] = {collections::ItemCollectionPanel::kClassId, PipCounter::kClassId,
                                               MountDisplayPanel::kClassId};
// The tracked item slot panel's two shortcut slots, the first tracked and the second not, each
// named with an item by an entry (kTrackedSlotEntry) of its list.
constexpr UIElementID kTrackedSlots[] = {0x7E0C0625, 0x7E0C0626};
constexpr PropertyID kTrackedSlotEntry = 0x7E0C0627;
constexpr DID kTrackedSlotItem = 0x0A000F41;
constexpr DID kPipLayout = 0x22000320;
constexpr UIElementID kPipElement = 0x10000FB1;
constexpr PropertyID kPipTemplateEntry = 0x10000FB2;

// The faced panels that still draw nothing in a cell, and what they wait for.
struct GalleryPanelReason {
    std::uint32_t classId;
    const char* reason;
};
// None today: the record slot button, the last of them, shows its face since the reward package's
// slot block function (0x01250002) sets its shown and enabled flags.
constexpr std::array<GalleryPanelReason, 0> kGalleryPanelReasons{};

// The panels that show what a command typed on their page brings them, in the children their
// cell gives them, and nothing before it: the text list shows the player's text ("/layouttext",
// the walker's name) in its text area; the mount summary shows the player's mode (none of the two it
// names: its third state) on its mode indicator once the player's data is ready ("/ready"); the
// mount appearance panel selects the button of the player's current set (the first: the server
// gives none before it) as it collects its set buttons, once the player's data is ready ("/ready");
// the mount id resolver shows its hidden child once the server changes the player's value it
// resolves and the two objects the scripts give for it are the same (both the null object: the
// test world's scripts resolve none); the mode buttons panel enables its three kind buttons, laid
// out disabled and showing the face only when enabled, as the game says the player's kinds are
// available ("/kinds"); the notice entry list makes the entry of the record "/notices" adds in its
// list, from the layout its entry key maps (the item collection's, which holds that entry too); the
// shortcut picker list makes a group header (the gallery's entry header) and an entry per record
// of the player's "/records" raises in its tree list, from the layout its entry key maps (the
// record list window's, where the entity choice panel's entry stands).
constexpr GalleryPanelFed kGalleryPanelFed[] = {
    {LayoutItemList::kTextListClass, "LayoutItemList: the player's text \"/layouttext\" sets, in its text area"},
    {MountSummaryPanel::kClassId, "MountSummaryPanel: the player's mode on its mode indicator, once \"/ready\" came"},
    {MountAppearancePanel::kClassId,
     "MountAppearancePanel: the button of the player's current set, selected once \"/ready\" came"},
    {MountIdResolver::kClassId,
     "MountIdResolver: its same-object child, shown once the server changed the player's value it resolves"},
    {ModeButtonsPanel::kClassId,
     "ModeButtonsPanel: its three kind buttons, enabled once \"/kinds\" said the player's kinds are available"},
    {NoticeEntryList::kClassId,
     "NoticeEntryList: the entry it made in its list for the record \"/notices\" added, from the layout its key maps"},
    {ShortcutPickerListElement::kClassId,
     "ShortcutPickerListElement: the group header and the entries it made in its tree list for the player's "
     "records \"/records\" raises, from the gallery's header layout and the layout its entry key maps"},
};

bool Faced(std::uint32_t classId)
{
    return std::find(std::begin(kFacedPanels), std::end(kFacedPanels), classId) != std::end(kFacedPanels);
}

} // namespace

const std::vector<std::uint32_t>& GalleryPanelDrawingClasses()
{
    static const std::vector<std::uint32_t> classes = [] {
        std::vector<std::uint32_t> all;
        for (const std::uint32_t classId : kFacedPanels)
            if (GalleryPanelBlankReason(classId) == nullptr) all.push_back(classId);
        all.insert(all.end(), std::begin(kChildDrawnPanels), std::end(kChildDrawnPanels));
        return all;
    }();
    return classes;
}

const char* GalleryPanelBlankReason(std::uint32_t classId)
{
    for (const GalleryPanelReason& reason : kGalleryPanelReasons)
        if (reason.classId == classId) return reason.reason;
    return nullptr;
}

const std::vector<GalleryPanelFed>& GalleryPanelFedDrawings()
{
    static const std::vector<GalleryPanelFed> fed(std::begin(kGalleryPanelFed), std::end(kGalleryPanelFed));
    return fed;
}

std::size_t GalleryPanelCellGameParts(std::uint32_t classId)
{
    return classId == recordpanels::TrackedItemSlotPanel::kClassId ? std::size(kTrackedSlots) : 0;
}

void GiveGalleryPanelParts(ElementDesc& element, std::uint32_t classId)
{
    constexpr std::uint32_t kTextType = 16;
    if (classId == LayoutItemList::kTextListClass)
        element.AddChild(Element(LayoutItemList::kTextArea, kTextType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
    constexpr std::uint32_t kListType = 7, kMeterType = 17;
    using P = GalleryPlace;
    if (classId == collections::ItemCollectionPanel::kClassId) {
        using Panel = collections::ItemCollectionPanel;
        element.AddChild(Element(Panel::kCountText, kTextType, 0, 0, P::kElementWidth, P::kElementHeight / 2));
        ElementDesc bar = Element(Panel::kBar, kMeterType, 0, P::kElementHeight / 2, P::kElementWidth, P::kElementHeight / 2);
        FillFromLeft(bar, kGalleryPanelFace);
        element.AddChild(bar);
    }
    if (classId == PipCounter::kClassId) {
        ElementDesc list = Element(PipCounter::kPipList, kListType, 0, 0, P::kElementWidth, P::kElementHeight);
        // One row: the pips stand side by side.
        list.properties.SetInt(listprop::kRows, 1);
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kPipTemplateEntry);
        if (PropertyPayload* fields = entry.MakePayloadUnique(); fields != nullptr) {
            PropertyValue pipLayout(listprop::kTemplateLayout);
            pipLayout.SetUInt(kPipLayout);
            PropertyValue pipKey(listprop::kTemplateId);
            pipKey.SetEnum(kPipElement);
            fields->SetMember(listprop::kTemplateLayout, pipLayout);
            fields->SetMember(listprop::kTemplateId, pipKey);
            templates.Append(entry);
            list.properties.Set(templates);
        }
        element.AddChild(list);
    }
    // An indicator whose looks only the states the class gives it hold: the first the one it
    // takes as its page opens, the others those the player's mount mode (which the server gives
    // on the page) chooses.
    const auto indicator = [&](UIElementID id, std::initializer_list<StateID> states) {
        constexpr std::uint32_t kPanelType = 14;
        ElementDesc shown = Element(id, kPanelType, 0, 0, P::kElementWidth, P::kElementHeight);
        for (const StateID state : states) {
            StateDesc look;
            look.stateId = state;
            auto* face = new SetImageAction();
            face->image = kGalleryPanelFace;
            look.actions.push_back(face);
            shown.AddState(look);
        }
        element.AddChild(shown);
    };
    if (classId == MountDisplayPanel::kClassId)
        indicator(MountDisplayPanel::kModeIndicator, {MountDisplayPanel::kPageThreeState, MountDisplayPanel::kPageOneState,
                                                      MountDisplayPanel::kPageTwoState});
    if (classId == MountSummaryPanel::kClassId)
        indicator(MountSummaryPanel::kModeIndicator,
                  {MountSummaryPanel::kModeOther, MountSummaryPanel::kModeOne, MountSummaryPanel::kModeTwo});
    // The mount appearance panel marks the player's current set on its button: the first two
    // sets' buttons, side by side, which show the face only in the selected state (the normal one,
    // which the panel gives the set it leaves, shows nothing).
    if (classId == MountAppearancePanel::kClassId)
        for (std::uint32_t set = 0; set < 2; ++set) {
            constexpr std::uint32_t kPanelType = 14;
            ElementDesc button = Element(MountAppearancePanel::kFirstSetButton + 4 * set, kPanelType,
                                         static_cast<std::int32_t>(set) * P::kElementWidth / 2, 0, P::kElementWidth / 2,
                                         P::kElementHeight);
            StateDesc selected;
            selected.stateId = MountAppearancePanel::kSelected;
            auto* face = new SetImageAction();
            face->image = kGalleryPanelFace;
            selected.actions.push_back(face);
            button.AddState(selected);
            StateDesc normal;
            normal.stateId = MountAppearancePanel::kNormal;
            button.AddState(normal);
            element.AddChild(button);
        }
    if (classId == MountIdResolver::kClassId) {
        constexpr std::uint32_t kPanelType = 14;
        ElementDesc same = Element(MountIdResolver::kSameChild, kPanelType, 0, 0, P::kElementWidth, P::kElementHeight);
        same.properties.SetBool(uiprop::kHidden, true);
        auto* face = new SetImageAction();
        face->image = kGalleryPanelFace;
        same.actions.push_back(face);
        element.AddChild(same);
    }
    // The mode buttons panel's kind buttons, side by side, laid out disabled as the panel keeps
    // them until their kinds are available: only their enabled look shows the face.
    if (classId == ModeButtonsPanel::kClassId)
        for (std::int32_t column = 0; const std::uint32_t kind : {4u, 5u, 7u}) {
            constexpr std::uint32_t kButtonType = 9;
            ElementDesc button = Element(ModeButtonsPanel::ButtonOfKind(kind), kButtonType,
                                         column * P::kElementWidth / 3, 0, P::kElementWidth / 3, P::kElementHeight);
            // It starts in its disabled look too: a button that starts in no state takes itself
            // for enabled.
            button.properties.SetBool(buttonprop::kDisabled, true);
            button.defaultState = UIElement_Button::kDisabled;
            StateDesc enabled;
            enabled.stateId = UIElement_Button::kNormal;
            auto* face = new SetImageAction();
            face->image = kGalleryPanelFace;
            enabled.actions.push_back(face);
            button.AddState(enabled);
            StateDesc disabled;
            disabled.stateId = UIElement_Button::kDisabled;
            button.AddState(disabled);
            element.AddChild(button);
            ++column;
        }
    // The notice entry list's list over the whole element and its empty-list child, which takes no
    // room: an entry added hides it.
    if (classId == NoticeEntryList::kClassId) {
        element.AddChild(Element(NoticeEntryList::kList, kListType, 0, 0, P::kElementWidth, P::kElementHeight));
        element.AddChild(Element(NoticeEntryList::kEmptyChild, 14, 0, 0, 0, 0));
    }
    // The tracked item slot panel fills the shortcut slots its two lists name as it binds the player,
    // and "/records" refreshes them: two slots side by side, one of each list.
    if (classId == recordpanels::TrackedItemSlotPanel::kClassId) {
        using T = recordpanels::TrackedItemSlotPanel;
        for (std::size_t i = 0; i < std::size(kTrackedSlots); ++i) {
            const auto column = static_cast<std::int32_t>(i);
            element.AddChild(Element(kTrackedSlots[i], T::kSlotClass, column * P::kElementWidth / 2, 0,
                                     P::kElementWidth / 2, P::kElementHeight));
            PropertyValue list(i == 0 ? T::kTrackedList : T::kOtherList);
            PropertyValue entry(kTrackedSlotEntry);
            if (PropertyCollection* members = entry.GetWritableSubCollection();
                members != nullptr && members->SetEnum(T::kSlotId, kTrackedSlots[i]) &&
                members->SetUInt(T::kItemId, kTrackedSlotItem) && list.Append(entry))
                element.properties.Set(list);
        }
    }
    // The shortcut picker's tree list over the whole element, with the header its list names; its
    // entries are the entity choice panel's, which the layout its entry key maps holds.
    if (classId == ShortcutPickerListElement::kClassId) {
        constexpr std::uint32_t kTreeType = 10;
        ElementDesc tree = Element(ShortcutListElement::kListChild, kTreeType, 0, 0, P::kElementWidth, P::kElementHeight);
        PropertyValue header(ShortcutListElement::kHeaderBag);
        if (PropertyCollection* members = header.GetWritableSubCollection();
            members != nullptr && members->SetEnum(ShortcutListElement::kHeaderId, kGalleryEntryHeader) &&
            members->SetUInt(ShortcutListElement::kHeaderLayout, kGalleryEntryHeaderLayout))
            tree.properties.Set(header);
        element.AddChild(tree);
        element.properties.SetEnum(ShortcutListElement::kEntryId, ChoicePanelFrame::kEntry);
    }
    if (!Faced(classId)) return;
    auto* face = new SetImageAction();
    face->image = kGalleryPanelFace;
    element.actions.push_back(face);
}

void AddGalleryPanelLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using T = recordpanels::TrackedItemSlotPanel;
    for (const auto& [id, type] : {std::pair{PropertyID{T::kTrackedList}, PropertyType::Array},
                                   std::pair{PropertyID{T::kOtherList}, PropertyType::Array},
                                   std::pair{PropertyID{T::kSlotId}, PropertyType::Enum},
                                   std::pair{PropertyID{T::kItemId}, PropertyType::UInt32},
                                   std::pair{kTrackedSlotEntry, PropertyType::Struct},
                                   std::pair{PropertyID{ShortcutListElement::kHeaderBag}, PropertyType::Struct},
                                   std::pair{PropertyID{ShortcutListElement::kHeaderId}, PropertyType::Enum},
                                   std::pair{PropertyID{ShortcutListElement::kHeaderLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{ShortcutListElement::kEntryId}, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kGalleryPanelFace, kGalleryPanelFaceColour, 32, dataVersion));
}

} // namespace testworld
