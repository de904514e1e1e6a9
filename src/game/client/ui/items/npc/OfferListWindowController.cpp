/*
 * Runs the window that lists what an NPC offers and lets the player take one. A notice carrying
 * the NPC's id opens it; the offers are then queried through replaceable script calls, turned into
 * rows under category headers, and kept with their records. Selection is held as a result id
 * rather than a row pointer, so it survives the list being torn down and refilled, and the detail,
 * text and button areas are recomputed from it. Property and notice changes trigger a rebuild or a
 * button refresh. Closing forgets both the NPC and the selection, which makes later notices fall
 * through.
 */
#include "game/client/ui/items/npc/OfferListWindowController.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/items/npc/NpcWindowScripts.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

OfferListScripts g_defaultListScripts;
// Null means the default above is used. The pointer is not owned, so whoever installs an object
// must keep it alive until it is replaced or reset.
OfferListScripts* g_listScripts = nullptr;

// Message types that HandleMessage tells apart; text changes and keys in the search box are
// treated alike.
constexpr std::uint32_t kListClick = 53, kListTextChanged = 40, kListKey = 63, kListSelection = 60;
// Payment kind used for the block check and the value text when the offer has no payment kind in
// force, that is when PaymentKind returns 0.
constexpr std::uint32_t kListNoPaymentKind = 2;
constexpr std::int32_t kListWatchedKind = 2, kListWatchedWorldQuery = 161;
// Either of these types in the player's notice closes a shown window.
constexpr std::int32_t kListCloseTypeA = 3, kListCloseTypeB = 5;
// Player properties whose changes can change which offers the player may take.
constexpr PropertyID kListPlayerProperties[] = {0x10001011, 0x10003919, 0x10002CBC, 0x10003A3F, 0x10003A40, 0x10005F25};

// Looks the token up in the window's own table. The count text in UpdateDetails uses a different
// table and so does not go through here.
StringInfo ListToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, OfferListWindowController::kTextTable);
    return text;
}
constexpr std::uint32_t kListTitleTable = 0x10000042, kListTitleToken = 0x0269CC25, kListTitleVariable = 0x5343;

// The scripts take signed words while ids and kinds are unsigned here. The bits are kept and only
// the reading changes: 0x80000001 is passed as -2147483647.
std::int32_t ListWord(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// The name, description and category (and the marker text for a marked offer), joined as the
// game joins list texts: the row is searched by it.
StringInfo JoinedText(const ScriptRecord3680& record, const StringInfo& marker)
{
    StringInfo joined = record.text1;
    AppendJoinedText(joined, record.text3);
    AppendJoinedText(joined, record.text2);
    if (record.bytes[0] != 0) AppendJoinedText(joined, marker);
    return joined;
}

// Turns text that is already rendered into a StringInfo, for setters that accept nothing else.
// Fill uses it to give a header its search text.
StringInfo LiteralText(const RefWString& text)
{
    StringInfo literal;
    literal.SetLiteral(text, false);
    return literal;
}

} // namespace

// On failure out is left as it was; on success it is replaced, possibly by an empty list. Callers
// must therefore test the return value and not the size.
bool OfferListScripts::Offers(InstanceID npc, std::vector<DID>& out)
{
    Buffer<std::uint32_t> offers;
    if (!InvokeScript_01CC_0001(npc, offers)) return false;
    out.clear();
    for (std::uint32_t i = 0; i < offers.Count(); ++i) out.push_back(offers[i]);
    return true;
}

// Unlike Offers, out is cleared in either case, and false simply means that the result has no
// properties to watch.
bool OfferListScripts::ResultProperties(DID result, std::vector<PropertyID>& out)
{
    const WordKeySet ids = InvokeScript_0127_003C(ListWord(result));
    out.clear();
    for (auto it = ids.Begin(); it != ids.End(); ++it) out.push_back(it.GetNode()->key);
    return !out.empty();
}

bool OfferListScripts::Available(InstanceID npc, DID offer)
{
    return InvokeScript_01CC_0026(npc, ListWord(offer));
}

bool OfferListScripts::Learnable(DID offer)
{
    return InvokeScript_01CC_0006(ListWord(offer));
}

bool OfferListScripts::Record(InstanceID npc, DID offer, ScriptRecord3680& out)
{
    return InvokeScript_01CC_0003(npc, ListWord(offer), out);
}

