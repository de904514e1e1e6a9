// The chance line: cleared first, shown only for a level and a pair with a need, its percentage
// and whether it is lit.
#include "game/client/ui/blocks/services/text/ChanceText.h"

#include <gtest/gtest.h>

#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "support/gameui/GameUITestKit.h"

namespace chance_text_test {

// Both sides of the exchange: known, have and need are the answer a test prepares, while level,
// second and first record what the last call asked for.
struct Pair {
    bool known = true;
    std::uint32_t have = 0, need = 0;
    std::uint32_t level = 0, second = 0, first = 0;
};
Pair g_pair;

// have and need are filled in even when the answer is false, so the caller has to go by the return
// value and not by a need of 0.
bool FakePair(std::uint32_t level, std::uint32_t second, std::uint32_t first, std::uint32_t& have, std::uint32_t& need)
{
    g_pair.level = level, g_pair.second = second, g_pair.first = first;
    have = g_pair.have, need = g_pair.need;
    return g_pair.known;
}

class ChanceText : public stringtable_test::TextFixture {
protected:
    static constexpr std::uint32_t kTable = 0x25000065;
    void SetUp() override
    {
        TextFixture::SetUp();
        services.mapped[0x10000065] = kTable;
        // Two pieces around one variable: an empty text, the number, then "%", so 25 shows as
        // "25%".
        AddEntry(services.Table(kTable), 0x01ED1E65, {u"", u"%"}, {0x007C83B5});
        ElementDesc desc = uitest::MakeDesc(0x600, UIElement_Text::kClassNumber, 0, 0, 100, 20);
        // The element needs both states, since the tests tell lit (7) from unlit (11) by its
        // current state.
        uitest::AddStates(desc, {7, 11});
        text = dynamic_cast<UIElement_Text*>(kit.World().Build(desc));
        ASSERT_NE(text, nullptr);
        SetChancePairSource(&FakePair);
        // g_pair is global, so values left by an earlier test are reset here.
        g_pair = Pair{};
    }
    void TearDown() override
    {
        SetChancePairSource(nullptr);
        TextFixture::TearDown();
    }
    std::u16string Shown() const
    {
        const RefWString shown = text->GetText();
        return std::u16string(shown.GetView());
    }
    gameuitest::GameUIElementWorld kit;
    UIElement_Text* text = nullptr;
};

TEST_F(ChanceText, showsThePercentageAndLightsOnlyWhenMoreThanNeededIsHeld)
{
    // The percentage is have * 100 / need and is not capped: 6 of 4 gives 150%. Holding exactly
    // what is needed, 4 of 4, still gives state 11; only more than that gives 7.
    const struct {
        std::uint32_t have, need;
        const char16_t* shown;
        StateID state;
    } cases[] = {
        {1, 4, u"25%", 11},
        {4, 4, u"100%", 11},
        {6, 4, u"150%", 7},
    };
    for (const auto& c : cases) {
        g_pair.have = c.have, g_pair.need = c.need;
        ShowChanceText(text, 12, 3, 5);
        EXPECT_EQ(Shown(), c.shown) << c.have << "/" << c.need;
        EXPECT_EQ(text->GetState(), c.state) << c.have << "/" << c.need;
    }
    EXPECT_EQ(g_pair.level, 12u);
    EXPECT_EQ(g_pair.second, 3u) << "the second option goes before the first";
    EXPECT_EQ(g_pair.first, 5u);
}

TEST_F(ChanceText, levelZeroNoNeedOrNoPairLeaveTheTextEmpty)
{
    // Each row breaks one condition and keeps the other two good.
    const struct {
        std::uint32_t level;
        bool known;
        std::uint32_t need;
    } cases[] = {{0, true, 4}, {3, true, 0}, {3, false, 4}};
    for (const auto& c : cases) {
        // Old text is put back for each row, so an empty result proves that the line was cleared
        // and not merely left alone.
        text->SetLiteralText(RefWString(u"old"));
        g_pair.known = c.known, g_pair.have = 2, g_pair.need = c.need;
        ShowChanceText(text, c.level, 1, 1);
        EXPECT_EQ(Shown(), u"") << "level " << c.level << " need " << c.need;
    }
    // A null element must be accepted; returning at all is the check.
    ShowChanceText(nullptr, 3, 1, 1);
}

} // namespace chance_text_test
