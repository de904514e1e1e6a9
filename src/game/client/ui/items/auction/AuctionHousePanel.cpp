/*
 * Runs one auction market window from its opening to its delayed cleanup. Open builds the window
 * on first use, takes the auctioneer and refreshes the busy state. Messages from the window then
 * read its forms and rows and pass requests to AuctionScripts, while notices bring the results
 * that fill the three lists. Rows carry their listing's values as properties, so buttons, sorting
 * and bids work from the rows and not from kept records. Close hides the window and schedules
 * ReleaseLists, which empties the lists unless the window is open again.
 */
#include "game/client/ui/items/auction/AuctionHousePanel.h"

#include <array>
#include <cmath>
#include <new>
#include <string>
#include <utility>

#include "core/string/NameHash.h"
#include "core/time/CalendarTime.h"
#include "core/util/DateTexts.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "platform/crt/Utf16.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/text/PlainTextHolder.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/items/auction/AuctionRows.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/records/social/SocialGroupRecord.h"
#include "game/client/ui/requests/store/StoreLinkElement.h"

namespace {

// Declared ahead of its definition further down because ShowResultsPage uses it first, to count
// the rows with a buyout.
std::int32_t RowNumber(const UIElement* row, PropertyID id);
constexpr std::uint32_t kAuctionTextTableKey = 0x10000018, kPageToken = 0x0BE69454;
constexpr PropertyID kEntityName = 0x354;

AuctionScripts g_defaultScripts;
// Never null: Set puts the default object back when handed null, so Get can dereference it without
// a check.
AuctionScripts* g_scripts = &g_defaultScripts;

// The notice passes its list under an opaque type, and the cast holds only for notices that really
// send a List of AuctionListing. The listings are copied out, and a null list gives an empty
// vector, which callers treat like an empty page.
std::vector<AuctionListing> ListingsOf(NoticeObjectList* records)
{
    std::vector<AuctionListing> out;
    if (const auto* list = reinterpret_cast<const List<AuctionListing>*>(records))
        for (auto it = list->Begin(); it != list->End(); ++it)
            out.push_back(*it);
    return out;
}

// Plain function for the trigger, which carries the panel as a raw pointer. The destructor cancels
// the m_release triggers, so this does not run for a panel that is gone.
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

// Routes the four script ids that share the same arguments: player, auctioneer and mode. With no
// player, or with an id not listed here, nothing is called and the caller is not told.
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

// A sort property of 0 goes through as it is; the panel sends it when the chosen order is applied
// in the window. Without a local player the search is dropped silently.
void AuctionScripts::Search(std::uint32_t mode, InstanceID auctioneer, std::uint32_t language, PropertyID sortProperty,
                            const Buffer<PropertyValue>& filters)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Pushed as mode, auctioneer, language, sort property, filters: the call takes them last first.
    InvokeEntityScript_00FA_0006(player, filters, static_cast<std::int32_t>(sortProperty),
                                 static_cast<std::int32_t>(language), auctioneer, static_cast<std::int32_t>(mode));
}

// False covers both a missing player and a bid the script turned down. The panel marks a row as
// pending only on true.
bool AuctionScripts::Bid(InstanceID auctioneer, std::int32_t amount, const AuctionListing& listing)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    // Pushed as auctioneer, amount, listing.
    return player != nullptr && InvokeEntityScript_00FA_0002(player, listing, amount, auctioneer);
}

void AuctionScripts::RemoveBid(InstanceID auctioneer, InstanceID secondId, InstanceID listing)
{
    // Pushed as auctioneer, second id, listing id.
    if (const WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_00FA_0005(player, listing, secondId, auctioneer);
}

// Also 0 without a player; BusyUpdate reads 0 as no wait.
std::uint32_t AuctionScripts::BusyUntil()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? InvokeEntityScript_00FA_00A2(player) : 0;
}

std::uint32_t AuctionScripts::MinimumNextBid(std::uint32_t currentBid)
{
    return InvokeScript_00FA_00A4(currentBid);
}

void AuctionScripts::CancelListing(InstanceID auctioneer, InstanceID listing)
{
    // Pushed as auctioneer, listing id.
    if (const WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_00FA_00B4(player, listing, auctioneer);
}

void AuctionScripts::ShowMessage(std::uint32_t message)
{
    InvokeScript_010C_0001(static_cast<std::int32_t>(message));
}

bool AuctionScripts::MessageText(std::uint32_t message, StringInfo& out)
{
    return InvokeScript_010C_000F(static_cast<std::int32_t>(message), out);
}

// Turns the counts per denomination into one amount; SplitMoney goes the other way. Both key the
// table by the denomination ids the money views carry.
std::uint32_t AuctionScripts::MoneyAmount(const CounterTable& counts)
{
    return InvokeScript_0194_0003(counts);
}

void AuctionScripts::SplitMoney(std::int32_t amount, CounterTable& counts)
{
    InvokeScript_0194_0002(amount, counts);
}

InstanceID AuctionScripts::PlayerId()
{
    // Starts out invalid, so a lookup that writes nothing reports no player rather than a stray
    // id.
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return id;
}

std::vector<PropertyID> AuctionScripts::ListingEnumProperties()
{
    const Buffer<std::uint32_t> ids = InvokeScript_00FA_0097();
    std::vector<PropertyID> out;
    for (std::uint32_t i = 0; i < ids.Count(); ++i) out.push_back(ids[i]);
    return out;
}

// Indices 1 to 6 match the pip numbers FillRow walks, and index 0 stays unused. A number the map
// lacks keeps property 0, and FillRow skips it.
std::array<PropertyID, 7> AuctionScripts::PipProperties()
{
    const WordMap map = InvokeScript_00FA_0096();
    std::array<PropertyID, 7> out{};
    for (std::uint32_t pip = 1; pip < out.size(); ++pip) {
        std::uint32_t id = 0;
        if (map.Get(pip, id)) out[pip] = id;
    }
    return out;
}

void AuctionScripts::Post(InstanceID auctioneer, const AuctionListing& listing)
{
    // Pushed as auctioneer, listing.
    if (const WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_00FA_0001(player, listing, auctioneer);
}

std::int32_t AuctionScripts::Deposit(std::uint32_t mode, bool restricted, std::uint32_t duration, InstanceID item)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    // Pushed as mode, restriction flag, duration, item.
    return player != nullptr ? static_cast<std::int32_t>(InvokeEntityScript_00FA_0003(player, item, duration, restricted ? 1 : 0, mode))
                             : 0;
}

// 0 means no suggestion, also when the item's entity is not live; SetSaleItem then keeps the
// starting bid it has.
std::int32_t AuctionScripts::SuggestedStartBid(InstanceID item)
{
    const WorldEntity* entity = GetLiveEntityByInstanceID(item);
    return entity != nullptr ? static_cast<std::int32_t>(InvokeEntityScript_0170_000A(entity)) : 0;
}

DID AuctionScripts::ItemType(InstanceID item)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(item);
    if (entity == nullptr) return InvalidDID;
    // The item slots' description lookup answers for every item entity.
    const ItemDescriptionLookup lookup = SetItemDescriptionLookup(nullptr);
    // Reading the current lookup above meant replacing it with null, since the setter hands back
    // the one held before. It is installed again here, before it is called.
    SetItemDescriptionLookup(lookup);
    return lookup(entity);
}

// Without a player this is 0, and UpdatePostButton then refuses to post, because even an empty
// list satisfies listed >= 0.
std::uint32_t AuctionScripts::ListingSlots(std::uint32_t mode)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? InvokeEntityScript_00FA_0089(player, mode) : 0;
}

std::uint32_t AuctionScripts::ListingSlotsMax()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? InvokeEntityScript_00FA_00B8(player) : 0;
}

bool AuctionScripts::RestrictionAllowed()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeEntityScript_016C_0019(player, 8192);
}

// Succeeds only when the item is live, has a name property and that property holds a text. Use out
// only on true.
bool AuctionScripts::ItemName(InstanceID item, StringInfo& out)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(item);
    PropertyValue name;
    return entity != nullptr && EntityProperties::Inq(entity, kEntityName, name) && name.GetStringInfo(out);
}

// Works in two steps: the mapped id of the object that holds the tree, then the tree property
// itself. If either fails the result is false, and the category list gets no rows.
bool AuctionScripts::CategoryTree(PropertyValue& out)
{
    DID object = InvalidDID;
    if (LookupMappedDID(object, 0x10000047, 15) == InvalidDID) return false;
    return InqDBProperty(object, 0x10000991, out);
}

std::vector<std::uint32_t> AuctionScripts::FilterValues(std::int32_t kind)
{
    const List<std::uint32_t> values = InvokeScript_00FA_008D(kind);
    std::vector<std::uint32_t> out;
    for (auto it = values.Begin(); it != values.End(); ++it) out.push_back(*it);
    return out;
}

std::uint32_t AuctionScripts::BidListLimit(std::uint32_t mode)
{
    return InvokeScript_00FA_008A(mode);
}

DID AuctionScripts::MarketCurrency()
{
    return InvokeScript_0E40_0005();
}

DID AuctionScripts::CurrencyIcon(DID currency)
{
    std::uint32_t icon = InvalidDID;
    return InqDBPropertyUInt(currency, 0x10004798, icon) ? icon : InvalidDID;
}

std::uint32_t AuctionScripts::CurrencyAmount(DID currency)
{
    return InvokeScript_092E_0007(static_cast<std::int32_t>(currency));
}

std::uint32_t AuctionScripts::TierCount()
{
    return InvokeScript_084A_0038();
}

InstanceID AuctionScripts::RestrictionId()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? InvokeEntityScript_016C_0004(player) : kInvalidEntityInstanceID;
}

// The inquiry may take the value from the entity's class; fallback decides only when there is no
// player or the inquiry finds nothing.
bool AuctionScripts::PlayerSetting(PropertyID property, bool fallback)
{
    WorldEntity* player = GetLocalPlayerEntity();
    bool value = fallback;
    return player != nullptr && EntityProperties::InqBoolWithClassFallback(player, property, value) ? value : fallback;
}

void AuctionScripts::ChangePlayerSetting(PropertyID property, bool value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue change(property);
    change.SetBool(value);
    RequestEntityPropertyChange(player, change);
}

std::vector<std::uint32_t> AuctionScripts::TierGrades()
{
    std::vector<std::uint32_t> grades;
    DBObject* object = GetMappedDBObject(AuctionHousePanel::kTierGradeEnumeration, EnumMapper::kMapSelector, EnumMapper::kDataType);
    if (object == nullptr) return grades;
    if (const auto* mapper = dynamic_cast<const EnumMapper*>(object))
        for (EnumMapper::NameIterator it = mapper->NameBegin(); !(it == mapper->NameEnd()); EnumMapper::IteratorNext(it))
            grades.push_back(it.Value());
    // The object's reference is given back here also when it is not an EnumMapper. The grades are
    // plain numbers copied out before, so they outlive it.
    object->Release();
    return grades;
}

DataID AuctionScripts::SlotUpgradeOffer()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    std::uint32_t offer = InvalidDID;
    if (player == nullptr) return DataID();
    // The id goes in invalid and comes back as the scripts leave it.
    InvokeEntityScript_00FA_00B2(player, offer);
    return offer != InvalidDID ? DataID(offer) : DataID();
}

AuctionScripts& AuctionScripts::Get()
{
    return *g_scripts;
}

// Stores the pointer without taking ownership, so a replacement must stay alive until another one
// or null is set.
void AuctionScripts::Set(AuctionScripts* scripts)
{
    g_scripts = scripts != nullptr ? scripts : &g_defaultScripts;
}

// Makes no window yet: the panel is a hidden listener until the first Open builds one. The base
// class's SetState is named outright because this class's version works on a window.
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
    CancelTriggersFor(&m_triggers);
    CancelTriggersFor(&m_release);
    if (m_built) {
        // These ids mirror the ones BuildUI subscribes; an id added there belongs here as well.
        for (std::uint32_t id : {ECM_Game23::kId_100000E4, ECM_Game23::kId_10000017, ECM_Game23::kId_1000002E,
                                 ECM_Game23::kId_10000190, ECM_Game23::kId_100000A9, ECM_Game23::kId_10000178,
                                 ECM_Game23::kId_10000095, ECM_Game23::kId_100001D3})
            ECM_Game23::Unsubscribe(id, this);
        ECM_Game06::Unsubscribe(ECM_Game06::kId_1000004D, this);
        ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
        ECM_Game08::Unsubscribe(ECM_Game08::kId_100003C2, this);
        // The kept pointer is compared before it is used: once the local player has been replaced
        // or is gone, it may point at a freed entity, and the listeners are left alone.
        if (m_observedPlayer != nullptr && GetLocalPlayerEntity() == m_observedPlayer)
            EntityProperties::RemoveAllListeners(m_observedPlayer, this);
        if (UIElementManager* manager = GetUIElementManager()) {
            manager->RemoveUpdateRequest(this, kBusyPoll);
            manager->RemoveUpdateRequest(this, kFormReset);
        }
        if (m_root != nullptr) NotifyHost(m_root);
    }
}

