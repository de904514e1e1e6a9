// StandardErrorCapture: while alive, what anything in the process writes to standard error
// (file descriptor 2: a library's own messages, printed past our log) lands in a private file
// instead of the user's terminal; Finish puts standard error back and hands over the text.
// Standard error is the process's, so a line another thread writes meanwhile is taken too.
#pragma once

#include <string>

namespace platform {

class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // False when standard error could not be taken (it is then left as it was).
    bool IsCapturing() const { return m_saved >= 0; }
    // Restores standard error and returns what was written meanwhile (at most the first
    // kLimit bytes); empty after the first call.
    std::string Finish();

    static constexpr std::size_t kLimit = 64 * 1024;

private:
    int m_saved = -1;
    int m_file = -1;
};

} // namespace platform
