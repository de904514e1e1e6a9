/*
 * Builds the test world's larger game windows as client data: the game window, social window,
 * record list, crafting window, record collection, wallet, offer window and NPC offer.
 * AddTestWorldGameWindow makes them one after another by the same steps: define the properties,
 * build a layout of elements, write it to bytes, release it, store the file and add the pictures
 * as solid surfaces. AddCraftingRows does the same for the crafting list's rows and adds the
 * enumeration that names their tier. The master property table has to be installed throughout, and
 * some blocks use definitions that an earlier block added.
 */
#include "integration/support/prompts/TestWorldChoicePanel.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/records/loglist/RecordLogList.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/details/RecordPopup.h"
#include "game/client/ui/social/crafting/RecordCollectionPanel.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/social/TestWorldListings.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/items/TestWorldItemCollection.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// A picture's DID appears twice: in the SetImageAction that shows it and in the WriteSolidSurface
// call that makes it. The constants keep the two in step, so a new picture needs both uses.
constexpr DID kGameWindowPicture = 0x41000028;
constexpr DID kSocialWindowPicture = 0x41A31001;
constexpr DID kRecordListPicture = 0x41A31881, kRecordListRowPicture = 0x41A31882, kRecordSearchPicture = 0x41A31883;
// The list search box's target list, the text element's "editable" and the window's "activated
// once" (the engine's two properties): a click activates only a window that may be activated,
// and only in an active window does a click give a text box the keyboard.
constexpr PropertyID kSearchTarget = 0x10005040, kSearchEditable = 759, kWindowActivatable = 841;
constexpr DID kRosterRowPicture = 0x41A31002;
constexpr DID kCraftingPicture = 0x410001B0;
constexpr DID kRecordCollectionPicture = 0x410001B1;
constexpr DID kTierHeaderPicture = 0x41000270, kProgressPictures[2] = {0x41000271, 0x41000272},
              kRecipeRowPicture = 0x41000273, kCounterLimitPicture = 0x41000274, kRecipePanelPicture = 0x41000275;
// The record collection window's counter rows: a list of entries (key, text, marks).
constexpr PropertyID kCounterRows = 0x10003B59, kCounterRowEntry = 0x10003B5E, kCounterRowKey = 0x10003B5A,
                     kCounterRowText = 0x10003B58, kCounterRowFull = 0x10003B5C, kCounterRowLimit = 0x10003B5B;
// The caption line of the record collection window, a plain text of the test world's layout.
constexpr UIElementID kRecordCollectionCaption = 0x10000EA0, kRecordCollectionSideCaption = 0x7E001A03;
constexpr DID kWalletPicture = 0x41A301F0, kWalletRowPicture = 0x41A301F1;
constexpr DID kOfferWindowPicture = 0x41A30290, kNpcOfferPicture = 0x41A30291;
// The record text's "text child" and the item object's record, which the NPC offer panel reads.
constexpr PropertyID kRecordTextChild = 0x10002E95, kPanelItemRecord = 0x10002C4F;
// Type 10 is the tree list, used for the records, the crafting page, the wallet and the NPC
// offers; type 7 is the list box the roster uses. kStartExpanded is a property of the tree list
// and is set on two lists of type 10.
constexpr std::uint32_t kWindowListType = 10, kWindowListBoxType = 7;
constexpr std::uint32_t kWindowPanelType = 14, kWindowTextType = 16, kWindowButtonType = 9, kWindowTabsType = 8;
// The window's title and close button, and the property its title is read from.
constexpr UIElementID kWindowTitle = 0x1000280C, kWindowClose = 0x1000280D;
constexpr PropertyID kWindowCaption = 0x10003B56;
// The tree list's "nodes start open" and the button's "a press toggles it" (the engine's properties).
constexpr PropertyID kStartExpanded = 1603, kButtonToggles = 38;

} // namespace