// Makes any element of the auction layout, so category rows and pip icons come from here as well
// as listing rows. It can return null, and callers check for that.
UIElement* AuctionHousePanel::CreateRow(UIElementID id)
{
    return QueryHost(kLayoutKey, id);
}

void AuctionHousePanel::BuildUI()
{
    m_root = QueryHost(kLayoutKey, m_mode == 2 ? kRootMode2 : kRootMode1);
    if (m_mode == 2) {
        m_currencyType = AuctionScripts::Get().MarketCurrency();
        m_currencyIcon = AuctionScripts::Get().CurrencyIcon(m_currencyType);
    }
    // Without a window the notices and update requests below are not taken up. Open still marks
    // the panel as built, so later code has to test m_root for null.
    if (m_root == nullptr) return;
    // The lists are looked up before anything is subscribed, because the notice handlers work on
    // them. A list that is missing stays null, and the functions that fill it then do nothing.
    m_results = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kResults));
    m_bids = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kBids));
    m_listings = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kListings));
    for (std::uint32_t id : {ECM_Game23::kId_100000E4, ECM_Game23::kId_10000017, ECM_Game23::kId_1000002E,
                             ECM_Game23::kId_10000190, ECM_Game23::kId_100000A9, ECM_Game23::kId_10000178,
                             ECM_Game23::kId_10000095, ECM_Game23::kId_100001D3})
        ECM_Game23::Subscribe(id, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kFormReset);
    LoadRowTables();
    BuildCategoryTree();
    FillFilterMenus();
    FillSortMenus();
    UpdateRestrictionBoxes();
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        // Remembered so that the destructor can tell whether the listeners still belong to the
        // current local player.
        m_observedPlayer = player;
        for (PropertyID id : {kOpenFlagA, kOpenFlagB, kRememberProperty, kBusyProperty, 0x10003866u, 0x1D6u, 0x10004a69u})
            EntityProperties::AddListener(player, id, this, false);
    }
    // Every action waits for a row (or the player) until the first refresh.
    DisableAllActions(auction::kBusyRefusal);
    InitMoneyFields();
    SetUpFocusChains();
    if (m_mode == 2) {
        ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
        ShowCurrency();
    }
    // m_built is still false here, so this sets only the shown state; Open makes the window
    // visible right after.
    SetState(false);
}

// The part of the first opening that needs the player: notices sent by the player entity, the
// saved checkbox and the current restriction id. It runs after BuildUI because it looks up
// controls in the window.
void AuctionHousePanel::FirstOpenInit()
{
    AuctionScripts& scripts = AuctionScripts::Get();
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Entity* source = AsNoticeEntity(player);
        for (std::uint32_t id : {ECM_Game49::kId_100001C5, ECM_Game49::kId_10000064, ECM_Game49::kId_10000230})
            ECM_Game49::SubscribeToSource(source, id, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    }
    if (m_root != nullptr)
        if (UIElement* option = m_root->FindDescendant(kRestrictionOption))
            option->SetBoolProperty(kCheckedProperty, scripts.PlayerSetting(kRestrictionSetting, false));
    // Counts as on when the player has no stored value; OnPlayerProperty keeps it current
    // afterwards.
    m_rememberSettings = scripts.PlayerSetting(kRememberProperty, true);
    m_restrictionId = scripts.RestrictionId();
    // Needs the checkbox and the restriction id set above, since the two together decide which
    // boxes are usable.
    UpdateRestrictionBoxes();
    SlotUpgradeLink();
    const UIElement* link = m_root != nullptr ? m_root->FindDescendant(kSlotUpgradeLink) : nullptr;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Auction house: market %u hears the player's restriction notices (%s), restriction %s, slot link %s\n",
                     m_mode, GetLocalPlayerEntity() != nullptr ? "subscribed" : "no player",
                     m_restrictionId != kInvalidEntityInstanceID ? "set" : "none",
                     link == nullptr ? "missing" : link->IsVisible() ? "shown" : "hidden");
}

// The restriction is gone: with an invalid id both restriction boxes are disabled, and the search
// button is judged again because the search form carries the id.
void AuctionHousePanel::RecvNotice_100001C5(Entity*)
{
    m_restrictionId = kInvalidEntityInstanceID;
    UpdateRestrictionBoxes();
    UpdateSearchButton();
}

void AuctionHousePanel::RecvNotice_10000064(Entity*, NoticeObject* organisation)
{
    if (organisation == nullptr) return;
    // The record arrives as a bare NoticeObject; the cast relies on this notice sending a
    // SocialGroupRecord.
    m_restrictionId = static_cast<const SocialGroupRecord*>(organisation)->groupId;
    UpdateRestrictionBoxes();
    UpdateSearchButton();
}

// A request for another mode is ignored, so that one panel per market can hear the same notice.
// Mode 2 also needs its feature switched on at the moment of opening.
void AuctionHousePanel::Open(InstanceID auctioneer, std::uint32_t mode)
{
    AuctionScripts& scripts = AuctionScripts::Get();
    if (mode != m_mode) return;
    if (m_mode == 2 && !scripts.FeatureOn(kFeature)) return;
    if (!m_built) {
        BuildUI();
        FirstOpenInit();
        // Set only after both steps, because SetState and HandleMessage take a built panel to have
        // its lists and controls looked up.
        m_built = true;
    }
    // With a window, this also cancels a release left over from a recent Close, so the lists keep
    // their rows.
    SetState(true);
    RefreshListingSlots();
    m_auctioneer = auctioneer;
    ScheduleUseRangeCheck(&m_triggers, this, auctioneer);
    m_watching = true;
    if (m_root != nullptr) {
        // Reads the flag as it stands now; later changes arrive through OnPlayerProperty.
        // BusyUpdate then either disables the actions or judges every button anew.
        m_busy = scripts.PlayerFlag(kBusyProperty);
        BusyUpdate();
    }
    // The mode picks the flag, and both scripts depend on it. It is read again before the second
    // call, so a change made during the first one counts.
    const std::uint32_t flag = m_mode == 2 ? 0x1000508b : 0x10001721;
    if (scripts.PlayerFlag(flag)) scripts.Call(kScriptOpenA, m_auctioneer, m_mode);
    if (scripts.PlayerFlag(flag)) scripts.Call(kScriptOpenB, m_auctioneer, m_mode);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u open for 0x%016llX, %s\n", m_mode,
                     static_cast<unsigned long long>(auctioneer), m_root != nullptr ? "window found" : "no window");
}

void AuctionHousePanel::Close()
{
    // A cancel confirmation still open would otherwise cancel a listing of a window long gone.
    m_cancelDialog.Close();
    SetState(false);
    CancelTriggersFor(&m_triggers);
    m_watching = false;
    m_auctioneer = kInvalidEntityInstanceID;
    // The auctioneer id is dropped at once, but the rows go only after kReleaseDelay; opening
    // again before that keeps them.
    ScheduleRelease();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u closed\n", m_mode);
}

// Starts the delay anew by cancelling an earlier trigger first, so at most one release is pending.
// If there is no scheduler or no memory for the trigger, the lists simply stay filled.
void AuctionHousePanel::ScheduleRelease()
{
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    if (scheduler == nullptr) return;
    CancelRelease();
    auto* trigger = new (std::nothrow) CallbackTrigger(&m_release, &FireRelease, this);
    if (trigger == nullptr) return;
    scheduler->Schedule(trigger, kReleaseDelay);
    // Drops the reference held since creation; from here on the scheduler keeps the trigger.
    trigger->Release();
}

void AuctionHousePanel::CancelRelease()
{
    CancelTriggersFor(&m_release);
}

// Runs after the delay and checks again that the window is really closed, by its visibility and by
// the shown state. Then it calls the release script and puts the window back to its empty look.
void AuctionHousePanel::ReleaseLists()
{
    if (m_root != nullptr && m_root->IsVisibleOnScreen()) return;
    if (IsShown()) return;
    AuctionScripts::Get().Release(m_mode);
    for (UIElement_ListBox* list : {m_results, m_listings, m_bids})
        if (list != nullptr)
            while (list->GetItemCount() > 0) list->RemoveAndDestroyItemAt(list->GetItemCount() - 1);
    // Page 0 of 0 disables both paging buttons: equal numbers stop the next one, and a page below
    // 2 stops the previous one.
    m_page = m_pageCount = 0;
    if (m_root != nullptr) SetChildLiteralText(m_root, kPageText, RefWString(u""));
    UpdatePagingButtons();
    UpdateBidButton(kResultsBid);
    UpdateBuyoutButton(kResultsBuyout);
    SetMoneyGroupAmount(kResultsMoney, 0);
}

// Before the window is built only the base state changes. Afterwards the window's visibility, the
// pending release and the restricted look follow it. Hiding also hides the restricted notice but
// leaves the selected tab as it is.
void AuctionHousePanel::SetState(bool on)
{
    UIMessageHandler::SetState(on);
    if (!m_built || m_root == nullptr) return;
    m_root->SetVisible(on);
    if (on) CancelRelease();
    const bool restricted = on && AuctionScripts::Get().Restricted();
    if (UIElement* notice = m_root->FindDescendant(kRestrictedNotice)) notice->SetVisible(restricted);
    if (!on) return;
    if (auto* tabs = dynamic_cast<UIElement_TabControl*>(m_root->FindDescendant(kTabGroup)); tabs != nullptr && restricted) {
        UIElementID button = 0;
        if (tabs->GetTabButton(kRestrictedPage, button)) tabs->SelectTab(kRestrictedPage, button);
    }
    // Set in both directions, so an opening after the restriction has ended enables these elements
    // again.
    SetElementDisabled(m_root->FindDescendant(0x100002d5), restricted);
    SetElementDisabled(m_root->FindDescendant(0x100002d6), restricted);
}

