/*
 * Lists the goods one NPC offers, marks those the player cannot acquire, and passes purchases to
 * the scripts. Open builds rows, menus and subscriptions in that order; Close drops the rows and
 * subscriptions. Commands, notices and selection events update the mode, money, limits and
 * selected index, from which rows and buttons are recomputed. Acquire either buys at once or, in
 * prompt mode, raises a request whose id waits in m_pending until the answering notice buys.
 */
#include "game/client/ui/items/store/StoreGoodsPage.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/store/StoreMessages.h"
#include "game/client/ui/items/store/StoreScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/UICommandRegistry.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "platform/crt/Utf16.h"

namespace {

using namespace store_messages;

// ApplyFilter casts the index of the chosen menu entry to Sort, so these tokens must follow the
// numeric order of that enum. The count 4 is repeated there and in BuildSortMenu.
constexpr std::uint32_t kSortTokens[4] = {0x0D5A0E55, 0x0D6C2CE5, 0x05E32945, 0x06FE5D65};

int CompareNames(const StoreGoodsPage::Row& a, const StoreGoodsPage::Row& b)
{
    if (a.element == nullptr || b.element == nullptr) return 0;
    const RefWString left = a.element->GetItemName().GetText();
    const RefWString right = b.element->GetItemName().GetText();
    return platform::WcsICmp(left.CStr() != nullptr ? left.CStr() : u"", right.CStr() != nullptr ? right.CStr() : u"");
}

} // namespace

// The descending cases swap the comparison instead of negating it, so two rows priced 5 are less
// in neither direction, as std::stable_sort requires. Sorting by unitPrice keeps the order
// unchanged when the purchase mode changes shownPrice.
bool StoreGoodsPage::Less(Sort sort, const Row& a, const Row& b)
{
    switch (sort) {
    case Sort::NameUp: return CompareNames(a, b) < 0;
    case Sort::NameDown: return CompareNames(a, b) > 0;
    case Sort::PriceUp: return a.unitPrice < b.unitPrice;
    case Sort::PriceDown: return b.unitPrice < a.unitPrice;
    }
    return false;
}

// Controls that are absent or of another class stay null, and later code tests for that before
// touching them.
StoreGoodsPage::StoreGoodsPage(UIMessageHandlerBase* host, UIElement* window) : UIMessageHandler(host)
{
    m_page = FindChildElement(window, kPage);
    if (m_page != nullptr) {
        if (UIElement* frame = m_page->FindDescendant(kListFrame))
            if (UIElement* list = frame->FindDescendant(kList))
                m_list = dynamic_cast<UIElement_TreeView*>(list->IsA(UIElement_TreeView::kClassNumber));
        const auto menu = [this](UIElementID id) {
            UIElement* element = m_page->FindDescendant(id);
            return element != nullptr ? dynamic_cast<UIElement_Menu*>(element->IsA(UIElement_Menu::kClassNumber))
                                      : nullptr;
        };
        m_categoryMenu = menu(kCategoryMenu);
        m_sortMenu = menu(kSortMenu);
        const auto button = [this](UIElementID id) {
            UIElement* element = m_page->FindDescendant(id);
            return element != nullptr ? element->IsA(9) : nullptr;
        };
        m_action = button(kAction);
        m_secondary = button(kSecondary);
        ReadMoney();
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
    BuildSortMenu();
}

// Detach does nothing on a page that is not attached, and otherwise ends up subscribed to the
// login notice again, so DetachAll must follow it.
StoreGoodsPage::~StoreGoodsPage()
{
    Detach();
    DetachAll();
    ClearRows();
}

// Pointers taken from SelectedRow or ShownRows dangle after this. m_selected is an index into
// m_rows, so it is reset along with them.
void StoreGoodsPage::ClearRows()
{
    // The list hands its rows to the manager; rows made without a list are this page's own.
    if (m_list != nullptr)
        m_list->ClearItems();
    else
        for (Row& row : m_rows)
            if (row.element != nullptr) row.element->DestroyLater();
    m_rows.clear();
    m_selected = -1;
}

// The order matters: Fill supplies the categories for the menu, and ApplyFilter reads the entry
// that menu selects. An NPC without goods leaves m_rows empty, and the menu, filter and
// subscriptions are skipped.
void StoreGoodsPage::Open(InstanceID npc)
{
    m_npc = npc;
    Fill();
    if (!m_rows.empty()) {
        BuildCategoryMenu();
        ApplyFilter();
        Attach();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store goods: %u categories, %s for command 0x%08X\n",
                         static_cast<unsigned>(m_categories.size()),
                         UICommandRegistry::Find(kGoodsCommand) == m_page && m_page != nullptr ? "ready" : "not ready",
                         kGoodsCommand);
    }
    UpdateSecondaryButton();
}

