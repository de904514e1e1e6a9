/*
 * Builds the element trees that the vendor, trader and item notice window tests run on, without
 * any layout data from the game. Two tables describe windows and rows as nested nodes keyed by
 * element id, and the host turns a node into live elements when window code asks for that id.
 * After a window is built, its row layouts and tab pairs are written into it as properties, which
 * later lead row requests back to the row table. The fixture defines those properties and
 * registers the element factories before a test makes its first window. While a host lives it is
 * also the global row factory, so hosts must not overlap.
 */
#include "VendorTestKit.h"

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/entities/panel/EntityEntryRow.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "game/client/ui/items/vendor/gmTraderListPage.h"
#include "game/client/ui/items/vendor/gmTraderOfferPage.h"
#include "game/client/ui/items/vendor/gmTraderWindow.h"
#include "game/client/ui/items/vendor/gmVendorBrowsePage.h"
#include "game/client/ui/items/vendor/gmVendorExchangePage.h"
#include "game/client/ui/items/vendor/gmVendorHoldingsPage.h"
#include "game/client/ui/items/vendor/gmVendorSellPage.h"
#include "game/client/ui/items/vendor/gmVendorWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemActionWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemChoiceWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemDetailsWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemNoticeWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemOptionsWindow.h"
#include "game/client/ui/items/vendor/notices/gmRewardListWindow.h"
#include "game/client/ui/items/vendor/notices/gmVendorQuantityWindow.h"