// Once built, the panel takes messages only from its own window and only while shown; others end
// with 0. The blocks below are separate tests, not one choice, so a single message can pass
// several: a key in a money field may move the focus and also refresh the bid button.
int AuctionHousePanel::HandleMessage(UIMessage& message)
{
    if (!m_built) return UIMessageHandler::HandleMessage(message);
    if (!IsShown() || m_root == nullptr || message.target == nullptr || !message.target->IsDescendantOf(m_root))
        return 0;
    const UIElementID sender = message.target->GetElementID();
    if (message.type == 53) {
        switch (sender) {
        case kCloseButton: Close(); break;
        case kNextPage: NextPage(); break;
        case kPreviousPage: PreviousPage(); break;
        case kResultsBid:
        case kBidsBid: Bid(sender); break;
        case kResultsBuyout:
        case kBidsBuyout: Buyout(sender); break;
        case kRemoveBid: RemoveFromBidList(); break;
        case kCancelListing: AskCancelListing(); break;
        default: break;
        }
    }
    if ((message.type == 40 || message.type == 63) && message.param1 == 9)
        for (FocusChain& chain : m_focusChains)
            if (chain.Contains(message.target)) {
                UIElement* next = chain.OnTab(message.target); // back while Shift is held
                // The next field's text is selected whole so that typing replaces it. The cast
                // also drops a null from a chain that has nowhere to go.
                if (auto* text = dynamic_cast<UIElement_Text*>(next); text != nullptr && text->IsDescendantOf(m_root))
                    text->SelectAll();
                break;
            }
    // The filters come first because EnableCategoryFilters may select an entry in the tier menu,
    // which changes the form the search button is judged by.
    if (message.type == 60 && sender == kCategoryList) {
        EnableCategoryFilters();
        UpdateSearchButton();
    }
    // Drops the category selection, so that the next ReadSearchForm carries no category filters.
    if (message.type == 4 && sender == kCategoryList) {
        if (auto* list = dynamic_cast<UIElement_ListBox*>(message.target)) list->SetCurrentItem(nullptr, false);
        UpdateSearchButton();
    }
    if (message.type == 28 && (sender == kFilterMenu1 || sender == kFilterMenu2 || sender == kFilterMenu3)) UpdateSearchButton();
    // The results go through SortResults, which may send a new search; the bid list below is
    // sorted in place.
    if (message.type == 28 && sender == kResultsSortMenu) SortResults(SelectedSortKey(kResultsSortMenu));
    if (message.type == 28 && sender == kBidsSortMenu && m_bids != nullptr)
        if (const std::size_t key = SelectedSortKey(kBidsSortMenu); key < auction::kSortKeyCount) auction::SortLocally(*m_bids, key);
    // A drop carries the input router's drop record: its proxy is the dragged item, counted where
    // the drop completes.
    const UIElement* dropped = UIDropRecord::DroppedOn(message);
    if (dropped != nullptr && sender == kNameField) DropOnNameField(dropped);
    if ((message.type == 40 || message.type == 63) && (sender == kNameField || sender == kMinimumLevel || sender == kMaximumLevel))
        UpdateSearchButton();
    // Only the option is stored with the player; the plain restriction box lives in the window
    // alone.
    if (message.type == 53 && (sender == kRestrictionBox || sender == kRestrictionOption)) {
        bool option = false;
        if (sender == kRestrictionOption && message.target->GetBoolProperty(kCheckedProperty, option))
            AuctionScripts::Get().ChangePlayerSetting(kRestrictionSetting, option);
        UpdateRestrictionBoxes();
        UpdateSearchButton();
    }
    if (dropped != nullptr && (sender == kSaleDrop || sender == kSaleSlot)) SetSaleItem(dropped);
    if (message.type == 53) {
        if (DurationOfButton(sender) != 0) ChooseDuration(sender);
        else if (sender == kSaleRestriction) ToggleRestriction();
        else if (sender == kPost) Post();
    }
    if (message.type == 60) {
        if (message.target == m_results || message.target == m_bids) SelectRow(static_cast<UIElement_ListBox*>(message.target));
        else if (message.target == m_listings) UpdateCancelButton();
    }
    if (message.type == 40 || message.type == 63) {
        // A typed amount: the money field's group is its parent's parent.
        if (sender == kMoneyFieldA || sender == kMoneyFieldB || sender == kMoneyFieldC || sender == kSingleMoneyField) {
            const UIElement* parent = message.target->GetParent();
            const UIElement* group = parent != nullptr ? parent->GetParent() : nullptr;
            const UIElementID groupId = group != nullptr ? group->GetElementID() : 0;
            // A typed bid only needs its button judged again. A typed sale price is also kept in
            // m_sell, since Post sends m_sell and does not read the fields.
            if (groupId == kResultsMoney) UpdateBidButton(kResultsBid);
            else if (groupId == kBidsMoney) UpdateBidButton(kBidsBid);
            else if (groupId == kBuyoutMoney || groupId == kStartBidMoney) {
                (groupId == kBuyoutMoney ? m_sell.buyout : m_sell.startBid) = GetMoneyGroupAmount(groupId);
                UpdatePostButton();
            }
        }
    }
    // Search by its button, or by the submit key in the name field.
    if ((message.type == 53 && sender == kSearchButton) || (message.type == 63 && message.param1 == 0xA2 && sender == kNameField))
        Search(ReadSearchForm());
    return UIMessageHandler::HandleMessage(message);
}

// Works as a toggle: the notice that opens a hidden panel closes a shown one. The mode check keeps
// one market from reacting to the other's notice.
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
    if (value == 0 || static_cast<UIElementID>(value) == m_root->GetElementID()) SetState(false);
}

// Closes only for the auctioneer in use. After Close the id is invalid, and the first test keeps a
// late notice from matching it.
void AuctionHousePanel::RecvNotice_100001A0(std::uint64_t entity)
{
    if (m_auctioneer != kInvalidEntityInstanceID && entity == m_auctioneer) Close();
}

// Searches by the listing id stored on each row, since sorting moves rows and a kept index would
// not stay valid. A null list gives null, so callers need not test it first.
UIElement* AuctionHousePanel::FindRowByListingId(const UIElement_ListBox* list, InstanceID id)
{
    if (list == nullptr) return nullptr;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        UIElement* row = list->GetItem(i);
        std::uint64_t listing = kInvalidEntityInstanceID;
        if (row != nullptr && row->GetInstanceIDProperty(auction::kRowListing, listing) && listing == id) return row;
    }
    return nullptr;
}

// Drops records of the other mode silently. The row is filled before it is appended; from then on
// it belongs to the list, which destroys it on removal.
void AuctionHousePanel::AddRow(UIElement_ListBox* list, const AuctionListing& record, bool bidRow)
{
    if (list == nullptr || auction::ListingMode(record) != m_mode) return;
    UIElement* row = CreateRow(bidRow ? auction::kBidRowElement : auction::kRowElement);
    if (row == nullptr) return;
    FillRow(*row, record, bidRow);
    list->AppendItem(row);
}

// Replaces the whole page. The buttons are judged after the old rows are gone, because the former
// selection went with them.
void AuctionHousePanel::ShowResultsPage(const std::vector<AuctionListing>& records, std::uint32_t page,
                                        std::uint32_t pages)
{
    if (m_results == nullptr) return;
    while (m_results->GetItemCount() > 0) m_results->RemoveAndDestroyItemAt(m_results->GetItemCount() - 1);
    for (const AuctionListing& record : records) AddRow(m_results, record, false);
    m_page = page;
    m_pageCount = pages;
    if (m_root != nullptr) {
        StringInfo pageText;
        // Only a result with several pages gets the text: page 1 of 1 and an empty result both
        // clear it.
        if (pages > 1) {
            pageText.SetTokenAndTable(kPageToken, kAuctionTextTableKey);
            pageText.SetUIntVariable(NameHash("CURRENT"), page);
            pageText.SetUIntVariable(0x0059485C, pages);
            SetChildText(m_root, kPageText, pageText);
        } else {
            SetChildLiteralText(m_root, kPageText, RefWString(u""));
        }
    }
    UpdatePagingButtons();
    UpdateBidButton(kResultsBid);
    UpdateBuyoutButton(kResultsBuyout);
    // With no row selected, the bid suggested for an earlier one would otherwise stay in the
    // field.
    if (m_results->GetCurrentItem() == nullptr) SetMoneyGroupAmount(kResultsMoney, 0);
    // A key with a server property was already sent along with the search; a local one has to be
    // applied anew to each page.
    if (m_sortKey < auction::kSortKeyCount && auction::SortKeys()[m_sortKey].serverProperty == 0)
        auction::SortLocally(*m_results, m_sortKey);
    // Comes after the sorting, so the row brought into view is the first in the final order.
    if (m_results->GetItemCount() > 0) m_results->ScrollToItem(0);
    int withBuyout = 0;
    for (std::int32_t i = 0; i < m_results->GetItemCount(); ++i)
        if (const UIElement* row = m_results->GetItem(i); row != nullptr && auction::HasBuyout(RowNumber(row, auction::kRowBuyout)))
            ++withBuyout;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Auction house: market %u results page %u of %u, %d rows, %d with a buyout\n", m_mode, m_page,
                     m_pageCount, m_results->GetItemCount(), withBuyout);
}

void AuctionHousePanel::ShowBidList(const std::vector<AuctionListing>& records)
{
    if (m_bids == nullptr) return;
    std::uint64_t selected = kInvalidEntityInstanceID;
    // The selection is kept by listing id, because the row elements themselves are destroyed
    // below.
    if (UIElement* current = m_bids->GetCurrentItem()) current->GetInstanceIDProperty(auction::kRowListing, selected);
    while (m_bids->GetItemCount() > 0) m_bids->RemoveAndDestroyItemAt(m_bids->GetItemCount() - 1);
    for (const AuctionListing& record : records) {
        AddRow(m_bids, record, true);
        if (record.owner == selected && selected != kInvalidEntityInstanceID)
            m_bids->SetCurrentItem(m_bids->GetItem(m_bids->GetItemCount() - 1), false);
        // The same listing may also stand in the results, and its row there is refreshed from the
        // bid record. FillRow sees from the row's own kind that it is no bid row and leaves out
        // the bid status.
        if (UIElement* result = FindRowByListingId(m_results, record.owner)) FillRow(*result, record, true);
    }
    // Both bid buttons are judged again, because the loop may have changed the selected results
    // row as well.
    UpdateBidButton(kResultsBid);
    UpdateBidButton(kBidsBid);
    UpdateBuyoutButton(kBidsBuyout);
    UpdateRemoveButton();
    if (const std::size_t key = SelectedSortKey(kBidsSortMenu); key < auction::kSortKeyCount) auction::SortLocally(*m_bids, key);
    BidCountText();
}

void AuctionHousePanel::ShowOwnListings(const std::vector<AuctionListing>& records)
{
    if (m_listings == nullptr) return;
    while (m_listings->GetItemCount() > 0) m_listings->RemoveAndDestroyItemAt(m_listings->GetItemCount() - 1);
    for (const AuctionListing& record : records) {
        AddRow(m_listings, record, false);
        if (!m_rememberSettings || auction::ListingMode(record) != m_mode) continue;
        // A listing of an item type not remembered yet is remembered as it was posted.
        std::uint32_t type = InvalidDID;
        // The item type sits in the collection attached to the listing. A type that already has
        // settings is skipped, so a listing does not overwrite what was remembered for it.
        const PropertyCollection* item = record.attachment.GetSubCollection();
        if (item == nullptr || !item->GetUInt(0x10000421, type) || type == InvalidDID || FindSellSettings(type) != nullptr)
            continue;
        SellSettings settings;
        settings.duration = static_cast<std::uint32_t>(auction::ListingInt(record, auction::kDuration));
        settings.startBid = auction::ListingInt(record, auction::kStartBid);
        // A listing without a buyout is kept as -1, the value m_sell uses for none.
        settings.buyout = auction::ListingInt(record, auction::kBuyout, -1);
        settings.item = record.owner;
        settings.itemType = type;
        std::uint64_t restriction = kInvalidEntityInstanceID;
        settings.restricted = record.properties.GetInstanceID(auction::kRestriction, restriction) &&
                              restriction != kInvalidEntityInstanceID;
        m_savedSettings.push_back(settings);
    }
    // Both calls read the rows just built, so they come last: the slot text and the post button
    // use the number of rows.
    UpdateCancelButton();
    RefreshListingSlots();
}

// Refreshes the row when the listing is shown already and adds one otherwise. The count texts are
// touched only on adding, as a refresh leaves the number of rows as it was.
void AuctionHousePanel::UpdateRow(UIElement_ListBox* list, const AuctionListing& record, bool bidRow)
{
    if (list == nullptr || auction::ListingMode(record) != m_mode) return;
    if (UIElement* row = FindRowByListingId(list, record.owner)) {
        FillRow(*row, record, bidRow);
        list->Invalidate();
        return;
    }
    AddRow(list, record, bidRow);
    if (list == m_bids) BidCountText();
    else if (list == m_listings) RefreshListingSlots();
}

// Runs when the notice reports the removal; the button's handler only sends the request. A listing
// that is not in the list is ignored.
void AuctionHousePanel::RemoveBid(InstanceID listing)
{
    if (UIElement* row = FindRowByListingId(m_bids, listing)) {
        m_bids->RemoveAndDestroyItem(row);
        UpdateRemoveButton();
        BidCountText();
    }
}

// The key is stored before the search because Search reads m_sortKey for its sort property.
// kSortKeyCount, which SelectedSortKey gives for no selection, is turned away and leaves the old
// order.
void AuctionHousePanel::SortResults(std::size_t key)
{
    if (key >= auction::kSortKeyCount) return;
    m_sortKey = key;
    // A key the server sorts by asks for the page again.
    if (auction::SortKeys()[key].serverProperty != 0) Search(ReadSearchForm());
    else if (m_results != nullptr) auction::SortLocally(*m_results, key);
}

