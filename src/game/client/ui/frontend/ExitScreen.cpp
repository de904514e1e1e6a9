/*
 * Routes the input update and the root's end message to the same quit request, so whichever comes
 * first ends the client.
 */
#include "game/client/ui/frontend/ExitScreen.h"

#include <new>

#include "game/client/ui/blocks/services/FrontEndData.h"

ExitScreen::ExitScreen() : FrontEndScreen(kScreen)
{
    AddUpdateRequest(kInputKind);
    m_root = CreateLayoutElement(kLayoutKey, kRoot);
}

ExitScreen::~ExitScreen()
{
    RemoveUpdateRequest(kInputKind);
    ReleaseCreatedElement(m_root);
}

UIMainFramework* ExitScreen::Create()
{
    return new (std::nothrow) ExitScreen();
}

void ExitScreen::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == kInputKind) GetFrontEndData().RequestQuit();
}

int ExitScreen::HandleMessage(UIMessage& message)
{
    // Only the root's own end message counts; the base class still receives every message,
    // including this one.
    if (message.type == kEndMessage && message.targetId == kRoot) GetFrontEndData().RequestQuit();
    return FrontEndScreen::HandleMessage(message);
}
