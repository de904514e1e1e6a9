/*
 * Runs the trade window between the local player and a partner. Notices from the player's entity
 * open and close it and bring amounts and resets of the acceptance, while clicks, drops and typed
 * money are checked here and passed to TradeScripts. Offering an item or taking one back only
 * calls a script; AddItem and RemoveItem are what change the shown lists. Whatever changes an
 * offer ends in RefreshAccept, which keeps the accept box disabled while both sides are empty. A
 * close by the partner is held in m_closeRequested and carried out by a later update, and most
 * handlers tell the sides apart by comparing ids with m_player, which Bind sets.
 */
#include "game/client/ui/items/trade/gmTradeHandler.h"

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/trade/TradeScripts.h"
#include "game/client/ui/blocks/services/text/DecimalFieldText.h"

namespace trade_window {

constexpr std::uint32_t kServicing = 7;
constexpr std::uint32_t kClick = 53, kFocus = 9, kTextChanged = 40, kDrop = 15;
constexpr std::uintptr_t kEnterKey = 13;
constexpr std::uint32_t kItemKind = 2, kQuestionKind = 2;
constexpr std::int64_t kMessageKind = 1;

StringInfo TableText(std::uint32_t token, std::uint32_t table)
{
    StringInfo text(token);
    text.SetTable(table);
    return text;
}

// The drop test for both lists: it lets in elements whose drag kind is the item kind. The pointer
// is cast without a check, so the caller must pass a UIElement or null.
bool AcceptsItems(const void* dragged, const UIElement&)
{
    const auto* element = static_cast<const UIElement*>(dragged);
    std::uint32_t kind = 0;
    return element != nullptr && element->GetEnumProperty(gmTradeHandler::kDragKind, kind) && kind == kItemKind;
}

// The item id that an entry carries, or the invalid id for a null entry or one without the
// property.
InstanceID EntryItem(const UIElement* entry)
{
    std::uint64_t item = kInvalidEntityInstanceID;
    if (entry == nullptr || !entry->GetInstanceIDProperty(gmTradeHandler::kDragItem, item)) return kInvalidEntityInstanceID;
    return item;
}

} // namespace trade_window

using namespace trade_window;

// Looks up the window's parts, each of which may be null when the layout lacks it, and subscribes
// to the notices that do not depend on a player. A player who already exists is bound at once;
// otherwise RecvNotice_LoginFinished does it later.
gmTradeHandler::gmTradeHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_panel = QueryHost(kLayoutKey, kPanel);
    const auto below = [](UIElement* parent, UIElementID id) {
        return parent != nullptr ? parent->FindDescendant(id) : nullptr;
    };
    const auto text = [](UIElement* element) {
        return element != nullptr ? dynamic_cast<UIElement_Text*>(element->IsA(16)) : nullptr;
    };
    const auto list = [](UIElement* element) {
        return element != nullptr ? dynamic_cast<UIElement_ListBox*>(element->IsA(UIElement_ListBox::kClassNumber))
                                  : nullptr;
    };
    m_playerSide = below(m_panel, kPlayerSide);
    m_partnerSide = below(m_panel, kPartnerSide);
    for (int i = 0; i < 3; ++i) {
        DataID currency;
        // The layout decides which currency each of the three money fields stands for. ReadAmounts
        // and RecvNotice_100001CA both rely on field i belonging to m_currencies[i].
        if (UIElement* holder = below(m_playerSide, kCurrencyHolders[i]); holder != nullptr &&
                                                                          holder->GetDataIDProperty(kCurrency, currency))
            m_currencies[i] = currency.did;
        m_moneyEdits[i] = text(below(m_playerSide, kMoneyEdits[i]));
        if (m_moneyEdits[i] != nullptr) m_moneyEdits[i]->SetCharacterFilter(&IsDecimalFieldCharacter);
    }
    if (UIElement* money = below(m_partnerSide, kPartnerMoney))
        m_partnerMoney = dynamic_cast<RecordViewElement*>(money->IsA(RecordViewElement::kClassId));
    m_playerList = list(below(m_playerSide, kPlayerList));
    m_partnerList = list(below(m_partnerSide, kPartnerList));
    for (UIElement_ListBox* side : {m_playerList, m_partnerList})
        if (side != nullptr) side->SetDropPredicate(&AcceptsItems);
    m_partnerTitle = text(below(m_partnerSide, kPartnerTitle));
    m_playerState = below(m_panel, kPlayerState);
    m_partnerState = below(m_panel, kPartnerState);
    m_panelExtra = below(m_panel, kPanelExtra);
    m_acceptBox = below(m_panel, kAcceptBox);
    // Asks for the regular updates that carry out a close by the partner; the destructor takes the
    // request back with the same kind.
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kServicing);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    if (WorldEntity* player = GetLocalPlayerEntity()) Bind(player);
    Reset();
    // Calls the base class directly, because this class's own SetState would also send the notice
    // for a hidden trade window.
    UIMessageHandler::SetState(false);
    if (m_panel != nullptr) m_panel->SetVisible(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trade window: built, %s\n",
                     m_panel != nullptr ? "window found" : "no window");
}

