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
// Client::Get is valid from the end of construction to the start of destruction. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cmdline/CommandLineOptions.h"
#include "core/string/RefString.h"
#include "shell/client/ClientNeighbours.h"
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
    std::vector<DataFileKey> outOfDateFiles; // "HighResOutOfDate"
    std::uint32_t wordA = 2;
    std::uint32_t wordB = 1;
    std::vector<RefString> resourceSets;     // "resource-set"
    RefString franchise;                     // "franchise"
};

class Client : public CommandLineOptions {
public:
    Client();
    ~Client() override;

    static Client* Get();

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
    virtual void SetAccountName(const RefWString& name) { m_accountName = name; }
    RefString* GetHost() { return &m_host; }
    virtual void SetHost(const RefString& host) { m_host = host; }
    std::int32_t GetServerPort() const { return m_serverPort; }
    virtual void SetServerPort(std::int32_t port) { m_serverPort = port; }
    virtual void SetLanguageName(const RefString& name) { m_languageName = name; }
    const RefString& GetLanguageName() const { return m_languageName; }
    const RefString& GetParserOutput() const { return m_parserOutput; }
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
    bool IsProtocolPluginEnabled() const { return m_protocolPluginEnabled; }

    // Moves the program log into the per-user state folder; the entry sequence calls it right
    // after construction. Nothing here; gmClient does it.
    virtual void MoveLogToUserFolder() {}

    // Start-up, frame loop and shutdown. The engine's sequences arrive with the display,
    // data-cache and network services they drive; until then Initialize logs that start-up is
    // not available and fails, and Run and Shutdown do nothing.
    virtual bool Initialize();
    virtual int Run() { return 0; }
    virtual void Shutdown() {}

    // Network options and logon parameters.
    virtual bool RegisterNetworkOptions();
    virtual void UnregisterNetworkOptions();
    virtual bool PrepareLogonParameters(LogonParameters& parameters);

    // Session ticket: 0 (no key, unreadable, or both empty), 1 (taken over), 255 (unchanged).
    std::uint8_t RefreshTicket();
    bool HasTicketChanged() { return RefreshTicket() == 1; }
    // For the chat connection: whether the ticket was renewed (false without a client).
    static bool IsTicketValid();

    // The longest ticket the store may hand over, in bytes.
    static constexpr std::uint32_t kTicketBytes = 4095;
    static constexpr std::int32_t kDefaultServerPort = 7304;

protected:
    // Reads a ticket from an inherited descriptor ("-glsticketfd"); false on failure.
    bool ReadTicketFromDescriptor(std::int32_t fd);

    ClientNeighbours* m_neighbours;
    std::vector<std::string> m_commandLine; // for the failure report (redacted when printed)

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
    bool m_protocolPluginEnabled = false;
};

// Text of the file-logged and print-logged event types ("-wfilelog", "-wprintlog"), and the
// remote-mouse flag ("-remotemouse").
extern RefString WeenieFileLogTypes;
extern RefString WeeniePrintLogTypes;
extern bool RemoteMouse;
