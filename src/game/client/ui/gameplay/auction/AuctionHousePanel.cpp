/*
 * Runs one market's auction window between the game scripts and the auction notices. User actions
 * become script calls through AuctionScripts, and the answers come back as notices whose records
 * refill or patch the three lists, so a search or page request changes nothing on the lists by
 * itself. The window is built on the first Open and kept afterwards. Close hides it and schedules
 * ReleaseLists, which a new Open cancels. Records and most requests carry a market number, and
 * what belongs to the other market is dropped.
 */
#include "game/client/ui/gameplay/auction/AuctionHousePanel.h"

#include <new>

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/gameplay/auction/AuctionRows.h"
#include "game/client/ui/shared/TimedUICallbacks.h"
#include "game/client/ui/shared/element/ElementHelpers.h"
#include "game/client/ui/shared/entity/EntityQueries.h"
#include "game/client/ui/shared/text/GameUIText.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

namespace {

AuctionScripts g_defaultScripts;
// Never null: it starts at the default object, and Set puts that object back when handed null.
AuctionScripts* g_scripts = &g_defaultScripts;

// Reads the notice's list as a list of AuctionListing and copies the records out, so they outlive
// the notice. A null list gives an empty vector, which makes the Show methods clear their list.
std::vector<AuctionListing> ListingsOf(NoticeObjectList* records)
{
    std::vector<AuctionListing> out;
    if (const auto* list = reinterpret_cast<const List<AuctionListing>*>(records))
        for (auto it = list->Begin(); it != list->End(); ++it)
            out.push_back(*it);
    return out;
}

// Plain function for the trigger, which holds a function pointer and a raw panel pointer. The
// panel must therefore cancel the trigger before it is destroyed.
bool FireRelease(void* panel)
{
    static_cast<AuctionHousePanel*>(panel)->ReleaseLists();
    return false;
}

} // namespace

bool AuctionScripts::FeatureOn(std::int32_t feature)
{
    return InvokeScript_0BD6_0006(feature);
}

bool AuctionScripts::Restricted()
{
    return InvokeScript_00FA_0009();
}

bool AuctionScripts::PlayerFlag(std::uint32_t property)
{
    return ReadEntityBool(GetLocalPlayerEntity(), property, false);
}

// Does nothing without a local player or for a script id outside the four cases, so a new script
// needs a case here as well as a constant in the panel.
void AuctionScripts::Call(std::uint32_t script, InstanceID auctioneer, std::uint32_t mode)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    switch (script) {
    case AuctionHousePanel::kScriptOpenA: InvokeEntityScript_00FA_0065(player, auctioneer, mode); break;
    case AuctionHousePanel::kScriptOpenB: InvokeEntityScript_00FA_0066(player, auctioneer, mode); break;
    case AuctionHousePanel::kScriptNextPage: InvokeEntityScript_00FA_0007(player, auctioneer, mode); break;
    case AuctionHousePanel::kScriptPreviousPage: InvokeEntityScript_00FA_0008(player, auctioneer, mode); break;
    default: break;
    }
}

void AuctionScripts::Release(std::uint32_t mode)
{
    if (const WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_00FA_00A8(player, mode);
}

std::uint32_t AuctionScripts::MinimumNameLength(std::uint32_t language)
{
    return InvokeScript_00FA_007E(language);
}

void AuctionScripts::Search(std::uint32_t mode, InstanceID auctioneer, std::uint32_t language, PropertyID sortProperty,
                            const Buffer<PropertyValue>& filters)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Pushed as mode, auctioneer, language, sort property, filters: the call takes them last first.
    InvokeEntityScript_00FA_0006(player, filters, static_cast<std::int32_t>(sortProperty),
                                 static_cast<std::int32_t>(language), auctioneer, static_cast<std::int32_t>(mode));
}

AuctionScripts& AuctionScripts::Get()
{
    return *g_scripts;
}

