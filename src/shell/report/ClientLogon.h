// ClientLogon: the application object's start of the asynchronous logon, its console
// command "rcmd", and its handling of the network layer's connection events, session
// events, character removal results and the data-download notice.
//
// It keeps the logon state (logon begun, connecting, pending connection steps) and the
// performance reporter, and reaches the network layer, the game layer and the other
// services only through LogonNeighbours, so the application object owns one and forwards
// its virtual operations (Connect, OnConnectionEvent, ...) to it. Main thread only; the
// "rcmd" command reaches the live object through a process-wide pointer that only that
// object sets and clears.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "net/socket/NetResult.h"

class PerformanceReporter;


// "0x%08X:0x%08X": the category (the default one when 0), then the code.
RefString FormatNetResult(const NetResult& result, std::uint32_t defaultCategory);

struct ConnectionEvent {
    static constexpr std::uint32_t kStepFinished = 1;
    static constexpr std::uint32_t kStepStarted = 0x1000;
    static constexpr std::uint32_t kConnectionLost = 0x1006;
    static constexpr std::uint32_t kConnectFailed = 0x1009;

    std::uint32_t code = 0;
    std::uint32_t detail = 0;
    std::uint16_t serverId = 0;
    RefString address;
    NetResult result;
};

class LogonNeighbours {
public:
    virtual ~LogonNeighbours() = default;

    // Network layer.
    virtual NetResult GetSuccessResult() = 0;
    virtual NetResult GetFailureResult() = 0;
    virtual std::uint32_t GetDefaultCategory() = 0;
    // The application's network attach operation; false stops the logon.
    virtual bool AttachNetwork() = 0;
    virtual void SetAccountAlias(const RefWString& alias) = 0;
    // Builds and fills the logon parameter record (kept until ReleaseLogonParameters).
    virtual bool PrepareLogonParameters() = 0;
    // Links the game session's network handler into the connection, when the session
    // object exists.
    virtual void LinkGameSessionHandler() = 0;
    virtual NetResult BeginLogon() = 0;
    virtual void StartConnection() = 0;
    virtual void ReleaseLogonParameters() = 0;

    // Application object.
    virtual void Disconnect() = 0;
    // The reporter (owned by the game layer), or null.
    virtual PerformanceReporter* CreatePerformanceReporter() = 0;
    virtual void SetAccountName(const RefWString& name) = 0;

    // Global event handler.
    virtual void NotifyConnectionLost() = 0;
    virtual void ReportError(std::int32_t code) = 0;

    // Properties: the current server id (game layer), world property 1203, account
    // property 1863 rendered (false when absent).
    virtual std::uint64_t GetCurrentServerId() = 0;
    virtual bool GetWorldInstanceId(std::uint32_t id, std::uint64_t& value) = 0;
    virtual bool GetAccountServerName(RefWString& name) = 0;

    // After a data download (notice 4).
    virtual void FlushTextDataCaches() = 0;
    virtual void FlushDatabase() = 0;
    virtual void RereadTextData() = 0;
    virtual void RefreshSound() = 0;
    // The game session service's answer (false when it refuses or is missing).
    virtual bool SessionServiceAccepts() = 0;

    // Console output ("Character ... removal ...").
    virtual void PrintToConsole(const RefString& text) = 0;
};

class ClientLogon {
public:
    explicit ClientLogon(LogonNeighbours& neighbours);
    ~ClientLogon();
    ClientLogon(const ClientLogon&) = delete;
    ClientLogon& operator=(const ClientLogon&) = delete;

    NetResult Connect(const RefWString& accountAlias);
    bool OnConnectionEvent(const ConnectionEvent& event);
    void OnCharacterRemoved(std::uint64_t character, std::uint32_t failure);
    void OnAccountDataReady();
    void OnDataDownloadNotice(std::uint32_t code, std::uint32_t second);

    // The "rcmd" command on the live object; false without one.
    static bool RemoteCommand(const std::vector<RefString>& arguments);

    bool IsLogonBegun() const { return m_logonBegun; }
    // Cleared by disconnect.
    void ClearLogonBegun() { m_logonBegun = false; }
    bool IsConnecting() const { return m_connecting; }
    std::int32_t GetPendingCount() const { return m_pending; }
    PerformanceReporter* GetPerformanceReporter() const { return m_reporter; }
    LogonNeighbours& GetNeighbours() const { return m_neighbours; }

private:
    LogonNeighbours& m_neighbours;
    bool m_logonBegun = false;
    bool m_connecting = false;
    std::int32_t m_pending = 0;
    PerformanceReporter* m_reporter = nullptr;
};

inline constexpr const char kRemoteCommandName[] = "rcmd";
