// The letter composer of the mailbox window: its fields, attachments, money and postage, and
// the send.
#include <algorithm>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"
#include "game/client/ui/developer/AutoCompleteBox.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/mail/MailScripts.h"
#include "game/client/ui/mail/gmMailHandler.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/DecimalFieldText.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "platform/crt/Utf16.h"

namespace mail_composer {

constexpr std::uint32_t kItemKind = 2;
constexpr std::uint64_t kAttachSound = 125;
constexpr PropertyID kTooltipText = 1537;

// Binds a token to the window's text table, so the text resolves from there. Callers may then set
// variables on it, as AutoSubject and Reply do.
StringInfo ComposerText(std::uint32_t token)
{
    StringInfo text(token);
    text.SetTable(gmMailHandler::kTextTable);
    return text;
}

// Wraps typed text as a literal instead of a token, so what the player wrote is carried as it
// stands and isn't looked up in a text table.
StringInfo Literal(std::u16string_view text)
{
    StringInfo literal;
    literal.SetLiteral(RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())), false);
    return literal;
}

// Reads the text of either kind of field: the recipient may be an AutoCompleteBox or a plain text
// element. A null element or any other class reads as empty text, so callers can pass a
// FindInComposer result unchecked.
RefWString TextOf(UIElement* element)
{
    if (element == nullptr) return RefWString();
    if (auto* box = dynamic_cast<AutoCompleteBox*>(element)) return box->GetText();
    if (auto* text = dynamic_cast<UIElement_Text*>(element->IsA(16))) return text->GetText();
    return RefWString();
}

void SetStateOf(UIElement* element, std::uint32_t state)
{
    if (element != nullptr) element->SetState(state);
}

// Drop predicate for the slots and the body. It lets through kinds 2, 8 and 10, though AttachItem
// attaches only kind 2: the other two reach AttachItem and get its message instead of being
// refused without a word. The pointer must be a UIElement, since the cast is unchecked.
bool DraggedKindAccepted(const void* dragged, const UIElement&)
{
    const auto* element = static_cast<const UIElement*>(dragged);
    std::uint32_t kind = 0;
    return element != nullptr && element->GetEnumProperty(gmMailHandler::kDragKind, kind) &&
           (kind == 2 || kind == 8 || kind == 10);
}

// A slot's item lives in its kSlotItem property. A null slot, a missing property and an emptied
// slot all read as kInvalidEntityInstanceID, which is how the callers recognise a free slot.
InstanceID SlotItem(const UIElement* slot)
{
    std::uint64_t item = kInvalidEntityInstanceID;
    if (slot == nullptr || !slot->GetInstanceIDProperty(gmMailHandler::kSlotItem, item)) return kInvalidEntityInstanceID;
    return item;
}

Buffer<InstanceID> AsBuffer(const std::vector<InstanceID>& items)
{
    Buffer<InstanceID> buffer;
    for (const InstanceID item : items) buffer.PushBack(item);
    return buffer;
}

} // namespace mail_composer

using namespace mail_composer;

// Null both when the composer is closed and when the layout lacks the element, so every caller has
// to test the result.
UIElement* gmMailHandler::FindInComposer(UIElementID id) const
{
    return m_composer != nullptr ? m_composer->FindDescendant(id) : nullptr;
}

RefWString gmMailHandler::RecipientText() const
{
    return TextOf(FindInComposer(kRecipient));
}

// Looks the slots up anew on each call from the ids read in OpenComposer, so no slot pointer
// outlives the composer. Ids without an element are skipped; with the composer closed the result
// is empty.
std::vector<UIElement*> gmMailHandler::AttachmentSlots() const
{
    std::vector<UIElement*> slots;
    for (const UIElementID id : m_slotIds)
        if (UIElement* slot = FindInComposer(id)) slots.push_back(slot);
    return slots;
}

// Matches by the slot's kSlotItem property, not by position: the order of m_attached says nothing
// about which slot shows which item.
UIElement* gmMailHandler::SlotShowing(InstanceID item) const
{
    for (UIElement* slot : AttachmentSlots())
        if (SlotItem(slot) == item) return slot;
    return nullptr;
}