// Without a player the level is 0, which is below any required count of 1 or more.
std::uint32_t OfferListScripts::Level(WorldEntity* player)
{
    return player != nullptr ? InvokeScript_0185_00E4(player) : 0;
}

bool OfferListScripts::OfferedNow(InstanceID npc, DID offer)
{
    return InvokeScript_01CC_0007(npc, ListWord(offer));
}

bool OfferListScripts::OfferedHere(InstanceID npc, DID offer)
{
    return InvokeScript_01CC_0008(npc, ListWord(offer));
}

bool OfferListScripts::ResultReady(DID result)
{
    return InvokeScript_01CC_001B(ListWord(result), 0);
}

bool OfferListScripts::MayAcquire(InstanceID npc, DID offer, std::int32_t flag)
{
    return InvokeScript_01CC_0005(npc, ListWord(offer), flag);
}

void OfferListScripts::Acquire(WorldEntity* player, InstanceID npc, DID result, std::int32_t flag)
{
    InvokeScript_01CC_0004(player, npc, ListWord(result), flag);
}

void OfferListScripts::AcquireWithPayment(WorldEntity* player, InstanceID npc, DID result)
{
    InvokeScript_01CC_0028(player, npc, ListWord(result));
}

bool OfferListScripts::PaymentSuspended(WorldEntity* player)
{
    return player != nullptr && InvokeScript_07B9_0011(player);
}

bool OfferListScripts::KindBlocked(std::uint32_t kind)
{
    return InvokeScript_0C0C_000C(ListWord(kind), PropertyCollection());
}

UIElement* OfferListScripts::MakeRow(std::uint32_t layoutKey, std::uint32_t elementId)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, elementId);
}

bool OfferListScripts::ReasonText(std::uint32_t reason, StringInfo& out)
{
    return InvokeScript_010C_000F(ListWord(reason), out);
}

// A failed query reads as 0, so the caller cannot tell it from a real value of 0.
std::uint32_t OfferListScripts::KindValue(std::uint32_t kind)
{
    std::int32_t value = 0;
    if (!InvokeScript_0C0C_000A(ListWord(kind), PropertyCollection(), value)) return 0;
    return static_cast<std::uint32_t>(value);
}

bool OfferListScripts::WatchedValue(std::int32_t& out)
{
    return InvokeScript_0C0C_000D(kListWatchedKind, out);
}

std::uint32_t OfferListScripts::WatchedWorldProperty()
{
    return InvokeScript_0BD6_0011(kListWatchedWorldQuery);
}

bool OfferListScripts::WatchedKindProperty(std::int32_t& out)
{
    return InvokeScript_0C0C_000F(kListWatchedKind, out);
}

// Looks at the installed pointer on each call, so a replacement takes effect at the next Get. A
// reference obtained earlier still refers to the previous object.
OfferListScripts& OfferListScripts::Get()
{
    return g_listScripts != nullptr ? *g_listScripts : g_defaultListScripts;
}

void OfferListScripts::Set(OfferListScripts* scripts)
{
    g_listScripts = scripts;
}

