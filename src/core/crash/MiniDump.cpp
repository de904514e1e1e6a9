/*
 * Writes a minidump of the running process from inside that process. WriteDumpFile opens and locks
 * the target and calls WriteMiniDump, which checks its arguments, calls BuildAndWrite and turns
 * the outcome into a status text. BuildAndWrite collects the memory map, threads and modules, then
 * lays out header, directory and streams in one ByteWriter buffer, where list entries are reserved
 * first and patched with the offsets of data appended later. Those offsets serve as file
 * positions, so the descriptor must stand at position 0. A full dump streams the memory itself
 * after the buffer.
 */
#include "core/crash/MiniDump.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <cpuid.h>
#include <dirent.h>
#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include "core/crash/FaultGuard.h"
#include "core/log/HResultRegistry.h"
#include "core/log/LogSystem.h"
#include "core/thread/Thread.h"
#include "platform/base/Result.h"
#include "platform/crt/Format.h"
#include "platform/crt/Utf16.h"

namespace minidump_detail {

constexpr std::size_t kProgressCharacters = 310;
constexpr std::uint32_t kPlatformLinux = 0x8201;
constexpr std::uint16_t kArchitectureAmd64 = 9;
constexpr std::uint32_t kContextAmd64 = 0x00100000;
constexpr std::uint32_t kContextControl = kContextAmd64 | 0x1;
constexpr std::uint32_t kContextInteger = kContextAmd64 | 0x2;
constexpr std::uint32_t kContextSegments = kContextAmd64 | 0x4;
constexpr std::uint32_t kContextFloatingPoint = kContextAmd64 | 0x8;
constexpr std::uint32_t kCodeViewBuildId = 0x4270454C; // "BpEL"
// The part of a thread's stack below the stack pointer that leaf code may still use.
constexpr std::uint64_t kRedZone = 128;
// Bounds what one thread adds to the buffer: a deeper stack is cut at its outer end, and the
// innermost frames are kept.
constexpr std::uint64_t kMaxStackBytes = 1024 * 1024;
// Larger mappings (reservations, sanitizer shadow memory) are left out of a full dump.
constexpr std::uint64_t kMaxFullMemoryRegion = 1024ull * 1024 * 1024;
// Memory is read in pieces of this size, so an unreadable page spoils at most its own 64 KiB piece
// and not the whole range.
constexpr std::size_t kCopyChunk = 64 * 1024;

// Little-endian byte building with patchable offsets.
class ByteWriter {
public:
    std::size_t Size() const { return m_bytes.size(); }
    // Returns an offset and not a pointer, because later growth can move the vector's storage. The
    // new bytes are 0, so fields that are never patched stay 0 in the dump. On an empty writer
    // Reserve(32) returns 0 and a following Reserve(48) returns 32.
    std::size_t Reserve(std::size_t n)
    {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + n, 0);
        return at;
    }
    void Align(std::size_t alignment)
    {
        while (m_bytes.size() % alignment != 0)
            m_bytes.push_back(0);
    }
    std::size_t Append(std::span<const std::uint8_t> bytes)
    {
        const std::size_t at = m_bytes.size();
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return at;
    }
    // The Put methods overwrite bytes in place and never grow the buffer, so the target bytes must
    // have been reserved or appended before. The value 0x1234 is stored as the bytes 34 12.
    void Put16(std::size_t at, std::uint16_t v)
    {
        for (int i = 0; i < 2; ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void Put64(std::size_t at, std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The Store functions do the same as the Put methods for blocks that are encoded on their own and
// appended to the writer later.
void Store16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Store32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Store64(std::uint8_t* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Region {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool readable = false;
    bool writable = false;
    bool special = false; // [vvar], [vsyscall]: not real memory
};

// Takes one region from each line that parses: "7f10a000-7f10c000 rw-p ..." becomes start
// 0x7f10a000, end 0x7f10c000, readable and writable. If the map cannot be opened the list is
// empty, and the dump then holds no stacks and no full memory.
std::vector<Region> ReadMemoryMap()
{
    std::vector<Region> regions;
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (maps == nullptr)
        return regions;
    char line[4096];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long long start = 0;
        unsigned long long end = 0;
        char perms[8] = "";
        if (std::sscanf(line, "%llx-%llx %7s", &start, &end, perms) != 3)
            continue;
        Region region;
        region.start = start;
        region.end = end;
        region.readable = perms[0] == 'r';
        region.writable = perms[1] == 'w';
        region.special = std::strstr(line, "[vvar") != nullptr || std::strstr(line, "[vsyscall]") != nullptr;
        regions.push_back(region);
    }
    std::fclose(maps);
    return regions;
}

// The end address is exclusive. The result points into the given vector and is valid only while
// that vector is unchanged.
const Region* FindRegion(const std::vector<Region>& regions, std::uint64_t address)
{
    for (const Region& region : regions)
        if (address >= region.start && address < region.end)
            return &region;
    return nullptr;
}

struct MemoryRange {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
};

// A stack of size 0 means that none was found; the thread is still listed with its context.
struct ThreadEntry {
    std::uint32_t threadId = 0;
    std::vector<std::uint8_t> context;
    MemoryRange stack;
};

// The base and size span all loaded segments including the gaps between them. The writable
// segments are kept apart so that a dump with data segments can copy just those.
struct ModuleEntry {
    std::uint64_t base = 0;
    std::uint64_t size = 0;
    std::string path;
    std::vector<std::uint8_t> buildId;
    std::vector<MemoryRange> writableSegments;
};

void ProgressLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ProgressLog(const char* format, ...)
{
    char text[kProgressCharacters + 1];
    va_list args;
    va_start(args, format);
    // The limit leaves the last byte of the array for the terminator. A negative result is treated
    // as a full buffer, so long text is cut at 310 characters.
    const int n = platform::MsFormat(text, kProgressCharacters, format, args);
    va_end(args);
    text[n >= 0 ? n : static_cast<int>(kProgressCharacters)] = '\0';
    std::fputs(text, stdout);
    std::fflush(stdout);
    // The log ends lines itself.
    std::string line(text);
    // The callers end their text with CR LF for stdout; both are removed here so that the log line
    // gets exactly one newline.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s\n", line.c_str());
}

void SetStatus(char* status, std::size_t statusSize, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Formats at most statusSize - 1 characters and always terminates the text. A null or zero-sized
// buffer is ignored, so callers need not test for one.
void SetStatus(char* status, std::size_t statusSize, const char* format, ...)
{
    if (status == nullptr || statusSize == 0)
        return;
    va_list args;
    va_start(args, format);
    const int n = platform::MsFormat(status, statusSize - 1, format, args);
    va_end(args);
    status[n >= 0 ? static_cast<std::size_t>(n) : statusSize - 1] = '\0';
}

// Callback of dl_iterate_phdr, called for one loaded object at a time; returning 0 lets the
// iteration go on, also when an object is skipped.
int CollectModule(dl_phdr_info* info, std::size_t, void* data)
{
    auto* modules = static_cast<std::vector<ModuleEntry>*>(data);
    ModuleEntry module;
    // Starts at the highest address so that the first PT_LOAD segment sets it. An object without
    // such a segment leaves high at 0 and is dropped by the test after the loop.
    std::uint64_t low = ~std::uint64_t{0};
    std::uint64_t high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD) {
            const std::uint64_t start = info->dlpi_addr + header.p_vaddr;
            low = std::min<std::uint64_t>(low, start);
            high = std::max<std::uint64_t>(high, start + header.p_memsz);
            if ((header.p_flags & PF_W) != 0)
                module.writableSegments.push_back({start, header.p_memsz});
        } else if (header.p_type == PT_NOTE) {
            // Notes: {namesz, descsz, type, name (aligned to 4), desc (aligned to 4)}.
            const auto* p = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + header.p_vaddr);
            std::uint64_t left = header.p_memsz;
            // Needs 12 bytes for a note's fixed part and stops at the first build ID. A 20-byte ID
            // with the name "GNU" takes 12 + 4 + 20 = 36 bytes, which is the step to the next
            // note.
            while (left >= 12 && module.buildId.empty()) {
                std::uint32_t nameSize = 0, descSize = 0, type = 0;
                std::memcpy(&nameSize, p, 4);
                std::memcpy(&descSize, p + 4, 4);
                std::memcpy(&type, p + 8, 4);
                // Rounding up in 64 bits keeps a size near 0xFFFFFFFF from wrapping to a small
                // number, which would pass the length check below.
                const std::uint64_t nameAligned = (std::uint64_t{nameSize} + 3) & ~std::uint64_t{3};
                const std::uint64_t descAligned = (std::uint64_t{descSize} + 3) & ~std::uint64_t{3};
                if (12 + nameAligned + descAligned > left)
                    break;
                if (type == NT_GNU_BUILD_ID && nameSize == 4 && std::memcmp(p + 12, "GNU", 4) == 0)
                    module.buildId.assign(p + 12 + nameAligned, p + 12 + nameAligned + descSize);
                p += 12 + nameAligned + descAligned;
                left -= 12 + nameAligned + descAligned;
            }
        }
    }
    if (high <= low)
        return 0;
    module.base = low;
    module.size = high - low;
    // The loader reports the main program with an empty name, so its path comes from
    // /proc/self/exe. readlink adds no terminator, hence the string is built with the returned
    // length.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        module.path = info->dlpi_name;
    } else {
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        module.path = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("<program>");
    }
    modules->push_back(std::move(module));
    return 0;
}

// The stack and instruction pointers of a thread blocked in a system call:
// "nr a1 a2 a3 a4 a5 a6 sp pc" in /proc/self/task/<tid>/syscall.
bool ReadBlockedThreadPointers(std::uint32_t threadId, std::uint64_t& sp, std::uint64_t& pc)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u/syscall", threadId);
    std::FILE* file = std::fopen(path, "re");
    if (file == nullptr)
        return false;
    char line[512] = "";
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read)
        return false;
    long long nr = 0;
    unsigned long long a[6] = {}, s = 0, p = 0;
    // All nine fields must be there. A running thread's file says only "running", and a thread
    // blocked outside a system call gives just -1, sp and pc; both fail here, and the caller goes
    // on without a stack.
    if (std::sscanf(line, "%lld %llx %llx %llx %llx %llx %llx %llx %llx", &nr, &a[0], &a[1], &a[2], &a[3], &a[4],
                    &a[5], &s, &p) != 9)
        return false;
    sp = s;
    pc = p;
    return true;
}

