/*
 * Tests a buffer that keeps recent texts and posts them again on request. Texts enter as notices
 * that both the buffer and the recording TextDisplay hear; a replay notice or a direct Replay()
 * makes the buffer send the kept texts through that same notice, where the display records them.
 * The display therefore holds the first posts too and is cleared before a replay. Time comes from
 * a global moved by hand, so ages are exact.
 */
#include "game/client/app/MessageReplayBuffer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/notice/support/NoticeTestSources.h"

namespace replaytest {

// The buffer reads this through ReplayTestNow(). A global keeps its value between tests, so the
// fixture sets it back to 1000.
double g_replayTestNow = 0.0;

double ReplayTestNow()
{
    return g_replayTestNow;
}

StringInfo ReplayTextOf(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

// Records every text-display notice it hears.
class TextDisplay final : public ECM_Text {
public:
    void RecvNotice_00000005(std::uint32_t kind, std::uint32_t argument, StringInfo* text) override
    {
        kinds.push_back(kind);
        arguments.push_back(argument);
        // The notice points at the sender's local StringInfo, so the text is stored here instead
        // of the pointer.
        texts.push_back(text->GetRawLiteral());
    }
    std::vector<std::uint32_t> kinds;
    std::vector<std::uint32_t> arguments;
    std::vector<RefWString> texts;
};

} // namespace replaytest

using namespace replaytest;

class MessageReplayBufferTest : public ::testing::Test {
protected:
    MessageReplayBufferTest() : m_buffer(&ReplayTestNow)
    {
        g_replayTestNow = 1000.0;
        m_buffer.Subscribe();
        ECM_Text::Subscribe(ECM_Text::kId_00000005, &m_display);
    }
    ~MessageReplayBufferTest() override { ECM_Text::Unsubscribe(ECM_Text::kId_00000005, &m_display); }

    // Posts a text the way the chat window receives it: through the notice.
    static void Post(const char16_t* text, std::uint32_t kind = 1, std::uint32_t flag = 0)
    {
        StringInfo info = ReplayTextOf(text);
        ECM_Text::SendNotice_00000005(kind, flag, &info);
    }

    // Declared first, so it is built before the buffer and the display and destroyed after them.
    NoticeTestSources m_sources;
    MessageReplayBuffer m_buffer;
    TextDisplay m_display;
};

TEST_F(MessageReplayBufferTest, onlyKindOneWithFlagZeroShouldBeKept)
{
    struct Case {
        std::uint32_t kind;
        std::uint32_t flag;
        bool kept;
    };
    const Case cases[] = {{1, 0, true}, {2, 0, false}, {0, 0, false}, {1, 1, false}, {1, 0x80000000u, false}};
    for (const Case& c : cases) {
        // Texts kept in earlier rounds stay in the buffer, so a case is judged by how much the
        // count grows.
        const std::uint32_t before = m_buffer.Count();
        Post(u"x", c.kind, c.flag);
        EXPECT_EQ(m_buffer.Count() - before, c.kept ? 1u : 0u) << c.kind << "/" << c.flag;
    }
}

TEST_F(MessageReplayBufferTest, thirteenTextsShouldKeepTheLastTwelveAndReplayThemOldestFirst)
{
    const std::vector<std::u16string> texts = {u"t1", u"t2", u"t3", u"t4",  u"t5",  u"t6", u"t7",
                                               u"t8", u"t9", u"t10", u"t11", u"t12", u"t13"};
    for (const std::u16string& t : texts)
        Post(t.c_str());
    ASSERT_EQ(m_buffer.Count(), MessageReplayBuffer::kCapacity);
    EXPECT_EQ(m_buffer.At(0).text.GetRawLiteral(), RefWString(u"t2"));

    m_display.texts.clear();
    m_display.kinds.clear();
    m_display.arguments.clear();
    ASSERT_TRUE(ECM_Game59::SendNotice_10000005(0));

    ASSERT_EQ(m_display.texts.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        // The thirteenth text pushed out t1, so slot i holds texts[i + 1]: slot 0 is t2 and slot
        // 11 is t13.
        EXPECT_EQ(m_display.texts[i], RefWString(texts[i + 1].c_str())) << i;
        EXPECT_EQ(m_display.kinds[i], 1u);
        EXPECT_EQ(m_display.arguments[i], 0u);
    }
    // The re-posted texts pass the buffer while it is suspended and are not kept again.
    EXPECT_EQ(m_buffer.Count(), 0u);
    EXPECT_FALSE(m_buffer.IsSuspended());
}

// The age limit is inclusive: with the clock at 1030.5, the text from 1000.5 is still replayed.
// Halves are exact in a double, so this edge does not hang on rounding.
TEST_F(MessageReplayBufferTest, textsOlderThanThirtySecondsShouldBeDroppedUnseen)
{
    Post(u"old");
    g_replayTestNow += 0.5;
    Post(u"edge");
    g_replayTestNow += 30.0; // "old" is 30.5 s old, "edge" exactly 30 s
    Post(u"new");
    m_display.texts.clear();

    m_buffer.Replay();

    const std::vector<RefWString> expected = {RefWString(u"edge"), RefWString(u"new")};
    EXPECT_EQ(m_display.texts, expected);
    EXPECT_EQ(m_buffer.Count(), 0u);
}

TEST_F(MessageReplayBufferTest, afterUnsubscribingItShouldNeitherKeepNorReplay)
{
    m_buffer.Unsubscribe();
    Post(u"unheard");
    EXPECT_EQ(m_buffer.Count(), 0u);
    // Called directly because the buffer no longer hears notices. Kind 1 with flag 0 would
    // otherwise be kept, so the null text is what stops it.
    m_buffer.RecvNotice_00000005(1, 0, nullptr); // a notice without text is ignored
    EXPECT_EQ(m_buffer.Count(), 0u);
    m_display.texts.clear();
    EXPECT_FALSE(ECM_Game59::SendNotice_10000005(0));
    EXPECT_TRUE(m_display.texts.empty());
}
