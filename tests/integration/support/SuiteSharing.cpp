/*
 * Works out which test cases belong to other shards and leaves them out through the GoogleTest
 * filter. Suites register in two tables, and DealingUnitOf reads these to tell which cases must
 * stay together. DealShardsKeepingSuitesTogether joins the registered cases with their measured
 * seconds, has CasesOfOtherShards deal them, and passes the names to FilterLeavingOut. Each
 * shard's process repeats the whole calculation for itself, so the processes need the same cases,
 * order and seconds, or a case could run twice or not at all.
 */
#include "integration/support/SuiteSharing.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <numeric>
#include <set>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Built on first call: registrations run in initialisers of several source files, whose order is
// not fixed, so a plain global could be used before its construction.
std::set<std::string>& KeptSuites()
{
    static std::set<std::string> suites;
    return suites;
}

std::map<std::string, CaseGroupOf>& GroupedSuites()
{
    static std::map<std::string, CaseGroupOf> suites;
    return suites;
}

// A whole number of at least `least` in the variable, or -1.
int EnvironmentNumber(const char* name, int least)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The number must reach the end of the text, so "4x" gives -1; a value too big for long comes
    // back clamped and fails the upper bound.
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

bool KeepCaseGroupsInOneProcess(const char* suite, CaseGroupOf groupOf)
{
    // A null function is not stored, so DealingUnitOf can call whatever it finds here.
    if (groupOf != nullptr) GroupedSuites()[suite] = groupOf;
    return true;
}

std::string DealingUnitOf(const std::string& suite, const std::string& name)
{
    if (IsKeptInOneProcess(suite)) return suite;
    const auto grouped = GroupedSuites().find(suite);
    if (grouped == GroupedSuites().end()) return {};
    const std::string group = grouped->second(name);
    // A tab is in no suite's name, so no suite's unit is taken for a group's.
    return group.empty() ? std::string() : suite + '\t' + group;
}

std::vector<std::string> CasesOfOtherShards(const std::vector<ShardedCase>& cases, int total, int index)
{
    std::vector<std::string> elsewhere;
    // A total of 0 would leave `dealt` empty below, with no shard to give a unit to.
    if (total < 1) return elsewhere;
    double measured = 0;
    std::size_t measuredCount = 0;
    for (const ShardedCase& each : cases)
        if (each.seconds > 0) {
            measured += each.seconds;
            ++measuredCount;
        }
    const double unmeasured = measuredCount == 0 ? 1.0 : measured / static_cast<double>(measuredCount);

    struct Unit {
        std::vector<const ShardedCase*> cases;
        double seconds = 0;
    };
    std::vector<Unit> units;
    std::map<std::string, std::size_t> unitOfKept;
    for (const ShardedCase& each : cases) {
        // The index a new unit would get. For a unit met before, emplace changes nothing and hands
        // back the earlier index, so the list grows only for a new one.
        std::size_t at = units.size();
        if (const std::string kept = DealingUnitOf(each.suite, each.name); !kept.empty()) {
            const auto [found, added] = unitOfKept.emplace(kept, at);
            at = found->second;
            if (added) units.emplace_back();
        } else {
            units.emplace_back();
        }
        units[at].cases.push_back(&each);
        units[at].seconds += each.seconds > 0 ? each.seconds : unmeasured;
    }
    std::vector<std::size_t> order(units.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return units[a].seconds > units[b].seconds; });

    std::vector<double> dealt(static_cast<std::size_t>(total), 0);
    // Two shards and units of 6, 4 and 2 seconds: the 6 goes to shard 0, the 4 to shard 1, and the
    // 2 to shard 1 as well (4 < 6), so both end at 6.
    for (const std::size_t u : order) {
        std::size_t to = 0;
        for (std::size_t shard = 1; shard < dealt.size(); ++shard)
            if (dealt[shard] < dealt[to]) to = shard;
        dealt[to] += units[u].seconds;
        if (static_cast<int>(to) != index)
            for (const ShardedCase* each : units[u].cases)
                elsewhere.push_back(each->name);
    }
    return elsewhere;
}

std::map<std::string, double> ReadCaseSeconds(std::istream& in)
{
    std::map<std::string, double> seconds;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::istringstream number(line.substr(tab + 1));
        double value = 0;
        std::string rest;
        // A second word after the number rejects the line, but a trailing carriage return is white
        // space and passes. Written as !(value > 0), the test also turns down a NaN.
        if (!(number >> value) || (number >> rest) || !(value > 0) || value > 1e6) continue;
        seconds[line.substr(0, tab)] = value;
    }
    return seconds;
}

std::string FilterLeavingOut(const std::string& filter, const std::vector<std::string>& names)
{
    // With no names not even the separator is added. Leaving out A.x and A.y turns "" into
    // "*-A.x:A.y" and "A.*-A.z" into "A.*-A.z:A.x:A.y".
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
    std::map<std::string, double> seconds;
#ifdef QORIN_CASE_SECONDS
    if (std::ifstream table(QORIN_CASE_SECONDS); table) seconds = ReadCaseSeconds(table);
#endif
    std::vector<ShardedCase> cases;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    // Takes every registered case, whether or not the filter selects it, so a case's shard does
    // not depend on the filter.
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            const auto measured = seconds.find(name);
            const double caseSeconds = measured == seconds.end() ? 0.0 : measured->second;
            cases.push_back({suite.name(), std::move(name), caseSeconds});
        }
    }
    GTEST_FLAG_SET(filter, FilterLeavingOut(GTEST_FLAG_GET(filter), CasesOfOtherShards(cases, total, index)));
    // With the variables left set, GoogleTest would shard the remaining cases a second time and
    // drop some of them from the run.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

} // namespace testsupport
