// Hot paths of the archive layer, each beside the plain alternative:
//   - 100,000 random loads of 1-4 KiB stored files vs pread of the same bytes at known
//     offsets from one plain file, and floors of the loads: the pread alone, with the locks,
//     with a lookup in a table of entries, with the archive's own lookup;
//   - a 64 MiB sequential read of one stored file (chained and extent layout) vs pread in
//     1 MiB calls;
//   - building an archive of 100,000 files (B-tree inserts), version 111 vs 112;
//   - 10,000 allocate/free cycles: version-112 free ranges vs the version-111 free chain;
//   - journal page-map merging of many small writes vs direct writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

#include "core/thread/SpinLock.h"
#include "engine/shared/datfile/BlockFile.h"
#include "engine/shared/datfile/DiskController.h"
#include "engine/shared/datfile/ReaderWriterLock.h"

namespace {

std::string BenchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/qorin_datfile_bench_" + std::to_string(::getpid());
    // Created once, removed with everything in it when the program ends.
    static const struct Folder {
        std::string path;
        explicit Folder(std::string p) : path(std::move(p)) { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder(dir);
    return folder.path;
}

DiskInitParams CreateParams(const std::string& name, std::int32_t engine)
{
    DiskInitParams p;
    p.fileName = name;
    p.directory = BenchDir();
    p.dataFileId = DataFileId::Make(1, 3, 0, 0);
    p.flags = DiskInitParams::kCreate | DiskInitParams::kGrowable;
    p.initialSize = 0x100000;
    p.blockSize = 1024;
    p.engineVersion = engine;
    return p;
}

std::vector<std::uint8_t> DatBytes(std::size_t n, std::uint32_t seed)
{
    std::vector<std::uint8_t> b(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& v : b) {
        x = x * 1103515245u + 12345u;
        v = static_cast<std::uint8_t>(x >> 16);
    }
    return b;
}

bool Save(DiskController& c, std::uint32_t id, const std::vector<std::uint8_t>& bytes)
{
    FileEntry entry;
    entry.fileId = id;
    entry.version = 1;
    DatContent content;
    content.bytes = bytes;
    DiskFileOptions options;
    options.flags = 1;
    return c.SaveFile(entry, content, options);
}

constexpr std::uint32_t kSmallFiles = 100000;

// The archive of small files and the same bytes in one plain file, built once.
struct SmallFiles {
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint32_t> sizes;
    std::string plainPath;
    SmallFiles()
    {
        SimpleDiskController c;
        c.InitFile(CreateParams("small.dat", 112));
        plainPath = BenchDir() + "/small.plain";
        const int fd = ::open(plainPath.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644);
        std::uint64_t at = 0;
        for (std::uint32_t id = 1; id <= kSmallFiles; ++id) {
            const auto bytes = DatBytes(1024 + (id * 7919) % 3073, id);
            Save(c, id, bytes);
            offsets.push_back(at);
            sizes.push_back(static_cast<std::uint32_t>(bytes.size()));
            (void)::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
            at += bytes.size();
        }
        // The archive's close (and every open) syncs its file; the plain file is synced too,
        // or its writeback could run during whichever side is measured first.
        (void)::fsync(fd);
        ::close(fd);
        c.Close();
        // Both files then get the same first reads before anything is measured: one pass
        // through each whole file, then one pass of the random loads each side makes. The
        // first repetition in a process was otherwise 10-25 % slower, whichever side it
        // measured; without interleaving that was always the archive.
        ReadWholeFile(BenchDir() + "/small.dat");
        ReadWholeFile(plainPath);
        WarmUp();
    }
    static void ReadWholeFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::vector<std::uint8_t> chunk(1u << 20);
        for (off_t at = 0;; at += static_cast<off_t>(chunk.size()))
            if (::pread(fd, chunk.data(), chunk.size(), at) <= 0) break;
        ::close(fd);
    }
    void WarmUp() const;
};

DiskInitParams ReadOnlyParams(const std::string& name)
{
    DiskInitParams p = CreateParams(name, -1);
    p.flags = DiskInitParams::kReadOnly;
    return p;
}

void SmallFiles::WarmUp() const
{
    std::mt19937 random(7);
    SimpleDiskController c;
    c.InitFile(ReadOnlyParams("small.dat"));
    std::vector<FileEntry> list;
    c.ListFiles(list);
    DatContent content;
    FileEntry entry;
    for (std::uint32_t i = 0; i < kSmallFiles; ++i)
        c.LoadFile(random() % kSmallFiles + 1, &content, &entry, DiskFileOptions());
    c.Close();
    const int fd = ::open(plainPath.c_str(), O_RDONLY);
    std::vector<std::uint8_t> buffer;
    for (std::uint32_t i = 0; i < kSmallFiles; ++i) {
        const std::uint32_t index = random() % kSmallFiles;
        buffer.resize(sizes[index]);
        (void)::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offsets[index]));
    }
    ::close(fd);
}

