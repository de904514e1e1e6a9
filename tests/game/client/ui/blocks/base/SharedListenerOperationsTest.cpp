/*
 * Exercises small free functions that UI listeners share: ordering, look switches, default-valued
 * predicates, property lists and entity reads. The fixture registers the property definitions and
 * builds two plain elements, of which only the first has look states. Most checks set a property
 * or state on an element, call one function and read the element back. Several calls pass null and
 * only have to return.
 */
#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/base/PropertyListUtilities.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "support/gameui/GameUITestKit.h"

namespace sharedlistenerops_test {

constexpr PropertyID kOrder = 0x10000243, kEnabledDefault = 0x100056A0, kAnswerShown = 1309;
constexpr PropertyID kApplyA = 0x10007101, kApplyB = 0x10007102, kApplyList = 0x10007103, kInt64 = 0x10007104,
                     kInt32 = 0x10007105;

class SharedOperations : public ::testing::Test {
protected:
    SharedOperations()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {kOrder, PropertyType::Enum},   {kEnabledDefault, PropertyType::Bool}, {kAnswerShown, PropertyType::Bool},
            {kApplyA, PropertyType::Int},   {kApplyB, PropertyType::Bool},        {kApplyList, PropertyType::Array},
            {kInt64, PropertyType::Int64},  {kInt32, PropertyType::Int}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        ElementDesc desc = uitest::MakeDesc(0x10, 14, 0, 0, 5, 5);
        // State 11 serves as the normal look and 7 as the pressed one; 18 is a third state that
        // the look switches must leave alone.
        uitest::AddStates(desc, {7, 11, 18});
        a = ui.World().Build(desc);
        b = ui.Plain(0x11, 0, 0, 5, 5);
    }
    gameuitest::GameUIElementWorld ui;
    UIElement* a = nullptr;
    UIElement* b = nullptr;
};

} // namespace sharedlistenerops_test

using namespace sharedlistenerops_test;

TEST_F(SharedOperations, theOrderComparisonIsUnsignedAndMissingElementsSortFirst)
{
    // The result is -1 whichever side is null, so swapping the arguments does not flip the sign
    // here.
    EXPECT_EQ(CompareByOrderProperty(nullptr, b), -1);
    EXPECT_EQ(CompareByOrderProperty(a, nullptr), -1);
    EXPECT_EQ(CompareByOrderProperty(a, b), 0) << "both absent read 0";
    // Read as signed, this value would be -1 and sort below 1; the expected result of 1 shows an
    // unsigned comparison.
    a->SetEnumProperty(kOrder, 0xFFFFFFFFu);
    b->SetEnumProperty(kOrder, 1);
    EXPECT_EQ(CompareByOrderProperty(a, b), 1);
    EXPECT_EQ(CompareByOrderProperty(b, a), -1);
}

TEST_F(SharedOperations, lookSwitchesOnlyMoveBetweenNormalAndPressedAndUndoEachOther)
{
    a->SetState(11);
    SwitchToPressedLook(a);
    EXPECT_EQ(a->GetState(), 7u);
    // Already pressed, so a repeated switch changes nothing.
    SwitchToPressedLook(a);
    EXPECT_EQ(a->GetState(), 7u);
    SwitchToNormalLook(a);
    EXPECT_EQ(a->GetState(), 11u);
    a->SetState(18);
    SwitchToPressedLook(a);
    SwitchToNormalLook(a);
    EXPECT_EQ(a->GetState(), 18u);
    EXPECT_FALSE(IsInHighlightState(a));
    SwitchToPressedLook(nullptr);
}

TEST_F(SharedOperations, predicatesAndInitialisersKeepTheirDefaults)
{
    EXPECT_TRUE(GetEnabledByDefault(a));
    // Only an explicit false turns the default off; an absent property and a null element both
    // read as enabled.
    a->SetBoolProperty(kEnabledDefault, false);
    EXPECT_FALSE(GetEnabledByDefault(a));
    EXPECT_TRUE(GetEnabledByDefault(nullptr));
    EXPECT_FALSE(IsBindingSlotPair(a, b)) << "a plain element is not of class 0x1000004F";
    EXPECT_FALSE(HasLinkedDataID(a, nullptr));
    // Starts with nonzero fields so that the initialiser's effect on both can be seen.
    EntityRef ref{0x1234, 5};
    InitEntityRef(ref);
    EXPECT_EQ(ref.instance, kInvalidEntityInstanceID);
    EXPECT_EQ(ref.id, 0u);
    std::uint8_t pending = 0;
    a->SetBoolProperty(kAnswerShown, true);
    // Does two things at once: raises the caller's pending byte and clears the shown flag on the
    // element.
    MarkAnswerPending(pending, a);
    EXPECT_EQ(pending, 1);
    EXPECT_FALSE(a->IsPropertyTrue(kAnswerShown));
}

TEST_F(SharedOperations, aPropertyListIsAppliedInOrderAndOnlyFromAnArray)
{
    PropertyValue list(kApplyList);
    list.Append(proptest::IntValue(kApplyA, 4));
    PropertyValue flag(kApplyB);
    flag.SetBool(true);
    list.Append(flag);
    // The same property appears twice, 4 first and 9 last, so the final value reveals the order of
    // application.
    list.Append(proptest::IntValue(kApplyA, 9));
    ApplyPropertyList(a, list);
    std::int32_t value = 0;
    EXPECT_TRUE(a->GetIntProperty(kApplyA, value));
    EXPECT_EQ(value, 9) << "the later value wins";
    EXPECT_TRUE(a->IsPropertyTrue(kApplyB));
    // An Int value is passed where an Array is expected; it is ignored rather than treated as a
    // list of one.
    ApplyPropertyList(b, proptest::IntValue(kApplyA, 3));
    EXPECT_FALSE(b->GetIntProperty(kApplyA, value)) << "a single value is not a list";
    ApplyPropertyList(nullptr, list);
}

TEST_F(SharedOperations, anInt64ReadRefusesA32BitValueAndScrollingAnEmptyListDoesNothing)
{
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* entity = entities.Make(0x0300000000000011ull);
    // 77 is a marker: a refused read must leave the output untouched instead of zeroing it.
    std::int64_t out = 77;
    gameuitest::GameUIEntityWorld::SetInt(entity, kInt32, 5);
    EXPECT_FALSE(InqEntityInt64Property(entity, kInt32, out));
    EXPECT_EQ(out, 77);
    EXPECT_FALSE(InqEntityInt64Property(nullptr, kInt64, out));
    // The lists passed here are null, and the calls only have to return.
    ScrollToFirstItem(nullptr);
    ScrollToLastItem(nullptr);
}
