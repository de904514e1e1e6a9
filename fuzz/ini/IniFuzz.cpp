// INI, preferences, registry, chat and network settings files: the first byte chooses the
// reader, the rest is the file. Every section and key the INI reader finds is then asked of the reader under test;
// files are written to a scratch folder only.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/settings/IniFile.h"
#include "core/settings/IniSettings.h"
#include "core/settings/Registry.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/chat/ChatService.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatSettings.h"
#include "game/client/chat/ServiceEngine.h"
#include "shell/prefs/Preferences.h"

namespace {

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Asks only for names the reader itself has listed, so the lookups run over whatever odd section
// and key names the input produced. The results are dropped; the calls are the test.
void QueryIni(const IniFile& file)
{
    for (const std::u16string& section : file.GetSectionNames())
        for (const std::u16string& key : file.GetKeyNames(section)) {
            file.Find(section, key);
            file.FindRaw(section, key);
        }
}

void ReadAsIni(std::span<const std::uint8_t> bytes)
{
    IniFile file;
    file.Parse(bytes);
    QueryIni(file);
    // The value holds one character below 0x100 and one above it, so the text written next
    // contains non-ASCII characters whatever the input was.
    file.Set(u"Fuzz", u"Key", u"value \u00e9\u4e2d");
    // Runs whether or not the input has this key, so removing an absent one is exercised too.
    file.RemoveKey(u"Default", u"Key");
    const std::string written = file.Serialize();
    IniFile again;
    // The span only borrows the bytes of written, which therefore has to stay alive through the
    // parse. The second reading is not compared with the first; it only has to get through.
    again.Parse(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
    QueryIni(again);
}

void ReadAsRegistry(const fuzzsupport::ScratchFolder& scratch, std::span<const std::uint8_t> bytes)
{
    // The same bytes are used twice: as the file behind the registry functions, and in a local
    // IniFile that only supplies the names to ask for.
    const std::string path = scratch.Write("registry.ini", bytes);
    SetSystemRegistryPathForTest(path);
    IniFile file;
    file.Parse(bytes);
    for (const std::u16string& section : file.GetSectionNames())
        for (const std::u16string& key : file.GetKeyNames(section)) {
            char narrow[64];
            ReadRegistryValueA(Narrow(section).c_str(), Narrow(key).c_str(), narrow, sizeof narrow, HKEY_LOCAL_MACHINE);
            // The narrow call takes its size in bytes, the wide one in characters. Passing sizeof
            // wide here would claim 128 characters where there are 64.
            char16_t wide[64];
            ReadRegistryValueW(section.c_str(), key.c_str(), wide, 64, HKEY_LOCAL_MACHINE);
            RefWString text;
            ReadRegistryString(section.c_str(), key.c_str(), text, HKEY_LOCAL_MACHINE);
        }
    // The path is shared state that outlives this call, while the file belongs to this call's
    // scratch folder, so it is cleared before returning.
    SetSystemRegistryPathForTest("");
}

void ReadAsSettings(const fuzzsupport::ScratchFolder& scratch, std::span<const std::uint8_t> bytes)
{
    const std::string path = scratch.Write("settings.ini", bytes);
    IniFile file;
    file.Parse(bytes);
    const std::vector<std::u16string> sections = file.GetSectionNames();
    // SetSection below takes sections[0], which does not exist when the file has no section.
    if (sections.empty()) return;
    // Widens the path one byte per character, which keeps an ASCII path unchanged.
    IniSettings settings(RefWString(std::u16string(path.begin(), path.end()).c_str()));
    settings.SetSection(RefWString(sections[0].c_str()));
    if (sections.size() > 1) settings.SetSubSection(RefWString(sections[1].c_str()));
    for (const std::u16string& key : file.GetKeyNames(sections[0])) {
        // Each key is asked for as a number, a string and a boolean whatever its text looks like,
        // so the conversions also meet text that does not fit them.
        settings.GetInt(key.c_str(), 7);
        settings.GetString(key.c_str(), u"default");
        settings.GetBool(key.c_str(), true);
    }
}

void ReadAsPreferences(const fuzzsupport::ScratchFolder& scratch, std::span<const std::uint8_t> bytes)
{
    const std::string path = scratch.Write("UserPreferences.ini", bytes);
    Console::ResetForTesting();
    // Registration hands out the addresses of these variables, so they are static and stay valid
    // after the function returns. Their values carry over from one input to the next.
    static bool flag = false;
    static std::uint32_t number = 0;
    static float scale = 1.0f;
    Console::RegisterPreference(&flag, "Render.Flag", "a flag");
    Console::RegisterPreference(&number, "Render.Number", "a number");
    Console::RegisterPreference(&scale, "FlightCamera.MoveSpeedScale", "a scale");
    InitPreferences(RefString(path.c_str()));
    // The preferences are registered before the load, so the names in the file have something to
    // match. The save then follows on the same scratch path.
    LoadPreferences();
    SavePreferences();
    UnregisterPreferencesCommands();
    Console::ResetForTesting();
    SetPreferencesFilePath("");
}

// The chat service's start-up over the file: its section list read into small and large
// buffers, then the start-up checks and the reads of the first section (without object
// maintenance the connection is not opened).
class NoSinks final : public ChatLogonSink, public ChatLossSink {
public:
    void OnAttemptDone(HRESULT) override {}
    void ConnectionLost() override {}
};

void ReadAsChatSettings(const fuzzsupport::ScratchFolder& scratch, std::span<const std::uint8_t> bytes)
{
    const std::string path = scratch.Write("chat.ini", bytes);
    // The two smallest sizes are too short for most section lists, so the cut-off handling runs.
    // Each buffer is allocated at exactly the size passed, which lets a memory checker notice a
    // write past its end.
    for (std::uint32_t size : {2u, 7u, 64u, 4096u}) {
        std::vector<char> names(size);
        ReadProfileSectionNames(RefString(path.c_str()), names.data(), size);
    }
    IniFile file;
    file.Parse(bytes);
    const std::vector<std::u16string> sections = file.GetSectionNames();
    const std::u16string widePath(path.begin(), path.end());
    NoSinks sinks;
    ChatService* service = nullptr;
    CreateChatService(&service, nullptr);
    // One object serves as both sinks and is declared before the service, so it is still alive
    // during Shutdown and Release. A file without sections falls back to a fixed section name.
    service->Initialize(&sinks, &sinks, widePath.c_str(), sections.empty() ? u"chatclient" : sections[0].c_str());
    service->Shutdown();
    service->Release();
}

// The network settings file the service connections read their endpoint from, found through
// its environment variable: the first section's server address and port, alone and with the
// second section's name as the variant.
class EndpointReader final : public ServiceEngineClient {
public:
    EndpointReader() : ServiceEngineClient(kChatUserEndpointId, kChatServiceEndpointId) {}
    ServiceMessageSender* GetMessageSender() override { return nullptr; }

private:
    // Opening always fails and there is no message sender, so this client never gets a connection.
    // It exists to make ReadServerEndpoint callable.
    HRESULT Open() override { return E_FAIL; }
    void Close() override {}
};

void ReadAsNetworkSettings(const fuzzsupport::ScratchFolder& scratch, std::span<const std::uint8_t> bytes)
{
    const std::string path = scratch.Write("zevuraduze.ini", bytes);
    IniFile file;
    file.Parse(bytes);
    const std::vector<std::u16string> sections = file.GetSectionNames();
    // The last argument replaces a value that is already set. The variable has to be in place
    // before ReadServerEndpoint looks for the file, and it is removed again below because the
    // environment is shared by the whole process.
    setenv("ZEVURADUZEINI", path.c_str(), 1);
    auto* client = new EndpointReader();
    RefString host;
    std::uint32_t port = 0;
    const RefWString first(sections.empty() ? u"chat" : sections[0].c_str());
    client->ReadServerEndpoint(first, RefWString(), host, port);
    if (sections.size() > 1) client->ReadServerEndpoint(first, RefWString(sections[1].c_str()), host, port);
    client->Release();
    unsetenv("ZEVURADUZEINI");
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(ini)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t reader = input.Byte();
    const auto file = input.Rest();
    // 0xC4 leaves the other readers' choices as they were.
    if (reader == 0xC4) {
        // The temporary folder lives until the end of this full expression, so it outlasts the
        // reader's whole run.
        ReadAsChatSettings(fuzzsupport::ScratchFolder(), file);
        return 0;
    }
    if (reader == 0xC5) {
        ReadAsNetworkSettings(fuzzsupport::ScratchFolder(), file);
        return 0;
    }
    // 0xC4 and 0xC5 would give 0 and 1 here, which is why they are taken out above. A first byte
    // of 0x06 gives 2 and picks the settings reader.
    switch (reader % 4) {
    case 0: ReadAsIni(file); break;
    case 1: ReadAsRegistry(fuzzsupport::ScratchFolder(), file); break;
    case 2: ReadAsSettings(fuzzsupport::ScratchFolder(), file); break;
    default: ReadAsPreferences(fuzzsupport::ScratchFolder(), file); break;
    }
    return 0;
}
