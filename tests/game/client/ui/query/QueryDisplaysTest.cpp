#include "QueryDisplayFixture.h"

#include <set>

#include "game/client/ui/query/QueryDisplays.h"

namespace querytext_test {

TEST_F(QueryTextDisplays, everyQueryClassHasItsDisplayOrIsOnThePendingList)
{
    const std::uint32_t displayed = RegisterQueryDisplays();
    std::size_t pendingCount = 0;
    const std::uint32_t* pending = GetPendingQueryDisplays(pendingCount);
    const std::set<std::uint32_t> waiting(pending, pending + pendingCount);
    EXPECT_EQ(waiting.size(), pendingCount) << "no class is listed twice";
    std::uint32_t queries = 0, shown = 0;
    for (const GameUIClassRow& row : kGameUIClassRows) {
        const bool query = row.query == 'q' || row.query == 'p' || row.query == 'l';
        SCOPED_TRACE(row.id);
        if (!query) {
            EXPECT_EQ(FindQueryDisplay(row.id), nullptr) << "only query classes have a display";
            EXPECT_EQ(waiting.count(row.id), 0u);
            continue;
        }
        ++queries;
        const bool has = FindQueryDisplay(row.id) != nullptr;
        shown += has ? 1 : 0;
        EXPECT_NE(has, waiting.count(row.id) == 1) << "a display, or pending, never both";
    }
    EXPECT_EQ(shown, displayed);
    EXPECT_EQ(queries, shown + pendingCount);
    UnregisterQueryDisplays();
    for (const GameUIClassRow& row : kGameUIClassRows) EXPECT_EQ(FindQueryDisplay(row.id), nullptr);
}

} // namespace querytext_test
