// Plug-in code written to crash, hang or exhaust the client, run as a plug-in's code runs: in a
// state the plug-in manager made (its memory, object, instruction and time limits), through the
// runtime's protected calls, the per-frame collector step, the controls' update requests and
// the closing of the state. Each input is the one that once broke the sandbox; each must end
// as a reported script error (or nothing at all), with the client's own objects untouched.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "plugin/bindings/host/PluginData.h"
#include "plugin/bindings/ui/HostilePluginWorld.h"
#include "plugin/bindings/ui/lists/LuaTreeNodeList.h"
#include "plugin/bindings/ui/lists/LuaTreeView.h"
#include "plugin/runtime/CheckedLibrary.h"
#include "plugin/runtime/LuaTestHarness.h"
#include "plugin/runtime/ScriptEvents.h"

using controltest::HostilePluginTest;

namespace {

// The inputs, as they were found.
constexpr const char* kTreeViewSortInput = R"(
UI = Morvane.UI
tv = UI.TreeView() nodes = {}
for i = 1, 3 do nodes[i] = UI.TreeNode() nodes[i].key = i tv:GetNodes():Add(nodes[i]) end
calls = 0
cases = {
  inconsistent = function() tv:SetSortMethod(function(x, y) calls = calls + 1 if calls == 1 then return 0 end return -1 end) end,
  clears = function() tv:SetSortMethod(function(x, y) tv:GetNodes():Clear() return -1 end) end,
  removes_itself = function() tv:SetSortMethod(function(x, y) tv:SetSortMethod(nil) return -1 end) end,
  filter_clears = function() tv:SetFilter(function(n) tv:GetNodes():Clear() return true end) end,
  refresh_clears = function() tv:SetSortMethod(function(x, y) tv:GetNodes():Clear() return -1 end) tv:Refresh() end,
}
)";
constexpr const char* kGcErrorInput = R"(
for i = 1, 50 do local p = newproxy(true) getmetatable(p).__gc = function() if SecArmed then error('SEC from gc') end end end
SecArmed = true
Morvane.Shell.WriteLine('SEC gc_error armed')
)";
constexpr const char* kUnpackInput = R"(
plugin.Load = function() Morvane.Shell.WriteLine('SEC unpack ' .. tostring(pcall(unpack, {}, -2^31, 2^31 - 1))) end
)";
constexpr const char* kFinalizerWindowInput = R"(
UI = Morvane.UI
keep = newproxy(true)
getmetatable(keep).__gc = function() late = UI.Window() late:SetVisible(true) end
)";
constexpr const char* kGcLoopInput = R"(
local p = newproxy(true)
getmetatable(p).__gc = function() while true do end end
p = nil
Morvane.Shell.WriteLine('SEC gc_loop armed')
)";
constexpr const char* kCallStackLevelInput = R"(
for _, level in ipairs({-20000, -80000, 2^31}) do
  Morvane.Shell.WriteLine(#Morvane.Engine.GetCallStack('x', level))
end
)";
constexpr const char* kPatternInput = R"(
plugin.Load = function()
  Morvane.Shell.WriteLine('SEC pattern start')
  local s = string.rep('a', 28)
  Morvane.Shell.WriteLine('SEC pattern result ' .. tostring(s:find(string.rep('a?', 28) .. string.rep('a', 28) .. 'b')))
end
)";
constexpr const char* kWindowsInput = R"(
import 'Morvane.UI'
SecWindows = {}
local made, ok, e = 0, true, nil
ok, e = pcall(function()
  for i = 1, 20000 do
    local w = Morvane.UI.Window() w:SetSize(50, 50) w:SetPosition(i % 1000, i % 700) w:SetVisible(true)
    for j = 1, 4 do local c = Morvane.UI.Label() c:SetParent(w) c:SetText('x' .. j) end
    SecWindows[i] = w made = i
  end
end)
Morvane.Shell.WriteLine('SEC windows made ' .. made .. ' ok=' .. tostring(ok) .. ' ' .. tostring(e) .. ' luaKB=' .. math.floor(collectgarbage('count')))
)";
constexpr const char* kLoopUpdateInput = R"(
import 'Morvane.UI'
SecControl = Morvane.UI.Control()
SecControl.Update = function() while true do end end
SecControl:SetWantsUpdates(true)
Morvane.Shell.WriteLine('SEC loop_update armed')
)";
constexpr const char* kListBoxIndexInput = R"(
UI = Morvane.UI
for _, v in ipairs({0/0, 1/0, -1/0, -2^40, 2^40}) do
  pcall(function() UI.ListBox():SetSelectedIndex(v) end)
  pcall(function() UI.ListBox():EnsureVisible(v) end)
