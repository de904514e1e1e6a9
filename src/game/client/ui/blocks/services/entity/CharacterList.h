// Lookups over the account's character list (as the front end last received it), the generator
// of acceptable random names for character creation and the reader of numbers the player types.
// Every lookup answers false or adds nothing while the list is empty (not yet loaded). Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

// The first character whose id carries kind-2 flag 2 or 3.
bool FindSpecialCharacter(FrontEndCharacter& out);
bool FindCharacterName(InstanceID id, RefWString& out);
// The account's characters, then the chat-channel member menu, then the script natives.
bool FindNameForId(InstanceID id, RefWString& out);
// The account's other characters (with sameClass, those whose id flag 0 equals the local
// player's), inserted sorted without repeats.
void CollectOtherCharacterNames(std::vector<RefWString>& names, bool sameClass);

// Where the script natives' object names come from (the plug-in runtime installs it; null
// removes it). Without one they know no name.
using NativeObjectNameLookup = bool (*)(InstanceID id, RefWString& out);
void SetNativeObjectNameLookup(NativeObjectNameLookup lookup);
// Whether a source other than the built-in one is installed (for the port registry).
bool HasNativeObjectNameLookup();

inline constexpr std::uint32_t kNameGeneratorAttempts = 100;
// Candidates from game script 0x0BE4000F (two keys) or 0x0BE40010 (one key) until the name
// filter accepts one; false after kNameGeneratorAttempts refusals (name holds the last one).
bool GenerateNameFromTwoKeys(std::int32_t keyA, std::int32_t keyB, RefWString& name);
bool GenerateNameFromKey(std::int32_t key, RefWString& name);
// Whether the name filter accepts a candidate (lower-cased, mode 1, the game UI's mode word).
bool IsGeneratedNameAccepted(const RefWString& candidate);

// Leading "0"s are dropped, so "010" is ten and "0x1F" is 0; then the C library's reading with
// the automatic base. Values beyond 32 bits read as 0xFFFFFFFF.
std::uint32_t ParseTypedNumber(const RefWString& text);
