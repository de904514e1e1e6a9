// cmake/pch-checksum.py around a stand-in compiler that writes the header it is asked for and a
// dependency file naming two headers: the checksum two clones in different folders write, and
// what a changed header or a failed compile leaves behind; for g++'s header, a checksum of its
// bytes.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

class PchChecksum : public testsupport::TempHomeTest {
protected:
    PchChecksum()
    {
        // Fails when FAIL is set; otherwise writes -o's file (CONTENT, else the folder, marked when
        // ccache was turned off for it) and -MF's dependency file.
        EXPECT_TRUE(m_home.WriteFile("bin/cc", "#!/bin/sh\n"
                                               "[ -n \"$FAIL\" ] && exit 3\n"
                                               "out=; dep=; prev=\n"
                                               "for a in \"$@\"; do\n"
                                               "  [ \"$prev\" = -o ] && out=$a\n"
                                               "  [ \"$prev\" = -MF ] && dep=$a\n"
                                               "  prev=$a\n"
                                               "done\n"
                                               "echo \"${CONTENT:-made in $PWD}${CCACHE_DISABLE:+ uncached}\" >\"$out\"\n"
                                               "[ -n \"$dep\" ] && printf '%s: %s \\\\\\n %s\\n' \"$out\" \\\n"
                                               "  \"$PWD/../src/a.h\" \"$PWD/../src/b.h\" >\"$dep\"\n"
                                               "exit 0\n"));
        ::chmod(m_home.Path("bin/cc").c_str(), 0755);
        for (const char* clone : {"one", "two"}) {
            const std::string root = clone;
            EXPECT_TRUE(m_home.WriteFile(root + "/src/a.h", "int a;\n"));
            EXPECT_TRUE(m_home.WriteFile(root + "/src/b.h", "int b;\n"));
            std::filesystem::create_directories(m_home.Path(root + "/build"));
        }
    }

    // Runs the script in CLONE's build folder with its folders; the exit code.
    int Compile(const std::string& clone, const std::string& output, const std::string& environment = "")
    {
        const std::string root = m_home.Path(clone);
        // The environment text stands before python3 as shell assignments, so FAIL=1 or
        // CONTENT=same holds for this run only and reaches the compiler through the script. The
        // script's own folders come before "--", the compile command after it. The output name is
        // not quoted, so it must be a plain word.
        const std::string command = "cd '" + root + "/build' && " + environment + " python3 '" +
                                    QORIN_PCH_CHECKSUM_SCRIPT + "' '" + root + "/build' '" + root + "' -- '" +
                                    m_home.Path("bin/cc") + "' -c x.cxx -o " + output + " -MF " + output +
                                    ".d 2>&1";
        const int status = std::system(command.c_str());
        // Unpacks the wait status so that the compiler's own code, such as 3, can be compared; -1
        // means the shell did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A missing checksum and an empty one both read as "", so the tests for absence ask the file
    // system instead.
    std::string Sum(const std::string& clone, const std::string& output) const
    {
        return m_home.ReadFile(clone + "/build/" + output + ".sum").value_or("");
    }
};

TEST_F(PchChecksum, clonesInOtherFoldersWriteOneChecksumAndAChangedHeaderAnother)
{
    ASSERT_EQ(Compile("one", "h.pch"), 0);
    ASSERT_EQ(Compile("two", "h.pch"), 0);
    const std::string first = Sum("one", "h.pch");
    // Without this, two missing checksums would both read as "" and pass as equal.
    EXPECT_EQ(first.size(), 65u) << first;
    EXPECT_EQ(first, Sum("two", "h.pch")) << "the folders are not part of the checksum";
    EXPECT_NE(m_home.ReadFile("one/build/h.pch").value_or("").find(" uncached"), std::string::npos)
        << "clang's header names its clone's files: never taken from ccache";

    // The command stays the same and only the text of b.h changes, a file that the dependency file
    // names.
    ASSERT_TRUE(m_home.WriteFile("two/src/b.h", "int b, c;\n"));
    ASSERT_EQ(Compile("two", "h.pch"), 0);
    EXPECT_NE(Sum("two", "h.pch"), first) << "a header the compile read changed";
}

TEST_F(PchChecksum, aFailedCompileLeavesNoChecksumAndOtherCompilesNone)
{
    // This compile leaves a checksum that can go stale; without it, finding none after the failure
    // would prove nothing.
    ASSERT_EQ(Compile("one", "h.pch"), 0);
    ASSERT_FALSE(Sum("one", "h.pch").empty());
    EXPECT_EQ(Compile("one", "h.pch", "FAIL=1"), 3) << "the compiler's exit code";
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("one/build/h.pch.sum"))) << "a stale checksum would be wrong";

    // An output that is not a precompiled header is still compiled, but gets no checksum.
    ASSERT_EQ(Compile("one", "x.o"), 0);
    EXPECT_TRUE(std::filesystem::exists(m_home.Path("one/build/x.o")));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("one/build/x.o.sum")));
}

TEST_F(PchChecksum, aGccHeadersChecksumFollowsItsBytesAndItsCompileMayComeFromTheCache)
{
    // CONTENT fixes the bytes, so both clones make the same header whatever their folder.
    ASSERT_EQ(Compile("one", "h.gch", "CONTENT=same"), 0);
    ASSERT_EQ(Compile("two", "h.gch", "CONTENT=same"), 0);
    const std::string first = Sum("one", "h.gch");
    EXPECT_EQ(first.size(), 65u) << first;
    EXPECT_EQ(first, Sum("two", "h.gch")) << "the same header in another folder";
    EXPECT_EQ(m_home.ReadFile("one/build/h.gch").value_or(""), "same\n") << "g++'s header is cacheable";

    // The headers in src are untouched, so the new sum can only come from the output's own bytes.
    ASSERT_EQ(Compile("two", "h.gch", "CONTENT=other"), 0);
    EXPECT_NE(Sum("two", "h.gch"), first) << "the header's bytes changed";

    EXPECT_EQ(Compile("two", "h.gch", "FAIL=1"), 3);
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("two/build/h.gch.sum"))) << "a stale checksum would be wrong";
}

} // namespace