namespace {

// The crafting window's rows and the tier enumeration that names the test world's tier.
void AddCraftingRows(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using CR = CraftingRows;
    // What the crafting page keeps on its rows: the recipe, the tier, the category; and the
    // progress bars' fill.
    AddMasterDefinitions(layout, {{CR::kRecipeIdProperty, PropertyType::UInt32},
                                  {CR::kTierProperty, PropertyType::Enum},
                                  {CR::kCategoryProperty, PropertyType::Enum},
                                  {CR::kProgressFillProperty, PropertyType::Float}});
    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(kCraftingRowsLayout);
    // Makes a panel with a picture, the form that the tier header, the progress rows and the
    // recipe row share. The element is returned by value, so the caller can still add its texts
    // before it goes into the layout.
    const auto bar = [](std::uint32_t id, int x, int y, int width, int height, DID picture) {
        ElementDesc element = Element(id, kWindowPanelType, x, y, width, height);
        auto* image = new SetImageAction();
        image->image = picture;
        element.actions.push_back(image);
        return element;
    };
    // The header is taller than its caption: under the text it keeps room for two progress rows,
    // which the kProgressRows panel below covers exactly.
    ElementDesc header = bar(CR::kTierHeader, 0, 0, CR::kListWidth, CR::kHeaderHeight + 2 * CR::kProgressHeight,
                             kTierHeaderPicture);
    header.AddChild(Element(CR::kTierHeaderText, kWindowTextType, 4, 0, CR::kListWidth - 8, CR::kHeaderHeight));
    header.AddChild(Element(CR::kProgressRows, kWindowPanelType, 0, CR::kHeaderHeight, CR::kListWidth,
                            2 * CR::kProgressHeight));
    rows->AddElement(header);
    for (int i = 0; i < 2; ++i) {
        // The two progress rows are top-level elements of this layout, not children of the header.
        // Their y, 0 and then kProgressHeight, already matches the two lines of the header's
        // kProgressRows panel.
        ElementDesc progress = bar(CR::kProgressRow[i], 0, i * CR::kProgressHeight, CR::kListWidth,
                                   CR::kProgressHeight, kProgressPictures[i]);
        progress.AddChild(Element(CR::kProgressBar, kWindowPanelType, 0, 0, CR::kListWidth / 2, CR::kProgressHeight));
        // The count ("30 / 100") stands over the whole row: half of it is too narrow.
        progress.AddChild(Element(CR::kProgressText, kWindowTextType, 0, 0, CR::kListWidth, CR::kProgressHeight));
        rows->AddElement(progress);
    }
    ElementDesc recipe = bar(CR::kRecipeRow, 0, 0, CR::kListWidth, CR::kRowHeight, kRecipeRowPicture);
    recipe.AddChild(Element(CR::kRecipeText, kWindowTextType, 0, 0, CR::kListWidth, CR::kRowHeight));
    rows->AddElement(recipe);
    datfiletest::BuildFile file;
    file.id = kCraftingRowsLayout;
    file.version = dataVersion;
    // The bytes are taken from the finished layout, so a row added below this line would not be in
    // the file.
    file.bytes = dbtest::WriteObject(*rows, dataVersion);
    rows->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTierHeaderPicture, CR::kHeaderColour, 32, dataVersion));
    for (int i = 0; i < 2; ++i)
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kProgressPictures[i], CR::kProgressColour[i], 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecipeRowPicture, CR::kRecipeColour, 32, dataVersion));
    // This mark belongs to the record collection window, not to the crafting rows. That window
    // names the picture in its kCounterLimit element and relies on this function to write it.
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kCounterLimitPicture, RecordCollectionFrame::kLimitColour, 32, dataVersion));
    dbtest::EnumMapperContent tiers;
    // One tier, given twice under the same value: a plain name and the text from the scripts'
    // constants. A second tier needs an entry in both maps.
    tiers.names = {{scripts::kCraftingTier, "Apprentice"}};
    tiers.texts = {{scripts::kCraftingTier, scripts::kCraftingTierName}};
    datfiletest::BuildFile tiersFile;
    tiersFile.id = kCraftingTierEnumeration;
    tiersFile.version = dataVersion;
    tiersFile.bytes = dbtest::WriteEnumMapper(kCraftingTierEnumeration, tiers);
    layout.generalFiles.push_back(std::move(tiersFile));
    // The enumeration is stored under its DID, and this entry leads from its key to that DID. The
    // DID is therefore the same in the file's id, in its bytes and here.
    layout.enumEntries.push_back({kCraftingTierEnumerationKey, kCraftingTierEnumeration});
}

} // namespace

