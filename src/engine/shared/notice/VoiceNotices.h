// The voice notices of the chat client, raised as client notices: 0x13 says whether a member's
// voice is enabled, 0x23 that a speaker started or stopped talking. Names travel in the notices as
// UTF-8 text; listeners compare them with a player's name ignoring case.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

// True when at least one listener was called.
bool FireVoiceStateNotice(const RefWString& memberName, bool enabled);
bool FireTalkingNotice(std::uint32_t number, const RefWString& speakerName, bool talking);
