/*
 * Builds the layout a theater scene plays on and adds it, with the progress strip's surface, to
 * the client set. Stage, picture window and progress window are separate roots of one descriptor,
 * none a child of another. The stage carries a message action that reports it up, and the strip's
 * image action names the surface added at the end.
 */
#include "integration/support/world/TestWorldTheaterStage.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr std::uint32_t kStagePlainType = 14, kStageTextType = 16, kStageMeterType = 17;
constexpr std::uint32_t kProgressClass = 0x10000079;
constexpr DID kProgressPicture = 0x410005D4;

} // namespace

void AddTestWorldTheaterStage(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using S = TheaterStagePlace;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(S::kLayout);
    ElementDesc stage = Element(S::kStage, kStagePlainType, 0, 0, 32, 32);
    // Every draw takes it: the stage is up the moment it is made.
    auto* up = new SendMessageAction();
    // The action's field is signed; 0x10000009 is below 0x80000000, so the cast keeps its value.
    up->messageType = static_cast<std::int32_t>(S::kStageUpMessage);
    up->probability = 1.0f;
    stage.actions.push_back(up);
    desc->AddElement(stage);
    ElementDesc picture = Element(S::kPicture, kStagePlainType, 0, 0, 32, 32);
    picture.AddChild(Element(S::kImage, kStagePlainType, 0, 0, 32, 32));
    picture.AddChild(Element(S::kMedia, kStagePlainType, 0, 0, 32, 32));
    picture.AddChild(Element(S::kCaption, kStageTextType, 0, 0, 32, 16));
    desc->AddElement(picture);
    ElementDesc progress = Element(S::kProgress, kProgressClass, S::kProgressX, S::kProgressY, S::kProgressWidth,
                                   S::kProgressHeight);
    auto* strip = new SetImageAction();
    strip->image = kProgressPicture;
    progress.actions.push_back(strip);
    progress.AddChild(Element(S::kProgressBar, kStageMeterType, 0, 0, S::kProgressWidth, S::kProgressHeight));
    // The text is inset by 8 on both sides, 200 - 16 = 184 wide, and by 3 above and below: 3 + 18
    // + 3 = 24, the strip's height. It follows the bar as a sibling, not as its child.
    progress.AddChild(Element(S::kProgressText, kStageTextType, 8, 3, S::kProgressWidth - 16, 18));
    desc->AddElement(progress);
    datfiletest::BuildFile file;
    file.id = S::kLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kProgressPicture, S::kProgressColour, 32, dataVersion));
}

} // namespace testworld
