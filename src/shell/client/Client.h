// Client: the engine part of the application object, and the client's command-line parser.
//
// The application object (gmClient over Client) derives from CommandLineOptions: it registers
// the client's options, applies each with its side effects, and checks the result after the
// last argument. Unrecognised options and stray words are ignored. Every failure prints the
// parser's message and the usage list and logs "Invalid Command-line %s: %s" with the
// command line, the session ticket masked.
//
// It also gathers the logon parameters (command line + "Net." console variables), and reads
// the session ticket from the settings store that stands in for the registry (HKCU, key
// named by "-glsticket", value "Ticket"), publishing a changed ticket.
//
// The ticket given with "-glsticketdirect" is visible to every local user through
// /proc/<pid>/cmdline; launchers should prefer the settings store (a 0600 file) or pass the
// ticket through an inherited descriptor ("-glsticketfd").
//
// Start-up (Initialize), the frame loop (Run, UseTime) and the shutdown drive the neighbouring
// services in a fixed order through ClientServices; Shutdown copes with any prefix of the
// start-up having run, and may be called after a failed Initialize.
//
// It hears the session notices through its session listener, and the data-file cache's
// notices through its cache registration, which joins the cache once the cache is open and
// leaves it before the cache closes.
//
// The object follows the interface object model: it answers IID_Base only, is created by the
// class factory registered under CLSID_Client and ends with its last Release.
//
// Client::Get is valid from the end of construction to the start of destruction. Main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cmdline/CommandLineOptions.h"
#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "shell/client/CacheListener.h"
#include "shell/client/ClientListeners.h"
#include "shell/client/ClientNeighbours.h"
#include "shell/client/ClientServices.h"
#include "shell/client/LogonParameters.h"

// A data file named by its disk type, file id and index.
struct DataFileKey {
    std::uint32_t diskType = 0;
    std::uint32_t fileId = 0;
    std::uint32_t index = 0;
};

// What the application object hands the data-file cache at start-up.
struct DataFileSettings {
    bool first = true;
    bool second = false;
    // "struct": the data-file cache names a function DataFileKey too.
    std::vector<struct DataFileKey> outOfDateFiles; // "HighResOutOfDate"
    std::uint32_t wordA = 2;
    std::uint32_t wordB = 1;
    std::vector<RefString> resourceSets;     // "resource-set"
    RefString franchise;                     // "franchise"
};

// {83CD944B-BC20-4CE8-A627-A308063FF005}: the application object's class.
constexpr CLSID CLSID_Client = MakeGuid(0x83CD944B, 0xBC20, 0x4CE8, 0xA627, 0xA308063FF005ull);

class ClientLogon;
class ClientLogonBridge;

// An optional party asked before the application object handles a connection event; the
// event is filtered when either of its two answers says so.
class ConnectionEventDelegate {
public:
    virtual ~ConnectionEventDelegate() = default;
    virtual bool FilterFirst(const ClientConnectionEvent& event) = 0;
    virtual bool FilterSecond(const ClientConnectionEvent& event) = 0;
};

class Client : public IUnknown, public CommandLineOptions {
public:
    Client();
    ~Client() override;

    static Client* Get();

    // IUnknown: IID_Base only; the count is atomic and the last Release deletes.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // The services start-up, frame and shutdown drive (the program's own until set). Not owned.
    void SetServices(ClientServices* services);
    ClientServices& Services() { return *m_services; }

    // The neighbouring services (the null ones until set). Not owned.
    void SetNeighbours(ClientNeighbours* neighbours);
    ClientNeighbours& Neighbours() { return *m_neighbours; }

    // Remembers the vector for the failure report, then parses it.
    bool ParseCommandLine(const char* const* arguments, int count, bool skipFirst) override;

    // Parser hooks.
    void PrintParserText(const RefString& text, int style) override;
    void ReportCommandLineError() override;
    void RegisterOptions(OptionRegistry& registry) override;
    bool ApplyOption(const OptionRecord& record, const RefWString& value) override;
    bool OnUnrecognizedArgument(const RefWString& argument, const RefWString& name) override;
    bool OnStrayArgument(const RefWString& argument) override;
    bool ValidateOptions() override;

