/*
 * Sends game notices and checks how StatRegistryNotices passes them on to a StatValueRegistry. A
 * batch notice is converted into a map from owner to typed numbers and waits in the registry as
 * pending work, while a value notice writes a single key at once. Only the listener of the current
 * registry reacts, and its counters show which notices arrived and which came without a value.
 */
#include "game/client/ui/blocks/stats/StatRegistryNotices.h"

#include "StatViewsFixture.h"

namespace statviews_test {

// Answers with empty results so that the registry has nothing to derive, and counts how often
// frame updates are requested. Calls that withdraw a request are not counted.
class UpdateRecorder final : public StatRegistryServices {
public:
    double Now() override { return 0.0; }
    std::vector<std::uint32_t> ExcludedStats() override { return {}; }
    std::vector<std::uint32_t> SubKeys() override { return {}; }
    StatFormula FormulaFor(std::uint32_t) override { return {}; }
    std::optional<std::uint32_t> PropertyIdFor(std::uint32_t, std::uint32_t, bool) override { return std::nullopt; }
    std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t) override { return std::nullopt; }
    std::uint32_t PropertyValueType(std::uint32_t) override { return StatNumber::kNone; }
    float CombineCap() override { return 0.0f; }
    bool OwnerPrefersLarger(std::uint32_t) override { return false; }
    std::string LongNumberText(float) override { return {}; }
    void SetUpdatesRequested(bool requested) override { requests += requested ? 1 : 0; }
    int requests = 0;
};

class StatRegistryNoticesTest : public StatViews {
protected:
    // The text stat has a type that StatNumber cannot hold as a number, which exercises the path
    // where only the type is carried over.
    static constexpr PropertyID kIntStat = 0x7F000070, kFloatStat = 0x7F000071, kTextStat = 0x7F000072;
    void SetUp() override
    {
        StatViews::SetUp();
        Define({{kIntStat, PropertyType::Int}, {kFloatStat, PropertyType::Float}, {kTextStat, PropertyType::String}});
    }
};

TEST_F(StatRegistryNoticesTest, theBatchNoticeBecomesTheCurrentRegistrysPendingBatch)
{
    UpdateRecorder services;
    StatValueRegistry registry(services);
    // Declared after the registry it refers to, so it is destroyed first.
    StatRegistryNotices notices(registry);
    ASSERT_TRUE(notices.IsListening());
    // The first registry is still alive at this point, so it remains the current one and the
    // second gets a listener that stays deaf.
    StatValueRegistry second(services);
    StatRegistryNotices deaf(second);
    EXPECT_FALSE(deaf.IsListening()) << "a second registry hears nothing";

    StatRegistryNotices::OwnerProperties owners;
    PropertyCollection first;
    first.Set(Value(kIntStat, &PropertyValue::SetInt, 12));
    first.Set(Value(kFloatStat, &PropertyValue::SetFloat, 1.5f));
    first.Set(Value(kTextStat, &PropertyValue::SetText, RefWString(u"x")));
    owners.Insert(7, first);
    // An owner with no properties still gets its own entry, which is why the converted map has two
    // owners.
    owners.Insert(9, PropertyCollection());
    // The notice parameter is declared as a NoticeRecord pointer, so the owner table has to be
    // cast. The listener reads it back as the table, and the two types must stay in agreement.
    ASSERT_TRUE(ECM_Game89::SendNotice_1000039D(reinterpret_cast<NoticeRecord*>(&owners)));
    EXPECT_EQ(notices.GetBatchCount(), 1u);
    EXPECT_EQ(deaf.GetBatchCount(), 0u);
    EXPECT_EQ(services.requests, 1) << "the batch asks for the frame updates that pump it";
    EXPECT_TRUE(registry.HasPending());

    const StatValueRegistry::PendingMap pending = StatRegistryNotices::ToPendingMap(owners);
    ASSERT_EQ(pending.size(), 2u);
    const auto& batch = pending.at(7);
    ASSERT_EQ(batch.size(), 3u);
    // Copying the batch into a map by id keeps the checks independent of the order in which the
    // properties were converted.
    std::map<std::uint32_t, StatNumber> byId(batch.begin(), batch.end());
    EXPECT_EQ(byId[kIntStat].type, StatNumber::kInt);
    EXPECT_EQ(byId[kIntStat].number.i, 12);
    EXPECT_EQ(byId[kFloatStat].type, StatNumber::kFloat);
    EXPECT_FLOAT_EQ(byId[kFloatStat].number.f, 1.5f);
    EXPECT_EQ(byId[kTextStat].type, static_cast<std::uint32_t>(PropertyType::String)) << "only the type goes over";

    ASSERT_TRUE(ECM_Game89::SendNotice_1000039C(7, 3, 1, true, nullptr));
    EXPECT_EQ(notices.GetUnreadValueCount(), 1u);
}

// The single value notice sets the number of its key: the flag picks kind 0 or 1, the value's
// type goes over with it, and a notice without a value changes nothing.
TEST_F(StatRegistryNoticesTest, theValueNoticeSetsTheNumberOfItsKey)
{
    UpdateRecorder services;
    StatValueRegistry registry(services);
    StatRegistryNotices notices(registry);
    PropertyValue twelve = Value(kIntStat, &PropertyValue::SetInt, 12);
    PropertyValue half = Value(kFloatStat, &PropertyValue::SetFloat, 0.5f);
    // Both notices name owner 7, stat 3 and sub-key 1 and differ only in flag and value. If the
    // flag were ignored, the second would overwrite the first.
    ASSERT_TRUE(ECM_Game89::SendNotice_1000039C(7, 3, 1, true, reinterpret_cast<NoticeObject*>(&twelve)));
    ASSERT_TRUE(ECM_Game89::SendNotice_1000039C(7, 3, 1, false, reinterpret_cast<NoticeObject*>(&half)));
    EXPECT_EQ(notices.GetValueCount(), 2u);
    const StatNumber* kind0 = registry.GetValue(StatKey{7, 3, 0, 1});
    ASSERT_EQ(kind0->type, StatNumber::kInt);
    EXPECT_EQ(kind0->number.i, 12);
    const StatNumber* kind1 = registry.GetValue(StatKey{7, 3, 1, 1});
    ASSERT_EQ(kind1->type, StatNumber::kFloat);
    EXPECT_FLOAT_EQ(kind1->number.f, 0.5f);
    // Repeats the key that already holds 12, so a missing value treated as zero would show up in
    // the last check.
    ASSERT_TRUE(ECM_Game89::SendNotice_1000039C(7, 3, 1, true, nullptr));
    EXPECT_EQ(notices.GetUnreadValueCount(), 1u);
    EXPECT_EQ(registry.GetValue(StatKey{7, 3, 0, 1})->number.i, 12) << "a notice without a value changed the number";
}

} // namespace statviews_test
