// gmMailHandler: the player's mailbox window and its letter composer. It opens when the player
// uses a mailbox (notice 0x100000BA), lists the letters the server sends newest first (by mail
// id), opens up to four of them in letter windows, takes a letter's items and money (asking first
// for a cash-on-delivery price), deletes letters and reports spam; the composer writes and sends
// a letter with money or a COD price and attached items. Every action goes to the player's mail
// scripts, which answer with mail notices; the window keeps only a copy of each letter.
//
// Letters come from other players: senders, subjects and bodies are shown only as variables of
// the window's own texts (the subject through the taboo filter), negative money reads as 0 and
// only the first attachment (or the several-attachments marker) is shown. Leaving the mailbox's
// range, or hiding the window, closes its pending dialogs, every letter window and the composer.
// A dialog's answer clears only its own pending number; the spam dialog keeps the letter it was
// asked about. One send is in flight at a time: the Send button stays disabled from the send
// until its result. One instance lives under the in-game root. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/mail/LetterWindow.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"

class UIElement;
class UIElement_ListBox;
class UIElement_Text;
class WorldEntity;

class gmMailHandler : public UIMessageHandler,
                      public ECM_Game59,
                      public ECM_Session,
                      public ECM_Client,
                      public ECM_Game06,
                      public ECM_Game15,
                      public ECM_Physics,
                      public ECM_Game08,
                      public ECM_Game07,
                      public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000006B;
    static constexpr std::uint32_t kRootKey = 0x10000242;
    // The window and its letter list.
    static constexpr UIElementID kRoot = 0x100003E5, kList = 0x100003E9, kDelete = 0x100003EC, kNewLetter = 0x100003ED,
                                 kClose = 0x100003F0, kReportSpam = 0x100014A2;
    // A letter's row and its parts.
    static constexpr UIElementID kItem = 0x100003F1, kSender = 0x100003F3, kSubject = 0x100003F4,
                                 kExpiry = 0x100003F5, kStateIcon = 0x100003F6, kAttachment = 0x100003F7,
                                 kAttachments = 0x10003B22, kMoney = 0x100003F8, kCod = 0x10001400;
    // The composer.
    static constexpr UIElementID kComposer = 0x1000040A, kRecipient = 0x10000411, kSubjectLine = 0x10000415,
                                 kBody = 0x1000040F, kSend = 0x10000417, kCloseComposer = 0x10000418,
                                 kCloseComposer2 = 0x10000426, kGuildArea = 0x1000041A, kGuildOption = 0x1000041C,
                                 kCodOption = 0x1000041E, kMoneyOption = 0x10000FAB, kCodControl = 0x1000041F,
                                 kMoneyMode = 0x10000FAC, kPostageRecord = 0x10000413, kPostage = 0x10003A94,
                                 kShortMarker = 0x10003B31, kPostageMarker = 0x10003B2D, kDropTarget = 0x1000040B,
                                 kSlotMarker = 0x10003B2E;
    static constexpr UIElementID kMoneyFields[3] = {0x1000011F, 0x10000123, 0x10000127};
    static constexpr UIElementID kDenominations[3] = {0x1000011D, 0x10000121, 0x10000125};

    // Row properties: the letter's mail id and its COD flag.
    static constexpr PropertyID kRowMailId = 0x100014A2, kRowCod = 0x10001622;
    // Composer properties.
    static constexpr PropertyID kSubjectTyped = 0x100010DA, kSlotList = 0x10005E96, kSlotItem = 0x10005E74,
                                kDenomination = 0x10000416, kMoneyModeValue = 750, kGuildName = 0x1000058E,
                                kRecipientOpen = 759;
    // Drags and attachment rows.
    static constexpr PropertyID kDragKind = 0x10000320, kDragItem = 0x100013BF, kStackCount = 0x10000E7B,
                                kAttachmentItem = 0x10002897, kAttachmentData = 0x10002896,
                                kAttachmentWord = 0x10000421, kAttachmentProperties = 0x100012C5;

    static constexpr std::uint32_t kTextTable = 0x1000002E;
    static constexpr std::uint32_t kSenderToken = 0x0F196AE2, kSenderVariable = 0x057A28A2, kSubjectToken = 0x028B0954,
                                   kSubjectVariable = 0x0896E9D4, kReplyToken = 0x05B85864,
                                   kAutoSubjectToken = 0x0789DBD4, kAutoSubjectVariable = 0x539D,
                                   kCannotDeleteToken = 0x075B98B4, kDeleteToken = 0x0750C83D,
                                   kSpamToken = 0x0B6BFDFD, kPostageToken = 0x0EB696D4, kNoPostageToken = 0x03549CD4;
    static constexpr std::uint32_t kNoRecipientToken = 0x0CBFB507, kNoSubjectToken = 0x0EC30057,
                                   kGuildItemsToken = 0x0E9CA514, kNotAllowedToken = 0x06146349;
    static constexpr std::uint32_t kGuildNoItemsMessage = 0x10000041, kNotAnItemMessage = 0x10000153,
                                   kCannotSendMessage = 0x1000001F, kCodNeedsItemMessage = 0x10000042;
    // Row state icons.
    static constexpr std::uint32_t kIconSpam = 0x10000177, kIconRead = 0x10000086, kIconReadGuild = 0x10000084,
                                   kIconUnreadGuild = 0x10000085, kIconUnreadPlain = 0x10000122,
                                   kIconUnread = 0x10000087, kAdminRow = 0x10000083;
    // Visual states of buttons and options.
    static constexpr std::uint32_t kNormal = 11, kDisabled = 18, kChecked = 7;
    static constexpr std::uint32_t kNewMailIndicator = 14;
    static constexpr std::int32_t kShownSignal = 63, kNewMailSignal = 116;
    static constexpr std::uint32_t kMaxLetterWindows = 4;

    explicit gmMailHandler(UIMessageHandlerBase* host);
    ~gmMailHandler() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    // The mail notices.
    void RecvNotice_1000015F() override { SetState(false); }
    void RecvNotice_10000191(bool sent) override { OnSendResult(sent); }
    void RecvNotice_100000BA(std::uint64_t mailbox) override { OpenMailbox(mailbox); }
    void RecvNotice_10000192(NoticeObjectList* letters) override;
    void RecvNotice_10000005(std::uint64_t mail) override { RemoveLetter(mail); }
    void RecvNotice_1000017B(NoticeObject* letter) override;
    // The session, dialogs, windows, range and the player's and attached items' going.
    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t target) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100003C2(std::int32_t wallet, std::int32_t, std::int32_t) override;
    void RecvNotice_100000F7(Entity*, std::int32_t) override;
    // PropertyObserver: an attached item's stack count.
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // The mailbox.
    void OpenMailbox(InstanceID mailbox);
    void CloseMailbox();
    void SetLetters(const List<MailMessage>& letters);
    void UpdateLetter(const MailMessage& letter);
    void RemoveLetter(InstanceID mail);
    void OnSendResult(bool sent);
    const MailMessage* FindLetter(InstanceID mail) const;
    void OpenLetter(InstanceID mail);
    void CloseLetterWindow(InstanceID mail);
    void CloseAllLetterWindows();
    void TakeAttachments(LetterWindow& window);
    void TakeMoney(LetterWindow& window);
    void RequestReturn(LetterWindow& window);
    // The letter of the window, else the selected row's.
    void AskDeleteLetter(LetterWindow* window);
    void AskReportSpam();
    void OnDialogResult(std::uint32_t request, bool confirmed);
    void SelectRow(UIElement* row);

    // The composer.
    void OpenComposer();
    void Reply(InstanceID mail);
    void CloseComposer();
    void Send();
    // The dragged element dropped on the target (a slot, the body or the drop area).
    void AttachItem(const UIElement& dragged, UIElement* target);
    void DetachItem(InstanceID item);
    void ClearAttachments();
    void AutoSubject();
    void CheckAttachable();
    void UpdatePostage();
    void UpdateAffordability(std::uint32_t cost);
    void UpdateMoneyOptionButtons();
    void SetCodMode(UIElementID clicked);
    void OnGuildOptionChanged();
    std::uint32_t ReadMoneyFields();
    void ClearMoneyFields();
    void ShowMoneyFields(bool shown);
    void EnableAttachmentSlots(bool enabled);
    bool IsKnownRecipient() const;
    void UpdateSendState();

    static gmMailHandler* Get();

    // What tests and the program's report look at.
    UIElement* GetRoot() const { return m_root; }
    UIElement_ListBox* GetList() const { return m_list; }
    UIElement* GetComposer() const { return m_composer; }
    InstanceID GetMailboxId() const { return m_mailbox; }
    std::size_t GetLetterCount() const { return m_letters.size(); }
    std::uint32_t GetOpenLetterCount() const { return m_openLetterCount; }
    bool IsLetterOpen(InstanceID mail) const { return m_openLetters.count(mail) != 0; }
    LetterWindow* GetLetterWindow(InstanceID mail) const
    {
        const auto found = m_openLetters.find(mail);
        return found != m_openLetters.end() ? found->second.get() : nullptr;
    }
    UIElement* FindRow(InstanceID mail) const;
    const std::vector<InstanceID>& GetAttachedItems() const { return m_attached; }
    bool IsCodMode() const { return m_codMode; }
    bool IsSendPending() const { return m_sendPending; }
    std::uint32_t GetPendingDelete() const { return m_pendingDelete; }
    std::uint32_t GetPendingCod() const { return m_pendingCod; }
    std::uint32_t GetPendingSpam() const { return m_pendingSpam; }
    // The Send button's reason (empty when it is enabled).
    const StringInfo& GetSendReason() const { return m_sendReason; }
    bool IsSendEnabled() const { return m_sendEnabled; }
    // The subject the composer last wrote (its own texts, not what the player typed).
    const StringInfo& GetWrittenSubject() const { return m_subject; }

    // The row order: larger mail ids (unsigned) first; a row without an id is ordered by address.
    static bool LetterOrder(const UIElement* a, const UIElement* b);
    // The seconds an expiry text shows for the time left: whole days from a day on, else whole
    // hours and at least one, a part unit counting as a whole one.
    static std::int32_t ExpirySeconds(double left);

