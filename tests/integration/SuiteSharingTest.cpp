// How the integration program deals its cases over ctest's shards: a suite that shares one
// started client stays in one process, every case runs in exactly one shard, and a filter given
// on the command line still holds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "integration/support/SuiteSharing.h"

namespace {

[[maybe_unused]] const bool kDealtSuiteKept = testsupport::KeepSuiteInOneProcess("DealtShared");
// A suite of two shared clients and cases of their own: "Grouped.keys-…" and "Grouped.chat-…"
// share one each, the rest enter their own.
std::string DealtGroupOf(const std::string& name)
{
    const std::string row = name.substr(name.find('.') + 1);
    if (row.rfind("keys-", 0) == 0) return "keys";
    if (row.rfind("chat-", 0) == 0) return "chat";
    return {};
}
[[maybe_unused]] const bool kDealtGroupsKept = testsupport::KeepCaseGroupsInOneProcess("Grouped", &DealtGroupOf);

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

// With nothing measured every case weighs the same: the shared suite, the heaviest unit, goes
// first, and the single cases then go in turn to the shards that got fewer.
TEST(SuiteSharing, unmeasuredCasesShouldGoToTheShardWithTheFewestSoFar)
{
    const auto runs = ShardsOfEachCase(DealtCases(), 4);
    EXPECT_EQ(runs.at("DealtShared.one"), std::vector<int>{0});
    EXPECT_EQ(runs.at("DealtAlone.a"), std::vector<int>{1});
    EXPECT_EQ(runs.at("DealtAlone.b"), std::vector<int>{2});
    EXPECT_EQ(runs.at("DealtAlone.c"), std::vector<int>{3});
    EXPECT_EQ(runs.at("DealtLater.x"), std::vector<int>{1});
    EXPECT_EQ(runs.at("DealtLater.y"), std::vector<int>{2});
    EXPECT_EQ(runs.at("DealtLater.z"), std::vector<int>{3});
    EXPECT_EQ(runs.at("DealtLater.w"), std::vector<int>{1});
}

// Measured seconds weigh the units: a long single case gets a shard of its own, the shared suite
// weighs its cases' sum, and a case not measured weighs the measured average.
TEST(SuiteSharing, measuredCasesShouldBeDealtHeaviestFirstToTheLightestShard)
{
    struct Dealing {
        const char* what;
        std::map<std::string, double> seconds;
        int shards;
        std::map<std::string, int> expected;
    };
    const std::vector<Dealing> dealings = {
        {"one long single case alone",
         {{"DealtAlone.a", 1}, {"DealtAlone.b", 90}, {"DealtAlone.c", 1}, {"DealtShared.one", 10},
          {"DealtShared.two", 10}, {"DealtShared.three", 10}, {"DealtShared.four", 10}, {"DealtShared.five", 10},
          {"DealtLater.x", 20}, {"DealtLater.y", 20}, {"DealtLater.z", 1}, {"DealtLater.w", 1}},
         2,
         // 90 against the suite's 50 and the two 20s; then the 1s, each to the lighter shard
         // (the lower on a tie).
         {{"DealtAlone.b", 0}, {"DealtShared.one", 1}, {"DealtLater.x", 1}, {"DealtLater.y", 1},
          {"DealtAlone.a", 0}, {"DealtAlone.c", 1}, {"DealtLater.z", 0}, {"DealtLater.w", 1}}},
        {"the shared suite's sum against the rest",
         {{"DealtShared.one", 30}, {"DealtShared.two", 30}, {"DealtShared.three", 30}, {"DealtShared.four", 30},
          {"DealtShared.five", 30}, {"DealtAlone.a", 40}, {"DealtAlone.b", 40}, {"DealtAlone.c", 40}},
         3,
         // The suite (150) first; a, b, c (40 each) and then the unmeasured later cases (33.75
         // each, the average of the measured) fill the other two shards.
         {{"DealtShared.one", 0}, {"DealtAlone.a", 1}, {"DealtAlone.b", 2}, {"DealtAlone.c", 1},
          {"DealtLater.x", 2}, {"DealtLater.y", 2}, {"DealtLater.z", 1}, {"DealtLater.w", 2}}},
    };
    for (const Dealing& dealing : dealings) {
        auto cases = DealtCases();
        for (auto& each : cases)
            if (const auto found = dealing.seconds.find(each.name); found != dealing.seconds.end())
                each.seconds = found->second;
        const auto runs = ShardsOfEachCase(cases, dealing.shards);
        for (const auto& [name, shard] : dealing.expected)
            EXPECT_EQ(runs.at(name), std::vector<int>{shard}) << dealing.what << ": " << name;
        for (const auto& each : cases) {
            if (each.suite != "DealtShared") continue;
            EXPECT_EQ(runs.at(each.name), runs.at("DealtShared.one")) << dealing.what << ": " << each.name;
        }
    }
}

TEST(SuiteSharing, theSecondsTableShouldKeepItsGoodLinesAndSkipTheRest)
{
    std::istringstream table("# measured on two processors\n"
                             "A.b\t12.5\n"
                             "A.c\t3\n"
                             "\n"
                             "A.d 4\n"         // no tab
                             "\t5\n"          // no name
                             "A.e\tsoon\n"    // no number
                             "A.f\t-2\n"      // not a time
                             "A.g\t7 s\n"     // more than a number
                             "A.h\t0\n"       // nothing measured
                             "A.c\t6");       // a later line replaces an earlier one, no final newline
    const auto seconds = testsupport::ReadCaseSeconds(table);
    const std::map<std::string, double> expected = {{"A.b", 12.5}, {"A.c", 6}};
    EXPECT_EQ(seconds, expected);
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

// A suite kept by its groups: each group's cases stay in one process, the two groups, as heavy as
// each other, go to different shards when there are two, and a case of its own client is dealt
// alone like any single case.
TEST(SuiteSharing, aSuitesGroupsShouldEachStayInOneShardAndGoToDifferentOnes)
{
    std::vector<testsupport::ShardedCase> cases;
    // In the order the keyed rows run: the two groups, then the rows of their own.
    const std::pair<const char*, double> grouped[] = {{"keys-a", 30}, {"keys-b", 30}, {"keys-c", 30},
                                                      {"chat-a", 45}, {"chat-b", 45}, {"own-a", 20},
                                                      {"own-b", 20}, {"own-c", 20}};
    for (const auto& [row, seconds] : grouped)
        cases.push_back({"Grouped", std::string("Grouped.") + row, seconds});
    EXPECT_EQ(testsupport::DealingUnitOf("Grouped", "Grouped.keys-a"), "Grouped\tkeys");
    EXPECT_EQ(testsupport::DealingUnitOf("Grouped", "Grouped.own-a"), "");
    EXPECT_EQ(testsupport::DealingUnitOf("DealtShared", "DealtShared.one"), "DealtShared");
    EXPECT_EQ(testsupport::DealingUnitOf("DealtAlone", "DealtAlone.a"), "");
    for (const int total : {1, 2, 3, 4, 16}) {
        const auto runs = ShardsOfEachCase(cases, total);
        ASSERT_EQ(runs.size(), cases.size()) << total << " shards";
        for (const auto& [name, shards] : runs)
            EXPECT_EQ(shards.size(), 1u) << name << " in " << total << " shards";
        for (const char* row : {"keys-b", "keys-c"})
            EXPECT_EQ(runs.at(std::string("Grouped.") + row), runs.at("Grouped.keys-a")) << total << " shards";
        EXPECT_EQ(runs.at("Grouped.chat-b"), runs.at("Grouped.chat-a")) << total << " shards";
        if (total > 1) {
            EXPECT_NE(runs.at("Grouped.keys-a"), runs.at("Grouped.chat-a")) << total << " shards";
        }
    }
    // The groups (90 each) go first, one to each of two shards; the cases of their own are not
    // held to one shard as a group's are, and fill the other two.
    const auto runs = ShardsOfEachCase(cases, 4);
    std::set<int> own;
    for (const char* row : {"own-a", "own-b", "own-c"}) own.insert(runs.at(std::string("Grouped.") + row).front());
    EXPECT_GT(own.size(), 1u) << "the cases of their own went to one shard, as a group's would";
}
