/*
 * Checks how the registrar fills its hash table of natives, when it refuses an entry and when it
 * rehashes. CountingRegistrar overrides RegisterNative, so the engine's rows pass its counters on
 * their way to the base class. Tests that add ids of their own first build the table with
 * RegisterNativeBindings, because without a table a registration is refused. The contribution list
 * outlives a single registrar, so the test that changes it also resets it.
 */
#include "engine/shared/interp/NativeBindingRegistrar.h"

#include <gtest/gtest.h>

#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/ids/EngineNativeIds.h"

namespace {

NativeStatus FirstHandler(InterpCallContext*)
{
    return NativeStatus::Done;
}
NativeStatus SecondHandler(InterpCallContext*)
{
    return NativeStatus::Error;
}

// The engine registrar alone, counting what reaches RegisterNative.
class CountingRegistrar final : public NativeBindingRegistrar {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    bool RegisterNative(NativeId id, NativeHandler handler) override
    {
        // Counted before the base class decides, so refused registrations are included and calls
        // minus refused is the number stored.
        ++calls;
        const bool stored = NativeBindingRegistrar::RegisterNative(id, handler);
        refused += stored ? 0 : 1;
        return stored;
    }
    int calls = 0;
    int refused = 0;
};

TEST(NativeBindingRegistrar, buildsATableOf3067BucketsAndRegistersEveryEngineRow)
{
    CountingRegistrar registrar;
    registrar.RegisterNativeBindings();
    ASSERT_NE(nullptr, registrar.GetNativeTable());
    EXPECT_EQ(3067u, registrar.GetNativeTable()->BucketCount());
    EXPECT_EQ(static_cast<int>(kEngineNativeCount), registrar.calls);
    EXPECT_EQ(0, registrar.refused);
    EXPECT_EQ(kEngineNativeCount, registrar.GetNativeTable()->Count());
    const NativeContributionList& rows = EngineNativeContributions();
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        EXPECT_NE(nullptr, registrar.FindNativeHandler(rows.GetRow(i).id));
    }
    // An id that no engine row uses must give null rather than some other entry of its bucket.
    EXPECT_EQ(nullptr, registrar.FindNativeHandler(0x0FFF0001));
}

TEST(NativeBindingRegistrar, registersNothingASecondTimeUntilTheTableIsReleased)
{
    CountingRegistrar registrar;
    registrar.RegisterNativeBindings();
    // Zeroed so that the next check sees the second build alone; the table still exists, so that
    // build must register nothing.
    registrar.calls = 0;
    registrar.RegisterNativeBindings();
    EXPECT_EQ(0, registrar.calls);

    registrar.ReleaseNativeTable();
    EXPECT_EQ(nullptr, registrar.GetNativeTable());
    // The id was found before the release, so null here shows that a lookup copes with a missing
    // table.
    EXPECT_EQ(nullptr, registrar.FindNativeHandler(EngineNativeContributions().GetRow(0).id));
    registrar.RegisterNativeBindings();
    EXPECT_EQ(static_cast<int>(kEngineNativeCount), registrar.calls);
}

TEST(NativeBindingRegistrar, withoutATableRegistersAndFindsNothing)
{
    CountingRegistrar registrar;
    EXPECT_FALSE(registrar.RegisterNative(0x7FFF0001, &FirstHandler));
    EXPECT_EQ(nullptr, registrar.FindNativeHandler(0x7FFF0001));
    registrar.ReleaseNativeTable(); // nothing to release
}

TEST(NativeBindingRegistrar, theFirstRegistrationOfAnIdWins)
{
    CountingRegistrar registrar;
    registrar.RegisterNativeBindings();
    EXPECT_TRUE(registrar.RegisterNative(0x7FFF0001, &FirstHandler));
    // The refusal is reported as false, and the stored handler stays as it was instead of being
    // replaced.
    EXPECT_FALSE(registrar.RegisterNative(0x7FFF0001, &SecondHandler));
    EXPECT_EQ(&FirstHandler, registrar.FindNativeHandler(0x7FFF0001));
}

TEST(NativeBindingRegistrar, oneHandlerIsFoundUnderEachOfItsIds)
{
    CountingRegistrar registrar;
    registrar.RegisterNativeBindings();
    const NativeId ids[] = {0x7FF00001, 0x7FF10001, 0x7FF20005};
    for (NativeId id : ids) {
        EXPECT_TRUE(registrar.RegisterNative(id, &FirstHandler));
    }
    for (NativeId id : ids) {
        EXPECT_EQ(&FirstHandler, registrar.FindNativeHandler(id));
    }
}

TEST(NativeBindingRegistrar, rehashesOnlyBeyondTwiceTheBucketCount)
{
    CountingRegistrar registrar;
    registrar.RegisterNativeBindings();
    NativeId next = 0x70000001;
    // Fills the table to exactly 6134 entries, the engine's rows included. The assertion in the
    // loop also ends it if a registration is refused, since Count would then stop rising.
    while (registrar.GetNativeTable()->Count() < 2 * 3067) {
        ASSERT_TRUE(registrar.RegisterNative(next++, &FirstHandler));
    }
    EXPECT_EQ(3067u, registrar.GetNativeTable()->BucketCount());
    // Entry 6135 is the first beyond two per bucket, so this registration triggers the rehash.
    ASSERT_TRUE(registrar.RegisterNative(next, &FirstHandler));
    EXPECT_GT(registrar.GetNativeTable()->BucketCount(), 3067u);
}

TEST(NativeBindingRegistrar, aContributedHandlerReplacesTheNotBuiltEntryOfItsRow)
{
    NativeContributionList& rows = EngineNativeContributions();
    const NativeId id = rows.GetRow(0).id;
    // Contributions must precede RegisterNativeBindings, which takes the handlers from the rows as
    // they stand at that moment.
    ASSERT_TRUE(ContributeEngineNative(id, &FirstHandler));
    EXPECT_FALSE(ContributeEngineNative(id, &SecondHandler));
    EXPECT_FALSE(ContributeEngineNative(0x0FFF0001, &FirstHandler));

    CountingRegistrar registrar;
    registrar.RegisterNativeBindings();
    EXPECT_EQ(&FirstHandler, registrar.FindNativeHandler(id));
    // Row 1 received no contribution, so the table holds its notBuilt handler and the row still
    // counts as pending.
    EXPECT_EQ(rows.GetRow(1).notBuilt, registrar.FindNativeHandler(rows.GetRow(1).id));
    EXPECT_EQ(rows.GetCount() - 1, rows.GetPendingCount());
    // Without the reset, row 0 would keep FirstHandler for tests that run later in the same
    // process.
    rows.ResetForTesting();
}

TEST(NativeBindingRegistrar, aNativeThatIsNotBuiltFailsTheCallWithoutTouchingTheStack)
{
    // This context has no stack behind it, so a handler that read an argument or pushed a result
    // would go through a null sp.
    InterpCallContext context;
    const NativeTableRow& row = EngineNativeContributions().GetRow(0);
    EXPECT_EQ(NativeStatus::Error, row.notBuilt(&context));
    EXPECT_EQ(NativeStatus::Error, row.notBuilt(&context)); // logged once, fails every time
    EXPECT_EQ(nullptr, context.sp);
}

} // namespace