// Picks the bytes from just below sp up to the end of its mapping, because the stack grows down
// and the live frames lie above sp. With sp 0x7ffe1000 in the region 0x7ffe0000-0x7fff0000 the
// range starts at 0x7ffe0f80 and has 0xF080 bytes.
MemoryRange StackRange(const std::vector<Region>& regions, std::uint64_t sp)
{
    if (sp == 0)
        return {};
    const std::uint64_t from = sp > kRedZone ? sp - kRedZone : sp;
    const Region* region = FindRegion(regions, sp);
    if (region == nullptr || !region->readable)
        return {};
    // Near the bottom of a mapping the red zone could reach below it, so the start is held at the
    // region's own start.
    const std::uint64_t start = std::max(from, region->start);
    const std::uint64_t end = std::min(region->end, start + kMaxStackBytes);
    return {start, end - start};
}

// The result has exactly range.size bytes whatever happens: bytes that could not be copied stay 0.
// The size written into a list entry therefore matches the data appended for it.
std::vector<std::uint8_t> ReadRange(const MemoryRange& range)
{
    std::vector<std::uint8_t> bytes(range.size, 0);
    for (std::uint64_t done = 0; done < range.size; done += kCopyChunk) {
        const std::uint64_t n = std::min<std::uint64_t>(kCopyChunk, range.size - done);
        ReadMemory(range.start + done, bytes.data() + done, n);
    }
    return bytes;
}

