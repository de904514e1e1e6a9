// NetworkClientServices: the program's client services with the network manager wired in.
//
// It carries the client's network object (the ClientNetService over the engine's endpoint),
// the logon credentials (a NetAuthenticator: account, and the serialised session ticket as
// its blob), turns the shell's logon record into the network layer's, and hands the network
// layer's events to the application object as connection events. The network is pumped
// once a frame while a logon runs; that drain is also where received messages reach the
// message router.
//
// The logon begins once: on the first frame when automatic logon is set (the client's own
// start, before its title screen gives way to the logon screen), else when the logon screen
// opens. It connects with the command-line account and host and reports in the log and on
// stderr when the logon cannot begin or no server answers; the run then goes on until asked
// to quit. The logon screen shows a begin that failed, whoever made it. A session
// whose server falls silent for longer than the limit below, or that the network layer reports
// lost, ends as a lost connection (said on stderr too, whatever started the logon).
//
// Main thread only; the network thread lives inside the component.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/client/ClientServices.h"

class ClientMessageRouter;
class ClientNetComponent;
class NetAuthenticator;
struct LogonParameters;

class NetworkClientServices : public ClientServices {
public:
    NetworkClientServices();
    ~NetworkClientServices() override;

    bool CreateNetworkManager() override;
    void PumpNetwork(std::uint32_t budgetMs) override;
    std::uint64_t GetCurrentServerId() override;
    void DisconnectNetwork() override;
    void CloseNetworkManager() override;
    bool CreateNetworkConnection(const RefWString& account, const BufferSlice& ticketBlob) override;
    void ReleaseNetworkConnection() override;
    NetworkOutcome GetLogonSuccess() override { return NetworkOutcome{}; }
    NetworkOutcome GetLogonFailure() override;
    bool AttachNetwork(const RefWString& account) override;
    // A non-empty alias travels with the logon credentials as their second text.
    void SetAccountAlias(const RefWString& alias) override;
    NetworkOutcome BeginLogon(const shell::LogonParameters& parameters) override;
    void StartConnection() override;
    void UpdateUserInterface() override;

    // The network object the logon record carries: the network manager's component behind a
    // reference count (a new reference; null before the network manager exists). A logon
    // begins only on the component of the record's object; one that outlives the manager
    // names no component.
    INetworkObject* GetNetworkObject() override;

    // The network layer's record for the shell's record (without the credentials).
    static void ConvertLogonParameters(const shell::LogonParameters& from, LogonParameters& to);

    // The logon begins on the first frame (off by default), for a run whose logon screen is not
    // its first screen; the logon screen begins it as it opens otherwise.
    void SetAutomaticLogon(bool on) { m_automaticLogon = on; }
    // Begins the logon unless it was begun, and answers how its begin went (a failure is said in
    // the log and on standard error when it happens): a later caller hears the same outcome.
    NetworkOutcome BeginLogonOnce();
    ClientNetComponent* GetComponent() const { return m_component.get(); }
    ClientMessageRouter* GetRouter() const { return m_router.get(); }
    NetAuthenticator* GetAuthenticator() const { return m_authenticator; }

    // Connection events from the network layer (also the test entry).
    void OnConnectionEvent(const ClientConnectionEvent& event);
    // The network notice every connection event also is, for the handlers the program
    // registers with the network object (before the application object hears the event).
    virtual void OnNetworkNotice(const ClientConnectionEvent& event) { (void)event; }
    // How long the current server has been silent, from the endpoint's 2-second samples: past
    // the limit a session in the world is lost (also the test entry).
    void WatchServerSilence(float seconds);

    // The silence after which a connection counts as gone: the endpoint's own limit before it
    // closes and probes a silent connection again.
    static constexpr float kServerSilenceLimitSeconds = 60.0f;

private:
    class Listener;
    class NetworkObject;

    void ReportFailedLogon(const char* why);
    void ReportLostSession();

    // Declared before the component, which holds it: the component goes first.
    std::unique_ptr<ClientMessageRouter> m_router;
    std::unique_ptr<ClientNetComponent> m_component;
    std::unique_ptr<Listener> m_listener;
    NetworkObject* m_networkObject = nullptr; // one reference, while the component exists
    NetAuthenticator* m_authenticator = nullptr;
    bool m_automaticLogon = false;
    bool m_logonTried = false;
    NetworkOutcome m_logonBegin;
    bool m_loggedOn = false;    // the current logon run succeeded
    bool m_sessionLost = false; // that session's loss was reported
    float m_silentFor = 0.0f;   // the silence that ended it (0: the network layer's own report)
    std::uint32_t m_newsSeen = 0; // the router's news count at the last pump
    std::uint16_t m_serverSeen = 0; // the current server at the last pump
};
