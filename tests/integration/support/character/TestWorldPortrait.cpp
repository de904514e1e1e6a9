/*
 * Builds one layout holding the walker's portrait face and the record catalogue window, and adds
 * it to a client set together with the pictures its elements name. AddTestWorldPortrait drives the
 * work: it defines the properties the elements and records use, fills the layout through the local
 * helpers, serialises it, then writes the surfaces. It needs an installed master property table,
 * which it looks up before adding each definition. The short functions after it supply the record
 * kind and the key lists that go with that layout.
 */
#include "integration/support/character/TestWorldPortrait.h"

#include <utility>

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"
#include "game/client/ui/blocks/records/lists/SelectionNoticeList.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/character/TestWorldScreenPointer.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Shared by AddTestWorldPortrait, which defines this property as an Enum, and
// SetWalkerPortraitKind, which writes it with SetEnum; the two types have to agree.
constexpr PropertyID kPortraitRecordKind = 0x10005C85;
constexpr DID kPortraitPicture = 0x41000470;
constexpr std::uint32_t kPortraitPanelType = 14, kPortraitArgbFormat = 21;
constexpr std::uint32_t kCatalogueTextType = 16, kCatalogueListType = 7;
// Each id is used twice, as the image of a catalogue element and as the id of a surface file, so
// an element's picture is found only while both uses match.
constexpr DID kCataloguePanelPicture = 0x410C0480, kCatalogueHeaderPicture = 0x410C0481,
              kCatalogueExpandedPicture = 0x410C0482;

ElementDesc CataloguePicture(UIElementID id, std::uint32_t type, int x, int y, int width, int height, DID picture)
{
    ElementDesc element = Element(id, type, x, y, width, height);
    auto* image = new SetImageAction();
    image->image = picture;
    element.actions.push_back(image);
    return element;
}

// The catalogue's header and expanded entry (a strip with its title over its entry list), its entry
// frame, and the window with the list panel.
void AddCatalogueElements(LayoutDesc& desc)
{
    using C = CatalogueWindow;
    using L = RecordCatalogueListPanel;
    // Both entry layouts take the full width of the list panel's list. With a width of 200 the
    // title would cover x 4 to 104 and the summary 104 to 196, leaving a margin of 4 at each side.
    const int width = C::kListWidth;
    for (const auto& [id, picture] : {std::pair{L::kHeaderLayout, kCatalogueHeaderPicture},
                                      std::pair{L::kExpandedLayout, kCatalogueExpandedPicture}}) {
        ElementDesc entry = CataloguePicture(id, kPortraitPanelType, 0, 0, width, C::kEntryHeight, picture);
        entry.AddChild(Element(L::kTitle, kCatalogueTextType, 4, 1, width / 2, C::kTitleHeight));
        entry.AddChild(Element(L::kSummary, kPortraitPanelType, width / 2 + 4, 1, width / 2 - 8, C::kTitleHeight));
        // The title starts at y 1, so this offset puts the description directly beneath it; the
        // header layout goes without one.
        if (id == L::kExpandedLayout)
            entry.AddChild(Element(L::kDescription, kCatalogueTextType, 4, C::kTitleHeight + 1, width - 8, C::kTitleHeight));
        entry.AddChild(Element(L::kList, kCatalogueListType, 4, C::kEntryListY, width - 8, C::kEntryHeight - C::kEntryListY));
        desc.AddElement(entry);
    }
    // The frame has exactly the size of the entry's inner list above, so a change to that list's
    // width or height has to be made here too.
    ElementDesc frame = Element(L::kFrameLayout, kPortraitPanelType, 0, 0, width - 8, C::kEntryHeight - C::kEntryListY);
    frame.AddChild(Element(L::kEntryArea, kPortraitPanelType, 0, 0, width - 8, C::kEntryHeight - C::kEntryListY));
    desc.AddElement(frame);
    // The root reaches from the origin to the panel's far corner, so the panel lies wholly inside
    // it despite its offset.
    ElementDesc root = Element(C::kRoot, kPortraitPanelType, 0, 0, C::kX + C::kWidth, C::kY + C::kHeight);
    ElementDesc panel = CataloguePicture(C::kPanel, C::kPanelClass, C::kX, C::kY, C::kWidth, C::kHeight,
                                         kCataloguePanelPicture);
    panel.AddChild(Element(L::kList, kCatalogueListType, C::kListX, C::kListY, C::kListWidth, C::kListHeight));
    root.AddChild(panel);
    root.AddChild(WindowAnchorElementDesc());
    ElementDesc selection =
        Element(C::kSelectionList, SelectionNoticeList::kClassId, C::kSelectionX, C::kSelectionY, C::kSelectionWidth,
                C::kSelectionHeight);
    selection.properties.SetBool(listprop::kSelectOnPress, true);
    root.AddChild(selection);
    desc.AddElement(root);
}

