// How the integration program deals its cases over ctest's shards: a suite that shares one
// started client stays in one process, every case runs in exactly one shard, and a filter given
// on the command line still holds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "integration/support/SuiteSharing.h"

namespace {

[[maybe_unused]] const bool kDealtSuiteKept = testsupport::KeepSuiteInOneProcess("DealtShared");

std::vector<testsupport::ShardedCase> DealtCases()
{
    std::vector<testsupport::ShardedCase> cases;
    for (const char* name : {"a", "b", "c"})
        cases.push_back({"DealtAlone", std::string("DealtAlone.") + name});
    for (const char* name : {"one", "two", "three", "four", "five"})
        cases.push_back({"DealtShared", std::string("DealtShared.") + name});
    for (const char* name : {"x", "y", "z", "w"})
        cases.push_back({"DealtLater", std::string("DealtLater.") + name});
    return cases;
}

// The shard that runs each case, from what every other shard leaves out.
std::map<std::string, std::vector<int>> ShardsOfEachCase(const std::vector<testsupport::ShardedCase>& cases, int total)
{
    std::map<std::string, std::vector<int>> runs;
    for (int shard = 0; shard < total; ++shard) {
        const std::vector<std::string> out = testsupport::CasesOfOtherShards(cases, total, shard);
        const std::set<std::string> left(out.begin(), out.end());
        for (const auto& each : cases)
            if (left.count(each.name) == 0) runs[each.name].push_back(shard);
    }
    return runs;
}

} // namespace

TEST(SuiteSharing, everyCaseShouldRunInExactlyOneShardAndASharedSuiteInOne)
{
    const auto cases = DealtCases();
    for (const int total : {1, 2, 3, 4, 16}) {
        const auto runs = ShardsOfEachCase(cases, total);
        ASSERT_EQ(runs.size(), cases.size()) << total << " shards";
        for (const auto& [name, shards] : runs)
            EXPECT_EQ(shards.size(), 1u) << name << " in " << total << " shards";
        std::set<int> shared;
        for (const auto& each : cases)
            if (each.suite == "DealtShared") shared.insert(runs.at(each.name).front());
        EXPECT_EQ(shared.size(), 1u) << total << " shards";
    }
}

// Single cases go in turn, as GoogleTest deals them; the shared suite counts its cases, so the
// cases after it go to the shards that got fewer.
TEST(SuiteSharing, casesShouldGoToTheShardWithTheFewestSoFar)
{
    const auto runs = ShardsOfEachCase(DealtCases(), 4);
    EXPECT_EQ(runs.at("DealtAlone.a"), std::vector<int>{0});
    EXPECT_EQ(runs.at("DealtAlone.b"), std::vector<int>{1});
    EXPECT_EQ(runs.at("DealtAlone.c"), std::vector<int>{2});
    EXPECT_EQ(runs.at("DealtShared.four"), std::vector<int>{3});
    EXPECT_EQ(runs.at("DealtLater.x"), std::vector<int>{0});
    EXPECT_EQ(runs.at("DealtLater.y"), std::vector<int>{1});
    EXPECT_EQ(runs.at("DealtLater.z"), std::vector<int>{2});
    EXPECT_EQ(runs.at("DealtLater.w"), std::vector<int>{0});
}

TEST(SuiteSharing, theLeftOutCasesShouldNarrowTheGivenFilter)
{
    using testsupport::FilterLeavingOut;
    EXPECT_EQ(FilterLeavingOut("*", {}), "*");
    EXPECT_EQ(FilterLeavingOut("*", {"A.b", "C.d"}), "*-A.b:C.d");
    EXPECT_EQ(FilterLeavingOut("", {"A.b"}), "*-A.b");
    EXPECT_EQ(FilterLeavingOut("A.*:C.*", {"A.b"}), "A.*:C.*-A.b");
    EXPECT_EQ(FilterLeavingOut("A.*-A.c", {"A.b"}), "A.*-A.c:A.b");
    EXPECT_EQ(FilterLeavingOut("-A.c", {"A.b"}), "-A.c:A.b");
}
