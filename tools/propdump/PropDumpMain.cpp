// propdump <file> [--compact|--checkpoint] [--table <file>]: reads a serialised property
// collection (plain layout by default) and prints it in long form, one "name = value" line
// per property. Values are bound through a master property table, read from the stored
// table object given with --table. A malformed stream prints what was read before the fault
// and exits with 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDump.h"

namespace {

// Loads the whole file into out, replacing what it held. An empty file still succeeds with zero
// bytes; a size above 0xFFFFFFFF fails, because main narrows the size to 32 bits when it builds
// the archive slices.
bool ReadFile(const char* path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return out.size() <= 0xFFFFFFFFu;
}

// Returns the failure exit code so that main can print the help and leave in one statement.
int Usage()
{
    std::fprintf(stderr, "usage: propdump <file> [--compact|--checkpoint] [--table <master-table-file>]\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = nullptr;
    const char* tablePath = nullptr;
    std::uint32_t flags = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--compact") == 0) {
            flags |= Archive::kFlagCompact;
        } else if (std::strcmp(argv[i], "--checkpoint") == 0) {
            flags |= Archive::kFlag4000;
        } else if (std::strcmp(argv[i], "--table") == 0 && i + 1 < argc) {
            // The increment consumes the file name, so the loop never tests it as an option or as
            // the input path. A trailing --table with no name fails the i + 1 < argc test and,
            // since it starts with '-', ends in Usage.
            tablePath = argv[++i];
        } else if (argv[i][0] == '-' || path != nullptr) {
            return Usage();
        } else {
            path = argv[i];
        }
    }
    if (path == nullptr) return Usage();
    InstallDataTypeRegistry(new EngineDataTypeRegistry());

    if (tablePath != nullptr) {
        std::vector<std::uint8_t> tableBytes;
        if (!ReadFile(tablePath, tableBytes)) {
            std::fprintf(stderr, "propdump: cannot read '%s'\n", tablePath);
            return 1;
        }
        auto* table = static_cast<MasterProperty*>(MasterProperty::Create());
        // No flags are set on this archive: --compact and --checkpoint describe the collection's
        // layout only, and the table is read with the archive's defaults.
        MemoryArchive archive(BufferSlice(tableBytes.data(), static_cast<std::uint32_t>(tableBytes.size())));
        table->Serialize(archive);
        if (archive.IsInError()) {
            std::fprintf(stderr, "propdump: '%s' is not a master property table\n", tablePath);
            table->Release();
            return 1;
        }
        MasterProperty::Install(table);
        table->Release();
    } else {
        // Only a warning: the dump still runs, and the exit code depends on the collection stream
        // alone.
        std::fprintf(stderr, "propdump: no master property table given (--table); properties cannot be bound\n");
    }

    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        std::fprintf(stderr, "propdump: cannot read '%s'\n", path);
        return 1;
    }
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    archive.SetFlags(flags);
    PropertyCollection collection;
    collection.Serialize(archive);
    RefString text;
    // Dumped before the error check so that properties read ahead of a fault still reach stdout.
    DumpCollection(collection, text);
    std::fputs(text.CStr(), stdout);
    // Leftover bytes do not count as failure: if a collection ends cleanly at byte 100 of a
    // 120-byte file, 20 bytes are reported on stderr and the exit code is 0.
    const bool failed = archive.IsInError();
    if (failed)
        std::fprintf(stderr, "propdump: malformed stream at byte %u (error 0x%08X)\n", archive.GetCursor(),
                     static_cast<unsigned>(archive.GetError()));
    else if (archive.GetBytesLeft() != 0)
        std::fprintf(stderr, "propdump: %u bytes after the collection\n", archive.GetBytesLeft());
    MasterProperty::ResetGlobal();
    return failed ? 1 : 0;
}