// Everything is set up only when the host has the window; otherwise the controller stays inert,
// with no subscriptions and no listeners. Each child element may be missing on its own, which is
// why later code tests them one by one.
OfferListWindowController::OfferListWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        const auto find = [this](UIElementID id) { return m_window->FindDescendant(id); };
        m_title = find(kTitle);
        if (UIElement* list = find(kList))
            m_list = dynamic_cast<UIElement_TreeView*>(list->IsA(UIElement_TreeView::kClassNumber));
        m_buttonA = find(kButtonA);
        m_buttonB = find(kButtonB);
        m_buttonC = find(kButtonC);
        m_empty = find(kEmpty);
        m_search = find(kSearch);
        if (m_list != nullptr) {
            // Headers order by their category and each header's rows by their own text; a row
            // stays under its header because the tree sorts siblings only.
            m_list->SetSortFunction(&CompareSortTextProperty, 1);
            m_list->SetFilter([this](const UIElement* row) { return RowShown(row); });
        }
        if (auto* box = dynamic_cast<UIElement_Text*>(m_search)) box->SetCharacterFilter(&NameCharFilter128);
        // Set before any list is filled, because Fill joins this text into the search text of
        // marked offers.
        m_markerText.SetTokenAndTable(kMarkerToken, kTextTable);
        // The window starts hidden and appears only through Open.
        SetState(false);
        ECM_Game99::Subscribe(ECM_Game99::kId_10000165, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        ECM_Game86::Subscribe(ECM_Game86::kId_10000252, this);
        ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
        ECM_Game08::Subscribe(ECM_Game08::kId_100004E0, this);
        OfferListScripts& scripts = OfferListScripts::Get();
        // The flag records whether m_watchedValue was filled in. RecvNotice_100003C2 tests it
        // first, so that a value the script never supplied is not compared.
        m_hasWatchedValue = scripts.WatchedValue(m_watchedValue);
        // Zero means there is no world property to watch. The kind property below needs both a
        // successful query and a non-zero id.
        if (const std::uint32_t world = scripts.WatchedWorldProperty(); world != 0)
            WorldProperties::AddListener(world, &m_propertyWatch);
        std::int32_t kindProperty = 0;
        if (scripts.WatchedKindProperty(kindProperty) && kindProperty != 0)
            WorldProperties::AddListener(static_cast<PropertyID>(kindProperty), &m_propertyWatch);
        AttachPlayer();
        if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kCommandUpdates);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Offer list: built, %s\n",
                     m_window != nullptr ? "window found" : "no window");
}

// Ties the controller to the current local player. With no player at this moment nothing is
// attached, and the call simply returns.
void OfferListWindowController::AttachPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, this);
    ECM_Game99::SubscribeToSource(AsNoticeEntity(player), ECM_Game99::kId_100001E6, this);
    ECM_Game11::SubscribeToSource(AsNoticeEntity(player), ECM_Game11::kId_1000019F, this);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000213, this);
    // The same m_propertyWatch object is registered for every property, which lets the destructor
    // drop them all with one call.
    for (PropertyID id : kListPlayerProperties) EntityProperties::AddListener(player, id, &m_propertyWatch, false);
}

// Cuts the incoming paths first (update requests, property listeners, triggers and notices) and
// only then clears the rows, so that no callback finds a half-cleared list. The host is told about
// the window last.
OfferListWindowController::~OfferListWindowController()
{
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kCommandUpdates);
    // Covers the fixed player properties from AttachPlayer as well as the per-result ones added in
    // Fill, since both use m_propertyWatch on the player.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, &m_propertyWatch);
    WorldProperties::RemoveAllListeners(&m_propertyWatch);
    SetState(false);
    CancelTriggersFor(&m_watch);
    DetachAll();
    ClearList();
    if (m_window != nullptr) NotifyHost(m_window);
}

// Visibility follows IsShown after the base class has handled the request, not the argument
// itself.
void OfferListWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

// Clears the search on request, but only while the window is shown; other commands and kinds are
// ignored.
void OfferListWindowController::OnUpdateRequest(std::uint32_t kind, std::uintptr_t command)
{
    if (kind == kCommandUpdates && command == kClearSearchCommand && IsShown()) Search(RefWString());
}

// Opens first and then starts the range check for the same NPC. Close undoes both the notice
// subscription and the scheduled check made here.
void OfferListWindowController::RecvNotice_10000165(std::uint64_t npc)
{
    Open(npc);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    ScheduleUseRangeCheck(&m_watch, this, npc);
}

// m_npc must be set before Rebuild, which returns at once for an invalid id. The selection is not
// touched here, so a result still selected is looked up again among the new offers.
void OfferListWindowController::Open(InstanceID npc)
{
    m_npc = npc;
    SetState(true);
    StringInfo title;
    // If the NPC has no usable name the title element keeps the text it had.
    if (m_title != nullptr && MakeNpcNameTitle(npc, kListTitleToken, kListTitleTable, kListTitleVariable, title)) {
        StringInfo literal;
        // The title is rendered now and stored as plain text, so the element no longer depends on
        // the NPC or the table variable.
        literal.SetLiteral(title.GetText(), false);
        SetElementText(m_title, literal);
    }
    Rebuild();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Offer list: open for 0x%016llX, %u offers\n",
                     static_cast<unsigned long long>(npc), static_cast<unsigned>(m_offers.size()));
}