    // Accessors.
    RefWString* GetAccountName() { return &m_accountName; }
    // Also kept process-wide (ClientAccountName), for readers that outlive the object.
    virtual void SetAccountName(const RefWString& name);
    RefString* GetHost() { return &m_host; }
    virtual void SetHost(const RefString& host) { m_host = host; }
    std::int32_t GetServerPort() const { return m_serverPort; }
    virtual void SetServerPort(std::int32_t port) { m_serverPort = port; }
    virtual void SetLanguageName(const RefString& name) { m_languageName = name; }
    const RefString& GetLanguageName() const { return m_languageName; }
    const RefString& GetParserOutput() const { return m_parserOutput; }
    // The options of the last parse that no option of the client's matched, as typed (secrets masked).
    const std::vector<std::string>& GetUnknownOptions() const { return m_unknownOptions; }
    const RefString& GetPreferencesPath() const { return m_preferencesPath; }
    const RefString& GetTicketData() const { return m_ticketData; }
    const RefString& GetTicketRegistryKey() const { return m_ticketRegistryKey; }
    const RefString& GetChatServer() const { return m_chatServer; }
    bool GetUseChat() const { return m_useChat; }
    std::int32_t GetOutgoingPort() const { return m_outgoingPort; }
    float GetCommandLineConnectionSpeed() const { return m_commandLineSpeed; }
    float GetEffectiveConnectionSpeed() const { return m_effectiveSpeed; }
    const DataFileSettings& GetDataFileSettings() const { return m_dataFileSettings; }
    const RefString& GetFranchise() const { return m_franchise; }
    bool IsVoiceEnabled() const { return m_voiceEnabled; }

    // Moves the program log into the per-user state folder; the entry sequence calls it right
    // after construction. Nothing here; gmClient does it.
    virtual void MoveLogToUserFolder() {}

    // Start-up: true when every step succeeded.
    virtual bool Initialize();
    virtual bool InitServices();
    virtual bool AttachMembers();
    virtual bool InitNetwork();
    virtual bool InitCache();
    virtual bool InitDisplay(const RefWString& title);
    virtual bool CreateSoundManager();
    virtual bool CreateNetworkConnection();

    // Frame loop: Run calls UseTime until it returns 0; UseTime gives 0 (quit), 1 (a frame)
    // or 2 (the message pump ran a frame itself; the rest was skipped).
    virtual int Run();
    virtual int UseTime();

    // Shutdown and disconnect.
    virtual void Shutdown();
    virtual bool Disconnect();
    virtual void CleanupDisplay();
    virtual void WaitForNetworkIdle();
    virtual void UnregisterConsoleVariables();
    virtual void ReleaseCache();
    // The media-center shell has no counterpart here: always false.
    bool ReturnToMediaCenter() { return false; }

    // The language value (enumeration 74) of "-language", else the default (2).
    std::uint32_t GetLanguage() const;
    void GetLocaleName(RefString& out) const;
    virtual void GetAppName(RefWString& out) const { out = RefWString(u"Client"); }
    RefWString* GetStatusText() { return &m_statusText; }
    void SetStatusText(const RefWString& text) { m_statusText = text; }
    // True without a data-file cache.
    bool GetCacheStatus() const { return m_cacheState != DataFileCacheResult::Ready || m_cacheStatus; }
    void GetBugReportAddress(RefString& out) const { out = m_bugReportAddress; }
    void GetSupportAddress(RefString& out) const { out = m_supportAddress; }
    void GetSupportServiceAddress(RefString& out) const { out = m_supportServiceAddress; }
    void GetGameType(RefString& out) const { out = m_gameType; }
    // The quest survey address ("surveyurl"): the game's application object keeps it; empty here.
    virtual void GetSurveyUrl(RefString& out) const { out = RefString(); }

    // Data-file cache listeners: false without a data-file cache, when the registration
    // already has an owner (add) or when the cache does not hold it (remove).
    bool AddCacheListener(CacheListenerRegistration& registration);
    bool RemoveCacheListener(CacheListenerRegistration& registration);
    // The application object's own registration; InitCache adds it, ReleaseCache takes it out.
    CacheListenerRegistration& GetCacheRegistration() { return m_cacheRegistration; }
    // A notice of the data-file cache (the data-download notice of the logon).
    virtual void OnCacheNotice(std::uint32_t code, std::uint32_t argument);

