// The replay program of every target: fuzz_replay <target> <file or folder> ...
#include <cstdio>
#include <cstring>

#include "FuzzReplay.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_replay <target> <file or folder> ...\n");
        return 2;
    }
    for (const fuzzsupport::ReplayTarget* target = fuzzsupport::kReplayTargets; target->name; ++target)
        if (std::strcmp(target->name, argv[1]) == 0) return fuzzsupport::ReplayInputs(target->entry, argc - 2, argv + 2);
    std::fprintf(stderr, "fuzz_replay: no target named %s\n", argv[1]);
    return 2;
}
