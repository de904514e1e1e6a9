// The movement directions of movement records and the filter that decides which movement
// states are sent.
#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "game/client/state/movement/MovementDirections.h"
#include "game/client/state/movement/MovementSendFilter.h"

namespace {

TEST(MovementDirections, theGridRunsInSeventhsSidewaysAndEighthsForwardToTwoDecimals)
{
    // Index 0 means no direction; from 1 on, with n = index - 1, side is (n % 15 - 7) / 7 and
    // forward is (n / 15 - 8) / 8 in whole rows. Index 46 gives n = 45, column 0, row 3, so side
    // -1 and forward -5/8 = -0.625, stored as -0.63. Index 128 is the centre, and 255 is the last
    // corner.
    const struct {
        std::uint32_t index;
        float side;
        float forward;
    } cases[] = {
        {0, 0.0f, 0.0f},     {1, -1.0f, -1.0f},   {2, -0.86f, -1.0f},  {4, -0.57f, -1.0f},   {8, 0.0f, -1.0f},
        {15, 1.0f, -1.0f},   {16, -1.0f, -0.88f}, {46, -1.0f, -0.63f}, {106, -1.0f, -0.13f}, {128, 0.0f, 0.0f},
        {136, -1.0f, 0.13f}, {241, -1.0f, 1.0f},  {255, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GetMovementDirection(c.index).side, c.side) << c.index;
        EXPECT_FLOAT_EQ(GetMovementDirection(c.index).forward, c.forward) << c.index;
    }
}

TEST(MovementDirections, anIndexPastTheTableFromTheServerReadsNoDirection)
{
    // 256 is the first index past the table. The two large values catch a signed comparison, where
    // they would be negative, and arithmetic that wraps round to a small index.
    for (std::uint32_t index : {256u, 257u, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(GetMovementDirection(index).side, 0.0f) << index;
        EXPECT_EQ(GetMovementDirection(index).forward, 0.0f) << index;
    }
}

// The time is a plain variable, so tests step it by hand and can stand exactly on a limit without
// waiting.
double g_movementNow = 100.0;
double Now()
{
    return g_movementNow;
}

class SendFilter : public ::testing::Test {
protected:
    // Puts the time back for each test, since an earlier one may have moved it.
    SendFilter() { g_movementNow = 100.0; }
    ~SendFilter() override { filter->Release(); }
    static MovementSendState State(std::uint32_t sequence)
    {
        MovementSendState state;
        state.sequence = sequence;
        return state;
    }
    // The filter is given the clock as a function, so a later change of g_movementNow is seen
    // without telling the filter.
    MovementSendFilter* filter = new MovementSendFilter(&Now);
};

TEST_F(SendFilter, aStateTwoSequencesOnIsSentAndOneOnIsNot)
{
    EXPECT_TRUE(filter->ShouldSend(State(2)));
    EXPECT_EQ(filter->GetLastSequence(), 2u);
    EXPECT_FALSE(filter->ShouldSend(State(3)));
    EXPECT_EQ(filter->GetLastSequence(), 2u) << "a state not sent is not kept";
    // Compared with 2, the last sequence that was sent: 4 reaches 2 + 2. Had the refused 3 been
    // kept, 4 would be only one on and would be held back as well.
    EXPECT_TRUE(filter->ShouldSend(State(4)));
    EXPECT_TRUE(filter->ShouldSend(State(0xFFFFFFFFu)));
    // In 32 bits 0xFFFFFFFF + 2 wraps to 1, and a wrapped limit would let this repeated state
    // through.
    EXPECT_FALSE(filter->ShouldSend(State(0xFFFFFFFFu))) << "the last sequence plus two does not wrap";
}

TEST_F(SendFilter, keysOtherThanNoneAndReleaseOrASecondWordAreSent)
{
    // Makes 10 the last sequence, so a later state with sequence 10 cannot pass on its number and
    // the inputs alone decide.
    ASSERT_TRUE(filter->ShouldSend(State(10)));
    const struct {
        std::uint32_t key;
        std::uint32_t second;
        bool sent;
    } cases[] = {{0, 0, false}, {128, 0, false}, {5, 0, true}, {0, 1, true}, {128, 3, true}};
    for (const auto& c : cases) {
        MovementSendState state = State(10);
        // Keys 0 and 128 both count as nothing pressed. The second word is judged apart from the
        // key, so {128, 3} is sent although its key is neutral.
        state.inputs[2].key = c.key;
        state.inputs[2].second = c.second;
        EXPECT_EQ(filter->ShouldSend(state), c.sent) << c.key << " " << c.second;
    }
}

TEST_F(SendFilter, anActiveInputKeepsStatesFlowingForHalfASecond)
{
    ASSERT_TRUE(filter->ShouldSend(State(10)));
    g_movementNow = 200.0;
    MovementSendState active = State(10);
    // The active input is sent although its sequence is not new, and it opens the half second at
    // time 200.0.
    active.inputs[0].active = 1;
    EXPECT_TRUE(filter->ShouldSend(active));
    g_movementNow = 200.49;
    EXPECT_TRUE(filter->ShouldSend(State(10))) << "no new sequence, but within half a second";
    // Exactly half a second on is already outside. The state sent at 200.49 did not extend the
    // time either, otherwise this one would still pass.
    g_movementNow = 200.5;
    EXPECT_FALSE(filter->ShouldSend(State(10)));
    filter->Reset();
    EXPECT_EQ(filter->GetLastSequence(), 0u);
    // Sequence 2 would have been old next to 10; after the reset it is measured against 0 again.
    EXPECT_TRUE(filter->ShouldSend(State(2)));
}

TEST(SendFilterService, isFiledOnceAndAnswersItsInterface)
{
    ServiceRegistry::ResetForTesting();
    RegisterMovementSendFilterService();
    IUnknown* first = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->Lookup(CLSID_MovementSendFilter, &first), S_OK);
    RegisterMovementSendFilterService();
    IUnknown* second = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->Lookup(CLSID_MovementSendFilter, &second), S_OK);
    // Filing a second time must not replace the object, since holders of the first would then be
    // feeding a filter that nobody else asks.
    EXPECT_EQ(first, second);
    void* filter = nullptr;
    EXPECT_EQ(first->QueryInterface(MovementSendFilter::InterfaceId, &filter), S_OK);
    // The void pointer is read as the interface first and then cast down, so that the compiler can
    // apply any offset between the base and the class.
    static_cast<MovementSendFilter*>(static_cast<IUnknown*>(filter))->Release();
    EXPECT_EQ(first->QueryInterface(IID_ClassFactory, &filter), E_NOINTERFACE);
    // The two lookups gave one reference each, though both pointers name the same object.
    first->Release();
    second->Release();
    ServiceRegistry::ResetForTesting();
}

