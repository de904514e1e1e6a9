/*
 * Builds the barter and appearance windows as client data. Each window has its own builder, which
 * registers the property it needs, describes the elements in a LayoutDesc and passes that to
 * WriteTradeLayout to be serialised, released and filed. The builder then adds the solid surfaces
 * its pictures refer to. The two builders share the layout they append to and the small helpers,
 * but neither depends on the other having run.
 */
#include "integration/support/items/TestWorldNpcTrade.h"

#include <gtest/gtest.h>

#include "core/math/Color.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Each picture id names a surface written at the end of its window's builder as well as the image
// of an element, so the two places must stay in step.
constexpr DID kBarterPicture = 0x41000334, kBarterEntryPicture = 0x41000335, kAppearancePicture = 0x41000336;
constexpr std::uint32_t kBarterTitle = 0x10000FC5, kBarterEntryBar = 0x10000FC6, kAppearanceTitle = 0x10000FC7;
constexpr std::uint32_t kTradePlainType = 14, kTradeTextType = 16, kTradeButtonType = 9, kTradeListType = 10, kTradeMenuType = 4;
constexpr std::uint32_t kTradeItemSlotClass = 0x10000081, kTradePreviewClass = 0x10000038;
// The barter window's offers a page.
constexpr PropertyID kBarterPerPage = 0x100037C0;
// The appearance view previews the player in the collection window's scene (a camera behind and
// above the place the previewed figure stands at).
constexpr DID kTradePreviewScene = 0x21000302;
constexpr PropertyID kTradeViewScene = 977, kTradeViewAmbient = 116, kTradeViewMode = 515;
constexpr std::uint32_t kTradeViewCanvas = 3;
// The view previews only what the panel gives it: the player property it would follow by default
// is one the player never holds.
constexpr PropertyID kTradeViewNamedProperty = 0x10000D15;
constexpr std::uint32_t kTradeViewUnheldProperty = 0x10000F96;