// m_npc becomes invalid at the end, so a second call returns at the top. The withdrawal must go
// out before m_pending is cleared, because the prompt knows its request by that id.
void StoreGoodsPage::Close()
{
    if (m_npc == kInvalidEntityInstanceID || GetLocalPlayerEntity() == nullptr) return;
    Detach();
    ClearRows();
    ECM_Game15::SendNotice_10000337(m_pending);
    m_pending = 0;
    m_npc = kInvalidEntityInstanceID;
    m_modeWord = kModeOne;
}

// The list and m_rows share the same element pointer, which is how list events later find their
// row. Categories are collected once each in first-seen order: goods of categories 3, 7, 3 give 3,
// 7.
void StoreGoodsPage::Fill()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_npc == kInvalidEntityInstanceID || player == nullptr) return;
    ClearRows();
    m_categories.clear();
    StoreScripts& scripts = StoreScripts::Get();
    std::vector<DID> goods;
    if (!scripts.GoodsList(m_npc, goods)) return;
    for (DID item : goods) {
        Row row;
        if (!MakeRow(player, item, row)) return;
        const std::uint32_t category = scripts.ItemCategory(item);
        if (std::find(m_categories.begin(), m_categories.end(), category) == m_categories.end())
            m_categories.push_back(category);
        if (m_list != nullptr) m_list->AppendItem(row.element);
        m_rows.push_back(row);
    }
    ReadMoney();
    UpdateMarks();
}

// The facts are asked for before the element is created, so a rejected item leaves nothing to
// destroy. On success the caller takes over the element through out.
bool StoreGoodsPage::MakeRow(WorldEntity* player, DID item, Row& out)
{
    StoreScripts& scripts = StoreScripts::Get();
    StoreGoodsFacts facts;
    if (!scripts.GoodsRow(player, m_npc, item, facts)) return false;
    UIElement* element = scripts.MakeRow(kRowLayout, kRow);
    auto* slot = element != nullptr ? dynamic_cast<ItemSlotElement*>(element->IsA(0x10000075)) : nullptr;
    if (slot == nullptr) {
        if (element != nullptr) element->DestroyLater();
        return false;
    }
    slot->SetDataId(item);
    slot->SetCooldownWatch(true);
    slot->SetOverlaySuppressFlag(true);
    out.element = slot;
    out.item = item;
    out.category = facts.category;
    out.stackSize = facts.stackSize;
    out.unitPrice = facts.price;
    out.shownPrice = facts.price;
    out.restriction = facts.restriction;
    return true;
}

// Several mode keys can be held at once; prompt wins over stack, and stack over limit. With prompt
// and stack both held the mode is prompt, and releasing prompt falls back to stack because its bit
// is still set.
std::uint32_t StoreGoodsPage::Mode() const
{
    if ((m_modeWord & kBitPrompt) != 0) return kModePrompt;
    if ((m_modeWord & kBitStack) != 0) return kModeStack;
    if ((m_modeWord & kBitLimit) != 0) return kModeLimit;
    return kModeOne;
}

// Asks the scripts for the limits only while m_limitsStale is set. The flag is cleared only when
// there was a player to ask for, so a call without one leaves the refresh to a later call. An item
// missing from the map has limit 0, which blocks it in limit mode.
std::uint32_t StoreGoodsPage::Limit(DID item)
{
    if (m_limitsStale) {
        if (WorldEntity* player = GetLocalPlayerEntity()) {
            m_limits.clear();
            StoreScripts::Get().Limits(player, m_limits);
            m_limitsStale = false;
        }
    }
    const auto it = m_limits.find(item);
    return it != m_limits.end() ? it->second : 0;
}

