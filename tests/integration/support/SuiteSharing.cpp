#include "integration/support/SuiteSharing.h"

#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

std::set<std::string>& KeptSuites()
{
    static std::set<std::string> suites;
    return suites;
}

// A whole number of at least `least` in the variable, or -1.
int EnvironmentNumber(const char* name, int least)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < least || value > 1'000'000) return -1;
    return static_cast<int>(value);
}

} // namespace

bool KeepSuiteInOneProcess(const char* suite)
{
    KeptSuites().insert(suite);
    return true;
}

bool IsKeptInOneProcess(const std::string& suite)
{
    return KeptSuites().count(suite) != 0;
}

std::vector<std::string> CasesOfOtherShards(const std::vector<ShardedCase>& cases, int total, int index)
{
    std::vector<std::string> elsewhere;
    if (total < 1) return elsewhere;
    std::vector<std::size_t> dealt(static_cast<std::size_t>(total), 0);
    std::set<std::string> suitesDealt;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const bool kept = IsKeptInOneProcess(cases[i].suite);
        if (kept && !suitesDealt.insert(cases[i].suite).second) continue; // dealt with its first case
        std::vector<const ShardedCase*> unit;
        if (kept) {
            for (std::size_t j = i; j < cases.size(); ++j)
                if (cases[j].suite == cases[i].suite) unit.push_back(&cases[j]);
        } else {
            unit.push_back(&cases[i]);
        }
        std::size_t to = 0;
        for (std::size_t shard = 1; shard < dealt.size(); ++shard)
            if (dealt[shard] < dealt[to]) to = shard;
        dealt[to] += unit.size();
        if (static_cast<int>(to) != index)
            for (const ShardedCase* each : unit)
                elsewhere.push_back(each->name);
    }
    return elsewhere;
}

std::string FilterLeavingOut(const std::string& filter, const std::vector<std::string>& names)
{
    if (names.empty()) return filter;
    std::string result = filter.empty() ? std::string("*") : filter;
    // "positive-negative": a filter that already leaves some out gets more negatives.
    result += result.find('-') == std::string::npos ? '-' : ':';
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) result += ':';
        result += names[i];
    }
    return result;
}

void DealShardsKeepingSuitesTogether()
{
    const int total = EnvironmentNumber("GTEST_TOTAL_SHARDS", 1);
    const int index = EnvironmentNumber("GTEST_SHARD_INDEX", 0);
    if (total < 1 || index < 0 || index >= total) return; // GoogleTest judges such a request itself
    std::vector<ShardedCase> cases;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            cases.push_back({suite.name(), std::string(suite.name()) + "." + suite.GetTestInfo(t)->name()});
    }
    GTEST_FLAG_SET(filter, FilterLeavingOut(GTEST_FLAG_GET(filter), CasesOfOtherShards(cases, total, index)));
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

} // namespace testsupport