// Undoes the update request and the subscriptions before anything else, then closes a question
// that is still open and empties the lists.
gmTradeHandler::~gmTradeHandler()
{
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kServicing);
    DetachAll();
    TradeScripts::Get().CloseDialog(m_requestDialog);
    m_requestDialog = 0;
    ClearLists();
    if (m_panel != nullptr) NotifyHost(m_panel);
}

// Remembers the player's id and subscribes to the trade notices sent by that entity. Until this
// has run m_player is invalid, and no real side id can match the player's side.
void gmTradeHandler::Bind(WorldEntity* player)
{
    if (player == nullptr) return;
    m_player = player->instanceID;
    Entity* source = AsNoticeEntity(player);
    for (std::uint32_t id : {kId_10000170, kId_100001E2, kId_10000124, kId_10000010, kId_100001BF, kId_1000006D,
                             kId_10000042, kId_100001CA, kId_1000006E, kId_10000057})
        ECM_Game97::SubscribeToSource(source, id, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
}

void gmTradeHandler::RecvNotice_LoginFinished()
{
    Bind(GetLocalPlayerEntity());
}

// When the bound player's entity goes, its trade subscriptions are dropped and the id is cleared.
// The login notice calls Bind again for the next player entity.
void gmTradeHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    const auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity != nullptr && entity->instanceID == m_player) {
        ECM_Game97::DetachAll();
        m_player = kInvalidEntityInstanceID;
    }
}

void gmTradeHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Asks IsShown instead of using the argument, so the window and the notices follow the state
    // the base class ended up with. One of the two notices goes out on each call, even when
    // nothing changed.
    if (m_panel != nullptr) m_panel->SetVisible(IsShown());
    if (IsShown())
        ECM_Game97::SendNotice_1000006B();
    else
        ECM_Game97::SendNotice_100000BE();
}

void gmTradeHandler::Hide()
{
    SetState(false);
}

// Maps an id to the state mark of its side. The player is compared first, and an id that belongs
// to neither side is ignored.
void gmTradeHandler::SetSideState(InstanceID side, std::uint32_t state)
{
    UIElement* element = side == m_player ? m_playerState : side == m_partner ? m_partnerState : nullptr;
    if (element != nullptr) element->SetState(state);
}

void gmTradeHandler::UncheckAccept()
{
    if (m_acceptBox != nullptr) m_acceptBox->SetBoolProperty(kChecked, false);
}

