#include "platform/net/SocketWaker.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace socketwakertest {

using namespace platform;

// A long time-out: a wait that should end early and does not makes the test slow and fail.
constexpr int kLongMs = 10000;

// A bound, non-blocking loopback datagram socket.
struct LoopbackSocket {
    LoopbackSocket()
    {
        if (!CreateSocket(handle, kSocketTypeDatagram)) return;
        address.address = HostToNetwork32(0x7F000001u);
        if (!BindSocket(handle, address) || !SetSocketNonBlocking(handle, true) || !GetSocketName(handle, address))
            CloseSocket(handle);
    }
    ~LoopbackSocket()
    {
        if (IsValidSocket(handle)) CloseSocket(handle);
    }
    SocketHandle handle = kInvalidSocket;
    SocketAddress address;
};

TEST(SocketWaker, aWakeBeforeTheWaitIsKeptAndSeveralFoldIntoOne)
{
    SocketWaker waker;
    ASSERT_TRUE(waker.IsValid());
    waker.Wake();
    waker.Wake();
    EXPECT_EQ(WaitForSocketOrWake(kInvalidSocket, &waker, kLongMs), SocketWaitResult::Woken);
    EXPECT_EQ(WaitForSocketOrWake(kInvalidSocket, &waker, 0), SocketWaitResult::TimedOut);
}

TEST(SocketWaker, aWakeFromAnotherThreadEndsAWaitOnAnIdleSocket)
{
    LoopbackSocket socket;
    ASSERT_TRUE(IsValidSocket(socket.handle));
    SocketWaker waker;
    std::thread other([&waker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waker.Wake();
    });
    EXPECT_EQ(WaitForSocketOrWake(socket.handle, &waker, kLongMs), SocketWaitResult::Woken);
    other.join();
}

TEST(SocketWaker, aWaitingDatagramMakesTheSocketReadableUntilItIsRead)
{
    LoopbackSocket socket;
    ASSERT_TRUE(IsValidSocket(socket.handle));
    SocketWaker waker;
    const char byte = 'q';
    ASSERT_EQ(SendTo(socket.handle, &byte, 1, socket.address), 1);
    EXPECT_EQ(WaitForSocketOrWake(socket.handle, &waker, kLongMs), SocketWaitResult::Readable);
    EXPECT_EQ(WaitForSocketOrWake(socket.handle, nullptr, kLongMs), SocketWaitResult::Readable);
    char buffer[4];
    EXPECT_EQ(ReceiveFrom(socket.handle, buffer, sizeof buffer, nullptr), 1);
    EXPECT_EQ(WaitForSocketOrWake(socket.handle, &waker, 5), SocketWaitResult::TimedOut);
}

} // namespace socketwakertest
