/*
 * Builds the quantity dialog as client data: one window element with its children, serialised into
 * a local file, plus a solid surface for the frame and another for the confirm button. The element
 * ids are fixed here, while the places and colours that other code can rely on come from
 * QuantityFrame.
 */
#include "integration/support/items/TestWorldQuantity.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kQuantityPicture = 0x41000387, kQuantityConfirmPicture = 0x41000388;
constexpr std::uint32_t kQuantityPanelType = 14, kQuantityTextType = 16, kQuantityButtonType = 9;
// The dialog, its prompt, label, count field and hint, its confirm and cancel buttons, and the
// maximum, half, one, minus and plus buttons.
constexpr std::uint32_t kQuantityWindow = 0x100005C0, kQuantityPrompt = 0x100005C2, kQuantityLabel = 0x100005C3,
                        kQuantityCount = 0x100005C5, kQuantityHint = 0x100005C6, kQuantityConfirm = 0x100005C8,
                        kQuantityCancel = 0x100005C9;
// Count buttons that get an element each but no size, so their ids exist in the dialog without
// covering any of it.
constexpr std::uint32_t kQuantityCountButtons[] = {0x10001437, 0x10001438, 0x10001439, 0x1000143A, 0x1000143B};

// Adds an image action to the element and leaves the pointer with desc.actions.
void QuantityPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldQuantity(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = QuantityFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kQuantityLayout);
    ElementDesc window = Element(kQuantityWindow, kQuantityPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    QuantityPicture(window, kQuantityPicture);
    // These children must stay out of the frame's clear area, x 140 to 196 and y 28 to 52. The
    // prompt ends at y 24, the count field at x 134, and the hint and confirm button start below
    // at 60 and 56.
    window.AddChild(Element(kQuantityPrompt, kQuantityTextType, 10, 6, F::kWidth - 20, 18));
    window.AddChild(Element(kQuantityLabel, kQuantityTextType, 10, 30, 60, 18));
    window.AddChild(Element(kQuantityCount, kQuantityTextType, 74, 30, 60, 18));
    window.AddChild(Element(kQuantityHint, kQuantityTextType, 10, 60, 90, 18));
    ElementDesc confirm =
        Element(kQuantityConfirm, kQuantityButtonType, F::kConfirmX, F::kConfirmY, F::kConfirmWidth, F::kConfirmHeight);
    // The button has its own picture, so its colour stands out from the frame's.
    QuantityPicture(confirm, kQuantityConfirmPicture);
    window.AddChild(confirm);
    // Cancel is present but has no size, like the count buttons below, so it offers no area to
    // press.
    window.AddChild(Element(kQuantityCancel, kQuantityButtonType, 0, 0, 0, 0));
    for (std::uint32_t button : kQuantityCountButtons)
        window.AddChild(Element(button, kQuantityButtonType, 0, 0, 0, 0));
    desc->AddElement(window);

    datfiletest::BuildFile file;
    file.id = kQuantityLayout;
    file.version = dataVersion;
    // Serialising comes before Release, which gives up this function's reference. The emptiness
    // check does not stop the function: the file and surfaces are added even when it fails.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kQuantityPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kQuantityConfirmPicture, F::kConfirmColour, 32, dataVersion));
}

} // namespace testworld