// Starts a trade or a request for one. The two ids are the participants: when the first is the
// player, the window opens at once; otherwise the partner is asking, and the player gets a
// question first. The partner is whichever id is not the player's.
void gmTradeHandler::RecvNotice_10000170(Entity*, std::uint64_t first, std::uint64_t second, NoticeObject* name)
{
    m_partner = first == m_player ? second : first;
    const auto* text = static_cast<const StringInfo*>(name);
    m_partnerName = text != nullptr ? *text : StringInfo();
    SetSideState(m_player, kNotAccepted);
    SetSideState(m_partner, kNotAccepted);
    UncheckAccept();
    RefreshAccept();
    // Finishes a close by the previous partner that is still waiting for its update. Left pending,
    // it would make the next update hide the window that is opened just below.
    if (GetShownByte() && m_closeRequested) {
        Hide();
        m_closeRequested = false;
    }
    if (first == m_player) {
        SetTitle();
        SetState(true);
        if (m_panel != nullptr && m_panelExtra != nullptr) m_panelExtra->SetVisible(true);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trade window: open with 0x%016llX, %s\n",
                         static_cast<unsigned long long>(m_partner), m_panel != nullptr ? "shown" : "no window");
    } else {
        ShowRequestDialog();
    }
}

// Shows the window with the extra part of the panel hidden, whereas RecvNotice_10000170 shows that
// part.
void gmTradeHandler::RecvNotice_100001E2(Entity*)
{
    SetState(true);
    SetTitle();
    if (m_panelExtra != nullptr) m_panelExtra->SetVisible(false);
}

// Takes both acceptances back on screen, including the tick in the player's own box, so both sides
// have to accept again.
void gmTradeHandler::RecvNotice_10000124(Entity*)
{
    SetSideState(m_player, kNotAccepted);
    SetSideState(m_partner, kNotAccepted);
    UncheckAccept();
}

// Shows the amounts of one side. The player's come as a table looked up by currency, and a missing
// or zero amount leaves its field empty; the partner's come as a record id for the money view.
// Either can change whether accepting makes sense, hence the refresh at the end.
void gmTradeHandler::RecvNotice_100001CA(Entity*, std::uint64_t side, NoticeObject* amounts, std::int32_t record)
{
    if (side == m_player) {
        const auto* table = static_cast<const CounterTable*>(amounts);
        for (int i = 0; i < 3; ++i) {
            std::uint32_t amount = 0;
            if (table == nullptr || !table->Find(m_currencies[i], amount)) amount = 0;
            if (m_moneyEdits[i] != nullptr)
                m_moneyEdits[i]->SetLiteralText(amount != 0 ? RefWString::FromFormat(u"%d", static_cast<int>(amount))
                                                            : RefWString());
        }
    } else if (m_partnerMoney != nullptr) {
        m_partnerMoney->SetRecordId(static_cast<std::uint32_t>(record));
    }
    RefreshAccept();
}

// Ends the trade on screen. The question and the offers go at once in both cases; the window
// itself goes at once only when the player closed it.
void gmTradeHandler::RecvNotice_1000006E(Entity*, std::uint64_t closer, std::int32_t)
{
    TradeScripts& scripts = TradeScripts::Get();
    scripts.CloseDialog(m_requestDialog);
    m_requestDialog = 0;
    Reset();
    if (closer == m_player) {
        Hide();
        return;
    }
    // The partner's close shows at the next update.
    m_closeTime = scripts.Now();
    m_closeRequested = true;
}

void gmTradeHandler::RecvNotice_10000057(Entity*)
{
    if (m_closeRequested) {
        Hide();
        m_closeRequested = false;
        return;
    }
    Cancel();
}

// An element id of 0 counts as this window too. While the window is hidden the notice is ignored,
// so no cancel is sent without a visible trade.
void gmTradeHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if ((elementId == 0 || static_cast<UIElementID>(elementId) == kPanel) && IsShown()) Cancel();
}

// Takes the answer to the question that ShowRequestDialog put up; other dialogs' answers are told
// apart by the request number. The number 0 is refused because m_requestDialog is 0 when no
// question is open.
void gmTradeHandler::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    if (request == 0 || request != m_requestDialog) return;
    // Cleared before the answer is acted on, so a later request can put up a new question and this
    // one is not closed a second time.
    m_requestDialog = 0;
    TradeScripts& scripts = TradeScripts::Get();
    PropertyCollection answer;
    // The accepted state from the notice is the starting value; an answer stored with the dialog
    // itself replaces it when there is one.
    bool yes = confirmed != 0;
    if (scripts.DialogAnswer(request, answer)) answer.GetBool(dialogprop::kQuestionAnswer, yes);
    WorldEntity* player = GetLocalPlayerEntity();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trade window: the player answered request %u: %s\n",
                     static_cast<unsigned>(request), yes ? "yes" : "no");
    if (yes) {
        if (player != nullptr) scripts.AcceptRequest(player, m_partner);
    } else if (IsShown()) {
        Hide();
    } else if (player != nullptr) {
        scripts.Cancel(player);
    }
}