end
)";
constexpr const char* kPingPongInput = R"(
import 'Morvane.UI'
plugin.Load = function()
  Morvane.Shell.WriteLine('SEC pingpong start')
  SecW = Morvane.UI.Window()
  SecW.VisibleChanged = function(s) s:SetVisible(not s:IsVisible()) end
  SecW:SetVisible(true)
  Morvane.Shell.WriteLine('SEC pingpong returned')
end
)";
constexpr const char* kGcThrashInput = R"(
collectgarbage('setpause', 0)
collectgarbage('setstepmul', 1e9)
SecKeep = {}
for i = 1, 20000 do SecKeep[i] = {i} end
Morvane.Shell.WriteLine('SEC gc_thrash loaded')
import 'Morvane.UI'
SecControl = Morvane.UI.Control()
SecControl.Update = function() local t = {} for i = 1, 50 do t[i] = {} end end
SecControl:SetWantsUpdates(true)
)";
constexpr const char* kDataSaveInput = R"(
local big = string.rep('x', 8 * 1024 * 1024)
for i = 1, 10 do Morvane.PluginData.Save(Morvane.DataScope.Account, 'k' .. i, { v = big }) end
)";

const std::string kRanTooLong = ScriptState::kRunTooLongMessage;

// --- Memory faults ----------------------------------------------------------------------------

