#include "game/client/ui/query/QueryDisplays.h"

#include <iterator>

#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/query/QueryCompositeDisplays.h"
#include "game/client/ui/query/QueryCountdownDisplays.h"
#include "game/client/ui/query/QueryListDisplays.h"
#include "game/client/ui/query/QueryNumberDisplays.h"
#include "game/client/ui/query/QueryPanelDisplays.h"
#include "game/client/ui/query/QueryRefreshDisplays.h"
#include "game/client/ui/query/QueryTextDisplays.h"
#include "game/client/ui/query/QueryValueDisplays.h"

namespace {

constexpr std::uint32_t kPendingDisplays[] = {
    // The row that shows a data id (class 0x1000021C) is not built yet.
    0x1000021B,
};

} // namespace

std::uint32_t RegisterQueryDisplays()
{
    return RegisterQueryTextDisplays() + RegisterQueryNumberDisplays() + RegisterQueryRefreshDisplays() +
           RegisterQueryValueDisplays() + RegisterQueryCountdownDisplays() + RegisterQueryListDisplays() +
           RegisterQueryCompositeDisplays() + RegisterQueryPanelDisplays();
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
