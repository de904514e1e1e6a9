/*
 * Checks the path from raw controller state to queued input events, one stage at a time. Pure
 * functions turn stick, trigger and angle readings into small integers; a state tracker compares
 * two controller states and posts an entry for each difference; a thread polls the controllers and
 * queues those entries in a ring for another thread to pop. The tracker tests gather entries in a
 * list shared by the whole program, which the fixture empties before each test. The polling tests
 * replace the controllers with a scripted source and mostly call PollOnce themselves, so no timing
 * is involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "engine/client/cinputmap/GamepadThread.h"
#include "engine/client/cinputmap/SpscRing.h"
#include "platform/kernel/ModuleRegistry.h"

namespace {

// Shared storage, because the tracker calls a plain function that cannot reach the fixture. It
// lives on between tests, so a fixture that skips the clear would see old entries.
std::vector<GamepadQueueEntry>& Posted()
{
    static std::vector<GamepadQueueEntry> posted;
    return posted;
}

void Collect(void*, const GamepadQueueEntry& entry)
{
    Posted().push_back(entry);
}

// Returns the first entry with the code, or null if there is none, so tests assert before reading
// it. The pointer refers into the list and is lost once another entry is posted.
const GamepadQueueEntry* Find(std::uint32_t code)
{
    for (const auto& e : Posted())
        if (e.code == code) return &e;
    return nullptr;
}

class GamepadStates : public ::testing::Test {
protected:
    GamepadStates() { Posted().clear(); }
    GamepadStateTracker tracker{&Collect, nullptr};
    // All zeros: nothing pressed, sticks centred. It serves as the previous state for a press and
    // as the new state for an unplugged controller.
    platform::XINPUT_GAMEPAD rest{};
};

TEST(GamepadAngleTable, everyEntryShouldMatchTheArctangentFormula)
{
    const std::uint8_t* table = GamepadAngleTable();
    std::uint32_t index = 0;
    // The table is a triangle with row l holding s from 0 to l, so an entry sits at l * (l + 1) /
    // 2 + s and the total is 129 * 130 / 2 = 8385.
    for (std::uint32_t l = 0; l <= 128; ++l) {
        for (std::uint32_t s = 0; s <= l; ++s, ++index) {
            // Half a turn is 512 units, so s = l, or 45 degrees, gives 128. Row 0 is handled apart
            // because s / l would divide by zero.
            const int expected =
                l == 0 ? 0 : static_cast<int>(std::floor(std::atan(static_cast<double>(s) / l) * 512 / M_PI));
            ASSERT_EQ(table[index], expected) << s << "/" << l;
            ASSERT_EQ(GamepadAngle(s, l), expected);
        }
    }
    EXPECT_EQ(index, kGamepadAngleTableSize);
}

TEST(GamepadAxis, valuesShouldStayWithinSixtyFourForEveryDeadZone)
{
    // Travel beyond the dead zone is stretched over 0 to 64: the edge, 8191, gives 0 and full
    // deflection gives 64.
    EXPECT_EQ(GamepadAxisValue(32767, 8191), 64);
    EXPECT_EQ(GamepadAxisValue(-32768, 8191), -64);
    EXPECT_EQ(GamepadAxisValue(8191, 8191), 0);
    // A dead zone at full deflection (the option at 1.0) and one just below it.
    EXPECT_EQ(GamepadAxisValue(32767, 32767), 0);
    // The negative side reaches one unit further than the positive. With the dead zone at 32767
    // that single unit is the whole range left and must give -64 at once, while 32767 on the other
    // side is still 0.
    EXPECT_EQ(GamepadAxisValue(-32768, 32767), -64);
    EXPECT_EQ(GamepadAxisValue(32767, 32766), 64);
    EXPECT_EQ(GamepadAxisValue(32768, 32767), 64);
    // Tries all 56 pairs, including 32768, which is one past the largest 16-bit reading.
    for (std::int32_t z : {0, 256, 7849, 8689, 16000, 32766, 32767})
        for (std::int32_t v : {-32768, -20000, -1, 0, 1, 20000, 32767, 32768}) {
            const std::int32_t a = GamepadAxisValue(v, z);
            EXPECT_LE(a, 64);
            EXPECT_GE(a, -64);
        }
}

TEST_F(GamepadStates, theTriggerShouldStayAtZeroUpTo66AndGiveOneAt67)
{
    platform::XINPUT_GAMEPAD pad{};
    pad.bLeftTrigger = 66;
    EXPECT_FALSE(tracker.Compare(0, rest, pad, 5));
    EXPECT_TRUE(Posted().empty());
    pad.bLeftTrigger = 67;
    EXPECT_TRUE(tracker.Compare(0, rest, pad, 6));
    ASSERT_NE(Find(8), nullptr);
    EXPECT_EQ(Find(8)->value, 1);
    EXPECT_EQ(Find(8)->type, 3u);
    // Each Compare starts from rest again, so the list now holds two entries for code 8. Find
    // would return the older one, with value 1; back() gives the new one.
    pad.bLeftTrigger = 255;
    tracker.Compare(0, rest, pad, 7);
    EXPECT_EQ(Posted().back().value, 64);
}

TEST_F(GamepadStates, aStickFullyUpRightShouldGiveFullAxesAndTheAngleField128)
{
    platform::XINPUT_GAMEPAD pad{};
    pad.sThumbLX = 32767;
    pad.sThumbLY = 32767;
    tracker.Compare(1, rest, pad, 5);
    ASSERT_NE(Find(0), nullptr);
    ASSERT_NE(Find(4), nullptr);
    ASSERT_NE(Find(1024), nullptr);
    EXPECT_EQ(Find(0)->value, 64);
    EXPECT_EQ(Find(4)->value, 64);
    // The angle fills the top ten bits, so from 512 up it reaches the sign bit. Converting to
    // unsigned first keeps the shift from dragging the sign down.
    const std::uint32_t word = static_cast<std::uint32_t>(Find(1024)->value);
    EXPECT_EQ(word >> 22, 128u);
    EXPECT_EQ((word >> 16) & 63, 63u);
    EXPECT_EQ(Find(1024)->controller, 1u);
    EXPECT_EQ(Find(1024)->type, 4u);
}

TEST_F(GamepadStates, stickAnglesShouldRunClockwiseFromUp)
{
    struct Case {
        std::int16_t x, y;
        std::uint32_t angle;
    };
    // A full turn is 1024 units: right is 256, down 512, left 768. Down and left in equal parts is
    // five eighths of a turn, 640.
    for (const Case& c : {Case{0, 32767, 0}, Case{32767, 0, 256}, Case{0, -32768, 512}, Case{-32768, 0, 768},
                          Case{-20000, -20000, 640}}) {
        std::int32_t qx = 0, qy = 0;
        const std::uint32_t word = GamepadStickValue(c.x, c.y, 7849, qx, qy);
        EXPECT_EQ(word >> 22, c.angle) << c.x << "," << c.y;
    }
}

TEST_F(GamepadStates, buttonsAndThePadShouldPostPressesAndReleases)
{
    platform::XINPUT_GAMEPAD pad{};
    // Up and right together become a single hat entry, 4500, not two button entries.
    pad.wButtons = 0x1000 | 0x0001 | 0x0008; // A, up and right
    tracker.Compare(0, rest, pad, 5);
    ASSERT_NE(Find(48), nullptr);
    EXPECT_EQ(Find(48)->value, 128);
    ASSERT_NE(Find(32), nullptr);
    EXPECT_EQ(Find(32)->value, 4500);
    Posted().clear();
    // Unplugging compares with the all-zero state: A is released, the pad centred.
    tracker.Compare(0, pad, rest, 6);
    EXPECT_EQ(Find(48)->value, 0);
    EXPECT_EQ(Find(32)->value, -1);
}

// Scripted controllers for the polling round.
class ScriptedPads final : public platform::XInputSource {
public:
    bool connected = true;
    platform::XINPUT_STATE state;
    std::uint32_t rumble = 0;
    DWORD GetState(DWORD controller, platform::XINPUT_STATE& out) override
    {
        // Only controller 0 exists; the other slots report as not connected, so every event in
        // these tests comes from one pad.
        if (controller != 0 || !connected) return platform::kErrorDeviceNotConnected;
        out = state;
        return 0;
    }
    DWORD SetState(DWORD, const platform::XINPUT_VIBRATION& v) override
    {
        // Packs both motors into one word with the left in the upper half, the same layout as the
        // rumble command: 0x12345678 means left 0x1234 and right 0x5678.
        rumble = (static_cast<std::uint32_t>(v.wLeftMotorSpeed) << 16) | v.wRightMotorSpeed;
        return 0;
    }
};

class GamepadPolling : public ::testing::Test {
protected:
    GamepadPolling()
    {
        platform::RegisterXInputModule();
        platform::SetXInputSource(&pads);
    }
    // The source pointer is global and points at a member of this fixture, so it has to be cleared
    // before pads is destroyed.
    ~GamepadPolling() override { platform::SetXInputSource(nullptr); }
    ScriptedPads pads;
};

TEST_F(GamepadPolling, commandsShouldSetTheDeadZoneAndTheMotors)
{
    GamepadThread thread;
    ASSERT_TRUE(thread.LoadXInput());
    thread.PostCommand(kGamepadCommandDeadZone, 0x2000);
    thread.PostCommand(kGamepadCommandRumble, 0x12345678);
    // Commands are only queued when posted; they take effect in the next polling round.
    thread.PollOnce();
    EXPECT_EQ(thread.GetDeadZone(), 8192);
    EXPECT_EQ(pads.rumble, 0x12345678u);
}

TEST_F(GamepadPolling, moreThan256EventsShouldAllArriveInOrder)
{
    GamepadThread thread;
    ASSERT_TRUE(thread.LoadXInput());
    // Each round presses or releases A: 300 events before anyone drains them.
    for (std::uint32_t i = 0; i < 300; ++i) {
        // XInput changes the packet number when the state changes, so the script raises it every
        // round to make each state count as new.
        pads.state.dwPacketNumber = i + 1;
        pads.state.Gamepad.wButtons = (i % 2 == 0) ? 0x1000 : 0;
        thread.PollOnce();
    }
    GamepadQueueEntry entry;
    std::uint32_t n = 0;
    while (thread.PopEvent(entry)) {
        ASSERT_EQ(entry.code, 48u);
        // Presses and releases alternate, so an even n must be a press. A lost or swapped entry
        // breaks the pattern at once.
        ASSERT_EQ(entry.value, n % 2 == 0 ? 128 : 0) << n;
        ++n;
    }
    EXPECT_EQ(n, 300u);
    // Unplugged while A is held: a release.
    pads.state.dwPacketNumber = 1000;
    pads.state.Gamepad.wButtons = 0x1000;
    thread.PollOnce();
    // Drains the press, so the next entry popped can only be the release caused by unplugging.
    while (thread.PopEvent(entry)) {
    }
    pads.connected = false;
    thread.PollOnce();
    ASSERT_TRUE(thread.PopEvent(entry));
    EXPECT_EQ(entry.value, 0);
}

TEST_F(GamepadPolling, theThreadShouldStartPollAndStop)
{
    GamepadThread thread;
    ASSERT_TRUE(thread.Start());
    // Waits for three polls, but gives up after 200 sleeps of 2 ms, so a thread that never polls
    // fails the check instead of hanging the test.
    for (int i = 0; i < 200 && thread.GetPollCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(thread.GetPollCount(), 3u);
    EXPECT_TRUE(thread.IsPolling());
    thread.RequestStop(true);
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(thread.IsPolling());
}

TEST(GamepadThreadWithoutXInput, shouldEndAtOnce)
{
    platform::UnregisterModule("xinput9_1_0.dll");
    GamepadThread thread;
    // Starting succeeds even without the module. The thread finds that out itself and ends with
    // exit code 1.
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.Join());
    EXPECT_EQ(thread.GetExitCode(), 1u);
    EXPECT_FALSE(thread.IsPolling());
    // The module registry is shared by the whole program, so the module is put back for tests that
    // run later.
    platform::RegisterXInputModule();
}

TEST(SpscRing, aProducerAndAConsumerOnTwoThreadsShouldPassEveryEntryInOrder)
{
    // A small ring fills often, so entries go through the overflow list and back.
    SpscRing<GamepadQueueEntry, 8> ring;
    constexpr std::uint32_t kCount = 200000;
    // Code and time both carry the counter, so the consumer notices a lost, repeated or reordered
    // entry, and also one whose fields come from two different pushes.
    std::thread producer([&] {
        for (std::uint32_t i = 0; i < kCount; ++i)
            ring.Push(GamepadQueueEntry{0, 0, i, 1, static_cast<std::int32_t>(i), i});
    });
    std::uint32_t next = 0;
    GamepadQueueEntry entry;
    // An empty ring is not an error here: Pop returns false and the loop tries again until all
    // 200000 entries have come.
    while (next < kCount) {
        if (ring.Pop(entry)) {
            ASSERT_EQ(entry.code, next);
            ASSERT_EQ(entry.time, next);
            ++next;
        }
    }
    producer.join();
    EXPECT_FALSE(ring.Pop(entry));
}

} // namespace