class HostileTreeViewTest : public HostilePluginTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileTreeViewTest, aScriptSortOrFilterCannotReachFreedOrOutsideMemory)
{
    ASSERT_EQ(RunAsPlugin(kTreeViewSortInput), "");
    ASSERT_NE(Tree(), nullptr);
    EXPECT_EQ(RunAsPlugin(std::string("cases.") + GetParam() + "()"), "");
    // Laid out from the layout pass, twice: the second pass sees what the first left.
    for (int pass = 0; pass < 2; ++pass) {
        Tree()->MarkLayoutNeeded();
        Tree()->Layout();
    }
    EXPECT_LE(Tree()->GetShownCount(), 3);
    // A change from inside the pass is refused with an error in the script.
    EXPECT_EQ(Eval("tv:GetNodes():GetCount()"), "3");
    if (std::string(GetParam()) != "inconsistent") {
        EXPECT_GE(CountErrors(LuaTreeNodeList::kChangedWhileSorting), 1u);
    }
    // The tree is whole afterwards: nodes can be added and shown.
    EXPECT_EQ(RunAsPlugin("tv:SetSortMethod(nil) tv:SetFilter(nil) tv:GetNodes():Add(UI.TreeNode())"), "");
    Tree()->MarkLayoutNeeded();
    Tree()->Layout();
    EXPECT_GE(Tree()->GetShownCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileTreeViewTest,
                         ::testing::Values("inconsistent", "clears", "removes_itself", "filter_clears", "refresh_clears"));

TEST_F(HostilePluginTest, aFinalizerRunWhileTheStateClosesCannotMakeAWindow)
{
    ScriptState* other = m_manager.CreatePluginState();
    plugintest::RecordingHandler errors("other");
    other->GetErrorHandlers().Add(&errors);
    lua_State* L = other->GetLuaState();
    ASSERT_EQ(luaL_loadstring(L, (std::string("import 'Morvane' import 'Morvane.UI' ") + kFinalizerWindowInput).c_str()), 0);
    ASSERT_TRUE(other->GetStack()->ProtectedCall(0, 0, false));
    other->Release();
    bool refused = false;
    for (const std::string& error : errors.errors) refused = refused || error.find(ScriptState::kClosingMessage) != std::string::npos;
    EXPECT_TRUE(refused);
    // Nothing the finalizer could have made is left to receive messages.
    UIElementManager& manager = *GetUIElementManager();
    for (std::uint32_t kind : {4u, 6u, 7u}) manager.ServiceUpdateRequests(kind, 0);
    manager.Update();
}

TEST_F(HostilePluginTest, listIndexesThatAreNoPositionsSelectNothing)
{
    EXPECT_EQ(RunAsPlugin(kListBoxIndexInput), "");
    EXPECT_EQ(RunAsPlugin("l = UI.ListBox() l:AddItem(UI.Label()) l:SetSelectedIndex(2^40) l:EnsureVisible(0/0)"), "");
    EXPECT_EQ(Eval("l:GetSelectedIndex()"), "0");
}

// --- Crashes ------------------------------------------------------------------------------------

TEST_F(HostilePluginTest, aFinalizerThatRaisesIsReportedAndContained)
{
    ASSERT_EQ(RunAsPlugin(kGcErrorInput), "");
    // The per-frame step, outside any script call.
    for (int frame = 0; frame < 200 && CountErrors("SEC from gc") == 0; ++frame) m_manager.StepStates();
    m_state->CollectGarbage();
    EXPECT_EQ(CountErrors("SEC from gc"), 50u);
    // Inside a script call the call itself goes on.
    EXPECT_EQ(RunAsPlugin("for i = 1, 5 do local p = newproxy(true) getmetatable(p).__gc = function() error('SEC again') end end "
                          "collectgarbage() after = true"),
              "");
    EXPECT_EQ(Eval("after"), "true");
    EXPECT_EQ(CountErrors("SEC again"), 5u);
}

TEST_F(HostilePluginTest, unpackRefusesARangeItCannotHold)
{
    ASSERT_EQ(RunAsPlugin(kUnpackInput), "");
    EXPECT_EQ(RunAsPlugin("plugin.Load()"), "");
    for (const char* range : {"-2^31, 2^31 - 1", "-1, 2^31 - 1", "-2^31, -1", "1, 1e300", "-1e300, 1"})
        EXPECT_EQ(Eval(std::string("select(2, pcall(unpack, {}, ") + range + "))"), "too many results to unpack") << range;
}

// --- Hangs --------------------------------------------------------------------------------------

TEST_F(HostilePluginTest, anEndlessFinalizerEndsWithinTheBudget)
{
    ASSERT_EQ(RunAsPlugin(kGcLoopInput), "");
    m_state->CollectGarbage();
    EXPECT_GE(CountErrors(kRanTooLong), 1u);
    // From inside a call, and at the close of a state.
    EXPECT_NE(RunAsPlugin("local p = newproxy(true) getmetatable(p).__gc = function() while true do end end p = nil "
                          "collectgarbage() after = true")
                     .find(kRanTooLong),
              std::string::npos);
    ScriptState* other = m_manager.CreatePluginState();
    lua_State* L = other->GetLuaState();
    ASSERT_EQ(luaL_loadstring(L, "keep = newproxy(true) getmetatable(keep).__gc = function() while true do end end"), 0);
    ASSERT_TRUE(other->GetStack()->ProtectedCall(0, 0, false));
    other->Release();
}

TEST_F(HostilePluginTest, theCallStackTextStaysShortWhateverTheLevel)
{
    EXPECT_EQ(RunAsPlugin(kCallStackLevelInput), "");
    for (const char* level : {"-20000", "-80000", "2^31", "0/0", "-1/0"})
        EXPECT_EQ(Eval(std::string("#Morvane.Engine.GetCallStack('x', ") + level + ") < 2000"), "true") << level;
}

TEST_F(HostilePluginTest, aBacktrackingPatternEndsWithinTheBudget)
{
    ASSERT_EQ(RunAsPlugin(kPatternInput), "");
    EXPECT_TRUE(Contains(RunAsPlugin("plugin.Load()"), kRanTooLong));
    // The same pattern over a short subject still matches.
    EXPECT_EQ(Eval("string.rep('a', 8):find(string.rep('a?', 8) .. string.rep('a', 8))"), "1");
}

TEST_F(HostilePluginTest, aHandlerThatRaisesItsOwnEventEndsWithinTheBudget)
{
    ASSERT_EQ(RunAsPlugin(kPingPongInput), "");
    const std::string error = RunAsPlugin("plugin.Load()");
    EXPECT_TRUE(error.find(kRanTooLong) != std::string::npos || error.find("stack overflow") != std::string::npos) << error;
}

// --- Exhaustion ---------------------------------------------------------------------------------

TEST_F(HostilePluginTest, aPluginsNativeObjectsAreBounded)
{
    // Ended by the object limit (which the input's pcall catches) or by the clock.
    const std::string error = RunAsPlugin(kWindowsInput);
    EXPECT_TRUE(error.empty() || Contains(error, kRanTooLong)) << error;
    EXPECT_LE(m_state->GetNativeObjectCount(), PluginManager::kPluginObjectLimit);
    EXPECT_EQ(Eval("#SecWindows < 20000"), "true");
    // Once the script lets them go, their places are free again.
    EXPECT_EQ(Run("SecWindows = nil"), "");
    Collect();
    EXPECT_EQ(RunAsPlugin("w = UI.Window()"), "");
    // The limit itself, apart from the clock.
    m_state->SetTimeLimit(0);
    // At the limit a constructor raises "Too many objects." (or answers nil when the limit falls
    // on an object the control makes for itself).
    const std::string limited = RunAsPlugin("SecWindows = {} for i = 1, 5000 do SecWindows[i] = UI.Window() end");
    EXPECT_TRUE(limited.empty() || Contains(limited, ScriptState::kTooManyObjectsMessage)) << limited;
    EXPECT_EQ(Eval("#SecWindows < 5000"), "true");
    EXPECT_LE(m_state->GetNativeObjectCount(), PluginManager::kPluginObjectLimit);
}

TEST_F(HostilePluginTest, anUpdateHandlerThatKeepsRunningTooLongIsDisabled)
{
    ASSERT_EQ(RunAsPlugin(kLoopUpdateInput), "");
    UIElementManager& manager = *GetUIElementManager();
    for (std::uint32_t frame = 0; frame < kOverrunsBeforeDisabled + 3; ++frame) manager.ServiceUpdateRequests(7, 0);
    EXPECT_EQ(CountErrors(kRanTooLong), kOverrunsBeforeDisabled);
    EXPECT_EQ(CountErrors("has been disabled"), 1u);
    // Another handler of the same event is called as before.
    EXPECT_EQ(RunAsPlugin("runs = 0 SecControl.Update = function() runs = runs + 1 end"), "");
    manager.ServiceUpdateRequests(7, 0);
    EXPECT_EQ(Eval("runs"), "1");
}

TEST_F(HostilePluginTest, aHandlerThatOverrunsNowAndThenStaysEnabled)
{
    ASSERT_EQ(RunAsPlugin("n = 0 c = UI.Control() c.Update = function() n = n + 1 if n % 2 == 0 then while true do end end end "
                          "c:SetWantsUpdates(true)"),
              "");
    for (int frame = 0; frame < 10; ++frame) GetUIElementManager()->ServiceUpdateRequests(7, 0);
    EXPECT_EQ(Eval("n"), "10");
    EXPECT_EQ(CountErrors("has been disabled"), 0u);
}

// Each handler keeps well within its own budget; forty of them ask four frames' worth of the
// plug-ins' time every frame.
TEST_F(HostilePluginTest, theCallsOfOneFrameShareTheFramesTime)
{
    // A loop that takes about a tenth of the frame's share here, whatever the build's speed. The
    // fastest of a few timings: a timing the machine held up would make the loop too short for
    // forty of them to overrun the frame. The timed loop is short enough to stay within the
    // frame's share on a machine many times slower than usual; a timing held up past a run's own
    // budget is only dropped.
    constexpr long kTimedLoop = 20000;
    double micros = 1e12;
    for (int timing = 0; timing < 8; ++timing) {
        m_manager.OnUpdateRequest(kManagerUpdateKind, 0); // each timing in a frame of its own
        const auto start = std::chrono::steady_clock::now();
        if (RunAsPlugin("for k = 1, " + std::to_string(kTimedLoop) + " do end") != "") continue;
        micros = std::min(micros, static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                           std::chrono::steady_clock::now() - start)
                                                           .count()));
    }
    ASSERT_LT(micros, 1e12) << "no timing of the loop ran within a run's budget";
    const long loop = std::max(1000L, static_cast<long>(kTimedLoop * PluginManager::kPluginFrameTimeLimitMicros / 10 / std::max(micros, 1.0)));
    ASSERT_EQ(RunAsPlugin("runs = 0 controls = {} for i = 1, 40 do local c = UI.Control() "
                          "c.Update = function() for k = 1, " + std::to_string(loop) + " do end runs = runs + 1 end "
                          "c:SetWantsUpdates(true) controls[i] = c end"),
              "");
    UIElementManager& ui = *GetUIElementManager();
    bool heldUp = false;
    auto frame = [&] {
        // The manager's frame service marks the frame, as it does once a frame in the client.
        m_manager.OnUpdateRequest(kManagerUpdateKind, 0);
        const auto start = std::chrono::steady_clock::now();
        const int before = std::stoi(Eval("runs"));
        ui.ServiceUpdateRequests(7, 0);
        const int ran = std::stoi(Eval("runs")) - before;
        heldUp = std::chrono::steady_clock::now() - start >=
                 std::chrono::microseconds(PluginManager::kPluginFrameTimeLimitMicros);
        return ran;
    };
    for (int i = 0; i < 4; ++i) {
        int ran = frame();
        // A frame the machine held up past its whole share before the first handler was done
        // runs none; that is the machine's doing, so such a frame is played again.
        for (int again = 0; ran == 0 && heldUp && again < 3; ++again) ran = frame();
        EXPECT_GT(ran, 0) << "frame " << i;
        EXPECT_LT(ran, 40) << "frame " << i;
    }
    // Told when the cuts begin, not at every cut; a cut is not the handler's own overrun (only a
    // call the machine held up past half the share counts as one), so none is disabled.
    EXPECT_EQ(CountErrors(ScriptState::kFrameCutMessage), 1u);
    EXPECT_EQ(CountErrors("has been disabled"), 0u);
    // A frame within the share, then cuts again: told again.
    ASSERT_EQ(Run("for i = 2, 40 do controls[i]:SetWantsUpdates(false) end"), "");
    EXPECT_EQ(frame(), 1);
    ASSERT_EQ(Run("for i = 2, 40 do controls[i]:SetWantsUpdates(true) end"), "");
    EXPECT_LT(frame(), 40);
    EXPECT_EQ(CountErrors(ScriptState::kFrameCutMessage), 2u);
}

