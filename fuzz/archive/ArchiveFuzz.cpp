// Data archives: a simple archive, or a compound one (main file, two auxiliary extents and
// an overlay), each member with an optional pending journal, written to a scratch folder and
// opened there; every listed file is then loaded (whole, in its stored form and a range of
// it), read again as the database cache reads stored objects, and a simple archive's block
// chains and extent tables are walked and its conversion record read; a writable open also
// saves, removes and flushes.
//
// Input: a raw archive file (opened read-only as a simple archive), or the container
// "QFZA", a mode byte and framed parts (FuzzInput::Part): main file, its journal, then for a
// compound archive the two extents, the overlay and the overlay's journal. Mode bit 0:
// compound; bit 1: writable; bit 2: list files when opening.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/datfile/CompoundDiskController.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DiskControllerFileSource.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/datfile/DiskController.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

constexpr std::uint8_t kContainerMagic[4] = {'Q', 'F', 'Z', 'A'};

void WriteIfAny(const fuzzsupport::ScratchFolder& scratch, const std::string& name, std::span<const std::uint8_t> bytes)
{
    if (!bytes.empty()) scratch.Write(name, bytes);
}

// The database cache over the archive of the input, as the client reads stored objects from
// it. One for the process: a cache installs itself as the process cache and tears down the
// data-type registry when it goes.
class ArchiveDBCache final : public DBCacheInterface {
public:
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return source; }
    DBFileSource* source = nullptr;
};

ArchiveDBCache& TheArchiveDBCache()
{
    static auto* cache = new ArchiveDBCache();
    return *cache;
}

void Exercise(DiskController& controller, bool writable)
{
    DiskControllerFileSource source(controller);
    ArchiveDBCache& cache = TheArchiveDBCache();
    cache.source = &source;
    BlockFile* blocks = nullptr;
    if (auto* simple = dynamic_cast<SimpleDiskController*>(&controller)) blocks = simple->GetBlockFile();
    std::vector<FileEntry> files;
    controller.ListFiles(files);
    controller.CheckDirectory();
    std::size_t loaded = 0;
    for (const FileEntry& listed : files) {
        if (++loaded > 64) break;
        DatContent content;
        FileEntry entry;
        controller.LoadFile(listed.fileId, &content, &entry, DiskFileOptions());
        DiskFileOptions stored;
        stored.flags = 0x1;
        controller.LoadFile(listed.fileId, &content, &entry, stored);
        // A range of the stored form from its middle, as partial downloads resume.
        DiskFileOptions ranged;
        ranged.flags = 0x9;
        ranged.offset = listed.size / 3;
        DatContent part;
        part.bytes.resize(std::min<std::uint32_t>(listed.size - ranged.offset + 8, 4096));
        controller.LoadFile(listed.fileId, &part, &entry, ranged);
        DBFileData object;
        cache.ReadFileDefault(DataID::Raw(listed.fileId, 0), object);
        if (blocks != nullptr && controller.GetFileEntry(listed.fileId, &entry)) {
            std::vector<BlockPointer> extents;
            blocks->ReadExtents({entry.dataSize, entry.dataOffset, entry.Kind(), 0}, extents, entry.size);
        }
    }
    if (auto* simple = dynamic_cast<SimpleDiskController*>(&controller)) {
        ConversionRecord record;
        simple->ReadConversionRecord(record);
    }
    DatStamp stamp;
    std::uint32_t word = 0;
    controller.GetDatStamp(&stamp, &word);
    controller.GetExtentStamp();
    controller.GetFreeBytes();
    if (writable) {
        FileEntry entry;
        entry.fileId = 0x1234;
        entry.version = 1;
        entry.iteration = 1;
        DatContent content;
        content.bytes.assign(3000, 0x5A);
        content.version = 1;
        DiskFileOptions options;
        options.flags = 2; // compressed when worthwhile
        controller.SaveFile(entry, content, options);
        if (!files.empty()) controller.RemoveFile(files.front().fileId, 0xFFFFFFFFu);
        controller.Flush(true);
    }
    cache.source = nullptr;
    controller.Close();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(archive)(const uint8_t* data, size_t size)
{
    SetDatLogSink([](int, const std::string&) {});
    SetDatTimeSource([] { return 1700000000u; });
    fuzzsupport::ScratchFolder scratch;
    std::uint8_t mode = 0;
    if (size >= 5 && std::memcmp(data, kContainerMagic, 4) == 0) {
        fuzzsupport::FuzzInput input(data + 4, size - 4);
        mode = input.Byte();
        const std::string stem = (mode & 1) != 0 ? "client_general" : "a";
        WriteIfAny(scratch, stem + ".dat", input.Part());
        WriteIfAny(scratch, stem + ".dat.jrnl", input.Part());
        if ((mode & 1) != 0) {
            WriteIfAny(scratch, stem + "_aux_1.datx", input.Part());
            WriteIfAny(scratch, stem + "_aux_2.datx", input.Part());
            WriteIfAny(scratch, stem + ".dat.ovl", input.Part());
            WriteIfAny(scratch, stem + ".dat.ovl.jrnl", input.Part());
        }
    } else {
        scratch.Write("a.dat", std::span<const std::uint8_t>(data, size));
    }

    DiskInitParams params;
    params.fileName = (mode & 1) != 0 ? "client_general.dat" : "a.dat";
    params.directory = scratch.Path();
    params.overlayDirectory = (mode & 1) != 0 ? scratch.Path() : std::string();
    params.dataFileId = DataFileId::Make(1, 3, 0, 0);
    params.maximumSize = 64u << 20; // a writable open never grows the scratch files far
    params.flags = (mode & 2) != 0 ? DiskInitParams::kTrackIterations : DiskInitParams::kReadOnly;
    if ((mode & 4) != 0) params.flags |= DiskInitParams::kListOnOpen;
    std::unique_ptr<DiskController> controller;
    if ((mode & 1) != 0)
        controller = std::make_unique<CompoundDiskController>();
    else
        controller = std::make_unique<SimpleDiskController>();
    PDISKERR code = 0;
    if (controller->InitFile(params, &code)) Exercise(*controller, (mode & 2) != 0);
    SetDatTimeSource({});
    SetDatLogSink({});
    return 0;
}