SmallFiles& GetSmallFiles()
{
    static SmallFiles files;
    return files;
}

void BM_LoadSmallFiles_Archive(benchmark::State& state)
{
    GetSmallFiles();
    SimpleDiskController c;
    DiskInitParams p = CreateParams("small.dat", -1);
    p.flags = DiskInitParams::kReadOnly;
    c.InitFile(p);
    std::vector<FileEntry> list;
    c.ListFiles(list); // caches the directory, as the client does after opening
    std::mt19937 random(1);
    DatContent content;
    FileEntry entry;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kSmallFiles; ++i) {
            const std::uint32_t id = random() % kSmallFiles + 1;
            c.LoadFile(id, &content, &entry, DiskFileOptions());
            benchmark::DoNotOptimize(content.bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
BENCHMARK(BM_LoadSmallFiles_Archive)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadSmallFiles_Pread(benchmark::State& state)
{
    SmallFiles& files = GetSmallFiles();
    const int fd = ::open(files.plainPath.c_str(), O_RDONLY);
    std::mt19937 random(1);
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kSmallFiles; ++i) {
            const std::uint32_t index = random() % kSmallFiles;
            buffer.resize(files.sizes[index]);
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(files.offsets[index])));
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
BENCHMARK(BM_LoadSmallFiles_Pread)->Unit(benchmark::kMillisecond)->Iterations(3);

// Where each stored file's bytes sit in the archive file, from the archive's own entries.
struct ArchivePlaces {
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint32_t> sizes;
    ArchivePlaces() : offsets(kSmallFiles), sizes(kSmallFiles)
    {
        GetSmallFiles();
        SimpleDiskController c;
        c.InitFile(ReadOnlyParams("small.dat"));
        std::vector<FileEntry> list;
        c.ListFiles(list);
        for (const FileEntry& e : list) {
            if (e.fileId == 0 || e.fileId > kSmallFiles) continue;
            offsets[e.fileId - 1] = std::uint64_t{e.dataOffset} + kLinkSize;
            sizes[e.fileId - 1] = e.size;
        }
    }
};

// The floor of the archive's loads: the one pread each load must make, of the same bytes at
// the places the archive's entries give in the archive file itself, with the content buffer
// sized as a load sizes it. The rest of BM_LoadSmallFiles_Archive is the lookup and the
// bookkeeping around it.
void BM_LoadSmallFiles_ArchiveFloor(benchmark::State& state)
{
    const ArchivePlaces places;
    const int fd = ::open((BenchDir() + "/small.dat").c_str(), O_RDONLY);
    std::mt19937 random(1);
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kSmallFiles; ++i) {
            const std::uint32_t index = random() % kSmallFiles;
            buffer.resize(places.sizes[index]);
            const auto at = static_cast<off_t>(places.offsets[index]);
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), at));
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
BENCHMARK(BM_LoadSmallFiles_ArchiveFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor with the two locks every load takes: the archive lock shared around the load and
// the directory's spin lock around the lookup of the entry (three locked instructions and a
// release store, uncontended). Between this and BM_LoadSmallFiles_ArchiveFloor is their price;
// between this and BM_LoadSmallFiles_Archive the directory's probe and the load's own checks.
void BM_LoadSmallFiles_ArchiveLockFloor(benchmark::State& state)
{
    const ArchivePlaces places;
    const int fd = ::open((BenchDir() + "/small.dat").c_str(), O_RDONLY);
    ReaderWriterLock archiveLock;
    SpinLock directoryLock;
    std::mt19937 random(1);
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kSmallFiles; ++i) {
            const std::uint32_t index = random() % kSmallFiles;
            LockHolder holder(&archiveLock, LockHolder::kShared);
            directoryLock.Acquire();
            const std::uint64_t offset = places.offsets[index];
            const std::uint32_t size = places.sizes[index];
            directoryLock.Release();
            buffer.resize(size);
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset)));
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
BENCHMARK(BM_LoadSmallFiles_ArchiveLockFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor with the directory lookup a load must make: the entry of a random file read out
// of a table of 32-byte entries, one per file (the stored fields of an entry, as the archive's
// flat index keeps them), at a place spread over the table as a hash spreads them, under the
// two locks. Between this and BM_LoadSmallFiles_ArchiveLockFloor is the price of reaching one
// entry among 100,000 (a cache miss on a table of 3.2 MB); between this and
// BM_LoadSmallFiles_Archive the load's own checks and copies.
void BM_LoadSmallFiles_ArchiveLookupFloor(benchmark::State& state)
{
    struct alignas(32) Entry {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t words[5] = {};
    };
    const ArchivePlaces places;
    // Entry i at a place a multiplicative hash gives it: neighbouring ids do not share lines.
    std::vector<Entry> table(kSmallFiles);
    const auto placeOf = [](std::uint32_t index) {
        return static_cast<std::uint32_t>((std::uint64_t{index} * 2654435761u) % kSmallFiles);
    };
    for (std::uint32_t i = 0; i < kSmallFiles; ++i) {
        table[placeOf(i)].offset = places.offsets[i];
        table[placeOf(i)].size = places.sizes[i];
    }
    const int fd = ::open((BenchDir() + "/small.dat").c_str(), O_RDONLY);
    ReaderWriterLock archiveLock;
    SpinLock directoryLock;
    std::mt19937 random(1);
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kSmallFiles; ++i) {
            const std::uint32_t index = random() % kSmallFiles;
            LockHolder holder(&archiveLock, LockHolder::kShared);
            directoryLock.Acquire();
            const Entry entry = table[placeOf(index)];
            directoryLock.Release();
            buffer.resize(entry.size);
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(entry.offset)));
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
BENCHMARK(BM_LoadSmallFiles_ArchiveLookupFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor with the archive's own lookup: the entry found through the open archive (its
// lock, the directory's lock and its flat index, as a load asking for the entry alone finds
// it), then the one pread of the stored bytes at the entry's place. Between this and
// BM_LoadSmallFiles_ArchiveLookupFloor is what the archive's index costs beyond a table of
// one entry per file; between this and BM_LoadSmallFiles_Archive the load's checks of the
// entry against the archive and its way through the block file to the pread.
void BM_LoadSmallFiles_ArchiveOwnLookupFloor(benchmark::State& state)
{
    GetSmallFiles();
    SimpleDiskController c;
    c.InitFile(ReadOnlyParams("small.dat"));
    std::vector<FileEntry> list;
    c.ListFiles(list);
    const int fd = ::open((BenchDir() + "/small.dat").c_str(), O_RDONLY);
    DiskFileOptions entryOnly;
    entryOnly.flags = 0x2;
    std::mt19937 random(1);
    std::vector<std::uint8_t> buffer;
    FileEntry entry;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kSmallFiles; ++i) {
            const std::uint32_t id = random() % kSmallFiles + 1;
            c.LoadFile(id, nullptr, &entry, entryOnly);
            buffer.resize(entry.size);
            const auto at = static_cast<off_t>(std::uint64_t{entry.dataOffset} + kLinkSize);
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), at));
        }
    }
    ::close(fd);
    c.Close();
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
BENCHMARK(BM_LoadSmallFiles_ArchiveOwnLookupFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr std::uint32_t kLarge = 64u << 20;

// The large file's bytes, and each archive or plain file holding them, are made once: the
// library runs a benchmark function several times while it settles the iteration count, and
// writing 64 MiB each time took most of the program's run time. The slow cases also run a
// fixed count, so the program stays well inside a minute on a busy machine.
const std::vector<std::uint8_t>& LargeBytes()
{
    static const std::vector<std::uint8_t> bytes = DatBytes(kLarge, 1);
    return bytes;
}

std::string LargeArchive(std::int32_t engine)
{
    static std::vector<std::int32_t> made;
    const std::string name = "large" + std::to_string(engine) + ".dat";
    if (std::find(made.begin(), made.end(), engine) == made.end()) {
        SimpleDiskController c;
        c.InitFile(CreateParams(name, engine));
        Save(c, 1, LargeBytes());
        c.Close();
        made.push_back(engine);
    }
    return name;
}

std::string LargePlainFile()
{
    static const std::string path = [] {
        std::string p = BenchDir() + "/large.plain";
        const int fd = ::open(p.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644);
        (void)::pwrite(fd, LargeBytes().data(), kLarge, 0);
        ::close(fd);
        return p;
    }();
    return path;
}

void BM_SequentialRead_Archive(benchmark::State& state)
{
    const std::int32_t engine = static_cast<std::int32_t>(state.range(0));
    const std::string name = LargeArchive(engine);
    SimpleDiskController c;
    DiskInitParams p = CreateParams(name, -1);
    p.flags = DiskInitParams::kReadOnly;
    c.InitFile(p);
    DatContent content;
    FileEntry entry;
    c.LoadFile(1, &content, &entry, DiskFileOptions()); // the destination's first touch is not the archive's cost
    for (auto _ : state) {
        c.LoadFile(1, &content, &entry, DiskFileOptions());
        benchmark::DoNotOptimize(content.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kLarge});
}
BENCHMARK(BM_SequentialRead_Archive)->Arg(111)->Arg(112)->Unit(benchmark::kMillisecond)->Iterations(64);

// The floor of a large load: the one copy it must make, a single pread of the stored bytes at
// their place in the archive file into a buffer as large as the content. What the 1 MiB
// preads of BM_SequentialRead_Pread do beyond it is the kernel's work for 64 calls instead of
// one; the copy itself, memory to memory at the machine's bandwidth, is the same on both sides.
void BM_SequentialRead_ArchiveFloor(benchmark::State& state)
{
    const std::string name = LargeArchive(static_cast<std::int32_t>(state.range(0)));
    FileEntry entry;
    {
        SimpleDiskController c;
        c.InitFile(ReadOnlyParams(name));
        c.LoadFile(1, nullptr, &entry, DiskFileOptions());
        c.Close();
    }
    const int fd = ::open((BenchDir() + "/" + name).c_str(), O_RDONLY);
    const auto at = static_cast<off_t>(std::uint64_t{entry.dataOffset} + kLinkSize);
    std::vector<std::uint8_t> buffer(entry.size);
    benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), at));
    for (auto _ : state) benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), at));
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * std::int64_t{kLarge});
}
BENCHMARK(BM_SequentialRead_ArchiveFloor)->Arg(111)->Unit(benchmark::kMillisecond)->Iterations(64);

