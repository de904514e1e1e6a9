/*
 * Drives an EngineClientNet endpoint from one thread, with a fake clock for elapsed time and a
 * test-owned value for the frame clock. The fixture hands the endpoint its frame reader and stall
 * signal before Start, then pumps once to handle the start event. After that each step advances
 * the fake clock and pumps, so a test decides separately whether time passes and whether frames
 * move.
 */
#include "net/client/EngineClientNet.h"

#include <gtest/gtest.h>

#include "net/client/ClientNetComponent.h"
#include "net/client/NetAuthenticator.h"
#include "platform/window/FrameStallSignal.h"
#include "support/FakeClock.h"

namespace engineclientnettest {

double gFrameClock = 0.0;
double ReadTestFrameClock()
{
    return gFrameClock;
}

// The game's kind of component: its endpoint is an EngineClientNet.
class EngineComponent final : public ClientNetComponent {
public:
    EngineComponent() : ClientNetComponent(false) {}
    bool CreateEndpoint() override
    {
        auto endpoint = std::make_unique<EngineClientNet>(false, &GetCommandQueue(), &GetEventQueue());
        // Taken before the move: m_endpoint owns the object afterwards, and this pointer is good
        // only while it does.
        engine = endpoint.get();
        m_endpoint = std::move(endpoint);
        return true;
    }
    EngineClientNet* engine = nullptr;
};

class EngineClientNetTest : public ::testing::Test {
protected:
    EngineClientNetTest()
    {
        gFrameClock = 0.0;
        signal.Enable(true);
        EXPECT_TRUE(component.CreateEndpoint());
        component.engine->SetFrameClockReader(&ReadTestFrameClock);
        component.engine->SetStallSignal(&signal);
        EXPECT_TRUE(component.Start());
        component.Pump(0); // the start event: single-threaded from here on
    }
    void Step(double seconds)
    {
        clock.AdvanceSeconds(seconds);
        component.Pump(0);
    }

    // Members are destroyed in reverse order, so the component goes first, while the signal its
    // engine points to still exists.
    testsupport::FakeClock clock;
    platform::FrameStallSignal signal;
    EngineComponent component;
};

} // namespace engineclientnettest

using namespace engineclientnettest;

TEST_F(EngineClientNetTest, aFrameClockThatStopsShouldRaiseTheStallSignalEveryThirdOfASecond)
{
    Step(0.1); // the first look notes the frame clock
    for (int i = 0; i < 3; ++i) {
        gFrameClock += 0.4;
        Step(0.4);
    }
    EXPECT_FALSE(signal.Take()); // the frames moved

    // The frame clock stays at 1.2 while 0.4 s pass, more than a third of a second, so a look is
    // due and finds no movement.
    Step(0.4);
    EXPECT_TRUE(signal.Take());
    Step(0.1); // within the interval: no new look
    EXPECT_FALSE(signal.Take());
    // 0.1 + 0.3 = 0.4 s since the last look, so another is due, and the frame clock still reads
    // 1.2.
    Step(0.3);
    EXPECT_TRUE(signal.Take());
    EXPECT_EQ(signal.GetRaisedCount(), 2u);
}

TEST_F(EngineClientNetTest, aHeadlessRunShouldIgnoreStalls)
{
    signal.Enable(false);
    Step(0.1);
    Step(1.0);
    EXPECT_FALSE(signal.Take());
    EXPECT_EQ(signal.GetRaisedCount(), 0u);
}

TEST_F(EngineClientNetTest, connectShouldInstallTheReassemblerBeforeTheLogonSetUp)
{
    auto* authenticator = new NetAuthenticator();
    LogonParameters params;
    params.socket.serverAddress = "127.0.0.1:9";
    params.socket.localAddress = "127.0.0.1";
    params.authenticator = authenticator;
    params.allowUnsealedLogon = true;
    params.maxBlobPieces = 77;
    EXPECT_TRUE(component.Connect(params).Succeeded());
    ASSERT_NE(component.engine->GetReassembler(), nullptr);
    EXPECT_EQ(component.engine->GetReassembler()->GetMaxPieces(), 77u);
    component.Stop();
    authenticator->Release();
}
