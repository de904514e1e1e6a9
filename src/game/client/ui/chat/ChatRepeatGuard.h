// The chat input's guard against one character typed too often in a row: the twelfth of a run
// within a second is swallowed, and the run's characters still standing directly before the
// caret are deleted (never more than the run counted, never before the text's start), so a run
// broken by backspaces or caret moves deletes only what is there.
#pragma once

#include <cstdint>
#include <string_view>

namespace chatui {

class ChatRepeatGuard {
public:
    static constexpr int kLimit = 10;

    struct Verdict {
        bool swallow = false;
        // How many characters to delete before the caret when swallowed.
        std::uint32_t deleteBefore = 0;
    };

    // The character typed at `now` (seconds); `beforeCaret` is the text before the caret.
    Verdict Type(char16_t c, double now, std::u16string_view beforeCaret);

private:
    double m_runStart = -1.0;
    char16_t m_char = 0;
    std::uint32_t m_count = 0;
};

} // namespace chatui