// The blocks below share definitions, so their order matters. The caption property defined for the
// game window is used again by the record list, kActivateOnShow from the record list's block by
// the NPC offer, kSelectOnPress from the crafting block by the record collection, and
// kStartExpanded by the wallet. Whoever moves a block has to move or repeat the definitions it
// needs. The checks are non-fatal expectations: a failure is reported and the remaining windows
// are still built.
void AddTestWorldGameWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = GameWindowFrame;
    AddMasterDefinitions(layout, {{kWindowCaption, PropertyType::StringInfo}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGameWindowLayout);
    ElementDesc window = Element(F::kWindow, kWindowPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kGameWindowPicture;
    window.actions.push_back(picture);
    StringInfo caption;
    caption.SetLiteral(RefWString(u"Game window"), false);
    window.properties.SetStringInfo(kWindowCaption, caption);
    // The title stays empty in the data: the controller writes the caption into it.
    window.AddChild(Element(kWindowTitle, kWindowTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    // The button is 20 wide and starts 28 before the right edge, which leaves a margin of 8 on the
    // right to match the 8 above it. The other windows with an X in this place use the same
    // numbers.
    ElementDesc close = Element(kWindowClose, kWindowButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    desc->AddElement(window);
    // The collection rows join the same layout as the window, so they have to be added before the
    // layout is written a few lines below.
    AddTestWorldCollectionRows(*desc);
    datfiletest::BuildFile file;
    file.id = kGameWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // The layout can be released now because the file holds its bytes and not the object.
    // Releasing it before WriteObject would leave that call with an object this function had
    // already given up.
    desc->Release();
    // An empty result means the layout could not be written. The check stands before the move into
    // localFiles, after which the bytes are no longer in this variable.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kGameWindowPicture, F::kColour, 32, dataVersion));

    using S = SocialWindowFrame;
    auto* social = static_cast<LayoutDesc*>(LayoutDesc::Create());
    social->SetDID(kSocialWindowLayout);
    ElementDesc frame = Element(S::kWindow, kWindowPanelType, S::kX, S::kY, S::kWidth, S::kHeight);
    // The window may be activated, so a click gives its text boxes the keyboard.
    if (MasterProperty::Get()->FindDefinition(kWindowActivatable) == nullptr)
        AddMasterDefinitions(layout, {{kWindowActivatable, PropertyType::Bool}, {kSearchEditable, PropertyType::Bool}});
    frame.properties.SetBool(kWindowActivatable, true);
    auto* socialPicture = new SetImageAction();
    socialPicture->image = kSocialWindowPicture;
    frame.actions.push_back(socialPicture);
    ElementDesc title = Element(S::kTitle, kWindowTextType, S::kTitleX, S::kTitleY, S::kTitleWidth, S::kTitleHeight);
    SetText(title, u"Social window");
    frame.AddChild(title);
    frame.AddChild(Element(S::kRosterList, kWindowListBoxType, S::kListX, S::kListY, S::kListWidth, S::kListHeight));
    // The grouping page goes straight into the frame between the roster and the share box. The
    // frame must be complete before it is added to the layout, so this call cannot move below
    // AddElement.
    AddTestWorldGroupingPage(frame);
    frame.AddChild(Element(S::kShareBox, kWindowButtonType, S::kShareX, S::kShareY, S::kShareWidth, S::kShareHeight));
    social->AddElement(frame);
    datfiletest::BuildFile socialFile;
    socialFile.id = kSocialWindowLayout;
    socialFile.version = dataVersion;
    socialFile.bytes = dbtest::WriteObject(*social, dataVersion);
    social->Release();
    EXPECT_FALSE(socialFile.bytes.empty());
    layout.localFiles.push_back(std::move(socialFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kSocialWindowPicture, S::kColour, 32, dataVersion));
    // The roster's row: a bar with the member's name.
    auto* rosterRows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    // The roster's row has a layout file of its own, apart from the window's. It is as wide as the
    // roster list, so a change to kListWidth carries over to both.
    rosterRows->SetDID(kRosterRowLayout);
    ElementDesc row = Element(S::kRosterRow, kWindowPanelType, 0, 0, S::kListWidth, S::kRowHeight);
    auto* rowPicture = new SetImageAction();
    rowPicture->image = kRosterRowPicture;
    row.actions.push_back(rowPicture);
    row.AddChild(Element(S::kRosterRowName, kWindowTextType, S::kNameX, 0, S::kNameWidth, S::kRowHeight));
    rosterRows->AddElement(row);
    datfiletest::BuildFile rowFile;
    rowFile.id = kRosterRowLayout;
    rowFile.version = dataVersion;
    rowFile.bytes = dbtest::WriteObject(*rosterRows, dataVersion);
    rosterRows->Release();
    EXPECT_FALSE(rowFile.bytes.empty());
    layout.localFiles.push_back(std::move(rowFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRosterRowPicture, S::kRowColour, 32, dataVersion));

    using R = RecordListFrame;
    AddMasterDefinitions(layout, {{kSearchTarget, PropertyType::Enum},
                                  {kSearchEditable, PropertyType::Bool},
                                  {kWindowActivatable, PropertyType::Bool}});
    auto* records = static_cast<LayoutDesc*>(LayoutDesc::Create());
    records->SetDID(kRecordListLayout);
    ElementDesc recordWindow = Element(R::kWindow, kWindowPanelType, R::kX, R::kY, R::kWidth, R::kHeight);
    auto* recordPicture = new SetImageAction();
    recordPicture->image = kRecordListPicture;
    recordWindow.actions.push_back(recordPicture);
    StringInfo recordCaption;
    recordCaption.SetLiteral(RefWString(u"Record list"), false);
    // The caption is kept as a property of the window and the title element below is left without
    // text, as in the game window.
    recordWindow.properties.SetStringInfo(kWindowCaption, recordCaption);
    recordWindow.properties.SetBool(kWindowActivatable, true);
    recordWindow.AddChild(Element(kWindowTitle, kWindowTextType, R::kTitleX, R::kTitleY, R::kTitleWidth, R::kTitleHeight));
    ElementDesc recordClose = Element(kWindowClose, kWindowButtonType, R::kWidth - 28, 8, 20, 20);
    SetText(recordClose, u"X");
    recordWindow.AddChild(recordClose);
    // The page covers the window below a strip of 32 that holds the title and the X. The list's
    // position counts from the page, so its y of 0 is y 32 in the window.
    ElementDesc page = Element(R::kPage, kWindowPanelType, 0, 32, R::kWidth, R::kHeight - 32);
    page.AddChild(Element(R::kList, kWindowListType, 8, 0, R::kListWidth, R::kListHeight));
    recordWindow.AddChild(page);
    // After the page, so the list it names is there when the box looks it up.
    ElementDesc recordSearch = Element(R::kSearch, R::kSearchClass, R::kSearchX, R::kSearchY, R::kSearchWidth, R::kSearchHeight);
    // The target is the list's element id, stored as an enumeration value. It has to be the id
    // given to the list in the page above, or the box would name a list that is not in this
    // window.
    recordSearch.properties.SetEnum(kSearchTarget, R::kList);
    recordSearch.properties.SetBool(kSearchEditable, true);
    auto* searchPicture = new SetImageAction();
    searchPicture->image = kRecordSearchPicture;
    recordSearch.actions.push_back(searchPicture);
    recordWindow.AddChild(recordSearch);
    records->AddElement(recordWindow);
    // The record row the window makes from the same layout: a strip of its colour that shows the
    // record's name.
    ElementDesc recordRow = Element(R::kRow, kWindowTextType, 0, 0, R::kWidth - 16, R::kRowHeight);
    // The row is a second top-level element beside the window. Its width of kWidth - 16 leaves 8
    // on each side, in line with the list's x of 8.
    auto* recordRowPicture = new SetImageAction();
    recordRowPicture->image = kRecordListRowPicture;
    recordRow.actions.push_back(recordRowPicture);
    records->AddElement(recordRow);
    // The choice panel activates when shown: its property is defined before the panel is written.
    if (MasterProperty* table = MasterProperty::Get();
        table != nullptr && table->FindDefinition(uiprop::kActivateOnShow) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kActivateOnShow, PropertyType::Bool}});
    // The choice panel shares the record list's layout. Its definitions go first, then the panel
    // itself, and both calls have to come before the layout is written below.
    AddTestWorldChoicePanelDefinitions(layout);
    AddTestWorldChoicePanel(*records, kRecordListLayout);
    datfiletest::BuildFile recordFile;
    recordFile.id = kRecordListLayout;
    recordFile.version = dataVersion;
    recordFile.bytes = dbtest::WriteObject(*records, dataVersion);
    records->Release();
    EXPECT_FALSE(recordFile.bytes.empty());
    layout.localFiles.push_back(std::move(recordFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordListPicture, R::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordListRowPicture, R::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordSearchPicture, R::kSearchColour, 32, dataVersion));

    using C = CraftingFrame;
    // The tree lists' "nodes start open": the crafting pages' and the wallet's.
    AddMasterDefinitions(layout, {{kStartExpanded, PropertyType::Bool},
                                  {tabprop::kEntries, PropertyType::Array},
                                  {tabprop::kEntry, PropertyType::Struct},
                                  {tabprop::kButton, PropertyType::Enum},
                                  {tabprop::kPage, PropertyType::Enum},
                                  {tabprop::kSelectedAtStart, PropertyType::Bool},
                                  {listprop::kSelectOnPress, PropertyType::Bool}});
    auto* crafting = static_cast<LayoutDesc*>(LayoutDesc::Create());
    crafting->SetDID(kCraftingLayout);
    ElementDesc craftingWindow = Element(C::kWindow, kWindowPanelType, C::kX, C::kY, C::kWidth, C::kHeight);
    auto* craftingPicture = new SetImageAction();
    craftingPicture->image = kCraftingPicture;
    craftingWindow.actions.push_back(craftingPicture);
    // The controller writes the title and shows the hint while the player has no professions.
    craftingWindow.AddChild(Element(C::kTitle, kWindowTextType, 12, 8, 240, 20));
    ElementDesc craftingClose = Element(C::kClose, kWindowButtonType, C::kWidth - 28, 8, 20, 20);
    SetText(craftingClose, u"X");
    craftingWindow.AddChild(craftingClose);
    // The tab strip pairs the first tab's label, where the controller writes the profession's
    // name, with the first page, chosen at start.
    ElementDesc tabStrip = Element(C::kTabStrip, kWindowTabsType, 12, 32, C::kWidth - 24, 20);
    // The first tab is a plain text element, not a button, though the entry below names it under
    // kButton. What pairs it with the page is its id, so the label has to carry kFirstTabLabel in
    // both places.
    tabStrip.AddChild(Element(C::kFirstTabLabel, kWindowTextType, 0, 0, C::kTabLabelWidth, 20));
    {
        PropertyValue entry(tabprop::kEntry);
        PropertyPayload* payload = entry.MakePayloadUnique();
        EXPECT_NE(payload, nullptr);
        PropertyValue button(tabprop::kButton), page(tabprop::kPage), atStart(tabprop::kSelectedAtStart);
        button.SetEnum(C::kFirstTabLabel);
        // The page is named by id and is a child of the window, not of the tab strip, which is
        // just 20 high.
        page.SetEnum(C::kFirstPage);
        atStart.SetBool(true);
        // The expectation above reports a missing payload but does not stop the function, so the
        // pointer is tested again before it is used. Each value is stored under its own property
        // id, which keeps the member's key and its content from drifting apart.
        if (payload != nullptr)
            for (const PropertyValue* field : {&button, &page, &atStart}) payload->SetMember(field->GetPropertyID(), *field);
        PropertyValue entries(tabprop::kEntries);
        EXPECT_TRUE(entries.Append(entry));
        // The nesting is three deep: the members go into the struct, the struct into the array,
        // and the array onto the strip. The strip must have the array before it is added to the
        // window below.
        tabStrip.properties.Set(entries);
    }
    craftingWindow.AddChild(tabStrip);
    // Only the first page: the player has one profession, and pages over one another would
    // take the pointer from the first page's rows.
    for (std::uint32_t i = 0; i < 1; ++i) {
        // The page starts at 56, which is 4 below the strip that runs from 32 to 52. It takes the
        // left half of the window and reaches down to its lower edge.
        ElementDesc page = Element(C::kFirstPage + i, kWindowPanelType, 0, 56, C::kWidth / 2, C::kHeight - 56);
        // kListY counts from the window's top, so the page's 56 comes off to place the list inside
        // the page; a list meant for 60 in the window would stand at 4 here. Its height of kHeight
        // - 88 is 32 less than the page's.
        ElementDesc list = Element(0x1000068F, kWindowListType, CraftingRows::kListX, CraftingRows::kListY - 56,
                                   CraftingRows::kListWidth, C::kHeight - 88);
        list.properties.SetBool(kStartExpanded, true);
        // A press chooses the row under the pointer.
        list.properties.SetBool(listprop::kSelectOnPress, true);
        page.AddChild(list);
        craftingWindow.AddChild(page);
    }
    // The recipe panel: hidden until a recipe is chosen, then a frame of its own colour with the
    // recipe's name.
    ElementDesc recipePanel = Element(C::kPanel, kWindowPanelType, C::kPanelX, C::kPanelY, C::kPanelWidth, C::kPanelHeight);
    auto* recipePanelPicture = new SetImageAction();
    recipePanelPicture->image = kRecipePanelPicture;
    recipePanel.actions.push_back(recipePanelPicture);
    recipePanel.AddChild(Element(C::kPanelName, kWindowTextType, C::kPanelNameX, C::kPanelNameY, C::kPanelNameWidth,
                                 C::kPanelNameHeight));
    // The recipe panel is a child of the window and not of the page, so its place counts from the
    // window's corner.
    craftingWindow.AddChild(recipePanel);
    ElementDesc hint = Element(C::kHint, kWindowTextType, C::kHintX, C::kHintY, C::kHintWidth, C::kHintHeight);
    SetText(hint, u"No professions yet");
    craftingWindow.AddChild(hint);
    crafting->AddElement(craftingWindow);
    datfiletest::BuildFile craftingFile;
    craftingFile.id = kCraftingLayout;
    craftingFile.version = dataVersion;
    craftingFile.bytes = dbtest::WriteObject(*crafting, dataVersion);
    crafting->Release();
    EXPECT_FALSE(craftingFile.bytes.empty());
    layout.localFiles.push_back(std::move(craftingFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCraftingPicture, C::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecipePanelPicture, C::kPanelColour, 32, dataVersion));

    // The rows go into a layout file of their own, so the call does not depend on the crafting
    // window's file, which is already stored. It does need the property table, as it adds
    // definitions before it builds the rows.
    AddCraftingRows(layout, dataVersion);

    using RC = RecordCollectionFrame;
    auto* collection = static_cast<LayoutDesc*>(LayoutDesc::Create());
    collection->SetDID(kRecordCollectionLayout);
    ElementDesc collectionWindow = Element(RC::kWindow, kWindowPanelType, RC::kX, RC::kY, RC::kWidth, RC::kHeight);
    auto* collectionPicture = new SetImageAction();
    collectionPicture->image = kRecordCollectionPicture;
    collectionWindow.actions.push_back(collectionPicture);
    ElementDesc collectionTitle = Element(kRecordCollectionCaption, kWindowTextType, RC::kTitleX, RC::kTitleY, RC::kTitleWidth, RC::kTitleHeight);
    SetText(collectionTitle, u"Record collection");
    collectionWindow.AddChild(collectionTitle);
    ElementDesc collectionClose = Element(RC::kClose, kWindowButtonType, RC::kWidth - 28, 8, 20, 20);
    SetText(collectionClose, u"X");
    collectionWindow.AddChild(collectionClose);
    // The list is the record log list, its rows and headers from the window's own layout of rows.
    ElementDesc collectionList = Element(RC::kList, RecordLogListPlace::kClass, RC::kListX, RC::kListY, RC::kListWidth, RC::kListHeight);
    // The four ids tell the list which layout holds its rows and which elements there are the
    // header, the row and the row's title. The block below has to create exactly these ids in the
    // layout kRowsLayout.
    SetRecordLogTemplates(layout, collectionList, {RC::kRowsLayout, RC::kHeader, RC::kRow, RC::kRowTitle});
    // A press chooses the row under the pointer.
    collectionList.properties.SetBool(listprop::kSelectOnPress, true);
    collectionWindow.AddChild(collectionList);
    {
        if (MasterProperty::Get()->FindDefinition(RecordLogList::kOwnTitle) == nullptr)
            AddMasterDefinitions(layout, {{RecordLogList::kOwnTitle, PropertyType::StringInfo}});
        // The braces give this block its own row, rowPicture and title, names that the social
        // window's part already uses in the enclosing scope.
        auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
        rows->SetDID(RC::kRowsLayout);
        rows->AddElement(Element(RC::kHeader, kWindowTextType, 0, 0, RC::kRowWidth, RC::kEntryHeight));
        ElementDesc row = Element(RC::kRow, kWindowPanelType, 0, 0, RC::kRowWidth, RC::kEntryHeight);
        auto* rowPicture = new SetImageAction();
        rowPicture->image = RC::kRowPicture;
        row.actions.push_back(rowPicture);
        // The title's own text: the level and the name the list fills in.
        ElementDesc title = Element(RC::kRowTitle, kWindowTextType, 4, 0, RC::kRowWidth - 8, RC::kEntryHeight);
        // The text comes from a string table by its token and is set under kOwnTitle, not as the
        // element's ordinary text. This is why the definition is checked at the top of the block,
        // before the property is used.
        title.properties.SetStringInfo(RecordLogList::kOwnTitle,
                                       TestWorldTableText(RecordLogList::kTitleTable, RC::kTitleToken));
        row.AddChild(title);
        rows->AddElement(row);
        datfiletest::BuildFile rowsFile;
        rowsFile.id = RC::kRowsLayout;
        rowsFile.version = dataVersion;
        rowsFile.bytes = dbtest::WriteObject(*rows, dataVersion);
        rows->Release();
        EXPECT_FALSE(rowsFile.bytes.empty());
        layout.localFiles.push_back(std::move(rowsFile));
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(RC::kRowPicture, RC::kRowColour, 32, dataVersion));
    }
    collectionWindow.AddChild(Element(RC::kCounter, kWindowTextType, 12, RC::kHeight - 24, 120, 16));
    collectionWindow.AddChild(Element(RC::kCounterText, kWindowTextType, 12, RC::kHeight - 44, 120, 16));
    collectionWindow.AddChild(Element(RC::kCounterFull, kWindowPanelType, 124, RC::kHeight - 24, 12, 12));
    ElementDesc counterLimit =
        Element(RC::kCounterLimit, kWindowPanelType, RC::kLimitX, RC::kLimitY, RC::kLimitSize, RC::kLimitSize);
    auto* limitPicture = new SetImageAction();
    limitPicture->image = kCounterLimitPicture;
    counterLimit.actions.push_back(limitPicture);
    collectionWindow.AddChild(counterLimit);
    // The types have to fit the setters used below: an array of structs whose key is a signed
    // number and whose other three members are unsigned. The last definition is the counter
    // property that the scripts use.
    AddMasterDefinitions(layout, {{kCounterRows, PropertyType::Array},
                                  {kCounterRowEntry, PropertyType::Struct},
                                  {kCounterRowKey, PropertyType::Int},
                                  {kCounterRowText, PropertyType::UInt32},
                                  {kCounterRowFull, PropertyType::UInt32},
                                  {kCounterRowLimit, PropertyType::UInt32},
                                  {scripts::kRecordCounterProperty, PropertyType::Int}});
    {
        PropertyValue entry(kCounterRowEntry);
        PropertyPayload* payload = entry.MakePayloadUnique();
        EXPECT_NE(payload, nullptr);
        // One row ties a counter key to the elements that show it. The key comes from the scripts'
        // constants, so the window and the scripts mean the same counter.
        PropertyValue key(kCounterRowKey);
        key.SetInt(scripts::kRecordCounterKey);
        if (payload != nullptr) payload->SetMember(kCounterRowKey, key);
        // The members hold the ids of elements built above: the text, the full mark and the limit
        // mark. An id changed in the frame's constants carries over to both, while a new mark
        // needs a pair here as well. The kCounter element is not part of the row.
        for (const auto& [id, element] : {std::pair{kCounterRowText, RC::kCounterText},
                                          std::pair{kCounterRowFull, RC::kCounterFull},
                                          std::pair{kCounterRowLimit, RC::kCounterLimit}}) {
            PropertyValue member(id);
            member.SetUInt(element);
            if (payload != nullptr) payload->SetMember(id, member);
        }
        PropertyValue rows(kCounterRows);
        EXPECT_TRUE(rows.Append(entry));
        // The array is set on the window itself, not on the counter elements, and before the
        // window is added to the layout.
        collectionWindow.properties.Set(rows);
    }
    {
        AddMasterDefinitions(layout, {{RecordCollectionPanel::kFilterIds, PropertyType::Array},
                                      {RC::kFilterEntry, PropertyType::Enum},
                                      {RecordCollectionPanel::kFilterBit, PropertyType::Int},
                                      {RecordCollectionPanel::kFilterAlignment, PropertyType::Int},
                                      {kButtonToggles, PropertyType::Bool}});
        ElementDesc host = Element(RC::kFilterHost, kWindowPanelType, RC::kFilterX, RC::kFilterY, RC::kFilterWidth, RC::kFilterHeight);
        // The host lists its toggles by id, and the toggle itself is its child. The two must
        // agree: a second filter needs another entry in this array and another button with that id
        // and its own filter bit.
        PropertyValue ids(RecordCollectionPanel::kFilterIds);
        PropertyValue entry(RC::kFilterEntry);
        entry.SetEnum(RC::kFilterToggle);
        EXPECT_TRUE(ids.Append(entry));
        host.properties.Set(ids);
        // The toggle fills its host: it starts at (0, 0) and has the host's width and height.
        ElementDesc toggle = Element(RC::kFilterToggle, kWindowButtonType, 0, 0, RC::kFilterWidth, RC::kFilterHeight);
        SetText(toggle, u"Plain");
        toggle.properties.SetBool(kButtonToggles, true);
        toggle.properties.SetInt(RecordCollectionPanel::kFilterBit, RC::kFilterBit);
        // Shown to the test world's player, whose alignment code is 0.
        toggle.properties.SetInt(RecordCollectionPanel::kFilterAlignment, 0);
        host.AddChild(toggle);
        collectionWindow.AddChild(host);
    }
    ElementDesc details = Element(RC::kDetailsButton, kWindowButtonType, RC::kDetailsX, RC::kDetailsY, RC::kDetailsWidth, RC::kDetailsHeight);
    SetText(details, u"Details");
    collectionWindow.AddChild(details);
    collection->AddElement(collectionWindow);
    {
        // The details window is a second top-level element of the collection's layout. It is not a
        // child of the collection window, so its place does not count from that window's corner,
        // and it has its own title, X and picture.
        ElementDesc side = Element(RC::kSideWindow, RecordPopup::kClassId, RC::kSideX, RC::kSideY, RC::kSideWidth, RC::kSideHeight);
        auto* sidePicture = new SetImageAction();
        sidePicture->image = RC::kSidePicture;
        side.actions.push_back(sidePicture);
        ElementDesc sideTitle = Element(kRecordCollectionSideCaption, kWindowTextType, 8, 6, RC::kSideWidth - 40, 18);
        SetText(sideTitle, u"Details");
        side.AddChild(sideTitle);
        ElementDesc sideClose = Element(RecordPopup::kCloseA, kWindowButtonType, RC::kSideWidth - 28, 6, 20, 20);
        SetText(sideClose, u"X");
        side.AddChild(sideClose);
        // Each property is checked by itself, since the table may hold one and not the other. Both
        // must be defined before they are set to false on the list below.
        for (PropertyID id : {RecordDetailsList::kShowSecondText, RecordDetailsList::kShowRewards})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
        // The list keeps the same inset on the left and the right, which is why kSideListX comes
        // off the width twice, and it ends 8 above the window's lower edge.
        ElementDesc list = Element(RecordPopup::kDetails, RecordDetailsList::kClassId, RC::kSideListX, RC::kSideListY,
                                   RC::kSideWidth - 2 * RC::kSideListX, RC::kSideHeight - RC::kSideListY - 8);
        list.properties.SetBool(RecordDetailsList::kShowSecondText, false);
        list.properties.SetBool(RecordDetailsList::kShowRewards, false);
        side.AddChild(list);
        // The side window has to join the collection before the layout is written just after this
        // block.
        collection->AddElement(side);
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(RC::kSidePicture, RC::kSideColour, 32, dataVersion));
    }
    datfiletest::BuildFile collectionFile;
    collectionFile.id = kRecordCollectionLayout;
    collectionFile.version = dataVersion;
    collectionFile.bytes = dbtest::WriteObject(*collection, dataVersion);
    collection->Release();
    EXPECT_FALSE(collectionFile.bytes.empty());
    layout.localFiles.push_back(std::move(collectionFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRecordCollectionPicture, RC::kColour, 32, dataVersion));

    using W = WalletFrame;
    // The properties the wallet page keeps on its rows and on the player.
    AddMasterDefinitions(layout, {{0x10004169, PropertyType::UInt32},
                                  {0x10003B32, PropertyType::StringInfo},
                                  {0x10003DD9, PropertyType::StringInfo},
                                  {0x10003B65, PropertyType::StringInfo},
                                  {0x10003888, PropertyType::Int},
                                  {0x100047BA, PropertyType::StringInfo},
                                  {0x100047C9, PropertyType::Bool},
                                  {0x100047CA, PropertyType::Bool}});
    auto* wallet = static_cast<LayoutDesc*>(LayoutDesc::Create());
    wallet->SetDID(kWalletLayout);
    ElementDesc walletRoot = Element(W::kRoot, kWindowPanelType, W::kX, W::kY, W::kWidth, W::kHeight);
    auto* walletPicture = new SetImageAction();
    walletPicture->image = kWalletPicture;
    walletRoot.actions.push_back(walletPicture);
    // The page covers the root completely, so places inside it are the same as places inside the
    // root. The root carries the picture and the page the contents.
    ElementDesc walletPage = Element(W::kPage, kWindowPanelType, 0, 0, W::kWidth, W::kHeight);
    walletPage.AddChild(Element(W::kSearch, kWindowTextType, 10, 8, 200, 20));
    walletPage.AddChild(CurrencyButtonElement());
    ElementDesc walletTree = Element(W::kTree, kWindowListType, W::kTreeX, W::kTreeY, W::kTreeWidth, W::kTreeHeight);
    // The categories start open, so the currencies' rows show under their headers.
    walletTree.properties.SetBool(kStartExpanded, true);
    walletPage.AddChild(walletTree);
    walletRoot.AddChild(walletPage);
    wallet->AddElement(walletRoot);
    // The rows: a category header, a currency's row (a green bar with its name, amount and icon)
    // and the fixed row of category 9.
    wallet->AddElement(Element(W::kHeader, kWindowTextType, 0, 0, W::kTreeWidth, W::kRowHeight));
    ElementDesc currencyRow = Element(W::kRow, kWindowPanelType, 0, 0, W::kTreeWidth, W::kRowHeight);
    auto* rowImage = new SetImageAction();
    rowImage->image = kWalletRowPicture;
    currencyRow.actions.push_back(rowImage);
    // The name runs from 4 to 124 and the amount from 130 to 250, while the icon takes the last 18
    // of the row. The tree therefore has to be at least 250 + 18 = 268 wide for the icon to stay
    // clear of the amount.
    currencyRow.AddChild(Element(W::kRowName, kWindowTextType, 4, 0, 120, W::kRowHeight));
    currencyRow.AddChild(Element(W::kRowAmount, 0x100001B8, 130, 0, 120, W::kRowHeight));
    currencyRow.AddChild(Element(W::kRowIcon, kWindowPanelType, W::kTreeWidth - 18, 0, 18, W::kRowHeight));
    wallet->AddElement(currencyRow);
    // The fixed row is an empty panel of the common row size, with no picture and no text of its
    // own.
    wallet->AddElement(Element(W::kFixedRow, kWindowPanelType, 0, 0, W::kTreeWidth, W::kRowHeight));
    datfiletest::BuildFile walletFile;
    walletFile.id = kWalletLayout;
    walletFile.version = dataVersion;
    walletFile.bytes = dbtest::WriteObject(*wallet, dataVersion);
    wallet->Release();
    EXPECT_FALSE(walletFile.bytes.empty());
    // The window and its three kinds of row share this one file, unlike the roster and the
    // crafting window, whose rows have files of their own.
    layout.localFiles.push_back(std::move(walletFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kWalletPicture, W::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kWalletRowPicture, W::kRowColour, 32, dataVersion));

    using O = OfferWindowFrame;
    auto* offer = static_cast<LayoutDesc*>(LayoutDesc::Create());
    offer->SetDID(kOfferWindowLayout);
    ElementDesc offerWindow = Element(O::kWindow, kWindowPanelType, O::kX, O::kY, O::kWidth, O::kHeight);
    auto* offerPicture = new SetImageAction();
    offerPicture->image = kOfferWindowPicture;
    offerWindow.actions.push_back(offerPicture);
    offerWindow.AddChild(Element(O::kName, kWindowTextType, 12, 8, 240, 18));
    offerWindow.AddChild(Element(O::kDescription, kWindowTextType, 12, 30, 276, 36));
    offerWindow.AddChild(Element(O::kCountLine, kWindowTextType, 12, 70, 200, 18));
    // The cost is paid in the wallet's first currency; its text child shows the amount.
    ElementDesc offerCost = Element(O::kCost, 0x100001CC, 12, 92, 120, 18);
    // The currency is taken from the scripts' first balance and not written as a number, so the
    // cost stays in a currency the wallet lists when the balances change.
    offerCost.properties.SetUInt(O::kCostCurrencyProperty, scripts::kWalletBalances[0].currency);
    offerCost.AddChild(Element(O::kCostText, kWindowTextType, 0, 0, 120, 18));
    offerWindow.AddChild(offerCost);
    for (const auto& [id, type] : {std::pair{O::kPlayerRecords, PropertyType::Array},
                                   std::pair{O::kPlayerRecordEntry, PropertyType::UInt32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc offerItemView =
        Element(O::kItemView, O::kItemViewClass, O::kItemViewX, O::kItemViewY, O::kItemViewWidth, O::kItemViewHeight);
    // The text child covers the whole item view, and like the view it has no content in the data.
    offerItemView.AddChild(Element(O::kItemViewText, kWindowTextType, 0, 0, O::kItemViewWidth, O::kItemViewHeight));
    offerWindow.AddChild(offerItemView);
    offerWindow.AddChild(Element(O::kDetail, O::kDetailClass, 216, 66, 72, 40));
    ElementDesc offerClose = Element(O::kClose, kWindowButtonType, O::kWidth - 28, 8, 20, 20);
    SetText(offerClose, u"X");
    offerWindow.AddChild(offerClose);
    // The buttons hold their words in the test data's font (12 pixels a character) with a margin.
    ElementDesc offerAccept = Element(O::kAccept, kWindowButtonType, O::kWidth - 212, O::kHeight - 28, 96, 20);
    SetText(offerAccept, u"Accept");
    offerWindow.AddChild(offerAccept);
    // "Decline" takes 7 * 12 = 84 of the 96, which leaves 6 on each side. It runs from 108 to 12
    // before the right edge and Accept from 212 to 116, so the two are 8 apart. A longer word
    // needs a wider button and a new place for Accept.
    ElementDesc offerDecline = Element(O::kDecline, kWindowButtonType, O::kWidth - 108, O::kHeight - 28, 96, 20);
    SetText(offerDecline, u"Decline");
    offerWindow.AddChild(offerDecline);
    offer->AddElement(offerWindow);
    datfiletest::BuildFile offerFile;
    offerFile.id = kOfferWindowLayout;
    offerFile.version = dataVersion;
    offerFile.bytes = dbtest::WriteObject(*offer, dataVersion);
    offer->Release();
    EXPECT_FALSE(offerFile.bytes.empty());
    layout.localFiles.push_back(std::move(offerFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kOfferWindowPicture, O::kColour, 32, dataVersion));

    using N = NpcOfferFrame;
    auto* npcOffer = static_cast<LayoutDesc*>(LayoutDesc::Create());
    npcOffer->SetDID(kNpcOfferLayout);
    ElementDesc npcRoot = Element(N::kRoot, kWindowPanelType, N::kX, N::kY, N::kWidth, N::kHeight);
    auto* npcPicture = new SetImageAction();
    npcPicture->image = kNpcOfferPicture;
    npcRoot.actions.push_back(npcPicture);
    // It opens as the walker offers, after the plug-ins' windows loaded: in front of them, as a
    // window the player opens is (its lower edge meets the top of Hello's output window).
    npcRoot.properties.SetBool(uiprop::kActivateOnShow, true);
    // The tabs in a row along the top, the lists (empty until the scripts offer something) under them.
    for (std::size_t i = 0; i < std::size(N::kTabs); ++i)
        npcRoot.AddChild(Element(N::kTabs[i], kWindowButtonType, 8 + static_cast<std::int32_t>(i) * 36, 8, 32, 18));
    // The lists share one rectangle and lie over one another. They start at 32, below the tabs,
    // which end at 8 + 18 = 26, and end 36 above the lower edge, 8 above the buttons. The tabs are
    // 32 wide at steps of 36, so they start at 8, 44, 80 and so on with gaps of 4.
    for (std::uint32_t list : N::kLists)
        npcRoot.AddChild(Element(list, kWindowListType, 8, 32, N::kWidth - 16, N::kHeight - 68));
    // Acquire runs from 212 to 116 before the right edge and Close from 92 to 12, so they stand 24
    // apart with a margin of 12.
    ElementDesc npcAcquire = Element(N::kAcquire, kWindowButtonType, N::kWidth - 212, N::kHeight - 28, 96, 20);
    SetText(npcAcquire, u"Acquire");
    npcRoot.AddChild(npcAcquire);
    ElementDesc npcClose = Element(N::kClose, kWindowButtonType, N::kWidth - 92, N::kHeight - 28, 80, 20);
    SetText(npcClose, u"Close");
    npcRoot.AddChild(npcClose);
    // The item count names its text child by an enumerated property.
    if (MasterProperty::Get()->FindDefinition(kRecordTextChild) == nullptr)
        AddMasterDefinitions(layout, {{kRecordTextChild, PropertyType::Enum}});
    ElementDesc npcNumber = Element(N::kItemNumber, N::kItemNumberClass, N::kItemNumberX, N::kItemNumberY,
                                    N::kItemNumberWidth, N::kItemNumberHeight);
    // The property holds the id of the text child added on the next line, so the two have to name
    // the same element. The child covers the whole number element.
    npcNumber.properties.SetEnum(kRecordTextChild, N::kItemNumberText);
    npcNumber.AddChild(Element(N::kItemNumberText, kWindowTextType, 0, 0, N::kItemNumberWidth, N::kItemNumberHeight));
    npcRoot.AddChild(npcNumber);
    for (const auto& [id, type] : {std::pair{N::kItemCounterRecord, PropertyType::UInt32},
                                   std::pair{N::kItemCounterTextChild, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc npcCounter = Element(N::kItemCounter, N::kItemCounterClass, N::kItemCounterX, N::kItemCounterY,
                                     N::kItemCounterWidth, N::kItemCounterHeight);
    // The counter names its record directly, the same one that is written into the item object at
    // the end, so the counter and the panel's item stay on one record.
    npcCounter.properties.SetUInt(N::kItemCounterRecord, N::kItemRecord);
    npcCounter.properties.SetEnum(N::kItemCounterTextChild, N::kItemCounterText);
    npcCounter.AddChild(Element(N::kItemCounterText, kWindowTextType, 0, 0, N::kItemCounterWidth, N::kItemCounterHeight));
    npcRoot.AddChild(npcCounter);
    ElementDesc npcProgress =
        Element(N::kProgress, N::kProgressClass, N::kProgressX, N::kProgressY, N::kProgressWidth, N::kProgressHeight);
    // The text takes the left half and the bar the right half. The division drops a remainder: a
    // width of 101 would give two halves of 50 and leave the last column empty.
    npcProgress.AddChild(Element(N::kProgressText, kWindowTextType, 0, 0, N::kProgressWidth / 2, N::kProgressHeight));
    npcProgress.AddChild(Element(N::kProgressBar, 17, N::kProgressWidth / 2, 0, N::kProgressWidth / 2, N::kProgressHeight));
    npcRoot.AddChild(npcProgress);
    npcOffer->AddElement(npcRoot);
    datfiletest::BuildFile npcOfferFile;
    npcOfferFile.id = kNpcOfferLayout;
    npcOfferFile.version = dataVersion;
    npcOfferFile.bytes = dbtest::WriteObject(*npcOffer, dataVersion);
    npcOffer->Release();
    EXPECT_FALSE(npcOfferFile.bytes.empty());
    layout.localFiles.push_back(std::move(npcOfferFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kNpcOfferPicture, N::kColour, 32, dataVersion));
    // The item object the panel reads its item's record from.
    if (MasterProperty::Get()->FindDefinition(kPanelItemRecord) == nullptr)
        AddMasterDefinitions(layout, {{kPanelItemRecord, PropertyType::UInt32}});
    PropertyCollection item;
    // The collection holds this one property. Its definition is checked just above because the
    // value has to be known to the table before it is set and written.
    EXPECT_TRUE(item.SetUInt(kPanelItemRecord, N::kItemRecord));
    const DID mapped = MapToPropertyObjectDID(N::kItemObject);
    for (DID id : {N::kItemObject, mapped}) {
        if (id == InvalidDID || (id == mapped && mapped == N::kItemObject)) continue;
        // The object is a description; its properties are read from the collection it maps to.
        datfiletest::BuildFile itemFile;
        itemFile.id = id;
        itemFile.version = dataVersion;
        // The files carry the same collection, each under its own DID, which goes into the bytes
        // as well as into the file's id. They are added to gameLogicFiles, while the layouts above
        // went to localFiles.
        itemFile.bytes = proptest::WriteDBProperties(id, item);
        layout.gameLogicFiles.push_back(std::move(itemFile));
    }
}

} // namespace testworld
