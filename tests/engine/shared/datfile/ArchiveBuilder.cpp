/*
 * Creates, fills and reads test archives through DiskController. BuildArchive turns its options
 * into parameters with CreateParams, starts a SimpleDiskController on them, saves the files in
 * list order through SaveBytes and closes it. Reproducible output needs a Deterministic object
 * alive around the call, as BuildArchive makes none itself.
 */
#include "ArchiveBuilder.h"

#include "platform/kernel/Uuid.h"

namespace datfiletest {

Deterministic::Deterministic()
{
    SetDatTimeSource([] { return 1700000000u; });
    std::uint32_t counter = 0;
    // The counter lives in the closure, so a new Deterministic starts again at Data1 = 1, then 2,
    // 3. The fixed bits in Data3 and Data4 mark a version 4 GUID of the standard variant.
    platform::SetUuidGenerator([counter]() mutable {
        GUID g;
        g.Data1 = ++counter;
        g.Data3 = 0x4000;
        g.Data4[0] = 0x80;
        return g;
    });
}

Deterministic::~Deterministic()
{
    // Both sources are cleared, not set back to earlier ones, so the lifetimes of two instances
    // must not overlap.
    SetDatTimeSource(nullptr);
    platform::SetUuidGenerator(nullptr);
}

DiskInitParams CreateParams(const std::string& directory, const std::string& name, const BuildOptions& options)
{
    DiskInitParams params;
    params.fileName = name;
    params.directory = directory;
    params.dataFileId = options.dataFileId;
    params.flags = DiskInitParams::kCreate | (options.growable ? DiskInitParams::kGrowable : 0) |
                   (options.appendMode ? 0x400u : 0u) | options.extraFlags;
    params.initialSize = options.initialSize;
    params.maximumSize = options.maximumSize;
    params.blockSize = options.blockSize;
    params.engineVersion = options.engineVersion;
    params.gameVersion = options.gameVersion;
    params.versionText = "test-1";
    return params;
}

DiskInitParams OpenParams(const std::string& directory, const std::string& name, std::uint32_t flags)
{
    DiskInitParams params;
    params.fileName = name;
    params.directory = directory;
    params.flags = flags;
    return params;
}

bool SaveBytes(DiskController& controller, std::uint32_t id, const std::vector<std::uint8_t>& bytes, std::uint32_t mode,
               std::uint32_t iteration, std::uint16_t version, std::uint32_t extraFlags)
{
    FileEntry entry;
    entry.fileId = id;
    entry.version = version;
    entry.iteration = iteration;
    DatContent content;
    content.bytes = bytes;
    content.version = version;
    DiskFileOptions options;
    options.flags = mode | extraFlags;
    return controller.SaveFile(entry, content, options);
}

std::vector<std::uint8_t> LoadBytes(DiskController& controller, std::uint32_t id, bool* ok)
{
    DatContent content;
    FileEntry entry;
    const bool loaded = controller.LoadFile(id, &content, &entry, DiskFileOptions());
    // An empty vector can also come from an empty stored file; pass ok to tell that from a failed
    // load.
    if (ok != nullptr) *ok = loaded;
    return content.bytes;
}

bool BuildArchive(const std::string& directory, const std::string& name, const std::vector<BuildFile>& files,
                  const BuildOptions& options, PDISKERR* code)
{
    SimpleDiskController controller;
    if (!controller.InitFile(CreateParams(directory, name, options), code)) return false;
    if (options.headerUserWord != 0) controller.SetHeaderUserWord(options.headerUserWord);
    for (const BuildFile& file : files) {
        // Mode 2 asks for compression, mode 1 for plain storage. The first failed save ends the
        // build and leaves the later files unwritten.
        if (!SaveBytes(controller, file.id, file.bytes, file.compress ? 2 : 1, file.iteration, file.version)) {
            if (code != nullptr) *code = controller.GetLastError();
            return false;
        }
    }
    return controller.Close();
}

} // namespace datfiletest