// The comparison is strict, so a close noted at 12.50 is left alone by an update at 12.50 and
// carried out by one at 12.52. Cancel then finds the flag set and merely hides the window, without
// calling the cancel script.
void gmTradeHandler::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kServicing && m_closeRequested && TradeScripts::Get().Now() > m_closeTime) Cancel();
    UIMessageHandler::OnUpdateRequest(kind, argument);
}

// Empties both sides. The state marks are set directly and not through SetSideState, because both
// ids may still be invalid here, and equal ids would reach the player's mark alone. RefreshAccept
// comes last, since it counts what the steps before it have cleared.
void gmTradeHandler::Reset()
{
    for (UIElement_Text* edit : m_moneyEdits)
        if (edit != nullptr) edit->SetLiteralText(RefWString());
    if (m_playerState != nullptr) m_playerState->SetState(kNotAccepted);
    if (m_partnerState != nullptr) m_partnerState->SetState(kNotAccepted);
    UncheckAccept();
    ClearLists();
    if (m_partnerMoney != nullptr) m_partnerMoney->SetRecordId(0);
    RefreshAccept();
}

void gmTradeHandler::ClearLists()
{
    for (UIElement_ListBox* list : {m_playerList, m_partnerList})
        if (list != nullptr) list->ClearItems();
}

// A missing box or a missing property reads as not disabled.
bool gmTradeHandler::IsAcceptDisabled() const
{
    bool disabled = false;
    return m_acceptBox != nullptr && m_acceptBox->GetBoolProperty(kDisabled, disabled) && disabled;
}

std::int32_t gmTradeHandler::CountEntries(bool playerSide) const
{
    const UIElement_ListBox* list = playerSide ? m_playerList : m_partnerList;
    return list != nullptr ? list->GetItemCount() : 0;
}

// Anything on the table makes the accept box usable: a non-zero amount in a money field, an entry
// on either side, or a partner money record other than 0. A field with 0 or unreadable text does
// not count.
void gmTradeHandler::RefreshAccept()
{
    bool offered = false;
    for (UIElement_Text* edit : m_moneyEdits)
        if (edit != nullptr) {
            const std::optional<std::uint32_t> amount = ReadDecimalField(edit->GetText().GetView());
            offered = offered || (amount && *amount != 0);
        }
    offered = offered || CountEntries(true) > 0 || CountEntries(false) > 0;
    offered = offered || (m_partnerMoney != nullptr && m_partnerMoney->GetRecordId() != 0);
    // Stops when the box is already right, so the property is set and the log written only on a
    // change. With something offered and the box disabled, true is compared with false and the
    // code goes on to enable it.
    if (m_acceptBox == nullptr || IsAcceptDisabled() == !offered) return;
    m_acceptBox->SetBoolProperty(kDisabled, !offered);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Trade window: accept %s (%d and %d entries, the partner's money record 0x%08X)\n",
                     offered ? "usable" : "unusable", static_cast<int>(CountEntries(true)),
                     static_cast<int>(CountEntries(false)),
                     static_cast<unsigned>(m_partnerMoney != nullptr ? m_partnerMoney->GetRecordId() : 0));
}

// With a close by the partner pending, the trade is already over and only the window has to go.
// Otherwise the script is told, and the window stays up until a notice closes it.
void gmTradeHandler::Cancel()
{
    if (m_closeRequested) {
        Hide();
        m_closeRequested = false;
        return;
    }
    if (WorldEntity* player = GetLocalPlayerEntity()) TradeScripts::Get().Cancel(player);
}

