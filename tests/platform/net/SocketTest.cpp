#include "platform/net/Socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace platform;

std::uint32_t Loopback()
{
    return HostToNetwork32(0x7F000001u);
}

// A non-blocking UDP socket bound to 127.0.0.1 with a port the system chose.
class BoundSocket {
public:
    BoundSocket()
    {
        if (!CreateSocket(m_socket, kSocketTypeDatagram)) return;
        SocketAddress local;
        local.address = Loopback();
        if (!BindSocket(m_socket, local) || !SetSocketNonBlocking(m_socket, true) ||
            !GetSocketName(m_socket, m_address))
            CloseSocket(m_socket);
    }
    ~BoundSocket()
    {
        if (IsValidSocket(m_socket)) CloseSocket(m_socket);
    }
    SocketHandle Handle() const { return m_socket; }
    const SocketAddress& Address() const { return m_address; }

private:
    SocketHandle m_socket = kInvalidSocket;
    SocketAddress m_address;
};

// Polls a non-blocking socket for up to about two seconds.
int ReceiveWithTimeout(SocketHandle socket, void* buffer, std::size_t capacity, SocketAddress* from)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        int n = ReceiveFrom(socket, buffer, capacity, from);
        if (n >= 0 || LastSocketError() != SocketError::WouldBlock) return n;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

TEST(Socket, errnoValuesShouldMapToTheErrorsCallersTestFor)
{
    struct Case {
        int err;
        SocketError expected;
    };
    const Case cases[] = {
        {0, SocketError::None},
        {EAGAIN, SocketError::WouldBlock},
        {EWOULDBLOCK, SocketError::WouldBlock},
        {ENOBUFS, SocketError::NoBufferSpace},
        {ECONNREFUSED, SocketError::ConnectionRefused},
        {ECONNRESET, SocketError::ConnectionRefused},
        {EBADF, SocketError::NotInitialised},
        {EADDRINUSE, SocketError::AddressInUse},
        {EIO, SocketError::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SocketErrorFromErrno(c.err), c.expected) << "errno " << c.err;
}

TEST(Socket, startupCountShouldNeverGoBelowZero)
{
    int base = SocketUseCount();
    EXPECT_EQ(SocketStartup(), base + 1);
    EXPECT_EQ(SocketCleanup(), base);
    while (SocketUseCount() > 0)
        SocketCleanup();
    EXPECT_EQ(SocketCleanup(), 0);
    for (int i = 0; i < base; ++i)
        SocketStartup();
}

TEST(Socket, twoLoopbackSocketsShouldExchangeGatheredDatagrams)
{
    BoundSocket a;
    BoundSocket b;
    ASSERT_TRUE(IsValidSocket(a.Handle()));
    ASSERT_TRUE(IsValidSocket(b.Handle()));
    EXPECT_NE(a.Address().port, 0);
    EXPECT_EQ(a.Address().address, Loopback());

    const char head[] = "head-";
    const char tail[] = "tail";
    SendPiece pieces[] = {{head, 5}, {tail, 4}};
    ASSERT_EQ(SendTo(a.Handle(), pieces, 2, b.Address()), 9);

    char buffer[64] = {};
    SocketAddress from;
    ASSERT_EQ(ReceiveWithTimeout(b.Handle(), buffer, sizeof(buffer), &from), 9);
    EXPECT_EQ(std::memcmp(buffer, "head-tail", 9), 0);
    EXPECT_EQ(from, a.Address());

    ASSERT_EQ(SendTo(b.Handle(), "x", 1, from), 1);
    ASSERT_EQ(ReceiveWithTimeout(a.Handle(), buffer, sizeof(buffer), nullptr), 1);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(Socket, anEmptyNonBlockingSocketShouldReportWouldBlock)
{
    BoundSocket a;
    ASSERT_TRUE(IsValidSocket(a.Handle()));
    char buffer[16];
    ClearLastSocketError();
    EXPECT_EQ(ReceiveFrom(a.Handle(), buffer, sizeof(buffer), nullptr), -1);
    EXPECT_EQ(LastSocketError(), SocketError::WouldBlock);
}

TEST(Socket, aClosedSocketShouldReportNotInitialised)
{
    SocketHandle s = kInvalidSocket;
    ASSERT_TRUE(CreateSocket(s, kSocketTypeDatagram));
    SocketHandle copy = s;
    ASSERT_TRUE(CloseSocket(s));
    EXPECT_EQ(s, kInvalidSocket);
    char buffer[4];
    EXPECT_EQ(ReceiveFrom(copy, buffer, sizeof(buffer), nullptr), -1);
    EXPECT_EQ(LastSocketError(), SocketError::NotInitialised);
}

TEST(Socket, tooManySendPiecesShouldFail)
{
    BoundSocket a;
    ASSERT_TRUE(IsValidSocket(a.Handle()));
    char byte = 0;
    SendPiece pieces[kMaxSendPieces + 1];
    for (SendPiece& p : pieces)
        p = {&byte, 1};
    EXPECT_EQ(SendTo(a.Handle(), pieces, kMaxSendPieces + 1, a.Address()), -1);
    EXPECT_EQ(SendTo(a.Handle(), pieces, kMaxSendPieces, a.Address()), static_cast<int>(kMaxSendPieces));
}

TEST(Socket, receiveBufferSizeShouldNotShrinkWhenGrown)
{
    BoundSocket a;
    ASSERT_TRUE(IsValidSocket(a.Handle()));
    std::int32_t before = 0;
    ASSERT_TRUE(GetReceiveBufferSize(a.Handle(), before));
    ASSERT_TRUE(SetReceiveBufferSize(a.Handle(), before + 4096));
    std::int32_t after = 0;
    ASSERT_TRUE(GetReceiveBufferSize(a.Handle(), after));
    EXPECT_GE(after, before);
}

TEST(Socket, localAddressesShouldIncludeLoopbackLast)
{
    std::vector<std::uint32_t> addresses = GetLocalIPv4Addresses();
    ASSERT_FALSE(addresses.empty());
    bool seenLoopback = false;
    for (std::uint32_t a : addresses) {
        bool isLoopback = (NetworkToHost32(a) >> 24) == 127;
        EXPECT_TRUE(isLoopback || !seenLoopback) << "a non-loopback address follows a loopback one";
        seenLoopback = seenLoopback || isLoopback;
    }
    EXPECT_TRUE(seenLoopback);
}

TEST(Socket, localhostShouldResolveToLoopback)
{
    std::uint32_t address = 0;
    ASSERT_TRUE(ResolveHostName("localhost", address));
    EXPECT_EQ(NetworkToHost32(address) >> 24, 127u);
    EXPECT_FALSE(ResolveHostName("", address));
}

} // namespace
