/*
 * Runs the operations of Lua control lists and checks the order, errors, reference counts and
 * parent links they leave behind. A setup script builds the parent p with A, B and C in its list
 * L, and a table row then runs one operation on it. The rule behind the checks is that an owned
 * list and the parent links change together, for the controls as well as for their elements. The
 * later tests cover lists without an owner, garbage collection and a wrong self.
 */
#include <string>

#include <gtest/gtest.h>

#include "plugin/bindings/ui/ControlTestWorld.h"

using controltest::ControlTestWorld;

namespace controllisttest {

// order(list) turns a list into a string such as "ABC" by comparing its entries with the globals.
// D is nil except in the row that creates it, and no control equals nil.
constexpr const char* kThree =
    "p = Morvane.UI.Control() A = Morvane.UI.Control() B = Morvane.UI.Control() C = Morvane.UI.Control()\n"
    "L = p:GetControls() L:Add(A) L:Add(B) L:Add(C)\n"
    "function order(list) local t = {} for i = 1, list:GetCount() do local c = list:Get(i)\n"
    "  t[#t + 1] = c == A and 'A' or c == B and 'B' or c == C and 'C' or c == D and 'D' or '?' end\n"
    "  return table.concat(t) end\n";

// One operation on the list A, B, C, with the order it leaves and a part of the error it raises.
// The order is checked after an error too.
struct ListCase {
    const char* code;
    const char* order; // of L afterwards
    const char* error; // "" for none
};

// A control already listed is moved: it is taken out first and the index applies to what is left.
// Insert(3, A) leaves B, C and then gives BCA; Insert(2.9, C) cuts the index to 2 and gives ACB.
// Set(1, C) replaces A and drops C's old place, giving CB. Set(3, A) takes A out, finds index 3
// beyond the two that remain and raises, so the list stays BC. Insert clamps its index, while Get,
// Set and RemoveAt raise.
const ListCase kCases[] = {
    {"", "ABC", ""},
    {"L:Insert(3, A)", "BCA", ""},
    {"L:Insert(0, C)", "CAB", ""},
    {"L:Insert(-5, B)", "BAC", ""},
    {"L:Insert(100, A)", "BCA", ""},
    {"L:Insert(2.9, C)", "ACB", ""},
    {"L:Add(A)", "BCA", ""},
    {"L:Get(0)", "ABC", "Index out of range."},
    {"L:Get(4)", "ABC", "Index out of range."},
    {"assert(L:Get(1.7) == A)", "ABC", ""},
    {"L:RemoveAt(2)", "AC", ""},
    {"L:RemoveAt(4)", "ABC", "Index out of range."},
    {"L:Remove(B)", "AC", ""},
    {"L:Remove(Morvane.UI.Control())", "ABC", "Index out of range."},
    {"L:Remove(nil)", "ABC", "Index out of range."},
    {"L:Set(2, nil)", "AC", ""},
    {"D = Morvane.UI.Control() L:Set(1, D)", "DBC", ""},
    {"L:Set(1, C)", "CB", ""},
    {"L:Set(3, A)", "BC", "Index out of range."},
    {"L:Set(0, A)", "ABC", "Index out of range."},
    {"L:Clear()", "", ""},
    {"assert(L:IndexOf(A) == 1 and L:IndexOf(C) == 3 and L:IndexOf(p) == -1 and L:IndexOf(5) == -1)", "ABC", ""},
    {"assert(L:Contains(B) and not L:Contains(p) and not L:Contains(nil))", "ABC", ""},
    {"L:Add(nil) L:Insert(1, 'x') L:Add(Morvane.UI.Color(1, 1, 1))", "ABC", ""},
};

class ControlListCaseTest : public ControlTestWorld, public ::testing::WithParamInterface<ListCase> {};

} // namespace controllisttest

using namespace controllisttest;

