// The integration program's main: GoogleTest's, but with the shards dealt so that a suite
// sharing one started client runs in one process.
#include <gtest/gtest.h>

#include "integration/support/SuiteSharing.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::DealShardsKeepingSuitesTogether();
    return RUN_ALL_TESTS();
}
