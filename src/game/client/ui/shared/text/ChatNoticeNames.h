// The chat client's client notices 0x13 (object, flag) and 0x23 (object, other, flag) name a
// character by a word that stands for an object of the chat client; what that object's name is
// only the chat client knows, so it installs the reader here. Every window that compares the
// name reads it through this one reader; without one no name is read and the notices change
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefWString.h"

using ChatNoticeNameReader = bool (*)(std::uint32_t object, RefWString& name);

// Null removes the reader.
void SetChatNoticeNameReader(ChatNoticeNameReader reader);
// False without a reader or when it knows no such object.
bool ReadChatNoticeName(std::uint32_t object, RefWString& name);