void AuctionHousePanel::RecvNotice_100000A9(NoticeObjectList* records, std::uint32_t page, std::uint32_t pages,
                                            std::uint32_t mode)
{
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
    // This notice names no mode of its own; UpdateRow reads it from the listing.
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

// Collects the form as it stands and judges nothing; SearchRefusal and TierAllowed work from the
// result. A control that is missing leaves its field empty, unchecked or at its default.
auction::AuctionSearchForm AuctionHousePanel::ReadSearchForm() const
{
    auction::AuctionSearchForm form;
    form.minimumNameLength = AuctionScripts::Get().MinimumNameLength(GetClientLanguage());
    if (m_root == nullptr) return form;
    const auto text = [this](UIElementID id) {
        const UIElement* element = m_root->FindDescendant(id);
        if (element == nullptr || element->GetClassNumber() != UIElement_Text::kClassNumber) return std::u16string();
        const RefWString shown = static_cast<const UIElement_Text*>(element)->GetText();
        return std::u16string(shown.CStr(), shown.Length());
    };
    const auto checked = [this](UIElementID id) {
        bool on = false;
        const UIElement* element = m_root->FindDescendant(id);
        return element != nullptr && element->GetBoolProperty(kCheckedProperty, on) && on;
    };
    form.name = text(kNameField);
    form.minimumLevel = text(kMinimumLevel);
    form.maximumLevel = text(kMaximumLevel);
    form.restrictionBox = checked(kRestrictionBox);
    form.restrictionOption = checked(kRestrictionOption);
    form.restrictionId = m_restrictionId;
    form.busy = IsBusy();
    // The selected category's filter list and extra value.
    const auto* categories = dynamic_cast<const UIElement_ListBox*>(m_root->FindDescendant(kCategoryList));
    if (const UIElement* row = categories != nullptr ? categories->GetCurrentItem() : nullptr) {
        PropertyValue value;
        // The rows carry these values from the category tree; a row without one leaves the form's
        // field untouched.
        if (row->GetProperty(auction::kCategoryFilters, value)) form.categoryFilters = value;
        if (row->GetProperty(auction::kCategoryExtra, value)) form.categoryExtra = value;
    }
    const auto selected = [this](UIElementID menu) -> const UIElement* {
        const auto* element = dynamic_cast<const UIElement_Menu*>(m_root->FindDescendant(menu));
        return element != nullptr ? element->GetSelectedItem() : nullptr;
    };
    std::uint32_t enumValue = 0;
    std::int32_t intValue = 0;
    if (const UIElement* item = selected(kFilterMenu1); item != nullptr && item->GetEnumProperty(kMenu1Value, enumValue))
        form.menu1 = enumValue;
    // The menu's first entry has no kMenu2Value, so choosing it leaves the tier at its default,
    // while the second entry sets it to 0. A missing tier and a tier of 0 are thus different
    // choices.
    if (const UIElement* item = selected(kFilterMenu2); item != nullptr && item->GetIntProperty(kMenu2Value, intValue))
        form.tier = intValue;
    if (const UIElement* item = selected(kFilterMenu3); item != nullptr && item->GetEnumProperty(kMenu3Value, enumValue))
        form.grade = enumValue;
    return form;
}

// Returns true only when the request went out: a refused form, an empty filter list or a missing
// player end it. The refusal is tested here as well because the submit key in the name field gets
// here without the button.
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
            // Decimal digits are plain ASCII, so widening them one by one gives correct UTF-16.
            const std::string digits = std::to_string(value);
            static_cast<UIElement_Text*>(element)->SetLiteralText(RefWString(std::u16string(digits.begin(), digits.end()).c_str()));
        }
    }
    if (filters.filters.Count() == 0 || GetLocalPlayerEntity() == nullptr) return false;
    // A key sorted in the window sends 0 here, and ShowResultsPage sorts the page when it arrives.
    const PropertyID sort = m_sortKey < auction::kSortKeyCount ? auction::SortKeys()[m_sortKey].serverProperty : 0;
    AuctionScripts::Get().Search(m_mode, m_auctioneer, GetClientLanguage(), sort, filters.filters);
    return true;
}

void AuctionHousePanel::NextPage()
{
    // Neither paging call names a page: the script gets only the auctioneer and the mode. m_page
    // is not changed here; it follows from the notice that brings the new results.
    AuctionScripts::Get().Call(kScriptNextPage, m_auctioneer, m_mode);
}

void AuctionHousePanel::PreviousPage()
{
    AuctionScripts::Get().Call(kScriptPreviousPage, m_auctioneer, m_mode);
}

void AuctionHousePanel::UpdatePagingButtons()
{
    if (m_root == nullptr) return;
    // On page 1 of 3 only the next button is usable, on page 3 of 3 only the previous one.
    SetElementDisabled(m_root->FindDescendant(kNextPage), m_page == m_pageCount);
    SetElementDisabled(m_root->FindDescendant(kPreviousPage), m_page < 2);
}

// ---- Money groups --------------------------------------------------------------------------------

UIElement* AuctionHousePanel::MoneyField(UIElementID group, UIElementID field) const
{
    UIElement* groupElement = m_root != nullptr ? m_root->FindDescendant(group) : nullptr;
    UIElement* element = groupElement != nullptr ? groupElement->FindDescendant(field) : nullptr;
    // Anything that is not a plain text element counts as missing; FieldNumber and SetFieldNumber
    // rely on this when they cast.
    return element != nullptr && element->GetClassNumber() == UIElement_Text::kClassNumber ? element : nullptr;
}

namespace {

std::int32_t FieldNumber(const UIElement* field)
{
    if (field == nullptr) return 0;
    const RefWString shown = static_cast<const UIElement_Text*>(field)->GetText();
    return auction::ReadTypedNumber(std::u16string_view(shown.CStr(), shown.Length()), 0);
}

// Takes 64 bits so that both signed amounts and unsigned counts pass through without a change of
// value.
void SetFieldNumber(UIElement* field, std::int64_t number)
{
    if (field == nullptr) return;
    const std::string digits = std::to_string(number);
    static_cast<UIElement_Text*>(field)->SetLiteralText(RefWString(std::u16string(digits.begin(), digits.end()).c_str()));
}

// Each money view names its denomination by a property, and the field paired with it holds that
// denomination's count.
constexpr std::array<std::pair<UIElementID, UIElementID>, 3> kDenominations = {
    std::pair{AuctionHousePanel::kMoneyViewA, AuctionHousePanel::kMoneyFieldA},
    std::pair{AuctionHousePanel::kMoneyViewB, AuctionHousePanel::kMoneyFieldB},
    std::pair{AuctionHousePanel::kMoneyViewC, AuctionHousePanel::kMoneyFieldC}};

} // namespace

// Mode 2 has one field that is the amount. Mode 1 gathers three counts by denomination and lets
// the script add them up; if one view lacks its denomination the result is 0, not a partial sum.
std::int32_t AuctionHousePanel::GetMoneyGroupAmount(UIElementID group) const
{
    if (m_mode == 2) return FieldNumber(MoneyField(group, kSingleMoneyField));
    UIElement* groupElement = m_root != nullptr ? m_root->FindDescendant(group) : nullptr;
    if (groupElement == nullptr) return 0;
    CounterTable counts;
    for (const auto& [view, field] : kDenominations) {
        const UIElement* viewElement = groupElement->FindDescendant(view);
        DataID denomination;
        if (viewElement == nullptr || !viewElement->GetDataIDProperty(kDenomination, denomination)) return 0;
        counts.Add(denomination.did, static_cast<std::uint32_t>(FieldNumber(MoneyField(group, field))));
    }
    return static_cast<std::int32_t>(AuctionScripts::Get().MoneyAmount(counts));
}

void AuctionHousePanel::SetMoneyGroupAmount(UIElementID group, std::int32_t amount)
{
    if (m_mode == 2) {
        SetFieldNumber(MoneyField(group, kSingleMoneyField), amount);
        return;
    }
    UIElement* groupElement = m_root != nullptr ? m_root->FindDescendant(group) : nullptr;
    if (groupElement == nullptr) return;
    std::array<DataID, 3> denominations{};
    // Checks the views and fields of all three before anything is written, so an incomplete group
    // is left as it was instead of showing half an amount.
    for (std::size_t i = 0; i < kDenominations.size(); ++i) {
        const UIElement* view = groupElement->FindDescendant(kDenominations[i].first);
        if (view == nullptr || MoneyField(group, kDenominations[i].second) == nullptr) return;
        view->GetDataIDProperty(kDenomination, denominations[i]);
    }
    CounterTable counts;
    AuctionScripts::Get().SplitMoney(amount, counts);
    for (std::size_t i = 0; i < kDenominations.size(); ++i) {
        std::uint32_t count = 0;
        // A denomination absent from the split shows 0; skipping it would leave the digits of the
        // former amount.
        if (!counts.Find(denominations[i].did, count)) count = 0;
        SetFieldNumber(MoneyField(group, kDenominations[i].second), count);
    }
}

// ---- Action buttons ---------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kAuctionTextTable = 0x10000018;

// Turns a row into plain facts, so that the rules need no UI. A null row gives present = false,
// and a missing buyout reads as 0, which counts as none.
auction::RowFacts FactsOf(const UIElement* row)
{
    auction::RowFacts facts;
    if (row == nullptr) return facts;
    facts.present = true;
    if (!row->GetIntProperty(auction::kRowBuyout, facts.buyout)) facts.buyout = 0;
    const InstanceID player = AuctionScripts::Get().PlayerId();
    std::uint64_t highest = kInvalidEntityInstanceID, seller = kInvalidEntityInstanceID;
    row->GetInstanceIDProperty(auction::kRowHighestBidder, highest);
    row->GetInstanceIDProperty(auction::kRowSeller, seller);
    // The player id is tested for validity first: a listing without a bidder has the same invalid
    // id as a missing player, and the two would count as equal.
    facts.highestIsPlayer = player != kInvalidEntityInstanceID && highest == player;
    facts.sellerIsPlayer = player != kInvalidEntityInstanceID && seller == player;
    return facts;
}

// A null row and a missing property both give the invalid id, so callers can pass an unchecked
// selection and test only the result.
InstanceID RowInstance(const UIElement* row, PropertyID id)
{
    std::uint64_t value = kInvalidEntityInstanceID;
    if (row == nullptr || !row->GetInstanceIDProperty(id, value)) return kInvalidEntityInstanceID;
    return value;
}

std::int32_t RowNumber(const UIElement* row, PropertyID id)
{
    std::int32_t value = 0;
    if (row == nullptr || !row->GetIntProperty(id, value)) return 0;
    return value;
}

} // namespace

// Keeps the refusal per button even without a window, then mirrors it on the element: disabled
// with the reason as its tooltip, or enabled with the tooltip cleared.
void AuctionHousePanel::SetActionRefusal(UIElementID button, auction::ActionRefusal refusal)
{
    bool stored = false;
    for (auto& [id, held] : m_refusals)
        if (id == button) {
            held = refusal;
            stored = true;
        }
    if (!stored) m_refusals.emplace_back(button, refusal);
    UIElement* element = m_root != nullptr ? m_root->FindDescendant(button) : nullptr;
    if (element == nullptr) return;
    SetElementDisabled(element, refusal.id != 0);
    if (refusal.id == 0) {
        ClearElementTooltip(element);
        return;
    }
    StringInfo text;
    // The text comes from the string table or from the scripts. If the scripts have none, the
    // tooltip is left as it was, while the button is already disabled.
    if (refusal.token) text.SetTokenAndTable(refusal.id, kAuctionTextTable);
    else if (!AuctionScripts::Get().MessageText(refusal.id, text)) return;
    SetElementTooltip(element, text);
}

auction::ActionRefusal AuctionHousePanel::GetRefusal(UIElementID button) const
{
    for (const auto& [id, held] : m_refusals)
        if (id == button) return held;
    return {};
}

UIElement_ListBox* AuctionHousePanel::ListOfButton(UIElementID button) const
{
    switch (button) {
    case kResultsBid:
    case kResultsBuyout: return m_results;
    case kBidsBid:
    case kBidsBuyout:
    case kRemoveBid: return m_bids;
    case kCancelListing: return m_listings;
    default: return nullptr;
    }
}

// Any button but kBidsBid gives the results group, so only the two bid buttons should be passed.
UIElementID AuctionHousePanel::MoneyGroupOfButton(UIElementID button) const
{
    return button == kBidsBid ? kBidsMoney : kResultsMoney;
}

void AuctionHousePanel::DisableAllActions(std::uint32_t message)
{
    for (UIElementID button :
         {kResultsBid, kBidsBid, kResultsBuyout, kBidsBuyout, kCancelListing, kRemoveBid, kPost, kSearchButton})
        SetActionRefusal(button, auction::Message(message));
    if (m_root == nullptr) return;
    // The paging buttons are disabled directly and hold no refusal; UpdatePagingButtons brings
    // them back.
    SetElementDisabled(m_root->FindDescendant(kNextPage), true);
    SetElementDisabled(m_root->FindDescendant(kPreviousPage), true);
}

// Judges every button from the current state after a busy phase, since DisableAllActions overwrote
// all their refusals.
void AuctionHousePanel::RefreshAllButtons()
{
    UpdateBidButton(kResultsBid);
    UpdateBidButton(kBidsBid);
    UpdateBuyoutButton(kResultsBuyout);
    UpdateBuyoutButton(kBidsBuyout);
    UpdateCancelButton();
    UpdateRemoveButton();
    UpdatePagingButtons();
    UpdatePostButton();
    UpdateSearchButton();
}

void AuctionHousePanel::UpdateSearchButton()
{
    const std::uint32_t search = IsBusy() ? auction::kBusyRefusal : auction::SearchRefusal(ReadSearchForm());
    SetActionRefusal(kSearchButton, auction::Message(search));
}

