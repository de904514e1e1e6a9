/*
 * Builds one layout from two plate roots and a target marker, writes it out as a file of the
 * client set, and adds the plain-coloured surface the marker shows. Plate supplies both roots, so
 * they differ in their id alone. The descriptor is used only within the call: the layout argument
 * keeps its written bytes and the surface.
 */
#include "integration/support/world/TestWorldNameplates.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr std::uint32_t kPlateType = 14, kPlateTextType = 16;
// The plate roots (a plate and the target's) and the texts each holds.
constexpr UIElementID kPlateRoot = 0x1000036E, kTargetPlateRoot = 0x10000374, kPlateName = 0x1000036F,
                      kPlateTitle = 0x10000370, kTargetMarker = 0x1000327F;
constexpr DID kTargetMarkerPicture = 0x41A3B171;

ElementDesc Plate(UIElementID id)
{
    using P = NameplatePlace;
    // Two lines of 16 give a root of 120 by 32: the name fills the upper 16 and the title starts
    // at y 16, so the two never overlap.
    ElementDesc plate = Element(id, kPlateType, 0, 0, P::kWidth, 2 * P::kLineHeight);
    plate.AddChild(Element(kPlateName, kPlateTextType, 0, 0, P::kWidth, P::kLineHeight));
    plate.AddChild(Element(kPlateTitle, kPlateTextType, 0, P::kLineHeight, P::kWidth, P::kLineHeight));
    return plate;
}

} // namespace

void AddTestWorldNameplates(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kPlateLayout);
    desc->AddElement(Plate(kPlateRoot));
    desc->AddElement(Plate(kTargetPlateRoot));
    ElementDesc marker = Element(kTargetMarker, kPlateType, 0, 0, TargetMarkerPlace::kWidth, TargetMarkerPlace::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kTargetMarkerPicture;
    marker.actions.push_back(picture);
    desc->AddElement(marker);
    datfiletest::BuildFile file;
    file.id = kPlateLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // A failed expectation does not end the function: an empty file would still be added, with the
    // test marked as failed.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTargetMarkerPicture, TargetMarkerPlace::kColour, 32, dataVersion));
}

} // namespace testworld