// Appends an image action to the element. The pointer passes to desc.actions and is not kept here.
void TradePicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// Serialises a finished description and files it under id. It also gives up the caller's reference
// to desc, so a caller must add every element first and not touch desc afterwards. The id should
// be the one set with SetDID, as both callers do. An empty result is reported as a non-fatal test
// failure, and the file is added all the same.
void WriteTradeLayout(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, DID id, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = id;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

void AddBarterWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = BarterFrame;
    // The page size property is defined only if the master table does not have it yet, ahead of
    // the window setting its value.
    if (MasterProperty::Get()->FindDefinition(kBarterPerPage) == nullptr)
        AddMasterDefinitions(layout, {{kBarterPerPage, PropertyType::Int}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kBarterLayout);
    ElementDesc window = Element(F::kWindow, kTradePlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    TradePicture(window, kBarterPicture);
    window.properties.SetInt(kBarterPerPage, F::kPerPage);
    ElementDesc title = Element(kBarterTitle, kTradeTextType, 10, 8, 120, 18);
    SetText(title, u"Barter");
    window.AddChild(title);
    // Spans x 142 to 162 of 170, leaving 8 at the right.
    ElementDesc close = Element(F::kClose, kTradeButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    window.AddChild(Element(F::kOfferList, kTradeListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight));
    // The category menu and its label, right of the title.
    window.AddChild(Element(F::kCategoryMenu, kTradeMenuType, 70, 8, 60, 18));
    window.AddChild(Element(F::kCategoryLabel, kTradeTextType, 70, 8, 60, 18));
    // The list above ends at 34 + 100 = 134 and this button runs from 136 to 148 of 150, so there
    // is little height to spare: a taller list would run into it.
    ElementDesc trade = Element(F::kTrade, kTradeButtonType, 10, F::kHeight - 14, 60, 12);
    SetText(trade, u"Trade");
    window.AddChild(trade);
    desc->AddElement(window);
    // The entry of one offer: an orange bar with the given item's slot and the three costs, each
    // its item's slot over its count (the barter window and the root's barter panel both list it).
    using E = BarterEntryPlace;
    // The entry is a second top-level element of the same layout, not a child of the window, so
    // that it can serve as a template for each offer.
    ElementDesc entry = Element(F::kEntry, kTradePlainType, 0, 0, F::kListWidth, E::kHeight);
    // The entry is 42 - 4 = 38 high and the bar runs from 2 to 36. Entries stacked edge to edge
    // thus show a gap of 4 between their bars.
    ElementDesc bar = Element(kBarterEntryBar, kTradePlainType, 0, 2, F::kListWidth, E::kHeight - 4);
    TradePicture(bar, kBarterEntryPicture);
    entry.AddChild(bar);
    // The given item's slot ends at x 19, just before the first cost column at 20.
    entry.AddChild(Element(0x1000114B, kTradeItemSlotClass, 1, 1, E::kSlotSize, E::kSlotSize));
    // The two arrays are read with the same index: a cost's slot and its count text must stand at
    // the same position, and the loop's bound must match their length.
    const std::uint32_t costSlots[] = {0x1000114Cu, 0x1000114Du, 0x1000114Eu};
    const std::uint32_t costTexts[] = {0x10001153u, 0x10001154u, 0x10001155u};
    for (int k = 0; k < 3; ++k) {
        // CostX gives 20, 63 and 106 for the three columns, so the last text ends at 149 in an
        // entry 150 wide. The slot ends at y 19 and the text fills 20 to 38, the entry's full
        // height.
        entry.AddChild(Element(costSlots[k], kTradeItemSlotClass, E::CostX(k), 1, E::kSlotSize, E::kSlotSize));
        entry.AddChild(Element(costTexts[k], kTradeTextType, E::CostX(k), E::kTextY, E::kCostWidth, E::kTextHeight));
    }
    desc->AddElement(entry);
    WriteTradeLayout(layout, desc, kBarterLayout, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBarterPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBarterEntryPicture, F::kEntryColour, 32, dataVersion));
}

void AddAppearanceWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = AppearanceFrame;
    // Of the view's properties this is the one registered here when missing; the scene, mode and
    // ambient values are set without adding a definition.
    if (MasterProperty::Get()->FindDefinition(kTradeViewNamedProperty) == nullptr)
        AddMasterDefinitions(layout, {{kTradeViewNamedProperty, PropertyType::Enum}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kAppearanceLayout);
    ElementDesc window = Element(F::kWindow, kTradePlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    TradePicture(window, kAppearancePicture);
    ElementDesc title = Element(kAppearanceTitle, kTradeTextType, 10, 8, 120, 18);
    SetText(title, u"Appearance");
    window.AddChild(title);
    ElementDesc close = Element(F::kClose, kTradeButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc view = Element(F::kModelView, kTradePreviewClass, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight);
    view.properties.SetUInt(kTradeViewScene, kTradePreviewScene);
    view.properties.SetEnum(kTradeViewMode, kTradeViewCanvas);
    // Replaces the view's default choice of player property, so what it shows comes from the panel
    // alone.
    view.properties.SetEnum(kTradeViewNamedProperty, kTradeViewUnheldProperty);
    // The ambient colour is a four-part vector, built as a PropertyValue of its own and then
    // stored in the view's set. All four parts are 1, which is full white.
    PropertyValue ambient(kTradeViewAmbient);
    ambient.SetVector4(Color(1.0f, 1.0f, 1.0f, 1.0f));
    view.properties.Set(ambient);
    window.AddChild(view);
    // The lists stand right of the view, which ends at x 90. They are 50 high and start 54 apart,
    // covering y 34 to 84 and 88 to 138.
    window.AddChild(Element(F::kListA, kTradeListType, 96, F::kViewY, 64, 50));
    window.AddChild(Element(F::kListB, kTradeListType, 96, F::kViewY + 54, 64, 50));
    window.AddChild(Element(F::kCost, kTradeTextType, 96, F::kHeight - 14, 40, 12));
    // Measured from the lower right corner: x 136 to 164 and y 132 to 148, clear of the lists'
    // column, which ends at 160 but stops at y 138 only for the second list.
    ElementDesc confirm = Element(F::kConfirm, kTradeButtonType, F::kWidth - 34, F::kHeight - 18, 28, 16);
    SetText(confirm, u"OK");
    window.AddChild(confirm);
    desc->AddElement(window);
    WriteTradeLayout(layout, desc, kAppearanceLayout, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAppearancePicture, F::kColour, 32, dataVersion));
}

} // namespace

// Appends two layout files and three surfaces to the set. Both window builders check for their
// property first, so definitions already present are not added again.
void AddTestWorldNpcTrade(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddBarterWindow(layout, dataVersion);
    AddAppearanceWindow(layout, dataVersion);
}

} // namespace testworld
