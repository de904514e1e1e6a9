#include "integration/support/items/TestWorldStore.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kStorePicture = 0x41000310, kStoreRowPicture = 0x41000311;
constexpr std::uint32_t kStoreRowBar = 0x10000FA0;
constexpr std::uint32_t kStorePanelType = 14, kStoreTextType = 16, kStoreButtonType = 9, kStoreListType = 10;
// The goods' rows are item slots that show the item with its price.
constexpr std::uint32_t kGoodsRowType = 0x10000075;

void StorePicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

void AddStoreLayoutFile(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, DID id, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = id;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace

void AddTestWorldStore(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = StoreFrame;
    auto* store = static_cast<LayoutDesc*>(LayoutDesc::Create());
    store->SetDID(kStoreLayout);
    ElementDesc window = Element(F::kWindow, kStorePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    StorePicture(window, kStorePicture);
    // Opened by the walker for the player: in front of what is open, the chat windows too.
    if (MasterProperty::Get()->FindDefinition(uiprop::kActivateOnShow) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kActivateOnShow, PropertyType::Bool}});
    window.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc tab = Element(F::kGoodsTab, kStoreTextType, 10, 8, 100, 18);
    SetText(tab, u"Goods");
    window.AddChild(tab);
    ElementDesc close = Element(F::kClose, kStoreButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc page = Element(F::kGoodsPage, kStorePanelType, 0, 0, F::kWidth, F::kHeight);
    ElementDesc frame = Element(F::kListFrame, kStorePanelType, F::kListX, F::kListY, F::kListWidth, F::kListHeight);
    frame.AddChild(Element(F::kList, kStoreListType, 0, 0, F::kListWidth, F::kListHeight));
    page.AddChild(frame);
    // As wide as the list above it: the label turns to "Buy some" (96 pixels in the test world's
    // font) while T is held and "Buy a stack" (132) for a stack; narrower, they wrap to two lines
    // in the one-line box.
    ElementDesc action = Element(F::kAction, kStoreButtonType, F::kListX, F::kHeight - 30, F::kListWidth, 20);
    SetText(action, u"Buy");
    page.AddChild(action);
    window.AddChild(page);
    store->AddElement(window);
    AddStoreLayoutFile(layout, store, kStoreLayout, dataVersion);

    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(kStoreRowLayout);
    // The slot shows its look through a plain bar inside it, a few lines short of the next row.
    ElementDesc row = Element(F::kRow, kGoodsRowType, 0, 0, F::kListWidth, F::kRowHeight - 4);
    ElementDesc bar = Element(kStoreRowBar, kStorePanelType, 0, 3, F::kListWidth, F::kRowHeight - 10);
    StorePicture(bar, kStoreRowPicture);
    row.AddChild(bar);
    rows->AddElement(row);
    AddStoreLayoutFile(layout, rows, kStoreRowLayout, dataVersion);

    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kStorePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kStoreRowPicture, F::kRowColour, 32, dataVersion));
}

} // namespace testworld
