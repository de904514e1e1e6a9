/*
 * Holds the one formatter in a function-local static that Reset, Release and Get reach through
 * Instance(), so a pointer from Get() is good only until the next Reset or Release.
 */
#include "game/client/chat/ChatTextFormatter.h"

#include <memory>

namespace {

std::unique_ptr<ChatTextFormatter>& Instance()
{
    static std::unique_ptr<ChatTextFormatter> instance;
    return instance;
}

} // namespace

void ChatTextFormatter::Reset()
{
    // The old one goes first: no moment holds two formatters.
    Instance().reset();
    Instance() = std::make_unique<ChatTextFormatter>();
}

void ChatTextFormatter::Release() { Instance().reset(); }

ChatTextFormatter* ChatTextFormatter::Get() { return Instance().get(); }

bool ChatTextFormatter::SetFilterLevel(std::uint32_t level)
{
    ChatTextFormatter* formatter = Get();
    // A level set now is dropped, not kept for a later Reset.
    if (formatter == nullptr) return false;
    formatter->m_filterLevel = level;
    return true;
}
