/*
 * Puts the data of the appearance window into the file lists of a ClientSetLayout.
 * AddTestWorldAppearanceWindow defines the properties first, then builds the element tree from the
 * frame, the two player panels and the picker, writes that tree to bytes, and last adds the
 * pictures and value names the elements refer to. The definitions have to come before the writing,
 * since a layout written earlier loses the properties it sets. The picker's definitions, element
 * and list parts are functions of their own, so that another layout can hold a picker too. Places,
 * sizes, ids and colours come from the header's structs.
 */
#include "integration/support/character/TestWorldAppearanceWindow.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "game/client/ui/character/sheet/appearance/AppearanceSetPanel.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "game/client/ui/character/sheet/appearance/PlayerAppearancePanel.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Each id stands in two places: in the image action of its element and in the surface file
// AddTestWorldAppearanceWindow writes. Both must agree for the element to show its colour.
constexpr DID kAppearanceFramePicture = 0x41000D30, kAppearanceRiderPicture = 0x41000D31,
              kAppearanceSetsPicture = 0x41000D32;
// Element classes given by number: 14 serves the plain containers and the value's image, 16 the
// title, 9 whatever is pressed.
constexpr std::uint32_t kAppearancePanelType = 14, kAppearanceTextType = 16, kAppearanceButtonType = 9;
// A view preset's record: the player's kind it is for and its value.
constexpr PropertyID kAppearancePresetRecord = 0x10003227;
// The one property of the levels object. The window opens from the level it holds.
constexpr PropertyID kAppearanceLevel = 0x10005AEA;
// The surfaces for these are written by AddTestWorldAppearanceWindow, so a picker or a choice
// built for another layout relies on that call for its pictures.
constexpr DID kPickerPicture = 0x41000D33, kPickerPopupPicture = 0x41000D34, kPickerChoicePicture = 0x41000D35;
constexpr std::uint32_t kTreeViewType = UIElement_TreeView::kClassNumber;

// Each call makes a new action, so no two elements share one. The callers push it straight onto an
// element's actions and keep no pointer to it.
SetImageAction* AppearancePicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

ElementDesc AppearanceButton(UIElementID id, int x, int y, int width, int height, const char16_t* text)
{
    ElementDesc button = Element(id, kAppearanceButtonType, x, y, width, height);
    SetText(button, text);
    return button;
}

