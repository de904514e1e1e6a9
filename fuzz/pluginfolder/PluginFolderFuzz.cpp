// A plug-ins folder and its data folder as the input describes them, loaded by the plug-in
// manager. The first byte is how many of the available plug-ins to load (0 to 3); then come
// pairs of parts, a path below the preferences folder ("Plugins/A/B.plugin",
// "Plugins/A/B/Main.lua", "PluginData/Account/AllServers/K.plugindata") and the file's bytes,
// written into a private scratch folder. The manager lists the description files, loads the
// plug-ins (their packages run from the folder, and what they load of their data comes from the
// data folder), runs a few frames of its clock so queued data loads and saves are handed over,
// and unloads them all.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/LogSystem.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "plugin/manager/PluginManager.h"
#include "tests/support/plugin/FramedPluginManagerHost.h"
#include "tests/support/plugin/PluginFeatureMask.h"

namespace {

// A path of at most four plain names below the preferences folder; anything else is skipped
// (the folder the input describes stays inside the scratch folder).
bool IsPlainRelativePath(std::string_view path)
{
    if (path.empty() || path.size() > 160) return false;
    int names = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == ".." || ++names > 4) return false;
        for (char c : name)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-' || c == ' '))
                return false;
        start = end + 1;
    }
    return true;
}

void SetUpOnce()
{
    static const bool done = [] {
        if (LogSystem::Get() == nullptr) LogSystem::CreateEmpty();
        if (chat::ChatCommandRegistry::Get() == nullptr) chat::ChatCommandRegistry::Create();
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(pluginfolder)(const uint8_t* data, size_t size)
{
    SetUpOnce();
    fuzzsupport::FuzzInput input(data, size);
    const unsigned loads = input.Byte() % 4;

    const fuzzsupport::ScratchFolder scratch;
    const std::filesystem::path prefs = std::filesystem::path(scratch.Path()) / "prefs";
    std::error_code error;
    std::filesystem::create_directories(prefs / "Plugins", error);
    for (int files = 0; !input.Empty() && files < 16; ++files) {
        const std::string path = input.PartString();
        const auto bytes = input.Part();
        if (!IsPlainRelativePath(path)) continue;
        const std::filesystem::path file = prefs / path;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error || std::filesystem::is_directory(file, error)) continue;
        fuzzsupport::WriteWholeFile(file.string(), bytes);
    }

    const plugintest::ScopedPluginFeatureMask allowed;
    plugintest::FramedPluginManagerHost world;
    {
        PluginManager manager(RefString((prefs / "Plugins").string().c_str()), &world);
        PluginManager::Install(&manager);
        manager.SetDataScope(RefWString(u"Account"), RefWString(u"Server"));
        manager.LoadPluginOptions();
        std::vector<RefWString> names;
        for (const PluginInfo* info : manager.GetAvailablePlugins())
            if (names.size() < loads) names.push_back(info->name);
        for (const RefWString& name : names)
            manager.LoadPlugin(name);
        for (int frame = 0; frame < 3; ++frame) {
            world.now += 20;
            world.Frame();
        }
        manager.UnloadAllPlugins();
    }
    return 0;
}
