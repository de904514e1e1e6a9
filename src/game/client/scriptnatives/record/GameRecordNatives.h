// The natives of the game's script records: instance property records, object property sets,
// named record lists, and the game containers and small records (key counters, the map-notes
// bit set, timed tables, id arrays, targets, word records, local time, text pairs), mail
// messages, gameplay options profiles and shortcuts, and plain word-and-flag records; with the
// groups of NamedGameRecordNatives.h, registered together.
#pragma once

#include <cstdint>
#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

std::span<const interp_natives::NativeRow> AuctionListingNativeRows();
std::span<const interp_natives::NativeRow> ObjectPropertySetNativeRows();
std::span<const interp_natives::NativeRow> NamedRecordNativeRows();
std::span<const interp_natives::NativeRow> GameContainerNativeRows();
std::span<const interp_natives::NativeRow> MailMessageNativeRows();
std::span<const interp_natives::NativeRow> GameplayOptionsNativeRows();
std::span<const interp_natives::NativeRow> PlainRecordNativeRows();

// Contributes every group above to the game table; the number of rows refused.
std::uint32_t RegisterGameRecordNatives();

// Hands the private encounter records the attribute keys of the game scripts and the sizes the
// encounters' data fixes.
void InstallPrivateEncounterRules();
