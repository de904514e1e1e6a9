/*
 * Holds the process's one manager in a function-local static; installing another destroys the
 * previous one, and installing null leaves none.
 */
#include "game/client/ui/chat/ChatWindowManager.h"

namespace chatui {

namespace {
std::unique_ptr<ChatWindowManager>& InstalledManager()
{
    static std::unique_ptr<ChatWindowManager> manager;
    return manager;
}
} // namespace

void ChatWindowManager::Install(std::unique_ptr<ChatWindowManager> manager) { InstalledManager() = std::move(manager); }

ChatWindowManager* ChatWindowManager::Get() { return InstalledManager().get(); }

} // namespace chatui