// Needs 56 reserved bytes at the given offset. It also appends a text to the writer, so the fields
// are addressed by offset throughout. A cpuid leaf that the processor lacks leaves its fields 0.
void FillSystemInfo(ByteWriter& out, std::size_t at)
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    std::uint32_t vendor[3] = {};
    std::uint32_t version = 0, features = 0, amdFeatures = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        // The vendor text is spread over the registers in the order ebx, edx, ecx, and the dump
        // keeps that order.
        vendor[0] = ebx;
        vendor[1] = edx;
        vendor[2] = ecx;
    }
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        version = eax;
        features = edx;
    }
    if (__get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx))
        amdFeatures = edx;
    // Splits the cpuid signature. For 0x000906EA the family is 6, the low model digit 0xE and the
    // extended model 9, which gives model 0x9E; with stepping 0xA the field at offset 4 becomes
    // 0x9E0A. The extended family is added only when the base family is 0xF.
    std::uint32_t family = (version >> 8) & 0xF;
    std::uint32_t model = (version >> 4) & 0xF;
    if (family == 0xF)
        family += (version >> 20) & 0xFF;
    if (family == 0x6 || family >= 0xF)
        model |= ((version >> 16) & 0xF) << 4;
    const long processors = sysconf(_SC_NPROCESSORS_CONF);

    utsname names{};
    uname(&names);
    unsigned major = 0, minor = 0, build = 0;
    // Reads the leading numbers of the kernel release: "5.15.0-91-generic" gives 5, 15 and 0.
    // Numbers that are missing stay 0.
    std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build);

    out.Put16(at + 0, kArchitectureAmd64);
    out.Put16(at + 2, static_cast<std::uint16_t>(family));
    out.Put16(at + 4, static_cast<std::uint16_t>((model << 8) | (version & 0xF)));
    // The field is one byte, so larger counts are stored as 255, and the -1 of a failed sysconf
    // becomes 1.
    out.Bytes()[at + 6] = static_cast<std::uint8_t>(std::clamp<long>(processors, 1, 255));
    out.Bytes()[at + 7] = 1; // workstation
    out.Put32(at + 8, major);
    out.Put32(at + 12, minor);
    out.Put32(at + 16, build);
    out.Put32(at + 20, kPlatformLinux);
    // at + 24: the service-pack text, below; suite mask and reserved stay 0.
    out.Put32(at + 32, vendor[0]);
    out.Put32(at + 36, vendor[1]);
    out.Put32(at + 40, vendor[2]);
    out.Put32(at + 44, version);
    out.Put32(at + 48, features);
    out.Put32(at + 52, amdFeatures);
    std::string text = std::string(names.sysname) + " " + names.release + " " + names.version + " " + names.machine;
    out.Align(4);
    // The text lies behind the fixed 56 bytes and outside the size given in the directory; only
    // its offset is stored in the stream.
    const std::size_t textAt = out.Append(EncodeMinidumpString(text.c_str()));
    out.Put32(at + 24, static_cast<std::uint32_t>(textAt));
}

