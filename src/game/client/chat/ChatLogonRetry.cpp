/*
 * Step polls the logon state and calls Connect once the current wait has run out. The outcome
 * returns through OnAttemptDone and a drop through ConnectionLost, and later Steps act on the
 * state they leave. Both policies share one wait and one time stamp; m_policy selects whose limit
 * and counter apply.
 */
#include "game/client/chat/ChatLogonRetry.h"

#include "platform/kernel/Clock.h"

ChatLogonRetry::ChatLogonRetry() : m_stamp(platform::GetTickCount()), m_wait(m_firstPolicy.initialDelay) {}

ChatLogonRetry::~ChatLogonRetry()
{
    SetTarget(nullptr);
}

void ChatLogonRetry::SetTarget(ChatService* service)
{
    if (service != m_target) {
        // Passing the current service again changes no reference and only restarts the wait.
        if (service != nullptr) service->AddRef();
        if (m_target != nullptr) m_target->Release();
        m_target = service;
    }
    m_stamp = platform::GetTickCount();
}

void ChatLogonRetry::Step()
{
    if (m_target == nullptr) return;
    switch (m_state) {
    case kAttemptFailed:
        m_wait = m_policy->retryDelay;
        m_state = kWaiting;
        return;
    case kAttempting:
    case kLoggedOn:
    case kGivenUp: return;
    case kWaiting: break;
    }
    // With maxAttempts 3, a count starting at 0 allows four connects, at 0 to 3.
    if (m_policy->attempts > m_policy->maxAttempts) {
        m_state = kGivenUp;
        if (m_policy == &m_firstPolicy) {
            m_firstLogon = false;
            OnFirstLogonGivenUp(m_lastResult);
        } else {
            OnRelogonGivenUp(m_lastResult);
        }
        return;
    }
    if (platform::GetTickCount() - m_stamp < m_wait) return;
    ++m_policy->attempts;
    const char* host = GetHost();
    const HRESULT result = m_target->Connect(RefString(host != nullptr ? host : ""), GetPort());
    m_lastResult = result;
    // kAttemptContinues is negative yet means pending, so it must not count as failed.
    m_state = result >= 0 || result == kAttemptContinues ? kAttempting : kAttemptFailed;
}

void ChatLogonRetry::OnAttemptDone(HRESULT result)
{
    m_lastResult = result;
    m_stamp = platform::GetTickCount();
    if (result < 0) {
        m_state = kAttemptFailed;
        return;
    }
    if (m_policy == &m_firstPolicy) {
        m_policy = &m_reconnect;
        m_firstLogon = false;
        OnFirstLogon();
    } else {
        m_reconnect.attempts = 0;
        OnRelogon();
    }
    m_state = kLoggedOn;
}

void ChatLogonRetry::ConnectionLost()
{
    m_policy = &m_reconnect;
    m_wait = m_reconnect.initialDelay;
    m_reconnect.attempts = 1;
    // A loss reported while already waiting resets the policy but does not call the hook again.
    if (m_state != kWaiting) {
        m_state = kWaiting;
        OnConnectionLost();
    }
}