// Any id other than the player's gives the partner's list, with no check against m_partner.
UIElement_ListBox* gmTradeHandler::ListOf(InstanceID side) const
{
    return side == m_player ? m_playerList : m_partnerList;
}

UIElement* gmTradeHandler::FindEntry(UIElement_ListBox& list, InstanceID item) const
{
    for (std::int32_t i = 0; i < list.GetItemCount(); ++i)
        if (UIElement* entry = list.GetItem(i); entry != nullptr && EntryItem(entry) == item) return entry;
    return nullptr;
}

// Puts an offered item on its side's list, once: an item that already has an entry is skipped, so
// a repeated call does no harm. The checks all come before the entry is made, since an entry has
// no parent and no owner until it is appended.
void gmTradeHandler::AddItem(InstanceID side, InstanceID item)
{
    UIElement_ListBox* list = ListOf(side);
    if (list == nullptr || FindEntry(*list, item) != nullptr) return;
    std::uint32_t kind = 0;
    // The list's layout names its kind of entry, counted from 1: kind 2 uses kEntryIds[1].
    // Checking the range here keeps the index inside the three ids.
    if (!list->GetEnumProperty(kEntryKind, kind) || kind < 1 || kind > 3) return;
    UIElement* entry = TradeScripts::Get().MakeEntry(kEntryIds[kind - 1]);
    if (entry == nullptr) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Trade window: no entry 0x%08X for item 0x%016llX\n",
                         kEntryIds[kind - 1], static_cast<unsigned long long>(item));
        return;
    }
    if (auto* slot = dynamic_cast<ItemSlotElement*>(entry->IsA(ItemSlotElement::kClassId))) {
        slot->SetItemId(item);
        // The player's own offers show the slot's background; both sides show the item's
        // cooldown, no lock mark (an offered item is locked by the trade itself) and take no
        // use or hover action, since the item is on the table rather than in hand.
        slot->SetBackgroundFlag(side == m_player);
        slot->SetCooldownWatch(true);
        slot->SetOverlaySuppressFlag(true);
        slot->SetPassive(true);
    }
    // These two properties are read again later: FindEntry and RemoveItem find the entry by its
    // item, and OfferItem compares the owner with the player when an entry is dragged.
    entry->SetInstanceIDProperty(kDragItem, item);
    entry->SetInstanceIDProperty(kDragOwner, side);
    list->AppendItem(entry);
    // Must follow AppendItem, because RefreshAccept counts the entries in the lists.
    RefreshAccept();
    const auto* slot = dynamic_cast<ItemSlotElement*>(entry->IsA(ItemSlotElement::kClassId));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Trade window: %s side offers 0x%016llX (entry 0x%08X, %d on the side; background %s, cooldown "
                     "%s, lock mark %s)\n",
                     side == m_player ? "the player's" : "the partner's", static_cast<unsigned long long>(item),
                     kEntryIds[kind - 1], list->GetItemCount(),
                     slot != nullptr && slot->GetBackgroundFlag() ? "on" : "off",
                     slot != nullptr && slot->GetCooldownWatch() ? "watched" : "not watched",
                     slot != nullptr && slot->GetOverlaySuppressFlag() ? "hidden" : "shown");
}

void gmTradeHandler::RemoveItem(InstanceID side, InstanceID item)
{
    UIElement_ListBox* list = ListOf(side);
    if (list == nullptr) return;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        UIElement* entry = list->GetItem(i);
        const InstanceID shown = EntryItem(entry);
        if (entry != nullptr && (shown == item || shown == kInvalidEntityInstanceID)) {
            // The entry is destroyed here, so the loop has to stop: the pointer is no longer valid
            // and the later indexes have moved. AddItem keeps one entry per item, so one removal
            // is enough.
            list->RemoveAndDestroyItem(entry);
            break;
        }
    }
    RefreshAccept();
}

