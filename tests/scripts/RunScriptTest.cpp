// scripts/run in a copy of its folder, with a bootstrap that does nothing, a cmake that only
// notes how it was called and a client that only says it ran: what the script asks of CMake
// on a first and a second start.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

class RunScript : public testsupport::TempHomeTest {
protected:
    RunScript()
    {
        std::filesystem::create_directories(m_home.Path("root/scripts"));
        std::filesystem::copy_file(QORIN_RUN_SCRIPT, m_home.Path("root/scripts/run"));
        Executable("root/scripts/bootstrap", "#!/bin/sh\nexit 0\n");
        // A configure run leaves the cache behind, as CMake's does.
        Executable("bin/cmake", "#!/bin/sh\necho \"$*\" >>\"" + m_home.Path("cmake-calls") +
                                    "\"\n"
                                    "if [ \"$1\" = -S ]; then mkdir -p \"$4\" && touch \"$4/CMakeCache.txt\"; fi\n");
        Executable("root/build/src/qorin/qorin", "#!/bin/sh\necho \"client $*\"\n");
        Executable("root/build/tests/integration/qorin_test_world", "#!/bin/sh\necho \"test world $*\"\n");
    }

    void Executable(const std::string& relative, const std::string& content)
    {
        ASSERT_TRUE(m_home.WriteFile(relative, content));
        ::chmod(m_home.Path(relative).c_str(), 0755);
    }

    // The exit code; the output of the run in `output`.
    int Run(std::string& output, const std::string& arguments = "-x")
    {
        const std::string command = "PATH='" + m_home.Path("bin") + ":/usr/bin:/bin' QORIN_BUILD_DIR= '" +
                                    m_home.Path("root/scripts/run") + "' " + arguments + " 2>&1";
        output.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return -1;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Calls() const { return m_home.ReadFile("cmake-calls").value_or(""); }
};

TEST_F(RunScript, shouldConfigureANewBuildFolderOnceAndThenOnlyBuild)
{
    std::string output;
    ASSERT_EQ(Run(output), 0) << output;
    EXPECT_NE(output.find("client -x"), std::string::npos) << output;
    const std::string build = m_home.Path("root/build");
    const std::string configure = "-S " + m_home.Path("root") + " -B " + build + " -G Ninja\n";
    const std::string compile = "--build " + build + " --target qorin\n";
    EXPECT_EQ(Calls(), configure + compile);

    ASSERT_EQ(Run(output), 0) << output;
    EXPECT_EQ(Calls(), configure + compile + compile) << "the second start only builds";

    // A folder whose configure never finished is configured again.
    std::filesystem::remove(build + "/CMakeCache.txt");
    ASSERT_EQ(Run(output), 0) << output;
    EXPECT_EQ(Calls(), configure + compile + compile + configure + compile);
}

TEST_F(RunScript, changedOptionsShouldConfigureAgain)
{
    std::string output;
    ASSERT_EQ(Run(output), 0) << output;
    ASSERT_TRUE(m_home.WriteFile("root/build/.qorin-run-options", "-G Unix Makefiles"));
    ASSERT_EQ(Run(output), 0) << output;
    const std::string calls = Calls();
    std::size_t configures = 0;
    for (std::size_t at = calls.find("-S "); at != std::string::npos; at = calls.find("-S ", at + 1))
        ++configures;
    EXPECT_EQ(configures, 2u) << calls;
}

// Without options a newcomer gets the test world: its program is built and started instead of
// the client alone.
TEST_F(RunScript, withoutOptionsShouldBuildAndStartTheTestWorld)
{
    std::string output;
    ASSERT_EQ(Run(output, ""), 0) << output;
    EXPECT_NE(output.find("test world"), std::string::npos) << output;
    EXPECT_EQ(output.find("client"), std::string::npos) << output;
    const std::string build = m_home.Path("root/build");
    EXPECT_NE(Calls().find("--build " + build + " --target qorin_test_world\n"), std::string::npos) << Calls();
}

} // namespace
