/*
 * Checks a registry that stores stat values by owner, stat, kind and sub-key and derives totals,
 * combined kinds and formula results from them. Values arrive singly through OnValueNotice or as a
 * batch that PumpPending works off in time slices, and each one updates the keys that depend on
 * it, then displays and callbacks. The fakes stand for the services and the text cells, so the
 * clock, the formulas and the number types are under the test's control.
 */
#include "game/client/ui/blocks/stats/StatValueRegistry.h"

#include <gtest/gtest.h>

#include <map>

namespace stat_registry_test {

// Property ids encode their meaning: 0x1000'0000 | kind0 << 16 | stat << 8 | sub-key.
std::uint32_t PropertyOf(std::uint32_t stat, std::uint32_t sub, bool kind0)
{
    // Stat 3 with sub-key 1 and kind0 set gives 0x10010301. Stat and sub-key must each stay below
    // 256, or they would run into the neighbouring field.
    return 0x10000000u | (kind0 ? 0x10000u : 0u) | (stat << 8) | sub;
}

class FakeStatServices : public StatRegistryServices {
public:
    // Each reading moves the clock on by clockStep. With the default of 0 time stands still, so a
    // slice never runs out; a positive step makes the work itself use up the slice.
    double Now() override { return clock += clockStep; }
    std::vector<std::uint32_t> ExcludedStats() override { return {7}; }
    std::vector<std::uint32_t> SubKeys() override { return {1, 2}; }
    StatFormula FormulaFor(std::uint32_t stat) override
    {
        ++formulaAsks;
        auto it = formulas.find(stat);
        // A stat without an entry gets a default formula, which the tests rely on for raw stats
        // whose values are set from outside.
        return it == formulas.end() ? StatFormula{} : it->second;
    }
    std::optional<std::uint32_t> PropertyIdFor(std::uint32_t stat, std::uint32_t sub, bool kind0) override
    {
        return PropertyOf(stat, sub, kind0);
    }
    std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t id) override
    {
        // Reverses PropertyOf: 0x10010301 gives stat 3, sub-key 1 and kind0 true. An id with
        // another top digit, such as 0x20000000, has no meaning here.
        if ((id & 0xF0000000u) != 0x10000000u) return std::nullopt;
        return StatPropertyMeaning{(id >> 8) & 0xFF, id & 0xFF, (id & 0x10000u) != 0};
    }
    std::uint32_t PropertyValueType(std::uint32_t id) override
    {
        // Only the presence of the stat in the map counts; the stored bool is not read.
        return floatStats.count((id >> 8) & 0xFF) ? StatNumber::kFloat : StatNumber::kInt;
    }
    float CombineCap() override { return 2.0f; }
    bool OwnerPrefersLarger(std::uint32_t) override { return false; }
    std::string LongNumberText(float) override { return "long"; }
    void SetUpdatesRequested(bool r) override { updatesRequested = r; }

    double clock = 0;
    double clockStep = 0;
    int formulaAsks = 0;
    bool updatesRequested = false;
    std::map<std::uint32_t, StatFormula> formulas;
    std::map<std::uint32_t, bool> floatStats;
};

class FakeDisplay : public StatDisplay {
public:
    // A missing value becomes a visible marker, so it can be told apart from a text that was never
    // set, which stays empty.
    void SetStatText(const std::optional<std::string>& v) override { text = v.value_or("<none>"); }
    bool GetChangeFlag() const override { return flag; }
    void SetChangeFlag(bool v) override { flag = v; }
    std::string text;
    bool flag = false;
};

StatFormula Formula(std::uint32_t base, std::vector<StatFormula::Term> terms, std::int32_t factor = 1)
{
    StatFormula f;
    f.hasBase = true;
    f.baseStat = base;
    f.terms = std::move(terms);
    f.factor = factor;
    return f;
}

constexpr std::uint32_t kOwner = 0x50000001;

class StatValueRegistryTest : public ::testing::Test {
protected:
    // Reads the integer member without looking at the type, so it suits only keys that are known
    // to hold an integer.
    std::int32_t IntOf(const StatKey& k) { return registry.GetValue(k)->number.i; }
    // Note the order: sub-key comes before kind here, while a StatKey lists owner, stat, kind and
    // then sub-key.
    void Set(std::uint32_t owner, std::uint32_t stat, std::uint32_t sub, std::uint32_t kind, StatNumber v)
    {
        registry.OnValueNotice(owner, stat, sub, kind == 0, v);
    }
    // Must be declared before the registry, which is constructed from it; members are destroyed in
    // reverse, so the services also outlive the registry.
    FakeStatServices services;
    StatValueRegistry registry{services};
};

TEST_F(StatValueRegistryTest, OneRegistryAtATimeAndExcludedStatsFromMasterData)
{
    EXPECT_TRUE(registry.IsCurrent());
    EXPECT_TRUE(registry.IsExcluded(7));
    EXPECT_FALSE(registry.IsExcluded(8));
    StatValueRegistry second(services);
    EXPECT_EQ(StatValueRegistry::Current(), &registry);
    // The second registry does not become the current one, and stat 7, excluded in the first, is
    // not excluded in it.
    EXPECT_FALSE(second.IsExcluded(7));
}

