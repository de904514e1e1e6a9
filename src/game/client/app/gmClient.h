// gmClient: the game part of the application object.
//
// Adds the game's command-line options (registered before the engine's, applied and
// checked after them), chooses the preferences file, and loads and saves the player's key
// map through the input manager.
//
// Preferences file: "UserPreferences.ini" in the working directory when one is there, else
// in the client's own documents folder ($XDG_DATA_HOME/Qorin, created when missing);
// "-prefs" replaces it. The key map "qorin.keymap" lives beside the preferences file in use.
// A key map named by "-keymap" is read but never written. A default key map that cannot be
// read is kept as "qorin.keymap.bad" before the first save replaces it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "game/client/app/MessageReplayBuffer.h"
#include "shell/client/Client.h"

class IGameDataObject;
struct PortMethods;

// The connection codec of the dictionary the data files map to `key` (map 3), as the logon
// record carries it; null when the data files have no such dictionary.
IGameDataObject* CreateLogonCodec(std::uint32_t key);
// Whether these are the game's own neighbours, which the application object takes when the
// program's services have none.
bool IsGameClientNeighbours(const ClientNeighbours& neighbours);
// The neighbours' methods the game's own leave to the interface's stand-in bodies (every method
// when the interface's own are installed; none with another class).
PortMethods GameClientNeighboursMethods(const ClientNeighbours& installed);

class gmClient : public Client {
public:
    gmClient();
    ~gmClient() override;

    void RegisterOptions(OptionRegistry& registry) override;
    bool ApplyOption(const OptionRecord& record, const RefWString& value) override;
    bool ValidateOptions() override;
    bool PrepareLogonParameters(shell::LogonParameters& parameters) override;
    // The default channel keeps only the program log, which moves to $XDG_STATE_HOME/Qorin
    // under its own file name. Nothing without a log system ("-debug 0").
    void MoveLogToUserFolder() override;

    // Start-up, frame and shutdown: the game's steps around the engine's.
    bool InitServices() override;
    bool AttachMembers() override;
    bool CreateSoundManager() override;
    bool CreateNetworkConnection() override;
    NetworkOutcome Connect() override;
    int UseTime() override;
    void Shutdown() override;
    void ChooseLocale() override;
    // The title from the string table, else "Qorin (tm)".
    void GetAppName(RefWString& out) const override;
    // The folder the plug-in manager loads from: the preferences file's folder + "Plugins".
    RefString GetPluginFolder() const;

    // The input manager's key-map operations (null: no input manager). Not owned.
    void SetKeyMapInput(KeyMapInput* input) { m_keyMapInput = input; }
    KeyMapInput* GetKeyMapInput() const { return m_keyMapInput; }
    virtual bool InitKeymap();
    void SaveKeymap();
    // The directory part of the preferences path followed by "qorin.keymap".
    RefString GetDefaultKeymapPath() const;
    bool IsKeymapInitialized() const { return m_keymapInitialized; }

    void GetSurveyUrl(RefString& out) const override { out = m_surveyUrl; }
    const RefString& GetCharacterToPlay() const { return m_characterToPlay; }
    const RefString& GetCharacterToCreate() const { return m_characterToCreate; }
    // The character named at start-up ("user", else "create"); clears the start-up values
    // that name or describe a character, so that they act once per process.
    RefString TakeStartupCharacterName();
    const RefString& GetKeymapFile() const { return m_keymapFile; }
    const RefString& GetRaceName() const { return m_raceName; }
    const RefString& GetClassName() const { return m_className; }
    const RefString& GetLoadFile() const { return m_loadFile; }
    const RefString& GetMonsterPlaySession() const { return m_monsterPlaySession; }
    bool GetUseExitUrl() const { return m_useExitUrl; }

    // Cache notices: the engine's handling, and after a finished data exchange (code 4) the
    // key map and the game layer's pending reload.
    void OnCacheNotice(std::uint32_t code, std::uint32_t argument) override;
    // The system-profile request (then the game layer's profile step) and the status text.
    void OnSystemProfileRequest() override;
    void OnStatusText(const StringInfo& text) override;
    ClientNoticeListener& GetClientNoticeListener() { return m_clientNoticeListener; }
    MessageReplayBuffer& GetReplayBuffer() { return *m_replayBuffer; }

    static constexpr std::uint32_t kCacheNoticeExchangeFinished = 4;

    static constexpr const char* kKeymapFileName = "qorin.keymap";
    static constexpr const char* kPreferencesFileName = "UserPreferences.ini";
    // The built-in binding sets, in the order they are added.
    static constexpr std::uint32_t kBuiltInBindingSets[4] = {0x10000002, 0x10000005, 0x10000001, 2};

protected:
    void ChoosePreferencesPath();

    RefString m_characterToPlay;
    RefString m_characterToCreate;
    RefString m_keymapFile;
    RefString m_surveyUrl;
    RefString m_raceName;
    RefString m_className;
    RefString m_loadFile;
    RefString m_monsterPlaySession;
    bool m_useExitUrl = false;

    KeyMapInput* m_keyMapInput = nullptr;
    bool m_keymapInitialized = false;
    bool m_defaultKeymapUnreadable = false;
    bool m_hasSupportTicketService = false;

private:
    void UnsubscribeGameListeners();
    // The ticket the logon and the chat connection carry: the ticket handler's current one
    // when there is a handler, else the ticket data.
    RefString GetSessionTicket();

    std::unique_ptr<MessageReplayBuffer> m_replayBuffer;
    ClientNoticeListener m_clientNoticeListener{*this};
    bool m_clientNoticesSubscribed = false;
};
