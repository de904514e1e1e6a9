// datarc: a command-line tool over the data archive library. It creates archives, adds,
// extracts and removes stored files, lists the directory, prints the header and the
// archive's own records (stamps, iteration records, fixup table), and checks an archive
// for damage by reading every stored file.
//
// Everything on the command line and every archive it is pointed at is outside input:
// numbers are parsed strictly (decimal or 0x hexadecimal, range-checked), files that are
// missing, too short or damaged give one clear line on stderr and a non-zero exit status,
// and archives are opened read-only unless the command writes. Exit status: 0 success,
// 1 failure (missing or damaged file, refused write), 2 bad arguments.
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/shared/datfile/DatFile.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/datfile/DataFileId.h"
#include "engine/shared/datfile/DiskController.h"
#include "engine/shared/datfile/DiskFile.h"

namespace datarc {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] = "usage: datarc [-v] <command> <archive> [arguments] [options]\n"
                      "  create <archive> [--engine 111|112] [--block-size N] [--initial-size N] [--max-size N]\n"
                      "                   [--game-version N] [--data-file-id HIGH[:LOW]]\n"
                      "  add <archive> <id> <file> [--version N] [--iteration N] [--compress]\n"
                      "  get <archive> <id> [<file>|-]\n"
                      "  rm <archive> <id> [--iteration-limit N]\n"
                      "  ls <archive>\n"
                      "  info <archive>\n"
                      "  check <archive>\n"
                      "Numbers are decimal or 0x-prefixed hexadecimal. -v shows the archive code's log lines.\n"
                      "Exit status: 0 success, 1 failure, 2 bad arguments.\n";

// Files larger than this are not read into an archive (a stored file is at most 4 GiB, and
// the whole content is held in memory).
constexpr std::uint64_t kMaxInputFile = 0x40000000ull;

// Set in Run before the log sink is installed; the sink captures nothing and reads this at each
// log line.
bool g_verbose = false;

// The attribute makes the compiler check the arguments of each call against its format string.
// Text from the command line therefore goes in through %s and never as the format itself.
void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Fail(const char* format, ...)
{
    std::fputs("datarc: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// --- Arguments ---------------------------------------------------------------------------

bool ParseU32(const std::string& text, std::uint32_t& out)
{
    // The result is stored only on success, so a caller's default survives a failed parse. Signs,
    // spaces and trailing characters are refused because each character must be a digit of the
    // base.
    if (text.empty()) return false;
    std::size_t i = 0;
    unsigned base = 10;
    // The length test leaves a bare "0x" to the decimal branch, where the 'x' is refused. A
    // leading zero alone does not mean octal: "010" is ten.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        value = value * base + digit;
        // Checked after each digit, so the 64-bit value stays far from overflowing however long
        // the text is. "4294967296" passes as 429496729 and is refused when the final 6 makes it
        // one too large.
        if (value > 0xFFFFFFFFull) return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool ParseI32(const std::string& text, std::int32_t& out)
{
    // The sign is taken off and the rest goes through ParseU32, so "-0x10" is -16, while "--5" and
    // "+5" are refused.
    const bool negative = !text.empty() && text[0] == '-';
    std::uint32_t magnitude = 0;
    if (!ParseU32(negative ? text.substr(1) : text, magnitude)) return false;
    // The negative side reaches one further than the positive: 2147483648 is accepted only with a
    // minus sign.
    if (negative ? magnitude > 0x80000000u : magnitude > 0x7FFFFFFFu) return false;
    // Negated as unsigned, since the magnitude 0x80000000 has no positive 32-bit signed
    // counterpart. 0u - 0x80000000u is 0x80000000 again, which converts to -2147483648.
    out = negative ? static_cast<std::int32_t>(0u - magnitude) : static_cast<std::int32_t>(magnitude);
    return true;
}

// An option that a command accepts, named without its leading dashes.
struct OptionSpec {
    const char* name;
    bool takesValue;
};

// Positionals keep their order, with the archive path first. Options are keyed without dashes;
// when one is given twice the last value wins, and one that takes no value is present with an
// empty text, so ask Has for it.
struct CommandLine {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
};

// Splits arguments into positionals and the options a command allows; false (after a
// message) for an unknown option or one missing its value.
bool SplitArguments(const std::vector<std::string>& args, const std::vector<OptionSpec>& allowed, CommandLine& out)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only words of three or more characters that begin with "--" count as options. This lets
        // "-" through as a positional, which get reads as standard output, and a single-dash word
        // such as "-v" after the command also lands among the positionals.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            out.positional.push_back(arg);
            continue;
        }
        const OptionSpec* spec = nullptr;
        // The whole rest of the word must match, so neither shortened names nor the form
        // "--name=value" are recognised.
        for (const OptionSpec& s : allowed)
            if (arg.compare(2, std::string::npos, s.name) == 0) spec = &s;
        if (spec == nullptr) {
            Fail("unknown option '%s'", arg.c_str());
            return false;
        }
        if (!spec->takesValue) {
            out.options[spec->name] = "";
            continue;
        }
        if (i + 1 >= args.size()) {
            Fail("option '%s' needs a value", arg.c_str());
            return false;
        }
        // The next word is taken whatever it looks like, which is what lets "--game-version -1"
        // work. The increment also keeps the loop from reading the value again as an argument.
        out.options[spec->name] = args[++i];
    }
    return true;
}

