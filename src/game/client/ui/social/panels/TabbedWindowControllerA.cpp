/*
 * Ties the subscription to notice 0x100004FB to the object's lifetime; values 27 and 28 close the
 * window, while 26, for example, changes nothing.
 */
#include "game/client/ui/social/panels/TabbedWindowControllerA.h"

TabbedWindowControllerA::TabbedWindowControllerA(UIMessageHandlerBase* host)
    : TabbedWindowController(host, kWindow, kLayoutKey, kDefaultPage)
{
    ECM_Game08::Subscribe(ECM_Game08::kId_100004FB, this);
}

TabbedWindowControllerA::~TabbedWindowControllerA()
{
    ECM_Game08::Unsubscribe(ECM_Game08::kId_100004FB, this);
}

void TabbedWindowControllerA::RecvNotice_100004FB(std::int32_t value)
{
    if (value == 27 || value == 28) SetState(false);
}
