/*
 * Checks how a list of step structs is reduced to one summary of totals, a chosen step, a state
 * and a fraction. The fixture installs a global property table before a test and resets it
 * afterwards, because the property values are built from ids defined there. Steps() turns plain
 * numbers into the nested property list that the summary's constructor reads.
 */
#include "game/client/records/plain/StepProgressSummary.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

constexpr PropertyID kSteps = 0x7000;
constexpr PropertyID kStep = 0x7001;
constexpr PropertyID kNotAList = 0x7002;

// Plain input for one list element. Omitted members keep their defaults, so a test names just the
// numbers that matter to it.
struct Step {
    std::int32_t done = 0;
    std::int32_t neededA = 0;
    std::int32_t neededB = 0;
    std::int64_t current = 0;
    std::int64_t base = 0;
    std::int64_t target = 0;
    std::int32_t mark = -1; // -1: absent
};

class StepProgressSummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        const std::pair<PropertyID, PropertyType> rows[] = {
            {kSteps, PropertyType::Array},    {kStep, PropertyType::Struct},     {kNotAList, PropertyType::Int},
            {0x100027B7, PropertyType::Int},  {0x100060F4, PropertyType::Int},   {0x100060F5, PropertyType::Int},
            {0x100060F6, PropertyType::Int},  {0x100027B6, PropertyType::Int64}, {0x100061DC, PropertyType::Int64},
            {0x100061DD, PropertyType::Int64}};
        for (const auto& [id, type] : rows)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        // Gives up the creator's reference. The table is used after this, so Install must hold one
        // of its own.
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }

    // Builds an array of structs from the given steps; an empty list gives a bound array with no
    // elements, which differs from an unbound value.
    static PropertyValue Steps(std::initializer_list<Step> steps)
    {
        PropertyValue list(kSteps);
        for (const Step& s : steps) {
            PropertyValue step(kStep);
            using namespace PropertyValueNested;
            EXPECT_TRUE(SetObjectInt(step, 0x100027B7, s.done));
            SetObjectInt(step, 0x100060F4, s.neededA);
            SetObjectInt(step, 0x100060F5, s.neededB);
            SetObjectType19Value(step, 0x100027B6, s.current);
            SetObjectType19Value(step, 0x100061DC, s.base);
            SetObjectType19Value(step, 0x100061DD, s.target);
            // A negative mark is left out altogether, so the summary meets a step without that
            // property, not one holding -1.
            if (s.mark >= 0) SetObjectInt(step, 0x100060F6, s.mark);
            EXPECT_TRUE(list.Append(step));
        }
        return list;
    }
};

TEST_F(StepProgressSummaryTest, anEmptyListIsCompleteAndAValueThatIsNoListLeavesEverythingZero)
{
    const StepProgressSummary empty(Steps({}));
    EXPECT_EQ(0u, empty.count);
    // Zero done equals zero needed, which counts as complete. With no span between base and target
    // the fraction is 1.
    EXPECT_EQ(StepProgressSummary::kStateComplete, empty.state);
    EXPECT_EQ(1.0f, empty.GetFraction());

    PropertyValue number(kNotAList);
    number.SetInt(4);
    // Covers both a bound value of the wrong type and an unbound one.
    for (const PropertyValue& value : {number, PropertyValue()}) {
        const StepProgressSummary none(value);
        EXPECT_EQ(0u, none.count);
        EXPECT_EQ(0u, none.doneTotal);
        EXPECT_EQ(0, none.target);
        EXPECT_EQ(StepProgressSummary::kStateNone, none.state);
        EXPECT_EQ(1.0f, none.GetFraction());
    }
}

TEST_F(StepProgressSummaryTest, totalsCountShortStepsAndTheNearestStepIsChosenFirstOnTies)
{
    // Done is 2 + 5 + 1 + 0 = 8 and needed is (3 + 1) + 5 + 4 + 0 = 13. Steps one and three fall
    // short, giving two incomplete. The second step is chosen although its own count is already
    // met, so the choice depends on the distance left and not on completion.
    const StepProgressSummary summary(Steps({
        {.done = 2, .neededA = 3, .neededB = 1, .current = 10, .base = 0, .target = 40}, // 30 left
        {.done = 5, .neededA = 5, .current = 100, .base = 90, .target = 110},            // 10 left: chosen
        {.done = 1, .neededA = 4, .current = 200, .base = 150, .target = 210},           // 10 left: a tie
        {.done = 0, .current = 7, .target = 7},                                          // nothing left
    }));
    EXPECT_EQ(4u, summary.count);
    EXPECT_EQ(8u, summary.doneTotal);
    EXPECT_EQ(13u, summary.neededTotal);
    EXPECT_EQ(2u, summary.incomplete);
    EXPECT_EQ(100, summary.current);
    EXPECT_EQ(90, summary.base);
    EXPECT_EQ(110, summary.target);
    EXPECT_EQ(StepProgressSummary::kStateInProgress, summary.state);
    // (100 - 90) / (110 - 90) = 0.5.
    EXPECT_FLOAT_EQ(0.5f, summary.GetFraction());
}

TEST_F(StepProgressSummaryTest, equalTotalsAreCompleteWithOrWithoutAnOvershoot)
{
    const StepProgressSummary plain(Steps({{.done = 3, .neededA = 3, .mark = 3}}));
    EXPECT_EQ(StepProgressSummary::kStateComplete, plain.state);
    // Totals are 3 + 1 on both sides. The mark of 4 exceeds the first step's 3, which turns plain
    // completion into an overshoot; the second step has no mark.
    const StepProgressSummary over(Steps({{.done = 3, .neededA = 3, .mark = 4}, {.done = 1, .neededB = 1}}));
    EXPECT_EQ(StepProgressSummary::kStateCompleteWithOvershoot, over.state);
    EXPECT_EQ(1.0f, over.GetFraction());
    // Short, with no step whose target lies above its base: no state.
    const StepProgressSummary stuck(Steps({{.done = 1, .neededA = 3, .current = 5, .base = 9, .target = 6}}));
    EXPECT_EQ(StepProgressSummary::kStateNone, stuck.state);
}

} // namespace
