/*
 * Builds the credits screen as one layout file plus a plain-coloured surface for each of its two
 * pictures. The layout's image actions refer to those surfaces by id, and the text panel's
 * properties tie it to its text element, the table of lines and the page time. The table's id is
 * looked up in the test world's text keys, so those must include the credits key.
 */
#include "integration/support/frontend/TestWorldCredits.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kCreditsPicture = 0x41000F83, kCreditsPanelPicture = 0x41000DBC;
constexpr std::uint32_t kCreditsPlainType = 14, kCreditsTextType = 16;
// The background, the picture element and the text panel with its text (the panel names its text
// element, the credit lines' table and its seconds a page).
constexpr UIElementID kCreditsBackground = 0x10000F83, kCreditsPictureElement = 0x10000DBF, kCreditsPanel = 0x10000DBC,
                      kCreditsText = 0x10000DBD;
constexpr PropertyID kCreditsTextId = 0x100011C5, kCreditsTable = 0x100009A7, kCreditsPageSeconds = 0x100010F2;

// Each call makes a new action, so the background and the panel do not share one.
SetImageAction* CreditsImage(DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    return image;
}

// Returns the first table listed under the credits key, or InvalidDID when there is none, which
// the caller checks.
DID CreditsTable()
{
    for (const auto& [key, did] : TestWorldTextKeys())
        if (key == kCreditsTextKey) return did;
    return InvalidDID;
}

} // namespace

void AddTestWorldCredits(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using C = CreditsPlace;
    // The types declared here match the setters used on the panel below: SetEnum, SetUInt and
    // SetFloat. A change to one needs the same change to the other.
    AddMasterDefinitions(layout, {{kCreditsTextId, PropertyType::Enum},
                                  {kCreditsTable, PropertyType::UInt32},
                                  {kCreditsPageSeconds, PropertyType::Float}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kCreditsLayout);
    ElementDesc background = Element(kCreditsBackground, kCreditsPlainType, 0, 0, C::kWidth, C::kHeight);
    background.actions.push_back(CreditsImage(kCreditsPicture));
    desc->AddElement(background);
    desc->AddElement(Element(kCreditsPictureElement, kCreditsPlainType, 0, 0, 64, 64));
    // The panel is centred on the screen: (1024 - 400) / 2 = 312 across and (768 - 400) / 2 = 184
    // down.
    ElementDesc panel = Element(kCreditsPanel, kCreditsPlainType, C::kPanelX, C::kPanelY, C::kPanelWidth, C::kPanelHeight);
    panel.actions.push_back(CreditsImage(kCreditsPanelPicture));
    panel.properties.SetEnum(kCreditsTextId, kCreditsText);
    const DID table = CreditsTable();
    // A missing table fails the test but does not stop the build: the layout is still written,
    // with InvalidDID as its table.
    EXPECT_NE(table, InvalidDID) << "the credit lines have no table";
    panel.properties.SetUInt(kCreditsTable, table);
    panel.properties.SetFloat(kCreditsPageSeconds, C::kPageSeconds);
    panel.AddChild(Element(kCreditsText, kCreditsTextType, 130, 0, 140, 40));
    desc->AddElement(panel);
    datfiletest::BuildFile file;
    file.id = kCreditsLayout;
    file.version = dataVersion;
    // The bytes are written before the release below, after which the description is no longer
    // used.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    // These files are appended without a search for the same id, so a second call on one layout
    // would add them twice.
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCreditsPicture, C::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCreditsPanelPicture, C::kPanelColour, 32, dataVersion));
}

} // namespace testworld
