// A client network component logged on to the loopback test peer: the steps every test that
// talks to the peer through a real client runs before its own exchange.
#pragma once

#include <cstdint>

#include "net/client/ClientNetComponent.h"
#include "net/support/LoopbackTestPeer.h"

class NetAuthenticator;

namespace testsupport {

// What the peer answers a logon with.
struct LoopbackLogonKeys {
    std::uint16_t recipient = 5;
    std::uint16_t instance = 3;
    std::uint32_t seedA = 0x11223344;
    std::uint32_t seedB = 0x55667788;
    std::uint64_t cookie = 0x0102030405060708ull;
};

// Points the logon at the peer from 127.0.0.1 on a port the system picks, with the
// authenticator and without key material (the peer does not seal).
void PrepareLoopbackLogon(const LoopbackTestPeer& peer, NetAuthenticator* authenticator, LogonParameters& params);
// Connects and starts the component without a network thread, pumping until the first
// connect request is on its way; false when a step fails.
bool StartLoopbackLogon(ClientNetComponent& component, const LogonParameters& params, const LoopbackTestPeer& peer);
// The peer takes the connect request, answers it, and acknowledges the client's answer;
// false when the client did not ask or did not answer.
bool AnswerLoopbackLogon(ClientNetComponent& component, LoopbackTestPeer& peer,
                         const LoopbackLogonKeys& keys = LoopbackLogonKeys{});

} // namespace testsupport
