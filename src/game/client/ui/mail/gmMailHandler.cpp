/*
 * Runs the mailbox window: keeps the player's letters, shows them as list rows, opens them in
 * their own windows and sends the player's actions to MailScripts. Notices fill the letter map,
 * and rows and letter windows find their letter in it by mail id. HandleMessage turns clicks,
 * drops and typing into calls; questions go through dialogs whose request numbers are remembered
 * until OnDialogResult gets the answer. Hiding the window drops those dialogs, the letter windows,
 * the composer and the range watch together. Letter changes must come before the unread and button
 * updates, which read the stored flags.
 */
#include "game/client/ui/mail/gmMailHandler.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/log/LogSystem.h"
#include "core/util/DateTexts.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/items/panels/MessageReadPanel.h"
#include "game/client/ui/mail/MailScripts.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace mail_panel {

// Set by the constructor and handed out by Get(); null while no handler exists, so callers of
// Get() have to test it.
gmMailHandler* g_mailHandler = nullptr;

// Values of UIMessage::type that HandleMessage tells apart. kTextChanged and kKey share one branch
// there, while kEditChanged is looked at for the recipient field alone.
constexpr std::uint32_t kClick = 53, kButton = 50, kSelectionChanged = 60, kDrop = 15, kTextChanged = 40,
                        kKey = 63, kEditChanged = 0x10000013;
// Compared with UIMessage::param1: the first two accept a kButton message as a request to open a
// row, the third moves the focus inside the composer.
constexpr std::uintptr_t kDoubleClick = 76, kDoubleClickB = 51, kTabKey = 9;
constexpr std::uint32_t kTabooContext = 16;
constexpr std::uint32_t kQuestionKind = 2, kConfirmationKind = 0x10000007, kConfirmationWindow = 0x10003B3A;
constexpr PropertyID kConfirmationCountdown = 0x10005EC6;
constexpr std::int32_t kConfirmationSeconds = 10;
constexpr std::uint64_t kTakeSound = 124;
// These two names are turned into ids by NameHash at run time, so changing a letter here selects a
// different text or variable.
constexpr char16_t kCodDialogToken[] = u"ID_Mail_OpenLetter_COD_Dialog";
constexpr char16_t kAmountVariable[] = u"AMOUNT";

// Builds a text from a token of the mailbox's own string table; variables are filled in by the
// caller afterwards.
StringInfo TableText(std::uint32_t token)
{
    StringInfo text(token);
    text.SetTable(gmMailHandler::kTextTable);
    return text;
}

// The name hash of the texts' token names and variables (the hash of names beginning with ID_).
std::uint32_t NameHash(std::u16string_view name)
{
    std::uint32_t hash = 0;
    for (const char16_t c : name) {
        // Each character shifts the hash by four bits and is added: for "AB", 0x41 becomes 0x410 +
        // 0x42 = 0x452.
        hash = (hash << 4) + static_cast<std::uint32_t>(c);
        // Once the top four bits are in use they are folded back into bits 4 to 7 and cleared, so
        // the next shift by four pushes no set bit out of the 32-bit value.
        const std::uint32_t high = hash & 0xF0000000u;
        if (high != 0) hash ^= high >> 24;
        hash &= ~high;
    }
    return hash;
}

// Falls back to kInvalidEntityInstanceID for a letter without the property, so such letters share
// one key in m_letters.
InstanceID MailIdOf(const MailMessage& letter)
{
    std::uint64_t id = kInvalidEntityInstanceID;
    letter.properties.GetInstanceID(MailMessage::kMailId, id);
    return id;
}

// Accepts null, so the list's current item can be passed straight in; no row and a row without an
// id both give the invalid id.
InstanceID RowMailId(const UIElement* row)
{
    std::uint64_t id = kInvalidEntityInstanceID;
    if (row == nullptr || !row->GetInstanceIDProperty(gmMailHandler::kRowMailId, id)) return kInvalidEntityInstanceID;
    return id;
}

// Spam does not count as unread. The new-mail signal and the clearing of the indicator both rest
// on this test, so a letter marked as spam stops holding the indicator on.
bool IsUnread(const MailMessage& letter)
{
    return !letter.IsRead() && !letter.HasFlag(MailMessage::kFlagSpam);
}

// Null is ignored here and in SetVisualState, which lets callers pass the result of a lookup for
// an element the layout may not have.
void SetVisible(UIElement* element, bool visible)
{
    if (element != nullptr) element->SetVisible(visible);
}

void SetVisualState(UIElement* element, std::uint32_t state)
{
    if (element != nullptr) element->SetState(state);
}

} // namespace mail_panel

using namespace mail_panel;

// Works without a window or a list: m_root and m_list may stay null, and the methods below test
// for that. Letters are then still kept in the map, just without rows.
gmMailHandler::gmMailHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    g_mailHandler = this;
    m_root = QueryHost(kLayoutKey, kRoot);
    if (m_root != nullptr)
        if (UIElement* list = m_root->FindDescendant(kList))
            m_list = dynamic_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    // The player may already be in the world when the window is built; if not, the LoginFinished
    // notice does the binding later.
    if (WorldEntity* player = GetLocalPlayerEntity()) BindPlayer(player);
    // With nothing selected yet, both updates put their button into the disabled state.
    UpdateReportButton();
    UpdateDeleteButton();
    // Hidden from the start: nothing to close yet.
    UIMessageHandler::SetState(false);
    SetVisible(m_root, false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Mailbox: built, %s\n",
                     m_root == nullptr ? "no window" : m_list != nullptr ? "window found with its letter list"
                                                                          : "window found without a letter list");
}

