/*
 * Fills the panel's widgets from one letter in a single pass through ShowMessage: the texts, then
 * the buttons and money through UpdateActions, then the item slots through FillAttachments. The
 * letter itself is not kept, just its id in m_messageId, which the change and attachment notices
 * are later matched against. The attachment list is found in UpdateChildren, so that must have run
 * before ShowMessage for slots to appear. A separate watch on the local player, m_readWatched,
 * lasts until a read notice comes, another letter is shown or the player goes.
 */
#include "game/client/ui/items/panels/MessageReadPanel.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/panels/records/RecordRowTexts.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

namespace {

// Accepts null, so a layout that lacks the child needs no check at the call.
void Show(UIElement* element, bool shown)
{
    if (element != nullptr) element->SetVisible(shown);
}

StringInfo MailText(std::uint32_t token, std::uint32_t variable, const StringInfo& value)
{
    StringInfo text;
    text.SetTokenAndTable(token, MessageReadPanel::kTextTable);
    text.SetVariableStringInfo(variable, value);
    return text;
}

// A letter as the row state reads it: its items can be taken (first test), freely unless cash is
// owed on delivery (second), and what is owed (third, the amount) must be at hand.
class LetterRecord final : public RecordRowRecord {
public:
    // Holds the letter by reference, so a record must not outlive the letter it was made from.
    explicit LetterRecord(const MailMessage& letter) : m_letter(letter) {}
    double TimeStamp() const override { return 0.0; }
    bool FirstTest() const override { return m_letter.HasAttachments(); }
    // The exact opposite of the third test, so one of the two holds for any letter, with items or
    // without.
    bool SecondTest() const override { return !ThirdTest(); }
    bool ThirdTest() const override { return m_letter.HasFlag(MailMessage::kFlagCashOnDelivery); }
    std::uint32_t RequiredAmount() const override
    {
        // Clamped before the cast: an amount of -1 would otherwise become 4294967295 as an
        // unsigned word.
        return static_cast<std::uint32_t>(std::max(m_letter.GetCODAmount(), 0));
    }

private:
    const MailMessage& m_letter;
};

} // namespace

MessageReadPanel::MessageReadPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // These subscriptions are not tied to one letter; the handlers compare the notice's message id
    // with m_messageId and drop the rest.
    ECM_Game59::Subscribe(ECM_Game59::kId_1000012D, this);
    ECM_Game59::Subscribe(ECM_Game59::kId_100000AA, this);
}

MessageReadPanel::~MessageReadPanel()
{
    UnbindWatcher();
    DetachAll();
}

void MessageReadPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindDescendant(kAttachmentList);
    // A child that is missing or is not a list box leaves the pointer null, and the methods that
    // use the list test for that.
    m_attachmentList = list != nullptr ? dynamic_cast<UIElement_ListBox*>(list->IsA(7)) : nullptr;
    // UpdateChildren can run again on the same panel; the test keeps a watcher that is already
    // bound.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

void MessageReadPanel::OnEntityDetached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    // The watched pointer is cleared here because ShowMessage would otherwise try to unsubscribe
    // from an entity that has gone.
    if (AsNoticeEntity(entity) == m_readWatched) m_readWatched = nullptr;
    StopListening(AsNoticeEntity(entity));
}

void MessageReadPanel::RecvNotice_100000F7(Entity* source, std::int32_t)
{
    // Without a pending watch m_readWatched is null, so a late notice or one from another entity
    // falls out here.
    if (source == nullptr || source != m_readWatched) return;
    ECM_Game07::UnsubscribeFromSource(source, ECM_Game07::kId_100000F7, this);
    m_readWatched = nullptr;
}

