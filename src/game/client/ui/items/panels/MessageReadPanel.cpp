#include "game/client/ui/items/panels/MessageReadPanel.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

namespace {

void Show(UIElement* element, bool shown)
{
    if (element != nullptr) element->SetVisible(shown);
}

} // namespace

MessageReadPanel::MessageReadPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game59::Subscribe(ECM_Game59::kId_1000012D, this);
    ECM_Game59::Subscribe(ECM_Game59::kId_100000AA, this);
}

MessageReadPanel::~MessageReadPanel()
{
    DetachAll();
}

void MessageReadPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindDescendant(kAttachmentList);
    m_attachmentList = list != nullptr ? dynamic_cast<UIElement_ListBox*>(list->IsA(7)) : nullptr;
}

void MessageReadPanel::ShowMessage(UIElement* owner, const MailMessage& message)
{
    m_owner = owner;
    if (WorldEntity* player = GetLocalPlayerEntity())
        if (UIElement* reply = FindDescendant(kReplyButton)) {
            const bool fromOther = message.GetId(MailMessage::kSenderId) != player->instanceID;
            const bool flagged = message.HasFlag(MailMessage::kFlagFaux) || message.HasFlag(MailMessage::kFlagSpam);
            reply->SetState(fromOther && !flagged ? kUsable : kUnusable);
        }
    UpdateActions(message);
    if (m_attachmentList != nullptr) m_attachmentList->ClearItems();
    if (message.HasAttachments()) FillAttachments(message);
    m_messageId = message.GetId(MailMessage::kMailId);
}

void MessageReadPanel::UpdateActions(const MailMessage& message)
{
    WorldEntity* player = GetLocalPlayerEntity();
    const bool cod = message.HasFlag(MailMessage::kFlagCashOnDelivery);
    const bool fromOther = player == nullptr || message.GetId(MailMessage::kSenderId) != player->instanceID;
    const bool pay = cod && fromOther;
    UIElement* take = FindDescendant(kTakeButton);
    UIElement* payButton = FindDescendant(kPayButton);
    if (take != nullptr && payButton != nullptr) {
        take->SetVisible(!pay);
        payButton->SetVisible(pay);
    }
    const std::int32_t owed = message.GetCODAmount();
    const std::int32_t money = std::max(message.GetMoney(), 0);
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
        if (id == kInvalidEntityInstanceID) continue;
        UIElement* created = manager->CreateElementFromMappedLayout(nullptr, kAttachmentLayoutKey, kAttachmentElement);
        auto* slot = created != nullptr ? dynamic_cast<ItemSlotElement*>(created->IsA(ItemSlotElement::kClassId)) : nullptr;
        if (slot == nullptr) {
            delete created;
            return;
        }
        slot->SetFromValue(message.GetAttachment(id));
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
        if (UIElement* removed = m_attachmentList->RemoveItem(slot)) removed->DestroyLater();
        return;
    }
}

void MessageReadPanel::OnMessageNotice(InstanceID message)
{
    if (message != m_messageId) return;
    if (UIElement* state = FindDescendant(kState)) state->SetState(kUsable);
}
