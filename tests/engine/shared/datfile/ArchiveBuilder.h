// The high-level archive builder for tests: creates an archive with the production
// controller, saves a list of files and closes it, with a fixed clock and counting GUIDs
// so that the output is byte-reproducible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shared/datfile/DiskController.h"

namespace datfiletest {

struct BuildFile {
    std::uint32_t id = 0;
    std::uint16_t version = 1;
    std::uint32_t iteration = 0;
    std::vector<std::uint8_t> bytes;
    bool compress = false;
};

struct BuildOptions {
    std::int32_t engineVersion = 112;
    std::uint32_t blockSize = 1024;
    std::uint32_t initialSize = 0x100000;
    std::uint32_t maximumSize = 0xFFFFFFFFu;
    bool growable = true;
    bool appendMode = false;
    DataFileId dataFileId = DataFileId::Make(1, 3, 0, 0); // "general"
    std::uint32_t extraFlags = 0;
    std::int32_t gameVersion = 7;
    std::uint32_t headerUserWord = 0; // written into the header when non-zero
};

// Fixed time and GUIDs while alive.
class Deterministic {
public:
    Deterministic();
    ~Deterministic();
};

DiskInitParams CreateParams(const std::string& directory, const std::string& name, const BuildOptions& options);
DiskInitParams OpenParams(const std::string& directory, const std::string& name, std::uint32_t flags = 0);

// Creates the archive, saves the files, closes it; false (with the code) on any failure.
bool BuildArchive(const std::string& directory, const std::string& name, const std::vector<BuildFile>& files,
                  const BuildOptions& options = BuildOptions(), PDISKERR* code = nullptr);

bool SaveBytes(DiskController& controller, std::uint32_t id, const std::vector<std::uint8_t>& bytes,
               std::uint32_t mode = 1, std::uint32_t iteration = 0, std::uint16_t version = 1,
               std::uint32_t extraFlags = 0);
std::vector<std::uint8_t> LoadBytes(DiskController& controller, std::uint32_t id, bool* ok = nullptr);

} // namespace datfiletest
