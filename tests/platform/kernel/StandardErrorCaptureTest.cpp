/*
 * Checks an object that redirects file descriptor 2 when constructed, returns the collected text
 * from Finish and then puts the old descriptor back. The descriptor's inode number shows whether
 * the redirection is in place, and a second test bounds how much text is kept.
 */
#include "platform/kernel/StandardErrorCapture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The identity of what descriptor 2 is now, to see that it is put back.
ino_t StandardErrorIdentity()
{
    struct stat status {};
    // 0 stands for a failed fstat.
    return ::fstat(2, &status) == 0 ? status.st_ino : 0;
}

TEST(StandardErrorCapture, shouldTakeWhatIsWrittenToTheDescriptorAndPutStandardErrorBack)
{
    const ino_t before = StandardErrorIdentity();
    std::string text;
    {
        platform::StandardErrorCapture capture;
        ASSERT_TRUE(capture.IsCapturing());
        EXPECT_NE(StandardErrorIdentity(), before);
        // Both ways a library prints: the C stream and the bare descriptor.
        std::fprintf(stderr, "ALSA lib pcm.c: Unknown PCM default\n");
        const char line[] = "AL lib: (EE) could not open\n";
        // stderr is unbuffered by default, so the fprintf text has already reached the descriptor
        // and comes first in the result.
        ASSERT_EQ(::write(2, line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)));
        text = capture.Finish();
        EXPECT_FALSE(capture.IsCapturing());
        // Finishing twice is allowed; the second call has nothing left to return.
        EXPECT_EQ(capture.Finish(), "");
    }
    EXPECT_EQ(text, "ALSA lib pcm.c: Unknown PCM default\nAL lib: (EE) could not open\n");
    EXPECT_EQ(StandardErrorIdentity(), before);
}

TEST(StandardErrorCapture, shouldKeepOnlyTheFirstPartOfAFlood)
{
    platform::StandardErrorCapture capture;
    ASSERT_TRUE(capture.IsCapturing());
    const std::string block(1000, 'x');
    // Nothing calls Finish during this loop, so the capture must accept every full block without
    // stalling the writer, even past the limit. The surplus of at least 5000 bytes is then
    // dropped.
    for (std::size_t written = 0; written < platform::StandardErrorCapture::kLimit + 5000; written += block.size())
        ASSERT_EQ(::write(2, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    EXPECT_EQ(capture.Finish().size(), platform::StandardErrorCapture::kLimit);
}

} // namespace
