/*
 * Forwards name lookups to one reader held in a file-wide pointer and answers false while none is
 * installed.
 */
#include "game/client/ui/shared/text/ChatNoticeNames.h"

namespace {
ChatNoticeNameReader g_chatNoticeNames = nullptr;
} // namespace

void SetChatNoticeNameReader(ChatNoticeNameReader reader) { g_chatNoticeNames = reader; }

bool ReadChatNoticeName(std::uint32_t object, RefWString& name)
{
    return g_chatNoticeNames != nullptr && g_chatNoticeNames(object, name);
}
