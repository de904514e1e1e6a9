/*
 * Builds the placement window's layout, with the view, its item slot and its four sliders, and
 * adds it and its two solid pictures to the client set. The element tree is put together from the
 * inside out, then serialised to one local file. Property definitions the sliders and the slot's
 * icon rely on are added to the set along the way, each only if the installed master table lacks
 * it. With no table installed, those definitions are skipped and the layout is still written.
 */
#include "integration/support/prompts/TestWorldPlacementWindow.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr DID kPlacementWindowPicture = 0x41000C50, kPlacementViewPicture = 0x41000C51;
constexpr std::uint32_t kPlacementPanelType = 14, kPlacementButtonType = 9, kPlacementSliderType = 5;
// The item slot's class and the icon child it draws its item in.
constexpr std::uint32_t kPlacementSlotClass = 0x10000081, kPlacementIconClass = 0x100000A7;
constexpr UIElementID kPlacementSlotIcon = 0x100000E4;
// The slot kind the view gives its slot's icon, which a container's placement drop reads.
constexpr PropertyID kPlacementKind = PlacementAdjustPanel::kPlacementValue;

SetImageAction* Picture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

} // namespace

void AddTestWorldPlacementWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = PlacementWindowFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kPlacementWindowLayout);
    ElementDesc window = Element(F::kWindow, kPlacementPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(Picture(kPlacementWindowPicture));
    // 170 - 28 = 142, and 20 more is 162, which leaves 8 pixels to the window's right edge.
    ElementDesc close = Element(F::kClose, kPlacementButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc view =
        Element(F::kView, PlacementAdjustPanel::kClassId, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight);
    view.actions.push_back(Picture(kPlacementViewPicture));
    ElementDesc slot = Element(F::kSlot, kPlacementSlotClass, F::kSlotX, F::kSlotY, F::kSlotSize, F::kSlotSize);
    // The icon covers the whole slot, without the inset border and the face that the option
    // panel's slot has.
    slot.AddChild(Element(kPlacementSlotIcon, kPlacementIconClass, 0, 0, F::kSlotSize, F::kSlotSize));
    view.AddChild(slot);
    // The sliders (class 5) and their reset buttons. A stepped bar keeps its step and value in
    // properties of its own.
    for (const auto& [id, type] : {std::pair{PropertyID{barprop::kSlider}, PropertyType::Bool},
                                   std::pair{PropertyID{barprop::kHorizontal}, PropertyType::Bool},
                                   std::pair{PropertyID{barprop::kStepped}, PropertyType::Bool},
                                   std::pair{PropertyID{barprop::kSteps}, PropertyType::Int},
                                   std::pair{PropertyID{barprop::kStep}, PropertyType::Int},
                                   std::pair{PropertyID{barprop::kValue}, PropertyType::Float}})
        if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, type}});
    // Adds one slider and its reset button at the same height in the view. Just the three flags
    // are set on the slider; the step count, step and value have definitions above but get no
    // value from this layout. The calls must come before the view is added to the window.
    const auto bar = [&](UIElementID barId, UIElementID resetId, int y) {
        ElementDesc slider = Element(barId, kPlacementSliderType, F::kBarX, y, F::kBarWidth, F::kBarHeight);
        slider.properties.SetBool(barprop::kSlider, true);
        slider.properties.SetBool(barprop::kHorizontal, true);
        slider.properties.SetBool(barprop::kStepped, true);
        view.AddChild(slider);
        view.AddChild(Element(resetId, kPlacementButtonType, F::kResetX, y, F::kResetSize, F::kResetSize));
    };
    using P = PlacementAdjustPanel;
    bar(P::kRotationSlider, P::kRotationReset, F::kRotationY);
    // Slider k and reset button k belong to the same axis, so the two id arrays and kOffsetY must
    // keep one order. The rows start at 4, 20, 36 and 52 and are 12 high, which leaves 4 pixels
    // between them; the last ends at 64, inside the view's 70.
    for (std::size_t k = 0; k < 3; ++k) bar(P::kOffsetSliders[k], P::kAxisResets[k], F::kOffsetY[k]);
    window.AddChild(view);
    desc->AddElement(window);
    // This layout never sets the property itself. Its definition goes into the set for the code
    // that gives the slot's icon its kind at run time.
    if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(kPlacementKind) == nullptr)
        AddMasterDefinitions(layout, {{kPlacementKind, PropertyType::Enum}});
    datfiletest::BuildFile file;
    file.id = kPlacementWindowLayout;
    file.version = dataVersion;
    // Serialising has to come before the Release, which gives up this function's hold on the
    // description.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPlacementWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlacementViewPicture, F::kViewColour, 32, dataVersion));
}

} // namespace testworld