void BM_SequentialRead_Pread(benchmark::State& state)
{
    const int fd = ::open(LargePlainFile().c_str(), O_RDONLY);
    std::vector<std::uint8_t> buffer(kLarge);
    benchmark::DoNotOptimize(::pread(fd, buffer.data(), kLarge, 0));
    for (auto _ : state) {
        for (std::uint32_t at = 0; at < kLarge; at += 1u << 20)
            benchmark::DoNotOptimize(::pread(fd, buffer.data() + at, 1u << 20, at));
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * std::int64_t{kLarge});
}
BENCHMARK(BM_SequentialRead_Pread)->Unit(benchmark::kMillisecond)->Iterations(64);

void BM_Build100k(benchmark::State& state)
{
    const std::int32_t engine = static_cast<std::int32_t>(state.range(0));
    const auto bytes = DatBytes(200, 3);
    for (auto _ : state) {
        SimpleDiskController c;
        c.InitFile(CreateParams("build.dat", engine));
        for (std::uint32_t id = 1; id <= 100000; ++id) Save(c, id * 2654435761u % 0xFFFF0000u + 1, bytes);
        c.Close();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Build100k)->Arg(111)->Arg(112)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AllocFree(benchmark::State& state)
{
    const std::int32_t engine = static_cast<std::int32_t>(state.range(0));
    ArchiveHeader header;
    header.engineVersion = engine;
    header.endOffset = 64u << 20;
    header.blockSize = 256;
    std::unique_ptr<BlockFile> file;
    OpenBlockFile(&header, BenchDir() + "/alloc.dat", BenchDir() + "/alloc.dat", DatFile::kFlagCreate | 2, file);
    std::mt19937 random(5);
    std::vector<BlockPointer> live(512);
    const auto bytes = DatBytes(8192, 1);
    for (BlockPointer& p : live) file->AllocateAndWrite(bytes.data(), random() % 4096 + 1, p, 0);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            BlockPointer& p = live[random() % live.size()];
            file->Free(p);
            file->AllocateAndWrite(bytes.data(), random() % 8192 + 1, p, 0);
        }
    }
    file->Close();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AllocFree)->Arg(111)->Arg(112)->Unit(benchmark::kMillisecond);

void BM_JournalSmallWrites(benchmark::State& state)
{
    const bool journal = state.range(0) != 0;
    const std::string path = BenchDir() + "/journal.dat";
    std::mt19937 random(9);
    const auto bytes = DatBytes(64, 1);
    for (auto _ : state) {
        state.PauseTiming();
        {
            DatFile create;
            ArchiveHeader h;
            create.Open(path, path, &h, DatFile::kFlagCreate);
            create.SetLogicalSize(16u << 20);
            create.Close();
        }
        DatFile file;
        file.Open(path, path, nullptr, journal ? DatFile::kFlagJournal : 0);
        state.ResumeTiming();
        for (int i = 0; i < 20000; ++i) file.Write(bytes.data(), 64, 1024 + (random() % (16u << 14)) * 64);
        file.Close();
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_JournalSmallWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
