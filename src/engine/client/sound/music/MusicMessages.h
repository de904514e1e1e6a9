// Where the music code sends what it has to tell the player: parse errors with their line
// and column, missing files, refused encodings and the element limit. The game layer routes
// these to its message scripts; without a sink they are dropped.
#pragma once

#include <cstdint>

class StringInfo;

namespace music {

// The music string table and the message ids the scripts expect.
inline constexpr std::uint32_t kMusicStringTable = 0x10000069;
inline constexpr std::uint32_t kMessageParseError = 0x1000033A;
inline constexpr std::uint32_t kMessageTooManyElements = 0x10000341;
inline constexpr std::uint32_t kMessageFileNotFound = 0x10000342;
inline constexpr std::uint32_t kMessageInvalidEncoding = 0x1000044D;

class MusicMessageSink {
public:
    // info is null for a message without text (the element limit).
    virtual void ShowMusicMessage(std::uint32_t messageId, const StringInfo* info) = 0;

protected:
    ~MusicMessageSink() = default;
};

// A StringInfo naming token in the music table, with the integer variables LINE and COLUMN.
StringInfo MusicTextAt(const char* token, std::int32_t line, std::int32_t column);

} // namespace music