// Closes what hangs on the handler before giving the root element back to the host. The range
// watch was scheduled with this object as its receiver, so it has to be cancelled before the
// object is gone.
gmMailHandler::~gmMailHandler()
{
    ClosePendingDialogs();
    CloseAllLetterWindows();
    CloseComposerElements();
    CancelTriggersFor(&m_rangeWatch);
    DetachAll();
    m_letters.clear();
    if (m_root != nullptr) NotifyHost(m_root);
    // A handler built later has already put itself here; clearing without the test would lose that
    // newer one.
    if (g_mailHandler == this) g_mailHandler = nullptr;
}

gmMailHandler* gmMailHandler::Get()
{
    return g_mailHandler;
}

UIElement* gmMailHandler::Find(UIElementID id) const
{
    return m_root != nullptr ? m_root->FindDescendant(id) : nullptr;
}

// Asks the element for class number 16 and then casts, giving null for a missing element or one of
// another kind.
UIElement_Text* gmMailHandler::AsText(UIElement* element)
{
    return element != nullptr ? dynamic_cast<UIElement_Text*>(element->IsA(16)) : nullptr;
}

// Ties the handler to one player: wallet, notices and known recipients. It can be called from both
// the constructor and the login notice.
void gmMailHandler::BindPlayer(WorldEntity* player)
{
    // A second call for the same player changes nothing. When the player entity goes, m_player is
    // reset to the invalid id, so the next login gets past this test.
    if (player == nullptr || player->instanceID == m_player) return;
    m_player = player->instanceID;
    MailScripts& scripts = MailScripts::Get();
    m_wallet = scripts.WalletHandle();
    for (std::uint32_t id : {ECM_Game59::kId_1000015F, ECM_Game59::kId_10000191, ECM_Game59::kId_100000BA,
                             ECM_Game59::kId_10000192, ECM_Game59::kId_10000005, ECM_Game59::kId_1000017B})
        ECM_Game59::Subscribe(id, this);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    std::vector<std::u16string> known;
    scripts.KnownRecipients(known);
    // Kept as a set for lookup by name; repeated names from the script collapse into one.
    m_knownRecipients = std::unordered_set<std::u16string>(known.begin(), known.end());
    SetVisible(Find(kReportSpam), scripts.ReportsAllowed());
}

void gmMailHandler::RecvNotice_LoginFinished()
{
    BindPlayer(GetLocalPlayerEntity());
}

// Handles two cases by instance id: the player itself, or an item attached in the composer. Other
// entities are ignored.
void gmMailHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    const auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr) return;
    if (entity->instanceID == m_player) {
        // The player goes: the window lets go of everything that was the player's.
        CancelTriggersFor(&m_rangeWatch);
        CloseAllLetterWindows();
        CloseComposer();
        // Forgetting the id lets BindPlayer run in full again, even if the same player returns.
        m_player = kInvalidEntityInstanceID;
        return;
    }
    for (const InstanceID item : m_attached)
        if (item == entity->instanceID) {
            // Items of kind 2 stay attached and merely stop being watched; the others are taken
            // out of the composer.
            if (IsKind2InstanceID(item))
                WatchItem(item, false);
            else
                DetachItem(item);
            // Leaves at once, so the loop does not continue over m_attached after a call that may
            // have changed it.
            return;
        }
}

// Shows or hides the window. The hiding part runs for each call with false, also when the window
// was hidden already.
void gmMailHandler::SetState(bool shown)
{
    // Read before the base class gets the new state, since the log line is meant for real changes
    // only.
    const bool was = GetShownByte();
    UIMessageHandler::SetState(shown);
    SetVisible(m_root, shown);
    if (was != shown && m_root != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Mailbox: window %s\n", shown ? "shown" : "hidden");
    if (shown) {
        MailScripts::Get().Signal(kShownSignal);
        // Rows are filled again at each showing because the expiry text is worked out from the
        // current time and would otherwise be as old as the last fill.
        if (m_list != nullptr)
            for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i) {
                UIElement* row = m_list->GetItem(i);
                const auto found = m_letters.find(RowMailId(row));
                if (row != nullptr && found != m_letters.end()) FillLetterItem(*row, found->second);
            }
        return;
    }
    Hide();
}

// Ends everything that belongs to one visit to a mailbox. Letters and rows stay, and m_mailbox
// becomes invalid, which makes later range notices fall through.
void gmMailHandler::Hide()
{
    ClosePendingDialogs();
    CloseAllLetterWindows();
    CloseComposer();
    CancelTriggersFor(&m_rangeWatch);
    m_mailbox = kInvalidEntityInstanceID;
}

