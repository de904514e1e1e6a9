/*
 * Builds one layout holding the pinned, item and world object tooltips, and appends it with two
 * solid pictures to the caller's client set. Each element is a tree of descriptions, filled with
 * its children and picture before it joins the layout, which is written to bytes at the end. Sizes
 * and colours come from the header's two structs, so a change there also changes what is built
 * here.
 */
#include "integration/support/social/TestWorldChatTooltips.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/gallery/TestWorldGalleryQueryLists.h"

namespace testworld {

namespace {

// Each picture id is used twice below, by an image action and by the surface written for it; the
// two uses must agree or the panel loses its colour.
constexpr DID kTooltipPinnedPicture = 0x41000F00, kObjectTooltipPicture = 0x41000F01;
constexpr std::uint32_t kTooltipPanelType = 14, kTooltipTextType = 16, kTooltipButtonType = 9, kTooltipListType = 7;
constexpr UIElementID kTooltipContainer = 0x10000FA4, kTooltipSectionList = 0x100006C7, kTooltipPinnedWindow = 0x100006E6,
                      kTooltipPinnedSections = 0x100006E7, kTooltipPinnedClose = 0x100006E9, kItemTooltipSections = 0x100006EB;

} // namespace

void AddTestWorldChatTooltips(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = ChatTooltipPlace;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(P::kLayout);
    // Hover tooltips are placed inside the container, which covers the window and draws nothing.
    desc->AddElement(Element(kTooltipContainer, kTooltipPanelType, 0, 0, 1024, 768));
    desc->AddElement(Element(kTooltipSectionList, kTooltipListType, 0, 0, P::kWidth, P::kHeight - 24));
    ElementDesc window = Element(kTooltipPinnedWindow, kTooltipPanelType, P::kX, P::kY, P::kWidth, P::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kTooltipPinnedPicture;
    window.actions.push_back(picture);
    // In the 180 by 64 window this list is 172 by 40 at (4, 20), so it ends at y 60 and leaves 4
    // pixels at both sides and below.
    window.AddChild(Element(kTooltipPinnedSections, kTooltipListType, 4, 20, P::kWidth - 8, P::kHeight - 24));
    // The button spans x 160 to 176 and y 2 to 18, clear of the list that starts at y 20.
    ElementDesc close = Element(kTooltipPinnedClose, kTooltipButtonType, P::kWidth - 20, 2, 16, 16);
    SetText(close, u"x");
    window.AddChild(close);
    desc->AddElement(window);
    // The item's own tooltip: its name line over the list its sections go into.
    ElementDesc item = Element(P::kItemTooltip, kTooltipPanelType, 0, 0, P::kWidth - 8, P::kHeight - 24);
    ElementDesc name = Element(0x10000F02, kTooltipTextType, 2, 2, P::kWidth - 12, 18);
    SetText(name, scripts::kPanelItemName);
    item.AddChild(name);
    // The name line ends at y 20, where this list begins; the whole item panel is 172 by 40, the
    // size of the pinned window's list.
    item.AddChild(Element(kItemTooltipSections, kTooltipListType, 0, 20, P::kWidth - 8, 16));
    desc->AddElement(item);
    // A world object's tooltip.
    using O = WorldObjectTooltipPlace;
    ElementDesc object = Element(O::kTooltip, kTooltipPanelType, 0, 0, O::kWidth, O::kHeight);
    auto* objectPicture = new SetImageAction();
    objectPicture->image = kObjectTooltipPicture;
    object.actions.push_back(objectPicture);
    ElementDesc objectName = Element(0x10000F04, kTooltipTextType, 4, 3, O::kWidth - 8, 18);
    SetText(objectName, u"Walker");
    object.AddChild(objectName);
    desc->AddElement(object);
    // The game UI's lists take their rows from the same layout: the named-bit list's row.
    desc->AddElement(GalleryNamedBitRow());
    datfiletest::BuildFile file;
    file.id = P::kLayout;
    file.version = dataVersion;
    // The bytes are taken before the layout is released, and with the version the file entry
    // carries.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTooltipPinnedPicture, P::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kObjectTooltipPicture, WorldObjectTooltipPlace::kColour, 32, dataVersion));
}

} // namespace testworld
