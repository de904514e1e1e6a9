// Runs the datarc command-line tool on archives the tests build, and checks what it prints
// and its exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveBuilder.h"
#include "RawArchive.h"
#include "support/TempHome.h"

// POSIX leaves it to the program to declare environ. It is passed to posix_spawn so that the tool
// runs with the environment of the test.
extern char** environ;

namespace datarctest {

// What one run of the tool left behind. The exit code stays -1 when the tool could not be started
// or was ended by a signal, a value that none of the expected statuses (0, 1 or 2) can match.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that does not exist reads as an empty string, since ReadFileBytes returns no bytes for
// it.
std::string Slurp(const std::string& path)
{
    const rawdat::Bytes bytes = rawdat::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace datarctest

using datarctest::Contains;
using rawdat::Bytes;

// Starts the real tool as a child process. Arguments go in as a list with no shell between, so
// paths need no quoting, and both output streams come back as strings.
class DatarcToolTest : public ::testing::Test {
protected:
    // Sends the child's stdout and stderr to two files and reads them after it has exited. With
    // pipes the test would have to drain them while the tool runs, or a large output such as the
    // 50,000 bytes of one test could block it.
    datarctest::RunResult Run(const std::vector<std::string>& args)
    {
        const std::string outPath = home.Path("datarc.out");
        const std::string errPath = home.Path("datarc.err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC matters because the runs of one test share these two files: without it, the tail
        // of a longer earlier output would show up in a shorter later one.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> all{QORIN_DATARC_PATH};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers refer to the strings in all, so that vector must not change or go away
        // before posix_spawn has returned. It was filled completely before this loop for the same
        // reason.
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        // The argument list has no count; the null pointer marks its end.
        argv.push_back(nullptr);
        datarctest::RunResult result;
        pid_t pid = 0;
        // posix_spawn returns the error number itself and does not report through errno. It takes
        // the path as given and does not search PATH.
        const int error = posix_spawn(&pid, QORIN_DATARC_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) return result;
        int status = 0;
        // WEXITSTATUS has a meaning only for a normal exit, so a crash returns early with exitCode
        // still -1.
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return result;
        result.exitCode = WEXITSTATUS(status);
        result.out = datarctest::Slurp(outPath);
        result.err = datarctest::Slurp(errPath);
        return result;
    }

    std::string Path(const std::string& name) const { return home.Path(name); }

    testsupport::TempHome home;
};

// Runs the same round trip once for each engine version; the parameter is the text passed to
// --engine.
class DatarcRoundTripTest : public DatarcToolTest, public ::testing::WithParamInterface<const char*> {};

// Takes one archive through its life using nothing but the tool. Every step is a separate process,
// so whatever a later step sees must have reached the disk in an earlier one.
TEST_P(DatarcRoundTripTest, createAddListGetAndRemoveShouldRoundTrip)
{
    const char* engine = GetParam();
    {
        const std::string archive = Path("rt.dat");
        auto r = Run({"create", archive, "--engine", engine, "--block-size", "256", "--game-version", "7",
                      "--initial-size", "0x10000"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The inputs cover three cases: bytes that vary too much to compress well, 50,000 equal
        // bytes that shrink a lot, and a file of length 0.
        const Bytes plain = rawdat::Pattern(3000, 5);
        const Bytes repetitive(50000, 'a');
        ASSERT_TRUE(rawdat::WriteFileBytes(Path("plain.bin"), plain));
        ASSERT_TRUE(rawdat::WriteFileBytes(Path("rep.bin"), repetitive));
        ASSERT_TRUE(rawdat::WriteFileBytes(Path("empty.bin"), {}));
        // The id is given here as 0x10 and further down as 16: both notations must reach the same
        // file.
        ASSERT_EQ(Run({"add", archive, "0x10", Path("plain.bin"), "--version", "3", "--iteration", "9"}).exitCode, 0);
        r = Run({"add", archive, "17", Path("rep.bin"), "--compress"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(Run({"add", archive, "18", Path("empty.bin")}).exitCode, 0);

        r = Run({"ls", archive});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Version 112 stores new data as extent lists ("x"), version 111 as chains.
        const std::string kind = std::string(engine) == "112" ? "x" : "-";
        // Reads as id, version 3, a dash for not compressed, the storage kind, the stored size,
        // the uncompressed size and iteration 9. The two sizes agree because the file was stored
        // plain.
        EXPECT_TRUE(Contains(r.out, "0x00000010     3 -" + kind + "          3000       3000          9")) << r.out;
        // A z marks compressed data. The version is 1 because this add passed no --version.
        EXPECT_TRUE(Contains(r.out, "0x00000011     1 z" + kind)) << r.out;
        EXPECT_TRUE(Contains(r.out, "     50000 ")) << "the uncompressed size\n" << r.out;
        EXPECT_TRUE(Contains(r.out, "iteration record")) << r.out;
        EXPECT_TRUE(Contains(r.out, "version stamp")) << r.out;

        r = Run({"get", archive, "16", Path("got.bin")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(rawdat::ReadFileBytes(Path("got.bin")), plain);
        // Without an output path the content goes to stdout. The comparison is exact, so any extra
        // message or line break there would fail.
        r = Run({"get", archive, "17"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, std::string(50000, 'a'));

        r = Run({"info", archive});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(Contains(r.out, "magic                0x00005442")) << r.out;
        EXPECT_TRUE(Contains(r.out, std::string("engineVersion        ") + engine)) << r.out;
        EXPECT_TRUE(Contains(r.out, "gameVersion          7")) << r.out;
        EXPECT_TRUE(Contains(r.out, "blockSize            256")) << r.out;
        EXPECT_TRUE(Contains(r.out, "dataFileId           0x01030000:0x00000000 (kind general)")) << r.out;
        EXPECT_TRUE(Contains(r.out, "closeMarker          present")) << r.out;

        r = Run({"rm", archive, "16"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // A second get after rm has to fail, and the message names the id in hex although it was
        // given in decimal.
        r = Run({"get", archive, "16"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, "file 0x00000010 is not in")) << r.err;
        // Checking last shows that freeing the blocks of the removed file left the archive
        // consistent.
        r = Run({"check", archive});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_TRUE(Contains(r.out, "ok: ")) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(EngineVersions, DatarcRoundTripTest, ::testing::Values("111", "112"));

// Sets the stamps and the user word through the controller, then compares them with what the tool
// prints. The controller closes the archive in the inner scope, so the tool reads a finished file.
TEST_F(DatarcToolTest, infoShouldPrintTheHeaderAndTheStamps)
{
    datfiletest::Deterministic deterministic;
    {
        SimpleDiskController c;
        ASSERT_TRUE(c.InitFile(datfiletest::CreateParams(home.Root(), "s.dat", datfiletest::BuildOptions())));
        ASSERT_TRUE(c.SetDatStamp({0x11223344, 0x5566, 0x7788, 0x0807060504030201ull}, 42));
        ASSERT_TRUE(c.WriteStampFile({1, 2, 3, 4}));
        ASSERT_TRUE(c.SetExtentStamp({GUID{}, 0, 3}));
        c.SetHeaderUserWord(0xABCD);
        ASSERT_TRUE(datfiletest::SaveBytes(c, 5, Bytes(10, 1)));
        ASSERT_TRUE(c.Close());
    }
    const auto r = Run({"info", Path("s.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The stamp's 64-bit word is stored little-endian, so its bytes print in that order.
    EXPECT_TRUE(Contains(r.out, "stamp                11223344-5566-7788-0102-030405060708 : 42")) << r.out;
    EXPECT_TRUE(Contains(r.out, "userWord             0x0000ABCD")) << r.out;
    // The 4 is the 64-bit word of the stamp. Its low byte comes first in the text, which gives
    // 0400 and not 0004.
    EXPECT_TRUE(Contains(r.out, "stampFile            00000001-0002-0003-0400-000000000000 : 0")) << r.out;
    EXPECT_TRUE(Contains(r.out, "extentStamp          {00000000-0000-0000-0000-000000000000} index 0 count 3"))
        << r.out;
    EXPECT_TRUE(Contains(r.out, "versionStamp.text    \"test-1\" (valid)")) << r.out;
    EXPECT_TRUE(Contains(r.out, "iterationRecord      0 values")) << r.out;
    EXPECT_TRUE(Contains(r.out, "fixupTable           none")) << r.out;
    // The single saved file, id 5, and the four reserved records make five entries.
    EXPECT_TRUE(Contains(r.out, "files                5 (4 reserved records)")) << r.out;
}

// One bad invocation: its arguments ("@" stands for the test folder), exit status and the
// part of the message on stderr that says what is wrong.
struct BadCall {
    // Also becomes the suffix of the test name, so it must be unique in the table and consist of
    // letters and digits only.
    const char* name;
    std::vector<std::string> args;
    // 2 for a call that is wrong in itself, such as a bad id or option; 1 for a well-formed call
    // that fails on the files it names.
    int exitCode;
    const char* message;
};

class DatarcBadCallTest : public DatarcToolTest, public ::testing::WithParamInterface<BadCall> {};

// Sets up one good archive holding file 1, one file too short for a header, one archive with a bad
// magic and an input file, then runs a single bad call. The archives are compared afterwards,
// since a refusal must not leave a partial change.
TEST_P(DatarcBadCallTest, shouldGiveAClearMessageAndNonZeroStatus)
{
    ASSERT_TRUE(datfiletest::BuildArchive(home.Root(), "a.dat", {{1, 1, 0, Bytes(10, 1), false}}));
    ASSERT_TRUE(rawdat::WriteFileBytes(Path("short.dat"), Bytes(100, 0)));
    Bytes image = rawdat::ReadFileBytes(Path("a.dat"));
    // Byte 321 is the second byte of the little-endian magic at 320, so 0x5442 turns into 0x5542,
    // the value the BadMagic case expects in the message.
    image[321] = 0x55;
    ASSERT_TRUE(rawdat::WriteFileBytes(Path("magic.dat"), image));
    ASSERT_TRUE(rawdat::WriteFileBytes(Path("in.bin"), Bytes(10, 2)));
    const Bytes before = rawdat::ReadFileBytes(Path("a.dat"));
    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
        // Drops the "@/" and puts the rest under the test folder: "@/a.dat" becomes Path("a.dat").
        // The paths cannot stand in the table itself because the folder exists only once the
        // fixture does.
        if (arg.size() > 1 && arg[0] == '@') arg = Path(arg.substr(2));
        args.push_back(arg);
    }
    const auto r = Run(args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
    EXPECT_TRUE(Contains(r.err, GetParam().message)) << r.err;
    EXPECT_EQ(rawdat::ReadFileBytes(Path("magic.dat")), image) << "a damaged archive is not changed";
    EXPECT_EQ(rawdat::ReadFileBytes(Path("a.dat")), before) << "a refused call changes nothing";
}

// The ids sit just outside what is allowed: 12x has a trailing letter, 0x1FFFFFFFF needs 33 bits,
// 0 is below the first id and 0xFFFF0001 belongs to the archive's own records. Id 99 is well
// formed but not in the archive, and its message shows it as 0x00000063.
const BadCall kBadCalls[] = {
    {"NoArguments", {}, 2, "usage: datarc"},
    {"UnknownCommand", {"frobnicate", "@/a.dat"}, 2, "unknown command 'frobnicate'"},
    {"MissingArchive", {"ls"}, 2, "ls takes one archive path"},
    {"IdNotANumber", {"get", "@/a.dat", "12x"}, 2, "bad file id '12x'"},
    {"IdTooLarge", {"get", "@/a.dat", "0x1FFFFFFFF"}, 2, "bad file id '0x1FFFFFFFF'"},
    {"IdZero", {"get", "@/a.dat", "0"}, 2, "file ids start at 1"},
    {"AddReservedId", {"add", "@/a.dat", "0xFFFF0001", "@/in.bin"}, 2, "reserved for the archive's own records"},
    {"RemoveReservedId", {"rm", "@/a.dat", "0xFFFF0001"}, 2, "reserved for the archive's own records"},
    {"VersionZero", {"add", "@/a.dat", "7", "@/in.bin", "--version", "0"}, 2, "expected 1 to 65535"},
    {"UnknownOption", {"add", "@/a.dat", "7", "@/in.bin", "--bogus"}, 2, "unknown option '--bogus'"},
    {"OptionWithoutValue", {"add", "@/a.dat", "7", "@/in.bin", "--iteration"}, 2, "needs a value"},
    {"Engine110", {"create", "@/n.dat", "--engine", "110"}, 2, "engine versions 111 and 112"},
    {"OddBlockSize", {"create", "@/n.dat", "--block-size", "1023"}, 2, "multiple of 4"},
    {"CreateOverExisting", {"create", "@/a.dat"}, 1, "already exists"},
    {"MissingInput", {"add", "@/a.dat", "7", "@/missing.bin"}, 1, "cannot read"},
    {"MissingArchiveFile", {"ls", "@/missing.dat"}, 1, "No such file or directory"},
    {"ShortFile", {"info", "@/short.dat"}, 1, "shorter than the 424-byte file header"},
    {"BadMagic", {"check", "@/magic.dat"}, 1, "bad magic 0x00005542"},
    {"GetMissingId", {"get", "@/a.dat", "99"}, 1, "file 0x00000063 is not in"},
    {"RemoveMissingId", {"rm", "@/a.dat", "99"}, 1, "file 0x00000063 is not in"},
    {"UnwritableOutput", {"get", "@/a.dat", "1", "@/no/such/dir/out.bin"}, 1, "cannot write"},
};

// The last argument names the cases after the table entries, so a failure shows a name such as
// BadMagic and not an index.
INSTANTIATE_TEST_SUITE_P(Calls, DatarcBadCallTest, ::testing::ValuesIn(kBadCalls),
                         [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

// Damages one file of five and expects check to report that one alone, change nothing and leave
// the other files readable.
TEST_F(DatarcToolTest, checkShouldNameTheDamagedFileAndPassTheOthers)
{
    // A raw version-111 archive: files 1, 2, 4 and 5 in one block each, file 3 chained over
    // three blocks.
    rawdat::RawImage image;
    image.engineVersion = 111;
    image.gameVersion = 7;
    image.dataFileIdHigh = 0x01030000;
    std::vector<rawdat::RawEntry> entries;
    for (std::uint32_t id : {1u, 2u})
        entries.push_back(image.AddFile(id, rawdat::Pattern(100, id), false));
    // Three blocks of 1032 bytes carry 1024 bytes of content each, 3072 in all, so 2500 bytes need
    // the third block and the chain has links to follow.
    const rawdat::RawChild chain = image.AddChained(rawdat::Pattern(2500, 3), {1032, 1032, 1032});
    rawdat::RawEntry chained;
    chained.fileId = 3;
    chained.dataOffset = chain.offset;
    // dataSize is the size of the first block, link included, while size is the length of the
    // content over the whole chain.
    chained.dataSize = chain.size;
    chained.size = 2500;
    entries.push_back(chained);
    for (std::uint32_t id : {4u, 5u})
        entries.push_back(image.AddFile(id, rawdat::Pattern(100, id), false));
    const rawdat::RawChild root = image.AddNode(entries, {});
    // The image does not learn its root from AddNode. Both fields must be set before Finish, which
    // copies them into the header.
    image.rootOffset = root.offset;
    image.rootSize = root.size;
    image.AddFreeChain({1024});
    Bytes bytes = image.Finish();
    ASSERT_TRUE(rawdat::WriteFileBytes(Path("d.dat"), bytes));
    // The intact archive has to pass first, so that the failure below can be put down to the one
    // changed bit.
    auto r = Run({"check", Path("d.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "ok: 5 files read")) << r.out;

    // File 3's first link with bit 0 set: stored data never carries a free-block link.
    rawdat::Put32(bytes, chain.offset + 4, rawdat::Get32(bytes, chain.offset + 4) | 1);
    ASSERT_TRUE(rawdat::WriteFileBytes(Path("d.dat"), bytes));
    r = Run({"check", Path("d.dat")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.out, "file 0x00000003: damaged archive")) << r.out;
    EXPECT_FALSE(Contains(r.out, "file 0x00000002")) << r.out;
    EXPECT_TRUE(Contains(r.out, "damaged: 1 problems")) << r.out;
    EXPECT_EQ(rawdat::ReadFileBytes(Path("d.dat")), bytes);
    r = Run({"get", Path("d.dat"), "3"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "cannot read file 0x00000003")) << r.err;
    // File 2 lies in its own block and must still come out whole from the damaged archive.
    r = Run({"get", Path("d.dat"), "2", Path("two.bin")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(rawdat::ReadFileBytes(Path("two.bin")), rawdat::Pattern(100, 2));
}
