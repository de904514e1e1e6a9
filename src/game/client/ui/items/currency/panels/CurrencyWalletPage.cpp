/*
 * Keeps a searchable tree of the player's currencies, with a row for a currency grouped under a
 * category header. Amount notices drive it: Initialise finds the tree and the search box once,
 * then OnCurrencyChanged adds, updates or removes the row. m_categories, m_tooltips and m_featured
 * hold plain pointers to elements of the tree, so an element that leaves the tree must leave them
 * as well. The search text travels through a property on the player, because FilterRow uses no
 * member of the page. A featured record, read from another player property, has its own row.
 */
#include "game/client/ui/items/currency/panels/CurrencyWalletPage.h"

#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/items/currency/CurrencyServices.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/text/PlainTextHolder.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

constexpr std::uint32_t kTextInput = 40, kKeyInput = 63, kCommand = 53;
constexpr std::uint32_t kTreeClass = 10, kTextClass = 16, kIconClass = 14;

UIElement* FindWalletElement(const UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    UIElement* element = root != nullptr ? root->FindDescendant(id) : nullptr;
    return element != nullptr ? element->IsA(classNumber) : nullptr;
}

// False covers a missing player, a missing property and a value that is not an int; the caller
// then sets the number to 0 itself.
bool PlayerInt(WorldEntity* player, PropertyID id, std::int32_t& out)
{
    PropertyValue value;
    return player != nullptr && EntityProperties::Inq(player, id, value) && value.GetInt(out);
}

RefWString ResolvedText(const StringInfo& text)
{
    return text.GetText(false);
}

// The rows the amount element of a row shows by itself: a plain text holder keeps the two words
// and shows the amount, against its cap when it has one.
void WriteAmount(UIElement* element, std::uint32_t amount, std::uint32_t cap)
{
    auto* holder = dynamic_cast<PlainTextHolder*>(element);
    if (holder == nullptr) return;
    holder->SetWord(0, amount);
    holder->SetWord(1, cap);
    std::u16string text;
    // Decimal digits widen to UTF-16 one to one, so 40 with a cap of 100 gives "40 / 100", and
    // with a cap of 0 just "40".
    for (char c : std::to_string(amount)) text.push_back(static_cast<char16_t>(c));
    if (cap != 0) {
        text += u" / ";
        for (char c : std::to_string(cap)) text.push_back(static_cast<char16_t>(c));
    }
    StringInfo literal;
    literal.SetLiteral(RefWString(text.c_str()), false);
    SetElementText(holder, literal);
}

} // namespace

CurrencyWalletPage::CurrencyWalletPage(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_root = QueryHost(kLayoutKey, kRoot);
    if (m_root == nullptr) return;
    UIMessageHandler::SetState(false);
    m_root->SetVisible(IsShown());
    if (UIElement* hidden = m_root->FindDescendant(kHiddenOnClose)) hidden->SetVisible(false);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_10000411, this);
    // A page made after login can start at once; one made before it waits for the login notice to
    // do the same two steps.
    if (GetLocalPlayerEntity() != nullptr) {
        Initialise();
        ListenOnPlayer();
    } else {
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
}

CurrencyWalletPage::~CurrencyWalletPage()
{
    // The maps are emptied around ClearItems because they name elements that the tree lets go of
    // here.
    m_categories.clear();
    if (m_tree != nullptr) m_tree->ClearItems();
    m_tooltips.clear();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    if (m_root != nullptr) NotifyHost(m_root);
}

void CurrencyWalletPage::ListenOnPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    EntityProperties::AddListener(player, kFeaturedRecord, this, true);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

int CurrencyWalletPage::HandleMessage(UIMessage& message)
{
    if ((message.type == kTextInput || message.type == kKeyInput) && message.targetId == kSearchBox) {
        ApplySearchFilter();
    } else if (message.type == kCommand) {
        if (message.targetId == kCloseCommand) SetState(false);
        else if (message.targetId == kOpenAll && m_tree != nullptr) m_tree->ExpandAll(true);
        else if (message.targetId == kCloseAll && m_tree != nullptr) m_tree->ExpandAll(false);
    }
    return UIMessageHandler::HandleMessage(message);
}

