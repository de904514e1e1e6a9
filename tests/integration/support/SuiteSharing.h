// Suites whose cases share one started client (a suite fixture: SetUpTestSuite starts it,
// TearDownTestSuite ends it), and the dealing of the integration program's cases over the
// shards ctest runs so that each such suite stays in one process.
//
// GoogleTest's own sharding deals the cases out one by one in turn, so a suite of fewer cases
// than shards got one case per process and its shared client was started as often as before.
// Here a kept suite is dealt as one unit, every other case alone. Counting cases made the shards
// that drew the slow ones three times the others' length, the end of the run waiting on them
// alone; so each unit weighs its cases' measured seconds (a table kept beside the scenarios), and
// the heaviest units go first, each to the shard with the least so far. The dealing narrows the
// run's filter (a case of another shard is left out by name), so a filter given on the command
// line still holds.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Marks a suite as sharing its client across its cases; call it from a namespace-scope
// initialiser of the suite's file. Returns true (for that initialiser).
bool KeepSuiteInOneProcess(const char* suite);
bool IsKeptInOneProcess(const std::string& suite);
// Marks a suite whose cases share more than one client, each case one of them or a client of its
// own: `groupOf` names a case's group from its name ("Suite.Case"), the cases of one group stay in
// one process, and a case whose group is "" is dealt alone. The groups go to different shards
// like any other units, so the suite's clients run side by side.
using CaseGroupOf = std::string (*)(const std::string& name);
bool KeepCaseGroupsInOneProcess(const char* suite, CaseGroupOf groupOf);
// The unit a case is dealt with: its suite when the suite is kept whole, the suite and the case's
// group when it is kept by groups, "" when the case is dealt alone.
std::string DealingUnitOf(const std::string& suite, const std::string& name);

// The cases of a program in registration order, each with its suite.
struct ShardedCase {
    std::string suite;
    std::string name;   // "Suite.Case"
    double seconds = 0; // as measured; 0: not measured yet
};
// The cases that shard `index` of `total` leaves out: kept suites whole (or by their groups), the
// rest one by one,
// the heaviest first (a case not measured weighs as the measured ones on average; registration
// order between equals), each to the shard with the fewest seconds so far (the lowest index on a
// tie). With nothing measured, that is a turn-by-turn dealing of single cases.
std::vector<std::string> CasesOfOtherShards(const std::vector<ShardedCase>& cases, int total, int index);

// "Suite.Case<tab>seconds" lines ('#' starts a comment line); a line that is not such is skipped.
std::map<std::string, double> ReadCaseSeconds(std::istream& in);
// A GoogleTest filter that also leaves out `names`.
std::string FilterLeavingOut(const std::string& filter, const std::vector<std::string>& names);

// Called by the program's main after InitGoogleTest: when ctest asked for a shard
// (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), takes the sharding over from GoogleTest as above.
void DealShardsKeepingSuitesTogether();

} // namespace testsupport
