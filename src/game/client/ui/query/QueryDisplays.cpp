#include "game/client/ui/query/QueryDisplays.h"

#include <iterator>

#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/query/QueryCountdownDisplays.h"
#include "game/client/ui/query/QueryListDisplays.h"
#include "game/client/ui/query/QueryNumberDisplays.h"
#include "game/client/ui/query/QueryRefreshDisplays.h"
#include "game/client/ui/query/QueryTextDisplays.h"
#include "game/client/ui/query/QueryValueDisplays.h"

namespace {

constexpr std::uint32_t kPendingDisplays[] = {
    // Composite list rows (their row classes come with the player record and entity windows).
    0x10000155, 0x10000151, 0x1000022E, 0x10000145, 0x10000149, 0x10000228, 0x1000014E,
    // Panels of children.
    0x1000014D, 0x1000014A, 0x10000027, 0x1000012B, 0x1000012C, 0x1000012E, 0x1000012F, 0x10000234, 0x10000087,
    0x100001D2, 0x10000082,
    // The row that shows a data id (class 0x1000021C) is not built yet.
    0x1000021B,
};

} // namespace

std::uint32_t RegisterQueryDisplays()
{
    return RegisterQueryTextDisplays() + RegisterQueryNumberDisplays() + RegisterQueryRefreshDisplays() +
           RegisterQueryValueDisplays() + RegisterQueryCountdownDisplays() + RegisterQueryListDisplays();
}

void UnregisterQueryDisplays()
{
    for (const GameUIClassRow& row : kGameUIClassRows) RegisterQueryDisplay(row.id, nullptr);
}

const std::uint32_t* GetPendingQueryDisplays(std::size_t& count)
{
    count = std::size(kPendingDisplays);
    return kPendingDisplays;
}
