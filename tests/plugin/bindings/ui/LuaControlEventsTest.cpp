/*
 * Sends element messages and manager requests to Lua controls and checks which script handlers run
 * and with which arguments. A recorder script creates the control c and gives it a handler for
 * each of a list of events; a handler adds its event's name and sorted arguments to the table
 * seen, which the tests read back as text. The recorder therefore has to run before the first
 * message in the tests that use it. Other tests cover drag information, handlers in tables and in
 * the class, errors, and what remains of a control after collection or the end of its state.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/runtime/LuaTestHarness.h"

using controltest::ControlTestWorld;

namespace controleventstest {

// Every handler writes its event's argument table as sorted "key=value" pairs (a table value as
// the word "table").
constexpr const char* kRecorder =
    "seen = {}\n"
    "function record(name)\n"
    "  return function(sender, args)\n"
    "    assert(sender == c)\n"
    "    local keys = {} for k in pairs(args) do keys[#keys + 1] = k end table.sort(keys)\n"
    "    local parts = {} for _, k in ipairs(keys) do local v = args[k] parts[#parts + 1] = k .. '=' .. (type(v) == 'table' and 'table' or tostring(v)) end\n"
    "    seen[#seen + 1] = name .. '(' .. table.concat(parts, ',') .. ')'\n"
    "  end\n"
    "end\n"
    "c = Morvane.UI.Control()\n"
    "for _, e in ipairs({'Update', 'MouseEnter', 'MouseLeave', 'MouseUp', 'MouseDown', 'MouseClick', 'MouseDoubleClick',\n"
    "    'MouseHover', 'MouseMove', 'MouseWheel', 'KeyDown', 'KeyUp', 'FocusGained', 'FocusLost', 'EnabledChanged',\n"
    "    'VisibleChanged', 'PositionChanged', 'SizeChanged', 'DragStart', 'DragEnter', 'DragLeave', 'DragDrop'}) do\n"
    "  c[e] = record(e)\n"
    "end\n";

struct MessageCase {
    std::uint32_t type;
    // As wide as a pointer, because a message may also carry an address here, as the drop test
    // does with its bool.
    std::uintptr_t param1;
    const char* seen; // "" for no event
};

// The events table's triggers: each message with its first parameter, the pointer at (3, 4).
const MessageCase kMessages[] = {
    {26, 1, "MouseEnter()"},
    {26, 0, "MouseLeave()"},
    {14, 50, "MouseUp(Button=1,X=3,Y=4)"},
    {50, 3, "MouseDown(Button=2,X=3,Y=4)"},
    {30, 114, "MouseClick(Button=1,X=3,Y=4)"},
    {30, 164, "MouseClick(Button=4,X=3,Y=4)"},
    {30, 7, "MouseClick(Button=0,X=3,Y=4)"},
    {29, 46, "MouseDoubleClick(Button=2,X=3,Y=4)"},
    {25, 0, "MouseHover(X=3,Y=4)"},
    {37, 0, "MouseMove(X=3,Y=4)"},
    {44, 16, "MouseWheel(Direction=-1,X=3,Y=4)"},
    {44, 130, "MouseWheel(Direction=1,X=3,Y=4)"},
    {44, 17, ""},
    {9, 1, "FocusGained()"},
    {9, 0, "FocusLost()"},
    {59, 0, "VisibleChanged()"},
    {64, 0, "PositionChanged()"},
    {19, 0, "SizeChanged()"},
    {33, 0, "DragStart()"},
    {7, 1, "DragEnter()"},
    {7, 0, "DragLeave()"},
    {15, 0, "DragDrop(DragDropInfo=table,X=0,Y=0)"},
    {20, 0, "DragDrop(DragDropInfo=table,X=0,Y=0)"},
    {53, 0, ""},
};

class ControlMessageTest : public ControlTestWorld, public ::testing::WithParamInterface<MessageCase> {};

// A drag information object of the test: a plain Object whose script field "ok" is its success.
struct FakeDragInfo final : LuaObject {
    // Equal to the key in ObjectClass, the class tag with which the object is pushed to the
    // script.
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kObject; }
};

struct ObjectClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kObject;
};

// A global because the hook is handed over as a plain function pointer; the test that counts
// resets it first.
int g_made = 0;

// Makes the information object for one drag message. The creating reference is given up after the
// push, which leaves the script object as the holder, so the returned pointer is borrowed. If the
// push failed, the release may already have freed the object, hence the null.
LuaObject* MakeFakeInfo(ScriptState* state, void*)
{
    auto* info = new FakeDragInfo();
    const LuaRef object = PushNativeObject<ObjectClass>(state, info);
    info->Release();
    ++g_made;
    return object.IsEmpty() ? nullptr : info;
}

// The record is the drop message's first parameter, here the address of the test's bool. The
// handler's args.DragDropInfo.ok = true sets a field on the same script object that is read here;
// without it the result is false.
void FinishFakeDrop(LuaObject* info, void* record)
{
    *static_cast<bool*>(record) = info->GetScriptObject().Index(LuaValue("ok")).ToBoolean();
}

} // namespace controleventstest

using namespace controleventstest;

// The type alone does not settle the event. Type 26 gives MouseEnter for 1 and MouseLeave for 0;
// type 44 gives Direction -1 for 16, 1 for 130 and no event for 17. A click with 7 is still
// raised, with Button=0. The drops report 0,0 although sent at (3, 4), since their position comes
// from the input manager's pointer and not from the message.
TEST_P(ControlMessageTest, eachMessageRaisesItsEventWithTheArgumentKeys)
{
    ASSERT_EQ(Run(kRecorder), "");
    Send(ElementOf("c"), GetParam().type, GetParam().param1, 3, 4);
    EXPECT_EQ(Eval("table.concat(seen, ' ')"), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Triggers, ControlMessageTest, ::testing::ValuesIn(kMessages));

TEST_F(ControlTestWorld, dragInformationReachesTheDropHandlerAndItsSuccessTheRecord)
{
    // The hooks are set outside the fixture, so the previous ones are kept and put back at the end
    // for the tests that follow.
    const DragDropInfoHooks previous = SetDragDropInfoHooks({&MakeFakeInfo, &FinishFakeDrop});
    g_made = 0;
    ASSERT_EQ(Run(kRecorder), "");
    // Replaces just the recorded drop handler; the others go on recording, which the DragStart
    // check below needs.
    ASSERT_EQ(Run("c.DragDrop = function(sender, args) keys = args.X .. ',' .. args.Y args.DragDropInfo.ok = true end"), "");
    m_input.exists = true;
    m_input.mouseX = 7;
    m_input.mouseY = 9;
    bool accepted = false;
    // The message carries the address of accepted, which is written before Send returns.
    Send(ElementOf("c"), 15, reinterpret_cast<std::uintptr_t>(&accepted));
    EXPECT_TRUE(accepted) << "the handler's success reached the drop's record";
    EXPECT_EQ(Eval("keys"), "7,9") << "the pointer relative to the control";
    Send(ElementOf("c"), 33);
    EXPECT_EQ(Eval("seen[#seen]"), "DragStart()") << "the start carries no fields";
    // One object for the drop and one for the start, although the DragStart handler sees no
    // fields.
    EXPECT_EQ(g_made, 2);
    SetDragDropInfoHooks(previous);
}

TEST_F(ControlTestWorld, aMessageToAnotherElementRaisesNothing)
{
    ASSERT_EQ(Run(kRecorder), "");
    ASSERT_EQ(Run("other = Morvane.UI.Control() other:SetParent(c)"), "");
    // The child's message bubbles to the parent's element; the parent's control ignores it.
    Send(ElementOf("other"), 30, 50);
    Send(ElementOf("other"), 9, 1);
    EXPECT_EQ(Eval("#seen"), "0");
}

TEST_F(ControlTestWorld, updatesAndKeysComeFromTheManagersRequestsWhileWanted)
{
    ASSERT_EQ(Run(kRecorder), "");
    // Request 7 raises Update, 6 raises KeyDown and 4 raises KeyUp; the second number arrives as
    // the key event's Action.
    UIElementManager& manager = *GetUIElementManager();
    manager.ServiceUpdateRequests(7, 0);
    manager.ServiceUpdateRequests(6, 12);
    EXPECT_EQ(Eval("#seen"), "0") << "nothing registered yet";
    ASSERT_EQ(Run("c:SetWantsUpdates(true) c:SetWantsUpdates(true) c:SetWantsKeyEvents(true)"), "");
    LuaControl* control = ControlOf("c");
    EXPECT_EQ(manager.GetUpdateRequestCount(control, 7), 1u) << "true twice registers once";
    m_input.exists = true;
    m_input.alt = true;
    manager.ServiceUpdateRequests(7, 0);
    // 4000000000 lies above 2147483647, the largest signed 32-bit value, so an Action passed
    // through a signed integer of that size would come out negative.
    manager.ServiceUpdateRequests(6, 4000000000u);
    // alt stays set, yet KeyUp must report Alt=false, because without an input manager the
    // modifiers read as not pressed.
    m_input.exists = false;
    manager.ServiceUpdateRequests(4, 12);
    EXPECT_EQ(Eval("table.concat(seen, ' ')"),
              "Update() KeyDown(Action=4000000000,Alt=true,Control=false,Shift=false) "
              "KeyUp(Action=12,Alt=false,Control=false,Shift=false)");
    ASSERT_EQ(Run("seen = {} c:SetWantsUpdates(false) c:SetWantsKeyEvents(false)"), "");
    manager.ServiceUpdateRequests(7, 0);
    manager.ServiceUpdateRequests(6, 1);
    EXPECT_EQ(Eval("#seen"), "0") << "one false stops them";
}

TEST_F(ControlTestWorld, enabledChangedOnlyForAnotherValue)
{
    ASSERT_EQ(Run(kRecorder), "");
    // A new control is already enabled, so the first call changes nothing. The second does, and
    // the third repeats it, which leaves one event.
    ASSERT_EQ(Run("c:SetEnabled(true) c:SetEnabled(false) c:SetEnabled(false) assert(not c:IsEnabled())"), "");
    EXPECT_EQ(Eval("table.concat(seen, ' ')"), "EnabledChanged()");
}

TEST_F(ControlTestWorld, handlersAsTablesAndInTheClassTableAreCalled)
{
    // The functions in a handler table all run and the string among them is passed over, which
    // adds 1 and 10. The MouseHover handler sits in the class table, is found for a control
    // without its own, and adds 100, giving 111.
    ASSERT_EQ(Run("n = 0 c = Morvane.UI.Control()\n"
                  "c.MouseMove = {function() n = n + 1 end, function() n = n + 10 end, 'not a function'}\n"
                  "Morvane.UI.Control.MouseHover = function(sender) assert(sender == c) n = n + 100 end"),
              "");
    Send(ElementOf("c"), 37);
    Send(ElementOf("c"), 25);
    EXPECT_EQ(Eval("n"), "111");
    // The class table serves all controls of this state, so the handler is taken out again.
    ASSERT_EQ(Run("Morvane.UI.Control.MouseHover = nil"), "");
}

TEST_F(ControlTestWorld, aHandlersErrorIsReportedAndTheNoticeGoesOn)
{
    plugintest::RecordingHandler errors("state");
    m_state->GetErrorHandlers().Add(&errors);
    // seen is set before the error, which shows that the handler ran with its arguments up to that
    // point.
    ASSERT_EQ(Run("c = Morvane.UI.Control() c.MouseClick = function(sender, args) seen = args.X error('boom') end"), "");
    Send(ElementOf("c"), 30, 50, 7, 8);
    EXPECT_EQ(Eval("seen"), "7");
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_NE(errors.errors[0].find("boom"), std::string::npos);
    // The handler is a local object, so the state must forget it before the test returns.
    m_state->GetErrorHandlers().Remove(&errors);
}

TEST_F(ControlTestWorld, aListedChildWithoutScriptReferencesKeepsRaisingEvents)
{
    ASSERT_EQ(Run("n = 0 p = Morvane.UI.Control() local c = Morvane.UI.Control() c:SetParent(p)\n"
                  "c.MouseMove = function() n = n + 1 end c = nil"),
              "");
    Collect();
    LuaControlList* list = ControlOf("p")->GetControlList();
    ASSERT_EQ(list->GetCount(), 1);
    // No script variable names the child any more; the list's reference keeps this pointer valid
    // until the list is cleared.
    LuaControl* child = list->GetEntries()[0];
    Send(child->GetElement(), 37);
    EXPECT_EQ(Eval("n"), "1");
    // Taken out and collected, its peer goes and its element is handed to the manager.
    UIElement* element = child->GetElement();
    // The element was fetched beforehand because child must not be used once the control has been
    // collected.
    ASSERT_EQ(Run("p:GetControls():Clear()"), "");
    Collect();
    EXPECT_TRUE(GetUIElementManager()->IsDestroyPending(element));
}

TEST_F(ControlTestWorld, closingTheStateDetachesThePeersAndDropsTheirRequests)
{
    ASSERT_EQ(Run("p = Morvane.UI.Control() c = Morvane.UI.Control() c:SetParent(p)\n"
                  "c:SetWantsUpdates(true) c:SetWantsKeyEvents(true) c.Update = function() error('late') end"),
              "");
    // After the release this pointer merely names the former control to the manager and must not
    // be dereferenced.
    LuaControl* child = ControlOf("c");
    UIElementManager& manager = *GetUIElementManager();
    m_state->Release();
    m_state = nullptr;
    // Every peer went with its script object: no registration is left to be serviced.
    EXPECT_EQ(manager.GetUpdateRequestCount(child, 7), 0u);
    EXPECT_EQ(manager.GetUpdateRequestCount(child, 6), 0u);
    EXPECT_EQ(manager.GetUpdateRequestCount(child, 4), 0u);
    // A registration left behind would call the Update handler of a state that has ended.
    manager.ServiceUpdateRequests(7, 0);
}
