/*
 * Passes the plug-in window's requests on to the plug-in manager and turns its data into the
 * window's own types. The manager is looked up anew in each call that needs it and never kept, so
 * every method also works before it exists and after it is gone, answering with false, null or an
 * empty value. Only an options panel holds on to something between calls: the script control it
 * shows.
 */
#include "plugin/manager/ManagerPluginHost.h"

#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/host/LuaPlugin.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/manager/QorinUI.h"

bool ManagerPluginHost::Exists() const
{
    return PluginManager::Get() != nullptr;
}

bool ManagerPluginHost::IsDefaultElementSuppressed(UIElementID element) const
{
    // The question is turned round here: QorinUI keeps which elements are enabled, the window asks
    // which are suppressed.
    return !qorin_ui::IsEnabled(element);
}

bool ManagerPluginHost::IsLoaded(const std::u16string& name) const
{
    PluginManager* manager = PluginManager::Get();
    return manager != nullptr && manager->GetLoader()->IsLoaded(RefWString(name.c_str()));
}

void ManagerPluginHost::Load(const std::u16string& name)
{
    // The result is dropped; a caller that needs to know the outcome can ask IsLoaded afterwards.
    if (PluginManager* manager = PluginManager::Get()) manager->LoadPlugin(RefWString(name.c_str()));
}

namespace {

PluginDescription DescriptionOf(const PluginInfo& info)
{
    PluginDescription out;
    out.name = info.name.CStr();
    out.author = info.author.CStr();
    out.version = info.version.CStr();
    out.description = info.description.CStr();
    // The converted text is a temporary that ends with this statement, so the image field has to
    // take its own copy of the characters.
    out.image = RefString::FromWide(info.image, 0).CStr();
    return out;
}

// A plug-in's options panel: the script control its GetOptionsPanel gave, held (and its script
// object pinned) while the window shows it. A control whose state closed has no element.
class ControlOptionsPanel final : public PluginOptionsPanel {
public:
    // The hold taken here is given back once in the destructor. That is why copying is deleted: a
    // copy would give back a hold it never took.
    explicit ControlOptionsPanel(LuaControl* control) : m_control(control) { HoldNative(m_control); }
    ~ControlOptionsPanel() override { ReleaseHeld(m_control); }
    ControlOptionsPanel(const ControlOptionsPanel&) = delete;
    ControlOptionsPanel& operator=(const ControlOptionsPanel&) = delete;

    // Asked of the control each time and not stored, because the element can vanish while the
    // panel is still shown.
    UIElement* GetElement() override { return m_control != nullptr ? m_control->GetElement() : nullptr; }
    void SetWidth(std::int32_t width) override
    {
        if (m_control != nullptr) m_control->SetWidth(width);
    }

private:
    LuaControl* m_control;
};

} // namespace

// Goes from the name to the loaded plug-in, to its script object, to the function stored there,
// and calls it with the object as self. A step that yields nothing usable ends in null, which
// means the plug-in has no options panel.
std::shared_ptr<PluginOptionsPanel> ManagerPluginHost::GetOptionsPanel(const std::u16string& name)
{
    const PluginManager* manager = PluginManager::Get();
    const LoadedPlugin* loaded = manager != nullptr ? manager->FindLoadedPlugin(RefWString(name.c_str())) : nullptr;
    if (loaded == nullptr || loaded->plugin == nullptr) return nullptr;
    const LuaRef object = loaded->plugin->GetScriptObject();
    // Only a table is asked: indexing anything else would raise an error no script call catches.
    if (object.IsEmpty() || !object.IsTable()) return nullptr;
    const LuaRef function = object.Index(LuaValue(RefString("GetOptionsPanel"))).GetRef();
    if (!function.IsFunction()) return nullptr;
    // A protected call: the plug-in's error goes to its state's log and gives no panel.
    const LuaValueArray results = function.Call(LuaValue(object), 1);
    if (results.GetCount() == 0) return nullptr;
    // Whatever the function returned must be a Control or a class derived from it; another value
    // gives no native and so no panel.
    LuaControl* control = GetNativeImplementation<ControlClass>(results[0].ToRef());
    if (control == nullptr) return nullptr;
    // The panel takes its hold while results still refers to the script object, so the collector
    // cannot take the control in between.
    return std::make_shared<ControlOptionsPanel>(control);
}

void ManagerPluginHost::UnloadAllPlugins()
{
    if (PluginManager* manager = PluginManager::Get()) manager->UnloadAllPlugins();
}

std::vector<PluginDescription> ManagerPluginHost::KnownPlugins() const
{
    std::vector<PluginDescription> out;
    if (const PluginManager* manager = PluginManager::Get())
        for (const PluginInfo* info : manager->GetAvailablePlugins())
            if (info != nullptr) out.push_back(DescriptionOf(*info));
    return out;
}

bool ManagerPluginHost::FindDescription(const std::u16string& name, PluginDescription& out) const
{
    const PluginManager* manager = PluginManager::Get();
    const PluginInfo* info = manager != nullptr ? manager->FindAvailablePlugin(RefWString(name.c_str())) : nullptr;
    // On failure out is left untouched, so the caller must look at the result before using it.
    if (info == nullptr) return false;
    out = DescriptionOf(*info);
    return true;
}

void ManagerPluginHost::Rescan()
{
    if (PluginManager* manager = PluginManager::Get()) manager->RefreshAvailablePlugins();
}

std::string ManagerPluginHost::FolderPath() const
{
    PluginManager* manager = PluginManager::Get();
    return manager != nullptr ? std::string(manager->GetPluginFolder().CStr()) : std::string();
}

void ManagerPluginHost::ManagerWindowChanged(bool exists)
{
    if (PluginManager* manager = PluginManager::Get()) manager->OnManagerWindowChanged(exists);
}

PluginCharacterSettings ManagerPluginHost::GetCharacters(const std::u16string& name) const
{
    PluginCharacterSettings out;
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr) return out;
    const auto& options = manager->GetPluginOptions();
    // Looked up with find so that asking about an unknown plug-in adds no entry to the options.
    // Such a plug-in gets the default settings.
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
    // Creates the entry when the plug-in has none yet. The empty name was refused above so that no
    // nameless entry ends up in the saved options.
    PluginOptionsEntry& entry = manager->GetPluginOptions()[name];
    entry.allCharacters = settings.allCharacters;
    // The given names replace the stored ones: with A and B stored and only B given, A is gone
    // afterwards.
    entry.characters.clear();
    for (const std::u16string& character : settings.names) entry.characters.emplace_back(character.c_str());
    // Saved last, so that the file gets the flag and the names together.
    manager->SavePluginOptions();
}