namespace vendortest {

namespace {

using Ex = gmVendorExchangePage;
using Sp = gmVendorSellPage;
using Bp = gmVendorBrowsePage;
using Hp = gmVendorHoldingsPage;
using Vp = gmVendorPage;

// Row element ids of the rows made from a holder's layout properties.
constexpr UIElementID kExchangeRow = 0x10009001, kHeaderRow = 0x10009002, kTreeRow = 0x10009003,
                      kCostRow = 0x10009004, kTitleRow = 0x10009005, kPayRow = 0x10009006, kRowText = 0x10009007;

// A node without children; most parts of a window need no more than an id and a type.
Node Leaf(UIElementID id, std::uint32_t type)
{
    return {id, type};
}

// Describes each window under the id it is asked for by. The ids come from the window classes
// themselves, so a part that a class looks up has to be listed here under the same constant, or
// the lookup finds nothing.
std::map<UIElementID, Node> Windows()
{
    std::map<UIElementID, Node> windows;
    // The parts lie flat under the page, as an id lookup among descendants does not depend on
    // depth. Nesting is used below only where an element has parts of its own.
    Node exchange{Ex::kPage, kPlain,
                  {Leaf(Ex::kExchangeButton, kButton), Leaf(Ex::kAutoFillButton, kButton),
                   Leaf(Ex::kRecordView, kRecordView), Leaf(Ex::kAltPriceText, kText),
                   Leaf(Ex::kSelectionText, kText), Leaf(Ex::kGroupMenu, kMenu), Leaf(Ex::kRowList, kList),
                   Leaf(Vp::kCurrencySelector, kPlain), Leaf(Vp::kCurrencyChoiceA, kButton),
                   Leaf(Vp::kCurrencyChoiceB, kButton), Leaf(Vp::kPrimaryPanel, kPlain), Leaf(Vp::kAltPanel, kPlain)}};
    // Here the list sits inside a container element, one level deeper than the page's other parts.
    Node sell{Sp::kPage, kPlain,
              {{Sp::kContainer, kPlain, {Leaf(Sp::kList, kTree)}}, Leaf(Sp::kPriceView, kRecordView),
               Leaf(Sp::kAltPriceText, kText), Leaf(Sp::kSellButton, kButton), Leaf(Sp::kWornToggle, kButton),
               Leaf(Sp::kSelectedMark, kPlain)}};
    // The custom reward is an element with its own image and text, so hiding it hides both at
    // once.
    Node browse{Bp::kPage, kPlain,
                {Leaf(Bp::kSearchBox, kText), Leaf(Bp::kTree, kTree), Leaf(Bp::kActionButton, kButton),
                 Leaf(Bp::kSubmitButton, kButton), Leaf(Bp::kBackButton, kButton), Leaf(Bp::kCostList, kList),
                 Leaf(Bp::kPaymentList, kTree), Leaf(Bp::kRewardSlot, kItemSlot), Leaf(Bp::kRewardRecord, kItemSlot),
                 {Bp::kCustomReward, kPlain, {Leaf(Bp::kCustomImage, kPlain), Leaf(Bp::kCustomText, kText)}}}};
    Node holdings{Hp::kPage, kPlain,
                  {Leaf(Hp::kGroupMenu, kMenu), Leaf(Hp::kList, kList), Leaf(Hp::kUseButton, kButton),
                   Leaf(Hp::kNumberText, kText)}};
    Node tabs{gmVendorWindow::kTabs, kTabs};
    // The buttons follow the window's own constant. PairTabs reads entries 0 to 3 of it, so it
    // needs at least four.
    for (const UIElementID tab : gmVendorWindow::kTabButtons) tabs.children.push_back(Leaf(tab, kButton));
    // Pages and buttons are siblings under the strip. The insert copies the four page nodes, so
    // they must be complete by this point.
    tabs.children.insert(tabs.children.end(), {exchange, sell, browse, holdings});
    // The tab node is copied as well, which is why the window is put together last.
    Node vendor{gmVendorWindow::kWindow, kPlain, {tabs, Leaf(gmVendorWindow::kCloseButton, kButton)}};
    windows[gmVendorWindow::kWindow] = vendor;

    using T = gmTraderWindow;
    using L = gmTraderListPage;
    using O = gmTraderOfferPage;
    Node list{L::kPage, kPlain,
              {{L::kContainer, kPlain, {Leaf(L::kList, kTree)}}, Leaf(L::kPriceView, kRecordView),
               Leaf(L::kAltPriceText, kText), Leaf(L::kActionButton, kButton), Leaf(L::kSelectedMark, kPlain)}};
    Node offer{O::kPage, kPlain,
               {Leaf(O::kEmptyMark, kPlain), Leaf(O::kEmptyNote, kPlain), Leaf(O::kCandidateSlot, kItemSlot),
                Leaf(O::kPriceView, kRecordView), Leaf(O::kAltPriceText, kText), Leaf(O::kSendButton, kButton),
                Leaf(O::kTextBox, kText), Leaf(O::kOptionA, kButton), Leaf(O::kOptionB, kButton),
                Leaf(O::kNextButton, kButton), Leaf(O::kPrevButton, kButton), Leaf(O::kTextFrame, kPlain),
                Leaf(O::kSelectedMark, kPlain)}};
    // The trader window is filed under its panel id. Its strip holds two buttons and two pages in
    // the same arrangement as the vendor window.
    windows[T::kPanel] = {T::kPanel, kPlain,
                          {{T::kTabs, kTabs, {Leaf(T::kListTab, kButton), Leaf(T::kOfferTab, kButton), list, offer}},
                           Leaf(T::kCloseButton, kButton)}};

    windows[gmVendorQuantityWindow::kWindow] = {
        gmVendorQuantityWindow::kWindow, kPlain,
        {Leaf(gmVendorQuantityWindow::kItemSlot, kItemSlot), Leaf(gmVendorQuantityWindow::kOptionList, kList),
         Leaf(gmVendorQuantityWindow::kActionButton, kButton)}};
    windows[gmItemOptionsWindow::kWindow] = {
        gmItemOptionsWindow::kWindow, kPlain,
        {Leaf(gmItemOptionsWindow::kOptionList, kList), Leaf(gmItemOptionsWindow::kItemSlot, kItemSlot),
         Leaf(gmItemOptionsWindow::kCloseButton, kButton)}};
    // The option row is a fixed part of this window. Rows that fill a list come from the row table
    // instead, under the shared option row id.
    windows[gmItemNoticeWindow::kWindow] = {
        gmItemNoticeWindow::kWindow, kPlain,
        {Leaf(gmItemNoticeWindow::kTitle, kText), Leaf(gmItemNoticeWindow::kItemSlot, kItemSlot),
         Leaf(gmItemNoticeWindow::kMessage, kText), Leaf(gmItemNoticeWindow::kOptionRow, kOptionRow),
         Leaf(gmItemNoticeWindow::kExtra, kPlain), Leaf(gmItemNoticeWindow::kCloseA, kButton),
         Leaf(gmItemNoticeWindow::kCloseB, kButton)}};
    windows[gmItemChoiceWindow::kWindow] = {
        gmItemChoiceWindow::kWindow, kPlain,
        {Leaf(gmItemChoiceWindow::kItemSlot, kItemSlot), Leaf(gmItemChoiceWindow::kOptionList, kList),
         Leaf(gmItemChoiceWindow::kChosenRow, kOptionRow), Leaf(gmItemChoiceWindow::kConfirmButton, kButton),
         Leaf(gmItemChoiceWindow::kCloseButton, kButton)}};
    windows[gmItemActionWindow::kWindow] = {
        gmItemActionWindow::kWindow, kPlain,
        {Leaf(gmItemActionWindow::kTitle, kText), Leaf(gmItemActionWindow::kItemSlot, kItemSlot),
         Leaf(gmItemActionWindow::kOptionList, kList), Leaf(gmItemActionWindow::kActionButton, kButton)}};
    windows[gmItemDetailsWindow::kWindow] = {
        gmItemDetailsWindow::kWindow, kPlain,
        {Leaf(gmItemDetailsWindow::kItemSlot, kItemSlot), Leaf(gmItemDetailsWindow::kList, kList),
         Leaf(gmItemDetailsWindow::kEmptyNote, kText)}};
    windows[gmRewardListWindow::kWindow] = {
        gmRewardListWindow::kWindow, kPlain,
        {Leaf(gmRewardListWindow::kList, kList), Leaf(gmRewardListWindow::kTitle, kText),
         Leaf(gmRewardListWindow::kCloseButton, kButton)}};
    return windows;
}

// Describes the rows that lists and trees create on demand. Some use an id local to this kit,
// which a holder learns from its properties; the others use an id that the page or window class
// names itself.
std::map<UIElementID, Node> Rows()
{
    std::map<UIElementID, Node> rows;
    rows[kExchangeRow] = {kExchangeRow, kPlain,
                          {Leaf(Ex::kRowSlot, kItemSlot), Leaf(Ex::kPlus, kButton), Leaf(Ex::kMinus, kButton),
                           Leaf(Ex::kCountText, kText), Leaf(Ex::kStockText, kText), Leaf(Ex::kRowMark, kPlain)}};
    rows[Sp::kRowId] = {Sp::kRowId, kPlain, {Leaf(Sp::kRowSlot, kItemSlot), Leaf(Vp::kPrimaryPrice, kText), Leaf(Vp::kAltPrice, kText)}};
    rows[gmTraderListPage::kRowId] = {gmTraderListPage::kRowId, kPlain, {Leaf(gmTraderListPage::kRowSlot, kItemSlot)}};
    rows[kHeaderRow] = {kHeaderRow, kPlain, {Leaf(kRowText, kText)}};
    rows[kTreeRow] = {kTreeRow, kPlain, {Leaf(kRowText, kText)}};
    // One row serves for three kinds of cost, which is why it carries both a cost text and a group
    // text.
    rows[kCostRow] = {kCostRow, kPlain, {Leaf(Bp::kCostText, kText), Leaf(Bp::kGroupText, kText)}};
    rows[kTitleRow] = {kTitleRow, kPlain, {Leaf(Bp::kGroupText, kText)}};
    rows[kPayRow] = {kPayRow, kPlain,
                     {Leaf(Bp::kRowSlot, kItemSlot), Leaf(Bp::kPlus, kButton), Leaf(Bp::kMinus, kButton),
                      Leaf(Bp::kCountText, kText), Leaf(Bp::kStockText, kText), Leaf(Bp::kRowMark, kPlain)}};
    rows[Hp::kRowId] = {Hp::kRowId, kPlain, {Leaf(Hp::kRowSlot, kItemSlot)}};
    rows[ItemNoticeWindowBase::kOptionRowId] = {ItemNoticeWindowBase::kOptionRowId, kOptionRow};
    // Task and record rows have no parts; the tests only count them or read the data beside them.
    rows[gmItemDetailsWindow::kTaskRowId] = {gmItemDetailsWindow::kTaskRowId, kPlain};
    rows[gmRewardListWindow::kRecordRowId] = {gmRewardListWindow::kRecordRowId, kPlain};
    rows[gmRewardListWindow::kItemRowId] = {gmRewardListWindow::kItemRowId, kPlain, {Leaf(gmRewardListWindow::kItemRowSlot, kItemSlot)}};
    return rows;
}

// The holders that name their rows' layouts in properties.
void NameRowLayouts(UIElement* window)
{
    // Writes a row's element id and its layout into the holder that will create it. A holder
    // missing from this window is skipped, so the same list can be run over every window.
    const auto name = [&](UIElementID holder, PropertyID idProperty, PropertyID layoutProperty, UIElementID row) {
        if (UIElement* element = window->FindDescendant(holder)) {
            element->SetEnumProperty(idProperty, row);
            element->SetDataIDProperty(layoutProperty, DataID(kRowLayout));
        }
    };
    // The page itself is the holder here. The row's element id goes into kRowLayoutKey and the
    // layout into kRowLayoutId.
    name(Ex::kPage, Ex::kRowLayoutKey, Ex::kRowLayoutId, kExchangeRow);
    name(Bp::kTree, Bp::kHeaderId, Bp::kHeaderLayout, kHeaderRow);
    name(Bp::kTree, Bp::kRowId, Bp::kRowLayout, kTreeRow);
    // Plain, item and group costs each have their own pair of properties, but all three name the
    // same row.
    name(Bp::kCostList, Bp::kCostRowId, Bp::kCostRowLayout, kCostRow);
    name(Bp::kCostList, Bp::kItemCostId, Bp::kItemCostLayout, kCostRow);
    name(Bp::kCostList, Bp::kGroupCostId, Bp::kGroupCostLayout, kCostRow);
    name(Bp::kPaymentList, Bp::kTitleId, Bp::kTitleLayout, kTitleRow);
    name(Bp::kPaymentList, Bp::kPayRowId, Bp::kPayRowLayout, kPayRow);
}

// The tab strips' button and page pairs.
void PairTabs(UIElement* window)
{
    // For each strip, the pairs of button and page in tab order. The first vendor button belongs
    // to the exchange page, the last to the holdings page.
    const std::pair<UIElementID, std::vector<std::pair<UIElementID, UIElementID>>> strips[] = {
        {gmVendorWindow::kTabs,
         {{gmVendorWindow::kTabButtons[0], Ex::kPage}, {gmVendorWindow::kTabButtons[1], Sp::kPage},
          {gmVendorWindow::kTabButtons[2], Bp::kPage}, {gmVendorWindow::kTabButtons[3], Hp::kPage}}},
        {gmTraderWindow::kTabs,
         {{gmTraderWindow::kListTab, gmTraderListPage::kPage}, {gmTraderWindow::kOfferTab, gmTraderOfferPage::kPage}}}};
    for (const auto& [strip, pairs] : strips) {
        UIElement* element = window->FindDescendant(strip);
        // A window has at most one of the two strips, and the notice windows have neither.
        if (element == nullptr) continue;
        // The strip expects an array of structs, each with a button id and a page id as enum
        // members.
        PropertyValue list(tabprop::kEntries);
        for (const auto& [button, page] : pairs) {
            // A fresh entry for each pair, so no two pairs share a value. Both members are set
            // before the append, so the array receives a finished entry.
            PropertyValue entry(tabprop::kEntry);
            PropertyValue buttonValue(tabprop::kButton), pageValue(tabprop::kPage);
            buttonValue.SetEnum(button);
            pageValue.SetEnum(page);
            entry.MakePayloadUnique()->SetMember(tabprop::kButton, buttonValue);
            entry.MakePayloadUnique()->SetMember(tabprop::kPage, pageValue);
            list.Append(entry);
        }
        // Set once, after the last pair, so the strip is not given a partial list.
        element->SetProperty(list);
    }
}

// The ids that tie a menu to its popup. The host's constructor adds elements under them and
// BuildNode writes the same ids into each menu, so the two places must agree.
constexpr UIElementID kMenuPopup = 0x10009101, kMenuList = 0x10009102, kMenuItem = 0x10009103;

} // namespace

// Copies both tables into the host, where a test may change them before it makes a window;
// clearing the windows, for example, simulates missing layouts. The world is used again for each
// build, so it must outlive the host.
VendorHost::VendorHost(uitest::UIWorld& world) : windows(Windows()), rows(Rows()), m_world(world)
{
    vendorrows::SetRowFactory(this);
    // The menus' popup and item layouts.
    ElementDesc popup = uitest::MakeDesc(kMenuPopup, kPlain, 0, 0, 100, 50);
    // The list is a child of the popup, while the item is added on its own below, since a menu
    // names it separately and may need many.
    popup.AddChild(uitest::MakeDesc(kMenuList, kList, 0, 0, 100, 50));
    m_world.Layout()->AddElement(popup);
    m_world.Layout()->AddElement(uitest::MakeDesc(kMenuItem, kText, 0, 0, 50, 10));
}

VendorHost::~VendorHost()
{
    // Without this, a row requested after the host is gone would go through a dangling pointer.
    vendorrows::SetRowFactory(nullptr);
}

// Turns a node and all its descendants into one description first and builds the elements from it
// in a single call. Sizes are nominal: 100 by 20 for each part and 600 by 400 for the root, so a
// window has room for its parts.
UIElement* VendorHost::BuildNode(const Node& node)
{
    // A std::function and not a plain lambda, because the body has to call itself by name for the
    // children.
    const std::function<ElementDesc(const Node&)> describe = [&](const Node& at) {
        ElementDesc desc = uitest::MakeDesc(at.id, at.type, 0, 0, 100, 20);
        // Each element gets the same states whatever its type, so a test can read back a state
        // that window code has set on a button.
        uitest::AddStates(desc, {6, 7, 9, 11, 18});
        // A menu creates its popup from three ids held in its properties. They name the elements
        // that the host's constructor added to the layout.
        if (at.type == kMenu)
            for (const auto& [property, id] : {std::pair{menuprop::kPopupId, kMenuPopup}, std::pair{menuprop::kListId, kMenuList},
                                               std::pair{menuprop::kItemId, kMenuItem}}) {
                PropertyValue value(property);
                value.SetEnum(id);
                desc.properties.Set(value);
            }
        // Children are described completely before they are added, and in the listed order, which
        // becomes their order in the tree.
        for (const Node& child : at.children) desc.AddChild(describe(child));
        return desc;
    };
    ElementDesc root = describe(node);
    root.width = 600;
    root.height = 400;
    return m_world.Build(root);
}

// Answers a window's request for its element tree. An unknown id or a different layout key gives
// null, just as when the data set lacks the window.
UIElement* VendorHost::CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    const auto found = windows.find(id);
    if (layoutKey != 0x1000009D || found == windows.end()) return nullptr;
    UIElement* window = BuildNode(found->second);
    if (window != nullptr) {
        // The properties are written before the window is handed over, so the code that attaches
        // to it finds them at once.
        NameRowLayouts(window);
        PairTabs(window);
        // The row text child every tree row names.
        for (UIElementID tree : {Bp::kTree})
            if (UIElement* element = window->FindDescendant(tree)) element->SetEnumProperty(Bp::kTextChild, kRowText);
    }
    return window;
}