    // Session notices (the session listener hands them on). Client handles the character
    // removal result, the account data and the text for the server; gmClient adds the
    // system-profile request and the status text.
    ClientSessionListener& GetSessionListener() { return m_sessionListener; }
    virtual void OnCharacterRemoved(std::uint64_t character, std::int32_t failure);
    virtual void OnAccountDataReady();
    virtual void OnServerText(const RefString& text);
    virtual void OnSystemProfileRequest() {}
    virtual void OnStatusText(const StringInfo& text) { (void)text; }
    // Sends the system-profile report with the quality level recommended for this machine.
    void ReportSystemProfile(bool flag);

    // Logon: begins the asynchronous logon (the network result of its start), and takes the
    // network layer's connection events. The frame pumps the network while a logon has begun
    // or a connection step runs.
    virtual NetworkOutcome Connect();
    bool OnConnectionEvent(const ClientConnectionEvent& event);
    // The network-event handler's filter: the OR of the delegate's two answers, false
    // without a delegate. The delegate is not owned (null: none).
    bool FilterConnectionEvent(const ClientConnectionEvent& event);
    void SetConnectionEventDelegate(ConnectionEventDelegate* delegate) { m_connectionDelegate = delegate; }
    bool IsLogonBegun() const;
    bool IsConnecting() const;
    // Tests: marks a logon as begun or a connection step as running without a network.
    void SetLogonBegun(bool begun) { m_logonBegun = begun; }
    void SetConnecting(bool connecting) { m_connecting = connecting; }
    ClientLogon* GetLogon() const { return m_logon; }
    // Whether the logon's neighbours are the application object's own bridge (not a test's).
    bool HasLogonBridge() const;

    // The locale of the player's language (gmClient; nothing here), and the name applied.
    virtual void ChooseLocale() {}
    const std::string& GetAppliedLocale() const { return m_appliedLocale; }

    // "-maxframes n": the run ends by itself after n frames (0: no limit).
    std::uint32_t GetFrameLimit() const { return m_frameLimit; }
    std::uint32_t GetFramesRun() const { return m_framesRun; }
    bool IsHeadless() const { return m_headless; }
    // "-nofpslimit": the frame-rate limiter is off from the start (a whole-process measure).
    bool IsFrameRateLimitOff() const { return m_noFrameRateLimit; }
    // "-viewfrom region,x,y": the outdoor landblock a client without a player looks at the world
    // from; false when the option was not given.
    bool GetViewFromBlock(std::uint32_t& region, std::uint32_t& blockX, std::uint32_t& blockY) const;

    // Network options and logon parameters.
    virtual bool RegisterNetworkOptions();
    virtual void UnregisterNetworkOptions();
    virtual bool PrepareLogonParameters(shell::LogonParameters& parameters);

    // Session ticket: 0 (no key, unreadable, or both empty), 1 (taken over), 255 (unchanged).
    std::uint8_t RefreshTicket();
    bool HasTicketChanged() { return RefreshTicket() == 1; }
    // For the chat connection: whether the ticket was renewed (false without a client).
    static bool IsTicketValid();

    // The longest ticket the store may hand over, in bytes.
    static constexpr std::uint32_t kTicketBytes = 4095;
    static constexpr std::int32_t kDefaultServerPort = 7304;

    static constexpr const char* kCrashCommandName = "CrashClient";

protected:
    // The performance reporter's per-frame step and its detach at shutdown (when one exists).
    void PerformanceFrameStep();
    void DetachPerformanceReporter();

    // The sealing settings of the logon record, from the settings store.
    void ReadLogonSecuritySettings(shell::LogonParameters& parameters);

    // Reads a ticket from an inherited descriptor ("-glsticketfd"); false on failure.
    bool ReadTicketFromDescriptor(std::int32_t fd);

    ClientNeighbours* m_neighbours;
    std::vector<std::string> m_commandLine; // for the failure report (redacted when printed)
    std::vector<std::string> m_unknownOptions;