TEST(SendFilterService, judgesThePredictionsNewestFourMoves)
{
    std::array<PlayerMove, 4> moves{};
    for (PlayerMove& move : moves) move.directionCode = 128; // no direction
    // The last element is the newest move, and the state takes its sequence from there.
    moves[3].sequence = 9;
    MovementSendState state = MovementSendStateFromMoves(moves);
    EXPECT_EQ(state.sequence, 9u);
    EXPECT_EQ(state.inputs[0].key, 128u);
    EXPECT_EQ(state.inputs[0].active, 0u);

    // Different moves are changed, so the checks also show that each input comes from the move
    // with the same index.
    moves[1].flags = MoveInput::kFlagMovingWithoutDirection;
    moves[2].secondAngle = 45;
    state = MovementSendStateFromMoves(moves);
    EXPECT_EQ(state.inputs[1].active, 1u);
    EXPECT_EQ(state.inputs[2].second, 45u);

    MovementSendFilter* filter = new MovementSendFilter([] { return 100.0; });
    // The marks are cleared before this filter sees any state, so no active input has opened its
    // half second; with the clock standing still, that time would never run out.
    moves[1].flags = 0;
    moves[2].secondAngle = 0;
    // Sequence 1 is below the 0 + 2 that a new filter asks for.
    moves[3].sequence = 1;
    EXPECT_FALSE(filter->ShouldSend(MovementSendStateFromMoves(moves))) << "no new sequence, nothing pressed";
    moves[0].directionCode = 3;
    EXPECT_TRUE(filter->ShouldSend(MovementSendStateFromMoves(moves))) << "a direction is held";
    filter->Release();
}

// A move prediction made anew (the player entered the world again) numbers its moves from 1:
// the filed filter forgets the sequence of the one before, so the new reports are not held back
// as old ones.
TEST(SendFilterService, aNewMovePredictionResetsTheFiledFilter)
{
    ServiceRegistry::ResetForTesting();
    RegisterMovementSendFilterService();
    void* found = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_MovementSendFilter, MovementSendFilter::InterfaceId,
                                                      &found),
              S_OK);
    auto* filter = static_cast<MovementSendFilter*>(static_cast<IUnknown*>(found));
    MovementSendState state;
    // With 40 kept, a prediction that starts again at 1 would have its moves held back until it
    // reached 42.
    state.sequence = 40;
    ASSERT_TRUE(filter->ShouldSend(state));
    ASSERT_EQ(filter->GetLastSequence(), 40u);
    EntityComponent* prediction = nullptr;
    // Making the component is enough to reset the filter; it is not attached to an entity here.
    ASSERT_EQ(CreateMovePredictionComponent(&prediction), S_OK);
    EXPECT_EQ(filter->GetLastSequence(), 0u);
    prediction->Release();
    filter->Release();
    // The notice and the send filter are hooks outside the registry, so they are taken back by
    // hand before the registry is emptied; otherwise they could outlast the filter they lead to.
    SetMovePredictionMadeNotice(nullptr);
    SetMoveSendFilter(nullptr);
    ServiceRegistry::ResetForTesting();
}

} // namespace
