/*
 * Builds the quest dialog as a layout file in memory and gives it to the test client set with its
 * two solid pictures. AddTestWorldQuest assembles one window element with its children, puts it in
 * a layout description, serialises that and moves the bytes into the local files; the pictures go
 * to the surface files under the ids the image actions name. AddTestWorldQuestDefinitions stands
 * apart: it extends the property table it is handed, and has to run before anything relies on the
 * definitions of the page data and page kind.
 */
#include "integration/support/records/TestWorldQuest.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kQuestPicture = 0x41000385, kQuestPagePicture = 0x41000386;
constexpr std::uint32_t kQuestPanelType = 14, kQuestTextType = 16, kQuestButtonType = 9, kQuestListType = 7;
// The dialog, its title, page text, buttons, reward list and record part, and its seven pages
// (the text page of kind 1 is the fourth).
constexpr std::uint32_t kQuestWindow = 0x1000054C, kQuestTitle = 0x1000054F, kQuestText = 0x10000559,
                        kQuestRewards = 0x1000262F, kQuestRecordPart = 0x1000261D;
constexpr std::uint32_t kQuestButtons[] = {0x1000055C, 0x10002347, 0x10003A7B};
// The position in this array matters, since kQuestTextPage indexes it: 3 selects 0x10000557.
// Reordering the ids would move the band's picture to another page.
constexpr std::uint32_t kQuestPages[7] = {0x10000553, 0x10000556, 0x10000554, 0x10000557,
                                          0x10000555, 0x10002264, 0x10002FE7};
constexpr int kQuestTextPage = 3;

// The picture's id has to match a surface file, so a new picture here also needs its own
// WriteSolidSurface line in AddTestWorldQuest.
void QuestPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldQuest(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = QuestFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kQuestLayout);
    ElementDesc window = Element(kQuestWindow, kQuestPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    QuestPicture(window, kQuestPicture);
    window.AddChild(Element(kQuestTitle, kQuestTextType, 10, 8, F::kWidth - 20, 20));
    // Every page lies over the same band; only the text page has a picture, so the band shows
    // only when that page does.
    for (int page = 0; page < 7; ++page) {
        ElementDesc shown = Element(kQuestPages[page], kQuestPanelType, F::kPageX, F::kPageY, F::kPageWidth,
                                    F::kPageHeight);
        if (page == kQuestTextPage) QuestPicture(shown, kQuestPagePicture);
        window.AddChild(shown);
    }
    // The page's words take the band's height: the scripts' sentence wraps to a second line.
    window.AddChild(Element(kQuestText, kQuestTextType, F::kPageX + 6, F::kPageY + 6, F::kPageWidth - 12,
                            F::kPageHeight - 12));
    // The list starts 4 pixels below the band, at 40 + 80 + 4 = 124, and ends at 144, inside the
    // dialog's height of 170.
    window.AddChild(Element(kQuestRewards, kQuestListType, F::kPageX, F::kPageY + F::kPageHeight + 4, F::kPageWidth, 20));
    window.AddChild(Element(kQuestRecordPart, kQuestPanelType, 0, 0, 0, 0));
    // Like the record part, the buttons have no size: they exist under their ids but cover nothing
    // of the dialog.
    for (std::uint32_t button : kQuestButtons)
        window.AddChild(Element(button, kQuestButtonType, 0, 0, 0, 0));
    desc->AddElement(window);

    datfiletest::BuildFile file;
    file.id = kQuestLayout;
    file.version = dataVersion;
    // The bytes have to be taken before Release gives up this function's hold on the description.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kQuestPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kQuestPagePicture, F::kPageColour, 32, dataVersion));
}

void AddTestWorldQuestDefinitions(MasterProperty& table)
{
    // An id the table already defines keeps its definition, so a second call adds nothing.
    for (const auto& [id, type] :
         {std::pair{kQuestPageData, PropertyType::Struct}, std::pair{kQuestPageKind, PropertyType::Enum}})
        if (table.FindDefinition(id) == nullptr) table.AddDefinition(proptest::MakeDefinition(id, type));
}

} // namespace testworld
