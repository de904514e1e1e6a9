// The plug-in host as its tests run it: a plug-ins folder under a temporary HOME, a manager with
// a made-up world (a settable player, account, server and clock), every plug-in feature
// allowed, the chat command registry, and helpers that write plug-ins and run script code in an
// apartment's state with its errors recorded.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "core/log/LogSystem.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "plugin/manager/PluginManager.h"
#include "support/TempHome.h"
#include "support/plugin/PluginFeatureMask.h"

// Only pointers to it are used here, so the tests need no real entity.
class WorldEntity;

namespace hosttest {

// Binary mode keeps carriage returns, which the log checks look for. A file that cannot be opened
// gives an empty string and no error.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers the manager from public fields that a test sets, and records what the manager sends in
// vectors that a test reads. The watch calls are ignored, so changing a field here notifies
// nobody.
class FakeWorld final : public PluginManagerHost {
public:
    WorldEntity* LocalPlayer() override { return player; }
    RefWString LocalCharacterName(WorldEntity*) override { return character; }
    void WatchAutoLoadProperty(WorldEntity*, PropertyObserver*, bool) override {}
    void WatchPlayerGone(WorldEntity*, ECM_Physics*, bool) override {}
    void WatchDestinyPoints(ECM_Game01*, bool) override {}
    // Asking twice adds the observer twice and gives it two updates per Frame, while a single
    // switch-off removes all its entries.
    void SetUpdateRequest(UIElementObserver* observer, bool on) override
    {
        if (on)
            observers.push_back(observer);
        else
            std::erase(observers, observer);
    }
    void ReportLoadedState(WorldEntity*, bool) override {}
    void SendLoadNotice(WorldEntity*, const RefWString&, const RefWString&) override {}
    // Time stands still until a test changes now, so results do not depend on how fast the test
    // runs.
    std::uint32_t Now() override { return now; }
    RefWString ManagerCommandNames() override { return RefWString(); }
    void AddShellCommand(const RefWString&, chat::ChatCommand*) override {}
    void SendPluginsInUse(bool inUse) override { reports.push_back(inUse); }
    void ShowPlayerText(WorldEntity*, const RefWString& text, std::uint64_t kind) override
    {
        // Grows together with shownKinds, so the same index in both describes one text. The
        // characters are copied into a std::string before the temporary is gone.
        shown.push_back(RefString::FromWide(text, 65001).CStr());
        shownKinds.push_back(kind);
    }
    void ShowPlayerNotice(WorldEntity*, const StringInfo& notice) override
    {
        // The list keeps the token of each notice in order; the full notice is kept only for the
        // latest one.
        notices.push_back(notice.GetToken());
        lastNotice = notice;
    }
    // Runs the per-frame update of every observer that asked for one.
    void Frame()
    {
        // Works on a copy because an observer may call SetUpdateRequest during its update, which
        // would invalidate the iteration. One that is switched off midway is still called in this
        // frame, so it must stay alive until the loop ends.
        const std::vector<UIElementObserver*> copy = observers;
        for (UIElementObserver* observer : copy) observer->OnUpdateRequest(7, 0);
    }

    WorldEntity* player = nullptr;
    RefWString character{u"Hero"};
    std::uint32_t now = 100000;
    std::vector<UIElementObserver*> observers;
    std::vector<bool> reports;
    std::vector<std::string> shown;
    std::vector<std::uint64_t> shownKinds;
    std::vector<std::uint32_t> notices;
    StringInfo lastNotice;
};

// The result is a non-null address that is the same on each call, but it points to an int. It can
// be compared and passed around and must never be dereferenced.
inline WorldEntity* FakePlayer()
{
    static int marker = 0;
    return reinterpret_cast<WorldEntity*>(&marker);
}

// Collects messages from script errors and out-of-memory errors in one list, in order of arrival.
struct RecordedErrors final : ScriptErrorHandler {
    void OnScriptError(const ScriptErrorInfo& info) override { errors.emplace_back(info.message.CStr()); }
    void OnScriptOutOfMemory(const ScriptErrorInfo& info) override { errors.emplace_back(info.message.CStr()); }
    // One message per line, meant for printing after a failed assertion.
    std::string All() const
    {
        std::string out;
        for (const std::string& e : errors) out += e + "\n";
        return out;
    }
    std::vector<std::string> errors;
};

class HostTest : public ::testing::Test {
protected:
    // Remembers whether the log system was absent, so that the destructor destroys only a log this
    // fixture created.
    HostTest() : m_madeLog(LogSystem::Get() == nullptr)
    {
        if (m_madeLog) LogSystem::CreateEmpty();
        chat::ChatCommandRegistry::Create();
        // The folder has to exist before the manager is given its path in MakeManager.
        std::filesystem::create_directories(m_home.Path("prefs/Plugins"));
        MakeManager();
    }
    // Tears down in reverse: the manager goes first, while the command registry, the log, m_world
    // and m_errors still exist, as it was handed pointers to the last two.
    ~HostTest() override
    {
        DestroyManager();
        chat::ChatCommandRegistry::Destroy();
        if (m_madeLog) LogSystem::Destroy();
    }

