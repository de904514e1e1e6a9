// The records that recur in the chat service's messages, each with one routine for both
// directions: texts, byte buffers, text and number lists, and the counts of the counted
// entry lists.
//
// Readers check every count against the bytes left before anything is allocated and record
// E_FAIL in the archive on the first short read; a list whose count is refused stays as it
// was, a list whose elements fail to read is emptied.
#pragma once

#include <cstdint>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"

class Archive;

// Variable-length count, then that many UTF-16 units.
void SerializeChatText(Archive& archive, RefWString& text);
// A 32-bit length, then the bytes. Reading fills a fresh buffer, so bytes shared with
// another holder are never overwritten.
void SerializeChatBytes(Archive& archive, BufferSlice& bytes);
// Variable-length count, then the texts.
void SerializeChatTextList(Archive& archive, std::vector<RefWString>& list);
// Variable-length count, then 32-bit numbers.
void SerializeChatNumberList(Archive& archive, std::vector<std::uint32_t>& list);
// The 32-bit count of a counted entry list. Writing writes count; reading reads it and
// refuses (E_FAIL, false) a count whose smallest entries would not fit in the bytes left.
bool SerializeChatListCount(Archive& archive, std::uint32_t& count, std::uint32_t minEntryBytes);
