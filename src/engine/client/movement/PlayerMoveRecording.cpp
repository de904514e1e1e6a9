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
    input.directionCode = DirectionCodeForAxes(record.axes[0], record.axes[1]);
    input.heading = Heading(record.headings[0]);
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