// Does nothing if the composer is already open, so what was typed and attached stays. m_composer
// is set first because every lookup below goes through it, and the slot ids are read before
// AttachmentSlots is used.
void gmMailHandler::OpenComposer()
{
    if (m_composer != nullptr) return;
    m_composer = QueryHost(kLayoutKey, kComposer);
    if (m_composer == nullptr) return;
    m_composer->SetVisible(true);
    m_subjectEdited = false;
    // The money fields take only characters of a decimal number; the subject and body get the name
    // filter instead.
    for (const UIElementID id : kMoneyFields)
        if (UIElement_Text* field = AsText(FindInComposer(id))) field->SetCharacterFilter(&IsDecimalFieldCharacter);
    for (const UIElementID id : {kSubjectLine, kBody})
        if (UIElement_Text* field = AsText(FindInComposer(id))) field->SetCharacterFilter(&NameCharFilter16);
    MailScripts& scripts = MailScripts::Get();
    m_slotIds.clear();
    PropertyValue slots;
    std::uint32_t count = 0;
    // The layout lists the attachment slots as an array property. A composer without that array
    // simply has no slots, and nothing can then be attached.
    if (m_composer->GetOwnProperties().Get(kSlotList, slots) && slots.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            std::uint32_t id = 0;
            std::int32_t signedId = 0;
            if (!slots.GetArrayElement(i, entry)) continue;
            // An id may be stored as unsigned, enum or signed. The comma expression makes the
            // signed case count as read whatever value the cast gives. An entry of another type is
            // left out.
            if (entry.GetUInt(id) || entry.GetEnum(id) || (entry.GetInt(signedId) && (id = static_cast<std::uint32_t>(signedId), true)))
                m_slotIds.push_back(id);
        }
    for (UIElement* slot : AttachmentSlots()) slot->SetDropPredicate(&DraggedKindAccepted);
    if (UIElement* body = FindInComposer(kBody)) body->SetDropPredicate(&DraggedKindAccepted);
    UpdatePostage();
    UpdateMoneyOptionButtons();
    UpdateSendState();
    if (auto* box = dynamic_cast<AutoCompleteBox*>(FindInComposer(kRecipient))) {
        std::vector<RefWString> names;
        scripts.SuggestedNames(names);
        box->ClearSuggestions();
        for (const RefWString& name : names) box->AddSuggestion(name);
    }
    WorldEntity* player = GetLocalPlayerEntity();
    if (UIElement* area = FindInComposer(kGuildArea))
        area->SetVisible(player != nullptr && scripts.MaySendGuildMail(player));
    // New Letter stays disabled while the composer is open; CloseComposer enables it again.
    SetStateOf(Find(kNewLetter), kDisabled);
    std::vector<UIElement*> fields;
    // Sets the Tab order: recipient, subject, body, then the money fields from the last of
    // kMoneyFields to the first. Fields the layout lacks are left out, so Tab never lands on a
    // null element.
    for (UIElementID id : {kRecipient, kSubjectLine, kBody, kMoneyFields[2], kMoneyFields[1], kMoneyFields[0]})
        if (UIElement* field = FindInComposer(id)) fields.push_back(field);
    m_tabOrder.SetElements(std::move(fields));
    m_tabOrder.SetInUse(true);
}

// Fills in the recipient and subject of an answer and puts the focus in the body. If the composer
// was already open, OpenComposer leaves it alone, so only these two fields are overwritten and a
// body or attachments already there remain.
void gmMailHandler::Reply(InstanceID mail)
{
    const auto found = m_letters.find(mail);
    if (found == m_letters.end()) return;
    // A copy, not a reference: the texts are still needed after OpenComposer and the field
    // updates, whatever happens to m_letters meanwhile.
    const MailMessage letter = found->second;
    OpenComposer();
    if (m_composer == nullptr) return;
    StringInfo subject = ComposerText(kReplyToken);
    subject.SetVariableStringInfo(kSubjectVariable, letter.GetText(MailMessage::kSubject));
    SetSubjectText(subject);
    const RefWString sender = letter.GetText(MailMessage::kSenderName).GetText(false);
    if (auto* box = dynamic_cast<AutoCompleteBox*>(FindInComposer(kRecipient)))
        box->SetText(sender);
    else if (UIElement_Text* text = AsText(FindInComposer(kRecipient)))
        text->SetLiteralText(sender);
    UpdateSendState();
    if (UIInputRouter* router = GetUIInputRouter())
        if (UIElement* body = FindInComposer(kBody)) router->SetKeyboardFocus(body);
}