// write may take only part of the bytes or be interrupted by a signal, so the loop continues from
// where it stopped. On false errno still names the failure, which WriteMiniDump reports.
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t written = write(fd, bytes, n);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

// The calling thread's registers. getcontext returns twice as far as the compiler knows, so
// it is kept out of the dump builder, whose arguments it could otherwise clobber.
[[gnu::noinline]] void TakeOwnContext(ucontext_t& own)
{
    // Registers that getcontext does not save appear as 0 in the dump.
    std::memset(&own, 0, sizeof own);
    getcontext(&own);
}

// Builds the whole dump and writes it; false with errno set on failure.
bool BuildAndWrite(int fd, std::uint32_t threadId, std::uint32_t dumpType, const ExceptionPointers* exception)
{
    const std::uint32_t self = GetCurrentThreadId();
    const std::uint32_t reported = threadId != 0 ? threadId : self;
    // The map is read once, and both the stacks and the full-memory ranges are chosen from it.
    // Memory mapped afterwards, such as new buffers of this function, is not in it.
    const std::vector<Region> regions = ReadMemoryMap();

    ucontext_t own;
    TakeOwnContext(own);

    std::vector<ThreadEntry> threads;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            const auto tid = static_cast<std::uint32_t>(std::strtoul(entry->d_name, nullptr, 10));
            // When the caller writes the dump on behalf of another thread, it leaves itself out of
            // the thread list.
            if (tid == self && self != reported) {
                ProgressLog("Excluding worker threadID %d.\r\n", static_cast<int>(tid));
                continue;
            }
            ProgressLog("Dumping thread ID %d (0x%04x)\r\n", static_cast<int>(tid), tid);
            ThreadEntry thread;
            thread.threadId = tid;
            std::uint64_t sp = 0;
            // The reported thread needs the registers saved at the event; its current ones would
            // show the reporting code. Without an event context, the calling thread falls back to
            // the registers taken above.
            if (tid == reported && exception != nullptr && exception->context != nullptr) {
                thread.context = EncodeAmd64Context(exception->context);
                sp = static_cast<std::uint64_t>(
                    static_cast<const ucontext_t*>(exception->context)->uc_mcontext.gregs[REG_RSP]);
            } else if (tid == self) {
                thread.context = EncodeAmd64Context(&own);
                sp = static_cast<std::uint64_t>(own.uc_mcontext.gregs[REG_RSP]);
            } else {
                // Starts with a context whose flags declare no register group. If the kernel shows
                // the thread blocked in a system call, rsp (0x98) and rip (0xF8) are filled in and
                // only the control group is declared. Otherwise sp stays 0 and no stack is stored.
                thread.context = EncodeAmd64Context(nullptr);
                std::uint64_t pc = 0;
                if (ReadBlockedThreadPointers(tid, sp, pc)) {
                    Store32(thread.context.data() + 0x30, kContextControl);
                    Store64(thread.context.data() + 0x98, sp);
                    Store64(thread.context.data() + 0xF8, pc);
                }
            }
            thread.stack = StackRange(regions, sp);
            threads.push_back(std::move(thread));
        }
        closedir(tasks);
    }

    std::vector<ModuleEntry> modules;
    dl_iterate_phdr(CollectModule, &modules);

    const bool fullMemory = (dumpType & kMiniDumpWithFullMemory) != 0;
    // System information, threads, modules and the memory list are always present. The number must
    // match the setStream calls below, because the directory is reserved before any stream. With
    // an exception and full memory it is 6, so the directory takes 72 bytes and ends at offset
    // 104.
    const std::uint32_t streamCount = 4 + (exception != nullptr ? 1 : 0) + (fullMemory ? 1 : 0);
    ByteWriter out;
    const std::size_t header = out.Reserve(32);
    const std::size_t directory = out.Reserve(12 * streamCount);
    std::uint32_t streamIndex = 0;
    // Fills the next directory entry of 12 bytes: type, size, offset. One call more than
    // streamCount would overwrite the bytes that follow the directory.
    const auto setStream = [&](std::uint32_t type, std::size_t at, std::size_t size) {
        const std::size_t entry = directory + 12 * streamIndex++;
        out.Put32(entry, type);
        out.Put32(entry + 4, static_cast<std::uint32_t>(size));
        out.Put32(entry + 8, static_cast<std::uint32_t>(at));
    };

    // System information.
    const std::size_t system = out.Reserve(56);
    setStream(kSystemInfoStream, system, 56);
    FillSystemInfo(out, system);

    // Threads: the list, then each context and stack.
    out.Align(8);
    // The entries must be adjacent, so all of them are reserved before the first context or stack
    // is appended.
    const std::size_t threadList = out.Reserve(4 + 48 * threads.size());
    setStream(kThreadListStream, threadList, 4 + 48 * threads.size());
    out.Put32(threadList, static_cast<std::uint32_t>(threads.size()));
    std::vector<MemoryRange> memoryRanges;
    std::vector<std::size_t> memoryData;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        const std::size_t entry = threadList + 4 + 48 * i;
        out.Align(16);
        const std::size_t context = out.Append(threads[i].context);
        std::size_t stackAt = 0;
        // A stack is copied once and referred to twice, from its thread entry and from the memory
        // list. Without a stack, start, size and offset are all 0.
        if (threads[i].stack.size != 0) {
            stackAt = out.Append(ReadRange(threads[i].stack));
            memoryRanges.push_back(threads[i].stack);
            memoryData.push_back(stackAt);
        }
        // {id, suspend count, priority class, priority, TEB, stack {start, size, rva}, context}
        out.Put32(entry, threads[i].threadId);
        out.Put64(entry + 24, threads[i].stack.start);
        out.Put32(entry + 32, static_cast<std::uint32_t>(threads[i].stack.size));
        out.Put32(entry + 36, static_cast<std::uint32_t>(stackAt));
        out.Put32(entry + 40, static_cast<std::uint32_t>(threads[i].context.size()));
        out.Put32(entry + 44, static_cast<std::uint32_t>(context));
    }

    // Modules.
    out.Align(8);
    const std::size_t moduleList = out.Reserve(4 + 108 * modules.size());
    setStream(kModuleListStream, moduleList, 4 + 108 * modules.size());
    out.Put32(moduleList, static_cast<std::uint32_t>(modules.size()));
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const ModuleEntry& module = modules[i];
        ProgressLog("Dumping module %s\r\n", module.path.c_str());
        const std::size_t entry = moduleList + 4 + 108 * i;
        out.Align(4);
        const std::size_t name = out.Append(EncodeMinidumpString(module.path.c_str()));
        out.Put64(entry, module.base);
        // The size field has 32 bits; a larger span is stored as 0xFFFFFFFF instead of losing its
        // high bits.
        out.Put32(entry + 8, static_cast<std::uint32_t>(std::min<std::uint64_t>(module.size, 0xFFFFFFFFu)));
        out.Put32(entry + 20, static_cast<std::uint32_t>(name));
        // entry + 24: VS_FIXEDFILEINFO, empty: ELF objects carry no version resource.
        if (!module.buildId.empty()) {
            out.Align(4);
            // The record is the signature followed by the raw ID, so a 20-byte build ID gives a
            // size of 24.
            const std::size_t cv = out.Reserve(4 + module.buildId.size());
            out.Put32(cv, kCodeViewBuildId);
            std::copy(module.buildId.begin(), module.buildId.end(), out.Bytes().begin() + static_cast<long>(cv + 4));
            out.Put32(entry + 76, static_cast<std::uint32_t>(4 + module.buildId.size()));
            out.Put32(entry + 80, static_cast<std::uint32_t>(cv));
        }
        if ((dumpType & kMiniDumpWithDataSegs) != 0) {
            // These ranges join the stacks in memoryRanges, so the module loop has to run before
            // the memory list is reserved. The two vectors must grow together, as entry i of one
            // belongs to entry i of the other.
            for (const MemoryRange& segment : module.writableSegments) {
                memoryRanges.push_back(segment);
                memoryData.push_back(out.Append(ReadRange(segment)));
            }
        }
    }

    // Memory list: the ranges whose bytes were copied above.
    out.Align(8);
    const std::size_t memoryList = out.Reserve(4 + 16 * memoryRanges.size());
    setStream(kMemoryListStream, memoryList, 4 + 16 * memoryRanges.size());
    out.Put32(memoryList, static_cast<std::uint32_t>(memoryRanges.size()));
    for (std::size_t i = 0; i < memoryRanges.size(); ++i) {
        const std::size_t entry = memoryList + 4 + 16 * i;
        out.Put64(entry, memoryRanges[i].start);
        out.Put32(entry + 8, static_cast<std::uint32_t>(memoryRanges[i].size));
        out.Put32(entry + 12, static_cast<std::uint32_t>(memoryData[i]));
    }

    // Exception.
    if (exception != nullptr) {
        out.Align(8);
        const std::size_t stream = out.Reserve(168);
        setStream(kExceptionStream, stream, 168);
        // An exception passed in must have a record; only its context may be null.
        const ExceptionRecord& record = *exception->record;
        out.Put32(stream, reported);
        out.Put32(stream + 8, record.code);
        out.Put32(stream + 12, record.flags);
        out.Put64(stream + 24, record.address);
        out.Put32(stream + 32, record.parameterCount);
        // The stream has room for 15 parameters, from offset 40 up to 160 where the context's size
        // and offset begin. The count itself is stored unchanged.
        for (std::uint32_t i = 0; i < record.parameterCount && i < 15; ++i)
            out.Put64(stream + 40 + 8 * i, record.parameters[i]);
        if (exception->context != nullptr) {
            out.Align(16);
            const std::size_t context = out.Append(EncodeAmd64Context(exception->context));
            out.Put32(stream + 160, static_cast<std::uint32_t>(kAmd64ContextBytes));
            out.Put32(stream + 164, static_cast<std::uint32_t>(context));
        }
    }

    // All readable memory, streamed after everything else.
    std::vector<MemoryRange> fullRanges;
    if (fullMemory) {
        // A region of exactly 1 GiB is still included. Unreadable and special regions are left
        // out.
        for (const Region& region : regions)
            if (region.readable && !region.special && region.end - region.start <= kMaxFullMemoryRegion)
                fullRanges.push_back({region.start, region.end - region.start});
        out.Align(8);
        const std::size_t stream = out.Reserve(16 + 16 * fullRanges.size());
        setStream(kMemory64ListStream, stream, 16 + 16 * fullRanges.size());
        out.Put64(stream, fullRanges.size());
        for (std::size_t i = 0; i < fullRanges.size(); ++i) {
            out.Put64(stream + 16 + 16 * i, fullRanges[i].start);
            out.Put64(stream + 24 + 16 * i, fullRanges[i].size);
        }
        out.Align(8);
        // Memory64 descriptors hold no offset of their own, only this common start, and a reader
        // adds up the sizes. The ranges must therefore follow the buffer directly, in list order
        // and at full length, and nothing may be appended after this line.
        out.Put64(stream + 8, out.Size());
    }

    out.Put32(header, kMinidumpSignature);
    out.Put32(header + 4, kMinidumpVersion);
    out.Put32(header + 8, streamCount);
    out.Put32(header + 12, static_cast<std::uint32_t>(directory));
    out.Put32(header + 20, static_cast<std::uint32_t>(std::time(nullptr)));
    out.Put64(header + 24, dumpType);
    // Offsets inside the buffer are stored in 32 bits, so a larger buffer would hold wrapped ones.
    // The streamed memory does not count here, because its start and sizes are 64-bit fields.
    if (out.Size() > 0xFFFFFFFFu) {
        errno = EFBIG;
        return false;
    }
    if (!WriteAll(fd, out.Bytes().data(), out.Size()))
        return false;
    std::vector<std::uint8_t> chunk(kCopyChunk);
    for (const MemoryRange& range : fullRanges) {
        for (std::uint64_t done = 0; done < range.size; done += kCopyChunk) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, range.size - done));
            // A range can have been unmapped since the map was read. Zeros take its place, since
            // skipping the piece would shift the data of every later range.
            if (!ReadMemory(range.start + done, chunk.data(), n))
                std::fill(chunk.begin(), chunk.begin() + static_cast<long>(n), 0);
            if (!WriteAll(fd, chunk.data(), n))
                return false;
        }
    }
    return true;
}

} // namespace minidump_detail