// Empties the list and the records that point into it. Any Offer pointer from SelectedOffer is
// dangling after this, so none may be held across a rebuild.
void OfferListWindowController::ClearList()
{
    if (m_list != nullptr) {
        m_list->ClearItems();
    } else {
        // Without a tree, Fill has nowhere to insert the rows and headers, so they are destroyed
        // through the pointers kept here. This has to happen before the vectors are cleared.
        for (Offer& offer : m_offers)
            if (offer.row != nullptr) offer.row->DestroyLater();
        for (UIElement* header : m_headers) header->DestroyLater();
    }
    m_offers.clear();
    m_headers.clear();
    m_paymentKinds.clear();
}

// Throws the whole list away and builds it anew. The search text is emptied in the process, while
// the selected result is kept and applied again at the end, so that details and buttons reflect
// the fresh records.
void OfferListWindowController::Rebuild()
{
    if (m_npc == kInvalidEntityInstanceID) return;
    ClearList();
    // The empty notice is shown up front and hidden by Fill only once a header exists. Every early
    // return in Fill thus leaves it visible.
    if (m_empty != nullptr) m_empty->SetVisible(true);
    Fill();
    Search(RefWString());
    Select(m_selectedResult);
}

void OfferListWindowController::RebuildWhileActive()
{
    if (IsShown()) Rebuild();
}

// Queries each offer and makes its row. Offers without a row are still recorded in m_offers, but
// SelectedOffer skips them, so they can never be selected.
void OfferListWindowController::Fill()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    OfferListScripts& scripts = OfferListScripts::Get();
    const std::uint32_t level = scripts.Level(player);
    std::vector<DID> offers;
    if (!scripts.Offers(m_npc, offers)) return;
    for (DID id : offers) {
        Offer offer;
        offer.offer = id;
        offer.available = scripts.Available(m_npc, id);
        offer.learnable = scripts.Learnable(id);
        // An offer that is neither available nor learnable is dropped entirely: it gets no row, no
        // record, and its payment kind is not watched.
        if (!offer.available && !offer.learnable) continue;
        const bool described = scripts.Record(m_npc, id, offer.record);
        const std::uint32_t kind = offer.record.words[2];
        // Collected before the row check, so a kind counts for RecvNotice_100004E0 even if its
        // offer is not listed.
        if (kind != 0) m_paymentKinds.insert(kind);
        const bool listed = offer.record.bytes[1] != 0;
        UIElement* row = described && listed ? scripts.MakeRow(kLayoutKey, kRow) : nullptr;
        if (row != nullptr) {
            offer.row = row;
            // The result's own player properties change what the row says, so they rebuild too.
            std::vector<PropertyID> watched;
            if (scripts.ResultProperties(offer.record.dataId2, watched))
                for (PropertyID id : watched) EntityProperties::AddListener(player, id, &m_propertyWatch, false);
            row->SetDataIDProperty(kRowOffer, DataID(id));
            row->SetDataIDProperty(kRowResult, DataID(offer.record.dataId2));
            BindElementToItem(row, kInvalidEntityInstanceID, DataID(offer.record.dataId2));
            if (UIElement* name = row->FindDescendant(kRowName)) {
                SetElementText(name, offer.record.text1);
                // The row is as tall as its name's lines.
                if (auto* text = dynamic_cast<UIElement_Text*>(name->IsA(UIElement_Text::kClassNumber))) {
                    FitTextElementToContent(text);
                    row->SetSize(row->GetWidth(), text->GetHeight());
                }
            }
            // True when the player's level is under the required count or the record's third byte
            // is clear. With level 10 and a count of 12 the marker shows; with level 12 it depends
            // on the byte alone.
            offer.belowCount = level < offer.record.words[1] || offer.record.bytes[2] == 0;
            SetChildElementVisible(row, kBelowMarker, offer.belowCount);
            if (!offer.learnable) SetChildElementVisible(row, kUnlearnableMarker, true);
            const StringInfo joined = JoinedText(offer.record, m_markerText);
            // A text that does not render (a table not loaded) leaves the offer unsearchable.
            if (joined.Render(offer.searchText, 0, false) != kRenderOk) offer.searchText = RefWString();
            SetElementSearchText(row, joined);
            SetChildElementVisible(row, kMarkedChild, offer.record.bytes[0] != 0);
            // One header per category, found by the category's text.
            const RefWString category = offer.record.text2.GetText();
            const std::u16string key(category.GetView());
            // Indexing the map creates a null entry for a new category, and the reference lets the
            // new header be stored in place. If MakeRow fails the entry stays null, and the next
            // offer of that category tries again.
            UIElement*& header = m_headerMap[key];
            if (header == nullptr) {
                header = scripts.MakeRow(kLayoutKey, kHeader);
                if (header != nullptr) {
                    SetElementText(header, offer.record.text2);
                    SetElementSearchText(header, LiteralText(category));
                    m_headers.push_back(header);
                    if (m_list != nullptr) m_list->AppendItem(header);
                }
            }
            offer.header = header;
            if (m_list != nullptr && header != nullptr) m_list->InsertItemBefore(row, header);
            // Being available, passing Status or having a payment kind in force is each enough.
            // Status is called without a token because only the yes or no matters here.
            offer.usable = offer.available || Status(offer) || PaymentKind(offer) != 0;
            // A disabled row is not made the current item even when it holds the selected result.
            // m_selectedResult is kept all the same, so its details are still shown.
            if (!offer.usable) {
                row->SetState(kDisabledState);
                SetChildElementVisible(row, kUnavailableMarker, true);
            } else if (m_list != nullptr && m_selectedResult != InvalidDID && offer.record.dataId2 == m_selectedResult) {
                m_list->SetCurrentItem(row, false);
            }
        }
        // The copy is stored last, after row, header, search text and flags are filled in.
        // RowShown therefore cannot find a row while it is being built, and shows it.
        m_offers.push_back(offer);
    }
    // The map only serves to group rows during this fill. Its pointers would outlive the headers
    // at the next ClearList if it were kept.
    m_headerMap.clear();
    if (m_empty != nullptr && !m_headers.empty()) m_empty->SetVisible(false);
    if (m_list != nullptr && !m_headers.empty()) {
        // Brings the reselected row back into view after a rebuild; with no current item the list
        // starts at the top.
        if (UIElement* current = m_list->GetCurrentItem()) m_list->ScrollItemIntoView(current);
        else m_list->ScrollToRow(0);
    }
}

