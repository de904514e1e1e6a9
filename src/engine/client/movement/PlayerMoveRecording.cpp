#include "engine/client/movement/PlayerMoveRecording.h"

#include <algorithm>
#include <cmath>

#include "engine/client/movement/MoveDirectionTable.h"
#include "engine/shared/entity/WorldEntity.h"

std::uint32_t DirectionCodeForAxes(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return 128;
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
    const auto column = static_cast<std::uint32_t>(std::lround((x + 1.0f) * 7.0f));
    const auto row = static_cast<std::uint32_t>(std::lround((y + 1.0f) * 8.0f));
    return 1 + 15 * row + column;
}

MoveInput MoveInputFromRecord(const MovementRecord& record)
{
    MoveInput input;
    // The record's first axis runs forward and back (actions 8 and 11), its second to the sides
    // (15 and 4); a direction code's x is the sideways axis and its y the lengthwise one.
    input.directionCode = DirectionCodeForAxes(record.axes[1], record.axes[0]);
    // The move goes the way the player faces as it is made (the record's third heading): a live
    // step of the input movement goes there, and a replay of the move must go the same way.
    input.heading = Heading(record.headings[2]);
    input.turnHeading = Heading(record.headings[1]);
    return input;
}

bool ApplyPlayerMovementRecord(WorldEntity* player, const MovementRecord& record, float dt)
{
    auto* prediction = player != nullptr ? dynamic_cast<CMovePredictionComponent*>(
                                               player->GetComponent(CMovePredictionComponent::kComponentType))
                                         : nullptr;
    return prediction != nullptr && prediction->RecordMove(dt, MoveInputFromRecord(record));
}
