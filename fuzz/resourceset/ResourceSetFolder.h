// The data files the resourceset target opens, shared with the seed writer so that the seeds'
// archives carry the stamps the target's own build gives them.
#pragma once

#include <string>

#include "engine/client/datfile/ClientSetFixture.h"

namespace fuzzsupport {

// The default set and the set "beta" (resource set 1, without the general file's maps), built
// in this order into directory under a fixed clock and counting GUIDs.
inline void BuildResourceSets(const std::string& directory)
{
    clcachetest::BuildClientSet(directory, clcachetest::ClientSetLayout());
    clcachetest::ClientSetLayout beta;
    beta.name = "beta";
    beta.index = 1;
    beta.withEnumerations = false;
    clcachetest::BuildClientSet(directory, beta);
}

} // namespace fuzzsupport