// Tells whether the offer can be taken as it stands, and optionally why not. The first failing
// check decides the token, so an offer that is refused both now and here reports kNotNowTip. The
// token is written on success too, as kReadyTip.
bool OfferListWindowController::Status(const Offer& offer, std::uint32_t* token) const
{
    OfferListScripts& scripts = OfferListScripts::Get();
    const auto answer = [token](bool ok, std::uint32_t why) {
        if (token != nullptr) *token = why;
        return ok;
    };
    if (offer.offer == InvalidDID) return answer(false, kNoOfferTip);
    if (!scripts.OfferedNow(m_npc, offer.offer)) return answer(false, kNotNowTip);
    if (!scripts.OfferedHere(m_npc, offer.offer)) return answer(false, kNotHereTip);
    if (offer.record.dataId2 == InvalidDID) return answer(false, kNoOfferTip);
    return scripts.ResultReady(offer.record.dataId2) ? answer(true, kReadyTip) : answer(false, kNotResultTip);
}

// Returns 0 when nothing stands in the way. The engaged reason needs the property to exist, to
// hold an instance id, and that id to be valid.
std::uint32_t OfferListWindowController::BlockReason() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return kNoPlayerReason;
    PropertyValue engaged;
    std::uint64_t with = kInvalidEntityInstanceID;
    if (EntityProperties::Inq(player, kEngagedWith, engaged) && engaged.GetInstanceID(with) &&
        with != kInvalidEntityInstanceID)
        return kEngagedReason;
    return 0;
}

// The record's payment kind, or 0 when it has none or payment is suspended for the player. Callers
// treat both cases as no payment.
std::uint32_t OfferListWindowController::PaymentKind(const Offer& offer) const
{
    const std::uint32_t kind = offer.record.words[2];
    if (kind == 0 || OfferListScripts::Get().PaymentSuspended(GetLocalPlayerEntity())) return 0;
    return kind;
}

// Headers always pass, so a category stays visible even when the search hides all of its rows. A
// row that matches no stored offer is shown as well.
bool OfferListWindowController::RowShown(const UIElement* row) const
{
    if (row == nullptr) return false;
    if (m_searchText.IsEmpty() || row->GetElementID() == kHeader) return true;
    for (const Offer& offer : m_offers)
        if (offer.row == row) return TextMatchesFilter(&m_searchText, &offer.searchText);
    return true;
}

