/*
 * Checks the log sinks that write to a file: when the file is opened, how its name is chosen or
 * changed, and what the lines look like on disk. Tests write to a sink directly or through the log
 * system, then read the file back from a private working directory. The first write opens the
 * file, not the constructor, so names and the pending state can be checked before that. Automatic
 * names carry an instance number that a sink holds while it lives and that other processes
 * respect.
 */
#include "core/log/LogFileSink.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/file/FileSystem.h"
#include "core/log/CapturingLogSink.h"
#include "core/time/Clock.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

using testsupport::SinkRef;

// A private folder (with its own lock folder for instance numbers) as working directory.
class LogFileSinkTest : public testsupport::TempHomeTest {
protected:
    // The tests use relative file names, so the working directory decides where the logs land. It
    // belongs to the whole process, so the old one is remembered before the change and restored in
    // TearDown.
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_oldCwd = cwd;
        ASSERT_EQ(chdir(m_home.Root().c_str()), 0);
    }
    void TearDown() override
    {
        // The log system goes first, so that it lets go of its sinks before the clock is reset and
        // the directory changes.
        LogSystem::Destroy();
        Clock::ResetForTesting();
        ASSERT_EQ(chdir(m_oldCwd.c_str()), 0);
    }

    // A missing file reads as "<missing>", which keeps it apart from an empty one when a
    // comparison fails.
    std::string Read(const std::string& name) const { return m_home.ReadFile(name).value_or("<missing>"); }
    bool Exists(const std::string& name) const { return access(m_home.Path(name).c_str(), F_OK) == 0; }

    std::string m_oldCwd;
};

