/*
 * Drives a real client through a logon against the test peer, without a network thread. Prepare,
 * start and answer run in that order, with the client advancing only when it is pumped. A failed
 * step ends the sequence with false and leaves component and peer as they stand.
 */
#include "net/support/LoopbackLogon.h"

#include "net/packet/StandardHeaders.h"

namespace testsupport {

void PrepareLoopbackLogon(const LoopbackTestPeer& peer, NetAuthenticator* authenticator, LogonParameters& params)
{
    params.socket.serverAddress = peer.GetAddressText();
    params.socket.localAddress = "127.0.0.1";
    params.socket.chooseLocalPort = false;
    params.socket.localPort = 0;
    params.authenticator = authenticator;
    params.allowUnsealedLogon = true;
}

bool StartLoopbackLogon(ClientNetComponent& component, const LogonParameters& params, const LoopbackTestPeer& peer)
{
    if (!peer.IsOpen() || !component.Connect(params).Succeeded() || !component.Start()) return false;
    // The first pump sees the start event and enters single-threaded mode, the second sends
    // the first connect request.
    component.Pump(0);
    if (!component.IsSingleThreaded()) return false;
    component.Pump(0);
    return true;
}

bool AnswerLoopbackLogon(ClientNetComponent& component, LoopbackTestPeer& peer, const LoopbackLogonKeys& keys)
{
    peer.ReceiveAll();
    if (peer.CountReceivedWith(kHeaderConnectRequest) != 1) return false;
    // ReceiveAll has to come first: it records the client's address, which SetConnection builds
    // the connection on, and SendConnectResponse fails without a connection.
    peer.SetConnection(keys.recipient, keys.instance, keys.seedA, keys.seedB, keys.cookie);
    if (!peer.SendConnectResponse()) return false;
    component.Pump(0);
    peer.ReceiveAll();
    if (peer.CountReceivedWith(kHeaderAnnounceAnswer) != 1) return false;
    if (!peer.SendAckZero()) return false;
    component.Pump(0);
    return true;
}

} // namespace testsupport