private:
    void BindPlayer(WorldEntity* player);
    void FillLetterItem(UIElement& row, const MailMessage& letter);
    UIElement* MakeRow(const MailMessage& letter);
    void FormatExpiry(StringInfo& text, const MailMessage& letter) const;
    void UpdateReportButton();
    void UpdateDeleteButton();
    void UpdateUnreadIndicator();
    void SignalNewMail();
    MailMessage* SelectedLetter();
    LetterWindow* FindWindowOf(const UIElement* element);
    void DoTakeAttachments(LetterWindow& window);
    void ReportSpam(InstanceID mail);
    void CloseComposerElements();
    void ClosePendingDialogs();
    void Hide();
    std::vector<UIElement*> AttachmentSlots() const;
    UIElement* SlotShowing(InstanceID item) const;
    void ClearSlot(UIElement& slot);
    void WatchItem(InstanceID item, bool watch);
    void SetSubjectText(const StringInfo& text);
    RefWString RecipientText() const;
    UIElement* Find(UIElementID id) const;
    UIElement* FindInComposer(UIElementID id) const;
    static UIElement_Text* AsText(UIElement* element);

    UIElement* m_root = nullptr;
    UIElement_ListBox* m_list = nullptr;
    std::unordered_map<InstanceID, MailMessage> m_letters;
    UIElement* m_composer = nullptr;
    std::vector<InstanceID> m_attached;
    bool m_codMode = false;
    bool m_subjectEdited = false;
    std::map<InstanceID, std::unique_ptr<LetterWindow>> m_openLetters;
    std::unordered_set<std::u16string> m_knownRecipients;
    std::uint32_t m_pendingDelete = 0, m_pendingCod = 0, m_pendingSpam = 0;
    std::uint32_t m_openLetterCount = 0;
    InstanceID m_codLetter = kInvalidEntityInstanceID;
    InstanceID m_mailbox = kInvalidEntityInstanceID;
    std::vector<UIElementID> m_slotIds;
    std::int32_t m_wallet = -1;
    // The composer's fields in Tab order, in use while the composer is open.
    TabOrder m_tabOrder;
    DistanceTriggerClient m_rangeWatch;
    bool m_sendPending = false;
    bool m_sendEnabled = false;
    StringInfo m_sendReason;
    StringInfo m_subject;
    InstanceID m_player = kInvalidEntityInstanceID;
};
