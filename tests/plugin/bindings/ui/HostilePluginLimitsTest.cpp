// Plug-in code that reaches past the limits of its state by the host's own work: events raised
// once finalizers have spent the state's memory, text handed to native controls, and library
// functions that work in C. Each input is one that once crashed, exhausted or slowed the client;
// each must end as a reported script error, a dropped event or a stopped handler.
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/bindings/ui/HostilePluginWorld.h"
#include "plugin/runtime/ScriptEvents.h"

using controltest::HostilePluginTest;

namespace {

// Finalizers that multiply until the state's memory is spent, and an empty Update handler.
constexpr const char* kFinalizerChainInput = R"(
local function chain() local p = newproxy(true) getmetatable(p).__gc = function() chain() chain() end end
chain()
SecC = Morvane.UI.Control()
SecC.Update = function() SecUpdates = (SecUpdates or 0) + 1 end
SecC:SetWantsUpdates(true)
)";
// More kinds of finalizer: one that resurrects itself, one that collects; the same handler.
constexpr const char* kFinalizerVariantsInput = R"(
SecChain = 0
local function chain() local p = newproxy(true) getmetatable(p).__gc = function() SecChain = SecChain + 1 chain() chain() end end
chain()
local r = newproxy(true) getmetatable(r).__gc = function(self) SecRes = self SecResCount = (SecResCount or 0) + 1 end
r = nil
local c = newproxy(true) getmetatable(c).__gc = function() collectgarbage() collectgarbage() end
c = nil
SecC = Morvane.UI.Control()
SecC.Update = function() SecUpdates = (SecUpdates or 0) + 1 end
SecC:SetWantsUpdates(true)
)";

class HostileLimitsTest : public HostilePluginTest {
protected:
    void Frame()
    {
        m_manager.StepStates();
        GetUIElementManager()->ServiceUpdateRequests(7, 0);
    }
    // No room left: every further allocation of the state fails.
    void SpendMemory()
    {
        m_state->CollectGarbage();
        m_state->SetMemoryLimit(m_state->GetBytesInUse());
    }
};

// --- Memory spent by finalizers -------------------------------------------------------------------

class HostileFinalizerMemoryTest : public HostileLimitsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileFinalizerMemoryTest, eventsOnceTheMemoryIsSpentAreDroppedAndThenStopped)
{
    // A small limit, so the chain spends it in a few frames.
    m_state->SetMemoryLimit(m_state->GetBytesInUse() + 2 * 1024 * 1024);
    ASSERT_EQ(RunAsPlugin(GetParam()), "");
    for (int frame = 0; frame < 200 && !m_state->AreEventsStopped(); ++frame) Frame();
    // However far the chain got, the state is now full and every event has to be dropped.
    SpendMemory();
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_TRUE(m_state->AreEventsStopped());
    EXPECT_GE(CountErrors(ScriptState::kEventDroppedMessage), ScriptState::kEventDropsBeforeStopped);
    EXPECT_EQ(CountErrors(ScriptState::kEventsStoppedMessage), 1u);
    // Stopped: no more events, no more reports of them.
    const std::size_t reports = m_errors.errors.size();
    for (int frame = 0; frame < 5; ++frame) GetUIElementManager()->ServiceUpdateRequests(7, 0);
    EXPECT_EQ(m_errors.errors.size(), reports);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileFinalizerMemoryTest, ::testing::Values(kFinalizerChainInput, kFinalizerVariantsInput));

TEST_F(HostileLimitsTest, aDroppedEventNowAndThenLeavesTheEventsRunning)
{
    ASSERT_EQ(RunAsPlugin("n = 0 c = UI.Control() c.Update = function() n = n + 1 end c:SetWantsUpdates(true)"), "");
    const std::uint32_t limit = m_state->GetMemoryLimit();
    for (std::uint32_t round = 0; round < ScriptState::kEventDropsBeforeStopped + 1; ++round) {
        SpendMemory();
        GetUIElementManager()->ServiceUpdateRequests(7, 0);
        m_state->SetMemoryLimit(limit);
        GetUIElementManager()->ServiceUpdateRequests(7, 0);
    }
    EXPECT_FALSE(m_state->AreEventsStopped());
    EXPECT_EQ(CountErrors(ScriptState::kEventDroppedMessage), ScriptState::kEventDropsBeforeStopped + 1);
    EXPECT_EQ(Eval("n"), std::to_string(ScriptState::kEventDropsBeforeStopped + 1));
}

} // namespace