TEST_F(HostilePluginTest, aCallOnceTheFramesTimeIsSpentWaitsForTheNextFrame)
{
    m_manager.OnUpdateRequest(kManagerUpdateKind, 0);
    // Alone past half the frame's share: the call's own overrun. The instruction limit is lifted
    // for it: on a fast processor an empty loop reaches the limit's count before the frame's
    // processor time, and ends with time left over.
    m_state->SetInstructionLimit(0);
    EXPECT_TRUE(Contains(RunAsPlugin("while true do end"), kRanTooLong));
    m_state->SetInstructionLimit(PluginManager::kPluginInstructionLimit);
    EXPECT_TRUE(Contains(RunAsPlugin("ran = true"), ScriptState::kFrameCutMessage));
    EXPECT_EQ(Eval("ran"), "nil");
    {
        // A load the player asked for is outside the frame's share.
        ScriptBudgetScope load(m_state, PluginManager::kPluginLoadInstructionLimit, PluginManager::kPluginLoadTimeLimitMicros);
        EXPECT_EQ(RunAsPlugin("loaded = true"), "");
    }
    EXPECT_EQ(Eval("loaded"), "true");
    m_manager.OnUpdateRequest(kManagerUpdateKind, 0);
    EXPECT_EQ(RunAsPlugin("ran = true"), "");
    EXPECT_EQ(Eval("ran"), "true");
}