void StoreGoodsPage::ReadMoney()
{
    WorldEntity* player = GetLocalPlayerEntity();
    m_money = player != nullptr ? static_cast<std::uint32_t>(ReadEntityInt(player, kMoney, 0)) : 0;
    UpdateMarks();
    UpdateActionButton();
}

// Limits count just for stackable rows in limit mode; elsewhere limit is 1 and cannot mark a row.
// With a stack size of 20, stack mode shows 20, limit mode shows 7 for a limit of 7, and a limit
// of 0 shows 1 and marks the row.
void StoreGoodsPage::UpdateMarks()
{
    const std::uint32_t mode = Mode();
    for (Row& row : m_rows) {
        // Affordable means money at least the price, as the action button takes it.
        bool marked = m_money < row.unitPrice || row.restriction != 0;
        if (row.stackSize > 1) {
            const std::uint32_t limit = mode == kModeLimit ? Limit(row.item) : 1;
            marked = marked || limit == 0;
            if (mode == kModeLimit)
                row.shownQuantity = limit > 1 ? limit : 1;
            else if (mode == kModeStack)
                row.shownQuantity = row.stackSize;
            else
                row.shownQuantity = 1;
        } else {
            row.shownQuantity = 1;
        }
        row.marked = marked;
        if (row.element != nullptr) {
            row.element->SetOverlayFlagA(marked);
            row.element->SetQuantity(static_cast<std::int32_t>(row.shownQuantity));
        }
    }
}

// Prompt mode uses the unit price because the quantity is not chosen yet. With a stack size of 20
// and a limit of 7, limit mode asks the scripts for the cost of 7, while a limit of 0 or 1 gives
// the unit price.
std::uint32_t StoreGoodsPage::PriceFor(DID item)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    StoreScripts& scripts = StoreScripts::Get();
    StoreGoodsFacts facts;
    scripts.GoodsRow(player, m_npc, item, facts);
    if (facts.stackSize <= 1) return facts.price;
    const std::uint32_t mode = Mode();
    if (mode == kModePrompt || mode == kModeOne) return facts.price;
    std::uint32_t quantity = facts.stackSize;
    if (mode == kModeLimit) {
        const std::uint32_t limit = Limit(item);
        quantity = limit > 1 ? limit : 1;
    }
    if (quantity <= 1) return facts.price;
    // Preset to the unit price, which is returned if Cost leaves total unwritten.
    std::uint32_t total = facts.price;
    scripts.Cost(player, m_npc, item, quantity, total);
    return total;
}

void StoreGoodsPage::UpdatePrices()
{
    for (Row& row : m_rows) row.shownPrice = PriceFor(row.item);
    UpdateMarks();
    UpdateActionButton();
}

const StoreGoodsPage::Row* StoreGoodsPage::SelectedRow() const
{
    if (m_selected < 0 || static_cast<std::size_t>(m_selected) >= m_rows.size()) return nullptr;
    return &m_rows[static_cast<std::size_t>(m_selected)];
}

// Only the first obstacle is reported, in the order price, limit, restriction: a row both too dear
// and restricted gives kReasonShort. The results are kept in members even when there is no button
// element.
void StoreGoodsPage::UpdateActionButton()
{
    const Row* row = SelectedRow();
    m_actionReason = 0;
    m_actionLabel = kLabelOne;
    if (row == nullptr) {
        m_actionEnabled = false;
        if (m_action != nullptr) m_action->SetState(kDisabledState);
        return;
    }
    const std::uint32_t mode = Mode();
    const bool affordable = m_money >= row->shownPrice;
    // True means the limit does not stand in the way; it is false just for a stackable row in
    // limit mode whose limit is 0.
    const bool limited = row->stackSize > 1 && mode == kModeLimit ? Limit(row->item) != 0 : true;
    if (!affordable)
        m_actionReason = kReasonShort;
    else if (!limited)
        m_actionReason = kReasonLimit;
    else if (row->restriction != 0)
        m_actionReason = row->restriction;
    m_actionEnabled = m_actionReason == 0;
    if (row->stackSize > 1) {
        if (mode == kModeLimit) m_actionLabel = kLabelLimit;
        if (mode == kModePrompt) m_actionLabel = kLabelPrompt;
        if (mode == kModeStack) m_actionLabel = kLabelStack;
    }
    if (m_action == nullptr) return;
    m_action->SetState(m_actionEnabled ? kNormalState : kDisabledState);
    StringInfo label;
    label.SetTokenAndTable(m_actionLabel, kTextTable);
    SetElementText(m_action, label);
    StringInfo reason;
    if (m_actionReason != 0) StoreScripts::Get().ReasonText(m_actionReason, reason);
    SetElementDisabledReason(m_action, reason);
}