// For subjects the composer writes itself. m_subject keeps the text with its token and variables,
// and is updated even when there is no subject field to show it.
void gmMailHandler::SetSubjectText(const StringInfo& text)
{
    m_subject = text;
    if (UIElement_Text* subject = AsText(FindInComposer(kSubjectLine))) subject->SetTextContent(text);
}

// Resets all composer state but leaves the New Letter button as it is. The watches go first, while
// m_attached still names the items; cleared earlier, the listeners would stay on those items.
// Calling it with the composer closed does no harm.
void gmMailHandler::CloseComposerElements()
{
    for (const InstanceID item : m_attached) WatchItem(item, false);
    m_attached.clear();
    m_codMode = false;
    m_subjectEdited = false;
    m_sendPending = false;
    if (m_composer != nullptr) NotifyHost(m_composer);
    m_composer = nullptr;
    m_slotIds.clear();
    m_tabOrder.SetElements({});
    m_tabOrder.SetInUse(false);
}

// Closes the composer and makes New Letter usable again, the counterpart of the disabling in
// OpenComposer.
void gmMailHandler::CloseComposer()
{
    CloseComposerElements();
    SetStateOf(Find(kNewLetter), kNormal);
}

// Adds or removes the stack-count listener and the item's notice subscription as a pair. Each id
// put in m_attached is watched, and detaching, clearing and closing undo it. An item whose entity
// can't be found is skipped.
void gmMailHandler::WatchItem(InstanceID item, bool watch)
{
    WorldEntity* entity = GetEntityByInstanceID(item);
    if (entity == nullptr) return;
    if (watch) {
        EntityProperties::AddListener(entity, kStackCount, this, true);
        ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    } else {
        EntityProperties::RemoveListener(entity, kStackCount, this);
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    }
}

// A changed stack count of an attached item can change the postage and whether the letter may be
// posted, so both are worked out again. Other properties are ignored.
void gmMailHandler::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (value.GetPropertyID() != kStackCount || m_composer == nullptr) return;
    UpdatePostage();
    UpdateSendState();
}

// Runs every refusal before touching any state, so a refused drop leaves slots, subject and
// postage as they were. A guild letter takes no items, and this is tested before the dragged
// element is even looked at.
void gmMailHandler::AttachItem(const UIElement& dragged, UIElement* target)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_composer == nullptr) return;
    MailScripts& scripts = MailScripts::Get();
    UIElement* guild = FindInComposer(kGuildOption);
    if (guild != nullptr && guild->GetState() == kChecked) {
        scripts.ShowGameMessage(kGuildNoItemsMessage);
        return;
    }
    std::uint32_t kind = 0;
    if (!dragged.GetEnumProperty(kDragKind, kind) || kind != kItemKind) {
        scripts.ShowGameMessage(kNotAnItemMessage);
        return;
    }
    std::uint64_t item = kInvalidEntityInstanceID;
    dragged.GetInstanceIDProperty(kDragItem, item);
    bool marker = false;
    // A nonzero result is the message explaining the refusal. The marker is an output, shown on
    // the slot further down; it depends on whether the recipient is known, so CheckAttachable sets
    // it again for each slot.
    if (const std::uint32_t message = scripts.CheckAttachable(player, item, IsKnownRecipient(), marker); message != 0) {
        scripts.ShowGameMessage(message);
        return;
    }
    // An item can be attached only once; dropping it again changes nothing and shows no message.
    if (std::find(m_attached.begin(), m_attached.end(), item) != m_attached.end()) return;
    const std::vector<UIElement*> slots = AttachmentSlots();
    UIElement* slot = nullptr;
    // A slot under the drop wins, even if it is taken; the target may be a part inside the slot,
    // hence the descendant test. Dropped on the body or elsewhere, the item goes to the first free
    // slot in layout order. With no free slot the drop is ignored.
    for (UIElement* candidate : slots)
        if (target != nullptr && (target == candidate || target->IsDescendantOf(candidate))) slot = candidate;
    if (slot == nullptr)
        for (UIElement* candidate : slots)
            if (SlotItem(candidate) == kInvalidEntityInstanceID) {
                slot = candidate;
                break;
            }
    if (slot == nullptr) return;
    // An item already in the chosen slot is detached in full, with its watch and its id in
    // m_attached. Just overwriting the slot would leave that item attached but no longer shown.
    if (const InstanceID shown = SlotItem(slot); shown != kInvalidEntityInstanceID) DetachItem(shown);
    m_attached.push_back(item);
    if (auto* itemSlot = dynamic_cast<ItemSlotElement*>(slot->IsA(ItemSlotElement::kClassId))) itemSlot->SetItemId(item);
    // SlotShowing and the search for a free slot read this property, so it must be set along with
    // the slot's picture.
    slot->SetInstanceIDProperty(kSlotItem, item);
    if (UIElement* mark = slot->FindDescendant(kSlotMarker)) mark->SetVisible(marker);
    WatchItem(item, true);
    if (!m_subjectEdited) AutoSubject();
    UpdatePostage();
    UpdateMoneyOptionButtons();
    UpdateSendState();
    scripts.PlaySound(kAttachSound);
}

