/*
 * Registers all query displays together and checks them against the class table in both
 * directions, then checks that unregistering leaves none.
 */
#include "QueryDisplayFixture.h"

#include "game/client/ui/query/QueryDisplays.h"

namespace querytext_test {

TEST_F(QueryTextDisplays, everyQueryClassAndOnlyTheyHaveADisplay)
{
    const std::uint32_t displayed = RegisterQueryDisplays();
    std::uint32_t queries = 0, shown = 0;
    for (const GameUIClassRow& row : kGameUIClassRows) {
        const bool query = row.query == 'q' || row.query == 'p' || row.query == 'l';
        SCOPED_TRACE(row.id);
        if (!query) {
            EXPECT_EQ(FindQueryDisplay(row.id), nullptr) << "only query classes have a display";
            continue;
        }
        ++queries;
        const bool has = FindQueryDisplay(row.id) != nullptr;
        shown += has ? 1 : 0;
        EXPECT_TRUE(has);
    }
    // One number comes from the registration and the other from walking the table, so a display
    // registered for a class without a row would make them differ.
    EXPECT_EQ(shown, displayed);
    EXPECT_EQ(queries, shown);
    UnregisterQueryDisplays();
    for (const GameUIClassRow& row : kGameUIClassRows) EXPECT_EQ(FindQueryDisplay(row.id), nullptr);
}

} // namespace querytext_test