void CurrencyWalletPage::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_root != nullptr) m_root->SetVisible(IsShown());
    if (shown) {
        UpdateLinkIndicators();
        // Only a page its window shows is open to the player.
        if (IsShown())
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Currency wallet page: open with %u currency rows\n",
                             static_cast<unsigned>(CountCurrencyRows()));
    } else if (m_root != nullptr) {
        if (UIElement* hidden = m_root->FindDescendant(kHiddenOnClose)) hidden->SetVisible(false);
    }
}

void CurrencyWalletPage::UpdateLinkIndicators()
{
    if (m_root == nullptr) return;
    UIElement* linkA = FindWalletElement(m_root, kLinkA, 0x10000187);
    UIElement* linkB = FindWalletElement(m_root, kLinkB, 0x10000187);
    UIElement* unmet = m_root->FindDescendant(kLinksUnmet);
    UIElement* met = m_root->FindDescendant(kLinksMet);
    // The indicators change only as a pair; if a link or an indicator is missing from the layout,
    // both stay as they were.
    if (linkA == nullptr || linkB == nullptr || unmet == nullptr || met == nullptr) return;
    // A store link is met while the store shows it.
    const bool both = linkA->IsVisible() && linkB->IsVisible();
    met->SetVisible(both);
    unmet->SetVisible(!both);
}

// Answers true for a row to filter out. A missing player, search text or row name gives false, so
// an empty search hides nothing and a row without kFilterText stays visible.
bool CurrencyWalletPage::FilterRow(const UIElement* row)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || row == nullptr) return false;
    PropertyValue value;
    StringInfo search;
    if (!EntityProperties::Inq(player, kSearchProperty, value) || !value.GetStringInfo(search)) return false;
    const RefWString searchText = ResolvedText(search);
    if (searchText.IsEmpty()) return false;
    StringInfo name;
    if (!row->GetStringInfoProperty(kFilterText, name)) return false;
    const RefWString nameText = ResolvedText(name);
    return !TextMatchesFilter(&searchText, &nameText);
}

void CurrencyWalletPage::ApplySearchFilter()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_tree == nullptr) return;
    if (auto* box = dynamic_cast<UIElement_Text*>(m_search)) {
        const RefWString text = box->GetText();
        StringInfo literal;
        literal.SetLiteral(text, false);
        // FilterRow reads the search text from this property, so it has to be written before the
        // filter is set and the tree laid out.
        PropertyValue value(kSearchProperty);
        if (value.SetStringInfo(literal)) EntityProperties::Set(player, value);
        // A match could sit in a collapsed category and remain unseen, so a search opens them all;
        // clearing the search leaves the tree as expanded as it is.
        if (!text.IsEmpty()) m_tree->ExpandAll(true);
    }
    m_tree->SetFilter(&CurrencyWalletPage::FilterRow);
    m_tree->Layout(-1, -1);
}

void CurrencyWalletPage::Initialise()
{
    // Several entry points call this: the constructor, the login notice and every amount notice.
    // The flag lets the body run for the first of them.
    if (m_initialised) return;
    m_initialised = true;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || player->instanceID == kInvalidEntityInstanceID || m_root == nullptr) return;
    UIElement* page = m_root->FindDescendant(kPage);
    if (page == nullptr) return;
    m_tree = dynamic_cast<UIElement_TreeView*>(FindWalletElement(page, kTree, kTreeClass));
    if (m_tree != nullptr) {
        // CompareElementsBySearchText takes non-const pointers, hence the casts. The comparer is
        // set before BuildList adds the first items.
        const auto byName = [](const UIElement* a, const UIElement* b) {
            return CompareElementsBySearchText(const_cast<UIElement*>(a), const_cast<UIElement*>(b));
        };
        m_tree->SetSortFunction(byName, 1);
        m_tree->SetSortFunction(byName, 2);
    }
    m_search = FindWalletElement(page, kSearchBox, kTextClass);
    if (auto* box = dynamic_cast<UIElement_Text*>(m_search)) box->SetCharacterFilter(&NameCharFilter128);
    BuildList();
}