void MessageReadPanel::ShowMessage(UIElement* owner, const MailMessage& message)
{
    m_owner = owner;
    WorldEntity* local = GetLocalPlayerEntity();
    m_firstText = MailText(kFirstToken, kFirstVariable, message.GetText(MailMessage::kSubject));
    StringInfo sender = message.GetText(MailMessage::kSenderName);
    // A sender that does not resolve is overwritten with the local player's name before it goes
    // into the sender text.
    if (!sender.Resolve(false, false)) GetEntityName(sender, local);
    m_senderText = MailText(kSenderToken, kSenderVariable, sender);
    m_thirdText = MailText(kThirdToken, kThirdVariable, message.GetText(MailMessage::kRecipientName));
    FillRecordRowTexts(*this, m_firstText, StringInfo{});
    if (auto* text = AsTextElement(FindChildElementOfType16(this, RecordRowTexts::kSecondPlain)))
        text->SetTextContent(m_senderText);
    if (auto* text = AsTextElement(FindChildElementOfType16(this, RecordRowTexts::kSecondFiltered))) {
        StringInfo filtered(m_thirdText);
        ApplyTabooFilter(RecordRowTexts::kTabooMode, &filtered);
        text->SetTextContent(filtered);
    }
    // Replying needs another sender and neither the faux nor the spam flag. With no local player
    // the sender can't be compared, and the button keeps the state it had.
    if (WorldEntity* player = local)
        if (UIElement* reply = FindDescendant(kReplyButton)) {
            const bool fromOther = message.GetId(MailMessage::kSenderId) != player->instanceID;
            const bool flagged = message.HasFlag(MailMessage::kFlagFaux) || message.HasFlag(MailMessage::kFlagSpam);
            reply->SetState(fromOther && !flagged ? kUsable : kUnusable);
        }
    // The letter's body is not shown: its text is the letter's own (0x10000E8A), but nothing
    // names the read panel's child that would show it. The letter window's ids have none, the
    // text setters the panel uses carry no ids, and the one body field of the mail windows
    // (0x1000040F) is the composer's, not this panel's.
    UpdateActions(message);
    // The list is emptied even when the new letter carries nothing, as FillAttachments only
    // appends and the last letter's slots would stay.
    if (m_attachmentList != nullptr) m_attachmentList->ClearItems();
    if (message.HasAttachments()) FillAttachments(message);
    m_messageId = message.GetId(MailMessage::kMailId);
    // The watch for the letter shown before is dropped first. A letter that is already read
    // therefore leaves no watch behind, and an unread one gets a single fresh subscription.
    if (m_readWatched != nullptr) {
        ECM_Game07::UnsubscribeFromSource(m_readWatched, ECM_Game07::kId_100000F7, this);
        m_readWatched = nullptr;
    }
    if (local != nullptr && !message.IsRead()) {
        m_readWatched = AsNoticeEntity(local);
        ECM_Game07::SubscribeToSource(m_readWatched, ECM_Game07::kId_100000F7, this);
    }
}

// Chooses between taking and paying, then fills the state button, the markers and the amount. It
// touches neither the texts nor the slots, so it can be called alone when a shown letter's money
// or flags change.
void MessageReadPanel::UpdateActions(const MailMessage& message)
{
    WorldEntity* player = GetLocalPlayerEntity();
    const bool cod = message.HasFlag(MailMessage::kFlagCashOnDelivery);
    // An unknown player counts as someone other than the sender, so a cash on delivery letter then
    // offers payment.
    const bool fromOther = player == nullptr || message.GetId(MailMessage::kSenderId) != player->instanceID;
    const bool pay = cod && fromOther;
    UIElement* take = FindDescendant(kTakeButton);
    UIElement* payButton = FindDescendant(kPayButton);
    // The buttons are switched as a pair, so that exactly one is visible; if either is missing,
    // the other keeps its visibility. A cash on delivery letter from someone else shows pay, while
    // the player's own shows take.
    if (take != nullptr && payButton != nullptr) {
        take->SetVisible(!pay);
        payButton->SetVisible(pay);
    }
    const LetterRecord record(message);
    // The record looks at the cash on delivery flag alone and not at the sender, unlike the button
    // pair above.
    if (const UIElement* state = FillRecordState(*this, record))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MessageReadPanel 0x%08X: the letter's state button takes state %u (%s)\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(state->GetState()),
                         !record.FirstTest()    ? "nothing to take"
                         : record.SecondTest() ? "its items free to take"
                                               : "cash owed first");
    const std::int32_t owed = message.GetCODAmount();
    const std::int32_t money = std::max(message.GetMoney(), 0);
    // Attached money is marked just when nothing is owed. With 250 attached and no cash on
    // delivery, this marker shows and the view below gets 250; with the flag set and 500 owed, the
    // other marker shows and the view gets 500, whatever money is attached.
    Show(FindDescendant(kMoneyMarker), owed == 0 && money != 0);
    Show(FindDescendant(kCodMarker), cod);
    if (UIElement* amount = FindDescendant(kAmountView))
        if (auto* view = dynamic_cast<RecordViewElement*>(amount->IsA(RecordViewElement::kClassId))) {
            view->SetRecordId(static_cast<std::uint32_t>(cod ? owed : money));
            view->Refresh();
        }
}