void gmMailHandler::ClearSlot(UIElement& slot)
{
    if (auto* itemSlot = dynamic_cast<ItemSlotElement*>(slot.IsA(ItemSlotElement::kClassId))) itemSlot->ClearSlot();
    slot.SetInstanceIDProperty(kSlotItem, kInvalidEntityInstanceID);
    if (UIElement* mark = slot.FindDescendant(kSlotMarker)) mark->SetVisible(false);
}

// Detaches one item and refreshes what depends on the attachments. An id that isn't attached is
// ignored, so nothing is unwatched twice. Removing A from {A, B, C} leaves {C, B}; the slots of B
// and C don't move.
void gmMailHandler::DetachItem(InstanceID item)
{
    const auto at = std::find(m_attached.begin(), m_attached.end(), item);
    if (at == m_attached.end()) return;
    if (UIElement* slot = SlotShowing(item)) ClearSlot(*slot);
    WatchItem(item, false);
    // The last id takes the place of the one that goes.
    *at = m_attached.back();
    m_attached.pop_back();
    if (!m_subjectEdited) AutoSubject();
    UpdatePostage();
    UpdateMoneyOptionButtons();
    UpdateSendState();
}

// Empties every slot in one go and refreshes once at the end, where calling DetachItem for each
// item would refresh every time. The watches are removed before the list that names the items is
// cleared.
void gmMailHandler::ClearAttachments()
{
    for (const InstanceID item : m_attached) WatchItem(item, false);
    m_attached.clear();
    // Cleared before UpdateMoneyOptionButtons runs, so that call finds COD mode already off and
    // leaves the money fields alone; OnGuildOptionChanged clears them itself.
    m_codMode = false;
    if (!m_subjectEdited) SetSubjectText(StringInfo());
    for (UIElement* slot : AttachmentSlots()) ClearSlot(*slot);
    UpdatePostage();
    UpdateMoneyOptionButtons();
    UpdateSendState();
}

// Writes a subject from the number of attached items, or an empty one when none are left: with
// three items the text's variable is 3. Callers ask m_subjectEdited first, so a subject the player
// typed isn't replaced.
void gmMailHandler::AutoSubject()
{
    if (m_attached.empty()) {
        SetSubjectText(StringInfo());
        return;
    }
    StringInfo subject = ComposerText(kAutoSubjectToken);
    subject.SetIntVariable(kAutoSubjectVariable, static_cast<std::int64_t>(m_attached.size()));
    SetSubjectText(subject);
}

