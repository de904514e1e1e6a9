/*
 * Expands the arguments into one list of files, then loads each and passes it to the entry point
 * in this same process. A crash therefore ends the run at that input, and the entry's own return
 * value is not looked at.
 */
#include "FuzzReplay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzInput.h"

namespace fuzzsupport {

int ReplayInputs(FuzzEntry entry, int argc, char** argv, const char* target)
{
    const std::string lead = target ? std::string(target) + ": " : std::string();
    std::vector<std::filesystem::path> inputs;
    // Counting starts at index 0, so the caller must leave out the program name.
    for (int i = 0; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            // Subfolders are not descended into.
            for (const auto& item : std::filesystem::directory_iterator(path))
                if (item.is_regular_file()) files.push_back(item.path());
            // Directory iteration order is unspecified. Sorting each folder separately keeps the
            // order of the arguments.
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.push_back(path);
        }
    }
    // A folder without regular files adds nothing and can end up here too.
    if (inputs.empty()) {
        std::fprintf(stderr, "%sno inputs to replay\n", lead.c_str());
        return 1;
    }
    for (const auto& path : inputs) {
        std::vector<uint8_t> bytes = ReadWholeFile(path.string());
        std::fprintf(stderr, "%sreplay %s (%zu bytes)\n", lead.c_str(), path.filename().c_str(), bytes.size());
        // A copy of exactly the input's length, so reading past it is caught by the sanitizers.
        std::vector<uint8_t> exact(bytes);
        entry(exact.empty() ? nullptr : exact.data(), exact.size());
    }
    std::fprintf(stderr, "%s%zu inputs replayed\n", lead.c_str(), inputs.size());
    return 0;
}

} // namespace fuzzsupport