// The player as he is: the player appearance panel and its model view, whose preview the panel
// loads with the player, with the view's arrows and its preset below it, and the panel's "Card"
// button beside the view.
ElementDesc AppearanceRider()
{
    using F = AppearanceWindowFrame;
    // Inside the panel's width of 250 the card button spans x 8 to 84 and the view 90 to 240, so
    // neither covers the other.
    ElementDesc rider = Element(F::kRider, PlayerAppearancePanel::kClassId, F::kRiderX, F::kRiderY, F::kRiderWidth,
                                F::kRiderHeight);
    rider.actions.push_back(AppearancePicture(kAppearanceRiderPicture));
    ElementDesc view = Element(F::kRiderView, ModelPreviewPanel::kClassId, F::kRiderViewX, F::kRiderViewY,
                               F::kRiderViewWidth, F::kRiderViewHeight);
    // The view names its parts by element id. These ids are those of the children added below, so
    // an id changed on one side has to change on the other.
    view.properties.SetEnum(ModelPreviewPanel::kPreviewId, F::kRiderPreview);
    view.properties.SetEnum(ModelPreviewPanel::kRotateLeftId, F::kRiderLeft);
    view.properties.SetEnum(ModelPreviewPanel::kRotateRightId, F::kRiderRight);
    view.properties.SetEnum(ModelPreviewPanel::kPresetIds[0], F::kRiderLow);
    view.AddChild(TestWorldPlayerPreview(F::kRiderPreview, F::kRiderPreviewX, F::kRiderPreviewY, F::kRiderPreviewWidth,
                                         F::kRiderPreviewHeight));
    // The buttons share one row below the preview: the preview ends at y 4 + 86 = 90, the row runs
    // from 92 to 114, and the view is 118 high. Across, they take x 8 to 44, 56 to 92 and 100 to
    // 144 of 150.
    view.AddChild(AppearanceButton(F::kRiderLeft, F::kRiderLeftX, F::kRiderArrowY, F::kRiderArrowWidth,
                                   F::kRiderArrowHeight, u"<"));
    view.AddChild(AppearanceButton(F::kRiderRight, F::kRiderRightX, F::kRiderArrowY, F::kRiderArrowWidth,
                                   F::kRiderArrowHeight, u">"));
    ElementDesc low =
        AppearanceButton(F::kRiderLow, F::kRiderLowX, F::kRiderArrowY, F::kRiderLowWidth, F::kRiderArrowHeight, u"Low");
    // The preset nests three deep: the list (an array) holds this record (a struct), which holds
    // the kind (an enum) and the value (a vector). The types match the definitions
    // AddTestWorldAppearanceWindow makes before it calls this function.
    PropertyValue preset(kAppearancePresetRecord), kind(ModelPreviewPanel::kPresetKind),
        value(ModelPreviewPanel::kPresetValue);
    kind.SetEnum(0);
    // The first component is the zoom (1.0) and the third the amount the view is lowered (0.8);
    // the second stays 0.
    value.SetVector3(Vec3(F::kRiderLowZoom, 0.0f, F::kRiderLowHeight));
    PropertyPayload* fields = preset.MakePayloadUnique();
    // EXPECT_NE marks the test failed but lets the function go on, so the check below is what
    // keeps a null payload from being used. The ASSERT forms are no choice here, as they need a
    // function that returns void.
    EXPECT_NE(fields, nullptr);
    if (fields != nullptr) {
        fields->SetMember(ModelPreviewPanel::kPresetKind, kind);
        fields->SetMember(ModelPreviewPanel::kPresetValue, value);
    }
    PropertyValue presets(ModelPreviewPanel::kPresetList);
    // The tree is put together from the leaves up: the record is filled before the list takes it,
    // the list before the button does, and the button before the view. Later changes to one of
    // these locals should not be counted on to reach the tree.
    EXPECT_TRUE(presets.Append(preset));
    low.properties.Set(presets);
    view.AddChild(low);
    rider.AddChild(view);
    rider.AddChild(AppearanceButton(F::kRiderCard, F::kRiderCardX, F::kRiderCardY, F::kRiderCardWidth,
                                    F::kRiderCardHeight, u"Card"));
    return rider;
}

// The appearance sets: the panel with its base view and its set view, each a model view whose
// preview the panel loads with the player.
ElementDesc AppearanceSets()
{
    using F = AppearanceWindowFrame;
    ElementDesc sets =
        Element(F::kSets, AppearanceSetPanel::kClassId, F::kSetsX, F::kSetsY, F::kSetsWidth, F::kSetsHeight);
    sets.actions.push_back(AppearancePicture(kAppearanceSetsPicture));
    const std::pair<std::uint32_t, std::uint32_t> views[] = {{F::kSetsBaseView, F::kSetsBasePreview},
                                                             {F::kSetsSetView, F::kSetsSetPreview}};
    // Runs parallel to the views above: index 0 is the base view at x 30 to 120, index 1 the set
    // view at x 160 to 250, inside a panel 280 wide. An entry added to one array needs its partner
    // in the other.
    const int xs[] = {F::kSetsBaseX, F::kSetsSetX};
    for (std::size_t i = 0; i < std::size(views); ++i) {
        ElementDesc view = Element(views[i].first, ModelPreviewPanel::kClassId, xs[i], F::kSetsViewY,
                                   F::kSetsViewWidth, F::kSetsViewHeight);
        view.properties.SetEnum(ModelPreviewPanel::kPreviewId, views[i].second);
        // These views have no arrows or presets, so the preview starts at 0, 0 and fills its view.
        view.AddChild(TestWorldPlayerPreview(views[i].second, 0, 0, F::kSetsViewWidth, F::kSetsViewHeight));
        sets.AddChild(view);
    }
    return sets;
}

} // namespace

