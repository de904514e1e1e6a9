// MessageReadPanel (0x10000014): shows one received message, its reply-like action state by who
// sent it and what it carries (cash on delivery, money), and the items attached to it as a list of
// item slots. While it shows a message it hears of that message's attachments being taken (their
// slots leave the list, one slot per notice) and of the message changing (a marker switches).
// The mailbox's letter windows are made of it: the letter window hands it its letter to show and,
// after each change, to update. An unread letter waits for the player's read report.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class MailMessage;
class UIElement_ListBox;

class MessageReadPanel : public ECM_Game59, public UIElement_Type14, public ECM_Game07, public EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x10000014;
    static constexpr UIElementID kAttachmentList = 0x10003AFF, kReplyButton = 0x10000401, kState = 0x10000402,
                                 kTakeButton = 0x10000405, kPayButton = 0x10000FAD, kMoneyMarker = 0x10000403,
                                 kCodMarker = 0x10000FAF, kAmountView = 0x10000404;
    static constexpr UIElementID kAttachmentElement = 0x10003B2A;
    static constexpr std::uint32_t kAttachmentLayoutKey = 0x1000006B;
    static constexpr PropertyID kAttachmentItem = 0x10005E74;
    static constexpr StateID kUsable = 11, kUnusable = 18;
    // The three texts: the message's first text, its sender (the player's own name when the
    // sender's does not resolve) and its third text, each as a variable of the mail table's token.
    static constexpr std::uint32_t kTextTable = 0x1000002E;
    static constexpr std::uint32_t kFirstToken = 0x0A40C212, kFirstVariable = 0x057A28A2;
    static constexpr std::uint32_t kSenderToken = 0x0488DA0F, kSenderVariable = 0x07E490A4;
    static constexpr std::uint32_t kThirdToken = 0x00F18604, kThirdVariable = 0x0896E9D4;
    // An attachment marked by 0x1000389D shows the image the mapped data gives for key 15 on its icon.
    static constexpr PropertyID kAttachmentMarked = 0x1000389D, kIconData = 0x10001CBF;
    static constexpr UIElementID kSlotIcon = 0x100000E4;
    static constexpr std::uint32_t kMarkedImageMap = 0x1000002B, kMarkedImageKey = 15;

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
    // The player read a letter: one report is all an unread letter waits for.
    void RecvNotice_100000F7(Entity* source, std::int32_t) override;
    // The local player: its going ends everything the panel hears from it.
    void OnEntityAttached(WorldEntity*) override {}
    void OnEntityDetached(WorldEntity* entity) override;

    // The texts the last ShowMessage built.
    const StringInfo& GetFirstText() const { return m_firstText; }
    const StringInfo& GetSenderText() const { return m_senderText; }
    const StringInfo& GetThirdText() const { return m_thirdText; }
    bool IsWaitingForRead() const { return m_readWatched != nullptr; }

    InstanceID GetMessageId() const { return m_messageId; }
    UIElement_ListBox* GetAttachmentList() const { return m_attachmentList; }

private:
    InstanceID m_messageId = kInvalidEntityInstanceID;
    UIElement* m_owner = nullptr;
    UIElement_ListBox* m_attachmentList = nullptr;
    StringInfo m_firstText, m_senderText, m_thirdText;
    Entity* m_readWatched = nullptr;
};
