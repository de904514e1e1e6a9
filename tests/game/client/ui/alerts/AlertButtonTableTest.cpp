#include "game/client/ui/alerts/AlertButtonTable.h"

#include <gtest/gtest.h>

// The table: 58 ids in order, each once; an id it does not list finds nothing; the shared offer
// button and the id whose button comes with its parameters.
TEST(AlertButtonTables, listsTheFiftyEightIdsOnceInOrderAndNothingElse)
{
    const auto rows = AlertButtonRows();
    ASSERT_EQ(rows.size(), 58u);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].alertId, rows[i].alertId) << i;
    for (const AlertButtonRow& row : rows) {
        ASSERT_NE(FindAlertButtonRow(row.alertId), nullptr) << row.alertId;
        EXPECT_EQ(FindAlertButtonRow(row.alertId)->buttonElement, row.buttonElement);
    }
    for (std::uint32_t id : {0u, 2u, 3u, 65u, 69u, 76u, 1000u}) EXPECT_EQ(FindAlertButtonRow(id), nullptr) << id;
    for (std::uint32_t offer : {45u, 46u, 47u, 49u, 50u, 51u, 54u, 56u, 59u}) {
        EXPECT_EQ(FindAlertButtonRow(offer)->buttonElement, 0x10002346u) << offer;
        EXPECT_EQ(FindAlertButtonRow(offer)->binding, AlertBindingKind::Stateful) << offer;
    }
    EXPECT_EQ(FindAlertButtonRow(22)->buttonElement, 0u) << "given by the parameters";
    EXPECT_EQ(FindAlertButtonRow(13)->binding, AlertBindingKind::Generic);
    EXPECT_EQ(FindAlertButtonRow(1)->binding, AlertBindingKind::None);
}
