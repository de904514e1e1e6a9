// ChatTextFormatter: the process-wide formatter of chat text, remade for every session so that
// nothing a previous character set up carries over, and told the name-filter level that the
// chat text of the session is checked at. The chat window manager owns its lifetime: Reset at
// the session start, SetFilterLevel once the windows are back, Release when the manager goes.
// Main thread only.
#pragma once

#include <cstdint>

class ChatTextFormatter {
public:
    // The level a new formatter starts with: the client's level when the network object holds
    // none.
    static constexpr std::uint32_t kDefaultFilterLevel = 1;

    // Deletes the process's formatter (when there is one) and makes a new one.
    static void Reset();
    // Deletes the process's formatter; nothing when there is none.
    static void Release();
    // The process's formatter, null outside Reset ... Release.
    static ChatTextFormatter* Get();
    // Passes the level to the process's formatter; false when there is none.
    static bool SetFilterLevel(std::uint32_t level);

    std::uint32_t GetFilterLevel() const { return m_filterLevel; }

private:
    std::uint32_t m_filterLevel = kDefaultFilterLevel;
};