// The object is only pointed to, not owned: the caller keeps it alive until another one, or null,
// is set.
void AuctionScripts::Set(AuctionScripts* scripts)
{
    g_scripts = scripts != nullptr ? scripts : &g_defaultScripts;
}

// A panel starts unbuilt and hidden. It already listens for the two notices that can open it; the
// rest are subscribed in BuildUI.
AuctionHousePanel::AuctionHousePanel(UIMessageHandlerBase* host, std::uint32_t mode) : UIMessageHandler(host), m_mode(mode)
{
    // The opening and toggle notices stay subscribed for the panel's life.
    ECM_Game23::Subscribe(ECM_Game23::kId_100000C6, this);
    ECM_Game23::Subscribe(ECM_Game23::kId_10000471, this);
    UIMessageHandler::SetState(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u panel created\n", m_mode);
}

AuctionHousePanel::~AuctionHousePanel()
{
    ECM_Game23::Unsubscribe(ECM_Game23::kId_100000C6, this);
    ECM_Game23::Unsubscribe(ECM_Game23::kId_10000471, this);
    // Both triggers hold a pointer to this panel, so they have to be gone before it is. They have
    // separate owner keys so that Close can stop the range watch while the release stays pending.
    CancelTriggersFor(&m_triggers);
    CancelTriggersFor(&m_release);
    if (m_built) {
        // The same ids that BuildUI subscribes; a notice added there belongs in this list too.
        for (std::uint32_t id : {ECM_Game23::kId_100000E4, ECM_Game23::kId_10000017, ECM_Game23::kId_1000002E,
                                 ECM_Game23::kId_10000190, ECM_Game23::kId_100000A9, ECM_Game23::kId_10000178,
                                 ECM_Game23::kId_10000095, ECM_Game23::kId_100001D3})
            ECM_Game23::Unsubscribe(id, this);
        ECM_Game06::Unsubscribe(ECM_Game06::kId_1000004D, this);
        if (m_root != nullptr) NotifyHost(m_root);
    }
}

UIElement* AuctionHousePanel::CreateRow(UIElementID id)
{
    return QueryHost(kLayoutKey, id);
}

void AuctionHousePanel::BuildUI()
{
    // Market 2 has a root element of its own; any other mode gets the root of market 1.
    m_root = QueryHost(kLayoutKey, m_mode == 2 ? kRootMode2 : kRootMode1);
    if (m_root == nullptr) return;
    // The cast gives null when the element is missing or is no list box, which is why the methods
    // below test their list before using it.
    m_results = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kResults));
    m_bids = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kBids));
    m_listings = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kListings));
    for (std::uint32_t id : {ECM_Game23::kId_100000E4, ECM_Game23::kId_10000017, ECM_Game23::kId_1000002E,
                             ECM_Game23::kId_10000190, ECM_Game23::kId_100000A9, ECM_Game23::kId_10000178,
                             ECM_Game23::kId_10000095, ECM_Game23::kId_100001D3})
        ECM_Game23::Subscribe(id, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    // m_built is still false at this point, so the call sets only the base class's state. Open
    // raises the flag next and then shows the window.
    SetState(false);
}

void AuctionHousePanel::Open(InstanceID auctioneer, std::uint32_t mode)
{
    AuctionScripts& scripts = AuctionScripts::Get();
    // An open request names its market, and a panel ignores the one that is not its own. Market 2
    // must also have its feature switched on.
    if (mode != m_mode) return;
    if (m_mode == 2 && !scripts.FeatureOn(kFeature)) return;
    if (!m_built) {
        BuildUI();
        // Set even when no root was found, so the build is tried once. The panel then works
        // without a window, and the methods that need one test m_root.
        m_built = true;
    }
    // Showing also cancels a pending release. With a Close at second 0 the release is due at
    // second 30; an Open at second 10 drops it and the old rows are still there.
    SetState(true);
    m_auctioneer = auctioneer;
    // The watch is filed under m_triggers, the key by which Close and the destructor cancel it.
    ScheduleUseRangeCheck(&m_triggers, this, auctioneer);
    m_watching = true;
    const std::uint32_t flag = m_mode == 2 ? 0x1000508b : 0x10001721;
    if (scripts.PlayerFlag(flag)) scripts.Call(kScriptOpenA, m_auctioneer, m_mode);
    // The flag is read again rather than remembered, so a change made since the first call counts.
    if (scripts.PlayerFlag(flag)) scripts.Call(kScriptOpenB, m_auctioneer, m_mode);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u open for 0x%016llX, %s\n", m_mode,
                     static_cast<unsigned long long>(auctioneer), m_root != nullptr ? "window found" : "no window");
}

