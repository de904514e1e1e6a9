// MessageReadPanel (0x10000014): shows one received message, its reply-like action state by who
// sent it and what it carries (cash on delivery, money), and the items attached to it as a list of
// item slots. While it shows a message it hears of that message's attachments being taken (their
// slots leave the list, one slot per notice) and of the message changing (a marker switches).
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class MailMessage;
class UIElement_ListBox;

class MessageReadPanel : public ECM_Game59, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000014;
    static constexpr UIElementID kAttachmentList = 0x10003AFF, kReplyButton = 0x10000401, kState = 0x10000402,
                                 kTakeButton = 0x10000405, kPayButton = 0x10000FAD, kMoneyMarker = 0x10000403,
                                 kCodMarker = 0x10000FAF, kAmountView = 0x10000404;
    static constexpr UIElementID kAttachmentElement = 0x10003B2A;
    static constexpr std::uint32_t kAttachmentLayoutKey = 0x1000006B;
    static constexpr PropertyID kAttachmentItem = 0x10005E74;
    static constexpr StateID kUsable = 11, kUnusable = 18;

    // Hears every message's change and attachment notices from its construction on.
    MessageReadPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~MessageReadPanel() override;

    void UpdateChildren() override;

    void ShowMessage(UIElement* owner, const MailMessage& message);
    void UpdateActions(const MailMessage& message);
    void FillAttachments(const MailMessage& message);
    // A message changed; an attachment (item) left a message.
    void OnMessageNotice(InstanceID message);
    void OnAttachmentRemoved(InstanceID item, InstanceID message);
    void RecvNotice_1000012D(std::uint64_t message) override { OnMessageNotice(message); }
    void RecvNotice_100000AA(std::uint64_t item, std::uint64_t message) override { OnAttachmentRemoved(item, message); }

    InstanceID GetMessageId() const { return m_messageId; }
    UIElement_ListBox* GetAttachmentList() const { return m_attachmentList; }

private:
    InstanceID m_messageId = kInvalidEntityInstanceID;
    UIElement* m_owner = nullptr;
    UIElement_ListBox* m_attachmentList = nullptr;
};