namespace {

// Gives the name that automatic log names are expected to start with: /x/tests.bin gives "tests".
// If the path has no slash, rfind returns npos and adding 1 wraps round to 0, so the whole path is
// kept.
std::string ProgramBaseName()
{
    std::string path = GetModulePath().CStr();
    path = path.substr(path.rfind('/') + 1);
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

} // namespace

TEST_F(LogFileSinkTest, theFileShouldBeCreatedByTheFirstLineAndTheOldOneDeletedAtOnce)
{
    ASSERT_TRUE(m_home.WriteFile("Script.log", "previous run\n"));
    // The constructor deletes the file of the previous run but creates none, so a run that logs
    // nothing leaves no old lines behind.
    SinkRef<LogFileSink> sink(new LogFileSink("Script.log"));
    EXPECT_FALSE(Exists("Script.log"));
    EXPECT_TRUE(sink->IsPendingOpen());

    // The sink writes each \n as \r\n, which is why the text read back differs from the text
    // passed in.
    EXPECT_EQ(sink->Write(kLogLevelInfo, 0, "first\n"), 1);
    EXPECT_FALSE(sink->IsPendingOpen());
    EXPECT_EQ(sink->Write(kLogLevelInfo, 0, "second\n"), 1);
    // Flushed after every line: complete while the sink is still open.
    EXPECT_EQ(Read("Script.log"), "first\r\nsecond\r\n");
    EXPECT_EQ(std::string(sink->GetFileName().CStr()), "Script.log");
}

TEST_F(LogFileSinkTest, theTimestampedSinkShouldPrefixTheFrameTime)
{
    testsupport::FakeClock fake;
    SinkRef<TimestampedLogFileSink> sink(new TimestampedLogFileSink("Client.log"));
    // Written before Clock::Install, so its stamp is all zeros.
    sink->Write(kLogLevelInfo, 0, "early\n");

    Clock::Install();
    // 12345 milliseconds print as 12.345 seconds, padded to nine digits before the point; adding
    // 1234567 seconds later gives 1234579.345. The stamp shows the frame time, so UpdateFrameClock
    // has to follow each advance of the fake clock.
    fake.AdvanceMilliseconds(12'345);
    UpdateFrameClock();
    sink->Write(kLogLevelInfo, 0, "later\n");
    fake.AdvanceSeconds(1234567.0);
    UpdateFrameClock();
    sink->Write(kLogLevelInfo, 0, "much later\n");

    EXPECT_EQ(Read("Client.log"), "000000000.000: early\r\n"
                                  "000000012.345: later\r\n"
                                  "001234579.345: much later\r\n");
}

TEST_F(LogFileSinkTest, levelMarksShouldNameOnlyErrorAndWarningLinesAndOnlyOnceAsked)
{
    SinkRef<TimestampedLogFileSink> sink(new TimestampedLogFileSink("Client.log"));
    sink->Write(kLogLevelError, 0, "unmarked error\n");
    // The switch works on an open sink and affects only the lines written after it, so one file
    // shows the states before, during and after.
    sink->SetLevelMarks(true);
    for (const std::int32_t level :
         {kLogLevelError, kLogLevelWarning, kLogLevelInfo, kLogLevelRuntime, kLogLevelImportant})
        sink->Write(level, 0, ("level " + std::to_string(level) + "\n").c_str());
    sink->SetLevelMarks(false);
    sink->Write(kLogLevelWarning, 0, "unmarked warning\n");

    // The mark follows the time stamp, whatever the frame time is.
    std::string lines;
    const std::string text = Read("Client.log");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        // A stamp such as "000000000.000: " has 9 + 1 + 3 + 2 = 15 characters, which are skipped
        // here. The final + 1 keeps the newline in the copied part.
        lines += text.substr(at + 15, end - at - 15 + 1);
        at = end + 1;
    }
    EXPECT_EQ(lines, "unmarked error\r\n"
                     "error: level 1\r\n"
                     "warning: level 2\r\n"
                     "level 3\r\n"
                     "level 4\r\n"
                     "level 5\r\n"
                     "unmarked warning\r\n");
}

TEST_F(LogFileSinkTest, switchingToTheSameNameInAnotherCaseShouldKeepTheFile)
{
    SinkRef<LogFileSink> sink(new LogFileSink("Game.log"));
    sink->Write(kLogLevelInfo, 0, "one\n");
    // Names that differ only in case count as the same file, so no switch takes place: the old
    // file gets no note and the next line is added to it.
    EXPECT_TRUE(sink->SetFileName("GAME.LOG"));
    sink->Write(kLogLevelInfo, 0, "two\n");
    EXPECT_EQ(Read("Game.log"), "one\r\ntwo\r\n");
}

TEST_F(LogFileSinkTest, twoSinksOnOneFileShouldKeepEveryLineOnce)
{
    SinkRef<LogFileSink> first(new LogFileSink("Script.log"));
    first->Write(kLogLevelInfo, 0, "one\n");
    // Script.log is open in the first sink by now, so the usual deletion of an old file must not
    // happen. It would take "one" away and leave the first sink writing to a file without a name.
    LogFileSink* second = new LogFileSink("Script.log");
    SinkRef<LogFileSink> secondRef(second);
    // The sinks take turns to show that each one writes at the current end of the file. A sink
    // that kept its own position would write over the other's lines.
    first->Write(kLogLevelInfo, 0, "two\n");
    second->Write(kLogLevelInfo, 0, "three\n");
    first->Write(kLogLevelInfo, 0, "four\n");
    second->Write(kLogLevelInfo, 0, "five\n");
    // The second sink leaves the file the first has open; their lines follow each other.
    EXPECT_EQ(Read("Script.log"), "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n");
}

TEST_F(LogFileSinkTest, switchingToANewNameShouldLeaveANoteInTheOldFile)
{
    SinkRef<LogFileSink> sink(new LogFileSink("old.log"));
    sink->Write(kLogLevelInfo, 0, "before\n");
    // The old file is already open, so it gets a last line that tells a reader where the log goes
    // on.
    EXPECT_TRUE(sink->SetFileName("new.log"));
    sink->Write(kLogLevelInfo, 0, "after\n");
    EXPECT_EQ(Read("old.log"), "before\r\nCreating a new log file at: new.log\r\n");
    EXPECT_EQ(Read("new.log"), "after\r\n");
    EXPECT_EQ(std::string(sink->GetFileName().CStr()), "new.log");
}

TEST_F(LogFileSinkTest, renamingBeforeTheFirstLineShouldOnlyChangeTheName)
{
    SinkRef<LogFileSink> sink(new LogFileSink("first.log"));
    // No file has been opened yet, so there is none to leave a note in, and the sink goes on
    // waiting for its first line.
    EXPECT_TRUE(sink->SetFileName("second.log"));
    EXPECT_TRUE(sink->IsPendingOpen());
    sink->Write(kLogLevelInfo, 0, "x\n");
    EXPECT_FALSE(Exists("first.log"));
    EXPECT_EQ(Read("second.log"), "x\r\n");
}

TEST_F(LogFileSinkTest, aFileThatCannotBeCreatedShouldDropLinesUntilANewNameWorks)
{
    SinkRef<LogFileSink> sink(new LogFileSink("missing-folder/x.log"));
    // The folder does not exist, so opening fails at the first write. The sink then clears its
    // name, and later writes return 0 as well.
    EXPECT_EQ(sink->Write(kLogLevelInfo, 0, "lost\n"), 0);
    EXPECT_TRUE(sink->GetFileName().IsEmpty());
    EXPECT_EQ(sink->Write(kLogLevelInfo, 0, "lost too\n"), 0);

    EXPECT_FALSE(sink->SetFileName(""));
    // A usable name brings the sink back to work. The lines lost before are not written later, so
    // the new file holds only "kept".
    EXPECT_TRUE(sink->SetFileName("ok.log"));
    EXPECT_EQ(sink->Write(kLogLevelInfo, 0, "kept\n"), 1);
    EXPECT_EQ(Read("ok.log"), "kept\r\n");
}

TEST_F(LogFileSinkTest, aSecondConcurrentInstanceShouldGetSuffixTwoAndTheFirstNumberShouldBeFreedAgain)
{
    const std::string base = ProgramBaseName();
    // Plain pointers instead of SinkRef, because the test itself has to choose when each instance
    // number is given back.
    auto* first = new TimestampedLogFileSink(LogFileSink::AutomaticName{}, true);
    auto* second = new TimestampedLogFileSink(LogFileSink::AutomaticName{}, true);
    EXPECT_EQ(std::string(first->GetFileName().CStr()), base + ".log");
    EXPECT_EQ(std::string(second->GetFileName().CStr()), base + "_2.log");
    first->Write(kLogLevelInfo, 0, "a\n");
    second->Write(kLogLevelInfo, 0, "b\n");
    EXPECT_TRUE(Exists(base + ".log"));
    EXPECT_TRUE(Exists(base + "_2.log"));
    // Gives number 1 back while number 2 is still in use. The next sink takes the free number 1
    // rather than going on to 3.
    first->Release();

    auto* third = new TimestampedLogFileSink(LogFileSink::AutomaticName{}, true);
    EXPECT_EQ(std::string(third->GetFileName().CStr()), base + ".log");
    // The new instance starts a fresh file.
    EXPECT_FALSE(Exists(base + ".log"));
    third->Release();
    second->Release();
}

TEST_F(LogFileSinkTest, anotherRunningProcessShouldTakeTheSuffixTwo)
{
    const std::string base = ProgramBaseName();
    // Taken before the fork, so that number 1 is surely in use when the child asks for a name.
    auto* mine = new TimestampedLogFileSink(LogFileSink::AutomaticName{}, true);
    ASSERT_EQ(std::string(mine->GetFileName().CStr()), base + ".log");

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not run on into the test framework. It sends its name through the pipe and
    // ends with _exit, which skips exit handlers and does not flush the stdio buffers copied from
    // the parent. The exit status is 0 only if the whole name was written.
    if (child == 0) {
        close(fds[0]);
        auto* theirs = new TimestampedLogFileSink(LogFileSink::AutomaticName{}, true);
        const RefString name = theirs->GetFileName();
        const ssize_t written = write(fds[1], name.CStr(), name.Length());
        theirs->Release();
        _exit(written == static_cast<ssize_t>(name.Length()) ? 0 : 1);
    }
    // The parent has to close its own write end before it reads; with that end open, read would
    // wait forever if the child ended without writing.
    close(fds[1]);
    char buffer[512] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A failed read returns -1, which must not be used as a length; it becomes an empty string,
    // and the comparison fails.
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), base + "_2.log");
    mine->Release();
}