void AuctionHousePanel::Close()
{
    SetState(false);
    CancelTriggersFor(&m_triggers);
    m_watching = false;
    // With the id cleared, a later notice about that entity no longer matches in
    // RecvNotice_100001A0.
    m_auctioneer = kInvalidEntityInstanceID;
    ScheduleRelease();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u closed\n", m_mode);
}

void AuctionHousePanel::ScheduleRelease()
{
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    if (scheduler == nullptr) return;
    // Any earlier release is dropped first, so at most one is pending and the 30 seconds count
    // from the latest Close.
    CancelRelease();
    auto* trigger = new (std::nothrow) CallbackTrigger(&m_release, &FireRelease, this);
    if (trigger == nullptr) return;
    scheduler->Schedule(trigger, kReleaseDelay);
    // Gives up the reference this function got by creating the trigger, so the trigger must not be
    // touched from here on.
    trigger->Release();
}

void AuctionHousePanel::CancelRelease()
{
    CancelTriggersFor(&m_release);
}

void AuctionHousePanel::ReleaseLists()
{
    // The window may have come back since the release was scheduled, so both its visibility on
    // screen and the panel's own state are tested before anything is emptied.
    if (m_root != nullptr && m_root->IsVisibleOnScreen()) return;
    if (IsShown()) return;
    AuctionScripts::Get().Release(m_mode);
    // Rows are taken from the end, so no remaining row changes its index while the list empties.
    for (UIElement_ListBox* list : {m_results, m_listings, m_bids})
        if (list != nullptr)
            while (list->GetItemCount() > 0) list->RemoveAndDestroyItemAt(list->GetItemCount() - 1);
    // Page 0 of 0 disables both paging buttons in the update that follows.
    m_page = m_pageCount = 0;
    UpdatePagingButtons();
}

// The base state is set first and always; the window follows only once it has been built and
// found.
void AuctionHousePanel::SetState(bool on)
{
    UIMessageHandler::SetState(on);
    if (!m_built || m_root == nullptr) return;
    m_root->SetVisible(on);
    if (on) CancelRelease();
    // The script is asked only when showing. On hiding the result is false, so the notice element
    // is hidden as well.
    const bool restricted = on && AuctionScripts::Get().Restricted();
    if (UIElement* notice = m_root->FindDescendant(0x1000158c)) notice->SetVisible(restricted);
}

int AuctionHousePanel::HandleMessage(UIMessage& message)
{
    if (!m_built) return UIMessageHandler::HandleMessage(message);
    // Messages are ignored while the panel is hidden or when their target lies outside its window.
    if (!IsShown() || m_root == nullptr || message.target == nullptr || !message.target->IsDescendantOf(m_root))
        return 0;
    // The id is read once, before any action, and the tests below compare it with different
    // elements, so at most one of the actions runs per message.
    const UIElementID sender = message.target->GetElementID();
    if (message.type == 53 && sender == kCloseButton) Close();
    if (message.type == 53 && sender == kNextPage) NextPage();
    if (message.type == 53 && sender == kPreviousPage) PreviousPage();
    // Search by its button, or by the submit key in the name field.
    if ((message.type == 53 && sender == kSearchButton) || (message.type == 63 && message.param1 == 0xA2 && sender == kNameField))
        Search(ReadSearchForm());
    // A message acted on above still goes to the base class, whose result is returned.
    return UIMessageHandler::HandleMessage(message);
}