void AuctionHousePanel::DropOnNameField(const UIElement* dragged)
{
    std::uint32_t kind = 0;
    std::uint64_t item = kInvalidEntityInstanceID;
    // Only a drag of kind 2 that names an item is taken. Any other leaves the typed name alone,
    // unlike SetSaleItem, where such a drop clears the sale.
    if (dragged == nullptr || m_root == nullptr || !dragged->GetEnumProperty(kDragKind, kind) || kind != 2 ||
        !dragged->GetInstanceIDProperty(kDragItem, item) || item == kInvalidEntityInstanceID)
        return;
    StringInfo name;
    if (!AuctionScripts::Get().ItemName(item, name)) return;
    SetChildText(m_root, kNameField, name);
    UpdateSearchButton();
}

void AuctionHousePanel::UpdateRestrictionBoxes()
{
    if (m_root == nullptr) return;
    AuctionScripts& scripts = AuctionScripts::Get();
    // Needs both a restriction id and the script's permission. The search box is further disabled
    // while the option is on, but its check mark stays, as only the disabled state is changed
    // here.
    const bool allowed = m_restrictionId != kInvalidEntityInstanceID && scripts.RestrictionAllowed();
    bool option = false;
    const UIElement* optionBox = m_root->FindDescendant(kRestrictionOption);
    const bool optionOn = optionBox != nullptr && optionBox->GetBoolProperty(kCheckedProperty, option) && option;
    SetElementDisabled(m_root->FindDescendant(kRestrictionBox), !allowed || optionOn);
    SetElementDisabled(m_root->FindDescendant(kSaleRestriction), !allowed);
}

void AuctionHousePanel::SetBusy(bool busy)
{
    m_busy = busy;
    BusyUpdate();
}

// There are three outcomes. The busy flag comes first and disables everything without a poll,
// because its end arrives as a property change. A wait time disables everything and polls until it
// has passed. Otherwise the poll stops and all buttons are judged anew. m_busyUntil is non-zero as
// long as a wait is running.
void AuctionHousePanel::BusyUpdate()
{
    UIElementManager* manager = GetUIElementManager();
    if (m_busy) {
        DisableAllActions(auction::kBusyRefusal);
        if (m_busyUntil != 0) {
            if (manager != nullptr) manager->RemoveUpdateRequest(this, kBusyPoll);
            m_busyUntil = 0;
        }
        return;
    }
    const std::uint32_t until = AuctionScripts::Get().BusyUntil();
    if (until != 0) {
        DisableAllActions(auction::kBusyUntilRefusal);
        // Requested only on the change from 0, so a wait that is extended while running does not
        // register a second poll.
        if (m_busyUntil == 0 && manager != nullptr) manager->AddUpdateRequest(this, kBusyPoll);
        m_busyUntil = until;
        return;
    }
    if (m_busyUntil != 0) {
        if (manager != nullptr) manager->RemoveUpdateRequest(this, kBusyPoll);
        m_busyUntil = 0;
    }
    RefreshAllButtons();
}

void AuctionHousePanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // With a wait until 1000, a poll at 999 falls through and does nothing. At 1000 BusyUpdate
    // asks the script again and either frees the buttons or takes up a new wait.
    if (kind == kBusyPoll && m_busyUntil != 0 && static_cast<std::uint32_t>(GetTime32()) >= m_busyUntil) {
        BusyUpdate();
        return;
    }
    if (kind != kFormReset || argument != kFormResetArgument || !IsShown() || m_root == nullptr) return;
    for (UIElementID field : {kNameField, kMinimumLevel, kMaximumLevel}) SetChildLiteralText(m_root, field, RefWString(u""));
    // Unchecks the boxes in the window only; the player's stored setting is not changed here.
    for (UIElementID box : {kRestrictionOption, kRestrictionBox})
        if (UIElement* element = m_root->FindDescendant(box)) element->SetBoolProperty(kCheckedProperty, false);
    SetActionRefusal(kSearchButton, auction::Message(auction::SearchRefusal(ReadSearchForm())));
}

// Without a bid so far the starting bid itself is enough: a start of 100 and a current bid of 0
// give 100. With a bid the script decides the next amount.
std::int32_t AuctionHousePanel::MinimumNextBid(const UIElement* row) const
{
    const std::int32_t current = RowNumber(row, auction::kRowCurrentBid);
    if (current != 0) return static_cast<std::int32_t>(AuctionScripts::Get().MinimumNextBid(static_cast<std::uint32_t>(current)));
    return RowNumber(row, auction::kRowStartBid);
}

// Judges the selected row against the amount now in the button's money group. Without a row both
// numbers stay 0 and go unused, as BidRefusal stops at the missing row.
void AuctionHousePanel::UpdateBidButton(UIElementID button)
{
    const UIElement_ListBox* list = ListOfButton(button);
    const UIElement* row = list != nullptr ? list->GetCurrentItem() : nullptr;
    const std::int32_t minimum = row != nullptr ? MinimumNextBid(row) : 0;
    const std::int32_t amount = row != nullptr ? GetMoneyGroupAmount(MoneyGroupOfButton(button)) : 0;
    SetActionRefusal(button, auction::BidRefusal(IsBusy(), FactsOf(row), amount, minimum));
}

void AuctionHousePanel::UpdateBuyoutButton(UIElementID button)
{
    const UIElement_ListBox* list = ListOfButton(button);
    SetActionRefusal(button, auction::BuyoutRefusal(IsBusy(), FactsOf(list != nullptr ? list->GetCurrentItem() : nullptr)));
}

void AuctionHousePanel::UpdateRemoveButton()
{
    SetActionRefusal(kRemoveBid, auction::RemoveRefusal(IsBusy(), FactsOf(m_bids != nullptr ? m_bids->GetCurrentItem() : nullptr)));
}

void AuctionHousePanel::UpdateCancelButton()
{
    const UIElement* row = m_listings != nullptr ? m_listings->GetCurrentItem() : nullptr;
    SetActionRefusal(kCancelListing,
                     auction::CancelRefusal(IsBusy(), row != nullptr && row->GetElementID() == auction::kRowElement));
}

void AuctionHousePanel::SelectRow(UIElement_ListBox* list)
{
    if (list == nullptr || (list != m_results && list != m_bids)) return;
    const bool results = list == m_results;
    const UIElement* row = list->GetCurrentItem();
    if (!results) UpdateRemoveButton();
    UpdateBuyoutButton(results ? kResultsBuyout : kBidsBuyout);
    // The suggestion goes in before the bid button is judged, because UpdateBidButton reads that
    // field; the other way round it would judge the former row's amount. For the player's own
    // auction the field is left alone.
    if (row != nullptr && !FactsOf(row).sellerIsPlayer)
        SetMoneyGroupAmount(results ? kResultsMoney : kBidsMoney,
                            auction::SuggestedBid(MinimumNextBid(row), RowNumber(row, auction::kRowBuyout)));
    UpdateBidButton(results ? kResultsBid : kBidsBid);
}

// Rebuilds a listing from the values stored on the row. Its owner field carries the listing id. A
// value the row lacks goes out as 0 or as the invalid id, and the mode is the panel's own.
AuctionListing AuctionHousePanel::RowToListing(const UIElement* row) const
{
    AuctionListing listing;
    listing.owner = RowInstance(row, auction::kRowListing);
    PropertyCollection& out = listing.properties;
    out.SetInstanceID(auction::kSecondId, RowInstance(row, auction::kRowSecondId));
    out.SetInstanceID(auction::kRestriction, RowInstance(row, auction::kRowRestriction));
    out.SetInstanceID(auction::kHighestBidder, RowInstance(row, auction::kRowHighestBidder));
    out.SetInstanceID(auction::kSeller, RowInstance(row, auction::kRowSeller));
    for (const auto& [from, to] : {std::pair{auction::kRowBuyout, auction::kBuyout}, std::pair{auction::kRowCurrentBid, auction::kCurrentBid},
                                   std::pair{auction::kRowStartBid, auction::kStartBid}, std::pair{auction::kRowDuration, auction::kDuration},
                                   std::pair{auction::kRowCount, auction::kCount}, std::pair{auction::kRowQuantity, auction::kQuantity}})
        out.SetInt(to, RowNumber(row, from));
    out.SetEnum(auction::kMode, m_mode);
    return listing;
}

void AuctionHousePanel::Bid(UIElementID button)
{
    UIElement_ListBox* list = ListOfButton(button);
    UIElement* row = list != nullptr ? list->GetCurrentItem() : nullptr;
    if (row == nullptr) return;
    const UIElementID group = MoneyGroupOfButton(button);
    std::int32_t amount = GetMoneyGroupAmount(group);
    AuctionScripts& scripts = AuctionScripts::Get();
    // Judged once more at the click, from the row's current values, and answered with a message
    // instead of a tooltip.
    if (FactsOf(row).highestIsPlayer) {
        scripts.ShowMessage(auction::kAlreadyHighest);
        UpdateBidButton(button);
        return;
    }
    // A typed 900 against a buyout of 500 becomes 500, and the field is rewritten so that it shows
    // the amount sent.
    const std::int32_t clamped = auction::ClampBid(amount, RowNumber(row, auction::kRowBuyout));
    if (clamped != amount) {
        amount = clamped;
        SetMoneyGroupAmount(group, amount);
    }
    const AuctionListing listing = RowToListing(row);
    if (listing.owner == kInvalidEntityInstanceID || scripts.PlayerId() == kInvalidEntityInstanceID) return;
    if (!scripts.Bid(m_auctioneer, amount, listing)) return;
    // Shown only after the script took the bid; FillRow hides it again when the row is next
    // filled.
    if (UIElement* marker = row->FindDescendant(kPendingBidMarker)) marker->SetVisible(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u bid %d on listing 0x%016llX\n", m_mode,
                     amount, static_cast<unsigned long long>(listing.owner));
}

// A buyout is a bid at the full buyout price through the same script; the money field is not read.
void AuctionHousePanel::Buyout(UIElementID button)
{
    UIElement_ListBox* list = ListOfButton(button);
    const UIElement* row = list != nullptr ? list->GetCurrentItem() : nullptr;
    if (row == nullptr) return;
    const std::int32_t amount = RowNumber(row, auction::kRowBuyout);
    AuctionScripts& scripts = AuctionScripts::Get();
    const AuctionListing listing = RowToListing(row);
    if (listing.owner == kInvalidEntityInstanceID || scripts.PlayerId() == kInvalidEntityInstanceID) return;
    scripts.Bid(m_auctioneer, amount, listing);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u buyout %d of listing 0x%016llX\n",
                     m_mode, amount, static_cast<unsigned long long>(listing.owner));
}

void AuctionHousePanel::RemoveFromBidList()
{
    const UIElement* row = m_root != nullptr && m_bids != nullptr ? m_bids->GetCurrentItem() : nullptr;
    // The highest bidder cannot drop the entry, the same rule as in RemoveRefusal. The row itself
    // stays until notice 0x100001D3 calls RemoveBid.
    if (row == nullptr || FactsOf(row).highestIsPlayer) return;
    const InstanceID listing = RowInstance(row, auction::kRowListing), second = RowInstance(row, auction::kRowSecondId);
    if (listing == kInvalidEntityInstanceID || second == kInvalidEntityInstanceID) return;
    AuctionScripts::Get().RemoveBid(m_auctioneer, second, listing);
}

// Only asks. The answer comes back as notice 0x00000015 and is matched by the request number held
// in m_cancelDialog.
void AuctionHousePanel::AskCancelListing()
{
    PropertyCollection request;
    request.SetEnum(0x517, 2);
    StringInfo prompt;
    prompt.SetTokenAndTable(kCancelPromptToken, kAuctionTextTable);
    request.SetStringInfo(0x472, prompt);
    request.SetBool(0x11C, true);
    m_cancelDialog.Show(this, request);
}

void AuctionHousePanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // The notice may be about another dialog, so the number must match; 0 is turned away first and
    // cannot match an unset request.
    if (request == 0 || request != m_cancelDialog.GetRequest()) return;
    const PropertyCollection reply = TakeClosedDialogReply(request, answer);
    m_cancelDialog.TakeAnswer(request);
    // The dialog's stored answer when it kept one, else the notice's word.
    bool confirmed = answer != 0;
    if (!reply.GetBool(kDialogAnswer, confirmed)) confirmed = answer != 0;
    if (confirmed) CancelListing();
}

void AuctionHousePanel::CancelListing()
{
    const UIElement* row = m_listings != nullptr ? m_listings->GetCurrentItem() : nullptr;
    const InstanceID listing = RowInstance(row, auction::kRowListing);
    if (listing != kInvalidEntityInstanceID) AuctionScripts::Get().CancelListing(m_auctioneer, listing);
}

// ---- Rows -----------------------------------------------------------------------------------------