// Serves the rows requested by layout. It accepts only kRowLayout, the value that NameRowLayouts
// stored, so a holder that passes on any other layout gets null and no row.
UIElement* VendorHost::FromLayout(DID layout, UIElementID id)
{
    const auto found = rows.find(id);
    if (layout != kRowLayout || found == rows.end()) return nullptr;
    UIElement* row = BuildNode(found->second);
    // Header and tree rows say which child holds their text. The other rows are searched by the
    // fixed ids of their parts.
    if (row != nullptr && (id == kHeaderRow || id == kTreeRow)) row->SetEnumProperty(Bp::kTextChild, kRowText);
    return row;
}

// Serves the rows whose id the page or window class knows itself. The layout key is ignored, so
// the id alone decides, and an unknown id gives null.
UIElement* VendorHost::FromMappedLayout(std::uint32_t, UIElementID id)
{
    const auto found = rows.find(id);
    return found != rows.end() ? BuildNode(found->second) : nullptr;
}

// Prepares the property table, the element factories and the trigger scheduler, in that order. The
// host already exists when this body runs, but it only holds descriptions until a window is
// requested, so defining the properties here is early enough.
VendorFixture::VendorFixture()
{
    gameuitest::AddGameUIProperties();
    // The types must suit the setters used above: ids of elements are enums, a layout is stored as
    // an unsigned number, and the tab list is an array of structs. A new property used by a window
    // or a row belongs in this list, or in a Define call of the test that needs it.
    Define({{EntityEntryRow::kEntryId, PropertyType::UInt32},
            {EntityEntryRow::kEntryData, PropertyType::UInt32},
            {EntityEntryRow::kEntryNumber, PropertyType::Int},
            {EntityEntryRow::kEntryLast, PropertyType::Int},
            {EntityEntryRow::kEntryCost, PropertyType::Int},
            {EntityEntryRow::kEntryDone, PropertyType::Bool},
            {EntityEntryRow::kEntrySecondId, PropertyType::UInt32},
            {EntityEntryRow::kEntryEntity, PropertyType::InstanceID},
            {menuprop::kPopupId, PropertyType::Enum},
            {menuprop::kListId, PropertyType::Enum},
            {menuprop::kItemId, PropertyType::Enum},
            {tabprop::kEntries, PropertyType::Array},
            {tabprop::kEntry, PropertyType::Struct},
            {tabprop::kButton, PropertyType::Enum},
            {tabprop::kPage, PropertyType::Enum},
            {Vp::kGroupProperty, PropertyType::Enum},
            {Vp::kSelectedChoice, PropertyType::Enum},
            {Vp::kChoiceIsAlt, PropertyType::Bool},
            {Ex::kRowLayoutKey, PropertyType::Enum},
            {Ex::kRowLayoutId, PropertyType::UInt32},
            {Bp::kHeaderId, PropertyType::Enum},
            {Bp::kHeaderLayout, PropertyType::UInt32},
            {Bp::kRowId, PropertyType::Enum},
            {Bp::kRowLayout, PropertyType::UInt32},
            {Bp::kCostRowId, PropertyType::Enum},
            {Bp::kCostRowLayout, PropertyType::UInt32},
            {Bp::kItemCostId, PropertyType::Enum},
            {Bp::kItemCostLayout, PropertyType::UInt32},
            {Bp::kGroupCostId, PropertyType::Enum},
            {Bp::kGroupCostLayout, PropertyType::UInt32},
            {Bp::kTitleId, PropertyType::Enum},
            {Bp::kTitleLayout, PropertyType::UInt32},
            {Bp::kPayRowId, PropertyType::Enum},
            {Bp::kPayRowLayout, PropertyType::UInt32},
            {Bp::kTextChild, PropertyType::Enum},
            {Bp::kHasGroups, PropertyType::Bool},
            {gmTraderOfferPage::kTextLimit, PropertyType::Int}});
    // Registers the game's element classes with this world's manager, before any test builds a
    // window.
    RegisterGameUIFactories(&ui.World().Manager());
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(TriggerScheduler::Create());
    host.SetState(true);
}