// Shows one question at a time; while one is open, a further request adds none. The returned
// number is kept so that the answer can be matched and the dialog closed if the trade ends first.
void gmTradeHandler::ShowRequestDialog()
{
    if (m_requestDialog != 0) return;
    StringInfo text = TableText(kRequestToken, kRequestTable);
    text.SetVariableStringInfo(kRequestVariable, m_partnerName);
    PropertyCollection description;
    description.SetEnum(dialogprop::kKind, kQuestionKind);
    description.SetStringInfo(dialogprop::kQuestionText, text);
    m_requestDialog = TradeScripts::Get().ShowDialog(description);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trade window: a partner asks to trade (request %u)\n",
                     static_cast<unsigned>(m_requestDialog));
}

void gmTradeHandler::SetTitle()
{
    if (m_partnerTitle == nullptr) return;
    // Without a name that can be resolved the title is emptied, so the previous partner's name
    // does not stay on screen.
    if (!m_partnerName.Resolve(true, false)) {
        m_partnerTitle->SetLiteralText(RefWString());
        return;
    }
    StringInfo title = TableText(kTitleToken, kTitleTable);
    title.SetVariableStringInfo(kTitleVariable, m_partnerName);
    m_partnerTitle->SetTextContent(title);
    // The element shows the text once its tables are in: the log says what it will show.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trade window: the title shows %s\n",
                     RefString::FromWide(title.GetText(false), 65001).CStr());
}

// Checks a dropped item and passes it to the offer script. The tests run from the element's own
// properties to the script's verdict, and each refusal after the kind check tells the player its
// own message.
void gmTradeHandler::OfferItem(const UIElement& dragged)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    std::uint32_t kind = 0;
    if (!dragged.GetEnumProperty(kDragKind, kind) || kind != kItemKind) return;
    // Starting from invalid ids matters because the property results are not checked: for a bound
    // player, an element without an owner then fails the owner test below.
    std::uint64_t item = kInvalidEntityInstanceID, owner = kInvalidEntityInstanceID;
    bool bound = false;
    dragged.GetInstanceIDProperty(kDragItem, item);
    dragged.GetInstanceIDProperty(kDragOwner, owner);
    dragged.GetBoolProperty(kDragBound, bound);
    TradeScripts& scripts = TradeScripts::Get();
    if (owner != m_player) {
        scripts.ShowGameMessage(kNotOwnMessage);
        return;
    }
    if (bound) {
        scripts.ShowGameMessage(kBoundMessage);
        return;
    }
    m_pendingItem = item;
    if (!scripts.MayOffer(item)) {
        scripts.ShowGameMessage(kRefusedMessage);
        return;
    }
    // The offer goes out only for an item that still exists as a live entity, and m_pendingItem is
    // cleared once it has been sent.
    if (GetLiveEntityByInstanceID(m_pendingItem) != nullptr) {
        scripts.OfferItem(player, m_pendingItem);
        m_pendingItem = kInvalidEntityInstanceID;
    }
}

// Only asks the script to take the item back; the entry stays in the list until RemoveItem is
// called for it.
void gmTradeHandler::TakeBack(const UIElement& dragged)
{
    std::uint64_t item = kInvalidEntityInstanceID;
    dragged.GetInstanceIDProperty(kDragItem, item);
    if (WorldEntity* player = GetLocalPlayerEntity()) TradeScripts::Get().TakeBack(player, item);
}

// Collects the three fields into one table by currency. Fields that are missing or cannot be read
// are left out, so 12, unreadable text and 3 give amounts for the first and third currency only.
CounterTable gmTradeHandler::ReadAmounts() const
{
    CounterTable amounts;
    for (int i = 0; i < 3; ++i) {
        if (m_moneyEdits[i] == nullptr) continue;
        if (const std::optional<std::uint32_t> amount = ReadDecimalField(m_moneyEdits[i]->GetText().GetView()))
            amounts.Add(m_currencies[i], *amount);
    }
    return amounts;
}