StringInfo AuctionHousePanel::TimeLeftText(float seconds)
{
    // The whole seconds as the time-span text, every unit from years down to seconds.
    const double whole = std::isfinite(seconds) && seconds > 0.0f ? std::floor(static_cast<double>(seconds)) : 0.0;
    // Non-finite and negative times count as 0, and fractions are dropped: 90.7 seconds reads as
    // 90.
    StringInfo text;
    StringInfoTargetAdapter target(text);
    MakeDurationText(whole, target);
    return text;
}

namespace {

// Child element ids of a row, one set per row kind, so that FillRow fills both kinds with the same
// code. The tables below list their values by position and have to follow the order of these
// fields.
struct RowChildren {
    UIElementID slot, currentBid, buyout, currentBidText, buyoutText, timeLeft, name, restriction, listing, count, level,
        categories, pips, bidStatus;
};
// The last id is 0 because a results row has no bid status; FillRow must not use it for this kind.
constexpr RowChildren kResultRowChildren = {0x100002eb, 0x100002f2, 0x100002f0, 0x1000348b, 0x1000348a, 0x100002f5,
                                            0x100002ef, 0x100002ed, 0x100002ee, 0x100002ec, 0x10000f9e, 0x10001b8d,
                                            0x10001b8f, 0};
constexpr RowChildren kBidRowChildren = {0x100002da, 0x100002e4, 0x100002df, 0x1000348d, 0x1000348c, 0x100002e1,
                                         0x100002db, 0x100002dc, 0x100002dd, 0x100002de, 0x10000f9c, 0x10001b8e,
                                         0x10001b97, 0x100002e3};
constexpr UIElementID kMoneyTextInside = 0x10003490, kMoneyIconInside = 0x10003491;
constexpr std::uint32_t kUnknownItemToken = 0x0F628DD4, kRestrictionToken = 0x0CB86500, kCountToken = 0x0A57F504;
constexpr std::uint32_t kLevelToken = 0x0C0D6C5C, kHighestToken = 0x0D838594, kOutbidToken = 0x075B4E24;
constexpr std::uint32_t kJoinToken = 0x09B441F4, kCategoriesToken = 0x06086BF3, kCategoriesVariable = 0x09C01B23;
constexpr std::uint32_t kCategoryEnumeration = 0x100000ad;
constexpr PropertyID kListingText = 0x10000a07, kRestrictionName = 0x1000074c, kPipFlag = 0x1000268a;
constexpr PropertyID kSlotPipFlag = 0x100028a2;

StringInfo TableText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kAuctionTextTable);
    return text;
}

RefWString Digits(std::int64_t number)
{
    const std::string digits = std::to_string(number);
    return RefWString(std::u16string(digits.begin(), digits.end()).c_str());
}

// A price: mode 2 writes it into the group's text, mode 1 hands it to the money view.
void ShowPrice(UIElement* view, std::uint32_t mode, std::int32_t amount)
{
    if (view == nullptr) return;
    // Undoes the hiding done when the same row was last filled without a buyout.
    SetElementHidden(view, false);
    if (mode == 2) {
        SetChildLiteralText(view, kMoneyTextInside, Digits(amount));
        view->SetVisible(true);
    } else if (auto* money = dynamic_cast<RecordViewElement*>(view)) {
        money->SetRecordId(static_cast<std::uint32_t>(amount));
        money->Refresh();
    }
}

} // namespace

void AuctionHousePanel::LoadRowTables()
{
    AuctionScripts& scripts = AuctionScripts::Get();
    m_listingEnums = scripts.ListingEnumProperties();
    m_pipProperties = scripts.PipProperties();
    // Reset before the early returns, so a missing table leaves no images from an earlier load.
    m_pipIcons.fill(InvalidDID);
    PropertyValue table;
    if (m_root == nullptr || !m_root->GetProperty(kPipIconTable, table)) return;
    std::uint32_t size = 0;
    if (!table.GetArraySize(size)) return;
    for (std::uint32_t i = 0; i < size; ++i) {
        PropertyValue entry;
        if (!table.GetArrayElement(i, entry)) continue;
        const PropertyCollection* fields = entry.GetSubCollection();
        std::uint32_t pip = 0, image = InvalidDID;
        if (fields != nullptr && fields->GetEnum(kPipIconNumber, pip) && fields->GetUInt(kPipIconImage, image))
            SetPipIcon(pip, image);
    }
}

void AuctionHousePanel::SetPipIcon(std::uint32_t pip, DID image)
{
    // The number comes from layout data, so one outside the table is ignored and cannot write past
    // its end.
    if (pip < m_pipIcons.size()) m_pipIcons[pip] = image;
}

// Fills a new row or refreshes an existing one. False means a wrong mode, a wrong row kind or
// missing children; in the last case the row's values are stored already, only its texts are not.
bool AuctionHousePanel::FillRow(UIElement& row, const AuctionListing& record, bool inBidList)
{
    if (auction::ListingMode(record) != m_mode) return false;
    const UIElementID kind = row.GetElementID();
    if (kind != auction::kRowElement && kind != auction::kBidRowElement) return false;
    // The values first: the sort keys and the buttons read them even from a row without children.
    auction::StoreRowValues(row, record);
    const RowChildren& ids = kind == auction::kBidRowElement ? kBidRowChildren : kResultRowChildren;
    // ShowBidList passes true for results rows too, so a bid status needs both the caller's word
    // and a real bid row.
    inBidList = inBidList && kind == auction::kBidRowElement;
    UIElement* slot = row.FindDescendant(ids.slot);
    UIElement* current = row.FindDescendant(m_mode == 2 ? ids.currentBidText : ids.currentBid);
    UIElement* buyout = row.FindDescendant(m_mode == 2 ? ids.buyoutText : ids.buyout);
    UIElement* timeLeft = row.FindDescendant(ids.timeLeft);
    UIElement* name = row.FindDescendant(ids.name);
    UIElement* restriction = row.FindDescendant(ids.restriction);
    UIElement* listingText = row.FindDescendant(ids.listing);
    UIElement* count = row.FindDescendant(ids.count);
    UIElement* level = row.FindDescendant(ids.level);
    auto* pips = dynamic_cast<UIElement_ListBox*>(row.FindDescendant(ids.pips));
    UIElement* categories = row.FindDescendant(ids.categories);
    // All children are required before any text is written, so a row is not left half filled.
    if (slot == nullptr || current == nullptr || buyout == nullptr || timeLeft == nullptr || name == nullptr ||
        restriction == nullptr || listingText == nullptr || count == nullptr || level == nullptr || pips == nullptr ||
        categories == nullptr)
        return false;

    auto* itemSlot = dynamic_cast<ItemSlotElement*>(slot);
    StringInfo itemName;
    if (itemSlot != nullptr) {
        itemSlot->SetFromValue(record.attachment);
        itemName = itemSlot->GetItemName();
    }
    if (!itemName.Resolve(true, false)) itemName = TableText(kUnknownItemToken);
    SetElementText(name, itemName);

    if (m_mode == 1) {
        StringInfo text;
        if (record.properties.GetStringInfo(kListingText, text)) SetElementText(listingText, text);
        std::uint64_t restrictionId = kInvalidEntityInstanceID;
        if (record.properties.GetInstanceID(auction::kRestriction, restrictionId) && restrictionId != kInvalidEntityInstanceID) {
            StringInfo restricted = TableText(kRestrictionToken), restrictionName;
            record.properties.GetStringInfo(kRestrictionName, restrictionName);
            restricted.SetVariableStringInfo(NameHash("NAME"), restrictionName);
            SetElementText(restriction, restricted);
        }
    }
    const std::int32_t currentBid = auction::ListingInt(record, auction::kCurrentBid);
    ShowPrice(current, m_mode, currentBid != 0 ? currentBid : auction::ListingInt(record, auction::kStartBid));
    // The default of -1 makes a missing buyout count as none, and the price is then hidden.
    const std::int32_t buyoutPrice = auction::ListingInt(record, auction::kBuyout, -1);
    if (auction::HasBuyout(buyoutPrice)) ShowPrice(buyout, m_mode, buyoutPrice);
    else SetElementHidden(buyout, true);
    // The second market's prices are in its currency: both price groups show its icon.
    if (m_mode == 2 && m_currencyIcon != InvalidDID)
        for (UIElement* group : {current, buyout})
            if (UIElement* icon = group->FindDescendant(kMoneyIconInside)) icon->SetImageWithMode(m_currencyIcon, 4);

    float seconds = 0.0f;
    if (!record.properties.GetFloat(auction::kTimeLeft, seconds)) seconds = 0.0f;
    SetElementText(timeLeft, TimeLeftText(seconds));
    StringInfo countText = TableText(kCountToken);
    countText.SetIntVariable(NameHash("COUNT"), auction::ListingInt(record, auction::kCount));
    SetElementText(count, countText);
    if (const std::int32_t minimum = auction::ListingInt(record, auction::kLevel); minimum > 0) {
        StringInfo levelText = TableText(kLevelToken);
        levelText.SetIntVariable(NameHash("MINLEVEL"), minimum);
        SetElementText(level, levelText);
    }
    if (inBidList) {
        std::uint64_t highest = kInvalidEntityInstanceID;
        record.properties.GetInstanceID(auction::kHighestBidder, highest);
        const InstanceID player = AuctionScripts::Get().PlayerId();
        SetChildText(&row, ids.bidStatus,
                     TableText(player != kInvalidEntityInstanceID && highest == player ? kHighestToken : kOutbidToken));
    }

    // Pips: each number shows as many icons as its count rises above the next higher number's.
    while (pips->GetItemCount() > 0) pips->RemoveAndDestroyItemAt(pips->GetItemCount() - 1);
    std::int32_t previous = 0;
    // Counts are cumulative from the top: with 1 for number 6, 3 for 5 and 3 for 4, the row gets
    // one icon for 6, two for 5 and none for 4. The unsigned counter stops on reaching 0 and so
    // does not wrap.
    for (std::uint32_t pip = 6; pip >= 1; --pip) {
        const PropertyID id = m_pipProperties[pip];
        if (id == 0) continue;
        const std::int32_t k = auction::ListingInt(record, id);
        for (std::int32_t i = 0; i < k - previous; ++i) {
            UIElement* icon = CreateRow(kPipIconElement);
            if (icon == nullptr) break;
            if (m_pipIcons[pip] != InvalidDID) icon->SetImageWithMode(m_pipIcons[pip], 4);
            pips->AppendItem(icon);
        }
        previous = k;
    }
    bool pipFlag = false;
    // Tested after the icons are made: the slot's flag becomes true only when the row ended up
    // with no pips.
    if (record.properties.GetBool(kPipFlag, pipFlag) && pipFlag) slot->SetBoolProperty(kSlotPipFlag, pips->GetItemCount() == 0);

    StringInfo joined;
    bool any = false;
    for (PropertyID id : m_listingEnums) {
        std::uint32_t value = 0;
        if (!record.properties.GetEnum(id, value) || value == 0) continue;
        StringInfo word;
        // A value without a text is left out and neither starts nor lengthens the joined text.
        if (!EnumMapper::LookupStringInfo(kCategoryEnumeration, value, word)) continue;
        if (!any) joined = word;
        else {
            // Joined pairwise from the left: A, B and C become join(join(A, B), C), so one
            // two-part text serves any number of words.
            StringInfo both = TableText(kJoinToken);
            both.SetVariableStringInfo(NameHash("FIRST"), joined);
            both.SetVariableStringInfo(NameHash("SECOND"), word);
            joined = both;
        }
        any = true;
    }
    if (any) {
        StringInfo text = TableText(kCategoriesToken);
        text.SetVariableStringInfo(kCategoriesVariable, joined);
        SetElementText(categories, text);
    }
    if (UIElement* marker = row.FindDescendant(kPendingBidMarker)) marker->SetVisible(false);
    return true;
}

// ---- Selling --------------------------------------------------------------------------------------

namespace {

// Lengths in seconds: 4, 8, 24 and 48 hours. Both lookups below search this table, so a further
// choice needs just one more entry here.
constexpr std::pair<UIElementID, std::uint32_t> kDurationButtons[] = {
    {0x10001038, 14400}, {0x100002c2, 28800}, {0x100002c5, 86400}, {0x100002c3, 172800}};
constexpr UIElementID kListingCountText = 0x10001567;
constexpr std::uint32_t kSlotsToken = 0x0346D518, kFullSlotsToken = 0x0CF69344;
constexpr std::uint32_t kCountVariable = 0x08881D74, kOfVariable = 0x0059485C;

} // namespace

// 0 means that the button is no duration button; HandleMessage uses that as its test.
std::uint32_t AuctionHousePanel::DurationOfButton(UIElementID button)
{
    for (const auto& [id, seconds] : kDurationButtons)
        if (id == button) return seconds;
    return 0;
}