// Toggles the window. While it is shown the notice closes it whichever auctioneer is named; Close
// clears the auctioneer, so the next toggle opens with the one it carries.
void AuctionHousePanel::RecvNotice_10000471(std::uint64_t auctioneer, std::int32_t mode)
{
    if (static_cast<std::uint32_t>(mode) != m_mode) return;
    if (!IsShown()) Open(auctioneer, m_mode);
    else Close();
}

void AuctionHousePanel::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    // A hide keeps the auctioneer watched and schedules no release.
    if (!m_built || m_root == nullptr || !IsShown()) return;
    // Zero hides the panel whatever its root is; any other value must equal the root's element id.
    if (value == 0 || static_cast<UIElementID>(value) == m_root->GetElementID()) SetState(false);
}

void AuctionHousePanel::RecvNotice_100001A0(std::uint64_t entity)
{
    if (m_auctioneer != kInvalidEntityInstanceID && entity == m_auctioneer) Close();
}

UIElement* AuctionHousePanel::FindRowByListingId(const UIElement_ListBox* list, InstanceID id)
{
    if (list == nullptr) return nullptr;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        UIElement* row = list->GetItem(i);
        std::uint64_t listing = kInvalidEntityInstanceID;
        // A row counts only if its listing property can be read; rows without one are passed over.
        // A null list is answered above with null, so callers may pass a list that was not found.
        if (row != nullptr && row->GetInstanceIDProperty(auction::kRowListing, listing) && listing == id) return row;
    }
    return nullptr;
}

void AuctionHousePanel::AddRow(UIElement_ListBox* list, const AuctionListing& record, bool bidRow)
{
    // The market test sits here because the record itself says which market it belongs to; a
    // record of the other market adds no row.
    if (list == nullptr || auction::ListingMode(record) != m_mode) return;
    UIElement* row = CreateRow(bidRow ? auction::kBidRowElement : auction::kRowElement);
    if (row == nullptr) return;
    // The values go onto the row before it joins the list, so it is never listed empty.
    auction::StoreRowValues(*row, record);
    list->AppendItem(row);
}

// Replaces the whole results list with one page. Page numbers come from the notice, not from the
// paging buttons, so the buttons show what was received rather than what was asked for.
void AuctionHousePanel::ShowResultsPage(const std::vector<AuctionListing>& records, std::uint32_t page,
                                        std::uint32_t pages)
{
    if (m_results == nullptr) return;
    while (m_results->GetItemCount() > 0) m_results->RemoveAndDestroyItemAt(m_results->GetItemCount() - 1);
    for (const AuctionListing& record : records) AddRow(m_results, record, false);
    m_page = page;
    m_pageCount = pages;
    UpdatePagingButtons();
    // The bounds test comes first because kSortKeyCount stands for no selection and would index
    // past the table. A key with a server property keeps the order received; the others are sorted
    // again, since the refill undid the earlier local sort.
    if (m_sortKey < auction::kSortKeyCount && auction::SortKeys()[m_sortKey].serverProperty == 0)
        auction::SortLocally(*m_results, m_sortKey);
    if (m_results->GetItemCount() > 0) m_results->ScrollToItem(0);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u results page %u of %u, %d rows\n",
                     m_mode, m_page, m_pageCount, m_results->GetItemCount());
}