// Refreshes only the slot markers, for a recipient that may have changed. The message number is
// dropped: nothing is shown and no item is detached here.
void gmMailHandler::CheckAttachable()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const bool known = IsKnownRecipient();
    for (UIElement* slot : AttachmentSlots()) {
        const InstanceID item = SlotItem(slot);
        if (item == kInvalidEntityInstanceID) continue;
        bool marker = false;
        MailScripts::Get().CheckAttachable(player, item, known, marker);
        if (UIElement* mark = slot->FindDescendant(kSlotMarker)) mark->SetVisible(marker);
    }
}

// Lowers each UTF-16 unit before the lookup, so case doesn't matter as long as the names in
// m_knownRecipients are stored in lower case. The answer feeds the postage, the item check and the
// right to post.
bool gmMailHandler::IsKnownRecipient() const
{
    std::u16string name(RecipientText().GetView());
    for (char16_t& c : name) c = platform::ToLowerW(c);
    return m_knownRecipients.count(name) != 0;
}

void gmMailHandler::UpdatePostage()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_composer == nullptr || player == nullptr) return;
    DID record = InvalidDID;
    std::uint32_t amount = 0;
    // A failed query may leave its outputs half set, so both are reset. The composer then shows no
    // record, an amount of 0 and the no-postage tooltip.
    if (!MailScripts::Get().Postage(player, AsBuffer(m_attached), IsKnownRecipient(), record, amount)) {
        record = InvalidDID;
        amount = 0;
    }
    if (UIElement* view = FindInComposer(kPostageRecord))
        if (auto* records = dynamic_cast<RecordViewElement*>(view->IsA(RecordViewElement::kClassId)))
            records->SetRecordId(record);
    if (UIElement* display = FindInComposer(kPostage)) {
        if (auto* cost = dynamic_cast<CurrencyCostElement*>(display)) cost->SetAmount(amount);
        display->SetStringInfoProperty(kTooltipText, ComposerText(amount != 0 ? kPostageToken : kNoPostageToken));
    }
    UpdateAffordability(amount);
}

// Hides Send rather than disabling it when the wallet can't cover the postage; UpdateSendState
// handles disabling separately. With a cost of 30 and a balance of 20, Send is hidden and both
// markers show; with a balance of 30, Send shows with only the postage marker. A cost of 0 never
// asks for the balance.
void gmMailHandler::UpdateAffordability(std::uint32_t cost)
{
    const std::uint32_t balance = cost > 0 ? MailScripts::Get().Balance(m_wallet) : 0;
    const bool insufficient = cost > 0 && balance < cost;
    if (UIElement* send = FindInComposer(kSend)) send->SetVisible(!insufficient);
    if (UIElement* marker = FindInComposer(kShortMarker)) marker->SetVisible(insufficient);
    if (UIElement* marker = FindInComposer(kPostageMarker)) marker->SetVisible(cost > 0);
}

// Only the balance has changed, so the amount already on display is compared again without a new
// postage query. Notices for other wallets are ignored.
void gmMailHandler::RecvNotice_100003C2(std::int32_t wallet, std::int32_t, std::int32_t)
{
    if (m_composer == nullptr || wallet != m_wallet) return;
    std::uint32_t amount = 0;
    if (auto* cost = dynamic_cast<CurrencyCostElement*>(FindInComposer(kPostage))) amount = cost->GetAmount();
    UpdateAffordability(amount);
    UpdateSendState();
}

void gmMailHandler::RecvNotice_100000F7(Entity*, std::int32_t)
{
    if (m_composer != nullptr) UpdateSendState();
}

// A COD price needs an item to be paid for, so both COD controls are enabled only while something
// is attached. With the last item gone the mode falls back to sending money.
void gmMailHandler::UpdateMoneyOptionButtons()
{
    if (!m_attached.empty()) {
        SetStateOf(FindInComposer(kCodOption), m_codMode ? kChecked : kNormal);
        SetStateOf(FindInComposer(kCodControl), kNormal);
        return;
    }
    SetStateOf(FindInComposer(kCodOption), kDisabled);
    SetStateOf(FindInComposer(kCodControl), kDisabled);
    if (UIElement* mode = FindInComposer(kMoneyMode)) mode->SetEnumProperty(kMoneyModeValue, kMoneyOption);
    if (m_codMode) {
        m_codMode = false;
        // The number typed was a price to ask for. Left in the fields, it would now be read as
        // money to send.
        ClearMoneyFields();
    }
}

