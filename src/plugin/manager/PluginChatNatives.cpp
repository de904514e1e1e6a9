/*
 * Carries out the plug-in chat commands and turns each outcome into a notice for the local player.
 * A command fetches the manager, does its work or collects its list, then builds a notice from a
 * string token and named variables and hands it to Show. Listings grow by nesting: AppendNotice
 * wraps the text so far and the next part in a new notice. No state is kept here between commands.
 */
#include "plugin/manager/PluginChatNatives.h"

#include <algorithm>
#include <vector>

#include "platform/crt/Utf16.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/manager/PluginManager.h"

namespace plugin_chat {

namespace {

constexpr std::uint32_t kNameVariable = 242695589;
constexpr std::uint32_t kVersionVariable = 28562510;
constexpr std::uint32_t kApartmentVariable = 42900357;
constexpr std::uint32_t kUnloadApartmentVariable = 226569365;

StringInfo Literal(const RefWString& text)
{
    StringInfo info;
    info.SetLiteral(text, false);
    return info;
}

StringInfo WithName(std::uint32_t token, std::uint32_t variable, const RefWString& name)
{
    StringInfo notice = PluginNotice(token);
    notice.SetVariableStringInfo(variable, Literal(name));
    return notice;
}

void Show(PluginManager& manager, const StringInfo& notice)
{
    // Without a local player the notice is dropped, but work already done stands: unload and
    // refresh still take effect, while load and the listings check for a player first and do
    // nothing.
    if (WorldEntity* player = manager.GetWorld().LocalPlayer()) manager.GetWorld().ShowPlayerNotice(player, notice);
}

StringInfo PluginLine(const PluginInfo& info, bool showApartment)
{
    // The apartment is named only when asked for and not "Default". With showApartment true,
    // "Tools" picks 199266869 and fills three variables; "Default" picks 24449886 and fills two.
    const bool apartment = showApartment && !info.apartment.Equals(RefWString(u"Default"), false);
    StringInfo line = PluginNotice(apartment ? 199266869 : 24449886);
    line.SetVariableStringInfo(kNameVariable, Literal(info.name));
    line.SetVariableStringInfo(kVersionVariable, Literal(info.version));
    if (apartment) line.SetVariableStringInfo(kApartmentVariable, Literal(info.apartment));
    return line;
}

void ShowListing(PluginManager& manager, std::uint32_t header, const std::vector<const PluginInfo*>& plugins,
                 bool showApartment)
{
    const StringInfo indent = Literal(RefWString(u"\u00A0\u00A0\u00A0\u00A0"));
    StringInfo text = PluginNotice(header);
    // An empty list still gets one indented line after the header. Otherwise each plug-in adds two
    // joins, indent then line, so two plug-ins give four nested notices around the header.
    if (plugins.empty()) text = AppendNotice(AppendNotice(text, indent), PluginNotice(250540231));
    for (const PluginInfo* info : plugins)
        text = AppendNotice(AppendNotice(text, indent), PluginLine(*info, showApartment));
    Show(manager, text);
}

} // namespace

StringInfo PluginNotice(std::uint32_t token)
{
    StringInfo notice;
    notice.SetTokenAndTable(token, kNoticeTable);
    return notice;
}

StringInfo AppendNotice(const StringInfo& text, const StringInfo& part)
{
    StringInfo joined = PluginNotice(6972867);
    // Order matters: the earlier text goes in the first variable and the new part in the second.
    joined.SetVariableStringInfo(144106225, text);
    joined.SetVariableStringInfo(144106226, part);
    return joined;
}

bool ChatLoadPlugin(const RefWString& name)
{
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr || manager->GetWorld().LocalPlayer() == nullptr) return false;
    // Tested after the player check, so the refusal has someone to be shown to, and before any
    // load is tried.
    if (!TestPluginFeature(1)) {
        Show(*manager, PluginNotice(16093908));
        return false;
    }
    const bool loaded = manager->LoadPlugin(name);
    Show(*manager, WithName(loaded ? 86670388 : 155806420, kNameVariable, name));
    return loaded;
}

bool ChatUnloadPlugins(const RefWString& apartment)
{
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr) return false;
    if (apartment.IsEmpty()) {
        manager->UnloadAllPlugins();
        Show(*manager, PluginNotice(146150292));
        return true;
    }
    const bool unloaded = manager->UnloadScriptState(apartment);
    Show(*manager, WithName(unloaded ? 92468004 : 9803316, kUnloadApartmentVariable, apartment));
    return unloaded;
}

bool ChatPluginNotice(const RefWString& name)
{
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr) return false;
    Show(*manager, WithName(12359220, kNameVariable, name));
    // The answer is false with or without a manager, so it does not tell whether the notice was
    // built.
    return false;
}

void ChatListAvailablePlugins()
{
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr || manager->GetWorld().LocalPlayer() == nullptr) return;
    std::vector<const PluginInfo*> plugins(manager->GetAvailablePlugins().begin(), manager->GetAvailablePlugins().end());
    // Sorts a local vector of pointers, leaving the manager's own list untouched; names that
    // compare equal keep the manager's order.
    std::stable_sort(plugins.begin(), plugins.end(), [](const PluginInfo* a, const PluginInfo* b) {
        return platform::WcsICmp(a->name.CStr(), b->name.CStr()) < 0;
    });
    ShowListing(*manager, 71833666, plugins, false);
}

void ChatListLoadedPlugins()
{
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr || manager->GetWorld().LocalPlayer() == nullptr) return;
    std::vector<const PluginInfo*> plugins;
    // Keeps the order the manager returns, with no sorting here.
    for (const LoadedPlugin* record : manager->GetSortedLoadedPlugins()) plugins.push_back(record->info);
    ShowListing(*manager, 52910098, plugins, true);
}

void ChatRefreshPlugins()
{
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr) return;
    manager->RefreshAvailablePlugins();
    Show(*manager, PluginNotice(195881220));
}

} // namespace plugin_chat