// The NPC's flag decides visibility and the selected row decides the state. While the NPC is not
// live, the button keeps its previous look.
void StoreGoodsPage::UpdateSecondaryButton()
{
    WorldEntity* npc = GetLiveEntityByInstanceID(m_npc);
    if (npc == nullptr || m_secondary == nullptr) return;
    m_secondary->SetVisible(ReadEntityBool(npc, kSecondaryFlag, false));
    const Row* row = SelectedRow();
    const bool usable = row != nullptr && row->element != nullptr && !row->element->IsUnusable();
    m_secondary->SetState(usable ? kNormalState : kDisabledState);
}

void StoreGoodsPage::RunSecondaryAction()
{
    // The selected row's own use, as a use of the row's slot would run it.
    const Row* row = SelectedRow();
    if (row != nullptr && row->element != nullptr) row->element->RunAction(ItemSlotElement::kActionUse);
}

void StoreGoodsPage::Select(std::int32_t index)
{
    m_selected = index >= 0 && static_cast<std::size_t>(index) < m_rows.size() ? index : -1;
    if (m_list != nullptr && m_selected >= 0) m_list->SetCurrentItem(m_rows[static_cast<std::size_t>(m_selected)].element, false);
    UpdateActionButton();
    UpdateSecondaryButton();
}

// The paths that buy directly withdraw the prompt first, so that one left open by an earlier click
// cannot lead to a second purchase.
void StoreGoodsPage::Acquire()
{
    const Row* row = SelectedRow();
    WorldEntity* player = GetLocalPlayerEntity();
    if (row == nullptr || row->item == InvalidDID || player == nullptr) return;
    StoreScripts& scripts = StoreScripts::Get();
    const auto cancelPrompt = [this] {
        ECM_Game15::SendNotice_10000337(m_pending);
        m_pending = 0;
    };
    if (row->stackSize <= 1) {
        cancelPrompt();
        scripts.Buy(player, m_npc, row->item, 1);
        return;
    }
    switch (Mode()) {
    case kModePrompt:
        if (m_npc != kInvalidEntityInstanceID) {
            // The id is stored before the notice goes out, so an answer arriving during the send
            // already matches. Replacing it also makes answers to this page's earlier prompt go
            // unheeded. The NPC id travels as two halves: 0x1122334455667788 is sent as
            // 0x55667788, then 0x11223344.
            m_pending = NextStoreRequestId();
            ECM_Game15::SendNotice_10000336(m_pending, row->item, static_cast<std::uint32_t>(m_npc),
                                            static_cast<std::uint32_t>(m_npc >> 32), row->stackSize);
        }
        break;
    case kModeLimit:
        cancelPrompt();
        scripts.BuyToLimit(player, m_npc, row->item);
        break;
    case kModeStack:
        cancelPrompt();
        scripts.Buy(player, m_npc, row->item, row->stackSize);
        break;
    default:
        cancelPrompt();
        scripts.Buy(player, m_npc, row->item, 1);
        break;
    }
}

void StoreGoodsPage::BuildSortMenu()
{
    if (m_sortMenu == nullptr) return;
    m_sortMenu->ClearItems();
    for (std::size_t i = 0; i < 4; ++i) {
        StringInfo text;
        text.SetTokenAndTable(kSortTokens[i], kTextTable);
        UIElement* entry = m_sortMenu->AppendItem(text);
        if (i == 0 && entry != nullptr) m_sortMenu->SelectItem(entry, false);
    }
}

