// Every class of ui/blocks, created from a one-element layout through the registration,
// is its class, answers its id and exactly the table's IsA set.
#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "ElementsTestWorld.h"
#include "game/client/ui/GameUIClassImplementations.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"

namespace element_registration_test {

using elementstest::ElementsWorld;

// Builds one element of class T and compares it with its row in the class table. A failed ASSERT
// returns from this function alone, so the remaining classes are still checked.
template <class T> void ExpectBuiltAs(ElementsWorld& world, UIElementID elementId)
{
    const GameUIClassRow* row = FindGameUIClassRow(T::kClassId);
    ASSERT_NE(row, nullptr) << std::hex << T::kClassId;
    EXPECT_FALSE(row->standIn) << std::hex << T::kClassId;
    UIElement* element = world.kit.World().Build(ElementsWorld::Desc(elementId, T::kClassId));
    ASSERT_NE(element, nullptr) << std::hex << T::kClassId;
    EXPECT_NE(dynamic_cast<T*>(element), nullptr) << typeid(T).name();
    EXPECT_EQ(element->GetClassNumber(), T::kClassId);
    // The ids the element must answer are its own plus the entries of both lists in the row; a
    // zero there names no class and is skipped.
    std::set<std::uint32_t> expected{row->id};
    for (std::uint32_t n : row->numbers)
        if (n != 0) expected.insert(n);
    for (std::uint32_t n : row->also)
        if (n != 0) expected.insert(n);
    std::set<std::uint32_t> probes = expected;
    // Asking for the expected ids alone would miss an element that answers too much. The numbers 0
    // to 18 and every registered id are tried too, and those outside the expected set must give
    // null.
    for (std::uint32_t n = 0; n <= 18; ++n)
        probes.insert(n);
    for (const GameUIClassRow& other : kGameUIClassRows)
        probes.insert(other.id);
    for (std::uint32_t probe : probes)
        EXPECT_EQ(element->IsA(probe) != nullptr, expected.count(probe) == 1)
            << std::hex << T::kClassId << " asked " << probe;
    element->DestroyLater();
}

template <class... T> void ExpectAllBuilt(ElementsWorld& world)
{
    // The id is raised before each use, so the first class gets 0x7001 and no two elements share
    // one.
    UIElementID id = 0x7000;
    (ExpectBuiltAs<T>(world, ++id), ...);
}

} // namespace element_registration_test

using namespace element_registration_test;

TEST(ElementRegistration, eachClassIdMakesItsClassAnsweringItsIdAndExactlyTheTablesIsASet)
{
    ElementsWorld world;
    ExpectAllBuilt<AutoSizeListBox, PageSelector, FilteredListBox, ListSearchBox, PlainPanel, PlainPanelB,
                   LinkedPanel, BoundChildrenPanel, ListHostPanel, KeyedIconElement, LinkTextElement, ToggleButtonText,
                   PlainTextHolder, PlainTextLabel, PlayerKindText, ProgressPercentText, PropertyStateText,
                   ContentToggleText, RandomStringText, FrameRateText, TooltipTextLabel, TooltipTextLabelVariant,
                   ValueChoiceMenu, WebViewLabel>(world);
}

TEST(ElementRegistration, aClassOverAnotherRegisteredClassDoesNotAnswerItsId)
{
    ElementsWorld world;
    UIElement* variant = world.kit.World().Build(ElementsWorld::Desc(0x7100, TooltipTextLabelVariant::kClassId));
    ASSERT_NE(variant, nullptr);
    EXPECT_NE(variant->IsA(TooltipTextLabelVariant::kClassId), nullptr);
    EXPECT_EQ(variant->IsA(TooltipTextLabel::kClassId), nullptr);
    // The variant still answers 16, so the null above is not a class that answers nothing but its
    // own id.
    EXPECT_NE(variant->IsA(16), nullptr);
}