bool NumberOption(const CommandLine& line, const char* name, std::uint32_t& value)
{
    auto it = line.options.find(name);
    // A missing option counts as success and leaves the value alone, so callers put their default
    // in the variable before the call.
    if (it == line.options.end()) return true;
    if (!ParseU32(it->second, value)) {
        Fail("bad value '%s' for --%s: expected a number from 0 to 4294967295 (decimal or 0x hex)", it->second.c_str(),
             name);
        return false;
    }
    return true;
}

bool ParseFileId(const std::string& text, std::uint32_t& id)
{
    if (!ParseU32(text, id)) {
        Fail("bad file id '%s': expected a number (decimal or 0x hex)", text.c_str());
        return false;
    }
    // Zero is the one number refused here. Reserved ids pass, so that get can read the archive's
    // own records; Add and Remove test for them on their own.
    if (id == 0) {
        Fail("bad file id '%s': file ids start at 1", text.c_str());
        return false;
    }
    return true;
}

// --- Texts -------------------------------------------------------------------------------

const char* ErrorText(PDISKERR code)
{
    // A failed call can leave the code at 0, for which this text would be misleading. Add and
    // Check put a text of their own in its place.
    switch (code) {
    case PDISKERR_OK: return "no error";
    case PDISKERR_NOT_FOUND: return "not found";
    case PDISKERR_OPEN: return "the file cannot be opened, or its engine version is not supported";
    case PDISKERR_INCOMPATIBLE: return "incompatible data-pack version";
    case PDISKERR_JOURNAL_PENDING: return "a journal is pending, or the archive was not closed cleanly";
    case PDISKERR_DAMAGED: return "damaged archive (directory, free space or journal id)";
    case PDISKERR_READ: return "damaged archive (a read failed or reaches past the end)";
    case PDISKERR_WRITE: return "a write failed, or the archive may not grow further";
    case PDISKERR_CLOSE: return "closing the file failed";
    case PDISKERR_SET_SIZE: return "setting the file size failed";
    case PDISKERR_NO_SPACE: return "the file is shorter than its header says, or the archive is full";
    case PDISKERR_FLUSH_REFUSED: return "flush refused, or writing the journal failed";
    case PDISKERR_JOURNAL_OPEN: return "the journal cannot be opened";
    case PDISKERR_JOURNAL_BAD: return "the journal is short, unreadable or does not match the archive";
    case PDISKERR_JOURNAL_EXISTS: return "a journal is already pending";
    case PDISKERR_NO_JOURNAL: return "the journal file is missing";
    default: return "unknown error";
    }
}

