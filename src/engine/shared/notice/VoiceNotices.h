// The voice notices of the chat client: a member's voice state, and a speaker who started or
// stopped talking. Names travel in the notices as UTF-8 text.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

// True when at least one listener was called.
bool FireVoiceStateNotice(const RefWString& memberName, bool enabled);
bool FireTalkingNotice(std::uint32_t number, const RefWString& speakerName, bool talking);
