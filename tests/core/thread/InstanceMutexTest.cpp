#include "core/thread/InstanceMutex.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace instancemutextest {

// Runs an InstanceMutex in a child process, which reports its number and holds it until
// told to end.
class ChildInstance {
public:
    ChildInstance(const char* baseName, std::int32_t startNumber)
    {
        int report[2];
        int finish[2];
        if (pipe(report) != 0 || pipe(finish) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(report[0]);
            close(finish[1]);
            std::int32_t number = 0;
            {
                InstanceMutex mutex(baseName, true, startNumber);
                number = mutex.GetNumber();
                if (write(report[1], &number, sizeof number) != sizeof number)
                    _exit(2);
                char c;
                while (read(finish[0], &c, 1) < 0) {
                }
            }
            _exit(0);
        }
        close(report[1]);
        close(finish[0]);
        m_finish = finish[1];
        if (m_pid > 0 && read(report[0], &m_number, sizeof m_number) != sizeof m_number)
            m_number = -1;
        close(report[0]);
    }
    ~ChildInstance() { End(); }

    std::int32_t Number() const { return m_number; }
    void End()
    {
        if (m_pid <= 0)
            return;
        close(m_finish);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_finish = -1;
    std::int32_t m_number = -1;
};

} // namespace instancemutextest

using instancemutextest::ChildInstance;

class InstanceMutexTest : public testsupport::TempHomeTest {};

TEST_F(InstanceMutexTest, twoProcessesTakeNumbersOneAndTwo)
{
    ChildInstance child("QorinClient", 0);
    ASSERT_EQ(child.Number(), 1);

    InstanceMutex mine("QorinClient", true);
    EXPECT_EQ(mine.GetNumber(), 2);
    EXPECT_EQ(std::string(mine.GetFullName().CStr()), "QorinClient_2");
    struct stat info {};
    EXPECT_EQ(stat((m_home.RuntimeDir() + "/QorinClient_2.lock").c_str(), &info), 0);

    child.End(); // the system drops the child's lock with the process
    InstanceMutex again("QorinClient", true);
    EXPECT_EQ(again.GetNumber(), 1);
}

TEST_F(InstanceMutexTest, exactStartNumberThatIsTakenGivesZeroAndHoldsNothing)
{
    ChildInstance child("QorinClient", 1);
    ASSERT_EQ(child.Number(), 1);
    InstanceMutex mine("QorinClient");
    EXPECT_EQ(mine.Acquire(1, nullptr), 0);
    EXPECT_FALSE(mine.IsHeld());
    EXPECT_EQ(mine.Acquire(3, nullptr), 3);
}

TEST_F(InstanceMutexTest, twoObjectsOfOneProcessGetDifferentNumbers)
{
    InstanceMutex first("Chat", true);
    InstanceMutex second("Chat", true);
    EXPECT_EQ(first.GetNumber(), 1);
    EXPECT_EQ(second.GetNumber(), 2);
    first.Release();
    EXPECT_EQ(first.GetNumber(), 0);
    InstanceMutex third("Chat", true);
    EXPECT_EQ(third.GetNumber(), 1);
}

TEST_F(InstanceMutexTest, secondAcquireOnAHeldObjectReturnsTheSameNumber)
{
    InstanceMutex mutex("Log");
    EXPECT_EQ(mutex.Acquire(0, nullptr), 1);
    EXPECT_EQ(mutex.Acquire(0, "Other"), 1);
    EXPECT_EQ(std::string(mutex.GetBaseName().CStr()), "Log");
}

TEST_F(InstanceMutexTest, emptyNameBecomesTheProgramFileName)
{
    InstanceMutex mutex(nullptr);
    EXPECT_EQ(mutex.Acquire(0, ""), 1);
    EXPECT_EQ(std::string(mutex.GetFullName().CStr()), std::string(program_invocation_short_name) + "_1");
}

TEST_F(InstanceMutexTest, nameThatCannotBeALockFileGivesUpWithZero)
{
    InstanceMutex mutex("no/such/folder");
    EXPECT_EQ(mutex.Acquire(0, nullptr), 0);
    EXPECT_FALSE(mutex.IsHeld());
}

TEST_F(InstanceMutexTest, releaseAndDestructionLeaveNoLockFileBehind)
{
    const std::string path = m_home.RuntimeDir() + "/Tidy_1.lock";
    struct stat info {};
    {
        InstanceMutex mutex("Tidy", true);
        ASSERT_EQ(mutex.GetNumber(), 1);
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        mutex.Release();
        EXPECT_NE(stat(path.c_str(), &info), 0) << "released";
        EXPECT_EQ(mutex.Acquire(0, nullptr), 1);
    }
    EXPECT_NE(stat(path.c_str(), &info), 0) << "destroyed";
    ChildInstance child("Tidy", 0);
    ASSERT_EQ(child.Number(), 1);
    child.End();
    EXPECT_NE(stat(path.c_str(), &info), 0) << "another process that ended";
}

TEST_F(InstanceMutexTest, aFileLeftByAProcessThatDiedIsTakenAgain)
{
    // A process killed without Release leaves its file unlocked.
    ASSERT_TRUE(m_home.WriteFile("run/Left_1.lock", ""));
    InstanceMutex mutex("Left", true);
    EXPECT_EQ(mutex.GetNumber(), 1);
    mutex.Release();
    struct stat info {};
    EXPECT_NE(stat((m_home.RuntimeDir() + "/Left_1.lock").c_str(), &info), 0);
}