UIElement* CurrencyWalletPage::MakeRowElement(UIElementID id)
{
    return CurrencyServices::Get().CreateRow(kLayoutKey, id);
}

// Lays down just the fixed parts: the featured category, the row placed with its header, and the
// featured record. Currency rows come later, through OnCurrencyChanged.
void CurrencyWalletPage::BuildList()
{
    if (m_tree == nullptr || GetUIElementManager() == nullptr) return;
    // The header goes in first because both the fixed row and the featured row are inserted
    // relative to it.
    UIElement* header = AddCategoryHeader(kFeaturedCategory);
    if (header == nullptr) return;
    if (UIElement* fixed = MakeRowElement(kFixedRow)) m_tree->InsertItemBefore(fixed, header);
    std::int32_t record = 0;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        if (!PlayerInt(player, kFeaturedRecord, record)) record = 0;
        UpdateFeaturedRecord(record);
    }
}

UIElement* CurrencyWalletPage::CreateCategoryHeader(std::uint32_t category)
{
    UIElement* header = MakeRowElement(kCategoryHeader);
    if (header == nullptr) return nullptr;
    if (header->IsA(kTextClass) == nullptr) {
        header->DestroyLater();
        return nullptr;
    }
    StringInfo name;
    if (CurrencyServices::Get().CategoryName(category, name)) SetElementText(header, name);
    return header;
}

UIElement* CurrencyWalletPage::AddCategoryHeader(std::uint32_t category)
{
    UIElement* header = CreateCategoryHeader(category);
    if (header == nullptr || m_tree == nullptr) return nullptr;
    if (!m_tree->AppendItem(header)) {
        header->DestroyLater();
        return nullptr;
    }
    // Recorded only after the tree has accepted the header, so the map does not name one that was
    // just destroyed.
    m_categories[category] = header;
    return header;
}

UIElement* CurrencyWalletPage::GetCategoryHeader(std::uint32_t category) const
{
    const auto it = m_categories.find(category);
    return it != m_categories.end() ? it->second : nullptr;
}

// Keeps at most one featured row. Records 5, then 7, then 0 would create the row, point the same
// row at 7, and remove it.
void CurrencyWalletPage::UpdateFeaturedRecord(std::int32_t record)
{
    UIElement* header = GetCategoryHeader(kFeaturedCategory);
    if (m_tree == nullptr || header == nullptr) return;
    if (record != 0) {
        if (m_featured == nullptr) {
            m_featured = MakeRowElement(kRecordRow);
            if (m_featured == nullptr) return;
            m_tree->InsertItemBefore(m_featured, header);
        }
        if (auto* view = dynamic_cast<RecordViewElement*>(m_featured->FindDescendant(kRecordView)))
            view->SetRecordId(static_cast<std::uint32_t>(record));
        return;
    }
    if (m_featured != nullptr) {
        if (UIElement* removed = m_tree->RemoveItem(m_featured)) removed->DestroyLater();
        else m_featured->DestroyLater();
        m_featured = nullptr;
    }
}

// Searches the whole tree by kCurrencyProperty, which OnCurrencyChanged puts on the rows it makes;
// items without it, or with another id, are passed over.
UIElement* CurrencyWalletPage::FindCurrencyRow(std::uint32_t currency) const
{
    if (m_tree == nullptr) return nullptr;
    for (std::int32_t i = 0; i < m_tree->GetItemCount(); ++i) {
        UIElement* item = m_tree->GetItem(i);
        DataID id;
        if (item != nullptr && item->GetDataIDProperty(kCurrencyProperty, id) && id.did == currency) return item;
    }
    return nullptr;
}

std::size_t CurrencyWalletPage::CountCurrencyRows() const
{
    std::size_t count = 0;
    if (m_tree == nullptr) return 0;
    for (std::int32_t i = 0; i < m_tree->GetItemCount(); ++i) {
        DataID id;
        if (UIElement* item = m_tree->GetItem(i); item != nullptr && item->GetDataIDProperty(kCurrencyProperty, id))
            ++count;
    }
    return count;
}

// The result points into m_tooltips: ask again instead of keeping it, because OnCurrencyChanged
// erases the entry when the row goes.
const PropertyCollection* CurrencyWalletPage::GetRowTooltip(const UIElement* row) const
{
    const auto it = m_tooltips.find(row);
    return it != m_tooltips.end() ? &it->second : nullptr;
}