// Only the outer id is the caller's. The value button, its image, the popup and the list carry the
// fixed ids of MountAppearancePicker, so two pickers hold equal inner ids and are told apart by
// their own id alone.
ElementDesc AppearancePickerElement(UIElementID id, const AppearancePickerBox& box)
{
    using K = MountAppearancePicker;
    using Q = AppearancePickerPlace;
    ElementDesc picker = Element(id, K::kClassId, box.x, box.y, box.width, box.height);
    picker.actions.push_back(AppearancePicture(kPickerPicture));
    picker.properties.SetEnum(K::kMode, Q::kMode);
    ElementDesc value =
        AppearanceButton(K::kValueButton, box.valueX, box.valueY, box.valueWidth, box.valueHeight, u"Value");
    // A square as high as the button, set against its right end: with a button of 94 by 22 it
    // starts at 94 - 22 = 72. The button must be at least as wide as it is high, or the image
    // would start left of it.
    value.AddChild(
        Element(K::kValueImage, kAppearancePanelType, box.valueWidth - box.valueHeight, 0, box.valueHeight, box.valueHeight));
    picker.AddChild(value);
    ElementDesc popup = Element(K::kPopup, kAppearancePanelType, box.popupX, box.popupY, box.popupWidth, box.popupHeight);
    popup.actions.push_back(AppearancePicture(kPickerPopupPicture));
    // The list covers the whole popup, so the popup's own picture shows only where the list draws
    // nothing.
    popup.AddChild(Element(K::kChoiceList, kTreeViewType, 0, 0, box.popupWidth, box.popupHeight));
    picker.AddChild(popup);
    return picker;
}