TEST_F(StatValueRegistryTest, TotalsOverSubKeysAndOwnersFollowEachValue)
{
    const StatKey total{0, 3, 0, 0};
    registry.EnsureDefined(total);
    Set(kOwner, 3, 1, 0, StatNumber::Int(4));
    Set(kOwner, 3, 2, 0, StatNumber::Int(5));
    Set(kOwner + 1, 3, 1, 0, StatNumber::Int(10));
    // Owner 0 and sub-key 0 mean a sum over that field: sub-key 1 gives 4 + 10 = 14, sub-key 2
    // gives 5, and both together 19.
    EXPECT_EQ(IntOf({0, 3, 0, 1}), 14);
    EXPECT_EQ(IntOf({0, 3, 0, 2}), 5);
    EXPECT_EQ(IntOf(total), 19);
    const StatKey ownerTotal{kOwner, 3, 0, 0};
    // Defined only after the values came in, so the definition has to add up what is already
    // stored: 4 + 5 = 9.
    registry.EnsureDefined(ownerTotal);
    EXPECT_EQ(IntOf(ownerTotal), 9);
}

TEST_F(StatValueRegistryTest, KindTwoCombinesKindsOnlyWhenTheirTypesAgree)
{
    const StatKey combined{kOwner, 4, 2, 1};
    registry.EnsureDefined(combined);
    Set(kOwner, 4, 1, 0, StatNumber::Int(3));
    Set(kOwner, 4, 1, 1, StatNumber::Int(6));
    EXPECT_EQ(IntOf(combined), 9);
    Set(kOwner, 4, 1, 1, StatNumber::Float(1.5f));
    // Kind 0 still holds an integer while kind 1 now holds a float, so the earlier sum of 9 must
    // give way to no value.
    EXPECT_EQ(registry.GetValue(combined)->type, StatNumber::kNone);
}

TEST_F(StatValueRegistryTest, FormulasApplyTermsInOrderThenTheFactor)
{
    services.formulas[20] = Formula(21, {{22, StatOperation::Add}, {23, StatOperation::Subtract}}, 3);
    services.formulas[30] = Formula(21, {{22, StatOperation::Divide}});
    const StatKey k20{kOwner, 20, 0, 1};
    const StatKey k30{kOwner, 30, 0, 1};
    registry.EnsureDefined(k20);
    registry.EnsureDefined(k30);
    Set(kOwner, 21, 1, 0, StatNumber::Int(10));
    Set(kOwner, 22, 1, 0, StatNumber::Int(0));
    Set(kOwner, 23, 1, 0, StatNumber::Int(4));
    // The factor applies to the whole result and not to the last term: (10 + 0 - 4) * 3 = 18.
    EXPECT_EQ(IntOf(k20), (10 + 0 - 4) * 3);
    // A divide term makes the result a float, and a zero divisor gives 0.
    EXPECT_EQ(registry.GetValue(k30)->type, StatNumber::kFloat);
    EXPECT_EQ(registry.GetValue(k30)->number.f, 0.0f);
    Set(kOwner, 22, 1, 0, StatNumber::Int(4));
    EXPECT_FLOAT_EQ(registry.GetValue(k30)->number.f, 2.5f);
    // A formula stat is computed, never set.
    EXPECT_FALSE(registry.SetValue(k20, StatNumber::Int(1)));
    // Gives 30, which shows two things: the refused value 1 was not stored, and the new value of
    // stat 22 reached this formula as well.
    EXPECT_EQ(IntOf(k20), (10 + 4 - 4) * 3);
}

TEST_F(StatValueRegistryTest, SelfReferencingFormulaEndsAndDiamondRecomputesFully)
{
    services.formulas[40] = Formula(40, {{41, StatOperation::Add}});
    const StatKey self{kOwner, 40, 0, 1};
    registry.EnsureDefined(self);
    Set(kOwner, 41, 1, 0, StatNumber::Int(2));  // would recurse for ever through 40 -> 40
    EXPECT_EQ(registry.GetValue(self)->type, StatNumber::kNone);

    // 50 = 51 + 52, 51 = 53 * 2, 52 = 53 + 1: 53 reaches 50 by two routes.
    services.formulas[50] = Formula(51, {{52, StatOperation::Add}});
    services.formulas[51] = Formula(53, {}, 2);
    services.formulas[52] = Formula(53, {{54, StatOperation::Add}});
    const StatKey top{kOwner, 50, 0, 1};
    registry.EnsureDefined(top);
    Set(kOwner, 54, 1, 0, StatNumber::Int(1));
    // For 3 the result is 6 + 4 = 10, for 8 it is 16 + 9 = 25. If only one of the two routes were
    // refreshed, the second pass would mix old and new and give, for example, 16 + 4 = 20.
    for (std::int32_t v : {3, 8, -2}) {
        Set(kOwner, 53, 1, 0, StatNumber::Int(v));
        EXPECT_EQ(IntOf(top), v * 2 + v + 1) << v;
    }
}

