// Statuses of an AI move and the report that tells a requester how its move is doing.
//
// The numbers are the values of the move status enumeration (display names are game data);
// the groups below say which statuses end a move and which are reported under another number.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"

namespace move_status {
inline constexpr std::uint32_t kBegun = 0;
inline constexpr std::uint32_t kStuck = 1;
inline constexpr std::uint32_t kTargetLost = 2;
inline constexpr std::uint32_t kStopped = 3;
inline constexpr std::uint32_t kLeftArea = 4;
inline constexpr std::uint32_t kApproaching = 5;
inline constexpr std::uint32_t kTimedOut = 6;
inline constexpr std::uint32_t kPathFinished = 7;
inline constexpr std::uint32_t kWaitingForPath = 8;
inline constexpr std::uint32_t kExternal = 9;
inline constexpr std::uint32_t kFitFailed = 10;
inline constexpr std::uint32_t kWaitingForTarget = 11;
inline constexpr std::uint32_t kWaypointReached = 13;
inline constexpr std::uint32_t kPathCheckFailed = 14;
inline constexpr std::uint32_t kArrived = 15;
inline constexpr std::uint32_t kRefused = 17;
inline constexpr std::uint32_t kMoving = 18;
} // namespace move_status

// Statuses that end the move (1, 2, 3, 4, 6, 9, 10, 12, 14, 17, 25, 26).
bool IsTerminalMoveStatus(std::uint32_t status);
bool IsMoveStatusGroupB(std::uint32_t status); // 8, 11: waiting
bool IsMoveStatusGroupC(std::uint32_t status); // 5, 18: approaching
bool IsMoveStatusGroupD(std::uint32_t status); // 1, 4, 5
bool IsMoveStatusGroupE(std::uint32_t status); // 2, 5
bool IsMoveStatusGroupF(std::uint32_t status); // 3, 4
// The waiting and approaching statuses (5, 8, 11, 18) reach requesters as 18.
std::uint32_t ReportedMoveStatus(std::uint32_t status);

class Archive;

// What a requester learns about its move (the interpreter's value type 129).
struct MoveStatusReport {
    std::uint32_t status = 0;
    std::uint32_t word = 0;
    InstanceID target = kInvalidEntityInstanceID;
    Vec3 vector;
    std::uint32_t moveId = 0;
    std::vector<std::uint64_t> extra;

    // Status, word, target (8 bytes), vector, move id, then the extra words with their count
    // (checked against the bytes left: a forged count records E_FAIL and keeps none).
    void Serialize(Archive& archive);

    bool IsStatus15() const { return status == move_status::kArrived; }
    bool IsStatus11Or18() const { return status == 11 || status == 18; }
    bool IsOtherStatus() const { return status != 11 && status != 15 && status != 18; }
};