TEST_F(LogFileSinkTest, theAutomaticNameWithoutNameOnlyShouldLieBesideTheProgram)
{
    const RefString name = MakeProgramLogName(false, 1);
    std::string expected = GetModulePath().CStr();
    // The last dot starts an extension only if it comes after the last slash: in /opt/v1.2/tests
    // it belongs to a folder, and the path is kept whole. With no dot at all, rfind gives npos,
    // which is greater than the slash position, and substr again keeps everything.
    expected = expected.substr(0, expected.rfind('.') > expected.rfind('/') ? expected.rfind('.') : expected.size());
    EXPECT_EQ(std::string(name.CStr()), expected + ".log");
    // Number 1 adds no suffix to the name, while 3 adds "_3".
    EXPECT_EQ(std::string(MakeProgramLogName(true, 3).CStr()), ProgramBaseName() + "_3.log");
}

TEST_F(LogFileSinkTest, createShouldWriteTheProgramLogInTheWorkingDirectory)
{
    LogSystem::Destroy();
    LogSystem::Create(true);
    // Each getter hands out a reference of its own. It keeps the sink alive when the channel is
    // emptied below, and it has to be released at the end.
    LogSink* debugSink = LogGetDebugOutputSink();
    LogSink* fileSink = LogGetFileSink();
    EXPECT_EQ(LogSystem::Get()->GetSinkCount(kLogChannelDefault), 2);
    // Quiet the standard-error sink for this test; the file stays.
    LogRemoveChannel(kLogChannelDefault);
    // Removing the channel took off both sinks, so the file sink has to be added again.
    LogAddSink(kLogChannelDefault, fileSink);
    LogPrintf(LogCategory{}, "Client ready");
    EXPECT_EQ(Read(ProgramBaseName() + ".log"), "000000000.000: Client ready\r\n");
    fileSink->Release();
    debugSink->Release();
}