// Undoes the Create in the constructor, so the next test can make its own scheduler. Windows that
// belong to a test or a derived fixture are destroyed before this body runs, and the host after
// it.
VendorFixture::~VendorFixture()
{
    TriggerScheduler::Destroy();
}

// Adds only the ids that the table does not know yet. A test may therefore repeat a definition
// freely, but it cannot change a type: the first one stays. Without a table the call does nothing.
void VendorFixture::Define(std::initializer_list<std::pair<PropertyID, PropertyType>> ids)
{
    MasterProperty* table = MasterProperty::Get();
    for (const auto& [id, type] : ids)
        if (table != nullptr && table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Hands a message straight to the handler and returns its answer, with no dispatch through the
// element tree. The target's id is copied beside the pointer for handlers that tell buttons apart
// by id; a null target gives id 0.
int VendorFixture::Send(UIMessageHandler& handler, std::uint32_t type, UIElement* target, std::uintptr_t param)
{
    UIMessage message;
    message.type = type;
    message.target = target;
    message.targetId = target != nullptr ? target->GetElementID() : 0;
    message.param1 = param;
    return handler.HandleMessage(message);
}

// Delivers a click directly to the given handler, which must be the window or page that owns the
// button. Nothing here checks whether the target is visible or enabled, so a test that cares about
// this has to look at the element's state itself.
int VendorFixture::Click(UIMessageHandler& handler, UIElement* target)
{
    return Send(handler, vendorrows::kClickMessage, target);
}

} // namespace vendortest