void gmMailHandler::ClosePendingDialogs()
{
    MailScripts& scripts = MailScripts::Get();
    for (std::uint32_t* pending : {&m_pendingDelete, &m_pendingCod, &m_pendingSpam}) {
        // The stored number is cleared before the dialog is closed, so an answer arriving during
        // the close matches none of the pending numbers in OnDialogResult and triggers no action.
        const std::uint32_t request = *pending;
        *pending = 0;
        scripts.CloseDialog(request);
    }
}

// m_mailbox set here goes along with the later read, take, return, delete and spam calls, and is
// what the range notice is compared with.
void gmMailHandler::OpenMailbox(InstanceID mailbox)
{
    SetState(true);
    m_mailbox = mailbox;
    ScheduleUseRangeCheck(&m_rangeWatch, this, mailbox);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Mailbox: opened at 0x%016llX, %u letters\n",
                     static_cast<unsigned long long>(mailbox), static_cast<unsigned>(m_letters.size()));
}

void gmMailHandler::RecvNotice_100001A0(std::uint64_t target)
{
    // The invalid id needs its own test: with no mailbox open m_mailbox holds that same value, and
    // the two would compare equal.
    if (target == kInvalidEntityInstanceID || target != m_mailbox) return;
    // Hides the window directly, without the script call that CloseMailbox makes when the player
    // closes it.
    SetState(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Mailbox: closed (out of range)\n");
}

void gmMailHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Element id 0 addresses the window as well as its own root id; the test for being shown keeps
    // a hidden mailbox from being closed again.
    if ((elementId == 0 || static_cast<UIElementID>(elementId) == kRoot) && IsShown()) CloseMailbox();
}

// The script is told first, because SetState(false) goes on to Hide, which forgets the mailbox.
void gmMailHandler::CloseMailbox()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) MailScripts::Get().CloseMailbox(player);
    SetState(false);
}

void gmMailHandler::RecvNotice_10000192(NoticeObjectList* letters)
{
    // A null list is treated as an empty one, so it clears the letters rather than leaving the old
    // ones in place.
    const auto* list = reinterpret_cast<const List<MailMessage>*>(letters);
    if (list != nullptr)
        SetLetters(*list);
    else
        SetLetters(List<MailMessage>());
}

void gmMailHandler::RecvNotice_1000017B(NoticeObject* letter)
{
    if (const auto* mail = static_cast<const MailMessage*>(letter)) UpdateLetter(*mail);
}

// Fills the row before returning it, so it already carries its mail id when it is put into the
// list and sorted.
UIElement* gmMailHandler::MakeRow(const MailMessage& letter)
{
    UIElement* row = MailScripts::Get().MakeElement(kLayoutKey, kItem);
    if (row == nullptr) return nullptr;
    FillLetterItem(*row, letter);
    return row;
}

// Replaces the whole set of letters and rebuilds the rows. Sorting and the new-mail signal happen
// once after the loop, so ten unread letters give one signal.
void gmMailHandler::SetLetters(const List<MailMessage>& letters)
{
    m_letters.clear();
    if (m_list != nullptr) m_list->ClearItems();
    bool unread = false;
    for (auto it = letters.Begin(); it != letters.End(); ++it) {
        const MailMessage& letter = *it;
        const InstanceID id = MailIdOf(letter);
        // One copy per mail id: a repeated id keeps the first.
        if (!m_letters.emplace(id, letter).second) continue;
        // Gathered ahead of the list test, so unread mail is signalled even when the layout has no
        // list.
        unread = unread || IsUnread(letter);
        if (m_list == nullptr) continue;
        if (UIElement* row = MakeRow(letter)) m_list->AppendItem(row);
    }
    if (m_list != nullptr) m_list->SortItems(&gmMailHandler::LetterOrder);
    if (unread) SignalNewMail();
    UpdateReportButton();
    UpdateDeleteButton();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Mailbox: %u letters listed, %u rows\n",
                     static_cast<unsigned>(m_letters.size()),
                     static_cast<unsigned>(m_list != nullptr ? m_list->GetItemCount() : 0));
}

// Sorts by mail id, highest first: ids 5, 9, 7 come out as 9, 7, 5.
bool gmMailHandler::LetterOrder(const UIElement* a, const UIElement* b)
{
    std::uint64_t first = 0, second = 0;
    const bool hasFirst = a != nullptr && a->GetInstanceIDProperty(kRowMailId, first);
    const bool hasSecond = b != nullptr && b->GetInstanceIDProperty(kRowMailId, second);
    // Rows without an id fall back to their addresses; std::less is used because a plain < between
    // unrelated pointers has no guaranteed order.
    if (!hasFirst || !hasSecond) return std::less<const UIElement*>()(a, b);
    return first > second;
}

void gmMailHandler::SignalNewMail()
{
    PropertyCollection none;
    ECM_Game20::SendNotice_10000214(static_cast<std::int32_t>(kNewMailIndicator), &none);
    MailScripts::Get().Signal(kNewMailSignal);
}

