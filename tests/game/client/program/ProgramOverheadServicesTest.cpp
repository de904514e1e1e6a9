// The overhead display's program services for the player's options and the pointer: a toggle of
// the options tells the option readers which property changed, and without a player, a pointer
// or the overhead texts' table the answers are "nothing".
#include <gtest/gtest.h>

#include <vector>

#include "../../../engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/program/ProgramOverheadDisplayServices.h"

namespace programoverhead_test {

struct OptionReader final : ECM_Game15 {
    void RecvNotice_10000218(std::int32_t property, NoticeObject*, std::int32_t value, bool show) override
    {
        heard.push_back({property, value, show});
    }
    struct Heard {
        std::int32_t property, value;
        bool show;
    };
    std::vector<Heard> heard;
};

TEST(ProgramOverheadServices, aToggleOfTheOptionsTellsTheirReadersAndNothingAnswersWithoutAPlayer)
{
    NoticeTestSources sources;
    ProgramOverheadDisplayServices services;
    OptionReader reader;
    ECM_Game15::Subscribe(ECM_Game15::kId_10000218, &reader);
    services.SendOptionsToggled();
    ASSERT_EQ(reader.heard.size(), 1u);
    EXPECT_EQ(reader.heard[0].property, 0x1000087A);
    EXPECT_EQ(reader.heard[0].value, 0x1000);
    EXPECT_TRUE(reader.heard[0].show);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_10000218, &reader);
    EXPECT_FALSE(services.RequestPlayerOptions(0x40)) << "no player to ask";
    EXPECT_EQ(services.HoveredElement(), nullptr) << "no pointer";
    EXPECT_TRUE(services.NamePrefix().empty()) << "no table for the prefix";
}

} // namespace programoverhead_test