void AuctionHousePanel::ShowBidList(const std::vector<AuctionListing>& records)
{
    if (m_bids == nullptr) return;
    // The selected listing's id is remembered before its row is destroyed, so the selection can be
    // restored on the new row.
    std::uint64_t selected = kInvalidEntityInstanceID;
    if (UIElement* current = m_bids->GetCurrentItem()) current->GetInstanceIDProperty(auction::kRowListing, selected);
    while (m_bids->GetItemCount() > 0) m_bids->RemoveAndDestroyItemAt(m_bids->GetItemCount() - 1);
    for (const AuctionListing& record : records) {
        AddRow(m_bids, record, true);
        // The record's owner field holds the listing id, the same value FindRowByListingId looks
        // for. An invalid remembered id means nothing was selected and must not match a record.
        if (record.owner == selected && selected != kInvalidEntityInstanceID)
            m_bids->SetCurrentItem(m_bids->GetItem(m_bids->GetItemCount() - 1), false);
        // A listing that is also among the search results gets its row there refilled from the
        // newer record, so both lists agree.
        if (UIElement* result = FindRowByListingId(m_results, record.owner)) auction::StoreRowValues(*result, record);
    }
}

void AuctionHousePanel::ShowOwnListings(const std::vector<AuctionListing>& records)
{
    if (m_listings == nullptr) return;
    while (m_listings->GetItemCount() > 0) m_listings->RemoveAndDestroyItemAt(m_listings->GetItemCount() - 1);
    for (const AuctionListing& record : records) AddRow(m_listings, record, false);
}

// Refills the row in place, which keeps its position and avoids a duplicate for the same listing;
// only a listing without a row is appended.
void AuctionHousePanel::UpdateRow(UIElement_ListBox* list, const AuctionListing& record, bool bidRow)
{
    if (list == nullptr || auction::ListingMode(record) != m_mode) return;
    if (UIElement* row = FindRowByListingId(list, record.owner)) {
        auction::StoreRowValues(*row, record);
        list->Invalidate();
        return;
    }
    AddRow(list, record, bidRow);
}

void AuctionHousePanel::RemoveBid(InstanceID listing)
{
    // A listing without a row, or a missing list, finds nothing and the call has no effect.
    if (UIElement* row = FindRowByListingId(m_bids, listing)) m_bids->RemoveAndDestroyItem(row);
}

void AuctionHousePanel::SortResults(std::size_t key)
{
    if (key >= auction::kSortKeyCount) return;
    // Stored before the search below, because Search takes the sort property from m_sortKey. It
    // also keeps the choice for the next page: a local key sorts just the rows at hand, so
    // ShowResultsPage has to apply it again.
    m_sortKey = key;
    // A key the server sorts by asks for the page again.
    if (auction::SortKeys()[key].serverProperty != 0) Search(ReadSearchForm());
    else if (m_results != nullptr) auction::SortLocally(*m_results, key);
}

void AuctionHousePanel::RecvNotice_100000A9(NoticeObjectList* records, std::uint32_t page, std::uint32_t pages,
                                            std::uint32_t mode)
{
    // The message names its market, so a page meant for the other panel is dropped before its
    // records are copied.
    if (mode == m_mode) ShowResultsPage(ListingsOf(records), page, pages);
}

void AuctionHousePanel::RecvNotice_10000178(NoticeObjectList* records, std::uint32_t mode)
{
    if (mode == m_mode) ShowBidList(ListingsOf(records));
}

void AuctionHousePanel::RecvNotice_10000095(NoticeObjectList* records, std::uint32_t mode)
{
    if (mode == m_mode) ShowOwnListings(ListingsOf(records));
}

void AuctionHousePanel::RecvNotice_10000017(NoticeObject* record)
{
    // Single-record notices carry no market number of their own; UpdateRow compares the record's
    // market instead.
    if (record != nullptr) UpdateRow(m_bids, *static_cast<const AuctionListing*>(record), true);
}

void AuctionHousePanel::RecvNotice_10000190(NoticeObject* record)
{
    if (record != nullptr) UpdateRow(m_listings, *static_cast<const AuctionListing*>(record), false);
}

void AuctionHousePanel::RecvNotice_100001D3(std::uint64_t listing)
{
    RemoveBid(listing);
}

