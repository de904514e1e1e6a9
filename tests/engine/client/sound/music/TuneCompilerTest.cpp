/*
 * Compiles short ABC texts and checks the timed events that come out, or the single report given
 * when a text is refused. The fixture writes each text to a file in the temporary home, parses it
 * with a reader and hands the tune to a compiler. Reader and compiler report to the same sink, so
 * a test sees a problem from either stage. An event's delay counts from the event before it, not
 * from the start of the song.
 */
#include "engine/client/sound/music/TuneCompiler.h"

#include <gtest/gtest.h>

#include "MusicTestSupport.h"

using music::CompiledSong;
using music::MakeNoteKey;
using music::SongEvent;
using namespace musictest;

namespace {

class TuneCompilerTest : public testsupport::TempHomeTest {
protected:
    // Gives null both when the text does not parse and when the compiler refuses the tune; m_sink
    // tells the two apart. The reader and the compiler end with this call, while the song lives on
    // through its shared pointer.
    std::shared_ptr<CompiledSong> Compile(const std::string& text)
    {
        auto reader = ReaderOver(m_home, text, &m_sink);
        auto tune = reader->ParseTune(-1);
        if (tune == nullptr) return nullptr;
        music::TuneCompiler compiler(&m_sink);
        return compiler.Compile(*tune);
    }
    MusicRecordingSink m_sink;
};

TEST_F(TuneCompilerTest, LengthsInSeconds)
{
    // One unit note makes three events: on, off after 0.25 s, and the end marker.
    auto song = Compile("K:C\nC\n");
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(song->events.size(), 3u);
    EXPECT_EQ(song->events[0].kind, music::kSongNoteOn);
    EXPECT_EQ(song->events[0].key, MakeNoteKey(60, 90));
    EXPECT_DOUBLE_EQ(song->events[1].delay, 0.25);
    EXPECT_EQ(song->events[2].kind, music::kSongEnd);

    // At 30 quarter notes a minute a quarter lasts 2 s, so a sixteenth lasts 0.5 s.
    auto slow = Compile("L:1/16\nQ:30\nK:C\nC\n");
    ASSERT_NE(slow, nullptr);
    EXPECT_DOUBLE_EQ(slow->events[1].delay, 0.5);
}

TEST_F(TuneCompilerTest, LengthLimitsAndOpenTies)
{
    // At 0.25 s a unit, A40 would last 10 s. A tempo of 0 is reported as a note that is too long.
    // Each offending note is the first character of its line, hence column 1.
    const struct {
        const char* text;
        const char* token;
        int column;
    } cases[] = {
        {"L:1/16\nK:C\nA/8\n", "ID_Music_NoteTooShort", 1},
        {"K:C\nA40\n", "ID_Music_NoteTooLong", 1},
        {"Q:0\nK:C\nA\n", "ID_Music_NoteTooLong", 1},
        {"K:C\nC-D\n", "ID_Music_TieNotFinished", 1},
    };
    for (const auto& c : cases) {
        // The sink is shared by the whole loop, so old reports must go before the count of one can
        // hold.
        m_sink.reports.clear();
        EXPECT_EQ(Compile(c.text), nullptr) << c.text;
        ASSERT_EQ(m_sink.reports.size(), 1u) << c.text;
        EXPECT_EQ(m_sink.reports[0].token, Token(c.token)) << c.text;
        EXPECT_EQ(m_sink.reports[0].column, c.column) << c.text;
    }
}

TEST_F(TuneCompilerTest, TiesJoinNotesOfOneKey)
{
    for (const char* body : {"C-C", "C-C-C"}) {
        auto song = Compile(std::string("K:C\n") + body + "\n");
        ASSERT_NE(song, nullptr) << body;
        ASSERT_EQ(song->events.size(), 3u) << body;
        // A body of n notes joined by ties has 2n - 1 characters, so (size + 1) / 2 is the note
        // count: "C-C" gives 2 notes and 0.5 s, "C-C-C" gives 3 and 0.75 s.
        EXPECT_DOUBLE_EQ(song->events[1].delay, 0.25 * (std::string(body).size() + 1) / 2) << body;
    }
}

TEST_F(TuneCompilerTest, AnOverlappedNoteIsCutBeforeItStartsAgain)
{
    // C4 alone would last 1 s, but the next C starts at 0.25 s on the same key, so the off event
    // for the held C has to come before the new on event. The closing rest adds no event and no
    // delay before the end.
    auto song = Compile("K:C\n[C4E]C z\n");
    ASSERT_NE(song, nullptr);
    const music::NoteKey c = MakeNoteKey(60, 90);
    const music::NoteKey e = MakeNoteKey(64, 90);
    const std::vector<std::tuple<double, std::uint32_t, music::NoteKey>> expected = {
        {0.0, music::kSongNoteOn, c},  {0.0, music::kSongNoteOn, e}, {0.25, music::kSongNoteOff, e},
        {0.0, music::kSongNoteOff, c}, {0.0, music::kSongNoteOn, c}, {0.25, music::kSongNoteOff, c},
        {0.0, music::kSongEnd, 0},
    };
    ASSERT_EQ(song->events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(song->events[i].delay, std::get<0>(expected[i]), 1e-9) << i;
        EXPECT_EQ(song->events[i].kind, std::get<1>(expected[i])) << i;
        EXPECT_EQ(song->events[i].key, std::get<2>(expected[i])) << i;
    }
}

TEST_F(TuneCompilerTest, NoteSlots)
{
    // Slots do not rise with pitch. Pitches 48 to 84 are the ends of the range tried here, and one
    // step outside either end gives slot 0. A key holds the slot in its low bits and the second
    // argument from bit 24 up.
    EXPECT_EQ(music::NoteSlotForPitch(48), 28u);
    EXPECT_EQ(music::NoteSlotForPitch(69), 11u);
    EXPECT_EQ(music::NoteSlotForPitch(84), 35u);
    EXPECT_EQ(music::NoteSlotForPitch(47), 0u);
    EXPECT_EQ(music::NoteSlotForPitch(85), 0u);
    EXPECT_EQ(MakeNoteKey(69, 120), 11u | (120u << 24));
}

} // namespace