std::string GuidText(const GUID& guid)
{
    const auto b = guid.ToBytes();
    // The text takes 38 characters with braces and dashes, plus the terminating zero. The first
    // three fields are printed as numbers, the last eight bytes one by one in stored order.
    char text[40];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string TimeText(std::uint32_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // UTC rather than local time, so the output does not depend on the machine's time zone. Zero
    // seconds gives 1970-01-01 00:00:00, and the 19 characters fill the time column that List
    // prints.
    if (gmtime_r(&t, &parts) == nullptr) return "?";
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

const char* ReservedName(std::uint32_t id)
{
    switch (id) {
    case kIterationRecordId: return "iteration record";
    case kVersionStampId: return "version stamp";
    case kExtentStampId: return "extent stamp";
    case kFixupTableId: return "fixup table";
    case kBaseIterationRecordId: return "base iteration record";
    case kStampFileId: return "stamp file";
    case kConversionRecordId: return "conversion record";
    // An id in the reserved range without a name of its own is still marked; an ordinary id gets
    // an empty text, which leaves the last column of ls blank.
    default: return id >= kReservedIdBase ? "reserved" : "";
    }
}

std::string KindText(const DataFileId& id)
{
    // The result is an index into the kind table; a negative one means that no kind matches and
    // must not be used as an index.
    const std::int32_t kind = FindDataFileKind(id);
    return kind >= 0 ? std::string("kind ") + DataFileKindTable[kind].name : std::string("no kind");
}

// --- Archives ----------------------------------------------------------------------------

void SplitPath(const std::string& path, std::string& directory, std::string& name)
{
    const std::size_t slash = path.find_last_of('/');
    // "a/b.dat" gives "a" and "b.dat", and a bare "b.dat" gets "." as its directory. For "/b.dat"
    // the slash is kept, because cutting it off would leave an empty directory instead of the
    // root.
    directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The header as it lies on disk, before any open changes it; false (after a message) when
// the file is missing or is not an archive.
bool ReadRawHeader(const std::string& path, ArchiveHeader& header, bool& closeMarker, std::uint64_t& fileSize)
{
    struct stat info {};
    // Looked at before opening, both for the size and so that a directory, pipe or device is
    // refused with its own message.
    if (::stat(path.c_str(), &info) != 0) {
        Fail("cannot open '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        Fail("'%s' is not a regular file", path.c_str());
        return false;
    }
    fileSize = static_cast<std::uint64_t>(info.st_size);
    DiskFile file;
    const int error =
        file.Open(path, DiskFile::Access::Read, DiskFile::Disposition::OpenExisting, DiskFile::Share::Read, false);
    if (error != 0) {
        Fail("cannot open '%s': %s", path.c_str(), std::strerror(error));
        return false;
    }
    std::uint8_t bytes[kFileHeaderSize];
    // The size test comes first, so a short file is never read from. A read that fails on a long
    // enough file ends in the same message.
    if (fileSize < kFileHeaderSize || !file.ReadAt(bytes, kFileHeaderSize, 0)) {
        Fail("'%s' is not an archive: it is shorter than the %u-byte file header", path.c_str(), kFileHeaderSize);
        return false;
    }
    header.Load(bytes + kArchiveHeaderOffset);
    // Noted before the magic is checked and not an error here: a missing marker is only reported,
    // by Info.
    closeMarker = std::memcmp(bytes + kCloseMarkerOffset, kCloseMarker, sizeof(kCloseMarker)) == 0;
    // The one test of the content made here. Versions, offsets and the directory are left to the
    // controller's own opening.
    if (header.magic != kArchiveMagic) {
        Fail("'%s' is not an archive: bad magic 0x%08X at offset 320", path.c_str(), header.magic);
        return false;
    }
    return true;
}

bool OpenArchive(SimpleDiskController& controller, const std::string& path, bool writable)
{
    ArchiveHeader header;
    bool closeMarker = false;
    std::uint64_t fileSize = 0;
    // The raw header is read first for two reasons: a file that is no archive gets a precise
    // message, and the journal id found there decides a flag below.
    if (!ReadRawHeader(path, header, closeMarker, fileSize)) return false;
    DiskInitParams params;
    SplitPath(path, params.directory, params.fileName);
    // Any data file kind is accepted, since this tool is not tied to one. Only a command that
    // writes may make the archive grow; the others open it read-only.
    params.flags = DiskInitParams::kAcceptAnyKind | (writable ? DiskInitParams::kGrowable : DiskInitParams::kReadOnly);
    // A pending journal is verified and served (read-only) or replayed (writable).
    if (header.journalId != 0) params.flags |= DatFile::kFlagJournal;
    PDISKERR code = 0;
    if (!controller.InitFile(params, &code)) {
        Fail("cannot open '%s': %s (PDISKERR %d)", path.c_str(), ErrorText(code), code);
        return false;
    }
    return true;
}

bool CloseArchive(SimpleDiskController& controller, const std::string& path)
{
    // The commands that write must call this and let its result decide their exit status, because
    // a change whose close failed cannot be reported as done. Get, List, Info and Check do not
    // call it.
    if (controller.Close()) return true;
    const PDISKERR code = controller.GetLastError();
    Fail("closing '%s' failed: %s (PDISKERR %d)", path.c_str(), ErrorText(code), code);
    return false;
}

bool ReadInputFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        Fail("cannot read '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The size from stat is used to allocate the buffer and to judge the read, and it says that
    // much only for a regular file.
    if (!S_ISREG(info.st_mode)) {
        Fail("cannot read '%s': not a regular file", path.c_str());
        return false;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxInputFile) {
        Fail("cannot add '%s': larger than 1 GiB", path.c_str());
        return false;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        Fail("cannot read '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    // An empty file skips the read, as an empty vector may have no storage to point at. It still
    // goes through the end-of-file test below and is accepted.
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), in);
    // The file may change between stat and here. Too few bytes show that it shrank, a byte after
    // the expected end shows that it grew, and ferror tells a read error from a true end of file.
    const bool ok = got == bytes.size() && std::fgetc(in) == EOF && !std::ferror(in);
    std::fclose(in);
    if (!ok) Fail("cannot read '%s': the file changed or could not be read whole", path.c_str());
    return ok;
}

// --- Commands ----------------------------------------------------------------------------

int Create(const std::vector<std::string>& args)
{
    CommandLine line;
    if (!SplitArguments(args,
                        {{"engine", true},
                         {"block-size", true},
                         {"initial-size", true},
                         {"max-size", true},
                         {"game-version", true},
                         {"data-file-id", true}},
                        line))
        return kExitUsage;
    if (line.positional.size() != 1) {
        Fail("create takes one archive path");
        return kExitUsage;
    }
    const std::string& path = line.positional[0];
    // Defaults for options that are not given: engine version 112, 1 KiB blocks, 1 MiB to begin
    // with, and the largest 32-bit number as the limit on growth.
    std::uint32_t engine = 112, blockSize = 1024, initialSize = 0x100000, maximumSize = 0xFFFFFFFFu;
    if (!NumberOption(line, "engine", engine) || !NumberOption(line, "block-size", blockSize) ||
        !NumberOption(line, "initial-size", initialSize) || !NumberOption(line, "max-size", maximumSize))
        return kExitUsage;
    if (engine != 111 && engine != 112) {
        Fail("bad value '%u' for --engine: this tool writes engine versions 111 and 112", engine);
        return kExitUsage;
    }
    if (blockSize % 4 != 0) {
        Fail("bad value '%u' for --block-size: must be a multiple of 4", blockSize);
        return kExitUsage;
    }
    std::int32_t gameVersion = -1;
    // Parsed apart from the other numbers because it is signed; without the option it stays -1.
    if (line.Has("game-version") && !ParseI32(line.options["game-version"], gameVersion)) {
        Fail("bad value '%s' for --game-version: expected a 32-bit signed number",
             line.options["game-version"].c_str());
        return kExitUsage;
    }
    DataFileId id = DataFileId::Make(1, 3, 0, 0);
    if (line.Has("data-file-id")) {
        const std::string& text = line.options["data-file-id"];
        const std::size_t colon = text.find(':');
        std::uint32_t high = 0, low = 0;
        // Without a colon substr returns the whole text and the low word stays 0, so "5" means
        // 5:0. With one, both sides must be numbers: "5:7" is accepted and "5:" is refused, its
        // second half being empty.
        if (!ParseU32(text.substr(0, colon), high) ||
            (colon != std::string::npos && !ParseU32(text.substr(colon + 1), low))) {
            Fail("bad value '%s' for --data-file-id: expected HIGH or HIGH:LOW", text.c_str());
            return kExitUsage;
        }
        // The low word comes first in the structure, the reverse of the order on the command line.
        id = DataFileId{low, high};
    }
    struct stat info {};
    // Reached only when the arguments have been accepted, so a bad option creates nothing. An
    // existing file is refused instead of being overwritten, and this counts as a failure, not as
    // bad usage.
    if (::stat(path.c_str(), &info) == 0) {
        Fail("'%s' already exists; remove it first", path.c_str());
        return kExitFailure;
    }
    DiskInitParams params;
    SplitPath(path, params.directory, params.fileName);
    params.flags = DiskInitParams::kCreate | DiskInitParams::kGrowable | DiskInitParams::kAcceptAnyKind;
    params.engineVersion = static_cast<std::int32_t>(engine);
    params.gameVersion = gameVersion;
    params.blockSize = blockSize;
    params.initialSize = initialSize;
    params.maximumSize = maximumSize;
    params.dataFileId = id;
    SimpleDiskController controller;
    PDISKERR code = 0;
    if (!controller.InitFile(params, &code)) {
        Fail("cannot create '%s': %s (PDISKERR %d)", path.c_str(), ErrorText(code), code);
        return kExitFailure;
    }
    // Closed before the message is printed, so "created" appears only when the close succeeded
    // too.
    if (!CloseArchive(controller, path)) return kExitFailure;
    std::printf("created %s: engine version %u, block size %u\n", path.c_str(), engine, blockSize);
    return kExitOk;
}

int Add(const std::vector<std::string>& args)
{
    CommandLine line;
    if (!SplitArguments(args, {{"version", true}, {"iteration", true}, {"compress", false}}, line)) return kExitUsage;
    if (line.positional.size() != 3) {
        Fail("add takes an archive, a file id and an input file");
        return kExitUsage;
    }
    std::uint32_t id = 0, version = 1, iteration = 0;
    if (!ParseFileId(line.positional[1], id) || !NumberOption(line, "version", version) ||
        !NumberOption(line, "iteration", iteration))
        return kExitUsage;
    // Such a record is interpreted by the archive code itself, so neither Add nor Remove touches
    // that id range; reading it with get is allowed.
    if (id >= kReservedIdBase) {
        Fail("file id 0x%08X is reserved for the archive's own records", id);
        return kExitUsage;
    }
    // The entry holds the version in 16 bits. Without the upper limit, 65536 would be cut to 0 by
    // the cast below, a value that is itself refused here.
    if (version == 0 || version > 0xFFFF) {
        Fail("bad value '%u' for --version: expected 1 to 65535", version);
        return kExitUsage;
    }
    DatContent content;
    // The input is read whole before the archive is opened for writing, so a missing or unreadable
    // input file leaves the archive untouched.
    if (!ReadInputFile(line.positional[2], content.bytes)) return kExitFailure;
    SimpleDiskController controller;
    if (!OpenArchive(controller, line.positional[0], true)) return kExitFailure;
    FileEntry entry;
    entry.fileId = id;
    entry.version = static_cast<std::uint16_t>(version);
    entry.iteration = iteration;
    // The version is kept in the entry and in the content, and both must be given the same number.
    content.version = entry.version;
    DiskFileOptions options;
    options.flags = line.Has("compress") ? 2 : 1;
    if (!controller.SaveFile(entry, content, options)) {
        const PDISKERR code = controller.GetLastError();
        // A refused save with no error code is reported as an archive that is full and may not
        // grow.
        Fail("cannot save file 0x%08X: %s (PDISKERR %d)", id,
             code == 0 ? "the archive is full and may not grow" : ErrorText(code), code);
        // Closed on this path as well. Its result is ignored, because the command fails either
        // way; a failed close merely adds a second message.
        CloseArchive(controller, line.positional[0]);
        return kExitFailure;
    }
    return CloseArchive(controller, line.positional[0]) ? kExitOk : kExitFailure;
}

int Get(const std::vector<std::string>& args)
{
    CommandLine line;
    if (!SplitArguments(args, {}, line)) return kExitUsage;
    if (line.positional.size() != 2 && line.positional.size() != 3) {
        Fail("get takes an archive, a file id and optionally an output file");
        return kExitUsage;
    }
    std::uint32_t id = 0;
    if (!ParseFileId(line.positional[1], id)) return kExitUsage;
    SimpleDiskController controller;
    if (!OpenArchive(controller, line.positional[0], false)) return kExitFailure;
    // Asked before loading, so that an id that is absent gets a different message from one whose
    // data cannot be read.
    if (!controller.GetFileEntry(id, nullptr)) {
        Fail("file 0x%08X is not in '%s'", id, line.positional[0].c_str());
        return kExitFailure;
    }
    DatContent content;
    FileEntry entry;
    // The content is complete in memory before the output file is opened. As "wb" empties an
    // existing file, a failed read would otherwise destroy its old content.
    if (!controller.LoadFile(id, &content, &entry, DiskFileOptions())) {
        const PDISKERR code = controller.GetLastError();
        Fail("cannot read file 0x%08X: %s (PDISKERR %d)", id, ErrorText(code), code);
        return kExitFailure;
    }
    // Without a third argument, or with "-", the bytes go to standard output, so nothing else may
    // be printed there by this command.
    const bool toStdout = line.positional.size() == 2 || line.positional[2] == "-";
    std::FILE* out = toStdout ? stdout : std::fopen(line.positional[2].c_str(), "wb");
    if (out == nullptr) {
        Fail("cannot write '%s': %s", line.positional[2].c_str(), std::strerror(errno));
        return kExitFailure;
    }
    bool ok = content.bytes.empty() ||
              std::fwrite(content.bytes.data(), 1, content.bytes.size(), out) == content.bytes.size();
    // Buffered bytes may fail to reach the disk only at this point, so the result of the flush or
    // close counts. The call stands before "&& ok" so that the file is closed even after a failed
    // write; standard output is flushed but stays open.
    ok = (toStdout ? std::fflush(out) : std::fclose(out)) == 0 && ok;
    if (!ok) {
        Fail("cannot write '%s': %s", toStdout ? "standard output" : line.positional[2].c_str(), std::strerror(errno));
        return kExitFailure;
    }
    return kExitOk;
}

int Remove(const std::vector<std::string>& args)
{
    CommandLine line;
    if (!SplitArguments(args, {{"iteration-limit", true}}, line)) return kExitUsage;
    if (line.positional.size() != 2) {
        Fail("rm takes an archive and a file id");
        return kExitUsage;
    }
    std::uint32_t id = 0, limit = 0;
    if (!ParseFileId(line.positional[1], id) || !NumberOption(line, "iteration-limit", limit)) return kExitUsage;
    if (id >= kReservedIdBase) {
        Fail("file id 0x%08X is reserved for the archive's own records", id);
        return kExitUsage;
    }
    SimpleDiskController controller;
    if (!OpenArchive(controller, line.positional[0], true)) return kExitFailure;
    FileEntry entry;
    // From here on no branch returns early: each one records its outcome, and control reaches the
    // close at the end.
    int result = kExitOk;
    if (!controller.GetFileEntry(id, &entry)) {
        Fail("file 0x%08X is not in '%s'", id, line.positional[0].c_str());
        result = kExitFailure;
    } else if (limit != 0 && limit < entry.iteration) {
        Fail("file 0x%08X not removed: its iteration %u is above the limit %u", id, entry.iteration, limit);
        result = kExitFailure;
    } else if (!controller.RemoveFile(id, limit)) {
        const PDISKERR code = controller.GetLastError();
        Fail("cannot remove file 0x%08X: %s (PDISKERR %d)", id, ErrorText(code), code);
        result = kExitFailure;
    }
    // A failed close overrides even a successful removal.
    return CloseArchive(controller, line.positional[0]) ? result : kExitFailure;
}

int List(const std::vector<std::string>& args)
{
    CommandLine line;
    if (!SplitArguments(args, {}, line)) return kExitUsage;
    if (line.positional.size() != 1) {
        Fail("ls takes one archive path");
        return kExitUsage;
    }
    SimpleDiskController controller;
    if (!OpenArchive(controller, line.positional[0], false)) return kExitFailure;
    std::vector<FileEntry> list;
    if (!controller.ListFiles(list)) {
        const PDISKERR code = controller.GetLastError();
        Fail("cannot list '%s': %s (PDISKERR %d)", line.positional[0].c_str(), ErrorText(code), code);
        return kExitFailure;
    }
    // These column widths are repeated in the row format below and have to be changed together; an
    // id printed as 0x%08X fills the ten characters of the first column.
    std::printf("%-10s %5s %-5s %10s %10s %10s %-19s %-10s %s\n", "id", "ver", "flags", "stored", "size", "iteration",
                "time (UTC)", "offset", "record");
    for (const FileEntry& e : list) {
        std::string size = std::to_string(e.size);
        if (e.IsCompressed()) {
            // The entry of a compressed file knows only its stored size, so the original size is
            // asked of the controller. A negative answer prints as "?" and the listing goes on.
            const std::int64_t plain = controller.GetUncompressedSize(e.fileId);
            size = plain >= 0 ? std::to_string(plain) : std::string("?");
        }
        // Two fixed places: "z" for compressed and "x" for a kind other than zero. A compressed
        // file of kind zero shows "z-", a plain one of another kind "-x".
        const std::string flags = std::string(e.IsCompressed() ? "z" : "-") + (e.Kind() != 0 ? "x" : "-");
        std::printf("0x%08X %5u %-5s %10u %10s %10u %-19s 0x%08X %s\n", e.fileId, e.version, flags.c_str(), e.size,
                    size.c_str(), e.iteration, TimeText(e.time).c_str(), e.dataOffset, ReservedName(e.fileId));
    }
    std::printf("%zu files\n", list.size());
    return kExitOk;
}

void PrintIterationRecord(const char* label, bool present, const IterationRecord& record)
{
    // The record is not looked at when absent, so the caller may pass one that was never filled.
    if (!present) {
        std::printf("%-20s none\n", label);
        return;
    }
    std::printf("%-20s %zu values, highest %u, %zu recent\n", label, record.values.size(), record.HighestIteration(),
                record.entries.size());
}

int Info(const std::vector<std::string>& args)
{
    CommandLine line;
    if (!SplitArguments(args, {}, line)) return kExitUsage;
    if (line.positional.size() != 1) {
        Fail("info takes one archive path");
        return kExitUsage;
    }
    const std::string& path = line.positional[0];
    ArchiveHeader h;
    bool closeMarker = false;
    std::uint64_t fileSize = 0;
    // Read and printed straight from the disk before the controller opens the archive. The header
    // values are thus shown even when the opening below fails, for instance over a bad journal;
    // the exit status is then still a failure.
    if (!ReadRawHeader(path, h, closeMarker, fileSize)) return kExitFailure;
    const DataFileId id = DataFileId::Canonical(h.dataFileIdLow, h.dataFileIdHigh);
    std::printf("%-20s %s\n", "archive", path.c_str());
    std::printf("%-20s %" PRIu64 "\n", "fileSize", fileSize);
    std::printf("%-20s 0x%08X\n", "magic", h.magic);
    std::printf("%-20s %d\n", "engineVersion", h.engineVersion);
    std::printf("%-20s %d\n", "gameVersion", h.gameVersion);
    std::printf("%-20s %u\n", "blockSize", h.blockSize);
    std::printf("%-20s %u\n", "endOffset", h.endOffset);
    std::printf("%-20s 0x%08X:0x%08X (%s)\n", "dataFileId", id.high, id.low, KindText(id).c_str());
    std::printf("%-20s 0x%08X\n", "freeHead", h.freeHead);
    std::printf("%-20s 0x%08X\n", "freeTail", h.freeTail);
    std::printf("%-20s %u\n", "freeCount", h.freeCount);
    std::printf("%-20s %u\n", "freeBytes", h.freeBytes);
    std::printf("%-20s %u\n", "freeHeadSize", h.freeHeadSize);
    std::printf("%-20s 0x%08X\n", "rootOffset", h.rootOffset);
    std::printf("%-20s %u\n", "rootSize", h.rootSize);
    std::printf("%-20s 0x%08X\n", "journalId", h.journalId);
    std::printf("%-20s 0x%08X\n", "userWord", h.userWord);
    std::printf("%-20s %s\n", "stamp", FormatStamp(h.stamp, h.stampWord).c_str());
    std::printf("%-20s %s\n", "closeMarker", closeMarker ? "present" : "absent");
    SimpleDiskController controller;
    if (!OpenArchive(controller, path, false)) return kExitFailure;
    const VersionRecord& version = controller.GetVersionRecord();
    // Whether the stamp exists is decided by its directory entry, not by the record's valid flag.
    // A record that is there but does not hold up is printed as invalid instead of "none".
    if (controller.GetFileEntry(kVersionStampId, nullptr)) {
        std::printf("%-20s %s\n", "versionStamp.first", FormatStamp(version.first, 0).c_str());
        std::printf("%-20s %s\n", "versionStamp.second", FormatStamp(version.second, 0).c_str());
        std::printf("%-20s \"%s\" (%s)\n", "versionStamp.text", version.text.c_str(),
                    version.valid ? "valid" : "invalid");
    } else {
        std::printf("%-20s none\n", "versionStamp");
    }
    if (controller.GetFileEntry(kExtentStampId, nullptr)) {
        const ExtentStamp stamp = controller.GetExtentStamp();
        std::printf("%-20s %s index %d count %u\n", "extentStamp", GuidText(stamp.group).c_str(), stamp.index,
                    stamp.count);
    } else {
        std::printf("%-20s none\n", "extentStamp");
    }
    DatStamp stampFile;
    if (controller.ReadStampFile(&stampFile))
        std::printf("%-20s %s\n", "stampFile", FormatStamp(stampFile, 0).c_str());
    else
        std::printf("%-20s none\n", "stampFile");
    IterationRecord record;
    // The read fills the record and its result becomes the "present" argument of the same call.
    // This works in any order of evaluation because the record is passed by reference and looked
    // at only inside the function.
    PrintIterationRecord("iterationRecord", controller.ReadIterationRecordFile(kIterationRecordId, record), record);
    IterationRecord base;
    PrintIterationRecord("baseIterationRecord", controller.ReadBaseIterationRecord(base), base);
    FixupMap fixups;
    if (controller.ReadFixupTable(fixups))
        std::printf("%-20s %u records\n", "fixupTable", static_cast<unsigned>(fixups.Count()));
    else
        std::printf("%-20s none\n", "fixupTable");
    std::vector<FileEntry> list;
    // By now much has been printed, so a damaged directory leaves a partial report on standard
    // output beside the message on stderr.
    if (!controller.ListFiles(list)) {
        const PDISKERR code = controller.GetLastError();
        Fail("cannot list '%s': %s (PDISKERR %d)", path.c_str(), ErrorText(code), code);
        return kExitFailure;
    }
    std::size_t reserved = 0;
    // The total below includes these records: "5 (2 reserved records)" means three ordinary files.
    for (const FileEntry& e : list)
        if (e.fileId >= kReservedIdBase) ++reserved;
    std::printf("%-20s %zu (%zu reserved records)\n", "files", list.size(), reserved);
    return kExitOk;
}

int Check(const std::vector<std::string>& args)
{
    CommandLine line;
    if (!SplitArguments(args, {}, line)) return kExitUsage;
    if (line.positional.size() != 1) {
        Fail("check takes one archive path");
        return kExitUsage;
    }
    const std::string& path = line.positional[0];
    SimpleDiskController controller;
    if (!OpenArchive(controller, path, false)) return kExitFailure;
    // Findings are counted instead of ending the command, so one run reports as much damage as it
    // can reach. They go to standard output as the result of the check; stderr is for a check that
    // could not begin.
    std::size_t problems = 0;
    std::vector<FileEntry> list;
    // After a failed listing the free space is still checked, and the loop below goes through
    // whatever entries the list holds.
    if (!controller.ListFiles(list)) {
        const PDISKERR code = controller.GetLastError();
        std::printf("directory: %s (PDISKERR %d)\n", ErrorText(code), code);
        ++problems;
    }
    // The free-space check is skipped when the controller has no block file to offer.
    if (BlockFile* blocks = controller.GetBlockFile()) {
        const PDISKERR code = blocks->CheckFreeSpace();
        if (code != 0) {
            std::printf("free space: %s (PDISKERR %d)\n", ErrorText(code), code);
            ++problems;
        }
    }
    std::size_t reservations = 0;
    for (const FileEntry& e : list) {
        if (e.dataOffset == 0xFFFFFFFFu) {
            ++reservations; // a reservation of an append-mode archive: a size, no data
            continue;
        }
        // Created anew for each entry, so the content of one file is dropped before the next is
        // loaded and the result of one load cannot leak into another.
        DatContent content;
        FileEntry entry;
        if (!controller.LoadFile(e.fileId, &content, &entry, DiskFileOptions())) {
            const PDISKERR code = controller.GetLastError();
            std::printf("file 0x%08X: %s (PDISKERR %d)\n", e.fileId,
                        code == 0 ? "the compressed content does not inflate" : ErrorText(code), code);
            ++problems;
        }
    }
    if (problems != 0) {
        std::printf("damaged: %zu problems in %s\n", problems, path.c_str());
        return kExitFailure;
    }
    // Reached only without problems, so every entry that is not a reservation was loaded. Ten
    // entries with two reservations print "8 files read, 2 reservations without data".
    std::printf("ok: %zu files read", list.size() - reservations);
    if (reservations != 0) std::printf(", %zu reservations without data", reservations);
    std::printf("\n");
    return kExitOk;
}

int Run(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Recognised only in front of the command. Once removed, the command is the first argument in
    // either case.
    if (!args.empty() && (args[0] == "-v" || args[0] == "--verbose")) {
        g_verbose = true;
        args.erase(args.begin());
    }
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        // Help that was asked for is a result: standard output and status 0. A call without a
        // command is a mistake: the same text goes to stderr with status 2.
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : kExitOk;
    }
    // The archive code's own log lines go to stderr with -v; without it the tool's one-line
    // messages say what failed.
    SetDatLogSink([](int, const std::string& text) {
        if (g_verbose) std::fputs(text.c_str(), stderr);
    });
    const std::string command = args[0];
    // The commands get only what follows their name, which is why the archive path is their first
    // positional. Each returns the exit status of the process.
    args.erase(args.begin());
    if (command == "create") return Create(args);
    if (command == "add") return Add(args);
    if (command == "get") return Get(args);
    if (command == "rm") return Remove(args);
    if (command == "ls") return List(args);
    if (command == "info") return Info(args);
    if (command == "check") return Check(args);
    Fail("unknown command '%s'", command.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

} // namespace datarc

int main(int argc, char** argv)
{
    return datarc::Run(argc, argv);
}