// Any id other than kCodOption selects the money mode. The send state is refreshed because the
// typed amount counts as money to send in one mode but not in the other.
void gmMailHandler::SetCodMode(UIElementID clicked)
{
    m_codMode = clicked == kCodOption;
    UpdateSendState();
}

// Checking the option writes the guild's name as recipient, closes that field and removes money
// and items. Unchecking empties the recipient and opens everything again. If the name doesn't
// resolve, the recipient stays empty but open.
void gmMailHandler::OnGuildOptionChanged()
{
    UIElement* option = FindInComposer(kGuildOption);
    const bool checked = option != nullptr && option->GetState() == kChecked;
    UIElement* recipient = FindInComposer(kRecipient);
    StringInfo name;
    if (checked) name = MailScripts::Get().GuildName(GetLocalPlayerEntity());
    const bool named = checked && name.Resolve(true, false);
    const RefWString text = named ? name.GetText(false) : RefWString();
    if (auto* box = dynamic_cast<AutoCompleteBox*>(recipient))
        box->SetText(text);
    else if (UIElement_Text* field = AsText(recipient))
        field->SetLiteralText(text);
    if (recipient != nullptr) recipient->SetBoolProperty(kRecipientOpen, !named);
    if (checked) {
        ClearMoneyFields();
        ShowMoneyFields(false);
        EnableAttachmentSlots(false);
        ClearAttachments();
    } else {
        EnableAttachmentSlots(true);
        ShowMoneyFields(true);
    }
    UpdateSendState();
}

// Each amount is filed under the denomination held by the element at the same index of
// kDenominations, so the two arrays must keep the same order. TotalMoney turns the amounts into
// one sum. With "3" in the first field and "x" in the second, only the 3 is counted.
std::uint32_t gmMailHandler::ReadMoneyFields()
{
    CounterTable amounts;
    for (std::size_t i = 0; i < std::size(kMoneyFields); ++i) {
        // Held in a named variable because the trimmed view below points into this text.
        const RefWString text = TextOf(FindInComposer(kMoneyFields[i]));
        DataID denomination(InvalidDID);
        if (UIElement* holder = FindInComposer(kDenominations[i]))
            if (!holder->GetDataIDProperty(kDenomination, denomination)) denomination = DataID(InvalidDID);
        // A text that is not a number adds nothing; a sum that would wrap is dropped.
        if (const std::optional<std::uint32_t> value = ReadDecimalField(TrimFieldText(text.GetView())))
            amounts.Add(denomination.did, *value);
    }
    return MailScripts::Get().TotalMoney(amounts);
}

void gmMailHandler::ClearMoneyFields()
{
    for (const UIElementID id : kMoneyFields)
        if (UIElement_Text* field = AsText(FindInComposer(id))) field->SetLiteralText(RefWString());
}

void gmMailHandler::ShowMoneyFields(bool shown)
{
    for (const UIElementID id : kMoneyFields)
        if (UIElement* field = FindInComposer(id)) field->SetVisible(shown);
}

void gmMailHandler::EnableAttachmentSlots(bool enabled)
{
    for (UIElement* slot : AttachmentSlots()) slot->SetState(enabled ? kNormal : kDisabled);
}