// Sets the text in code and writes it into the box. The filter is the same as before; it is
// installed again because nothing else here tells the tree that its answers have changed.
void OfferListWindowController::Search(const RefWString& text)
{
    m_searchText = text;
    if (auto* box = dynamic_cast<UIElement_Text*>(m_search)) box->SetLiteralText(text);
    if (m_list != nullptr) m_list->SetFilter([this](const UIElement* row) { return RowShown(row); });
}

// Finds the offer by result id, taking the first one with a row if several share a result. The
// pointer refers into m_offers and is valid only until the list is cleared.
const OfferListWindowController::Offer* OfferListWindowController::SelectedOffer() const
{
    if (m_selectedResult == InvalidDID) return nullptr;
    for (const Offer& offer : m_offers)
        if (offer.row != nullptr && offer.record.dataId2 == m_selectedResult) return &offer;
    return nullptr;
}

// Accepts InvalidDID to clear the selection; the three updates then show their no-selection state.
void OfferListWindowController::Select(DID result)
{
    m_selectedResult = result;
    UpdateDetails();
    UpdateButtons();
    UpdateTexts();
}

void OfferListWindowController::UpdateDetails()
{
    if (m_window == nullptr) return;
    const Offer* offer = SelectedOffer();
    UIElement* cost = m_window->FindDescendant(kCostView);
    UIElement* noCost = m_window->FindDescendant(kNoCost);
    UIElement* count = m_window->FindDescendant(kCountText);
    UIElement* learn = m_window->FindDescendant(kLearnState);
    if (offer == nullptr) {
        SetElementVisible(noCost, false);
        SetElementVisible(cost, false);
        SetElementVisible(count, false);
        SetElementVisible(learn, true);
        if (learn != nullptr) learn->SetState(kNoOfferState);
        return;
    }
    const bool costed = offer->record.words[0] != 0;
    SetElementVisible(cost, costed);
    SetElementVisible(noCost, !costed);
    if (auto* view = dynamic_cast<RecordViewElement*>(cost != nullptr ? cost->IsA(RecordViewElement::kClassId) : nullptr))
        view->SetRecordId(offer->record.words[0]);
    StringInfo countText;
    countText.SetTokenAndTable(kCountToken, kDetailTable);
    // A count of 0 or 1 is worded by its own token, nested as the variable's value, while a count
    // of 5 is inserted as the number 5.
    if (offer->record.words[1] < 2) {
        StringInfo single;
        single.SetTokenAndTable(kSingleToken, kDetailTable);
        countText.SetVariableStringInfo(kCountVariable, single);
    } else {
        countText.SetIntVariable(kCountVariable, offer->record.words[1]);
    }
    SetElementText(count, countText);
    if (learn != nullptr) learn->SetState(offer->learnable ? kLearnableState : kNotLearnableState);
}

void OfferListWindowController::UpdateTexts()
{
    if (m_window == nullptr) return;
    const Offer* offer = SelectedOffer();
    UIElement* groupA = m_window->FindDescendant(kTextGroupA);
    UIElement* groupB = m_window->FindDescendant(kTextGroupB);
    UIElement* marker = m_window->FindDescendant(kMarkerText);
    if (offer == nullptr) {
        for (UIElement* element : {groupA, groupB, marker}) SetElementVisible(element, false);
        return;
    }
    SetElementText(m_window->FindDescendant(kDescriptionText), offer->record.text3);
    SetElementText(m_window->FindDescendant(kCategoryText), offer->record.text2);
    SetElementVisible(groupA, true);
    SetElementVisible(groupB, true);
    SetElementVisible(marker, offer->record.bytes[0] != 0);
}

// True when the offer is available or payable and the kind concerned is not blocked. An available
// offer without payment checks kind 2; an unavailable offer with payment kind 7 checks kind 7.
// With payment suspended the kind falls back to 2 and the offer must be available.
bool OfferListWindowController::CanAcquire() const
{
    const Offer* offer = SelectedOffer();
    if (offer == nullptr || GetLocalPlayerEntity() == nullptr) return false;
    const bool available = OfferListScripts::Get().Available(m_npc, offer->offer);
    const std::uint32_t payment = PaymentKind(*offer);
    return !OfferListScripts::Get().KindBlocked(payment != 0 ? payment : kListNoPaymentKind) && (available || payment != 0);
}