using namespace minidump_detail;

// The stored length counts bytes without the terminator. "ab" gives 10 bytes: the length 4, the
// two characters in 4 bytes and a 2-byte zero. Null is treated as an empty text and gives 6 zero
// bytes.
std::vector<std::uint8_t> EncodeMinidumpString(const char* text)
{
    const std::u16string wide = platform::Utf8ToUtf16Lossy(text != nullptr ? text : "");
    std::vector<std::uint8_t> bytes(4 + 2 * wide.size() + 2, 0);
    Store32(bytes.data(), static_cast<std::uint32_t>(2 * wide.size()));
    for (std::size_t i = 0; i < wide.size(); ++i)
        Store16(bytes.data() + 4 + 2 * i, static_cast<std::uint16_t>(wide[i]));
    return bytes;
}

// Translates a ucontext_t into the AMD64 context block of a minidump. The data segment, extra
// segment and stack segment fields stay 0, as nothing is stored for them.
std::vector<std::uint8_t> EncodeAmd64Context(const void* rawContext)
{
    std::vector<std::uint8_t> bytes(kAmd64ContextBytes, 0);
    std::uint8_t* p = bytes.data();
    // The flags name the processor but no register group, so the zeros are not declared as
    // register values. BuildAndWrite patches such a block when it learns sp and pc.
    if (rawContext == nullptr) {
        Store32(p + 0x30, kContextAmd64);
        return bytes;
    }
    const auto* context = static_cast<const ucontext_t*>(rawContext);
    const auto reg = [context](int index) { return static_cast<std::uint64_t>(context->uc_mcontext.gregs[index]); };
    std::uint32_t flags = kContextControl | kContextInteger | kContextSegments;
    // cs, gs and fs share one greg: cs in bits 0-15, gs 16-31, fs 32-47.
    const std::uint64_t segments = reg(REG_CSGSFS);
    Store16(p + 0x38, static_cast<std::uint16_t>(segments));
    Store16(p + 0x3E, static_cast<std::uint16_t>(segments >> 32));
    Store16(p + 0x40, static_cast<std::uint16_t>(segments >> 16));
    Store32(p + 0x44, static_cast<std::uint32_t>(reg(REG_EFL)));
    // The block wants the registers in this order, which differs from that of gregs. rsp has index
    // 4 and lands at 0x78 + 32 = 0x98, the offset BuildAndWrite patches for blocked threads.
    const int order[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                         REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
    for (std::size_t i = 0; i < std::size(order); ++i)
        Store64(p + 0x78 + 8 * i, reg(order[i]));
    Store64(p + 0xF8, reg(REG_RIP));
    if (context->uc_mcontext.fpregs != nullptr) {
        // The FXSAVE area has the same layout in both; mxcsr is also kept on its own.
        flags |= kContextFloatingPoint;
        std::memcpy(p + 0x100, context->uc_mcontext.fpregs, 512);
        Store32(p + 0x34, context->uc_mcontext.fpregs->mxcsr);
    }
    Store32(p + 0x30, flags);
    return bytes;
}

// Dumps only the calling process: another processId fails with ESRCH, and unknown bits in dumpType
// fail with EINVAL, both before anything is written. The descriptor stays open and belongs to the
// caller. A failed write can leave part of a dump in the file.
bool WriteMiniDump(const char* fileName, std::uint32_t processId, std::uint32_t threadId, int fileDescriptor,
                   std::uint32_t dumpType, const ExceptionPointers* exception, bool showProgress, char* status,
                   std::size_t statusSize)
{
    (void)showProgress;
    bool ok = false;
    if (processId != static_cast<std::uint32_t>(getpid()))
        errno = ESRCH;
    else if ((dumpType & ~kMiniDumpValidTypeMask) != 0)
        errno = EINVAL;
    else
        ok = BuildAndWrite(fileDescriptor, threadId, dumpType, exception);
    if (ok) {
        SetStatus(status, statusSize, "Successfully wrote %s.\r\n", fileName);
    } else {
        // errno is read before the other calls of this branch, which might change it.
        const std::uint32_t lastError = platform::Win32ErrorFromErrno(errno);
        const RefString text = HResultToText(static_cast<std::int32_t>(lastError));
        SetStatus(status, statusSize,
                  "Failed to write %s!\r\nLastError %d (0x%08X) %s\r\nhProcess 0x%08X, hFile 0x%08X, pid %d, dump "
                  "type 0x%08X\r\n",
                  fileName, static_cast<int>(lastError), lastError, text.CStr(), processId,
                  static_cast<std::uint32_t>(fileDescriptor), static_cast<int>(processId), dumpType);
    }
    // The same text goes to stdout and the log, cut at the limit of ProgressLog; a caller without
    // a status buffer gets neither.
    if (status != nullptr && statusSize != 0)
        ProgressLog("%s", status);
    return ok;
}

// With a report, the process, thread and exception come from it. Without one the dump describes
// the calling process, thread 0 stands for the calling thread and there is no exception stream.
bool WriteDumpFile(const char* fileName, std::uint32_t dumpType, const FaultReport* report, bool showProgress,
                   char* status, std::size_t statusSize, const char* kernelDumpFileName)
{
    // Kernel minidumps have no counterpart here.
    (void)kernelDumpFileName;
    // Mode 0600 gives a newly created file to its owner alone, since a dump holds process memory.
    // The lock does not wait: if another open descriptor holds it, the function fails at once.
    const int fd = open(fileName, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first, because close could replace it before the status text is made.
        const int error = errno;
        if (fd >= 0)
            close(fd);
        SetStatus(status, statusSize, "Dump file creation: CreateFile failed. Error: %d\r\n",
                  static_cast<int>(platform::Win32ErrorFromErrno(error)));
        return false;
    }
    const std::uint32_t processId = report != nullptr ? report->snapshot.processId : static_cast<std::uint32_t>(getpid());
    const std::uint32_t threadId = report != nullptr ? report->snapshot.threadId : 0;
    const ExceptionPointers* exception = report != nullptr ? report->exception : nullptr;
    const bool ok = WriteMiniDump(fileName, processId, threadId, fd, dumpType, exception, showProgress, status,
                                  statusSize);
    // Closing also releases the lock. After a failure the incomplete file is removed, so a file
    // kept by this call is one whose writing succeeded.
    close(fd);
    if (!ok)
        unlink(fileName);
    return ok;
}
