/*
 * Builds the mount window's layout for the test world and puts it into a client set as data files.
 * Small helpers return parts of the element tree (previews, page list, topic entries, summary),
 * and AddTestWorldMountWindow fills each child before adding it to its parent, then serialises the
 * whole layout once. Property definitions are checked first, because the values in the tree are
 * made from a property ID alone. The DIDs tie the outputs together: the pictures and the preview
 * scene that the tree names are written at the end under the same constants. Failed checks are
 * recorded by gtest without stopping the build of the remaining files.
 */
#include "integration/support/world/TestWorldMountWindow.h"

#include <gtest/gtest.h>

#include <iterator>
#include <tuple>
#include <utility>

#include "core/math/Color.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneObject.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountDisplayPanel.h"
#include "game/client/ui/mounts/MountSummaryPanel.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"
#include "game/client/ui/blocks/records/slots/PlayerStateBindingSlotElement.h"
#include "game/client/ui/blocks/records/slots/StatTreeBindingSlotElement.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/character/TestWorldAppearanceWindow.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Each picture DID here is used twice: in a MountPicture action in the tree and in a
// WriteSolidSurface call at the end. A new picture needs both, and its own DID, or an element
// names a picture that this function does not supply.
constexpr DID kMountWindowPicture = 0x41000323, kMountDisplayPicture = 0x41000324;
// Matched by index with the indicator's three states and with the frame's page colours, so the
// order here decides which state shows which colour.
constexpr DID kMountPagePictures[3] = {0x41000325, 0x41000326, 0x41000327};
constexpr DID kMountAppearancePicture = 0x41000328;
// Matched by index with the frame's pages and their face colours; the loop over the pages reads
// this array, so there may be no more pages than entries here.
constexpr DID kMountPageFacePictures[3] = {0x41000329, 0x4100032A, 0x4100032B};
constexpr DID kTogglePanelPicture = 0x4100032C, kToggleIndicatorPicture = 0x4100032D;
constexpr DID kMountSummaryPicture = 0x4100032E;
// Text and edit elements share type 16; the two names only tell a reader whether the element shows
// a string or takes input.
constexpr std::uint32_t kMountPanelType = 14, kMountTextType = 16, kMountButtonType = 9, kMountTabsType = 8,
                        kMountEditType = 16;
constexpr std::uint32_t kMountPreviewClass = 0x10000038;
// The preview's own scene: a camera behind and above the place the previewed entity stands at, in
// the preview's default role, which the layout gives the view (nothing else names its camera).
constexpr DID kMountPreviewScene = 0x21000322;
// The preview shows only what the panel gives it: the player property it would follow by default
// is one the player never holds.
constexpr PropertyID kMountViewScene = 977, kMountViewNamedProperty = kPlayerPreviewNamingProperty, kMountViewAmbient = 116,
                     kMountViewMode = 515;
// This value is itself a property's ID: it is stored as the enum value of kMountViewNamedProperty,
// not used as a key on the element.
constexpr std::uint32_t kMountViewUnheldProperty = 0x10000F96, kMountViewCanvas = 3;
constexpr PropertyID kMountViewCameraRole = 762;
constexpr std::uint32_t kMountViewDefaultRole = 0x1000001E;
// The page list's entries: a bag of the page's key and the element that shows it.
constexpr PropertyID kMountPageEntry = 0x1000566D;

// Makes a new action on each call, so no two elements share one. The raw pointer goes straight
// into an element's or a state's action list and is not released here, so callers should not keep
// or delete it.
SetImageAction* MountPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

} // namespace

// Stands between the two unnamed namespaces so that it has external linkage, while MountPreview is
// the local name for the same thing. Of the five properties set here, kMountViewNamedProperty is
// the one AddTestWorldMountWindow checks for and adds to the master table.
ElementDesc TestWorldPlayerPreview(UIElementID id, int x, int y, int width, int height)
{
    ElementDesc view = Element(id, kMountPreviewClass, x, y, width, height);
    view.properties.SetUInt(kMountViewScene, kMountPreviewScene);
    view.properties.SetEnum(kMountViewMode, kMountViewCanvas);
    view.properties.SetEnum(kMountViewNamedProperty, kMountViewUnheldProperty);
    view.properties.SetEnum(kMountViewCameraRole, kMountViewDefaultRole);
    // A four-part value has to go through a PropertyValue of its own rather than a one-line
    // setter. All components are 1, plain white, so the light adds no tint to the previewed
    // colours.
    PropertyValue ambient(kMountViewAmbient);
    ambient.SetVector4(Color(1.0f, 1.0f, 1.0f, 1.0f));
    view.properties.Set(ambient);
    return view;
}

