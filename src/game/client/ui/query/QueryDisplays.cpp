/*
 * Enters the displays of eight query groups by calling each group's registration and adding up the
 * counts, and takes displays out by registering null for the ids in kGameUIClassRows.
 */
#include "game/client/ui/query/QueryDisplays.h"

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

std::uint32_t RegisterQueryDisplays()
{
    // C++ does not fix the order in which the operands of + are evaluated, so no group may rely on
    // another having been entered before it.
    return RegisterQueryTextDisplays() + RegisterQueryNumberDisplays() + RegisterQueryRefreshDisplays() +
           RegisterQueryValueDisplays() + RegisterQueryCountdownDisplays() + RegisterQueryListDisplays() +
           RegisterQueryCompositeDisplays() + RegisterQueryPanelDisplays();
}

void UnregisterQueryDisplays()
{
    // The ids come from the class table and not from the groups' own tables, so a display is taken
    // out here if its class id has a row there.
    for (const GameUIClassRow& row : kGameUIClassRows) RegisterQueryDisplay(row.id, nullptr);
}