// Collects what the user typed without judging it; Search decides whether the form can be sent.
// Without a window the form holds just the minimum name length.
auction::AuctionSearchForm AuctionHousePanel::ReadSearchForm() const
{
    auction::AuctionSearchForm form;
    form.minimumNameLength = AuctionScripts::Get().MinimumNameLength(GetClientLanguage());
    if (m_root == nullptr) return form;
    const auto text = [this](UIElementID id) {
        const UIElement* element = m_root->FindDescendant(id);
        // The class number is compared before the static cast, which checks nothing itself. A
        // missing element or one of another class reads as empty text.
        if (element == nullptr || element->GetClassNumber() != UIElement_Text::kClassNumber) return std::u16string();
        // Kept in a local so that the character pointer stays valid while the text is copied.
        const RefWString shown = static_cast<const UIElement_Text*>(element)->GetText();
        return std::u16string(shown.CStr(), shown.Length());
    };
    const auto checked = [this](UIElementID id) {
        bool on = false;
        const UIElement* element = m_root->FindDescendant(id);
        // A box counts as checked only if it exists, its property can be read and the value is
        // true.
        return element != nullptr && element->GetBoolProperty(kCheckedProperty, on) && on;
    };
    form.name = text(kNameField);
    form.minimumLevel = text(kMinimumLevel);
    form.maximumLevel = text(kMaximumLevel);
    form.restrictionBox = checked(kRestrictionBox);
    form.restrictionOption = checked(kRestrictionOption);
    return form;
}

// Runs in a fixed order: refuse a bad form, build the filters, show a corrected level range, then
// send. The result arrives later as a notice, so true means the request was handed on, not that
// anything was found.
bool AuctionHousePanel::Search(const auction::AuctionSearchForm& form)
{
    if (m_root == nullptr || auction::SearchRefusal(form) != 0) return false;
    auction::AuctionSearchFilters filters = auction::BuildSearchFilters(form);
    if (filters.rewrittenLevels.has_value()) {
        // The swapped range shows in the fields as it is sent.
        for (const auto& [id, value] : {std::pair{kMinimumLevel, filters.rewrittenLevels->minimum},
                                        std::pair{kMaximumLevel, filters.rewrittenLevels->maximum}}) {
            UIElement* element = m_root->FindDescendant(id);
            if (element == nullptr || element->GetClassNumber() != UIElement_Text::kClassNumber) continue;
            const std::string digits = std::to_string(value);
            // Decimal digits are ASCII, so copying them one by one into 16-bit characters is a
            // valid conversion; a level of 25 becomes the two characters 2 and 5.
            static_cast<UIElement_Text*>(element)->SetLiteralText(RefWString(std::u16string(digits.begin(), digits.end()).c_str()));
        }
    }
    if (filters.filters.Count() == 0 || GetLocalPlayerEntity() == nullptr) return false;
    // Zero is sent both when no key is selected and when the selected key is sorted locally.
    const PropertyID sort = m_sortKey < auction::kSortKeyCount ? auction::SortKeys()[m_sortKey].serverProperty : 0;
    AuctionScripts::Get().Search(m_mode, m_auctioneer, GetClientLanguage(), sort, filters.filters);
    return true;
}

void AuctionHousePanel::NextPage()
{
    // m_page is not changed here. It moves when the page notice arrives, so a request without an
    // answer leaves the display as it was.
    AuctionScripts::Get().Call(kScriptNextPage, m_auctioneer, m_mode);
}

void AuctionHousePanel::PreviousPage()
{
    AuctionScripts::Get().Call(kScriptPreviousPage, m_auctioneer, m_mode);
}

void AuctionHousePanel::UpdatePagingButtons()
{
    if (m_root == nullptr) return;
    // Page numbers start at 1. On page 1 of 3 only the next button works, on page 3 of 3 only the
    // previous one, and with 0 of 0 neither.
    SetElementDisabled(m_root->FindDescendant(kNextPage), m_page == m_pageCount);
    SetElementDisabled(m_root->FindDescendant(kPreviousPage), m_page < 2);
}
