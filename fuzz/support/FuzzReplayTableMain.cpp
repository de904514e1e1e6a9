// The replay program of every target:
//   fuzz_replay <target> <file or folder> ... [-- <target> <file or folder> ...] ...
// Under the sanitizers a process spends about a second loading and relocating its hundreds of
// shared objects, more than most targets' corpora take to replay. Each target replays in a child
// forked from this one once it has loaded: it starts from the state a process of its own would
// have (the targets keep process-wide worlds that another target's would collide with), its leaks
// are checked when it exits, and a crash ends that target only.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzReplay.h"

namespace {

const fuzzsupport::ReplayTarget* FindReplayTarget(const char* name)
{
    for (const fuzzsupport::ReplayTarget* target = fuzzsupport::kReplayTargets; target->name; ++target)
        if (std::strcmp(target->name, name) == 0) return target;
    return nullptr;
}

// One target and the arguments naming its inputs.
struct ReplayGroup {
    const fuzzsupport::ReplayTarget* target;
    int first;
    int count;
};

// Runs one target's inputs in a child; false, with the reason printed, when the child failed.
bool ReplayInChild(const ReplayGroup& group, char** argv)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fuzz_replay: fork");
        return false;
    }
    if (child == 0)
        std::exit(fuzzsupport::ReplayInputs(group.target->entry, group.count, argv + group.first, group.target->name));
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("fuzz_replay: waitpid");
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "fuzz_replay: target %s failed: signal %d\n", group.target->name, WTERMSIG(status));
    else
        std::fprintf(stderr, "fuzz_replay: target %s failed: exit code %d\n", group.target->name, WEXITSTATUS(status));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Every target is looked up before any input runs: a misspelt name fails the whole command.
    std::vector<ReplayGroup> groups;
    for (int i = 1; i < argc;) {
        int end = i + 1;
        while (end < argc && std::strcmp(argv[end], "--") != 0)
            ++end;
        const fuzzsupport::ReplayTarget* target = std::strcmp(argv[i], "--") == 0 ? nullptr : FindReplayTarget(argv[i]);
        if (!target) {
            std::fprintf(stderr, "fuzz_replay: no target named %s\n", argv[i]);
            return 2;
        }
        groups.push_back({target, i + 1, end - i - 1});
        i = end + 1;
    }
    if (groups.empty()) {
        std::fprintf(stderr,
                     "usage: fuzz_replay <target> <file or folder> ... [-- <target> <file or folder> ...] ...\n");
        return 2;
    }
    // A failed target does not stop the ones after it: one run names every target that fails.
    int failed = 0;
    for (const ReplayGroup& group : groups)
        if (!ReplayInChild(group, argv)) failed = 1;
    return failed;
}
