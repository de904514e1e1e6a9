/*
 * Builds the container window's layout out of element descriptions, serialises it and hands the
 * bytes to the client file set under construction, together with two solid-colour pictures.
 * Elements name their pictures by DID only, so each DID set on an element needs a surface file of
 * the same DID in that set. The constants in the anonymous namespace keep the two sides in step.
 */
#include "integration/support/items/TestWorldContainer.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kContainerPicture = 0x410004B0, kContainerButtonPicture = 0x410004B1;
constexpr std::uint32_t kContainerPanelType = 14, kContainerButtonType = 9, kContainerListType = 7;
// The window (its hover text the object's name), the contents panel with the item list, the take-all and
// close buttons and the element that takes the container kind's look.
constexpr std::uint32_t kContainerWindow = 0x10000364, kContainerContents = 0x10000366, kContainerList = 0x1000034D,
                        kContainerTakeAll = 0x1000036C, kContainerClose = 0x10000367, kContainerLook = 0x10000368;

// Adds to the actions already there instead of replacing them, so a second call on one element
// would leave it with two image actions.
void ContainerPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldContainer(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ContainerFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kContainerLayout);
    ElementDesc window = Element(kContainerWindow, kContainerPanelType, 0, 0, F::kWidth, F::kHeight);
    ContainerPicture(window, kContainerPicture);
    // With a window width of 160 the contents are 144 wide, 8 in from either side. They end at y
    // 64, which is 6 above the take-all button at 70.
    ElementDesc contents = Element(kContainerContents, kContainerPanelType, 8, 24, F::kWidth - 16, 40);
    contents.AddChild(Element(kContainerList, kContainerListType, 0, 0, F::kWidth - 16, 40));
    window.AddChild(contents);
    window.AddChild(Element(kContainerLook, kContainerPanelType, 0, 0, 0, 0));
    // Spans x 138 to 156, so 4 stay free at the right edge as at the top.
    ElementDesc close = Element(kContainerClose, kContainerButtonType, F::kWidth - 22, 4, 18, 18);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc takeAll =
        Element(kContainerTakeAll, kContainerButtonType, F::kButtonX, F::kButtonY, F::kButtonWidth, F::kButtonHeight);
    ContainerPicture(takeAll, kContainerButtonPicture);
    window.AddChild(takeAll);
    desc->AddElement(window);

    datfiletest::BuildFile file;
    file.id = kContainerLayout;
    file.version = dataVersion;
    // The bytes must be taken before Release gives up this function's reference to the layout.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kContainerPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kContainerButtonPicture, F::kButtonColour, 32, dataVersion));
}

} // namespace testworld
