#include "game/client/notice/GlobalEventHandler.h"

GlobalEventHandler* GetGlobalEventHandler() noexcept
{
    return dynamic_cast<GlobalEventHandler*>(GetGlobalNoticeSource());
}