// Decides whether the typed money may be offered. The one field is tested for a readable number,
// but the purse is compared with the total of all three, because they are offered together. A
// refusal clears only the field just edited and returns false, and nothing is sent.
bool gmTradeHandler::ValidateMoney(UIElement_Text& edit)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    // Tells the player why through a notice, clears the field and returns false, so that a caller
    // can return its result directly.
    const auto refuse = [&](std::uint32_t token) {
        StringInfo text = TableText(token, kTitleTable);
        ECM_Game32::SendNoticeToSource_10000111(AsNoticeEntity(player), kMessageKind, &text);
        edit.SetLiteralText(RefWString());
        return false;
    };
    // Tested before the total, because ReadAmounts leaves out an unreadable field without a word
    // and the rest could pass.
    if (!ReadDecimalField(edit.GetText().GetView())) return refuse(kNotANumberToken);
    TradeScripts& scripts = TradeScripts::Get();
    const std::uint32_t total = scripts.Total(ReadAmounts());
    // Offering the whole purse is allowed: with 500 in it, a total of 500 passes and 501 is
    // refused.
    if (scripts.Purse(player) < total) return refuse(kShortToken);
    // A total of 0 skips this question, so the player can take the money off the table even when
    // money may not be moved.
    if (total != 0)
        if (const std::uint32_t message = scripts.Availability(player); message != 0) {
            scripts.ShowGameMessage(message);
            edit.SetLiteralText(RefWString());
            return false;
        }
    return true;
}

// Sends all three amounts at once, as the script takes them. Call it after ValidateMoney has
// returned true, since nothing is checked here.
void gmTradeHandler::SendAmounts()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) TradeScripts::Get().OfferMoney(player, ReadAmounts());
}

// Returns the money field that the element is, or null; a null element matches none, as missing
// fields are skipped.
UIElement_Text* gmTradeHandler::EditOf(const UIElement* element) const
{
    for (UIElement_Text* edit : m_moneyEdits)
        if (edit != nullptr && element == edit) return edit;
    return nullptr;
}

// Sorts messages into clicks, drops and money edits, then passes each one to the base class as
// well.
int gmTradeHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kClick) {
        if (message.targetId == kAcceptBox && m_acceptBox != nullptr) {
            bool checked = false;
            m_acceptBox->GetBoolProperty(kChecked, checked);
            // The state of the box is sent as it is at the click, so the same call both accepts
            // and takes the acceptance back.
            if (WorldEntity* player = GetLocalPlayerEntity()) TradeScripts::Get().Accept(player, checked);
        } else if (message.targetId == kCancel || message.targetId == kCancel2) {
            Cancel();
        }
    } else if (const UIDropRecord* drop = message.type == kDrop ? UIDropRecord::Of(message) : nullptr;
               drop != nullptr && drop->proxy != nullptr && m_playerList != nullptr) {
        // The input router's drop record goes to the drop's target, then to the drag's source: an
        // item dropped on the player's list is offered there; one dragged out of the list to no
        // target at all is taken back when its source hears of it.
        const auto inList = [this](const UIElement* element) {
            return element != nullptr && (element == m_playerList || element->IsDescendantOf(m_playerList));
        };
        // Both ends are tested: an item from elsewhere dropped on the list is offered, while one
        // moved within the list meets neither condition and nothing happens.
        if (drop->CompletesAt(message.target) && inList(message.target) && !inList(drop->source))
            OfferItem(*drop->proxy);
        else if (drop->target == nullptr && message.target == drop->source && inList(drop->source))
            TakeBack(*drop->proxy);
    } else if (UIElement_Text* edit = EditOf(message.target)) {
        // A focus message with a first parameter of 0 commits the amount in the same way as the
        // Enter key below.
        if (message.type == kFocus && message.param1 == 0) {
            if (ValidateMoney(*edit)) SendAmounts();
        } else if (message.type == kTextChanged && edit->IsVisibleOnScreen()) {
            if (message.param1 == kEnterKey) {
                if (ValidateMoney(*edit)) SendAmounts();
                if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(nullptr);
            } else {
                // While the player is still typing nothing is checked or sent; only the accept box
                // follows the text.
                RefreshAccept();
            }
        }
    }
    return UIMessageHandler::HandleMessage(message);
}
