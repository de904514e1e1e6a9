// The client's target movement: the source watch, the stop that asks the server, and the
// stored mode.
#include "engine/client/movement/CTargetMovementComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace {

// Counts calls and drops the ids, which is enough to tell whether a source was ever watched or let
// go.
class CountingWatch final : public TargetSourceWatch {
public:
    void Subscribe(InstanceID) override { ++subscribed; }
    void Unsubscribe(InstanceID) override { ++unsubscribed; }
    int subscribed = 0;
    int unsubscribed = 0;
};

struct SentStop {
    std::uint32_t last;
    std::uint32_t stop;
};
// The request sender is a plain function pointer and cannot carry a fixture, so what it records
// has to live at file level. The fixture's constructor empties it before each test.
std::vector<SentStop> g_sent;
bool RecordStop(std::uint32_t last, std::uint32_t stop)
{
    g_sent.push_back({last, stop});
    return true;
}

// The watch, the sender and the registered modes are process-wide, so they are set up in the
// constructor and cleared in the destructor. The component is released first, while the watch it
// was given is still in place.
class TargetMovement : public ::testing::Test {
protected:
    TargetMovement()
    {
        g_sent.clear();
        SetTargetSourceWatch(&watch);
        SetTargetStopRequestSender(&RecordStop);
        ResetTargetMovementModesForTesting();
    }
    ~TargetMovement() override
    {
        component->Release();
        SetTargetSourceWatch(nullptr);
        SetTargetStopRequestSender(nullptr);
        ResetTargetMovementModesForTesting();
    }
    // Packs the two words low byte first, mode before parameter, and lets the component read them.
    // Read(5, 100) gives the bytes 05 00 00 00 64 00 00 00.
    void Read(std::uint32_t mode, std::uint32_t parameter)
    {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t word : {mode, parameter})
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        component->ReadState(reader);
    }

    CountingWatch watch;
    CTargetMovementComponent* component = new CTargetMovementComponent();
};

TEST_F(TargetMovement, aStopWithoutTheEnginesMoveAsksTheServer)
{
    component->SetLastArgument(41);
    // No move was started here, so Stop goes to the sender with the last argument and its own. Its
    // result follows the sender: S_OK when that returns true, E_FAIL when none is set.
    EXPECT_EQ(component->Stop(7), S_OK);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].last, 41u);
    EXPECT_EQ(g_sent[0].stop, 7u);
    SetTargetStopRequestSender(nullptr);
    EXPECT_EQ(component->Stop(7), E_FAIL) << "no connection";
}

TEST_F(TargetMovement, anInvalidSourceSubscribesNothingAndStoppingTwiceFindsNoSource)
{
    AIMoveRequestEx request;
    std::uint32_t moveId = 0;
    // The request is left at its defaults and names no target. Start therefore subscribes to
    // nothing, and neither Stop has a subscription to end.
    component->Start(request, moveId);
    EXPECT_EQ(watch.subscribed, 0);
    EXPECT_EQ(component->GetSource(), kInvalidEntityInstanceID);
    component->Stop(3);
    component->Stop(3);
    EXPECT_EQ(watch.unsubscribed, 0);
}

TEST_F(TargetMovement, anUnregisteredModeKeepsTheOldModeAndDropsTheParameter)
{
    component->SetStartedForTesting(true);
    RegisterTargetMovementMode(5);
    Read(5, 100);
    EXPECT_EQ(component->GetModeId(), 5u);
    EXPECT_EQ(component->GetModeParameter(), 100u);
    Read(9, 200);
    EXPECT_EQ(component->GetModeId(), 5u) << "mode 9 was never registered";
    EXPECT_EQ(component->GetModeParameter(), 100u);
    Read(5, 300);
    EXPECT_EQ(component->GetModeParameter(), 300u) << "the same mode keeps and stores the parameter";
    // Mode 0 is taken although this test registers only mode 5, so a mode can be cleared by
    // reading 0.
    Read(0, 1);
    EXPECT_EQ(component->GetModeId(), 0u);
    component->SetStartedForTesting(false);
    Read(5, 400);
    EXPECT_EQ(component->GetModeId(), 0u) << "an inactive component reads nothing";
}

TEST_F(TargetMovement, aRestartStopsTheRunningMoveAndKeepsTheArgument)
{
    component->SetStartedForTesting(true);
    AIMoveRequestEx request;
    EXPECT_TRUE(component->Restart(request, 12));
    EXPECT_FALSE(component->IsActive()) << "without an AI movement component nothing starts again";
    // Overwrites the argument the first restart left, so the 12 seen further down can only come
    // from the second restart. The single entry after this Stop also shows that Restart ended the
    // running move without asking the server.
    component->SetLastArgument(0);
    component->Stop(4);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].last, 0u);

    EXPECT_TRUE(component->Restart(request, 12));
    component->Stop(4);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[1].last, 12u) << "the restart's argument is the last one";

    component->StopIfActive(5);
    EXPECT_EQ(g_sent.size(), 2u) << "a stopped move is left alone and the server is not asked";
    component->SetStartedForTesting(true);
    component->StopIfActive(5);
    EXPECT_FALSE(component->IsActive());
}

TEST_F(TargetMovement, answersItsInterfaceAndTheComponentType)
{
    void* out = nullptr;
    ASSERT_EQ(component->QueryInterface(CTargetMovementComponent::InterfaceId, &out), S_OK);
    // QueryInterface added a reference, which is dropped here so that the fixture's Release is the
    // last one.
    static_cast<EntityComponent*>(out)->Release();
    EXPECT_EQ(component->GetComponentType(), 33u);
}

} // namespace