// Sorting works on an array of indices, so each text is rendered once and not in every comparison.
// Texts "rings", "Bows", "axes" start in order 0, 1, 2 and end as 2, 1, 0. A text that fails to
// render sorts as empty.
std::vector<StoreGoodsPage::CategoryEntry> StoreGoodsPage::CategoryEntries() const
{
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    std::vector<CategoryEntry> entries;
    for (std::uint32_t category : m_categories) {
        CategoryEntry entry;
        entry.category = category;
        if (category == kFlaggedCategory && InstanceIDHasFlag0(player))
            entry.text.SetTokenAndTable(kFlaggedCategoryText, kTextTable);
        else
            StoreScripts::Get().CategoryText(category, entry.text);
        entries.push_back(std::move(entry));
    }
    if (entries.size() < 2) return entries;
    // Several categories read in the order of their texts, without case.
    std::vector<RefWString> shown;
    for (const CategoryEntry& entry : entries) {
        RefWString text;
        if (entry.text.Render(text, 0, false) != kRenderOk) text = RefWString();
        shown.push_back(text);
    }
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&shown](std::size_t a, std::size_t b) {
        return platform::WcsICmp(shown[a].CStr() != nullptr ? shown[a].CStr() : u"",
                                 shown[b].CStr() != nullptr ? shown[b].CStr() : u"") < 0;
    });
    std::vector<CategoryEntry> sorted;
    for (std::size_t i : order) sorted.push_back(entries[i]);
    return sorted;
}

// Each entry carries its category in the kCategory property, which ApplyFilter reads back from the
// selected entry. With two or more categories, an entry with value 0 goes in at the top, and
// IsRowShown takes 0 as no filter; a single category needs no such entry.
void StoreGoodsPage::BuildCategoryMenu()
{
    if (m_categoryMenu == nullptr) return;
    m_categoryMenu->ClearItems();
    const std::vector<CategoryEntry> entries = CategoryEntries();
    const auto add = [this](const CategoryEntry& entry) {
        UIElement* item = m_categoryMenu->AppendItem(entry.text);
        if (item != nullptr) item->SetEnumProperty(kCategory, entry.category);
        return item;
    };
    if (entries.size() == 1) {
        if (UIElement* item = add(entries[0])) m_categoryMenu->SelectItem(item, false);
        return;
    }
    for (const CategoryEntry& entry : entries) add(entry);
    StringInfo all;
    all.SetTokenAndTable(kAllCategories, kTextTable);
    UIElement* first = m_categoryMenu->InsertItem(all, 0);
    if (first != nullptr) {
        first->SetEnumProperty(kCategory, 0);
        m_categoryMenu->SelectItem(first, false);
    }
}

bool StoreGoodsPage::IsRowShown(const Row& row) const
{
    return m_chosenCategory == 0 || row.category == m_chosenCategory;
}

// Computes the filtered and sorted view from m_rows alone, so it works without a list. The
// pointers lead into m_rows and hold only until the rows are cleared or refilled.
std::vector<const StoreGoodsPage::Row*> StoreGoodsPage::ShownRows() const
{
    std::vector<const Row*> shown;
    for (const Row& row : m_rows)
        if (IsRowShown(row)) shown.push_back(&row);
    const Sort sort = m_sort;
    std::stable_sort(shown.begin(), shown.end(), [sort](const Row* a, const Row* b) { return Less(sort, *a, *b); });
    return shown;
}

void StoreGoodsPage::ChooseCategory(std::uint32_t category)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_categories.empty()) return;
    m_chosenCategory = category;
    PropertyValue stored(kCategory);
    if (stored.SetEnum(category)) EntityProperties::Set(player, stored);
    ApplyFilter();
}

void StoreGoodsPage::ChooseSort(Sort sort)
{
    m_sort = sort;
    ApplyFilter();
}

