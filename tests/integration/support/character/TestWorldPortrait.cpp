#include "integration/support/character/TestWorldPortrait.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr PropertyID kPortraitRecordKind = 0x10005C85;
constexpr DID kPortraitPicture = 0x41000470;
constexpr std::uint32_t kPortraitPanelType = 14, kPortraitArgbFormat = 21;

std::vector<std::uint8_t> PortraitFacePixels()
{
    using P = WalkerPortrait;
    std::vector<std::uint8_t> rows;
    rows.reserve(P::kPictureSize * P::kPictureSize * 4);
    for (std::uint32_t y = 0; y < P::kPictureSize; ++y)
        for (std::uint32_t x = 0; x < P::kPictureSize; ++x) {
            const std::uint32_t argb = y < P::kHairRows ? P::kHairColour : P::kFaceColour;
            for (int shift : {0, 8, 16, 24}) rows.push_back(static_cast<std::uint8_t>(argb >> shift));
        }
    return rows;
}

} // namespace

void AddTestWorldPortrait(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = WalkerPortrait;
    if (MasterProperty::Get()->FindDefinition(kPortraitRecordKind) == nullptr)
        AddMasterDefinitions(layout, {{kPortraitRecordKind, PropertyType::Enum}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(P::kLayout);
    ElementDesc face = Element(P::kElement, kPortraitPanelType, 0, 0, 24, 24);
    auto* picture = new SetImageAction();
    picture->image = kPortraitPicture;
    face.actions.push_back(picture);
    desc->AddElement(face);
    datfiletest::BuildFile file;
    file.id = P::kLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSurface(kPortraitPicture, P::kPictureSize, P::kPictureSize,
                                                            kPortraitArgbFormat, PortraitFacePixels(), dataVersion));
}

void SetWalkerPortraitKind(PropertyCollection& record)
{
    record.SetEnum(kPortraitRecordKind, WalkerPortrait::kKind);
}

std::uint32_t TestWorldKindLayoutListKey()
{
    return kRecordKindLayoutListKey;
}

std::vector<std::uint32_t> TestWorldKindLayouts()
{
    return {WalkerPortrait::kKind, WalkerPortrait::kElement};
}

std::uint32_t TestWorldRecordGroupListKey()
{
    return kRecordGroupListKey;
}

std::vector<std::uint32_t> TestWorldRecordGroups()
{
    return {scripts::kWalkerScriptObject, scripts::kWalkerScriptObject};
}

} // namespace testworld
