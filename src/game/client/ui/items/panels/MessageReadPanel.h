// MessageReadPanel (0x10000014): shows one received message, its reply-like action state by who
// sent it and what it carries (cash on delivery, money), and the items attached to it as a list of
// item slots. While it shows a message it hears of that message's attachments being taken (their
// slots leave the list, one slot per notice) and of the message changing (a marker switches).
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/NoticeFamily.h"

class MailMessage;
class UIElement_ListBox;

// The message notices the panel hears: a message changed, an attachment left a message.
class MessageNotices : public NoticeInterface {
public:
    virtual void OnMessageNotice(InstanceID message) = 0;
    virtual void OnAttachmentRemoved(InstanceID item, InstanceID message) = 0;
};

class MessageReadPanel : public MessageNotices, public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000014;
    static constexpr UIElementID kAttachmentList = 0x10003AFF, kReplyButton = 0x10000401, kState = 0x10000402,
                                 kTakeButton = 0x10000405, kPayButton = 0x10000FAD, kMoneyMarker = 0x10000403,
                                 kCodMarker = 0x10000FAF, kAmountView = 0x10000404;
    static constexpr UIElementID kAttachmentElement = 0x10003B2A;
    static constexpr std::uint32_t kAttachmentLayoutKey = 0x1000006B;
    static constexpr PropertyID kAttachmentItem = 0x10005E74;
    static constexpr StateID kUsable = 11, kUnusable = 18;

    MessageReadPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~MessageReadPanel() override;

    void UpdateChildren() override;

    void ShowMessage(UIElement* owner, const MailMessage& message);
    void UpdateActions(const MailMessage& message);
    void FillAttachments(const MailMessage& message);
    void OnMessageNotice(InstanceID message) override;
    void OnAttachmentRemoved(InstanceID item, InstanceID message) override;

    InstanceID GetMessageId() const { return m_messageId; }
    UIElement_ListBox* GetAttachmentList() const { return m_attachmentList; }

private:
    InstanceID m_messageId = kInvalidEntityInstanceID;
    UIElement* m_owner = nullptr;
    UIElement_ListBox* m_attachmentList = nullptr;
};