TEST_P(ControlListCaseTest, theListMovesHoldsAndChecks)
{
    ASSERT_EQ(Run(kThree), "");
    const std::string error = Run(GetParam().code);
    if (GetParam().error[0] == 0)
        EXPECT_EQ(error, "") << GetParam().code;
    else
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << GetParam().code << ": " << error;
    EXPECT_EQ(Eval("order(L)"), GetParam().order) << GetParam().code;
    // Each control is held by its script object and once by the list while listed, whatever way
    // the operation ended (an error unwinds through it).
    for (const char* name : {"A", "B", "C"}) {
        LuaControl* control = ControlOf(name);
        // A control without a parent is not in L. After RemoveAt(2), B is expected at 1 and A and
        // C at 2.
        EXPECT_EQ(control->GetRefCount(), control->GetParentControl() != nullptr ? 2 : 1) << name << " " << GetParam().code;
    }
    // The owner is the parent of every entry, and each entry's element sits under its element.
    for (LuaControl* entry : ControlOf("p")->GetControlList()->GetEntries()) {
        EXPECT_EQ(entry->GetParentControl(), ControlOf("p"));
        EXPECT_EQ(entry->GetElement()->GetParent(), ElementOf("p"));
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ControlListCaseTest, ::testing::ValuesIn(kCases));

TEST_F(ControlTestWorld, takenOutControlsAreDetached)
{
    ASSERT_EQ(Run(kThree), "");
    // RemoveAt(1) takes A out and B moves up to index 1, so the Set with nil removes B and leaves
    // C for the Clear below.
    ASSERT_EQ(Run("L:RemoveAt(1) L:Set(1, nil) assert(A:GetParent() == nil and B:GetParent() == nil)"), "");
    EXPECT_EQ(ElementOf("A")->GetParent(), nullptr);
    EXPECT_EQ(ElementOf("B")->GetParent(), nullptr);
    ASSERT_EQ(Run("L:Clear() assert(C:GetParent() == nil and L:GetCount() == 0)"), "");
    EXPECT_EQ(ElementOf("C")->GetParent(), nullptr);
}

TEST_F(ControlTestWorld, aListMadeByAScriptHasNoOwner)
{
    // Adding A to a list without an owner takes it away from p and gives it no new parent. Such a
    // list keeps duplicates: A counts twice, and Remove takes out a single entry.
    ASSERT_EQ(Run("A = Morvane.UI.Control() p = Morvane.UI.Control() A:SetParent(p)\n"
                  "F = Morvane.UI.ControlList() F:Add(A) F:Add(A)\n"
                  "assert(F:GetCount() == 2 and A:GetParent() == nil and p:GetControls():GetCount() == 0)\n"
                  "F:Remove(A) assert(F:GetCount() == 1)"),
              "");
    EXPECT_EQ(ElementOf("A")->GetParent(), nullptr);
}

TEST_F(ControlTestWorld, listedControlsSurviveCollectionWhileListed)
{
    // Tag is a field on the script object. Finding it after the collections shows that the list
    // kept the same script object and not just the native control.
    ASSERT_EQ(Run("F = Morvane.UI.ControlList() p = Morvane.UI.Control()\n"
                  "do local a = Morvane.UI.Control() a.Tag = 'kept' F:Add(a)\n"
                  "   local b = Morvane.UI.Control() b.Tag = 'child' b:SetParent(p) end\n"
                  "collectgarbage() collectgarbage()\n"
                  "assert(F:Get(1).Tag == 'kept' and p:GetControls():Get(1).Tag == 'child')"),
              "");
    LuaControl* child = ControlOf("p")->GetControlList()->GetEntries()[0];
    EXPECT_EQ(child->GetRefCount(), 2) << "its block and the list";
    ASSERT_EQ(Run("F:Clear() p:GetControls():Clear() collectgarbage() collectgarbage()"), "");
}

TEST_F(ControlTestWorld, aListSelfMustBeAList)
{
    // Called with a dot, the function takes its first argument as self. A plain table is refused,
    // and so is a native object of another class.
    EXPECT_NE(Run("Morvane.UI.ControlList.GetCount({})").find("Invaild member function call."), std::string::npos);
    EXPECT_NE(Run("Morvane.UI.ControlList.Add(Morvane.UI.Control(), Morvane.UI.Control())").find("Invaild member function call."),
              std::string::npos);
}
