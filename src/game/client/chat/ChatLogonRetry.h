// ChatLogonRetry: the chat client's logon state machine. It makes the logon attempts on the
// chat service, waits between them (30 s between first-logon attempts, 10 s between
// reconnect attempts, 1 s before the first of either), switches to the reconnect policy once
// a logon succeeded, starts reconnecting when the connection is lost, and reports each
// outcome through the hooks of the derived chat client. Times are GetTickCount
// milliseconds, compared with unsigned arithmetic so the counter's wrap is harmless. Main
// thread only.
#pragma once

#include <cstdint>

#include "game/client/chat/ChatService.h"

struct RetryPolicy {
    std::uint32_t initialDelay;
    // 0xFFFFFFFF: unlimited (the test is whether the attempts made exceed it).
    std::uint32_t maxAttempts;
    std::uint32_t retryDelay;
    std::uint32_t attempts;
};

class ChatLogonRetry : public ChatLogonSink, public ChatLossSink {
public:
    enum State : std::uint32_t { kWaiting = 0, kAttempting = 1, kLoggedOn = 2, kAttemptFailed = 3, kGivenUp = 4 };
    static constexpr HRESULT kAttemptContinues = MakeHResult(0x80041009u);

    ChatLogonRetry();
    virtual ~ChatLogonRetry();
    ChatLogonRetry(const ChatLogonRetry&) = delete;
    ChatLogonRetry& operator=(const ChatLogonRetry&) = delete;

    // Replaces the service the attempts go to (one reference held) and restarts the wait.
    void SetTarget(ChatService* service);
    // One step of the state machine (once per frame).
    void Step();

    // --- ChatLogonSink / ChatLossSink ---
    void OnAttemptDone(HRESULT result) override;
    void ConnectionLost() override;

    State GetState() const { return m_state; }
    bool IsFirstLogon() const { return m_firstLogon; }
    bool IsOnReconnectPolicy() const { return m_policy == &m_reconnect; }
    const RetryPolicy& GetFirstLogonPolicy() const { return m_firstPolicy; }
    const RetryPolicy& GetReconnectPolicy() const { return m_reconnect; }
    std::uint32_t GetWait() const { return m_wait; }
    HRESULT GetLastResult() const { return m_lastResult; }
    ChatService* GetTarget() const { return m_target; }

protected:
    virtual void OnFirstLogon() {}
    virtual void OnFirstLogonGivenUp(HRESULT) {}
    virtual void OnConnectionLost() {}
    virtual void OnRelogon() {}
    virtual void OnRelogonGivenUp(HRESULT) {}
    // The server host (null when there is none) and port of the attempts.
    virtual const char* GetHost() const = 0;
    virtual std::uint32_t GetPort() const = 0;

private:
    bool m_firstLogon = true;
    RetryPolicy m_firstPolicy{1000, 0xFFFFFFFFu, 30000, 0};
    RetryPolicy m_reconnect{1000, 0xFFFFFFFFu, 10000, 0};
    State m_state = kWaiting;
    RetryPolicy* m_policy = &m_firstPolicy;
    std::uint32_t m_stamp;
    std::uint32_t m_wait;
    ChatService* m_target = nullptr;
    HRESULT m_lastResult = S_OK;
};