// Takes both new and changed letters: the map entry is added or overwritten, then an open letter
// window and the row follow from the new copy.
void gmMailHandler::UpdateLetter(const MailMessage& letter)
{
    const InstanceID id = MailIdOf(letter);
    m_letters[id] = letter;
    if (const auto window = m_openLetters.find(id); window != m_openLetters.end()) window->second->Refresh(letter);
    if (UIElement* row = FindRow(id)) {
        // A refilled row keeps its mail id and with it its place, so sorting is needed only for a
        // row that was added.
        FillLetterItem(*row, letter);
    } else if (m_list != nullptr) {
        if (UIElement* made = MakeRow(letter)) {
            m_list->AppendItem(made);
            m_list->SortItems(&gmMailHandler::LetterOrder);
        }
    }
    if (IsUnread(letter)) SignalNewMail();
}

// Takes out row, letter window and map entry of one letter. OnDialogResult calls it after the
// script has accepted the deletion.
void gmMailHandler::RemoveLetter(InstanceID mail)
{
    if (UIElement* row = FindRow(mail)) {
        // A row was found, which means m_list is not null, as FindRow gives null without a list.
        m_list->RemoveAndDestroyItem(row);
        CloseLetterWindow(mail);
        UpdateReportButton();
        UpdateDeleteButton();
    }
    m_letters.erase(mail);
    // Comes after the erase, so the removed letter can no longer hold the indicator on.
    UpdateUnreadIndicator();
}

// Can only turn the indicator off: one unread letter is enough to leave it as it is. Turning it on
// is the work of SignalNewMail.
void gmMailHandler::UpdateUnreadIndicator()
{
    for (const auto& [id, letter] : m_letters)
        if (IsUnread(letter)) return;
    ECM_Game20::SendNotice_10000077(static_cast<std::int32_t>(kNewMailIndicator));
}

UIElement* gmMailHandler::FindRow(InstanceID mail) const
{
    if (m_list == nullptr) return nullptr;
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i)
        if (UIElement* row = m_list->GetItem(i); row != nullptr && RowMailId(row) == mail) return row;
    return nullptr;
}

// The pointer leads into m_letters and is good only until that entry is erased or the map is
// cleared.
const MailMessage* gmMailHandler::FindLetter(InstanceID mail) const
{
    const auto found = m_letters.find(mail);
    return found != m_letters.end() ? &found->second : nullptr;
}

// Rounds the time left up to whole days from one day on, otherwise to whole hours, with one hour
// as the least. 4000 seconds give 7200, and 90000 give 172800, two days.
std::int32_t gmMailHandler::ExpirySeconds(double left)
{
    // Converting a NaN, an infinity or a value too large for the integer type is undefined, so
    // these count as 0 and end up as one hour.
    std::int64_t seconds = std::isfinite(left) && std::fabs(left) < 2147483647.0 ? static_cast<std::int64_t>(left) : 0;
    const std::int64_t unit = seconds >= 86400 ? 86400 : 3600;
    // Covers letters past their expiry too: -5 becomes 3600.
    if (seconds < 3600) seconds = 3600;
    if (seconds % unit != 0) seconds += unit - seconds % unit;
    // Rounding up can pass the 32-bit range: 2147483646 would go to 2147558400, so the result is
    // capped at 24855 full days, 2147472000.
    return static_cast<std::int32_t>(std::min<std::int64_t>(seconds, 2147483647 / 86400 * 86400));
}

void gmMailHandler::FormatExpiry(StringInfo& text, const MailMessage& letter) const
{
    MailScripts& scripts = MailScripts::Get();
    // The letter works out its expiry with game settings fetched through the callback; taking off
    // the current time leaves the seconds remaining, negative once it has expired.
    const double left = letter.GetExpiryTime([&](std::uint32_t number) { return scripts.GameSetting(number); }) -
                        scripts.Now();
    StringInfoTargetAdapter target(text);
    MakeDurationText(ExpirySeconds(left), target);
}