    RefString m_parserOutput;
    RefString m_preferencesPath;
    std::int32_t m_windowed = 1;
    DataFileSettings m_dataFileSettings;
    RefWString m_accountName;
    RefWString m_accountAlias;
    RefString m_ticketData;
    RefString m_authServerAddress;
    RefString m_languageName;
    RefString m_host;
    RefString m_chatServer;
    RefString m_ticketRegistryKey;
    std::int32_t m_ticketLifetime = 0;
    std::int32_t m_ticketDescriptor = -1;
    std::int32_t m_serverPort = kDefaultServerPort;
    std::int32_t m_outgoingPort = 0;
    std::int32_t m_keepDefaultClock = 0;
    std::int32_t m_defaultLanguage = 2;
    RefWString m_statusText;

    // Network tunables ("Net." console variables).
    RefString m_bindInterface;
    bool m_computeUniquePort = true;
    std::uint32_t m_userSpecifiedPort = 0;
    float m_commandLineSpeed = 0.0f;
    float m_configuredSpeed = 0.0f;
    float m_effectiveSpeed = 0.0f;

    bool m_voiceEnabled = true;
    bool m_voiceThreaded = true;
    std::int32_t m_voiceNetworkDelay = 0;
    RefString m_bugReportAddress;
    RefString m_supportAddress;
    RefString m_supportServiceAddress;
    RefString m_gameType;
    RefString m_franchise;
    bool m_useChat = false;

    // Life.
    friend class ClientLogonBridge;
    std::atomic<std::int32_t> m_references{1};
    ClientLogonBridge* m_logonBridge = nullptr;
    ClientLogon* m_logon = nullptr;
    ClientServices* m_services;
    DataFileCacheResult m_cacheState = DataFileCacheResult::Absent;
    bool m_cacheStatus = true;
    bool m_hasVoice = false;
    bool m_hasTicketHandler = false;
    bool m_hasObjectMaintenance = false;
    bool m_hasGameSession = false;
    bool m_hasNetworkManager = false;
    bool m_hasNetworkConnection = false;
    bool m_crashCommandRegistered = false;
    bool m_initializeStarted = false;
    bool m_displayStarted = false;
    std::string m_appliedLocale;
    bool m_localeFellBack = false; // the language's locale is not installed here
    bool m_networkOptionsRegistered = false;
    bool m_logonBegun = false;
    bool m_connecting = false;
    bool m_headless = false;
    bool m_noFrameRateLimit = false;
    std::uint32_t m_frameLimit = 0;
    std::int32_t m_frameLimitOption = 0;
    RefString m_viewFromOption;
    bool m_hasViewFrom = false;
    std::uint32_t m_viewFrom[3] = {};
    std::uint32_t m_framesRun = 0;

    // The session listener's subscriptions; undone at shutdown and, at the latest, on
    // destruction.
    void SubscribeSessionListener();
    void UnsubscribeSessionListener();

private:
    class CacheRegistration final : public CacheListenerRegistration {
    public:
        explicit CacheRegistration(Client& client) : m_client(client) {}
        void Notify(std::uint32_t code, std::uint32_t argument) override { m_client.OnCacheNotice(code, argument); }

    private:
        Client& m_client;
    };

    ConnectionEventDelegate* m_connectionDelegate = nullptr;
    CacheRegistration m_cacheRegistration{*this};
    ClientSessionListener m_sessionListener{*this};
    bool m_sessionListenerSubscribed = false;
};

// The window layer's frame callback: UseTime of the application object, 1 without one.
int RunFrame();

// A quit asked from outside the window layer (SIGINT, SIGTERM): async-signal-safe; the next
// frame turns it into the window layer's quit.
void RequestClientQuit();
bool ClientQuitRequested();
void ResetClientQuitForTesting();

// Text of the file-logged and print-logged event types ("-wfilelog", "-wprintlog"), and the
// remote-mouse flag ("-remotemouse").
extern RefString WeenieFileLogTypes;
extern RefString WeeniePrintLogTypes;
extern bool RemoteMouse;
// The account name last given to SetAccountName.
extern RefWString ClientAccountName;
