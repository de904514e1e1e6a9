// The natives behind the game's own chat commands for plug-ins: load, unload, a plug-in notice,
// list the available and the loaded plug-ins, refresh. Each tells the player the outcome with a
// notice of string table 18 (shown through the manager's world, nothing without a local
// player). They act on the installed manager; without one they answer false and say nothing.
#pragma once

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace plugin_chat {

inline constexpr std::uint32_t kNoticeTable = 18;

bool ChatLoadPlugin(const RefWString& name);
// An empty apartment unloads every apartment (and answers true).
bool ChatUnloadPlugins(const RefWString& apartment);
bool ChatPluginNotice(const RefWString& name);
void ChatListAvailablePlugins();
void ChatListLoadedPlugins();
void ChatRefreshPlugins();

// Notice `token` of table 18.
StringInfo PluginNotice(std::uint32_t token);
// The listing's text so far with the part appended (the concatenation template).
StringInfo AppendNotice(const StringInfo& text, const StringInfo& part);

} // namespace plugin_chat
