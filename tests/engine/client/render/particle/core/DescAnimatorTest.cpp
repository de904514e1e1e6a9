// The description animator: a set of keys at 0 and 1,000 with time scale 1,000 ends after 1 s,
// holds or loops, delivers its events once per pass, interpolates only what it animates, and
// a set of one key holds that key.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/client/render/particle/core/DescAnimator.h"

namespace {

// Floats are written by byte offset into the raw heads of two keys, and the animator is then
// stepped by hand to see which head the emitter would read. Binding joins a key set to an animator
// that was first tied to an emitter; each advance moves the timeline, delivers the events passed
// and updates the current head. The rates differ everywhere, 99 in the emitter and 10 and 30 in
// the keys, so a value tells its source. Delivered events collect in one global list that is
// emptied before each test.
void PutFloat(std::array<std::uint8_t, EmitterDescHead::kBytes>& head, std::size_t at, float f)
{
    std::memcpy(&head[at], &f, 4);
}

EmitterKeySet TwoKeys(std::uint32_t animated)
{
    EmitterKeySet set;
    // A bit mask of what is blended between the keys. The tests pass 0x800, which covers the rate
    // but not the drag, or 0 for nothing.
    set.animated = animated;
    set.timeScale = 1000.0f;
    set.keys.resize(2);
    set.keys[1].time = 1000;
    PutFloat(set.keys[0].head, 204, 10.0f); // rate
    PutFloat(set.keys[1].head, 204, 30.0f);
    PutFloat(set.keys[0].head, 132, 1.0f); // drag, not animated below
    PutFloat(set.keys[1].head, 132, 5.0f);
    // Each event is a time in the set's units followed by the data handed to the callback.
    set.events = {{0, 100}, {500, 200}};
    return set;
}

std::vector<std::size_t> g_events;

class DescAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        // Written before any set is bound, because binding copies this head.
        PutFloat(emitter.storedHead, 204, 99.0f);
        PDescAnimator::Init(animator, emitter);
        animator.timeline.callback = [](void*, std::size_t data) { g_events.push_back(data); };
    }
    PEmitterDescData emitter;
    PDescAnimator animator;
};

TEST_F(DescAnimatorTest, bindingCopiesTheEmittersHeadAndTheSetEndsAfterOneSecond)
{
    const EmitterKeySet set = TwoKeys(0x800);
    PDescAnimator::Bind(animator, set);
    EXPECT_EQ(animator.copy.data(), animator.description);
    EXPECT_FLOAT_EQ(99.0f, PDescAnimator::CurrentHead(animator).rate);
    // 0.25 s x 1,000 puts the timeline at 250, a quarter of the span: 10 + 0.25 x 20 = 15.
    PDescAnimator::Advance(animator, 0.25f);
    EXPECT_EQ((std::vector<std::size_t>{100}), g_events) << "an event at 0 comes with the first advance";
    EXPECT_FLOAT_EQ(15.0f, PDescAnimator::CurrentHead(animator).rate);
    EXPECT_FLOAT_EQ(1.0f, PDescAnimator::CurrentHead(animator).drag) << "not animated: key a's value";
    // Now at 500, the time of the second event. Events are due only once the timeline has gone
    // past them, so it comes with the next step.
    PDescAnimator::Advance(animator, 0.25f);
    EXPECT_EQ(1u, g_events.size()) << "an event exactly at the current time waits";
    PDescAnimator::Advance(animator, 0.25f);
    EXPECT_EQ(2u, g_events.size());
    EXPECT_FALSE(PDescAnimator::IsAtEnd(animator));
    PDescAnimator::Advance(animator, 0.25f);
    EXPECT_TRUE(PDescAnimator::IsAtEnd(animator));
    EXPECT_FLOAT_EQ(1.0f, animator.timeline.fraction);
    EXPECT_FLOAT_EQ(30.0f, PDescAnimator::CurrentHead(animator).rate);
    PDescAnimator::Advance(animator, 0.5f);
    EXPECT_TRUE(PDescAnimator::IsAtEnd(animator)) << "without loop it holds at the end";
}

TEST_F(DescAnimatorTest, aLoopingSetStartsAgainAndDeliversItsEventsInEachPass)
{
    const EmitterKeySet set = TwoKeys(0x800);
    PDescAnimator::Bind(animator, set);
    PDescAnimator::SetLoop(animator, true);
    for (int pass = 0; pass < 2; ++pass)
        for (int step = 0; step < 4; ++step)
            PDescAnimator::Advance(animator, 0.25f);
    // Four steps of 250 land exactly on 1,000 and the loop returns to 0. The event at 0 is not
    // part of that step; the next pass delivers it first.
    EXPECT_FLOAT_EQ(0.0f, animator.timeline.current);
    EXPECT_EQ((std::vector<std::size_t>{100, 200, 100, 200}), g_events);
    // a step of 0 never ends or loops
    PDescAnimator::Advance(animator, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, animator.timeline.current);
}

TEST_F(DescAnimatorTest, withNothingAnimatedTheEmitterReadsKeyAsOwnHead)
{
    const EmitterKeySet set = TwoKeys(0);
    PDescAnimator::Bind(animator, set);
    PDescAnimator::Advance(animator, 0.6f);
    // Without blending no copy is made: the pointer leads into the set, which therefore has to
    // outlive its use by the animator. The rate stays 10 where blending would give 22.
    EXPECT_EQ(set.keys[0].head.data(), animator.description);
    EXPECT_FLOAT_EQ(10.0f, PDescAnimator::CurrentHead(animator).rate);
}

TEST_F(DescAnimatorTest, aSetOfOneKeyOrNoSpanHoldsItsFirstKey)
{
    EmitterKeySet set = TwoKeys(0x800);
    set.keys.resize(1);
    PDescAnimator::Bind(animator, set);
    // Both ends of the span are the same key, so there is no length to divide by and the fraction
    // stays 0.
    EXPECT_EQ(0, animator.timeline.keyB);
    PDescAnimator::Advance(animator, 0.5f);
    EXPECT_FLOAT_EQ(10.0f, PDescAnimator::CurrentHead(animator).rate);
    EXPECT_FLOAT_EQ(0.0f, animator.timeline.fraction);
    animator.timeline.callback = nullptr;
    set.events = {{0, 1}};
    PDescAnimator::Advance(animator, 0.5f);
    // The list also covers the first advance, made with the callback still in place: a set of one
    // key did not deliver its event at 0 either.
    EXPECT_TRUE(g_events.empty()) << "events without a callback pass undelivered";
}

} // namespace