// Where the menus exist, their selected entries decide category and sort. The player's property is
// written only if the category differs, so changing the sort alone leaves it untouched.
void StoreGoodsPage::ApplyFilter()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_categories.empty()) return;
    if (m_categoryMenu != nullptr) {
        std::uint32_t chosen = 0;
        if (UIElement* entry = m_categoryMenu->GetSelectedItem()) entry->GetEnumProperty(kCategory, chosen);
        if (chosen != m_chosenCategory) {
            m_chosenCategory = chosen;
            PropertyValue stored(kCategory);
            if (stored.SetEnum(chosen)) EntityProperties::Set(player, stored);
        }
    }
    if (m_sortMenu != nullptr) {
        const std::int32_t index = m_sortMenu->GetSelectedIndex();
        if (index >= 0 && index < 4) m_sort = static_cast<Sort>(index);
    }
    if (m_list == nullptr) return;
    // The filter and sort functions use this lookup whenever the list calls them, so they see
    // m_rows as it is then and need the page to be alive. An element without a row passes the
    // filter and sorts as equal.
    const auto rowOf = [this](const UIElement* element) -> const Row* {
        for (const Row& row : m_rows)
            if (row.element == element) return &row;
        return nullptr;
    };
    // The tree keeps the rows its filter accepts.
    m_list->SetFilter([this, rowOf](const UIElement* element) {
        const Row* row = rowOf(element);
        return row == nullptr || IsRowShown(*row);
    });
    const Sort sort = m_sort;
    // The sort value is captured by copy, so a new choice takes effect only when this function is
    // set again. Calling Less both ways gives a three-way result: under PriceUp, 5 against 8 gives
    // -1, 8 against 5 gives 1, equal prices give 0.
    m_list->SetSortFunction(
        [sort, rowOf](const UIElement* a, const UIElement* b) {
            const Row* left = rowOf(a);
            const Row* right = rowOf(b);
            if (left == nullptr || right == nullptr) return 0;
            return Less(sort, *left, *right) ? -1 : (Less(sort, *right, *left) ? 1 : 0);
        },
        1);
}

// m_attached keeps repeated Open calls from subscribing twice, and tells Detach whether there is
// anything to undo.
void StoreGoodsPage::Attach()
{
    if (m_attached) return;
    m_attached = true;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr) ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000335, this);
    ECM_Game05::Subscribe(ECM_Game05::kId_1000047F, this);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kUpdatePressed);
        manager->AddUpdateRequest(this, kUpdateReleased);
    }
    if (m_page != nullptr) UICommandRegistry::Register(kGoodsCommand, m_page, true);
    // The NPC names the player's properties its prices depend on.
    if (player == nullptr) return;
    EntityProperties::RemoveAllListeners(player, this);
    WorldEntity* npc = GetLiveEntityByInstanceID(m_npc);
    PropertyValue links;
    std::uint32_t count = 0;
    if (npc == nullptr || !EntityProperties::Inq(npc, kNpcLinks, links) || !links.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t id = 0;
        if (!links.GetArrayElement(i, element)) continue;
        // Elements of other types are skipped without ending the loop, so the remaining links are
        // still watched.
        if (element.GetType() != PropertyType::Enum && element.GetType() != PropertyType::PropertyName) continue;
        if (element.GetEnum(id)) EntityProperties::AddListener(player, id, this, false);
    }
}

// DetachAll drops the login subscription along with the rest, so that one is renewed here. Update
// requests, the command and the property listeners are separate registrations and need their own
// removal.
void StoreGoodsPage::Detach()
{
    if (!m_attached) return;
    m_attached = false;
    DetachAll();
    if (m_page != nullptr) ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->RemoveUpdateRequest(this, kUpdatePressed);
        manager->RemoveUpdateRequest(this, kUpdateReleased);
    }
    if (m_page != nullptr) UICommandRegistry::Unregister(kGoodsCommand, m_page, true);
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

void StoreGoodsPage::Refresh()
{
    UpdatePrices();
}