// The order matters: button A is set first, because B and C read its resulting state. B and C are
// never meant to be seen together, as one is visible exactly when CanAcquire is false and the
// other when it is true.
void OfferListWindowController::UpdateButtons()
{
    const Offer* offer = SelectedOffer();
    OfferListScripts& scripts = OfferListScripts::Get();
    const std::uint32_t reason = BlockReason();
    StringInfo reasonText;
    const bool blocked = reason != 0;
    if (blocked) scripts.ReasonText(reason, reasonText);
    UIElement* noSelectionA = m_window != nullptr ? m_window->FindDescendant(kNoSelectionA) : nullptr;
    UIElement* noSelectionB = m_window != nullptr ? m_window->FindDescendant(kNoSelectionB) : nullptr;
    UIElement* companion = m_window != nullptr ? m_window->FindDescendant(kValueCompanion) : nullptr;
    const auto dress = [](UIElement* button, std::uint32_t state, const StringInfo& tip, const StringInfo& label) {
        if (button == nullptr) return;
        button->SetState(state);
        SetElementTooltip(button, tip);
        SetElementText(button, label);
    };

    // Button A: learning the offer.
    if (offer == nullptr) {
        dress(m_buttonA, kDisabledState, ListToken(kNoOfferTip), StringInfo());
        SetElementVisible(noSelectionA, true);
    } else {
        SetElementVisible(noSelectionA, false);
        // The initial token is what an unlearnable offer shows, since the condition below then
        // stops before Status can overwrite it.
        std::uint32_t state = kDisabledState, token = kNotReadyTip;
        if (offer->learnable && Status(*offer, &token)) state = kNormalState;
        StringInfo tip = ListToken(token);
        // A general reason replaces both the state and the tip, even for an offer that is
        // otherwise ready.
        if (blocked) {
            tip = reasonText;
            state = kDisabledState;
        }
        dress(m_buttonA, state, tip, ListToken(kLabelA));
    }
    // Read back after button A was set; a missing button counts as disabled.
    const bool aDisabled = m_buttonA == nullptr || m_buttonA->GetState() == kDisabledState;
    const bool costed = offer != nullptr && offer->record.words[0] != 0;

    // Button B: taking the offer when it cannot be acquired outright.
    const bool acquirable = CanAcquire();
    SetElementVisible(m_buttonB, !acquirable);
    bool companionShown = true;
    const std::uint32_t payment = offer != nullptr ? PaymentKind(*offer) : 0;
    if (offer == nullptr) {
        dress(m_buttonB, kDisabledState, ListToken(kNoOfferTipB), StringInfo());
        companionShown = false;
        SetElementVisible(noSelectionB, true);
    } else {
        SetElementVisible(noSelectionB, false);
        std::uint32_t label = kLabelA, tip = kLearnTip, state = kNormalState;
        if (offer->learnable) {
            // When A is enabled and the record's first word is 0, the offer can be learned through
            // A, so B is disabled with a tip saying so. If A is disabled, or that word is set, B
            // stays enabled.
            if (!(aDisabled || costed)) {
                tip = kLearnLaterTip;
                state = kDisabledState;
            }
        } else if (payment != 0) {
            label = kPayLabel;
            tip = kPayTip;
        } else {
            label = kNoPayLabel;
            tip = kNoPayTip;
            state = kDisabledState;
            companionShown = false;
        }
        // A block overrides only the state here; label and tip still describe the offer.
        dress(m_buttonB, blocked ? kDisabledState : state, ListToken(tip), ListToken(label));
    }
    if (m_window != nullptr) {
        StringInfo value = ListToken(kValueToken);
        // Filled in even without a selection, in which case payment is 0 and the value of kind 2
        // is shown.
        value.SetUIntVariable(kValueVariable, scripts.KindValue(payment != 0 ? payment : kListNoPaymentKind));
        SetElementText(m_window->FindDescendant(kValueText), value);
    }
    SetElementVisible(companion, companionShown);

    // Button C: acquiring outright.
    SetElementVisible(m_buttonC, acquirable);
    if (acquirable && m_buttonC != nullptr) {
        // The same rule as for B: while A can be used and the first word is 0, C stays visible but
        // disabled, with the reason as its tooltip.
        if (aDisabled || costed) {
            m_buttonC->SetState(kNormalState);
            ClearElementTooltip(m_buttonC);
        } else {
            SetElementDisabledReason(m_buttonC, ListToken(kLearnLaterTip));
        }
    }
}