// The reverse lookup, for showing remembered settings. A length without a button gives 0.
UIElementID AuctionHousePanel::ButtonOfDuration(std::uint32_t seconds)
{
    for (const auto& [id, held] : kDurationButtons)
        if (held == seconds) return id;
    return 0;
}

// The pointer leads into m_savedSettings and may not survive the adding of another entry, so use
// it at once.
const AuctionHousePanel::SellSettings* AuctionHousePanel::FindSellSettings(DID itemType) const
{
    for (const SellSettings& settings : m_savedSettings)
        if (settings.itemType == itemType) return &settings;
    return nullptr;
}

void AuctionHousePanel::SetSaleItem(const UIElement* dragged)
{
    std::uint32_t kind = 0;
    std::uint64_t item = kInvalidEntityInstanceID;
    // A drop without a usable item empties the sale slot instead of being ignored.
    if (dragged == nullptr || !dragged->GetEnumProperty(kDragKind, kind) || kind != 2 ||
        !dragged->GetInstanceIDProperty(kDragItem, item) || item == kInvalidEntityInstanceID) {
        ClearSaleItem();
        return;
    }
    AuctionScripts& scripts = AuctionScripts::Get();
    if (auto* slot = dynamic_cast<ItemSlotElement*>(m_root != nullptr ? m_root->FindDescendant(kSaleSlot) : nullptr)) {
        slot->SetItemId(item);
        slot->SetOverlaySuppressFlag(true);
    }
    m_sell.item = item;
    // The old item's notice is given up before the pointer is replaced; afterwards there would be
    // nothing left to unsubscribe from.
    if (m_saleEntity != nullptr)
        ECM_Physics::UnsubscribeFromSource(reinterpret_cast<Entity*>(m_saleEntity), ECM_Physics::kId_0000001F, this);
    // Watched so that the sale is cleared when the item's entity goes away, see
    // RecvNotice_0000001F. The entity may be null, and then nothing is subscribed.
    m_saleEntity = GetEntityByInstanceID(item);
    if (m_saleEntity != nullptr)
        ECM_Physics::SubscribeToSource(reinterpret_cast<Entity*>(m_saleEntity), ECM_Physics::kId_0000001F, this);
    const DID type = scripts.ItemType(item);
    if (type == InvalidDID) return;
    m_sell.itemType = type;
    if (const SellSettings* saved = m_rememberSettings ? FindSellSettings(type) : nullptr) {
        ApplySellSettings(*saved);
    } else {
        const std::int32_t suggested = scripts.SuggestedStartBid(item);
        // A suggestion of 0 leaves the starting bid as it was, and the field then shows that
        // value.
        if (suggested != 0) m_sell.startBid = suggested;
        SetMoneyGroupAmount(kStartBidMoney, m_sell.startBid);
        // No buyout is stored as -1, while the field shows 0.
        m_sell.buyout = -1;
        SetMoneyGroupAmount(kBuyoutMoney, 0);
    }
    // The deposit depends on the item, the duration and the restriction, which the branches above
    // have just settled.
    UpdateDeposit();
    UpdatePostButton();
}

void AuctionHousePanel::ClearSaleItem()
{
    if (m_saleEntity != nullptr)
        ECM_Physics::UnsubscribeFromSource(reinterpret_cast<Entity*>(m_saleEntity), ECM_Physics::kId_0000001F, this);
    m_saleEntity = nullptr;
    // The duration and the restriction survive the reset because their controls are not touched
    // here; the rest of m_sell returns to its defaults.
    const std::uint32_t duration = m_sell.duration;
    const bool restricted = m_sell.restricted;
    m_sell = SellSettings{};
    m_sell.duration = duration;
    m_sell.restricted = restricted;
    SetMoneyGroupAmount(kStartBidMoney, 0);
    SetMoneyGroupAmount(kBuyoutMoney, 0);
    if (auto* slot = dynamic_cast<ItemSlotElement*>(m_root != nullptr ? m_root->FindDescendant(kSaleSlot) : nullptr))
        slot->ClearSlot();
    UpdateDeposit();
    UpdatePostButton();
}

void AuctionHousePanel::ChooseDuration(UIElementID button)
{
    if (const std::uint32_t seconds = DurationOfButton(button); seconds != 0) m_sell.duration = seconds;
    UpdateDeposit();
}

void AuctionHousePanel::ToggleRestriction()
{
    bool on = false;
    UIElement* box = m_root != nullptr ? m_root->FindDescendant(kSaleRestriction) : nullptr;
    // Read from the box itself rather than flipped, so the stored value cannot drift from what is
    // shown.
    m_sell.restricted = box != nullptr && box->GetBoolProperty(kCheckedProperty, on) && on;
    UpdateDeposit();
}

void AuctionHousePanel::UpdateDeposit()
{
    // Without an item the script is not asked and the deposit is 0.
    m_sell.deposit = m_sell.item == kInvalidEntityInstanceID
                         ? 0
                         : AuctionScripts::Get().Deposit(m_mode, m_sell.restricted, m_sell.duration, m_sell.item);
    if (auto* view = dynamic_cast<RecordViewElement*>(m_root != nullptr ? m_root->FindDescendant(kDepositView) : nullptr)) {
        view->SetRecordId(static_cast<std::uint32_t>(m_sell.deposit));
        view->Refresh();
    }
}

// The first rule that fails gives the reason, so the order sets the priority: restriction, slots,
// busy, then the sale form itself. With a start of 500, a buyout of 500 is refused and 501
// accepted; a buyout of 0 skips the comparison.
void AuctionHousePanel::UpdatePostButton()
{
    auction::ActionRefusal refusal;
    const std::uint32_t listed = m_listings != nullptr ? static_cast<std::uint32_t>(m_listings->GetItemCount()) : 0;
    if (AuctionScripts::Get().Restricted()) refusal = auction::Message(kSellRestricted);
    else if (listed >= m_listingSlots) refusal = auction::Message(kNoListingSlot);
    else if (IsBusy()) refusal = auction::Message(auction::kBusyRefusal);
    else if (m_sell.item == kInvalidEntityInstanceID) refusal = auction::Token(kNoSaleItemToken);
    else if (m_sell.startBid == 0) refusal = auction::Message(kNoStartBid);
    // Compared unsigned: -1 (no buyout) is above every starting bid.
    else if (m_sell.buyout != 0 && static_cast<std::uint32_t>(m_sell.buyout) <= static_cast<std::uint32_t>(m_sell.startBid))
        refusal = auction::Message(kBuyoutNotAboveStart);
    SetActionRefusal(kPost, refusal);
}

// Sends the form as kept in m_sell. The owner field holds the item to sell here, while in received
// records it holds the listing id. The form is not cleared yet; notice 0x100000E4 does that when
// the posted listing is reported.
void AuctionHousePanel::Post()
{
    AuctionListing listing;
    listing.owner = m_sell.item;
    listing.properties.SetInt(auction::kStartBid, m_sell.startBid);
    listing.properties.SetInt(auction::kBuyout, m_sell.buyout);
    listing.properties.SetInt(auction::kDuration, static_cast<std::int32_t>(m_sell.duration));
    listing.properties.SetEnum(auction::kMode, m_mode);
    AuctionScripts& scripts = AuctionScripts::Get();
    if (m_sell.restricted) listing.properties.SetInstanceID(auction::kRestriction, scripts.RestrictionId());
    scripts.Post(m_auctioneer, listing);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Auction house: market %u posts a listing, start bid %d\n", m_mode,
                     m_sell.startBid);
}

void AuctionHousePanel::ApplySellSettings(const SellSettings& settings)
{
    UIElement* group = m_root != nullptr ? m_root->FindDescendant(kDurationGroup) : nullptr;
    UIElement* box = m_root != nullptr ? m_root->FindDescendant(kSaleRestriction) : nullptr;
    // Both controls must exist before anything is taken over, so that m_sell and the window do not
    // drift apart.
    if (group == nullptr || box == nullptr) return;
    m_sell.duration = settings.duration;
    m_sell.startBid = settings.startBid;
    m_sell.buyout = settings.buyout;
    m_sell.restricted = settings.restricted;
    group->SetEnumProperty(kRadioSelection, ButtonOfDuration(settings.duration));
    box->SetBoolProperty(kCheckedProperty, settings.restricted);
    SetMoneyGroupAmount(kStartBidMoney, settings.startBid);
    // m_sell keeps the -1, but the field shows it as 0.
    SetMoneyGroupAmount(kBuyoutMoney, settings.buyout == -1 ? 0 : settings.buyout);
}

// The posted record serves only to check the mode; what is remembered is m_sell, so it must still
// hold the posted item. There is one entry per item type, and an existing one is overwritten.
void AuctionHousePanel::RememberSettings(const AuctionListing& posted)
{
    if (!m_rememberSettings || auction::ListingMode(posted) != m_mode) return;
    for (SellSettings& settings : m_savedSettings)
        if (settings.itemType == m_sell.itemType) {
            settings = m_sell;
            return;
        }
    m_savedSettings.push_back(m_sell);
}

void AuctionHousePanel::RecvNotice_100000E4(NoticeObject* record)
{
    if (record == nullptr) return;
    const auto& posted = *static_cast<const AuctionListing*>(record);
    if (auction::ListingMode(posted) != m_mode) return;
    // Must run before ClearSaleItem, which empties the m_sell that gets remembered.
    RememberSettings(posted);
    ClearSaleItem();
}

// Asks the scripts for the usable slots and their upper limit, then updates what depends on them.
// With 10 usable of 30 the text gets both numbers; at 30 of 30 the other text is used and MAX is
// not set.
void AuctionHousePanel::RefreshListingSlots()
{
    AuctionScripts& scripts = AuctionScripts::Get();
    m_listingSlots = scripts.ListingSlots(m_mode);
    m_listingSlotsMax = scripts.ListingSlotsMax();
    if (m_root != nullptr) {
        const std::int64_t listed = m_listings != nullptr ? m_listings->GetItemCount() : 0;
        StringInfo text;
        text.SetTokenAndTable(m_listingSlots < m_listingSlotsMax ? kSlotsToken : kFullSlotsToken, kAuctionTextTable);
        text.SetIntVariable(kCountVariable, listed);
        text.SetUIntVariable(kOfVariable, m_listingSlots);
        if (m_listingSlots < m_listingSlotsMax) text.SetUIntVariable(NameHash("MAX"), m_listingSlotsMax);
        SetChildText(m_root, kListingCountText, text);
    }
    UpdatePostButton();
    SlotUpgradeLink();
}

void AuctionHousePanel::SlotUpgradeLink()
{
    UIElement* link = m_root != nullptr ? m_root->FindDescendant(kSlotUpgradeLink) : nullptr;
    if (link == nullptr) return;
    const std::uint32_t listed = m_listings != nullptr ? static_cast<std::uint32_t>(m_listings->GetItemCount()) : 0;
    bool show = false;
    // Offered only when the usable slots are full and more can be had: 10 listings with 10 of 30
    // slots usable ask for an offer, 9 do not.
    if (m_listingSlots < m_listingSlotsMax && listed >= m_listingSlots) {
        const DataID offer = AuctionScripts::Get().SlotUpgradeOffer();
        show = offer.IsValid() && ApplyStoreLinkOffer(link, offer);
    }
    link->SetVisible(show);
}

// ---- Sort menus and the player's properties ------------------------------------------------------

void AuctionHousePanel::FillSortMenus()
{
    if (m_root == nullptr) return;
    for (UIElementID id : {kResultsSortMenu, kBidsSortMenu}) {
        auto* menu = dynamic_cast<UIElement_Menu*>(m_root->FindDescendant(id));
        if (menu == nullptr) continue;
        menu->ClearItems();
        // Entries go in the order of SortKeys, because SelectedSortKey uses an entry's position as
        // its key. Leaving one out would shift all keys after it.
        for (const auction::SortKey& key : auction::SortKeys()) {
            StringInfo text;
            text.SetTokenAndTable(NameHash(std::string(key.token).c_str()), kAuctionTextTable);
            menu->AppendItem(text);
        }
    }
}

// kSortKeyCount stands for nothing selected or no menu, so callers must test for a key below it
// before using the result.
std::size_t AuctionHousePanel::SelectedSortKey(UIElementID id) const
{
    const auto* menu = dynamic_cast<const UIElement_Menu*>(m_root != nullptr ? m_root->FindDescendant(id) : nullptr);
    const UIElement* selected = menu != nullptr ? menu->GetSelectedItem() : nullptr;
    if (selected == nullptr) return auction::kSortKeyCount;
    for (std::int32_t i = 0; i < menu->GetItemCount() && i < static_cast<std::int32_t>(auction::kSortKeyCount); ++i)
        if (menu->GetItem(i) == selected) return static_cast<std::size_t>(i);
    return auction::kSortKeyCount;
}