    // With DestroyManager it lets a test restart the host on the same folder and see what the
    // files preserved. Call DestroyManager first, since that is where the error handler is taken
    // off the old manager.
    void MakeManager()
    {
        m_manager = std::make_unique<PluginManager>(RefString(Plugins().c_str()), &m_world);
        PluginManager::Install(m_manager.get());
        m_manager->GetEngine().GetErrorHandlers().Add(&m_errors);
        m_manager->SetDataScope(RefWString(u"Account"), RefWString(u"Server"));
    }
    void DestroyManager()
    {
        // A test may already have destroyed the manager, and the destructor calls this again.
        if (m_manager == nullptr) return;
        m_manager->GetEngine().GetErrorHandlers().Remove(&m_errors);
        m_manager.reset();
    }

    std::string Plugins() const { return m_home.Path("prefs/Plugins"); }
    std::string Prefs(const std::string& relative) const { return m_home.Path("prefs/" + relative); }
    void Write(const std::string& relative, const std::string& text) const
    {
        // A failed ASSERT returns only from this helper: the test is marked as failed but carries
        // on. It also requires the function to return void.
        ASSERT_TRUE(m_home.WriteFile("prefs/Plugins/" + relative, text));
    }
    // A plug-in in folder/<name>.plugin whose package is folder/<name>/Main.lua.
    void WritePlugin(const std::string& folder, const std::string& name, const std::string& main,
                     const std::string& apartment = "", const std::string& version = "1.0")
    {
        // Without an apartment the whole element is left out, not written with an empty name.
        const std::string configuration =
            apartment.empty() ? "" : "<Configuration Apartment=\"" + apartment + "\"/>";
        // Folder A and name B give the file A/B.plugin, the package A.B.Main and the code in
        // A/B/Main.lua, so the path and the package must change together. The values go into the
        // XML unescaped, so they cannot contain characters such as < or &.
        Write(folder + "/" + name + ".plugin", "<Plugin><Information><Name>" + name + "</Name><Version>" + version +
                                                   "</Version><Author>Me</Author></Information><Package>" + folder +
                                                   "." + name + ".Main</Package>" + configuration + "</Plugin>");
        Write(folder + "/" + name + "/Main.lua", main);
    }

    // Runs code in the state; false (with the error recorded) when it fails.
    bool Run(ScriptState* state, const std::string& code)
    {
        // In a Lua chunk name the leading equals sign means the rest is used as it is, so messages
        // say test instead of quoting the code.
        if (!state->LoadText(code.data(), code.size(), "=test")) return false;
        return state->GetStack()->ProtectedCall(0, 0, false);
    }
    // The string a chunk returns ("" when it fails or returns none).
    std::string Eval(ScriptState* state, const std::string& code)
    {
        lua_State* L = state->GetLuaState();
        // The saved height lets the end of the function drop whatever was pushed, be it a result
        // or an error value.
        const int top = lua_gettop(L);
        std::string out;
        if (state->LoadText(code.data(), code.size(), "=test") && state->GetStack()->ProtectedCall(0, 1, false)) {
            // lua_tostring also converts numbers, so a returned 2 compares as the text 2. It gives
            // null for other types: booleans are then spelled out, and anything else, a table
            // included, reads as nil. Only a failed chunk leaves out empty-handed, like one that
            // returns an empty string.
            const char* text = lua_tostring(L, -1);
            out = text != nullptr ? text : (lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : "nil");
        }
        // Must come after the copy into out, because the characters belong to the Lua value being
        // popped.
        lua_settop(L, top);
        return out;
    }
    ScriptState* Default() { return m_manager->GetApartmentState(RefWString(u"Default")); }
    // The manager's frame updates until every text waiting for the player has been shown.
    void ShowWaitingTexts()
    {
        // The limit of 1000 updates keeps a queue that never drains from hanging the test. Texts
        // may then remain, so callers should check what was shown.
        for (int frame = 0; frame < 1000 && m_manager->GetQueuedPlayerTextCount() != 0; ++frame)
            m_manager->RunDeferredUpdate();
    }

    // Declared first, so it is initialized before the other members are built.
    bool m_madeLog;
    testsupport::TempHome m_home;
    plugintest::ScopedPluginFeatureMask m_mask;
    FakeWorld m_world;
    RecordedErrors m_errors;
    std::unique_ptr<PluginManager> m_manager;
};

} // namespace hosttest