namespace {

ElementDesc MountPreview(UIElementID id, int x, int y, int width, int height)
{
    return TestWorldPlayerPreview(id, x, y, width, height);
}

// Returns an array property of structs, one for each page of the frame, each pairing a key with
// the ID of the page's element. It holds IDs only, so it can be built before the page elements
// exist, but both must come from F::kPages to agree.
PropertyValue MountPageList()
{
    using F = MountWindowFrame;
    using D = MountDisplayPanel;
    PropertyValue pages(D::kPageList);
    for (std::uint32_t i = 0; i < std::size(F::kPages); ++i) {
        PropertyValue entry(kMountPageEntry);
        // The payload pointer belongs to this pass's entry. Both members are set through it before
        // the entry is appended, so the array receives a complete struct.
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue key(D::kPageListKey), element(D::kPageListElement);
        // Keys count from 1 while the array counts from 0: for i = 0 the entry holds key 1 and
        // kPages[0], for i = 1 key 2 and kPages[1]. Reordering kPages therefore changes which key
        // opens which page.
        key.SetEnum(i + 1);
        element.SetEnum(F::kPages[i]);
        fields->SetMember(D::kPageListKey, key);
        fields->SetMember(D::kPageListElement, element);
        pages.Append(entry);
    }
    return pages;
}

// Ties a tab button to the page it opens, in the same struct form as the page list's entries.
// Among the entries of one menu just one should pass atStart as true, and the other pages should
// be hidden to match.
PropertyValue MountTopicEntry(UIElementID button, UIElementID page, bool atStart)
{
    PropertyValue entry(tabprop::kEntry);
    PropertyPayload* payload = entry.MakePayloadUnique();
    PropertyValue buttonValue(tabprop::kButton), pageValue(tabprop::kPage), start(tabprop::kSelectedAtStart);
    buttonValue.SetEnum(button);
    pageValue.SetEnum(page);
    start.SetBool(atStart);
    // Loops over pointers, so the three values are not copied into the braced list; each is filed
    // under its own property ID.
    for (const PropertyValue* field : {&buttonValue, &pageValue, &start}) payload->SetMember(field->GetPropertyID(), *field);
    return entry;
}

// The summary of the player's mount: its preview (dressed when the summary shows), its name with
// the rename button and the hidden edit group, its mode indicator and the (empty) bag view.
ElementDesc MountSummary()
{
    using F = MountWindowFrame;
    // Placed at 0, 0 with the display's size because its parent, the summary topic page, already
    // stands at the display's place. The positions of the children below are relative to this
    // element.
    ElementDesc summary = Element(F::kSummary, MountSummaryPanel::kClassId, 0, 0, F::kDisplayWidth, F::kDisplayHeight);
    summary.actions.push_back(MountPicture(kMountSummaryPicture));
    summary.AddChild(MountPreview(F::kSummaryPreview, F::kSummaryPreviewX, F::kSummaryPreviewY, F::kSummaryPreviewWidth,
                                  F::kSummaryPreviewHeight));
    // The name sits at 0, 0 inside a frame of its own size, so moving the frame moves the text
    // with it.
    ElementDesc nameFrame = Element(F::kSummaryNameFrame, kMountPanelType, F::kSummaryNameX, F::kSummaryNameY,
                                    F::kSummaryNameWidth, F::kSummaryNameHeight);
    ElementDesc name = Element(F::kSummaryName, kMountTextType, 0, 0, F::kSummaryNameWidth, F::kSummaryNameHeight);
    SetText(name, F::kSummaryMountName);
    nameFrame.AddChild(name);
    summary.AddChild(nameFrame);
    ElementDesc rename = Element(F::kSummaryRename, kMountButtonType, F::kSummaryRenameX, F::kSummaryRenameY,
                                 F::kSummaryRenameWidth, F::kSummaryRenameHeight);
    SetText(rename, u"Rename");
    summary.AddChild(rename);
    // Takes the same corner and width as the name frame, so once shown it lies over the name; that
    // is why it starts hidden. It is 60 high to hold two rows: the edit field at the top and the
    // buttons from 32 to 54. The field's height has to stay within 32 to keep clear of the
    // buttons.
    ElementDesc edit = Element(F::kSummaryEditGroup, kMountPanelType, F::kSummaryNameX, F::kSummaryNameY,
                               F::kSummaryNameWidth, 60);
    edit.properties.SetBool(uiprop::kHidden, true);
    edit.AddChild(Element(F::kSummaryNameEdit, kMountEditType, 0, 0, F::kSummaryNameWidth, F::kSummaryNameHeight));
    ElementDesc confirm = Element(F::kSummaryConfirm, kMountButtonType, 0, 32, 60, 22);
    SetText(confirm, u"OK");
    edit.AddChild(confirm);
    // OK ends at x = 60, so Cancel at 66 leaves a gap of 6 and ends at 142; the group's width must
    // allow for that.
    ElementDesc cancel = Element(F::kSummaryCancel, kMountButtonType, 66, 32, 76, 22);
    SetText(cancel, u"Cancel");
    edit.AddChild(cancel);
    summary.AddChild(edit);
    // Set against the right edge: starting 30 before it and 20 wide, it leaves a margin of 10. It
    // gets no picture or text here.
    summary.AddChild(Element(F::kSummaryMode, kMountPanelType, F::kDisplayWidth - 30, 8, 20, 20));
    return summary;
}

} // namespace