// The remember setting and the busy flag are taken up even while the panel is hidden. The slot
// numbers can be skipped then, because Open asks for them afresh.
void AuctionHousePanel::OnPlayerProperty(const PropertyValue& value)
{
    bool on = false;
    const PropertyID id = value.GetPropertyID();
    if (id == kRememberProperty) {
        if (value.GetBool(on)) m_rememberSettings = on;
        return;
    }
    if (id == kBusyProperty) {
        SetBusy(value.GetBool(on) && on);
        return;
    }
    if (!IsShown()) return;
    if (id == 0x1D6 || id == 0x10003866 || id == 0x10004a69) RefreshListingSlots();
    else if (id == kOpenFlagB && value.GetBool(on) && on) AuctionScripts::Get().Call(kScriptOpenB, m_auctioneer, m_mode);
    else if (id == kOpenFlagA && value.GetBool(on) && on) AuctionScripts::Get().Call(kScriptOpenA, m_auctioneer, m_mode);
}

// ---- Categories and filter menus -------------------------------------------------------------------

void AuctionHousePanel::BuildCategoryTree()
{
    PropertyValue elements;
    if (m_root == nullptr || !AuctionScripts::Get().CategoryTree(elements)) return;
    AddCategoryRows(elements, nullptr, 0);
}

// Adds one level of the tree and calls itself for each row's children. m_root is used unchecked,
// so the caller has to test it first, as BuildCategoryTree does.
void AuctionHousePanel::AddCategoryRows(const PropertyValue& elements, UIElement* parentRow, std::uint32_t depth)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kCategoryList));
    std::uint32_t count = 0;
    // The tree comes from data: a limit keeps a runaway nesting from recursing without end.
    if (list == nullptr || depth >= kCategoryDepthLimit || !elements.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!elements.GetArrayElement(i, element)) continue;
        const PropertyCollection* fields = element.GetSubCollection();
        if (fields == nullptr) continue;
        UIElement* row = CreateRow(kCategoryRow);
        if (row == nullptr) return;
        StringInfo name;
        if (fields->GetStringInfo(0x10000c0f, name)) SetChildText(row, kCategoryName, name);
        PropertyValue value;
        // A PropertyValue carries its own property id, so it goes onto the row under the id
        // ReadSearchForm looks for.
        if (fields->Get(auction::kCategoryFilters, value)) row->SetProperty(value);
        if (fields->Get(auction::kCategoryExtra, value)) row->SetProperty(value);
        // A child is placed relative to its parent, which is in the list by then because its
        // children are visited last.
        if (parentRow == nullptr) list->AppendItem(row);
        else list->InsertItemBefore(row, parentRow);
        PropertyValue children;
        if (fields->Get(0x10000991, children)) AddCategoryRows(children, row, depth + 1);
    }
}

void AuctionHousePanel::FillFilterMenus()
{
    if (m_root == nullptr) return;
    AuctionScripts& scripts = AuctionScripts::Get();
    if (auto* menu = dynamic_cast<UIElement_Menu*>(m_root->FindDescendant(kFilterMenu1))) {
        menu->ClearItems();
        StringInfo all;
        all.SetTokenAndTable(0x0DEFF96C, kAuctionTextTable);
        if (UIElement* item = menu->AppendItem(all)) item->SetEnumProperty(kMenu1Value, 0);
        for (std::uint32_t value : scripts.FilterValues(0)) {
            StringInfo text;
            if (!EnumMapper::LookupStringInfo(0x100000ad, value, text)) continue;
            if (UIElement* item = menu->AppendItem(text)) item->SetEnumProperty(kMenu1Value, value);
        }
        if (UIElement* first = menu->GetItem(0)) menu->SelectItem(first, true);
    }
    if (auto* menu = dynamic_cast<UIElement_Menu*>(m_root->FindDescendant(kFilterMenu2))) {
        menu->ClearItems();
        StringInfo none, zero;
        none.SetTokenAndTable(0x0419C31C, kAuctionTextTable);
        zero.SetTokenAndTable(0x0E587484, kAuctionTextTable);
        // Left without a value: with one, ReadSearchForm would set a tier for it.
        menu->AppendItem(none);
        if (UIElement* item = menu->AppendItem(zero)) item->SetIntProperty(kMenu2Value, 0);
        const std::uint32_t tiers = scripts.TierCount();
        // The bound keeps u'0' + i within 16 bits: 0x30 + 0xFFCE is 0xFFFE.
        for (std::uint32_t i = 1; i <= tiers && i < 0xFFCF; ++i) {
            StringInfo text;
            text.SetTokenAndTable(0x020709F3, kAuctionTextTable);
            // The digit after "9" is ":" and so on, as the character codes run.
            const char16_t digit[2] = {static_cast<char16_t>(u'0' + i), 0};
            text.SetStringVariable(NameHash("NUM"), RefWString(digit));
            if (UIElement* item = menu->AppendItem(text)) item->SetIntProperty(kMenu2Value, static_cast<std::int32_t>(i));
        }
    }
    if (auto* menu = dynamic_cast<UIElement_Menu*>(m_root->FindDescendant(kFilterMenu3))) {
        menu->ClearItems();
        for (std::uint32_t grade : scripts.TierGrades()) {
            StringInfo text;
            // The result is not tested, so a grade without a text still gets an entry; the first
            // menu skips such values.
            EnumMapper::LookupStringInfo(kTierGradeEnumeration, grade, text);
            if (UIElement* item = menu->AppendItem(text)) item->SetEnumProperty(kMenu3Value, grade);
        }
    }
    EnableCategoryFilters();
}

// Both menus follow TierAllowed for the form as it stands, so this has to run after a change of
// category.
void AuctionHousePanel::EnableCategoryFilters()
{
    if (m_root == nullptr) return;
    const bool tierAllowed = auction::TierAllowed(ReadSearchForm());
    for (UIElementID id : {kFilterMenu2, kFilterMenu3}) {
        UIElement* menu = m_root->FindDescendant(id);
        if (menu != nullptr) menu->SetBoolProperty(1311, !tierAllowed);
    }
    auto* second = dynamic_cast<UIElement_Menu*>(m_root->FindDescendant(kFilterMenu2));
    // Fills a usable but blank tier menu with its first entry, which carries no tier and so does
    // not narrow the search.
    if (tierAllowed && second != nullptr && second->GetSelectedItem() == nullptr)
        if (UIElement* first = second->GetItem(0)) second->SelectItem(first, false);
}

// ---- Focus chains and money fields -----------------------------------------------------------------

void AuctionHousePanel::SetUpFocusChains()
{
    if (m_root == nullptr) return;
    // The money groups share their field ids: each group's fields are found under the group.
    const auto groupFields = [this](UIElementID group, std::vector<UIElement*>& out) {
        // The order of this list is the order of the fields in the chain, C before B before A;
        // mode 2 has the single field.
        const std::vector<UIElementID> ids =
            m_mode == 2 ? std::vector<UIElementID>{kSingleMoneyField} : std::vector<UIElementID>{kMoneyFieldC, kMoneyFieldB, kMoneyFieldA};
        for (UIElementID id : ids) out.push_back(MoneyField(group, id));
    };
    std::vector<UIElement*> search = {m_root->FindDescendant(kNameField), m_root->FindDescendant(kMinimumLevel),
                                      m_root->FindDescendant(kMaximumLevel)};
    groupFields(kResultsMoney, search);
    std::vector<UIElement*> bids, sell;
    groupFields(kBidsMoney, bids);
    groupFields(kStartBidMoney, sell);
    groupFields(kBuyoutMoney, sell);
    // Chain 0 covers the search fields and the results bid, 1 the bid list's money and 2 both sale
    // prices. The sale chain has six entries in mode 1 and two in mode 2.
    m_focusChains[0].SetElements(m_root, search);
    m_focusChains[1].SetElements(m_root, bids);
    m_focusChains[2].SetElements(m_root, sell);
}

void AuctionHousePanel::InitMoneyFields()
{
    if (m_root == nullptr) return;
    for (UIElementID group : {kResultsMoney, kBidsMoney, kStartBidMoney, kBuyoutMoney}) {
        const std::vector<std::pair<UIElementID, std::int32_t>> fields =
            m_mode == 2 ? std::vector<std::pair<UIElementID, std::int32_t>>{{kSingleMoneyField, 5}}
                        : std::vector<std::pair<UIElementID, std::int32_t>>{{kMoneyFieldA, 2}, {kMoneyFieldB, 3}, {kMoneyFieldC, 4}};
        // The filter lets only digits through, so no sign can be typed. The length goes in as
        // property 758: 2 to 4 in mode 1 and 5 in mode 2. Fields start out as 0, not empty.
        for (const auto& [id, length] : fields) {
            auto* field = dynamic_cast<UIElement_Text*>(MoneyField(group, id));
            if (field == nullptr) continue;
            field->SetCharacterFilter(&platform::IsDigitW);
            field->SetLiteralText(RefWString(u"0"));
            field->SetIntProperty(758, length);
        }
    }
    for (UIElementID id : {kMinimumLevel, kMaximumLevel})
        if (auto* field = dynamic_cast<UIElement_Text*>(m_root->FindDescendant(id))) field->SetCharacterFilter(&platform::IsDigitW);
    // Search names take the characters names may hold.
    if (auto* field = dynamic_cast<UIElement_Text*>(m_root->FindDescendant(kNameField))) field->SetCharacterFilter(&NameCharFilter128);
    UpdatePostButton();
}

// Shows the number of bid rows against the script's limit, in two places of the window. It has to
// be called after each change in the number of rows.
void AuctionHousePanel::BidCountText()
{
    if (m_root == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(0x08EFA434, kAuctionTextTable);
    text.SetIntVariable(0x0D884E54, m_bids != nullptr ? m_bids->GetItemCount() : 0);
    text.SetUIntVariable(0x0059485C, AuctionScripts::Get().BidListLimit(m_mode));
    for (UIElementID id : {0x10001566u, 0x1000156au}) SetChildText(m_root, id, text);
}

// The amount is shown even when the currency has no icon; only the images depend on one.
void AuctionHousePanel::ShowCurrency()
{
    if (m_root == nullptr || m_mode != 2) return;
    ShowCurrencyAmount(AuctionScripts::Get().CurrencyAmount(m_currencyType));
    if (m_currencyIcon == InvalidDID) return;
    if (UIElement* icon = m_root->FindDescendant(0x1000347b)) icon->SetImageWithMode(m_currencyIcon, 4);
    // Each money group has its own icon under the same id, so the search starts from the group.
    for (UIElementID group : {kResultsMoney, kBidsMoney, kStartBidMoney, kBuyoutMoney})
        if (UIElement* groupElement = m_root->FindDescendant(group))
            if (UIElement* icon = groupElement->FindDescendant(0x10003484)) icon->SetImageWithMode(m_currencyIcon, 4);
}

void AuctionHousePanel::RecvNotice_100003C2(std::int32_t currency, std::int32_t amount, std::int32_t)
{
    // Amounts of other currencies are ignored, and the test also keeps mode 1 out.
    if (m_mode != 2 || m_root == nullptr || static_cast<DID>(currency) != m_currencyType) return;
    ShowCurrencyAmount(static_cast<std::uint32_t>(amount));
}

// Uses m_root unchecked; both callers have tested it.
void AuctionHousePanel::ShowCurrencyAmount(std::uint32_t amount)
{
    auto* view = dynamic_cast<PlainTextHolder*>(m_root->FindDescendant(0x1000347d));
    if (view == nullptr) return;
    view->SetAmount(amount, 0);
    // 65001 is the UTF-8 code page, used to turn the shown text into bytes for the log.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Auction house: market %u currency 0x%08X, the player holds %u (token 0x%08X \"%s\")\n", m_mode,
                     static_cast<unsigned>(m_currencyType), static_cast<unsigned>(view->GetWord(0)),
                     static_cast<unsigned>(view->GetLastInsertedText().GetToken()),
                     RefString::FromWide(view->GetText(), 65001).CStr());
}

// The player and the item for sale both report here, so the source has to tell them apart. For the
// item, ClearSaleItem also gives up its subscription and refreshes the sale form.
void AuctionHousePanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (source == nullptr) return;
    // The player going away ends every notice the panel takes from it.
    if (IsKind2InstanceID(reinterpret_cast<WorldEntity*>(source)->instanceID)) StopListening(source);
    else if (source == reinterpret_cast<Entity*>(m_saleEntity)) ClearSaleItem();
}
