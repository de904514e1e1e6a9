// LetterWindow: one open letter of the mailbox window. It keeps the letter's mail id, asks the
// mailbox for the letter whenever it refreshes, and shows what the letter still holds: the take
// money button is usable only while money is attached, the take attachments button only while
// items are. A window whose element is a message read panel has that panel show the letter and
// update it on every refresh. The mailbox creates it,
// hears its buttons and gives its element back when it closes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class MailMessage;
class MessageReadPanel;
class UIElement;
class gmMailHandler;

class LetterWindow {
public:
    static constexpr std::uint32_t kWindow = 0x100003FA;
    static constexpr std::uint32_t kReply = 0x10000401, kTakeAttachments = 0x10000402, kTakeMoney = 0x10000403,
                                   kMoneyDisplay = 0x10000404, kDelete = 0x10000405, kClose = 0x10000409,
                                   kReturn = 0x10000FAD;

    explicit LetterWindow(UIElement* element) : m_element(element) {}

    void Initialise(gmMailHandler* panel, const MailMessage& letter);
    // Shows the letter as it now is.
    void Refresh(const MailMessage& letter);
    // Asks the mailbox for the letter again; false when it is no longer listed.
    bool Refresh();

    UIElement* GetElement() const { return m_element; }
    UIElement*& ElementSlot() { return m_element; }
    InstanceID GetMailId() const { return m_mailId; }
    bool Contains(const UIElement* element) const;

private:
    MessageReadPanel* Reader() const;
    void ShowButtons(const MailMessage& letter);

    UIElement* m_element = nullptr;
    gmMailHandler* m_panel = nullptr;
    InstanceID m_mailId = kInvalidEntityInstanceID;
};