TEST_F(StatValueRegistryTest, DisplaysShowTheNumberAndFlaggedChangesRunChangeCallbacksOnce)
{
    FakeDisplay intText, floatText, longText;
    services.floatStats[13] = true;
    services.floatStats[6] = true;
    registry.AddDisplay({kOwner, 5, 0, 1}, &intText);
    registry.AddDisplay({kOwner, 6, 0, 1}, &floatText);
    registry.AddDisplay({kOwner, 13, 0, 1}, &longText);
    // Defining a raw key shows its zero, which clears the flags; the lists flag their cells after.
    for (std::uint32_t stat : {5u, 6u, 13u}) registry.EnsureDefined({kOwner, stat, 0, 1});
    EXPECT_EQ(floatText.text, "0.00");
    int runs = 0;
    // The lambda captures nothing, so it converts to a plain function pointer, and the counter
    // travels through the void pointer.
    registry.AddChangeCallback([](void* e) { ++*static_cast<int*>(e); }, &runs);

    intText.flag = true;
    Set(kOwner, 5, 1, 0, StatNumber::Int(0));  // flagged, but zero
    EXPECT_EQ(intText.text, "0");
    EXPECT_FALSE(intText.flag);
    // A zero clears the flag but neither runs the callback nor uses it up, so it is still there
    // for the next flagged change.
    EXPECT_EQ(runs, 0);
    floatText.flag = true;
    Set(kOwner, 6, 1, 0, StatNumber::Float(2.25f));
    EXPECT_EQ(floatText.text, "2.25");
    EXPECT_EQ(runs, 1);
    longText.flag = true;
    Set(kOwner, 13, 1, 0, StatNumber::Float(7.0f));
    EXPECT_EQ(longText.text, "long");
    EXPECT_EQ(runs, 1);  // one-shot
}

TEST_F(StatValueRegistryTest, BatchLargerThanASliceFinishesOverSeveralFramesWithOneBatchEnd)
{
    StatValueRegistry::PendingMap batch;
    for (std::uint32_t s = 1; s <= 6; ++s) batch[kOwner].emplace_back(PropertyOf(s, 1, true), StatNumber::Int(static_cast<std::int32_t>(s)));
    batch[kOwner + 1].emplace_back(PropertyOf(3, 1, true), StatNumber::Int(100));
    batch[kOwner + 1].emplace_back(0x20000000u, StatNumber::Int(5));  // unknown to the scripts: skipped
    int ends = 0;
    registry.AddBatchCallback([](void* e) { ++*static_cast<int*>(e); }, &ends);
    registry.OnBatchNotice(batch);
    EXPECT_TRUE(services.updatesRequested);
    // Set only after the batch is handed over. From here on each clock reading costs time, which
    // forces the pump to stop between values.
    services.clockStep = 0.01;  // a slice holds two values
    int frames = 0;
    // The limit of 100 frames ends the test with a failure instead of an endless loop if the pump
    // makes no progress.
    while (registry.HasPending() && frames < 100) {
        registry.PumpPending();
        ++frames;
        if (registry.HasPending()) {
            EXPECT_EQ(ends, 0);
        }
    }
    EXPECT_GT(frames, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(services.updatesRequested);
    EXPECT_EQ(IntOf({kOwner, 6, 0, 1}), 6);
    // Adds 3 from the first owner and 100 from the second, so both parts of the batch arrived.
    // This also shows that the skipped id did not stop the rest.
    EXPECT_EQ(IntOf({0, 3, 0, 1}), 103);
}

TEST_F(StatValueRegistryTest, NewBatchReplacesWhatRemainedAndCallbacksAreRemovedByPair)
{
    StatValueRegistry::PendingMap first;
    first[kOwner].emplace_back(PropertyOf(2, 1, true), StatNumber::Int(1));
    registry.OnBatchNotice(first);
    StatValueRegistry::PendingMap second;
    second[kOwner].emplace_back(PropertyOf(3, 1, true), StatNumber::Int(9));
    registry.OnBatchNotice(second);
    int a = 0, b = 0;
    // Kept in one variable so that adding and removing pass the same function pointer; a second
    // lambda with the same body would be a different function.
    auto bump = [](void* e) { ++*static_cast<int*>(e); };
    registry.AddBatchCallback(bump, &a);
    registry.AddBatchCallback(bump, &b);
    registry.RemoveBatchCallback(bump, &a);
    // One call is enough because the clock stands still in this test, so the slice does not end
    // early.
    registry.PumpPending();
    // Stat 2 was only in the first batch, which the second replaced before any pump, so it never
    // got a value.
    EXPECT_EQ(registry.GetValue({kOwner, 2, 0, 1})->type, StatNumber::kNone);
    EXPECT_EQ(IntOf({kOwner, 3, 0, 1}), 9);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

}  // namespace stat_registry_test
