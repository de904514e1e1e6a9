#pragma once
// Replays fuzz inputs through a target's entry point without libFuzzer, so the ordinary and
// sanitizer builds run every seed and every past finding as a test.
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

// Feeds every file named by args (a folder: its files in name order) through entry. No input at
// all is an error: an empty corpus proves nothing. A target's name, where given, leads every line
// it prints, so the last line before a crash names the target and the input.
int ReplayInputs(FuzzEntry entry, int argc, char** argv, const char* target = nullptr);

// The one replay program's table of targets, ended by a null name (made by the build).
struct ReplayTarget {
    const char* name;
    FuzzEntry entry;
};
extern const ReplayTarget kReplayTargets[];

} // namespace fuzzsupport