// Takes the selected offer; button A passes 0 and button B passes 1. The script is asked again
// through MayAcquire, since the button states may be older than the game state.
void OfferListWindowController::Acquire(std::int32_t flag)
{
    WorldEntity* player = GetLocalPlayerEntity();
    const Offer* offer = SelectedOffer();
    if (player == nullptr || offer == nullptr || offer->offer == InvalidDID || offer->record.dataId2 == InvalidDID)
        return;
    OfferListScripts& scripts = OfferListScripts::Get();
    if (!scripts.MayAcquire(m_npc, offer->offer, flag)) return;
    // Copied out because a rebuild during the script call would clear m_offers and leave the offer
    // pointer dangling.
    const DID result = offer->record.dataId2;
    // Only flag 1 with a payment kind in force takes this path, and it leaves the window open.
    // Flag 1 without payment goes on to the ordinary call below and closes the window.
    if (flag == 1 && PaymentKind(*offer) != 0) {
        scripts.AcquireWithPayment(player, m_npc, result);
        return;
    }
    scripts.Acquire(player, m_npc, result, flag);
    Close();
}

// Resetting m_npc is what makes Rebuild and the notices that check it do nothing until the next
// Open.
void OfferListWindowController::Close()
{
    SetState(false);
    CancelTriggersFor(&m_watch);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    m_npc = kInvalidEntityInstanceID;
    m_selectedResult = InvalidDID;
}

// An id of 0 addresses any window and so closes this one too; another window's id is ignored.
void OfferListWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr || !IsShown()) return;
    if (elementId == 0 || static_cast<UIElementID>(elementId) == kWindow) Close();
}

// Only the buttons depend on this value, so the rows are left alone.
void OfferListWindowController::RecvNotice_100003C2(std::int32_t value, std::int32_t, std::int32_t)
{
    if (m_hasWatchedValue && value == m_watchedValue && m_npc != kInvalidEntityInstanceID) UpdateButtons();
}

void OfferListWindowController::RecvNotice_100004E0(std::int32_t kind, bool)
{
    // Payment kinds of the listed offers rebuild the list even while it is hidden.
    if (m_paymentKinds.count(static_cast<std::uint32_t>(kind)) != 0) Rebuild();
}

void OfferListWindowController::RecvNotice_10000213(Entity*, std::int32_t type)
{
    if (IsShown() && (type == kListCloseTypeA || type == kListCloseTypeB)) Close();
}

// Closes only for the NPC the window is about; the notice may name other entities.
void OfferListWindowController::RecvNotice_100001A0(std::uint64_t entity)
{
    if (m_npc != kInvalidEntityInstanceID && entity == m_npc) Close();
}

int OfferListWindowController::HandleMessage(UIMessage& message)
{
    if (message.type == kListClick) {
        if (message.targetId == kClose) Close();
        if (message.targetId == kButtonA) Acquire(0);
        if (message.targetId == kButtonB) Acquire(1);
    } else if ((message.type == kListTextChanged || message.type == kListKey) && message.targetId == kSearch) {
        if (auto* box = dynamic_cast<UIElement_Text*>(m_search)) {
            // Read straight from the box instead of calling Search, which would write the text
            // back into the box the player is typing in.
            m_searchText = box->GetText();
            if (m_list != nullptr) m_list->SetFilter([this](const UIElement* row) { return RowShown(row); });
        }
    } else if (message.type == kListSelection && message.targetId == kList && m_list != nullptr) {
        // Starts as invalid, so choosing a header or nothing clears the selection instead of
        // keeping the old one.
        DID result = InvalidDID;
        for (const Offer& offer : m_offers)
            if (offer.row != nullptr && offer.row == m_list->GetCurrentItem()) result = offer.record.dataId2;
        Select(result);
    }
    // Messages handled above are passed on to the base class as well, and its result is what the
    // caller gets.
    return UIMessageHandler::HandleMessage(message);
}