// Needs a master property table installed, since it looks definitions up through
// MasterProperty::Get(). It appends to the layout's local and surface files and leaves those
// already there; a second call on the same layout would append the same DIDs again.
void AddTestWorldMountWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = MountWindowFrame;
    using D = MountDisplayPanel;
    // A definition is added only if the table lacks it, so properties defined earlier are not
    // defined twice. The PropertyID{...} wrappers give every pair the same type, which a braced
    // list in a range-for needs. A property newly used in the tree may need a row here.
    for (const auto& [id, type] : {std::pair{D::kPageList, PropertyType::Array},
                                   std::pair{kMountPageEntry, PropertyType::Struct},
                                   std::pair{D::kPageListKey, PropertyType::Enum},
                                   std::pair{D::kPageListElement, PropertyType::Enum},
                                   std::pair{kMountViewNamedProperty, PropertyType::Enum},
                                   std::pair{PropertyID{tabprop::kEntries}, PropertyType::Array},
                                   std::pair{PropertyID{tabprop::kEntry}, PropertyType::Struct},
                                   std::pair{PropertyID{tabprop::kButton}, PropertyType::Enum},
                                   std::pair{PropertyID{tabprop::kPage}, PropertyType::Enum},
                                   std::pair{PropertyID{tabprop::kSelectedAtStart}, PropertyType::Bool},
                                   // The appearance picker's group grids run along their rows.
                                   std::pair{PropertyID{listprop::kRowFlow}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // Held by this function until the Release below. Whatever belongs in the layout has to be
    // added before WriteObject runs, because the file is made from the description as it stands
    // then.
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kMountWindowLayout);
    // The picker comes in three pieces that belong together: its definitions here, its element
    // inside the appearance panel, and its parts added to the layout beside the window.
    AddAppearancePickerDefinitions(layout);
    ElementDesc window = Element(F::kWindow, kMountPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(MountPicture(kMountWindowPicture));
    // Made hidden: the appearance panel dresses its preview only when the window opens.
    window.properties.SetBool(uiprop::kHidden, true);
    ElementDesc title = Element(F::kTitle, kMountTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Mounts");
    window.AddChild(title);
    // Starting 28 before the right edge and 20 wide, the button leaves 8 on its right, the same as
    // above it.
    ElementDesc close = Element(F::kClose, kMountButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc display = Element(F::kDisplay, D::kClassId, 0, 0, F::kDisplayWidth, F::kDisplayHeight);
    display.actions.push_back(MountPicture(kMountDisplayPicture));
    ElementDesc indicator =
        Element(F::kIndicator, kMountPanelType, F::kIndicatorX, F::kIndicatorY, F::kIndicatorSide, F::kIndicatorSide);
    // The order must follow kMountPagePictures. The indicator has no picture outside its states,
    // so the colour seen on it tells which page state it is in.
    const StateID states[3] = {D::kPageOneState, D::kPageTwoState, D::kPageThreeState};
    for (std::size_t i = 0; i < std::size(states); ++i) {
        StateDesc look;
        look.stateId = states[i];
        look.actions.push_back(MountPicture(kMountPagePictures[i]));
        indicator.AddState(look);
    }
    display.AddChild(indicator);
    // The list refers to the pages by ID, so it can be set before the page elements are added
    // below.
    display.properties.Set(MountPageList());
    for (std::size_t i = 0; i < std::size(F::kPages); ++i) {
        // All pages take the same rectangle and so lie over one another; each has its own face
        // colour to tell which one is seen.
        ElementDesc page = Element(F::kPages[i], RankTreePanel::kClassId, F::kPageX, F::kPageY, F::kPageWidth,
                                   F::kPageHeight);
        page.actions.push_back(MountPicture(kMountPageFacePictures[i]));
        display.AddChild(page);
    }
    // The topic menu spans the display's place and the tab strip above it, right of the title.
    const int menuY = F::kTabY;
    // The height is the strip above the display plus the display itself: with the tabs 30 above a
    // display 200 high, the menu is 30 + 200 = 230 high.
    ElementDesc menu = Element(F::kTopicMenu, kMountTabsType, F::kDisplayX, menuY, F::kDisplayWidth,
                               F::kDisplayY - menuY + F::kDisplayHeight);
    // The frame gives tab positions in the window, but a tab is a child of the menu, so the menu's
    // own x is taken off. The y is 0 because the menu begins at the tabs' y.
    ElementDesc displayTab = Element(F::kDisplayTab, kMountButtonType, F::kDisplayTabX - F::kDisplayX, 0, F::kTabWidth,
                                     F::kTabHeight);
    SetText(displayTab, u"Ranks");
    menu.AddChild(displayTab);
    ElementDesc summaryTab = Element(F::kSummaryTab, kMountButtonType, F::kSummaryTabX - F::kDisplayX, 0, F::kTabWidth,
                                     F::kTabHeight);
    SetText(summaryTab, u"Mount");
    menu.AddChild(summaryTab);
    // The offsets add up to the display's place in the window: the menu's menuY plus kDisplayY -
    // menuY is kDisplayY. Both topic pages use this rectangle.
    ElementDesc displayPage = Element(F::kDisplayTopic, kMountPanelType, 0, F::kDisplayY - menuY, F::kDisplayWidth,
                                      F::kDisplayHeight);
    displayPage.AddChild(display);
    menu.AddChild(displayPage);
    ElementDesc summaryPage = Element(F::kSummaryTopic, kMountPanelType, 0, F::kDisplayY - menuY, F::kDisplayWidth,
                                      F::kDisplayHeight);
    // Agrees with the false given for this topic in the entries below; if the starting tab
    // changes, both flags and this one change together.
    summaryPage.properties.SetBool(uiprop::kHidden, true);
    summaryPage.AddChild(MountSummary());
    menu.AddChild(summaryPage);
    {
        PropertyValue entries(tabprop::kEntries);
        EXPECT_TRUE(entries.Append(MountTopicEntry(F::kDisplayTab, F::kDisplayTopic, true)));
        EXPECT_TRUE(entries.Append(MountTopicEntry(F::kSummaryTab, F::kSummaryTopic, false)));
        menu.properties.Set(entries);
    }
    window.AddChild(menu);
    ElementDesc appearance = Element(F::kAppearance, MountAppearancePanel::kClassId, F::kAppearanceX, F::kAppearanceY,
                                     F::kAppearanceWidth, F::kAppearancePanelHeight);
    appearance.actions.push_back(MountPicture(kMountAppearancePicture));
    appearance.AddChild(MountPreview(F::kPreview, F::kPreviewX, F::kPreviewY, F::kPreviewWidth, F::kPreviewHeight));
    // The two rotate buttons share their x and size and differ only in y, so they stand in one
    // column.
    ElementDesc rotateLeft =
        Element(F::kRotateLeft, kMountButtonType, F::kRotateX, F::kRotateLeftY, F::kRotateWidth, F::kRotateHeight);
    SetText(rotateLeft, u"<");
    appearance.AddChild(rotateLeft);
    ElementDesc rotateRight =
        Element(F::kRotateRight, kMountButtonType, F::kRotateX, F::kRotateRightY, F::kRotateWidth, F::kRotateHeight);
    SetText(rotateRight, u">");
    appearance.AddChild(rotateRight);
    ElementDesc save = Element(F::kSave, kMountButtonType, F::kSaveX, F::kSaveY, F::kSaveWidth, F::kSaveHeight);
    SetText(save, u"Save");
    appearance.AddChild(save);
    // Uses Save's y and height, so the two buttons stay in one row when Save is moved.
    ElementDesc revert = Element(F::kRevert, kMountButtonType, F::kRevertX, F::kSaveY, F::kRevertWidth, F::kSaveHeight);
    SetText(revert, u"Revert");
    appearance.AddChild(revert);
    // The twelve numbers are positional: the picker's place and size, then its value's, then its
    // pop-up's. They are all plain numbers, so a swapped pair would compile and only show as a
    // misplaced part.
    appearance.AddChild(AppearancePickerElement(
        F::kPicker, {F::kPickerX, F::kPickerY, F::kPickerWidth, F::kPickerHeight, F::kPickerValueX, F::kPickerValueY,
                     F::kPickerValueWidth, F::kPickerValueHeight, F::kPickerPopupX, F::kPickerPopupY,
                     F::kPickerPopupWidth, F::kPickerPopupHeight}));
    {
        // The stat-tree slot and its bound entry; its key is the first screen's key type.
        using B = BindingSlotElement;
        constexpr PropertyID kUsable = 0x647;
        for (const auto& [id, type] : {std::pair{B::kSlotKey, PropertyType::Struct}, std::pair{B::kKeyType, PropertyType::Enum},
                                       std::pair{B::kIndexA, PropertyType::Int}, std::pair{B::kDragEnabled, PropertyType::Bool},
                                       std::pair{kUsable, PropertyType::Bool}, std::pair{B::kDragId, PropertyType::UInt32}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        // Makes two slots that differ in class, x and index and share their y, size and key type.
        // Another slot needs a row here with its own slot and entry IDs.
        for (const auto& [slotId, entryId, classId, x, index] :
             {std::tuple{F::kStatSlot, F::kStatEntry, StatTreeBindingSlotElement::kStatClassId, F::kStatSlotX,
                         F::kStatSlotIndex},
              std::tuple{F::kStateSlot, F::kStateEntry, PlayerStateBindingSlotElement::kPlayerStateClassId,
                         F::kStateSlotX, F::kStateSlotIndex}}) {
            ElementDesc slot = Element(slotId, classId, x, F::kStatSlotY, F::kStatSlotSide, F::kStatSlotSide);
            // Names the entry by ID; it must be the element added as this slot's child below,
            // which covers the slot completely.
            slot.properties.SetEnum(B::kBoundEntry, entryId);
            // The key is a struct filled through its writable sub-collection before it is set on
            // the slot. With the key type the same for both slots, the index is what tells their
            // keys apart.
            PropertyValue key(B::kSlotKey);
            key.GetWritableSubCollection()->SetEnum(B::kKeyType, kBindingSlotKeyType);
            key.GetWritableSubCollection()->SetInt(B::kIndexA, index);
            slot.properties.Set(B::kSlotKey, key);
            ElementDesc entry = Element(entryId, B::kEntryClass, 0, 0, F::kStatSlotSide, F::kStatSlotSide);
            entry.properties.SetBool(kUsable, true);
            entry.properties.SetBool(B::kDragEnabled, true);
            slot.AddChild(entry);
            appearance.AddChild(slot);
        }
        // The appearance panel keeps the stat-tree slot under its filter, so an applied trait that
        // names that key reaches it.
        constexpr PropertyID kSlotIdsEntry = 0x7E004FAA;
        for (const auto& [id, type] : {std::pair{MountAppearancePanel::kSlotIds, PropertyType::Array},
                                       std::pair{kSlotIdsEntry, PropertyType::Enum}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        // The list holds the stat-tree slot alone; the player-state slot is not in it.
        PropertyValue slotIds(MountAppearancePanel::kSlotIds);
        PropertyValue statSlot(kSlotIdsEntry);
        statSlot.SetEnum(F::kStatSlot);
        EXPECT_TRUE(slotIds.Append(statSlot));
        appearance.properties.Set(slotIds);
        // The window carries the same drag property as the slot entries. It is set down here
        // because the property's definition is checked for in this block, and it still comes
        // before the window is added to the layout.
        window.properties.SetBool(B::kDragEnabled, true);
    }
    window.AddChild(appearance);
    desc->AddElement(window);
    AddAppearancePickerParts(*desc);
    {
        using T = ToggleIndicatorPlace;
        // A second top-level element beside the window rather than inside it, so the window's
        // hidden flag does not cover it.
        ElementDesc toggle = Element(T::kPanel, kMountPanelType, T::kX, T::kY, T::kSide, T::kSide);
        AnchorToNearestEdges(toggle);
        toggle.actions.push_back(MountPicture(kTogglePanelPicture));
        // Taking the inset off twice centres the lamp: a panel of side 40 with an inset of 10
        // gives a square of 20 at 10, 10.
        ElementDesc lamp = Element(T::kIndicator, kMountPanelType, T::kIndicatorInset, T::kIndicatorInset,
                                   T::kSide - 2 * T::kIndicatorInset, T::kSide - 2 * T::kIndicatorInset);
        lamp.actions.push_back(MountPicture(kToggleIndicatorPicture));
        // Starts hidden, so the panel's own colour shows in the middle until the lamp is shown.
        lamp.properties.SetBool(uiprop::kHidden, true);
        toggle.AddChild(lamp);
        desc->AddElement(toggle);
    }
    datfiletest::BuildFile file;
    file.id = kMountWindowLayout;
    file.version = dataVersion;
    // Must run before the Release on the next line, since it reads the description.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // Checked before the move below, after which the bytes in file can no longer be relied on. An
    // empty result fails the test, but the file is still added.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    // Every picture is a single colour from the frame, so a pixel on the screen can be matched to
    // the element that drew it.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMountWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMountDisplayPicture, F::kDisplayColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kMountAppearancePicture, F::kAppearanceColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMountSummaryPicture, F::kSummaryColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTogglePanelPicture, ToggleIndicatorPlace::kColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kToggleIndicatorPicture, ToggleIndicatorPlace::kIndicatorColour, 16, dataVersion));
    // Runs over the picture array, so the frame must give at least as many page colours; the same
    // holds for the page faces in the next loop.
    for (std::size_t i = 0; i < std::size(kMountPagePictures); ++i)
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kMountPagePictures[i], F::kPageColours[i], 16, dataVersion));
    for (std::size_t i = 0; i < std::size(kMountPageFacePictures); ++i)
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kMountPageFacePictures[i], F::kPageFaces[i], 16, dataVersion));

    // The scene goes into a file of its own, under the DID that TestWorldPlayerPreview stores in
    // each preview. Without it the previews would name a scene this function never wrote.
    auto* scene = new UISceneDesc();
    scene->SetDID(kMountPreviewScene);
    // The camera is an entity with no data object behind it, hence the invalid DID.
    EntityDesc camera(UISceneObject::kKindCamera, InvalidDID);
    camera.label = RefString("Camera");
    // Behind is negative y and above is positive z: a distance of 5 and a height of 2 would give
    // (0, -5, 2). Only the origin is set; the frame's rotation stays as constructed.
    camera.frame.origin = Vec3(0.0f, -ModelPreviewPlace::kCameraDistance, ModelPreviewPlace::kCameraHeight);
    // The camera is the scene's sole entry; what the preview shows is not part of this file.
    scene->entries = {camera};
    datfiletest::BuildFile sceneFile;
    sceneFile.id = kMountPreviewScene;
    sceneFile.version = dataVersion;
    sceneFile.bytes = dbtest::WriteObject(*scene, dataVersion);
    scene->Release();
    EXPECT_FALSE(sceneFile.bytes.empty());
    layout.localFiles.push_back(std::move(sceneFile));
}

} // namespace testworld