// Returns the picture row by row from the top, four bytes to a pixel, lowest byte first: a colour
// of 0xFF3050E0 would be stored as E0 50 30 FF. The first kHairRows rows take the hair colour and
// the rest the face colour.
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
    // A definition is added only when the table lacks it, so one that is already there is kept.
    // The same check guards each definition below.
    if (MasterProperty::Get()->FindDefinition(kPortraitRecordKind) == nullptr)
        AddMasterDefinitions(layout, {{kPortraitRecordKind, PropertyType::Enum}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(P::kLayout);
    ElementDesc face = Element(P::kElement, kPortraitPanelType, 0, 0, 24, 24);
    auto* picture = new SetImageAction();
    picture->image = kPortraitPicture;
    face.actions.push_back(picture);
    desc->AddElement(face);
    // The headers keep their record as a data id.
    if (MasterProperty::Get()->FindDefinition(RecordCatalogueListPanel::kRecord) == nullptr)
        AddMasterDefinitions(layout, {{RecordCatalogueListPanel::kRecord, PropertyType::UInt32}});
    // The selection list's items keep their key.
    if (MasterProperty::Get()->FindDefinition(SelectionNoticeList::kItemKey) == nullptr)
        AddMasterDefinitions(layout, {{SelectionNoticeList::kItemKey, PropertyType::Enum}});
    // The list chooses an item on a press.
    if (MasterProperty::Get()->FindDefinition(listprop::kSelectOnPress) == nullptr)
        AddMasterDefinitions(layout, {{static_cast<PropertyID>(listprop::kSelectOnPress), PropertyType::Bool}});
    // The player's option that keeps the list's items, which the server may turn off.
    if (MasterProperty::Get()->FindDefinition(SelectionNoticeList::kKeepItems) == nullptr)
        AddMasterDefinitions(layout, {{SelectionNoticeList::kKeepItems, PropertyType::Bool}});
    // This comes after the definitions because the selection list sets kSelectOnPress, and before
    // the layout is written so that the catalogue is part of the bytes.
    AddCatalogueElements(*desc);
    datfiletest::BuildFile file;
    file.id = P::kLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // An empty result marks the test as failed but does not stop it; the file is still added.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    // The width and height given here must be those PortraitFacePixels fills, as the pixel buffer
    // holds exactly kPictureSize squared pixels.
    layout.surfaceFiles.push_back(testsupport::WriteSurface(kPortraitPicture, P::kPictureSize, P::kPictureSize,
                                                            kPortraitArgbFormat, PortraitFacePixels(), dataVersion));
    for (const auto& [picture, colour] : {std::pair{kCataloguePanelPicture, CatalogueWindow::kColour},
                                          std::pair{kCatalogueHeaderPicture, CatalogueWindow::kHeaderColour},
                                          std::pair{kCatalogueExpandedPicture, CatalogueWindow::kExpandedColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 16, dataVersion));
}

void SetWalkerPortraitKind(PropertyCollection& record)
{
    record.SetEnum(kPortraitRecordKind, WalkerPortrait::kKind);
}

std::uint32_t TestWorldKindLayoutListKey()
{
    return kRecordKindLayoutListKey;
}

// The list pairs the kind that SetWalkerPortraitKind writes into a record with the id of the face
// element in the layout, in that order.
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
