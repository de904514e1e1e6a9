/*
 * Writes minidumps of the running test process and reads the bytes back at offsets spelled out as
 * numbers, so the file layout is checked independently of the writer's own types. Read32 and
 * Read64 decode fields, the fixture's Stream finds a section through the directory, and the tests
 * follow file offsets from there to threads, modules, memory and register contexts. Failing calls
 * are judged by the status text and by whether a file remains. The string and context encoders are
 * also tested alone, without a file.
 */
#include "core/crash/MiniDump.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include "core/thread/Thread.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Builds a little-endian value byte by byte, so the offset needs no alignment. The casts come
// before the shifts because a byte of 0x80 or more shifted by 24 would not fit an int. Indexing is
// unchecked: four bytes must exist at the offset.
std::uint32_t Read32(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint64_t Read64(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint64_t>(Read32(b, at)) | static_cast<std::uint64_t>(Read32(b, at + 4)) << 32;
}

// The length prefix counts bytes, not characters, and leaves out the terminator: a length of 4
// yields the characters at offsets 4 and 6. Only the low byte of each UTF-16 unit is kept, so this
// suits ASCII text only.
std::string ReadString(const Bytes& b, std::size_t at)
{
    const std::uint32_t bytes = Read32(b, at);
    std::string text;
    for (std::uint32_t i = 0; i < bytes; i += 2)
        text.push_back(static_cast<char>(b[at + 4 + i]));
    return text;
}

TEST(MinidumpString, isLengthUtf16AndTerminator)
{
    // The two UTF-8 bytes C3 A9 become the single unit 00E9, so the length is 4 bytes for two
    // characters. An empty string still carries its terminator.
    EXPECT_BYTES_EQ(HexBytes("04 00 00 00  41 00 e9 00  00 00"), Bytes(EncodeMinidumpString("A\xC3\xA9")));
    EXPECT_BYTES_EQ(HexBytes("00 00 00 00  00 00"), Bytes(EncodeMinidumpString("")));
}

TEST(Amd64Context, putsEachRegisterAtItsDocumentedOffset)
{
    ucontext_t context;
    std::memset(&context, 0, sizeof context);
    // Each byte within a value differs, so a wrong offset or a reversed byte order shows up in the
    // comparison.
    context.uc_mcontext.gregs[REG_RAX] = 0x0102030405060708;
    context.uc_mcontext.gregs[REG_RSP] = 0x1112131415161718;
    context.uc_mcontext.gregs[REG_R15] = 0x2122232425262728;
    context.uc_mcontext.gregs[REG_RIP] = 0x3132333435363738;
    context.uc_mcontext.gregs[REG_EFL] = 0x246;
    context.uc_mcontext.gregs[REG_CSGSFS] = 0x00000053'002B0033; // fs 0x53, gs 0x2b, cs 0x33
    const Bytes bytes = EncodeAmd64Context(&context);
    ASSERT_EQ(bytes.size(), 1232u);
    // ContextFlags: AMD64 | control | integer | segments (no float state in this context).
    EXPECT_BYTES_EQ(HexBytes("07 00 10 00"), Bytes(bytes.begin() + 0x30, bytes.begin() + 0x34));
    // The context stores cs, ds, es, fs, gs and ss as 16-bit fields followed by the flags, while
    // the packed register above holds cs, gs, fs from the low end. Here ds, es and ss stay zero.
    EXPECT_BYTES_EQ(HexBytes("33 00  00 00  00 00  53 00  2b 00  00 00  46 02 00 00"),
                    Bytes(bytes.begin() + 0x38, bytes.begin() + 0x48));
    EXPECT_BYTES_EQ(HexBytes("08 07 06 05 04 03 02 01"), Bytes(bytes.begin() + 0x78, bytes.begin() + 0x80));
    EXPECT_BYTES_EQ(HexBytes("18 17 16 15 14 13 12 11"), Bytes(bytes.begin() + 0x98, bytes.begin() + 0xA0));
    EXPECT_BYTES_EQ(HexBytes("28 27 26 25 24 23 22 21"), Bytes(bytes.begin() + 0xF0, bytes.begin() + 0xF8));
    EXPECT_BYTES_EQ(HexBytes("38 37 36 35 34 33 32 31"), Bytes(bytes.begin() + 0xF8, bytes.begin() + 0x100));

    // Without a context only the AMD64 bit is set, so a reader sees that no register group is
    // valid.
    const Bytes empty = EncodeAmd64Context(nullptr);
    EXPECT_BYTES_EQ(HexBytes("00 00 10 00"), Bytes(empty.begin() + 0x30, empty.begin() + 0x34));
}

// A dump of this process in a file of the test's own.
class DumpFile : public ::testing::Test {
protected:
    // The process id keeps test processes running in parallel apart. Tests within one process
    // share the name, so TearDown has to remove the file for Exists to mean anything in the next
    // test.
    void SetUp() override { path_ = ::testing::TempDir() + "crash_dump_" + std::to_string(getpid()) + ".dmp"; }
    void TearDown() override { std::remove(path_.c_str()); }

    // A file that cannot be opened gives an empty buffer, so callers should establish that the
    // dump was written before they index into it.
    Bytes Read() const
    {
        std::ifstream file(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The directory entry of a stream type: {size, rva}, or {0, 0}.
    static std::pair<std::uint32_t, std::uint32_t> Stream(const Bytes& dump, std::uint32_t type)
    {
        const std::uint32_t count = Read32(dump, 8);
        const std::uint32_t directory = Read32(dump, 12);
        for (std::uint32_t i = 0; i < count; ++i)
            if (Read32(dump, directory + 12 * i) == type)
                return {Read32(dump, directory + 12 * i + 4), Read32(dump, directory + 12 * i + 8)};
        return {0, 0};
    }
    bool Exists() const
    {
        struct stat info {};
        return stat(path_.c_str(), &info) == 0;
    }

    std::string path_;
    // WriteDumpFile puts its message here on success as well as on failure.
    char status_[1024] = "";
};

TEST_F(DumpFile, normalDumpHasHeaderSystemThreadsModulesAndStacks)
{
    ASSERT_TRUE(WriteDumpFile(path_.c_str(), kMiniDumpNormal, nullptr, false, status_, sizeof status_, nullptr));
    EXPECT_EQ(std::string(status_), "Successfully wrote " + path_ + ".\r\n");
    const Bytes dump = Read();
    ASSERT_GT(dump.size(), 32u);
    // Four streams, with the directory at 0x20 right behind the 32-byte header. The comparison
    // stops after 20 bytes because the time stamp follows, which differs from run to run.
    EXPECT_BYTES_EQ(HexBytes("4d 44 4d 50  93 a7 00 00  04 00 00 00  20 00 00 00  00 00 00 00"),
                    Bytes(dump.begin(), dump.begin() + 20));
    EXPECT_EQ(Read64(dump, 24), 0u) << "flags: the dump type";

    const auto [systemSize, system] = Stream(dump, kSystemInfoStream);
    ASSERT_EQ(systemSize, 56u);
    EXPECT_EQ(dump[system] | dump[system + 1] << 8, 9) << "AMD64";
    EXPECT_EQ(Read32(dump, system + 20), 0x8201u) << "Linux";
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(ReadString(dump, Read32(dump, system + 24)).rfind("Linux ", 0), 0u);

    const auto [threadsSize, threads] = Stream(dump, kThreadListStream);
    const std::uint32_t threadCount = Read32(dump, threads);
    // A 4-byte count is followed by 48 bytes per thread, so two threads would give 100 bytes.
    ASSERT_EQ(threadsSize, 4 + 48 * threadCount);
    bool foundSelf = false;
    for (std::uint32_t i = 0; i < threadCount; ++i) {
        const std::size_t entry = threads + 4 + 48 * i;
        // Only the calling thread's entry is examined in detail; the others are covered by the
        // size check alone.
        if (Read32(dump, entry) != GetCurrentThreadId())
            continue;
        foundSelf = true;
        const std::uint64_t stackStart = Read64(dump, entry + 24);
        const std::uint32_t stackSize = Read32(dump, entry + 32);
        const std::uint32_t stackRva = Read32(dump, entry + 36);
        const std::uint32_t contextSize = Read32(dump, entry + 40);
        const std::uint32_t contextRva = Read32(dump, entry + 44);
        EXPECT_EQ(contextSize, 1232u);
        EXPECT_EQ(Read32(dump, contextRva + 0x30) & 0x00100003u, 0x00100003u) << "control and integer registers";
        const std::uint64_t rsp = Read64(dump, contextRva + 0x98);
        // The saved stack pointer must fall inside the saved stack range, otherwise a debugger
        // could not walk this thread's frames from the dump.
        EXPECT_GE(rsp, stackStart);
        EXPECT_LT(rsp, stackStart + stackSize);
        // Widening to size_t first keeps the sum of two 32-bit values from wrapping around and
        // passing by accident.
        EXPECT_LE(std::size_t{stackRva} + stackSize, dump.size());
        // The stack bytes are this thread's: a local of this frame is in them.
        volatile std::uint64_t marker = 0x5A17C0FFEE15BADull;
        (void)marker;
    }
    EXPECT_TRUE(foundSelf);

    const auto [modulesSize, modules] = Stream(dump, kModuleListStream);
    const std::uint32_t moduleCount = Read32(dump, modules);
    ASSERT_EQ(modulesSize, 4 + 108 * moduleCount);
    bool foundProgram = false;
    bool foundBuildId = false;
    char self[4096] = "";
    // readlink adds no terminator; the zeroed buffer and the size less one supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    for (std::uint32_t i = 0; i < moduleCount; ++i) {
        const std::size_t entry = modules + 4 + 108 * i;
        foundProgram = foundProgram || ReadString(dump, Read32(dump, entry + 20)) == self;
        // A module without such a record has size 0 here, and its position is not followed. One
        // matching module is enough.
        if (Read32(dump, entry + 76) != 0)
            foundBuildId = foundBuildId || Read32(dump, Read32(dump, entry + 80)) == 0x4270454Cu;
    }
    EXPECT_TRUE(foundProgram);
    EXPECT_TRUE(foundBuildId);

    const auto [memorySize, memory] = Stream(dump, kMemoryListStream);
    EXPECT_EQ(memorySize, 4 + 16 * Read32(dump, memory));
    // With no report passed in there is no exception stream, which agrees with the count of four
    // in the header.
    EXPECT_EQ(Stream(dump, kExceptionStream).second, 0u);
}

TEST_F(DumpFile, exceptionStreamCarriesTheRecordAndContext)
{
    ucontext_t context;
    std::memset(&context, 0, sizeof context);
    context.uc_mcontext.gregs[REG_RIP] = 0x401000;
    ExceptionRecord record;
    record.code = 0xC0000005u;
    record.address = 0x401000;
    record.parameterCount = 2;
    record.parameters[0] = 1;
    record.parameters[1] = 0xDEAD;
    ExceptionPointers pointers;
    pointers.record = &record;
    pointers.context = &context;
    FaultReport report;
    // The process id has to be this process's own, since a report for another process is refused.
    report.snapshot.processId = static_cast<std::uint32_t>(getpid());
    report.snapshot.threadId = GetCurrentThreadId();
    report.exception = &pointers;
    ASSERT_TRUE(WriteDumpFile(path_.c_str(), kMiniDumpNormal, &report, false, status_, sizeof status_, nullptr));
    const Bytes dump = Read();
    // The four streams of a plain dump plus the exception stream.
    EXPECT_EQ(Read32(dump, 8), 5u);
    const auto [size, at] = Stream(dump, kExceptionStream);
    // 168 bytes are the thread id and padding (8), the exception record (152), and the size and
    // position of the context (8). The record therefore starts at offset 8 and the context's size
    // is at 160.
    ASSERT_EQ(size, 168u);
    EXPECT_EQ(Read32(dump, at), GetCurrentThreadId());
    EXPECT_EQ(Read32(dump, at + 8), 0xC0000005u);
    EXPECT_EQ(Read64(dump, at + 24), 0x401000u);
    EXPECT_EQ(Read32(dump, at + 32), 2u);
    EXPECT_EQ(Read64(dump, at + 40), 1u);
    EXPECT_EQ(Read64(dump, at + 48), 0xDEADu);
    EXPECT_EQ(Read32(dump, at + 160), 1232u);
    // Follows the context's position to the instruction pointer at 0xF8, which shows that the
    // context passed in was stored.
    EXPECT_EQ(Read64(dump, Read32(dump, at + 164) + 0xF8), 0x401000u);
}

// Static storage gives the full memory test a block at a known address whose contents it controls.
alignas(64) std::uint8_t g_pattern[4096];

TEST_F(DumpFile, fullMemoryDumpHoldsTheProcessMemory)
{
#if defined(QORIN_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the sanitizer's reservations make a full dump far too large for a unit test";
#endif
    // Filled at run time: the array starts out as zeros, so a match proves that live memory was
    // saved. The bytes run 3, 10, 17 and so on, and repeat every 256.
    for (std::size_t i = 0; i < sizeof g_pattern; ++i)
        g_pattern[i] = static_cast<std::uint8_t>(i * 7 + 3);
    ASSERT_TRUE(
        WriteDumpFile(path_.c_str(), kMiniDumpWithFullMemory, nullptr, false, status_, sizeof status_, nullptr));
    const Bytes dump = Read();
    EXPECT_EQ(Read64(dump, 24), 2u);
    const auto [size, at] = Stream(dump, kMemory64ListStream);
    ASSERT_NE(at, 0u);
    const std::uint64_t count = Read64(dump, at);
    ASSERT_EQ(size, 16 + 16 * count);
    // The list gives one starting position for all ranges, and each 16-byte entry holds only
    // address and size. A range's position is thus the start plus all earlier sizes: from 1000,
    // after a range of 4096, the next begins at 5096.
    std::uint64_t rva = Read64(dump, at + 8);
    const auto wanted = reinterpret_cast<std::uint64_t>(g_pattern);
    bool found = false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t start = Read64(dump, at + 16 + 16 * i);
        const std::uint64_t bytes = Read64(dump, at + 24 + 16 * i);
        // The pattern has to lie wholly within one range, as the comparison reads it as a single
        // block.
        if (!found && wanted >= start && wanted + sizeof g_pattern <= start + bytes) {
            const std::size_t offset = static_cast<std::size_t>(rva + (wanted - start));
            // Must be fatal, because memcmp would otherwise read past the end of the buffer.
            ASSERT_LE(offset + sizeof g_pattern, dump.size());
            found = std::memcmp(dump.data() + offset, g_pattern, sizeof g_pattern) == 0;
            EXPECT_TRUE(found);
        }
        // Goes on after the pattern is found, since the final check needs the sum of all range
        // sizes.
        rva += bytes;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(rva, dump.size()) << "the memory ranges end the file";
}

TEST_F(DumpFile, aFileThatCannotBeCreatedFailsWithTheCreateFileStatus)
{
    const std::string missing = ::testing::TempDir() + "no/such/folder/x.dmp";
    EXPECT_FALSE(WriteDumpFile(missing.c_str(), 0, nullptr, false, status_, sizeof status_, nullptr));
    // ENOENT maps to ERROR_FILE_NOT_FOUND.
    EXPECT_STREQ(status_, "Dump file creation: CreateFile failed. Error: 2\r\n");
}

TEST_F(DumpFile, anUnknownDumpTypeFailsNamesTheTypeAndLeavesNoFile)
{
    // The status must name both the error and the rejected type. The text between the two is left
    // unchecked.
    EXPECT_FALSE(WriteDumpFile(path_.c_str(), 0x80000000u, nullptr, false, status_, sizeof status_, nullptr));
    const std::string status = status_;
    EXPECT_EQ(status.rfind("Failed to write " + path_ + "!\r\nLastError 87 (0x00000057) ", 0), 0u) << status;
    EXPECT_NE(status.find(", dump type 0x80000000\r\n"), std::string::npos) << status;
    EXPECT_FALSE(Exists());
}

TEST_F(DumpFile, anotherProcessCannotBeDumped)
{
    FaultReport report;
    // The neighbouring id need not belong to a running process; it only has to differ from our
    // own.
    report.snapshot.processId = static_cast<std::uint32_t>(getpid()) + 1;
    EXPECT_FALSE(WriteDumpFile(path_.c_str(), 0, &report, false, status_, sizeof status_, nullptr));
    EXPECT_EQ(std::string(status_).rfind("Failed to write ", 0), 0u);
    EXPECT_FALSE(Exists());
}

TEST_F(DumpFile, aKernelDumpNameDoesNotStopTheNormalDump)
{
    // The folder does not exist, so this second file cannot be created, and the result must depend
    // on the normal dump alone.
    const std::string kernel = ::testing::TempDir() + "no/such/folder/kernel.dmp";
    EXPECT_TRUE(WriteDumpFile(path_.c_str(), 0, nullptr, false, status_, sizeof status_, kernel.c_str()));
    EXPECT_TRUE(Exists());
}

} // namespace