// Writes a letter into a row, new or already listed, and stores on the row the id and the
// cash-on-delivery mark that other methods read back. Child elements missing from the layout are
// skipped.
void gmMailHandler::FillLetterItem(UIElement& row, const MailMessage& letter)
{
    MailScripts& scripts = MailScripts::Get();
    if (UIElement_Text* sender = AsText(row.FindDescendant(kSender))) {
        StringInfo text = TableText(kSenderToken);
        text.SetVariableStringInfo(kSenderVariable, letter.GetText(MailMessage::kSenderName));
        sender->SetTextContent(text);
    }
    if (UIElement_Text* subject = AsText(row.FindDescendant(kSubject))) {
        StringInfo text = TableText(kSubjectToken);
        text.SetVariableStringInfo(kSubjectVariable, letter.GetText(MailMessage::kSubject));
        // Filtered after the subject has been inserted, so the filter works on the text with the
        // player-written part in it.
        ApplyTabooFilter(kTabooContext, &text);
        subject->SetTextContent(text);
    }
    if (UIElement_Text* expiry = AsText(row.FindDescendant(kExpiry))) {
        StringInfo text;
        FormatExpiry(text, letter);
        expiry->SetTextContent(text);
    }
    const bool guild = letter.HasFlag(MailMessage::kFlagKinship);
    // The first match wins: spam, then read, then guild, then kFlag02. An unread letter with both
    // the kinship flag and kFlag02 therefore gets kIconUnreadGuild.
    std::uint32_t icon = kIconUnread;
    if (letter.HasFlag(MailMessage::kFlagSpam))
        icon = kIconSpam;
    else if (letter.IsRead())
        icon = guild ? kIconReadGuild : kIconRead;
    else if (guild)
        icon = kIconUnreadGuild;
    else if (letter.HasFlag(MailMessage::kFlag02))
        icon = kIconUnreadPlain;
    SetVisualState(row.FindDescendant(kStateIcon), icon);
    const auto amountText = [&](UIElementID id, std::int32_t amount) {
        UIElement* element = row.FindDescendant(id);
        if (element == nullptr) return;
        bool shown = amount != 0;
        if (shown) {
            const StringInfo money = scripts.MoneyText(amount);
            // An amount whose text cannot be resolved hides its element, the same as an amount of
            // zero.
            shown = money.Resolve(true, false);
            if (UIElement_Text* text = AsText(element); text != nullptr && shown) text->SetTextContent(money);
        }
        element->SetVisible(shown);
    };
    amountText(kMoney, letter.GetMoney());
    // Negative cash-on-delivery amounts are turned into 0, which hides the element.
    amountText(kCod, letter.GetCODAmount() > 0 ? letter.GetCODAmount() : 0);
    UIElement* attachment = row.FindDescendant(kAttachment);
    UIElement* several = row.FindDescendant(kAttachments);
    // Both are hidden first because the row may still show the attachments of an earlier fill; one
    // attachment then shows its own element, several show the shared one.
    SetVisible(attachment, false);
    SetVisible(several, false);
    const Buffer<InstanceID> attachments = letter.GetAttachmentIDs();
    if (attachments.Count() == 1 && attachment != nullptr) {
        const InstanceID item = attachments[0];
        const std::uint32_t data = letter.GetAttachmentUInt(item, InvalidDID);
        // An item the client knows is shown by its instance id together with its data id; for an
        // unknown one the data id alone goes into a different property.
        if (scripts.IsKnownItem(item)) {
            attachment->SetInstanceIDProperty(kAttachmentItem, item);
            attachment->SetDataIDProperty(kAttachmentData, DataID(data));
        } else {
            attachment->SetDataIDProperty(kAttachmentWord, DataID(data));
        }
        const PropertyValue value = letter.GetAttachment(item);
        // The attachment's value may be a collection of its own; the entry in it is handed to the
        // element as it stands.
        if (const PropertyCollection* nested = value.GetSubCollection()) {
            PropertyValue own;
            if (nested->Get(kAttachmentProperties, own)) attachment->SetProperty(own);
        }
        attachment->SetVisible(true);
    } else if (attachments.Count() > 1) {
        SetVisible(several, true);
    }
    // The link from row to letter: selection, sorting, opening and deleting go through this id.
    row.SetInstanceIDProperty(kRowMailId, MailIdOf(letter));
    row.SetBoolProperty(kRowCod, letter.HasFlag(MailMessage::kFlagCashOnDelivery));
    if (letter.IsFromAdmin()) row.SetState(kAdminRow);
}

// Looks the current row up by its id, so it gives null without a list, without a selection, or
// when the map has no such letter.
MailMessage* gmMailHandler::SelectedLetter()
{
    if (m_list == nullptr) return nullptr;
    const auto found = m_letters.find(RowMailId(m_list->GetCurrentItem()));
    return found != m_letters.end() ? &found->second : nullptr;
}

// Spam, faux, admin and kinship letters and those with kFlag02 cannot be reported. It has to run
// again after a change of selection or of these flags.
void gmMailHandler::UpdateReportButton()
{
    const MailMessage* letter = SelectedLetter();
    const bool reportable = letter != nullptr && !letter->HasFlag(MailMessage::kFlagSpam) &&
                            !letter->HasFlag(MailMessage::kFlagFaux) && !letter->IsFromAdmin() &&
                            !letter->HasFlag(MailMessage::kFlagKinship) && !letter->HasFlag(MailMessage::kFlag02);
    SetVisualState(Find(kReportSpam), reportable ? kNormal : kDisabled);
}

// Reads the mark FillLetterItem left on the row; a cash-on-delivery letter disables the button, as
// does having no selection.
void gmMailHandler::UpdateDeleteButton()
{
    UIElement* row = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    bool cod = false;
    if (row != nullptr) row->GetBoolProperty(kRowCod, cod);
    SetVisualState(Find(kDelete), row == nullptr || cod ? kDisabled : kNormal);
}

void gmMailHandler::SelectRow(UIElement* row)
{
    if (m_list != nullptr && row != nullptr) m_list->SetCurrentItem(row, false);
    UpdateReportButton();
    UpdateDeleteButton();
}

