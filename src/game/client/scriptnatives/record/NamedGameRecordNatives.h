// Game record natives: the static math class (clamps, a rotation about z), the tests of the
// process mode word, two integer property reads with a default on a world object, the classes
// whose natives always answer false, and the named game data records and their lists
// (ValueRecord 1967, KeyedValueRecord 1968, their lists 1969 and 2051, and the script-filled
// record 3680); and the placement grid with its Poisson-disc scattering (4078).
//
// Every native checks the argument count and resolves its receiver and handle arguments with
// the typed resolve; a failure returns status 3 with nothing changed. The element natives of
// the two lists refuse an index at or past the element count the same way.
#pragma once

#include <cstdint>
#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace game_record_natives {

inline constexpr std::uint32_t kValueRecordType = 1967;
inline constexpr std::uint32_t kKeyedValueRecordType = 1968;
inline constexpr std::uint32_t kKeyedValueRecordListType = 1969;
inline constexpr std::uint32_t kValueRecordListType = 2051;
inline constexpr std::uint32_t kScriptFilledRecordType = 3680;

// The two world-object properties class 3703 reads (1 without them).
inline constexpr std::uint32_t kObjectIntProperty1 = 0x10001011;
inline constexpr std::uint32_t kObjectIntProperty2 = 0x100054BD;

std::span<const interp_natives::NativeRow> Rows();

} // namespace game_record_natives

// The spacing grid natives and the static point scattering (class 4078).
std::span<const interp_natives::NativeRow> GamePlacementNativeRows();

// The packed counter natives (classes 3083, 3110) and the weighted rotation queue (3903).
std::span<const interp_natives::NativeRow> GameCounterNativeRows();

// The wide-string utilities (class 3295), the indexed text map (3103) and the vector
// comparison (2107). The repeat natives refuse a result longer than this many UTF-16 units.
inline constexpr std::uint64_t kMaxRepeatedTextUnits = 1u << 20;
std::span<const interp_natives::NativeRow> GameTextNativeRows();

// The key set utilities (class 3325).
std::span<const interp_natives::NativeRow> GameKeySetNativeRows();

// The PropertyMap natives (class 3621).
std::span<const interp_natives::NativeRow> GamePropertyMapNativeRows();

// The indexed tables of the map point registry (class 2479).
std::span<const interp_natives::NativeRow> GameLocationStoreNativeRows();

// The enumeration iterator (class 2760), the query parameter list (4067), the located record
// (3461) and the sample list (3911).
std::span<const interp_natives::NativeRow> GameEnumerationNativeRows();

// The entity info record natives (class 2397).
std::span<const interp_natives::NativeRow> GameEntityInfoNativeRows();

// The small game record natives (classes 3346, 3740, 1990, 2032, 2031, 2050, 2049, 3181,
// 2052 and 2745).
std::span<const interp_natives::NativeRow> GameSmallRecordNativeRows();

// The house permission natives (classes 1980 and 1981).
std::span<const interp_natives::NativeRow> GameHouseNativeRows();

// The static property value natives (class 3176).
std::span<const interp_natives::NativeRow> GamePropertyValueNativeRows();

// The property bundle natives (class 2567).
std::span<const interp_natives::NativeRow> GamePropertyBundleNativeRows();

// The private encounter info natives (class 2628), the encounter filter (2715) and the medal
// records (3885, 3785).
std::span<const interp_natives::NativeRow> GamePrivateEncounterNativeRows();

// The private encounter summary (class 2617) and its members (439).
std::span<const interp_natives::NativeRow> GameEncounterNativeRows();

// The records scripts fill for the UI: player list entries (class 435), fellowship listings
// (463), dual-id records (444) and text pairs (1936).
std::span<const interp_natives::NativeRow> GameScriptFilledRecordNativeRows();

// The cinematic keyframe (class 424) and scene (427) natives.
std::span<const interp_natives::NativeRow> GameCinematicNativeRows();
// Game info blocks (class 458) and their entries (457).
std::span<const interp_natives::NativeRow> GameInfoBlockNativeRows();
// One-field natives of plain records (classes 288, 299, 300, 392, 395, 405, 406, 408, 411, 459).
std::span<const interp_natives::NativeRow> GameRecordFieldNativeRows();
// The short duration text (class 416) and the link text builders (class 3248).
std::span<const interp_natives::NativeRow> GameTextBuilderNativeRows();
// The client request message (class 422).
std::span<const interp_natives::NativeRow> GameClientRequestNativeRows();
// The targeting objects: reach query request (398), target filters (417, 420, 421, 464), placed
// objects (423).
std::span<const interp_natives::NativeRow> GameTargetingNativeRows();
// A new request of the game UI with its two words (one reference, the caller's), its kind
// derived from its flags and the game scripts told about it; null when it cannot be made.
class ClientRequestMessage;
ClientRequestMessage* NewClientRequest(std::uint32_t a, std::uint32_t b);