void AddAppearancePickerDefinitions(clcachetest::ClientSetLayout& layout)
{
    using K = MountAppearancePicker;
    // An id the master table already knows is skipped: its earlier definition and type stand. Call
    // this before the layout that holds the picker is written.
    for (const auto& [id, type] : {std::pair{K::kMode, PropertyType::Enum}, std::pair{K::kColumns, PropertyType::Int},
                                   std::pair{K::kPlayerBits, PropertyType::BitSet},
                                   std::pair{K::kHiddenGroups, PropertyType::Array},
                                   std::pair{K::kHiddenGroupValue, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
}

void AddAppearancePickerParts(LayoutDesc& mountLayout)
{
    using K = MountAppearancePicker;
    using Q = AppearancePickerPlace;
    // The group and the choice become top elements of the mount window's layout, not children of a
    // picker: the picker makes its list's contents from them.
    ElementDesc group = Element(K::kGroup, kAppearancePanelType, 0, 0, Q::kGroupWidth, Q::kGroupHeight);
    // Both states carry their id and nothing else, so the group has them to enter while its look
    // stays the same.
    for (const StateID state : {K::kGroupState, K::kUngroupedState}) {
        StateDesc look;
        look.stateId = state;
        group.AddState(look);
    }
    // The grid's columns are the picker's to set: its choices run along the rows.
    ElementDesc grid = Element(K::kGroupGrid, kTreeViewType, 0, 0, Q::kGroupWidth, Q::kGroupHeight);
    grid.properties.SetBool(listprop::kRowFlow, true);
    group.AddChild(grid);
    mountLayout.AddElement(group);
    // Added beside the group rather than inside its grid, because it is the pattern for each
    // choice and not a choice itself.
    ElementDesc choice = Element(K::kChoice, kAppearanceButtonType, 0, 0, Q::kChoiceWidth, Q::kChoiceHeight);
    choice.actions.push_back(AppearancePicture(kPickerChoicePicture));
    mountLayout.AddElement(choice);
}

void AddTestWorldAppearanceWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = AppearanceWindowFrame;
    // These have to be known before WriteObject runs below. The master property table is used
    // without a null check, so it must exist by the time this function is called.
    for (const auto& [id, type] : {std::pair{ModelPreviewPanel::kPreviewId, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kRotateLeftId, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kRotateRightId, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kPresetIds[0], PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kPresetList, PropertyType::Array},
                                   std::pair{ModelPreviewPanel::kPresetKind, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kPresetValue, PropertyType::Vector3},
                                   std::pair{kAppearancePresetRecord, PropertyType::Struct},
                                   std::pair{ModelPreviewPanel::kToggled, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    AddAppearancePickerDefinitions(layout);
    if (MasterProperty::Get()->FindDefinition(kAppearanceLevel) == nullptr)
        AddMasterDefinitions(layout, {{kAppearanceLevel, PropertyType::Int}});
    {
        PropertyCollection levels;
        // Level 0 lets every player open the window. A higher number would keep it shut for
        // players below that level.
        levels.SetInt(kAppearanceLevel, 0);
        datfiletest::BuildFile file;
        file.id = kAppearanceLevels;
        file.version = dataVersion;
        file.bytes = proptest::WriteDBProperties(kAppearanceLevels, levels);
        layout.gameLogicFiles.push_back(std::move(file));
    }
    // This reference is held until the bytes are written and given up by Release below; desc must
    // not be used after that. Its id has to equal the id of the file that carries it.
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kAppearanceWindowLayout);
    // The window the controller sizes to the display; it shows nothing of its own.
    ElementDesc window = Element(F::kWindow, kAppearancePanelType, 0, 0, 1024, 768);
    // The frame covers x 250 to 810 and y 180 to 350 of the window.
    ElementDesc frame = Element(F::kFrame, kAppearancePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    frame.actions.push_back(AppearancePicture(kAppearanceFramePicture));
    ElementDesc title = Element(F::kTitle, kAppearanceTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Appearance");
    frame.AddChild(title);
    // The button starts at 560 - 28 = 532 and is 20 wide, which leaves 8 to the frame's right
    // edge, the same as above it.
    frame.AddChild(AppearanceButton(F::kClose, F::kWidth - 28, 8, 20, 20, u"X"));
    frame.AddChild(AppearanceRider());
    frame.AddChild(AppearanceSets());
    window.AddChild(frame);
    {
        using Q = AppearancePickerPlace;
        // The numbers follow the field order of AppearancePickerBox: the picker's box, then the
        // button's, then the popup's. All are ints, so a swapped pair still compiles. The picker
        // is the window's child and not the frame's, since its y of 360 lies below the frame's end
        // at 350.
        window.AddChild(AppearancePickerElement(Q::kElement, {Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kValueX, Q::kValueY,
                                                              Q::kValueWidth, Q::kValueHeight, Q::kPopupX, Q::kPopupY,
                                                              Q::kPopupWidth, Q::kPopupHeight}));
    }
    desc->AddElement(window);
    // The same key's layout gives the option reward list its items.
    desc->AddElement(OptionRewardItemElement());
    datfiletest::BuildFile file;
    file.id = kAppearanceWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // Empty bytes mean the layout was not written. The test is then marked failed, but the file is
    // still added and the rest is built.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAppearanceFramePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kAppearanceRiderPicture, F::kRiderColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAppearanceSetsPicture, F::kSetsColour, 32, dataVersion));
    using Q = AppearancePickerPlace;
    for (const auto& [picture, colour] : {std::pair{kPickerPicture, Q::kColour}, std::pair{kPickerPopupPicture, Q::kPopupColour},
                                          std::pair{kPickerChoicePicture, Q::kChoiceColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 16, dataVersion));
    // The appearance values by name, which the picker lists in this order and shows as its tips.
    dbtest::EnumMapperContent values;
    // Both tables use the keys of kOfferedValues and must stay in step with it. The player owns 1
    // and 3, so "Bay" and "Black" appear among the ungrouped choices, and "Grey" appears through
    // group 7.
    values.names = {{1, "Bay"}, {2, "Grey"}, {3, "Black"}};
    values.texts = {{1, u"Bay"}, {2, u"Grey"}, {3, u"Black"}};
    datfiletest::BuildFile valuesFile;
    valuesFile.id = Q::kValueNames;
    valuesFile.version = dataVersion;
    valuesFile.bytes = dbtest::WriteEnumMapper(Q::kValueNames, values);
    layout.generalFiles.push_back(std::move(valuesFile));
    // Ties the enumeration's key to the file just added, so that a lookup by the key finds these
    // names.
    layout.enumEntries.push_back({Q::kValueNamesKey, Q::kValueNames});
}

} // namespace testworld
