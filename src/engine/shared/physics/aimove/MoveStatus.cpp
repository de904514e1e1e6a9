#include "engine/shared/physics/aimove/MoveStatus.h"

bool IsTerminalMoveStatus(std::uint32_t status)
{
    switch (status) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 9:
    case 10:
    case 12:
    case 14:
    case 17:
    case 25:
    case 26: return true;
    default: return false;
    }
}

bool IsMoveStatusGroupB(std::uint32_t status)
{
    return status == 8 || status == 11;
}
bool IsMoveStatusGroupC(std::uint32_t status)
{
    return status == 5 || status == 18;
}
bool IsMoveStatusGroupD(std::uint32_t status)
{
    return status == 1 || status == 4 || status == 5;
}
bool IsMoveStatusGroupE(std::uint32_t status)
{
    return status == 2 || status == 5;
}
bool IsMoveStatusGroupF(std::uint32_t status)
{
    return status == 3 || status == 4;
}

std::uint32_t ReportedMoveStatus(std::uint32_t status)
{
    return status == 5 || status == 8 || status == 11 || status == 18 ? move_status::kMoving : status;
}