TEST_F(LogFileSinkTest, linesFromManyThreadsShouldNeverInterleave)
{
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    SinkRef<TimestampedLogFileSink> sink(new TimestampedLogFileSink("threads.log"));
    LogAddSink(kLogChannelDefault, sink.get());

    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each line carries its thread and its index, so that it can be recognised in the file
        // whatever order the threads ran in.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                LogPrintf(LogCategory{}, "thread %d line %d %s", t, i, "payload-payload-payload-payload");
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const std::string content = Read("threads.log");
    std::set<std::pair<int, int>> seen;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = content.substr(start, end - start);
        int thread = -1;
        int index = -1;
        int consumed = 0;
        // sscanf does not count %n, so a result of 2 means that both numbers were read. consumed
        // is set only if the text up to the end of the payload matched as well; comparing it with
        // the line length then refuses characters after it.
        ASSERT_EQ(std::sscanf(line.c_str(), "000000000.000: thread %d line %d payload-payload-payload-payload%n",
                              &thread, &index, &consumed),
                  2)
            << line;
        ASSERT_EQ(static_cast<std::size_t>(consumed), line.size()) << line;
        seen.insert({thread, index});
        start = end + 2;
    }
    // The set keeps a pair once, so 8 threads with 300 lines must give 2400 different pairs, and a
    // lost line makes it smaller.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}
