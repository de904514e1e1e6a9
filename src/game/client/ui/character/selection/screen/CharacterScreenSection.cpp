#include "game/client/ui/character/selection/screen/CharacterScreenSection.h"

#include "engine/client/ui/uielement/system/UIElement.h"
// Each section works on the screen that owns it; the screen makes its sections.
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

CharacterScreenSection::CharacterScreenSection(CharacterScreen& screen, std::uint32_t layoutKey, UIElementID rootId)
    : UIMessageHandler(&screen), m_screen(screen)
{
    UIElement* container = FindChildElement(screen.GetRootElement(), kSectionContainer);
    m_rootElement = screen.Ports().CreateLayout(*this, container, layoutKey, rootId);
    SetElementVisible(m_rootElement, false);
}

CharacterScreenSection::~CharacterScreenSection() = default;

bool CharacterScreenSection::IsActive() const
{
    return m_screen.GetActiveSection() == this;
}

int CharacterScreenSection::HandleMessage(UIMessage& message)
{
    if (!IsActive()) return 0;
    if (message.type == kActivated && message.targetId == kBackButton) {
        OnBack();
        return kHandled;
    }
    if (message.type == kActivated && message.targetId == kNextButton) {
        OnNext();
        return kHandled;
    }
    return UIMessageHandler::HandleMessage(message);
}

void CharacterScreenSection::OnBack()
{
    m_screen.GoBack();
}

void CharacterScreenSection::OnNext()
{
    m_screen.Advance();
}

void CharacterScreenSection::Activate()
{
    if (m_rootElement == nullptr) return;
    SetElementVisible(m_rootElement, true);
    OnBeforeActivate();
    OnActivateStage();
    OnActivateNavigation();
    OnActivate();
}

void CharacterScreenSection::Deactivate()
{
    if (m_rootElement == nullptr) return;
    SetElementVisible(m_rootElement, false);
    OnDeactivate();
}
