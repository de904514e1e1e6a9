/*
 * Answers plug-in queries and changes by forwarding them to the PluginManager singleton,
 * converting between standard strings and the runtime's own string types. The manager is fetched
 * anew on each call and may be absent: queries then give false or empty results, and changes do
 * nothing.
 */
#include "plugin/runtime/manager/ManagerPluginHost.h"

#include "plugin/runtime/manager/PluginManager.h"
#include "plugin/runtime/manager/QorinUI.h"

bool ManagerPluginHost::Exists() const
{
    return PluginManager::Get() != nullptr;
}

bool ManagerPluginHost::IsDefaultElementSuppressed(UIElementID element) const
{
    // Answered from the UI switches alone, so it needs no manager.
    return !qorin_ui::IsEnabled(element);
}

bool ManagerPluginHost::IsLoaded(const std::u16string& name) const
{
    PluginManager* manager = PluginManager::Get();
    return manager != nullptr && manager->GetLoader()->IsLoaded(RefWString(name.c_str()));
}

void ManagerPluginHost::Load(const std::u16string& name)
{
    if (PluginManager* manager = PluginManager::Get()) manager->LoadPlugin(RefWString(name.c_str()));
}

std::string ManagerPluginHost::FolderPath() const
{
    PluginManager* manager = PluginManager::Get();
    return manager != nullptr ? std::string(manager->GetPluginFolder().CStr()) : std::string();
}

PluginCharacterSettings ManagerPluginHost::GetCharacters(const std::u16string& name) const
{
    PluginCharacterSettings out;
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr) return out;
    const auto& options = manager->GetPluginOptions();
    // Looked up with find, so asking about an unknown plug-in adds no entry; the caller gets
    // default settings.
    const auto found = options.find(name);
    if (found == options.end()) return out;
    out.allCharacters = found->second.allCharacters;
    for (const RefWString& character : found->second.characters) out.names.emplace_back(character.CStr());
    return out;
}

void ManagerPluginHost::SetCharacters(const std::u16string& name, const PluginCharacterSettings& settings)
{
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr || name.empty()) return;
    // Indexing creates the entry when the plug-in has none yet.
    PluginOptionsEntry& entry = manager->GetPluginOptions()[name];
    entry.allCharacters = settings.allCharacters;
    // The new names replace the old list instead of adding to it, and the options are saved right
    // after.
    entry.characters.clear();
    for (const std::u16string& character : settings.names) entry.characters.emplace_back(character.c_str());
    manager->SavePluginOptions();
}