// Opens a letter in its own window, or brings the window forward if it is open already, and marks
// the letter read on this side.
void gmMailHandler::OpenLetter(InstanceID mail)
{
    const auto letter = m_letters.find(mail);
    if (letter == m_letters.end()) return;
    if (const auto open = m_openLetters.find(mail); open != m_openLetters.end()) {
        UIElement* element = open->second->GetElement();
        if (element != nullptr)
            if (UIElement* parent = element->GetParent()) parent->MatchFrontDrawOrder(element);
        return;
    }
    // Tested after the search for an open window, so an open letter can still be brought to the
    // front when the limit is reached.
    if (m_openLetterCount >= kMaxLetterWindows) return;
    UIElement* element = QueryHost(kLayoutKey, LetterWindow::kWindow);
    if (element == nullptr) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) MailScripts::Get().ReadLetter(player, mail, m_mailbox);
    auto window = std::make_unique<LetterWindow>(element);
    window->Initialise(this, letter->second);
    element->SetVisible(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Mailbox: letter 0x%016llX opened%s\n",
                     static_cast<unsigned long long>(mail),
                     dynamic_cast<MessageReadPanel*>(element) != nullptr ? " in a read panel" : "");
    // The map owns the window from here on; m_openLetterCount has to change together with it, as
    // CloseLetterWindow does on the way out.
    m_openLetters.emplace(mail, std::move(window));
    ++m_openLetterCount;
    const bool guild = letter->second.HasFlag(MailMessage::kFlagKinship);
    if (UIElement* row = FindRow(mail)) SetVisualState(row->FindDescendant(kStateIcon), guild ? kIconReadGuild : kIconRead);
    // The stored letter is marked before the indicator is checked; otherwise this letter would
    // still count as unread and keep it lit.
    letter->second.SetRead(true);
    UpdateUnreadIndicator();
}

void gmMailHandler::CloseLetterWindow(InstanceID mail)
{
    const auto open = m_openLetters.find(mail);
    if (open == m_openLetters.end()) return;
    // Taken out of the map before the host is told, so a nested call for the same letter finds
    // nothing. The local pointer keeps the window alive until the element has been given back.
    std::unique_ptr<LetterWindow> window = std::move(open->second);
    m_openLetters.erase(open);
    if (window->GetElement() != nullptr) NotifyHost(window->ElementSlot());
    if (m_openLetterCount > 0) --m_openLetterCount;
}

void gmMailHandler::CloseAllLetterWindows()
{
    while (!m_openLetters.empty()) CloseLetterWindow(m_openLetters.begin()->first);
    m_openLetterCount = 0;
}

// Finds the letter window an element lies in; null tells HandleMessage that the click came from
// elsewhere.
LetterWindow* gmMailHandler::FindWindowOf(const UIElement* element)
{
    for (auto& [id, window] : m_openLetters)
        if (window->Contains(element)) return window.get();
    return nullptr;
}

// Takes attachments directly, or asks first when the letter is cash on delivery. The taking itself
// is then done by OnDialogResult.
void gmMailHandler::TakeAttachments(LetterWindow& window)
{
    const auto letter = m_letters.find(window.GetMailId());
    if (letter == m_letters.end()) return;
    if (!letter->second.HasFlag(MailMessage::kFlagCashOnDelivery)) {
        DoTakeAttachments(window);
        return;
    }
    MailScripts& scripts = MailScripts::Get();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // A result other than 0 is a message id: it is shown and no question is asked.
    if (const std::uint32_t message = scripts.Availability(player); message != 0) {
        scripts.ShowGameMessage(message);
        return;
    }
    // The answer finds its letter through this field, not through the dialog's properties as the
    // delete and spam questions do.
    m_codLetter = window.GetMailId();
    StringInfo text;
    text.SetTokenAndTable(NameHash(kCodDialogToken), kTextTable);
    text.SetVariableStringInfo(NameHash(kAmountVariable), scripts.MoneyText(letter->second.GetCODAmount()));
    PropertyCollection description;
    description.SetEnum(dialogprop::kKind, kQuestionKind);
    description.SetStringInfo(dialogprop::kQuestionText, text);
    description.SetBool(dialogprop::kModal, true);
    // One question of this kind at a time: the earlier dialog is closed before its number is
    // overwritten.
    scripts.CloseDialog(m_pendingCod);
    m_pendingCod = scripts.ShowDialog(description);
}

void gmMailHandler::DoTakeAttachments(LetterWindow& window)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    MailScripts::Get().TakeAttachments(player, window.GetMailId(), m_mailbox);
    MailScripts::Get().PlaySound(kTakeSound);
}

// Sends the request and updates the open window at once, emptying the money display and disabling
// the button, without waiting for an updated letter.
void gmMailHandler::TakeMoney(LetterWindow& window)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    MailScripts::Get().TakeMoney(player, window.GetMailId(), m_mailbox);
    if (UIElement* element = window.GetElement()) {
        if (UIElement* display = element->FindDescendant(LetterWindow::kMoneyDisplay))
            if (auto* view = dynamic_cast<RecordViewElement*>(display->IsA(RecordViewElement::kClassId)))
                view->SetRecordId(InvalidDID);
        SetVisualState(element->FindDescendant(LetterWindow::kTakeMoney), kDisabled);
    }
}

void gmMailHandler::RequestReturn(LetterWindow& window)
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        MailScripts::Get().RequestReturn(player, window.GetMailId(), m_mailbox);
}

