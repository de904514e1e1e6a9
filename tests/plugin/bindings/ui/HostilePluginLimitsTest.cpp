// Plug-in code that reaches past the limits of its state by the host's own work: events raised
// once finalizers have spent the state's memory, text handed to native controls, and library
// functions that work in C. Each input is one that once crashed, exhausted or slowed the client;
// each must end as a reported script error, a dropped event or a stopped handler.
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/client/ui/uitext/element/UITextElementClasses.h"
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

// One 4 MiB string set as the text of a new label each frame, twenty times.
constexpr const char* kNativeTextExhaustionInput = R"(
local s = string.rep('0123456789abcdef', 262144)
SecLabels = {}
SecW = Morvane.UI.Window() SecW:SetSize(300, 200) SecW:SetVisible(true)
SecC = Morvane.UI.Control()
SecC.Update = function()
  if #SecLabels >= 20 then SecC:SetWantsUpdates(false) return end
  local l = Morvane.UI.Label() l:SetParent(SecW) l:SetSize(10, 10) SecLabels[#SecLabels + 1] = l l:SetText(s)
end
SecC:SetWantsUpdates(true)
)";
// One label only: 2 MiB appended to its text each frame, ten times.
constexpr const char* kNativeTextAppendInput = R"(
local s = string.rep('0123456789abcdef', 131072)
SecW = Morvane.UI.Window() SecW:SetSize(300, 200) SecW:SetVisible(true)
SecL = Morvane.UI.Label() SecL:SetParent(SecW) SecL:SetSize(280, 180)
local n = 0
SecC = Morvane.UI.Control()
SecC.Update = function()
  n = n + 1
  if n > 10 then SecC:SetWantsUpdates(false) return end
  SecL:AppendText(s)
end
SecC:SetWantsUpdates(true)
)";

// table.sort of a million numbers in every Update call (the sort runs in C).
constexpr const char* kSortInput = R"(
SecT = {}
local x = 12345
for i = 1, 1000000 do x = (x * 1103515245 + 12345) % 2147483648 SecT[i] = x end
SecC = Morvane.UI.Control()
SecC.Update = function() table.sort(SecT) end
SecC:SetWantsUpdates(true)
)";
// Compiling a 4 MB source in every Update call (the compiler runs in C).
constexpr const char* kLoadStringInput = R"(
local src = string.rep('x = {1, 2, 3, "abc", y = {z = 1}} ', 120000)
SecC = Morvane.UI.Control()
SecC.Update = function() local f, e = loadstring(src) end
SecC:SetWantsUpdates(true)
)";

class HostileLimitsTest : public HostilePluginTest {
protected:
    // Labels with text elements, so their text is taken.
    HostileLimitsTest()
    {
        controltest::AddTextProperties();
        RegisterTextElementClasses(*GetUIElementManager());
    }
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

// --- Library work in C ----------------------------------------------------------------------------

class HostileLibraryWorkTest : public HostileLimitsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileLibraryWorkTest, aHandlerWhoseLibraryWorkKeepsRunningPastItsBudgetIsDisabled)
{
    {
        // Set up as the plug-in's load is, under the load's budget.
        ScriptBudgetScope load(m_state, PluginManager::kPluginLoadInstructionLimit, PluginManager::kPluginLoadTimeLimitMicros);
        ASSERT_EQ(RunAsPlugin(GetParam()), "");
    }
    for (std::uint32_t frame = 0; frame < kOverrunsBeforeDisabled + 3; ++frame) GetUIElementManager()->ServiceUpdateRequests(7, 0);
    EXPECT_EQ(CountErrors(ScriptState::kRunTooLongMessage), kOverrunsBeforeDisabled);
    EXPECT_EQ(CountErrors("has been disabled"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileLibraryWorkTest, ::testing::Values(kSortInput, kLoadStringInput));

// --- Text held by native controls ---------------------------------------------------------------

struct NativeTextCase {
    const char* input;
    int frames;
};

class HostileNativeTextTest : public HostileLimitsTest, public ::testing::WithParamInterface<NativeTextCase> {};

TEST_P(HostileNativeTextTest, textPastOneTextsCapIsRefusedAndTheStatesSumStaysBounded)
{
    ASSERT_EQ(RunAsPlugin(GetParam().input), "");
    for (int frame = 0; frame < GetParam().frames; ++frame) GetUIElementManager()->ServiceUpdateRequests(7, 0);
    EXPECT_EQ(CountErrors(ScriptState::kTextTooLongMessage), static_cast<std::size_t>(GetParam().frames));
    EXPECT_EQ(m_state->GetNativeTextLength(), 0u);
    // Every control is left as it was: no text taken in part.
    EXPECT_EQ(Eval("SecL and SecL:GetTextLength() or (SecLabels[1] and SecLabels[1]:GetTextLength())"), "0");
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileNativeTextTest,
                         ::testing::Values(NativeTextCase{kNativeTextExhaustionInput, 20}, NativeTextCase{kNativeTextAppendInput, 10}));

TEST_F(HostileLimitsTest, theTextOfAStatesControlsIsCountedUntilTheyLetItGo)
{
    const std::uint64_t limit = PluginManager::kPluginTextLimit;
    const std::uint64_t one = PluginManager::kPluginTextLengthLimit;
    // A text at the cap is taken; one character more is not.
    ASSERT_EQ(RunAsPlugin("big = string.rep('x', " + std::to_string(one) + ") l = UI.Label() l:SetText(big)"), "");
    EXPECT_EQ(m_state->GetNativeTextLength(), one);
    EXPECT_NE(RunAsPlugin("l:AppendText('y')").find(ScriptState::kTextTooLongMessage), std::string::npos);
    EXPECT_EQ(m_state->GetNativeTextLength(), one);
    // Replacing a text gives back the one before.
    ASSERT_EQ(RunAsPlugin("l:SetText('short')"), "");
    EXPECT_EQ(m_state->GetNativeTextLength(), 5u);
    // Labels, window titles and menu items share the state's sum.
    const std::string labels = std::to_string(limit / one - 1);
    ASSERT_EQ(RunAsPlugin("held = {} for i = 1, " + labels + " do held[i] = UI.Label() held[i]:SetText(big) end"), "");
    EXPECT_NE(RunAsPlugin("w = UI.Window() w:SetText(big)").find(ScriptState::kTooMuchTextMessage), std::string::npos);
    EXPECT_NE(RunAsPlugin("m = UI.MenuItem('x') m:SetText(big)").find(ScriptState::kTooMuchTextMessage), std::string::npos);
    EXPECT_LE(m_state->GetNativeTextLength(), limit);
    // Controls the script let go give their text back.
    ASSERT_EQ(RunAsPlugin("held = nil"), "");
    m_state->CollectGarbage();
    m_state->CollectGarbage();
    EXPECT_LT(m_state->GetNativeTextLength(), 2 * one);
    EXPECT_EQ(RunAsPlugin("w:SetText(big) m:SetText(big)"), "");
    EXPECT_EQ(Eval("#w:GetText() + #m:GetText()"), std::to_string(2 * one));
}

} // namespace
