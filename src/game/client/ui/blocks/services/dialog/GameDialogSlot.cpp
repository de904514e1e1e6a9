/*
 * Tracks one open dialog by its request number, with 0 for none. Show replaces the dialog,
 * TakeAnswer uses up the number and Close withdraws the request.
 */
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

#include "engine/client/ui/uidialog/UIDialog.h"

GameDialogSlot::~GameDialogSlot()
{
    Close();
}

std::uint32_t GameDialogSlot::Show(UIMessageHandlerBase* host, const PropertyCollection& request)
{
    Close();
    // Until this call returns the slot holds 0, so TakeAnswer refuses any number meanwhile.
    m_request = ShowUIDialog(host, request);
    return m_request;
}

bool GameDialogSlot::TakeAnswer(std::uint32_t request)
{
    if (request == 0 || request != m_request) return false;
    m_request = 0;
    return true;
}

void GameDialogSlot::Close()
{
    const std::uint32_t request = m_request;
    // Cleared first: closing sends the dialog-closed notice, which may reach this slot's owner.
    m_request = 0;
    if (request != 0) CloseUIDialog(request);
}