void MessageReadPanel::FillAttachments(const MailMessage& message)
{
    UIElementManager* manager = GetUIElementManager();
    if (m_attachmentList == nullptr || manager == nullptr) return;
    const Buffer<InstanceID> ids = message.GetAttachmentIDs();
    for (InstanceID id : ids) {
        // Invalid ids are passed over and get no slot.
        if (id == kInvalidEntityInstanceID) continue;
        UIElement* created = manager->CreateElementFromMappedLayout(nullptr, kAttachmentLayoutKey, kAttachmentElement);
        auto* slot = created != nullptr ? dynamic_cast<ItemSlotElement*>(created->IsA(ItemSlotElement::kClassId)) : nullptr;
        // An element of the wrong class was never handed to the list, so it is deleted here. The
        // loop ends rather than going on, since the remaining ids would ask for the same layout
        // and element.
        if (slot == nullptr) {
            delete created;
            return;
        }
        const PropertyValue attachment = message.GetAttachment(id);
        const PropertyCollection* bag = attachment.GetSubCollection();
        bool marked = false;
        // The image changes only if the attachment has fields, the mark is present and true, the
        // slot has an icon and the mapped image is found; otherwise the icon is left alone.
        if (bag != nullptr && bag->GetBool(kAttachmentMarked, marked) && marked)
            if (UIElement* icon = slot->FindDescendant(kSlotIcon)) {
                DID image;
                if (TryLookupMappedDID(kMarkedImageMap, kMarkedImageKey, image))
                    icon->SetDataIDProperty(kIconData, DataID{image});
            }
        // A received letter's items are taken with the panel's own buttons, never dragged out of
        // it, whatever the slot's layout says. (The slot's option bytes are left as the layout
        // gives them: nothing in the slot's fields says which of them is the one to set.)
        slot->SetFlags1(UIElement::kF1Draggable, false);
        slot->SetFromValue(attachment);
        // OnAttachmentRemoved finds the slot again by this property, so a slot without it would
        // stay in the list after its item was taken.
        slot->SetInstanceIDProperty(kAttachmentItem, id);
        m_attachmentList->AppendItem(slot);
    }
}

void MessageReadPanel::OnAttachmentRemoved(InstanceID item, InstanceID message)
{
    if (message != m_messageId || m_attachmentList == nullptr) return;
    for (std::int32_t i = 0; i < m_attachmentList->GetItemCount(); ++i) {
        UIElement* slot = m_attachmentList->GetItem(i);
        std::uint64_t id = kInvalidEntityInstanceID;
        if (slot == nullptr || slot->IsA(ItemSlotElement::kClassId) == nullptr ||
            !slot->GetInstanceIDProperty(kAttachmentItem, id) || id != item)
            continue;
        // The element is taken out of the list before it is destroyed, and the return ends the
        // walk because the count and the later indices have changed by then.
        if (UIElement* removed = m_attachmentList->RemoveItem(slot)) removed->DestroyLater();
        return;
    }
}

void MessageReadPanel::OnMessageNotice(InstanceID message)
{
    // The notice carries just an id, so the texts, buttons and slots stay as they are until the
    // holder of the letter passes it in again.
    if (message == m_messageId) SetChildLookByFlag(this, true);
}
