/*
 * Resolves direction codes against the table and checks two of its entries at compile time.
 */
#include "engine/client/movement/MoveDirectionTable.h"

#include <atomic>

#include "core/log/LogSystem.h"

// Code 128 is cell 127 = 15 * 8 + 7: row 8, column 7, both 0.
static_assert(MoveDirectionTable[128].x == 0.0f && MoveDirectionTable[128].y == 0.0f);
static_assert(MoveDirectionTable[255].x == 1.0f && MoveDirectionTable[255].y == 1.0f);

MoveDirection LookupMoveDirection(std::uint32_t code)
{
    if (code < MoveDirectionTable.size()) return MoveDirectionTable[code];
    static std::atomic<bool> reported{false};
    // exchange returns the previous value, so only the first caller logs, even with several
    // threads.
    if (!reported.exchange(true))
        LogPrintfChannel(2, kLogChannelDefault, "Move direction code %u is out of range; taken as no direction\n", code);
    return MoveDirectionTable[0];
}

bool HasMoveDirection(std::uint32_t code)
{
    return code != 0 && code != 128 && code < MoveDirectionTable.size();
}
