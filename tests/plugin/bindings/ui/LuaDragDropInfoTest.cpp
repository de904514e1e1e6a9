/*
 * Follows a drop from the native side into a script and back. Drop installs a handler on a
 * scripted control, sends the control's element a message carrying the address of a local record,
 * and returns the record as the handler left it. The tests compare the flag the script saw with
 * the flag in the record afterwards, then check what scripts may do with the class table and what
 * happens when the class is disallowed.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/LuaDragDropInfo.h"

using controltest::ControlTestWorld;

class LuaDragDropInfoTest : public ControlTestWorld {
protected:
    // A drop on control c whose handler runs the given lines with the information as info.
    UIDropRecord Drop(const std::string& handler, bool accepted = false)
    {
        // The control is made by the first call in a state; later calls reuse it through the
        // global c and replace its handler. info stays a global too, so a test can still inspect
        // it after the drop.
        EXPECT_EQ(Run("c = c or Morvane.UI.Control() c.DragDrop = function(sender, args) info = args.DragDropInfo " +
                      handler + " end"),
                  "");
        UIDropRecord record;
        record.accepted = accepted;
        Send(ElementOf("c"), 15, reinterpret_cast<std::uintptr_t>(&record));
        return record;
    }
};

TEST_F(LuaDragDropInfoTest, theDropHandlersSuccessReachesTheDropsRecord)
{
    const struct {
        const char* handler;
        bool before;
        const char* seen;
        bool after;
    } cases[] = {
        {"seen = tostring(info:IsSuccessful())", false, "false", false},
        // The record's flag is taken when the information is made.
        {"seen = tostring(info:IsSuccessful())", true, "true", true},
        // 0 is true in scripts.
        {"info:SetSuccessful(0) seen = tostring(info:IsSuccessful())", false, "true", true},
        {"info:SetSuccessful(nil) seen = tostring(info:IsSuccessful())", true, "false", false},
    };
    for (const auto& c : cases) {
        const UIDropRecord record = Drop(c.handler, c.before);
        EXPECT_EQ(Eval("seen"), c.seen) << c.handler;
        EXPECT_EQ(record.accepted, c.after) << c.handler;
    }
    EXPECT_EQ(Eval("info:IsA(Morvane.UI.DragDropInfo) and info:IsA(Morvane.Object)"), "true");
}

TEST_F(LuaDragDropInfoTest, scriptsMakeNoDragDropInformation)
{
    EXPECT_NE(Run("Morvane.UI.DragDropInfo()"), "") << "the class table has no __call";
    EXPECT_EQ(Eval("Morvane.UI.DragDropInfo.Constructor == Morvane.Object.Constructor"), "true");
    EXPECT_NE(Run("Morvane.UI.DragDropInfo.IsSuccessful(Morvane.Object())").find("Invaild member function call."),
              std::string::npos);
}

TEST_F(LuaDragDropInfoTest, withoutTheClassTheDropCarriesNoInformation)
{
    // Disallow comes before NewState, because the test looks for the missing class in the state
    // made afterwards.
    m_features.Disallow(33);
    NewState();
    const UIDropRecord record = Drop("seen = tostring(info)", true);
    EXPECT_EQ(Eval("seen"), "nil");
    EXPECT_TRUE(record.accepted) << "the record is left as it was";
    EXPECT_EQ(Eval("Morvane.UI.DragDropInfo"), "nil");
}