// A mode lasts as long as its key is held: a press sets the bit and a release clears it. Repeated
// presses leave the word unchanged and recompute nothing.
void StoreGoodsPage::OnCommand(std::uint32_t command, bool pressed)
{
    if (!IsShown()) return;
    std::uint32_t bit = 0;
    if (command == kCommandStack) bit = kBitStack;
    if (command == kCommandPrompt) bit = kBitPrompt;
    if (command == kCommandLimit) bit = kBitLimit;
    if (pressed && command == kCommandFirstCategory) {
        // The menu must move first, because ApplyFilter takes the category from its selected
        // entry. With a single category, entry 0 is that category, and ApplyFilter puts it back
        // into m_chosenCategory.
        if (m_categoryMenu != nullptr) m_categoryMenu->SelectItem(m_categoryMenu->GetItem(0), false);
        m_chosenCategory = 0;
        ApplyFilter();
        return;
    }
    if (bit == 0) return;
    const std::uint32_t before = m_modeWord;
    m_modeWord = pressed ? (m_modeWord | bit) : (m_modeWord & ~bit);
    if (m_modeWord != before) UpdatePrices();
}

void StoreGoodsPage::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kUpdatePressed || kind == kUpdateReleased)
        OnCommand(static_cast<std::uint32_t>(argument), kind == kUpdatePressed);
    UIMessageHandler::OnUpdateRequest(kind, argument);
}

// Rows are recognised by element pointer; an unknown element gives -1. The base class receives
// each message, whether used here or not.
int StoreGoodsPage::HandleMessage(UIMessage& message)
{
    const auto rowIndexOf = [this](const UIElement* element) -> std::int32_t {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].element == element) return static_cast<std::int32_t>(i);
        return -1;
    };
    if (message.type == kMenuChanged && (message.targetId == kCategoryMenu || message.targetId == kSortMenu)) {
        ApplyFilter();
    } else if (message.type == kSlotEvent && message.targetId == kRow) {
        const std::int32_t index = rowIndexOf(message.target);
        if (index >= 0 && (message.param1 == kSlotUse || message.param1 == kSlotPick)) {
            if (message.param1 == kSlotPick) Select(index);
            Acquire();
        } else if (index >= 0 && message.param1 == kSlotHover) {
            UpdateMarks();
        }
    } else if (message.type == kClick && message.targetId == kAction) {
        Acquire();
    } else if (message.type == kClick && message.targetId == kSecondary) {
        RunSecondaryAction();
    } else if (message.type == kSelectionChanged && message.targetId == kList && m_list != nullptr) {
        m_selected = rowIndexOf(m_list->GetCurrentItem());
        UpdateActionButton();
        UpdateSecondaryButton();
    }
    return UIMessageHandler::HandleMessage(message);
}

// Subscribing waits for login because it needs the player's entity as the source.
void StoreGoodsPage::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

void StoreGoodsPage::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    Detach();
}

void StoreGoodsPage::RecvNotice_100000F7(Entity*, std::int32_t)
{
    ReadMoney();
    UpdateMarks();
}

// Two other notices share this handler, so its arguments stay unused. The limits are only marked
// stale here; UpdatePrices fetches them again through Limit if the mode is limit.
void StoreGoodsPage::RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
    m_limitsStale = true;
    m_limits.clear();
    UpdatePrices();
}

void StoreGoodsPage::RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*)
{
    RecvNotice_100001B9(0, 0, 0, 0, 0);
}

void StoreGoodsPage::RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*)
{
    RecvNotice_100001B9(0, 0, 0, 0, 0);
}

void StoreGoodsPage::RecvNotice_10000335(std::uint32_t request, std::int32_t item, std::uint32_t quantity)
{
    // Only the answer to this page's own prompt buys here; other prompts' answers are theirs.
    if (!IsShown() || m_npc == kInvalidEntityInstanceID || m_pending == 0 || request != m_pending) return;
    // Clearing the id before buying means a repeated answer fails the test above, so one request
    // buys at most once.
    m_pending = 0;
    if (WorldEntity* player = GetLocalPlayerEntity())
        StoreScripts::Get().Buy(player, m_npc, static_cast<DID>(item), quantity);
}

void StoreGoodsPage::RecvNotice_1000047F(NoticeObject* text)
{
    // The raiser hands the search text as its StringInfo.
    if (text == nullptr) return;
    const RefWString filter = static_cast<const StringInfo*>(text)->GetText(false);
    SelectFirstMatchingItem(m_list, &filter);
}
