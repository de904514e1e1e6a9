/*
 * Checks how a client socket is opened, first through helpers that split the server text and list
 * local ports, then through real sockets on loopback. The socket tests share a fixture holding one
 * handle and the resolved server address, which OpenClientSocket fills. A test asserts that
 * opening worked before it reads the socket's name.
 */
#include "net/socket/ClientSocket.h"

#include <set>

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* text;
    const char* host;
    std::uint16_t port;
};

TEST(SplitServerAddress, portsShouldBeReadWithAutomaticBaseAndZeroKeepsTheDefault)
{
    // The first three ports are one number: 0x0B54 is 11 * 256 + 84 = 2900, and octal 05524 is
    // 2560 + 320 + 16 + 4 = 2900. A comma ends the first entry, so host,other:3000 has no port of
    // its own and takes 9000.
    const SplitCase cases[] = {
        {"10.0.0.1:2900", "10.0.0.1", 2900},  {"10.0.0.1:0x0B54", "10.0.0.1", 2900},
        {"10.0.0.1:05524", "10.0.0.1", 2900}, {"10.0.0.1:0", "10.0.0.1", 9000},
        {"10.0.0.1", "10.0.0.1", 9000},       {"10.0.0.1:2900,10.0.0.2:3000", "10.0.0.1", 2900},
        {"host,other:3000", "host", 9000},    {"10.0.0.1:99999999999", "10.0.0.1", 0xFFFF},
    };
    for (const SplitCase& c : cases) {
        std::string host;
        std::uint16_t port = 0;
        SplitServerAddress(c.text, 9000, host, port);
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(LocalPortCandidates, shouldSkipLowPortsAndTryEachCandidateOnce)
{
    for (std::uint32_t hostOrder : {0x00000000u, 0x7F000001u, 0x0A000001u, 0xC0A80102u}) {
        std::uint32_t network = platform::HostToNetwork32(hostOrder);
        std::vector<std::uint16_t> ports = LocalPortCandidates(network);
        auto start = static_cast<std::uint16_t>(hostOrder % 64007u);
        std::set<std::uint16_t> unique(ports.begin(), ports.end());
        EXPECT_EQ(unique.size(), ports.size());
        EXPECT_EQ(unique.count(start), 0u);
        for (std::uint16_t p : ports) {
            EXPECT_GE(p, 1024);
            // The cast keeps the difference modulo 65536, a multiple of 256, so candidates past
            // the wrap pass too: from 41417, port 1225 gives 25344 = 99 * 256.
            EXPECT_EQ(static_cast<std::uint16_t>(p - start) % 256, 0);
        }
        ASSERT_FALSE(ports.empty());
        std::uint16_t first = static_cast<std::uint16_t>(start + 256);
        while (first < 1024)
            first = static_cast<std::uint16_t>(first + 256);
        EXPECT_EQ(ports.front(), first);
        EXPECT_LE(ports.size(), 255u);
    }
    // Start port 0: 256, 512 and 768 are below 1024, so 1024 comes first and 252 remain.
    std::vector<std::uint16_t> fromZero = LocalPortCandidates(0);
    ASSERT_EQ(fromZero.size(), 252u);
    EXPECT_EQ(fromZero.front(), 1024);
    EXPECT_EQ(fromZero.back(), 65280);
}

class OpenedSocket : public ::testing::Test {
protected:
    ~OpenedSocket() override
    {
        // The handle starts out invalid, so a test that stops before opening leaves nothing to
        // close.
        if (platform::IsValidSocket(m_socket)) platform::CloseSocket(m_socket);
    }
    platform::SocketHandle m_socket = platform::kInvalidSocket;
    platform::SocketAddress m_server;
};

TEST_F(OpenedSocket, aLoopbackEndpointShouldBindOnLoopbackAndBeNonBlocking)
{
    SocketOpenParams params;
    params.serverAddress = "127.0.0.1:2900";
    params.localAddress = "127.0.0.1";
    params.chooseLocalPort = false;
    // Port 0 leaves the choice to the system, so the test can only check that the bound port is
    // not 0.
    params.localPort = 0;
    NetResult result = OpenClientSocket(params, m_socket, m_server);
    ASSERT_TRUE(result.Succeeded()) << std::hex << result.code;
    EXPECT_EQ(m_server.address, platform::HostToNetwork32(0x7F000001u));
    EXPECT_EQ(m_server.port, platform::HostToNetwork16(2900));

    platform::SocketAddress local;
    ASSERT_TRUE(platform::GetSocketName(m_socket, local));
    EXPECT_EQ(local.address, platform::HostToNetwork32(0x7F000001u));
    EXPECT_NE(local.port, 0);

    // Nothing has been sent to this port, so a blocking socket would hang here. The error is read
    // straight after the call, before another socket call can replace it.
    char byte;
    EXPECT_EQ(platform::ReceiveFrom(m_socket, &byte, 1, nullptr), -1);
    EXPECT_EQ(platform::LastSocketError(), platform::SocketError::WouldBlock);
}

TEST_F(OpenedSocket, automaticPortChoiceShouldBindACandidatePort)
{
    SocketOpenParams params;
    params.serverAddress = "127.0.0.1";
    params.defaultServerPort = 9000;
    params.localAddress = "127.0.0.0/8";
    NetResult result = OpenClientSocket(params, m_socket, m_server);
    ASSERT_TRUE(result.Succeeded()) << std::hex << result.code;
    EXPECT_EQ(m_server.port, platform::HostToNetwork16(9000));
    platform::SocketAddress local;
    ASSERT_TRUE(platform::GetSocketName(m_socket, local));
    // The list depends on the local address, so it is built from the one the socket got, already
    // in network order.
    std::vector<std::uint16_t> candidates = LocalPortCandidates(local.address);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), platform::NetworkToHost16(local.port)), candidates.end());
}

TEST_F(OpenedSocket, anUnparsableServerTextShouldFailWithItsCodeAndLine)
{
    SocketOpenParams params;
    params.serverAddress = "!bad:2900";
    ::testing::internal::CaptureStdout();
    NetResult result = OpenClientSocket(params, m_socket, m_server);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result.code, kNetResultBadServerAddress);
    EXPECT_EQ(result.category, 0u);
    EXPECT_EQ(out, "Couldn't parse server addr !bad\n");
    EXPECT_FALSE(platform::IsValidSocket(m_socket));
}

TEST_F(OpenedSocket, aTakenFixedPortShouldFailToBind)
{
    SocketOpenParams params;
    params.serverAddress = "127.0.0.1:2900";
    params.localAddress = "127.0.0.1";
    params.chooseLocalPort = false;
    ASSERT_TRUE(OpenClientSocket(params, m_socket, m_server).Succeeded());
    platform::SocketAddress local;
    ASSERT_TRUE(platform::GetSocketName(m_socket, local));

    // The first socket stays open in the fixture, so its port is still taken when the second one
    // asks for it by number.
    params.localPort = platform::NetworkToHost16(local.port);
    platform::SocketHandle second = platform::kInvalidSocket;
    platform::SocketAddress server;
    EXPECT_EQ(OpenClientSocket(params, second, server).code, kNetResultBindFailed);
    EXPECT_FALSE(platform::IsValidSocket(second));
}

TEST_F(OpenedSocket, theReceiveBufferShouldNotShrink)
{
    ASSERT_TRUE(platform::CreateSocket(m_socket, platform::kSocketTypeDatagram));
    std::int32_t before = 0;
    ASSERT_TRUE(platform::GetReceiveBufferSize(m_socket, before));
    EXPECT_GE(GrowReceiveBuffer(m_socket), before);
}

} // namespace
