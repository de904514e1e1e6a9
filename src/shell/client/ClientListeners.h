// The application object's notice listeners and the system-profile report.
//
// ClientSessionListener hears the session notices the application object handles (character
// removal result, account data ready, the renewed ticket to hand to the server, the
// system-profile request and the status text) and hands each to the application object's
// own handler, so gmClient can add to Client's. ClientNoticeListener hears the client notice
// 195, the other system-profile request. Both are members of the application object and
// live exactly as long as it does. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class Client;

// What the system-profile report says about the machine. The server knows one platform code
// (1); a 64-bit Linux process never runs under a 32-bit emulation layer, and the operating
// system version is the kernel release's first two numbers.
struct SystemProfileFacts {
    std::uint32_t platformCode = 1;
    bool wow64 = false;
    std::uint32_t osMajor = 0;
    std::uint32_t osMinor = 0;
};

// "6.1.0-18-amd64" gives 6 and 1; false (both 0) when the text does not start with
// "number.number".
bool ParseKernelRelease(const char* release, std::uint32_t& major, std::uint32_t& minor);
// The facts of this machine.
SystemProfileFacts ReadSystemProfileFacts();

class ClientSessionListener final : public ECM_Session {
public:
    explicit ClientSessionListener(Client& client) : m_client(client) {}

    void RecvNotice_00000025(std::uint64_t character, std::int32_t failure) override;
    void RecvNotice_0000002C(NoticeCharacterSet* characters) override;
    void RecvNotice_0000001E(RefString text, RefString second) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000018(StringInfo* text) override;

private:
    Client& m_client;
};

class ClientNoticeListener final : public ECM_Client {
public:
    explicit ClientNoticeListener(Client& client) : m_client(client) {}

    void RecvNotice_000000C3(std::uint32_t) override;

private:
    Client& m_client;
};
