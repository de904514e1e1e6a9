// The integration program's main: GoogleTest's, but with the shards dealt so that a suite
// sharing one started client runs in one process.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "integration/support/SuiteSharing.h"

int main(int argc, char** argv)
{
    // A report folder given to every shard of a ctest run (GTEST_OUTPUT=json:dir/) would get one
    // file name in every shard, each shard naming its report when it starts and none written yet:
    // each shard's report is named after the shard instead (scripts/scenario-seconds reads them).
    // GoogleTest read the variable before main; a command line's --gtest_output still wins.
    const char* output = std::getenv("GTEST_OUTPUT");
    const char* shard = std::getenv("GTEST_SHARD_INDEX");
    if (output != nullptr && shard != nullptr) {
        const std::string given = output;
        const std::size_t colon = given.find(':');
        if (colon != std::string::npos && !given.empty() && given.back() == '/') {
            const std::string named = given + "shard-" + shard + "." + given.substr(0, colon);
            GTEST_FLAG_SET(output, named);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    testsupport::DealShardsKeepingSuitesTogether();
    return RUN_ALL_TESTS();
}
