/*
 * Fills its text element from the screen message, and turns a click on its button into a screen
 * request before the base class handles the message.
 */
#include "game/client/ui/frontend/NoticeScreen.h"

#include <new>

#include "engine/client/ui/uitext/element/UIElement_Text.h"

NoticeScreen::NoticeScreen() : FrontEndScreen(kScreen)
{
    m_root = CreateLayoutElement(kLayoutKey, kRoot);
    if (m_root == nullptr) return;
    // m_text stays null when the layout has no such element, and OnScreenMessage then drops its
    // text.
    if (UIElement* found = m_root->FindDescendant(kText))
        m_text = static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber));
}

NoticeScreen::~NoticeScreen()
{
    m_text = nullptr;
    ReleaseCreatedElement(m_root);
}

UIMainFramework* NoticeScreen::Create()
{
    return new (std::nothrow) NoticeScreen();
}

void NoticeScreen::OnScreenMessage(const StringInfo& message)
{
    if (m_text != nullptr) m_text->SetTextContent(message);
}

int NoticeScreen::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.targetId == kButton) RequestScreen(kExitScreen);
    return FrontEndScreen::HandleMessage(message);
}