// The element must not be null. With a cap of 100, an amount of 40 sets state 0, 100 the at-cap
// state and 120 the above-cap state.
void CurrencyWalletPage::ShowAmount(UIElement* amountElement, std::uint32_t amount, std::uint32_t cap, bool uncapped)
{
    if (uncapped) {
        WriteAmount(amountElement, amount, 0);
        return;
    }
    WriteAmount(amountElement, amount, cap);
    if (amount == cap) amountElement->SetState(kAtCapState);
    else if (amount > cap) amountElement->SetState(kAboveCapState);
    else amountElement->SetState(0);
}

void CurrencyWalletPage::OnCurrencyChanged(std::uint32_t currency, std::uint32_t amount, std::uint32_t cap)
{
    if (m_tree == nullptr) return;
    CurrencyServices& services = CurrencyServices::Get();
    // One reserved cap value means no limit; it is recognised here so that it is not shown as a
    // number.
    const bool uncapped = services.UncappedValue() == cap;
    if (UIElement* row = FindCurrencyRow(currency)) {
        if (amount == 0) {
            // The tooltip is keyed by the row's address, so its entry goes before the row does; a
            // later element at the same address would otherwise find it.
            m_tooltips.erase(row);
            if (UIElement* removed = m_tree->RemoveItem(row)) removed->DestroyLater();
            RemoveEmptyCategories();
            ReportRows();
            return;
        }
        if (UIElement* amountElement = FindWalletElement(row, kRowAmount, kAmountClass)) {
            ShowAmount(amountElement, amount, cap, uncapped);
            ApplyRowTooltip(row, currency, amount, cap);
        }
        return;
    }
    UIElement* row = MakeRowElement(kCurrencyRow);
    if (row == nullptr) return;
    // This mark is how FindCurrencyRow recognises the row at the next notice; without it a second
    // row would be made for the same currency.
    row->SetDataIDProperty(kCurrencyProperty, DataID(currency));
    // The wording for an amount of 2 is used as the name, also when the player holds 1 or 500.
    const StringInfo name = services.AmountText(currency, 2);
    UIElement* nameText = FindWalletElement(row, kRowName, kTextClass);
    UIElement* amountElement = FindWalletElement(row, kRowAmount, kAmountClass);
    UIElement* icon = FindWalletElement(row, kRowIcon, kIconClass);
    if (nameText == nullptr || amountElement == nullptr || icon == nullptr) {
        row->DestroyLater();
        return;
    }
    std::uint32_t image = 0;
    if (services.DataUInt(currency, CurrencyServices::kIconProperty, image) && image != 0)
        icon->SetImageSource(image, kIconDrawMode);
    if (services.IsFlagged(currency)) nameText->SetState(kFlaggedState);
    SetElementText(nameText, name);
    row->SetStringInfoProperty(kSortKey, name);
    // FilterRow compares the search with this text; without it the row would stay in view during a
    // search.
    row->SetStringInfoProperty(kFilterText, name);
    ShowAmount(amountElement, amount, cap, uncapped);
    if (amount >= cap) row->SetState(kAtCapState);
    std::uint32_t category = 0;
    // A currency without a category goes to category 0. One in kUnlistedCategory gets no header
    // and therefore no row in the tree.
    if (!services.DataEnum(currency, CurrencyServices::kCategoryProperty, category)) category = 0;
    UIElement* header = category == kUnlistedCategory ? nullptr : GetCategoryHeader(category);
    if (header == nullptr && category != kUnlistedCategory) header = AddCategoryHeader(category);
    if (header == nullptr) {
        // Nothing holds the row: it goes with the next frame.
        row->DestroyLater();
        return;
    }
    ApplyRowTooltip(row, currency, amount, cap);
    // The tooltip entry already exists at this point, so a refused insertion has to take it back
    // along with the row.
    if (!m_tree->InsertItemBefore(row, header)) {
        m_tooltips.erase(row);
        row->DestroyLater();
        return;
    }
    ReportRows();
}