// A null window means the letter selected in the list. Letters with attachments or money are
// refused with a message, before a dialog is made.
void gmMailHandler::AskDeleteLetter(LetterWindow* window)
{
    const InstanceID mail =
        window != nullptr ? window->GetMailId() : RowMailId(m_list != nullptr ? m_list->GetCurrentItem() : nullptr);
    const auto letter = m_letters.find(mail);
    if (letter == m_letters.end()) return;
    if (letter->second.HasAttachments() || letter->second.GetMoney() > 0) {
        StringInfo text = TableText(kCannotDeleteToken);
        ECM_Game15::SendNotice_10000040(&text, true);
        return;
    }
    PropertyCollection description;
    // The mail id travels with the dialog and comes back in its answer, so a change of selection
    // meanwhile does not change which letter is deleted.
    description.SetInstanceID(kRowMailId, mail);
    description.SetEnum(dialogprop::kKind, kConfirmationKind);
    description.SetBool(dialogprop::kModal, true);
    description.SetStringInfo(dialogprop::kQuestionText, TableText(kDeleteToken));
    description.SetEnum(dialogprop::kWindowId, kConfirmationWindow);
    description.SetInt(kConfirmationCountdown, kConfirmationSeconds);
    MailScripts& scripts = MailScripts::Get();
    scripts.CloseDialog(m_pendingDelete);
    m_pendingDelete = scripts.ShowDialog(description);
}

void gmMailHandler::AskReportSpam()
{
    // Passing this test also shows that m_list is not null, which the later use of its current
    // item relies on.
    if (SelectedLetter() == nullptr) return;
    PropertyCollection description;
    description.SetEnum(dialogprop::kKind, kQuestionKind);
    description.SetStringInfo(dialogprop::kQuestionText, TableText(kSpamToken));
    description.SetBool(dialogprop::kModal, true);
    // The answer reports the letter asked about, whatever is selected by then.
    description.SetInstanceID(kRowMailId, RowMailId(m_list->GetCurrentItem()));
    MailScripts& scripts = MailScripts::Get();
    scripts.CloseDialog(m_pendingSpam);
    m_pendingSpam = scripts.ShowDialog(description);
}

void gmMailHandler::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    OnDialogResult(request, confirmed != 0);
}

// Matches the answer to a pending question by request number; answers to dialogs opened elsewhere
// match none and are ignored.
void gmMailHandler::OnDialogResult(std::uint32_t request, bool confirmed)
{
    // 0 is what the pending numbers hold when nothing is asked, so it would match the first of
    // them.
    if (request == 0) return;
    MailScripts& scripts = MailScripts::Get();
    PropertyCollection answer;
    // Reads the mail id back from the dialog's answer. Without an answer or an id the result is
    // the invalid id, which the delete branch tests for and ReportSpam fails to find in the map.
    const auto askedAbout = [&]() {
        std::uint64_t mail = kInvalidEntityInstanceID;
        if (scripts.DialogAnswer(request, answer)) answer.GetInstanceID(kRowMailId, mail);
        return mail;
    };
    // Each answer clears only its own number: another dialog may still be waiting.
    if (request == m_pendingDelete) {
        m_pendingDelete = 0;
        const InstanceID mail = askedAbout();
        WorldEntity* player = GetLocalPlayerEntity();
        if (!confirmed || mail == kInvalidEntityInstanceID || player == nullptr || m_list == nullptr) return;
        // The letter leaves the list only if the script returns true; otherwise row and letter
        // stay.
        if (scripts.DeleteLetter(player, mail, m_mailbox)) RemoveLetter(mail);
    } else if (request == m_pendingCod) {
        m_pendingCod = 0;
        if (!confirmed) return;
        // If the letter window was closed while the question was up, the answer has nothing to act
        // on and nothing is taken.
        if (const auto open = m_openLetters.find(m_codLetter); open != m_openLetters.end())
            DoTakeAttachments(*open->second);
    } else if (request == m_pendingSpam) {
        m_pendingSpam = 0;
        const InstanceID mail = askedAbout();
        if (confirmed) ReportSpam(mail);
    }
}

// Submits sender, subject and body, then marks the letter as spam on this side and through the
// script.
void gmMailHandler::ReportSpam(InstanceID mail)
{
    MailScripts& scripts = MailScripts::Get();
    const auto letter = m_letters.find(mail);
    if (letter == m_letters.end() || !scripts.ReportsAllowed()) return;
    const RefWString sender = letter->second.GetText(MailMessage::kSenderName).GetText(false);
    const RefWString subject = letter->second.GetText(MailMessage::kSubject).GetText(false);
    const RefWString body = letter->second.GetText(MailMessage::kBody).GetText(false);
    std::u16string text(subject.GetView());
    text += body.GetView();
    scripts.SubmitSpamReport(std::u16string(sender.GetView()), text);
    if (UIElement* row = FindRow(mail)) SetVisualState(row->FindDescendant(kStateIcon), kIconSpam);
    // Set before the two updates below: the letter then no longer counts as unread, and the report
    // button becomes disabled if it is selected.
    letter->second.SetFlag(MailMessage::kFlagSpam, true);
    UpdateUnreadIndicator();
    UpdateReportButton();
    if (WorldEntity* player = GetLocalPlayerEntity()) scripts.MarkSpam(player, mail, m_mailbox);
}