TEST_F(HostilePluginTest, collectorSettingsStayWithinBounds)
{
    ASSERT_EQ(RunAsPlugin(kGcThrashInput), "");
    EXPECT_EQ(Eval("collectgarbage('setpause', 200)"), std::to_string(kMinCollectorPause));
    EXPECT_EQ(Eval("collectgarbage('setstepmul', 200)"), std::to_string(kMaxCollectorStepMultiplier));
    // With the settings held, a call that makes 100,000 tables is a call like any other (the
    // clock left out: only the instruction budget, which it keeps within).
    m_state->SetTimeLimit(0);
    EXPECT_EQ(RunAsPlugin("collectgarbage('setpause', 0) collectgarbage('setstepmul', 1e9) "
                          "for i = 1, 100000 do local t = {i} end"),
              "");
    for (int frame = 0; frame < 3; ++frame) GetUIElementManager()->ServiceUpdateRequests(7, 0);
    EXPECT_EQ(CountErrors(kRanTooLong), 0u);
}

TEST_F(HostilePluginTest, dataTooLargeToSaveIsRefusedBeforeItIsQueued)
{
    m_manager.SetDataScope(RefWString(u"Account"), RefWString(u"World"));
    // The input ends at the first save, as too large or as too long a call.
    const std::string error = RunAsPlugin(std::string("plugin = nil ") + kDataSaveInput);
    EXPECT_TRUE(Contains(error, kDataTooLarge) || Contains(error, kRanTooLong)) << error;
    // The caps, apart from the clock (a slow machine may end these calls as too long first).
    m_state->SetTimeLimit(0);
    EXPECT_TRUE(Contains(RunAsPlugin("local big = string.rep(string.rep('x', 65536), 80) "
                                     "Morvane.PluginData.Save(Morvane.DataScope.Account, 'big', { v = big })"),
                         kDataTooLarge));
    // Saves waiting for their batch are held to a total.
    const std::string queued = RunAsPlugin("local part = string.rep(string.rep('x', 65536), 48) "
                                           "for i = 1, 8 do Morvane.PluginData.Save(Morvane.DataScope.Account, 'p' .. i, part) end");
    EXPECT_TRUE(Contains(queued, kDataTooLarge)) << queued;
    EXPECT_EQ(RunAsPlugin("Morvane.PluginData.Save(Morvane.DataScope.Account, 'small', { v = string.rep('x', 1000) })"), "");
}

// --- Coroutines ---------------------------------------------------------------------------------

TEST_F(HostilePluginTest, hostFunctionsWorkInsideACoroutine)
{
    EXPECT_EQ(Eval("coroutine.wrap(function() Morvane.Shell.WriteLine('x') return UI.Window() ~= nil end)()"), "true");
    // A native's error ends the coroutine, not the caller.
    EXPECT_EQ(RunAsPlugin("co = coroutine.create(function() local w = UI.Window() coroutine.yield(w) w.SetVisible(5) end) "
                          "ok1, w = coroutine.resume(co) ok2, e = coroutine.resume(co)"),
              "");
    EXPECT_EQ(Eval("ok1 and w ~= nil"), "true");
    EXPECT_EQ(Eval("ok2"), "false");
    EXPECT_EQ(Eval("e:find('Invaild member function call.', 1, true) ~= nil"), "true");
    EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
    // An object made in a coroutine outlives it.
    EXPECT_EQ(RunAsPlugin("co = nil collectgarbage() w:SetVisible(true)"), "");
    EXPECT_EQ(Eval("w:IsVisible()"), "true");
}

} // namespace