void CurrencyWalletPage::ReportRows() const
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Currency wallet page: %u currency rows in %u categories\n",
                     static_cast<unsigned>(CountCurrencyRows()), static_cast<unsigned>(m_categories.size()));
}

void CurrencyWalletPage::ApplyRowTooltip(UIElement* row, std::uint32_t currency, std::uint32_t amount, std::uint32_t cap)
{
    CurrencyServices& services = CurrencyServices::Get();
    // The set is built from nothing at each call, so marks from an earlier amount, such as the cap
    // mark, do not linger.
    PropertyCollection tooltip;
    PropertyValue value;
    if (services.DataProperty(currency, CurrencyServices::kTooltipIconProperty, value))
        tooltip.Insert(CurrencyServices::kTooltipIconProperty, value);
    tooltip.SetStringInfo(kTooltipTitle, services.TitleText(currency));
    PropertyValue description;
    if (services.DataProperty(currency, CurrencyServices::kDescriptionProperty, description))
        tooltip.Insert(CurrencyServices::kDescriptionProperty, description);
    // The mark has three cases: with a cap of 100 it is absent at 99, false at 100 and true at
    // 101.
    if (amount >= cap) tooltip.SetBool(kTooltipAboveCap, amount > cap);
    if (services.IsFlagged(currency)) tooltip.SetBool(kTooltipFlagged, true);
    m_tooltips[row] = tooltip;
    // The row carries its set: the currency tooltip element is given the hovered row's set.
    SetElementPropertyCollection(row, tooltip);
    row->SetBoolProperty(uiprop::kShowsTooltip, true);
}

void CurrencyWalletPage::RemoveEmptyCategories()
{
    // Gathered first and erased afterwards, because erasing from m_categories inside the loop over
    // it would invalidate the iterator in use.
    std::vector<std::uint32_t> gone;
    for (const auto& [category, header] : m_categories)
        if (m_tree == nullptr || !m_tree->ContainsItem(header)) gone.push_back(category);
    for (std::uint32_t category : gone) {
        m_categories[category]->DestroyLater();
        m_categories.erase(category);
    }
}

void CurrencyWalletPage::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_root == nullptr) return;
    // Element id 0 closes this page too; otherwise the id must be that of the page's root. The
    // opening notice below has no such wildcard.
    if ((elementId == 0 || static_cast<UIElementID>(elementId) == m_root->GetElementID()) && IsShown()) SetState(false);
}

void CurrencyWalletPage::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    if (m_root == nullptr) return;
    if (static_cast<UIElementID>(elementId) == m_root->GetElementID() && !IsShown()) SetState(true);
}

void CurrencyWalletPage::RecvNotice_10000411(std::uint32_t currency)
{
    if (!IsShown()) SetState(true);
    if (auto* box = dynamic_cast<UIElement_Text*>(m_search)) {
        // The rows carry this same text as their filter text, so the named currency's row matches.
        // It must be in the box before ApplySearchFilter, which reads the box.
        SetElementText(box, CurrencyServices::Get().AmountText(currency, 2));
        ApplySearchFilter();
    }
}

void CurrencyWalletPage::RecvNotice_100003C2(std::int32_t currency, std::int32_t amount, std::int32_t cap)
{
    Initialise();
    // The casts keep the bits, so a cap sent as -1 arrives as 4294967295.
    OnCurrencyChanged(static_cast<std::uint32_t>(currency), static_cast<std::uint32_t>(amount),
                      static_cast<std::uint32_t>(cap));
}

void CurrencyWalletPage::RecvNotice_LoginFinished()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    Initialise();
    ListenOnPlayer();
}

void CurrencyWalletPage::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (WorldEntity* entity = FromNoticeEntity(source)) EntityProperties::RemoveAllListeners(entity, this);
}

void CurrencyWalletPage::OnPlayerPropertyChanged(const PropertyValue& value)
{
    std::int32_t record = 0;
    // Other properties and non-int values are ignored. A value of 0 reaches UpdateFeaturedRecord
    // as well and removes the row.
    if (value.GetPropertyID() == kFeaturedRecord && value.GetType() == PropertyType::Int && value.GetInt(record))
        UpdateFeaturedRecord(record);
}
