/*
 * Initialise stores the mailbox and the mail id, which the Refresh without arguments needs to look
 * the letter up again; before that it has no mailbox and answers false. No pointer to the letter
 * is kept between calls, and both the first showing and later refreshes end in ShowButtons.
 */
#include "game/client/ui/mail/LetterWindow.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "game/client/ui/items/panels/MessageReadPanel.h"
// A letter window is opened, closed and answered through the mail window that keeps it.
#include "game/client/ui/mail/gmMailHandler.h"

namespace letter_window {
constexpr std::uint32_t kNormal = 11, kDisabled = 18;
} // namespace letter_window

using namespace letter_window;

void LetterWindow::Initialise(gmMailHandler* panel, const MailMessage& letter)
{
    m_panel = panel;
    std::uint64_t id = kInvalidEntityInstanceID;
    letter.properties.GetInstanceID(MailMessage::kMailId, id);
    m_mailId = id;
    // A reader gets the whole message once, here; later refreshes only update its actions.
    if (MessageReadPanel* reader = Reader()) {
        reader->ShowMessage(panel != nullptr ? panel->GetRoot() : nullptr, letter);
        ShowButtons(letter);
        return;
    }
    Refresh(letter);
}

MessageReadPanel* LetterWindow::Reader() const
{
    // Null both for a window of another element type and for a window without an element.
    return dynamic_cast<MessageReadPanel*>(m_element);
}

bool LetterWindow::Refresh()
{
    const MailMessage* letter = m_panel != nullptr ? m_panel->FindLetter(m_mailId) : nullptr;
    if (letter == nullptr) return false;
    Refresh(*letter);
    return true;
}

void LetterWindow::Refresh(const MailMessage& letter)
{
    if (MessageReadPanel* reader = Reader()) reader->UpdateActions(letter);
    ShowButtons(letter);
}

void LetterWindow::ShowButtons(const MailMessage& letter)
{
    if (m_element == nullptr) return;
    // Money 0 gives state 18, an amount of 1 or more state 11; a layout lacking the button is
    // skipped.
    if (UIElement* take = m_element->FindDescendant(kTakeMoney))
        take->SetState(letter.GetMoney() > 0 ? kNormal : kDisabled);
    // The take attachments button is the child the shared look switch sets.
    SetChildLookByFlag(m_element, letter.HasAttachments());
}

bool LetterWindow::Contains(const UIElement* element) const
{
    return element != nullptr && m_element != nullptr && (element == m_element || element->IsDescendantOf(m_element));
}
