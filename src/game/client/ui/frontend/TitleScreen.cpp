/*
 * Creates its root from the layout and, once that root reports that it has finished, requests the
 * next screen; the base class still handles every message.
 */
#include "game/client/ui/frontend/TitleScreen.h"

#include <new>

TitleScreen::TitleScreen() : FrontEndScreen(kScreen)
{
    m_root = CreateLayoutElement(kLayoutKey, kRoot);
}

TitleScreen::~TitleScreen()
{
    ReleaseCreatedElement(m_root);
}

UIMainFramework* TitleScreen::Create()
{
    return new (std::nothrow) TitleScreen();
}

int TitleScreen::HandleMessage(UIMessage& message)
{
    if (message.type == kFinishedMessage && message.targetId == kRoot) RequestScreen(kNextScreen);
    return FrontEndScreen::HandleMessage(message);
}
