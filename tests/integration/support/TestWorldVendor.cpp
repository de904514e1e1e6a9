/*
 * Makes the vendor window's layout record and the two one-colour surfaces behind it, and appends
 * them to the data set's file lists. The window holds a title, a close button and one page with a
 * picture of its own. The layout object lives just long enough to be written to bytes, and its
 * pictures find their surfaces through the shared ids.
 */
#include "integration/support/TestWorldVendor.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kVendorPicture = 0x410003D0, kVendorPagePicture = 0x410003D1;
constexpr std::uint32_t kVendorPanelType = 14, kVendorTextType = 16, kVendorButtonType = 9;

void VendorPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldVendor(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = VendorFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kVendorLayout);
    ElementDesc window = Element(F::kWindow, kVendorPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    VendorPicture(window, kVendorPicture);
    ElementDesc title = Element(F::kTitle, kVendorTextType, 10, 6, 120, 18);
    SetText(title, u"Vendor");
    window.AddChild(title);
    // The right edge lies at kWidth - 28 + 20, 8 pixels inside the window, so the button keeps its
    // place when kWidth changes.
    ElementDesc close = Element(F::kCloseButton, kVendorButtonType, F::kWidth - 28, 6, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc page = Element(F::kExchangePage, kVendorPanelType, F::kPageX, F::kPageY, F::kPageWidth, F::kPageHeight);
    VendorPicture(page, kVendorPagePicture);
    window.AddChild(page);
    desc->AddElement(window);

    datfiletest::BuildFile file;
    file.id = kVendorLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // The bytes are in the file by now, so this function is done with the layout object; the
    // release must not move above WriteObject, which reads it.
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kVendorPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kVendorPagePicture, F::kPageColour, 32, dataVersion));
}

} // namespace testworld