// Gathers every reason against sending, not just the first, so the player sees them all at once.
// It has to run after any change to the recipient, subject, items, money, mode or wallet, since
// nothing here is watched.
void gmMailHandler::UpdateSendState()
{
    if (m_composer == nullptr) return;
    std::vector<StringInfo> reasons;
    if (TrimFieldText(RecipientText().GetView()).empty()) reasons.push_back(ComposerText(kNoRecipientToken));
    const RefWString subject = TextOf(FindInComposer(kSubjectLine));
    if (TrimFieldText(subject.GetView()).empty())
        reasons.push_back(ComposerText(kNoSubjectToken));
    UIElement* guild = FindInComposer(kGuildOption);
    if (guild != nullptr && guild->GetState() == kChecked && !m_attached.empty())
        reasons.push_back(ComposerText(kGuildItemsToken));
    WorldEntity* player = GetLocalPlayerEntity();
    // A COD price isn't paid by the sender, so it isn't counted as money that goes out with the
    // letter.
    const std::uint32_t money = m_codMode ? 0 : ReadMoneyFields();
    if (player == nullptr || !MailScripts::Get().MayPost(player, AsBuffer(m_attached), money, IsKnownRecipient()))
        reasons.push_back(ComposerText(kNotAllowedToken));
    StringInfo reason = reasons.empty() ? StringInfo() : reasons.front();
    // Texts can be joined only two at a time, so the result so far is joined with the next:
    // reasons A, B and C become (A, B), then ((A, B), C).
    for (std::size_t i = 1; i < reasons.size(); ++i) {
        StringInfo joined;
        display_texts::JoinTwoTexts(reason, reasons[i], joined);
        reason = joined;
    }
    m_sendReason = reason;
    // A send on its way keeps the button disabled until its result comes.
    m_sendEnabled = reasons.empty() && !m_sendPending;
    UIElement* send = FindInComposer(kSend);
    if (m_sendEnabled)
        SetElementDisabledReason(send, StringInfo());
    else
        SetElementDisabledReason(send, reasons.empty() ? ComposerText(kNotAllowedToken) : m_sendReason);
}

// Checks again what the button's state already covers in part, and shows a message for a refusal.
// Each early return comes before m_sendPending is set, so the composer stays usable after it.
void gmMailHandler::Send()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_composer == nullptr || player == nullptr || m_sendPending) return;
    MailScripts& scripts = MailScripts::Get();
    const bool known = IsKnownRecipient();
    const Buffer<InstanceID> items = AsBuffer(m_attached);
    // Asks about the items and recipient alone, with money as 0; money that is really sent is
    // checked below through CanAfford and Availability.
    if (!scripts.MayPost(player, items, 0, known)) {
        scripts.ShowGameMessage(kCannotSendMessage);
        return;
    }
    const StringInfo recipient = Literal(RecipientText().GetView());
    const RefWString typedSubject = TextOf(FindInComposer(kSubjectLine));
    const StringInfo subject = Literal(TrimFieldText(typedSubject.GetView()));
    const RefWString typedBody = TextOf(FindInComposer(kBody));
    const StringInfo body = Literal(TrimFieldText(typedBody.GetView()));
    const std::uint32_t amount = ReadMoneyFields();
    // The same fields serve both modes, so at most one of money and cod is nonzero: with 50 typed,
    // COD mode gives money 0 and cod 50, money mode the reverse.
    const std::uint32_t money = m_codMode ? 0 : amount;
    if (money > 0) {
        if (!scripts.CanAfford(player, money)) {
            scripts.ShowGameMessage(kCannotSendMessage);
            return;
        }
        if (const std::uint32_t message = scripts.Availability(player); message != 0) {
            scripts.ShowGameMessage(message);
            return;
        }
    }
    const std::uint32_t cod = m_codMode ? amount : 0;
    if (cod != 0 && m_attached.empty()) {
        scripts.ShowGameMessage(kCodNeedsItemMessage);
        return;
    }
    UIElement* guild = FindInComposer(kGuildOption);
    const bool toGuild = guild != nullptr && guild->GetState() == kChecked;
    // Set before the call, so a result that arrived during it would not be overwritten afterwards.
    // UpdateSendState then disables the button, and the test at the top turns away a second send.
    m_sendPending = true;
    scripts.Send(player, m_mailbox, recipient, subject, body, money, cod, items, toGuild, known);
    UpdateSendState();
    SetStateOf(Find(kNewLetter), kNormal);
}

// A letter that was sent closes the composer. After a failure everything typed and attached stays,
// and the button is enabled again if no other reason stands against it.
void gmMailHandler::OnSendResult(bool sent)
{
    m_sendPending = false;
    if (sent)
        CloseComposer();
    else
        UpdateSendState();
}