// Sorts messages into clicks, row opening, selection changes and composer input. Each path ends in
// the base class, so handling a message here does not hold it back.
int gmMailHandler::HandleMessage(UIMessage& message)
{
    if (!GetShownByte()) return UIMessageHandler::HandleMessage(message);
    if (message.type == kClick) {
        // Null for clicks outside letter windows. The letter window commands below test it, since
        // they need to know which letter is meant.
        LetterWindow* window = FindWindowOf(message.target);
        switch (message.targetId) {
        case kDelete: AskDeleteLetter(nullptr); break;
        case kNewLetter: OpenComposer(); break;
        case kClose: CloseMailbox(); break;
        case kReportSpam: AskReportSpam(); break;
        case LetterWindow::kReply:
            if (window != nullptr) Reply(window->GetMailId());
            break;
        case LetterWindow::kTakeAttachments:
            if (window != nullptr) TakeAttachments(*window);
            break;
        case LetterWindow::kTakeMoney:
            if (window != nullptr) TakeMoney(*window);
            break;
        case LetterWindow::kDelete:
            if (window != nullptr) AskDeleteLetter(window);
            break;
        case LetterWindow::kClose:
            if (window != nullptr) CloseLetterWindow(window->GetMailId());
            break;
        case LetterWindow::kReturn:
            if (window != nullptr) RequestReturn(*window);
            break;
        case kSend: Send(); break;
        case kCloseComposer:
        case kCloseComposer2: CloseComposer(); break;
        case kGuildOption: OnGuildOptionChanged(); break;
        case kCodOption:
        case kMoneyOption: SetCodMode(message.targetId); break;
        default: break;
        }
    } else if (message.type == kButton && (message.param1 == kDoubleClick || message.param1 == kDoubleClickB) &&
               (message.targetId == kItem || message.targetId == kSender || message.targetId == kSubject)) {
        // The click may have hit the sender or subject inside the row, so the search climbs the
        // parents until it reaches the row element that carries the mail id.
        UIElement* row = message.target;
        while (row != nullptr && row->GetElementID() != kItem) row = row->GetParent();
        if (row != nullptr) {
            // Selecting first brings the report and delete buttons in line with the letter about
            // to open.
            SelectRow(row);
            OpenLetter(RowMailId(row));
        }
    } else if (message.type == kSelectionChanged && message.targetId == kList) {
        UpdateReportButton();
        UpdateDeleteButton();
    } else if (m_composer != nullptr && message.target != nullptr &&
               (message.target == m_composer || message.target->IsDescendantOf(m_composer))) {
        if (const UIDropRecord* drop = UIDropRecord::Of(message); drop != nullptr && drop->proxy != nullptr) {
            // The input router hands the drop record to the drop's target and then to the drag's
            // source. The dragged element is a proxy copied from a slot, so a composer slot is
            // known by its item and by a source inside the composer; it detaches at that source
            // (once: a drop back onto the same place reaches the source twice). Anything else attaches where its drop completes.
            const UIElement& dragged = *drop->proxy;
            std::uint64_t item = kInvalidEntityInstanceID;
            const bool ownSlot = drop->source != nullptr &&
                                 (drop->source == m_composer || drop->source->IsDescendantOf(m_composer)) &&
                                 dragged.GetInstanceIDProperty(kSlotItem, item) && item != kInvalidEntityInstanceID;
            if (ownSlot) {
                // Dragged from one composer slot to another, the item does nothing at the new slot
                // and is detached when the source gets the record. On a second delivery it is no
                // longer in m_attached and is skipped.
                if (message.target == drop->source &&
                    std::find(m_attached.begin(), m_attached.end(), item) != m_attached.end()) {
                    DetachItem(item);
                    MailScripts::Get().PlaySound(127);
                }
            } else if (drop->CompletesAt(message.target)) {
                AttachItem(dragged, message.target);
            }
        } else if (message.type == kTextChanged || message.type == kKey) {
            if (message.param1 == kTabKey) m_tabOrder.MoveFocus(message.target);
            if (message.targetId == kSubjectLine) {
                // Turns true once the subject holds text and false again when it is emptied; a
                // target that is not a text element counts as empty.
                m_subjectEdited = !RefWString(AsText(message.target) != nullptr ? AsText(message.target)->GetText()
                                                                                 : RefWString())
                                       .IsEmpty();
                m_composer->SetBoolProperty(kSubjectTyped, m_subjectEdited);
                UpdateSendState();
            } else if (std::find(std::begin(kMoneyFields), std::end(kMoneyFields), message.targetId) !=
                       std::end(kMoneyFields)) {
                UpdateSendState();
            }
        } else if (message.type == kEditChanged && message.targetId == kRecipient) {
            // A changed recipient affects all three: which items may be attached, the postage, and
            // whether sending is possible.
            CheckAttachable();
            UpdatePostage();
            UpdateSendState();
        }
    }
    return UIMessageHandler::HandleMessage(message);
}
