// The log file of one chat pane: while logging, every line the pane shows is appended to a file
// under the user-data folder as UTF-8 with CR LF (opened, appended and closed per line, so no
// file stays open between lines); "save" writes the pane's current lines to a new file. File
// names come from the pane's log name made safe (SanitizeChatName), the local date and the
// first sequence number whose file does not exist yet. The texts of the names and notices are
// string-table data, handed in as ChatLogTexts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/client/ui/chat/ChatCommandWords.h"

namespace chatui {

inline constexpr std::uint32_t kLastLogSequence = 99998;
// The channels the pane's own notices use.
inline constexpr ChatChannelMask kLogNoticeChannel = 0x8;
inline constexpr ChatChannelMask kLogFailureChannel = 0x1;

struct ChatLogTexts {
    // The date part of a file name (month and day as two digits, the four-digit year).
    std::function<std::u16string(std::int32_t month, std::int32_t day, std::int32_t year)> date;
    // A file name from the log name, the date and the sequence number.
    std::function<std::u16string(const std::u16string& name, const std::u16string& date, std::uint32_t n)> fileName;
    // The first line of a log (start) and of a saved file, with the local date and time.
    std::function<std::u16string(const std::u16string& name, std::int32_t time)> logHeader;
    std::function<std::u16string(const std::u16string& name, std::int32_t time)> saveHeader;
    // The pane's notices: logging started (or already running), stopped, saved.
    std::function<std::u16string(const std::u16string& name, const std::u16string& path)> started;
    std::function<std::u16string(const std::u16string& name, const std::u16string& path)> stopped;
    std::function<std::u16string(const std::u16string& name, const std::u16string& path)> saved;
    // No log file can be made (no free name, or the file does not take its lines); the name of a
    // pane whose log name is empty.
    std::function<std::u16string()> cannotMake;
    std::function<std::u16string()> defaultName;
};

// The texts from string table 0x1000004D.
ChatLogTexts StringTableChatLogTexts();

class ChatPaneLog {
public:
    // A notice for the pane itself (channel, text).
    using Notice = std::function<void(ChatChannelMask, const std::u16string&)>;

    // folder: where the files go (UTF-8, made absolute).
    ChatPaneLog(std::string folder, ChatLogTexts texts);

    bool IsLogging() const { return m_logging; }
    const std::u16string& Path() const { return m_path; }

    // The full path of the first free file name for the log name at that time; empty when
    // every candidate exists.
    std::u16string MakeLogFileName(const std::u16string& logName, std::int32_t now) const;
    // Whether the pane logs afterwards; a header the file does not take leaves logging off.
    bool StartLogging(const std::u16string& logName, std::int32_t now, const Notice& notice);
    // Nothing when not logging.
    void StopLogging(const std::u16string& logName, const Notice& notice);
    // Writes the lines to a new file; logging is unchanged. False, with the failure told to the
    // pane, when no file is made or any line is not written.
    bool SaveToFile(const std::u16string& logName, const std::vector<std::u16string>& lines, std::int32_t now,
                    const Notice& notice);
    // Appends a line while logging; a file that cannot be opened loses the line.
    void WriteLogLine(const std::u16string& text) const;

private:
    std::string m_folder;
    ChatLogTexts m_texts;
    std::u16string m_path;
    bool m_logging = false;
};

} // namespace chatui
