/*
 * Feeds short ABC texts through the tune reader and checks the parsed tune, or the one error
 * report left behind when parsing fails. The fixture's Parse builds a new reader over the text and
 * returns the tune, or null on failure, while Notes flattens the elements into pitch and length
 * pairs that can be compared in one step. Reports from successive readers gather in one shared
 * sink, so a test that counts them has to start from an empty sink or clear it first.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "MusicTestSupport.h"
#include "engine/client/sound/music/AbcTuneReader.h"

using music::AbcTune;
using namespace musictest;

namespace {

class AbcTuneParserTest : public testsupport::TempHomeTest {
protected:
    std::unique_ptr<AbcTune> Parse(const std::string& text, std::int32_t index = -1)
    {
        // Each call replaces the reader but keeps the sink, so reports from earlier calls stay in
        // it. The default index of -1 asks for no particular tune.
        m_reader = ReaderOver(m_home, text, &m_sink);
        return m_reader->ParseTune(index);
    }
    // Pitches and lengths of the single notes, in order.
    static std::vector<std::pair<int, double>> Notes(const AbcTune& tune)
    {
        // A chord contributes one pair for each of its notes, so the result can be longer than the
        // element list. A rest is stored as pitch 0, whatever its own pitch field holds.
        std::vector<std::pair<int, double>> notes;
        for (const auto& e : tune.elements)
            for (std::uint32_t i = 0; i < e->NoteCount(); ++i)
                notes.emplace_back(e->GetNote(i)->rest ? 0 : e->GetNote(i)->pitch, e->GetNote(i)->length);
        return notes;
    }
    // Declared before the reader that is given its address, so it is destroyed after that reader.
    MusicRecordingSink m_sink;
    std::unique_ptr<music::AbcTuneReader> m_reader;
};

TEST_F(AbcTuneParserTest, HeaderFieldsAndKeySignature)
{
    auto tune = Parse("X:1\nT: Song \nM:6/8\nK:G\nGAB\n");
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(std::u16string(tune->title.CStr()), u"Song");
    EXPECT_EQ(tune->meterNumerator, 6);
    EXPECT_DOUBLE_EQ(tune->unitNoteLength, 0.125);
    // The table is indexed by semitone above C, so entry 5 is F, which G major sharpens.
    EXPECT_EQ(tune->keyAccidentals[5], 1);
    // Note lengths count unit notes, not whole notes: a plain letter is 1 although the unit here
    // is an eighth.
    EXPECT_EQ(Notes(*tune), (std::vector<std::pair<int, double>>{{67, 1}, {69, 1}, {71, 1}}));
    EXPECT_TRUE(m_sink.reports.empty());

    // With no L: line the unit follows from the meter: 6/8 is 0.75 and gave 1/8 above, while 2/4
    // is 0.5 and gives 1/16.
    EXPECT_DOUBLE_EQ(Parse("M:2/4\nK:C\nA\n")->unitNoteLength, 1.0 / 16);
    // The M: line comes after L: and sets the unit again, so the 1/4 is lost and 3/4 yields 1/8.
    // The order of the two lines matters.
    EXPECT_DOUBLE_EQ(Parse("L:1/4\nM:3/4\nK:C\nA\n")->unitNoteLength, 1.0 / 8);
    auto cut = Parse("M:C|\nQ:1/4=90\nK:C\nA\n");
    EXPECT_EQ(cut->meterNumerator, 2);
    EXPECT_EQ(cut->beatsPerMinute, 90);
    EXPECT_EQ(cut->tempoBeatDenominator, 4);
}

TEST_F(AbcTuneParserTest, KeysAndModes)
{
    const struct {
        const char* key;
        // Shift in semitones for each natural note; the entries of the black keys stay 0. Bbmin
        // has five flats, on B, E, A, D and G, which are entries 11, 4, 9, 2 and 7. In "D =c" the
        // natural sign takes back the C sharp of D major and leaves F sharp alone.
        std::vector<int> shifts; // C C# D D# E F F# G G# A A# B
    } cases[] = {
        {"Bbmin", {0, 0, -1, 0, -1, 0, 0, -1, 0, -1, 0, -1}},   {"Bb", {0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1}},
        {"Am", {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}},           {"A minor", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"D =c", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},         {"F#", {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0}},
        {"G mixolydian", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto tune = Parse(std::string("K:") + c.key + "\nA\n");
        ASSERT_NE(tune, nullptr) << c.key;
        EXPECT_EQ(std::vector<int>(tune->keyAccidentals, tune->keyAccidentals + 12), c.shifts) << c.key;
    }
}

TEST_F(AbcTuneParserTest, AccidentalsLastUntilTheBar)
{
    // The sharp carries to the second F (66, 66) and the bar line clears it (65). The later ^f
    // raises only its own octave to 78, so the last F is still 65.
    auto tune = Parse("K:C\n^F F | F ^f F\n");
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(Notes(*tune), (std::vector<std::pair<int, double>>{{66, 1}, {66, 1}, {65, 1}, {78, 1}, {65, 1}}));
}

TEST_F(AbcTuneParserTest, LengthsRhythmsTupletsAndDynamics)
{
    const struct {
        const char* body;
        // Expected lengths in unit notes. One > moves half a unit to the first note (1.5 and 0.5),
        // and two < leave it a quarter (0.25 and 1.75). A triplet puts three notes in the time of
        // two, 2/3 each; (3:2:4 stretches that ratio over four notes, and (2 puts two in the time
        // of three, 1.5 each.
        std::vector<double> lengths;
    } cases[] = {
        {"A/ A// A3/2 A3/ A3// A2 z", {0.5, 0.25, 1.5, 3, 3, 2, 1}},
        {"A>B", {1.5, 0.5}},
        {"A<<B", {0.25, 1.75}},
        {"(3ABC", {2.0 / 3, 2.0 / 3, 2.0 / 3}},
        {"(3:2:4ABCD", {2.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3}},
        {"(2AB", {1.5, 1.5}},
        {"[CEC]2", {1, 1}}, // the length after a chord is refused, see the error table
    };
    for (const auto& c : cases) {
        auto tune = Parse(std::string("K:C\n") + c.body + "\n");
        // This case has to fail as a whole, so its lengths in the table are not compared.
        if (std::string(c.body).starts_with("[CEC]")) {
            EXPECT_EQ(tune, nullptr);
            continue;
        }
        ASSERT_NE(tune, nullptr) << c.body;
        std::vector<double> lengths;
        for (const auto& n : Notes(*tune))
            lengths.push_back(n.second);
        // The sizes must agree before the loop below indexes both vectors.
        ASSERT_EQ(lengths.size(), c.lengths.size()) << c.body;
        for (std::size_t i = 0; i < lengths.size(); ++i)
            EXPECT_NEAR(lengths[i], c.lengths[i], 1e-9) << c.body << " note " << i;
    }
    auto loud = Parse("K:C\n+ff+A [CEC]\n");
    ASSERT_NE(loud, nullptr);
    // The loudness mark stays in force after the note it precedes: the chord that follows has
    // velocity 120 too.
    EXPECT_EQ(loud->elements[0]->GetNote(0)->velocity, 120);
    // The C written twice in the chord is kept once, which leaves C and E.
    EXPECT_EQ(loud->elements[1]->NoteCount(), 2u);
    EXPECT_EQ(loud->elements[1]->GetNote(1)->velocity, 120);
}

TEST_F(AbcTuneParserTest, PitchRangeAndQuietEnd)
{
    // These are the two ends of the accepted range, 48 and 84. One semitone further, _C, and ^c'
    // are refused in the error table.
    auto edges = Parse("K:C\nC, c'\n");
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(Notes(*edges), (std::vector<std::pair<int, double>>{{48, 1}, {84, 1}}));
    // A character without a token of its own after music ends the tune without an error.
    auto quiet = Parse("K:C\nABC !\nDEF\n");
    ASSERT_NE(quiet, nullptr);
    // The DEF line after the stray mark is not read, so three notes remain. The same mark before
    // the first note is an error instead.
    EXPECT_EQ(Notes(*quiet).size(), 3u);
    EXPECT_TRUE(m_sink.reports.empty());
}

TEST_F(AbcTuneParserTest, EveryErrorTokenWithItsPlace)
{
    const struct {
        const char* text;
        const char* token;
        int line;
        int column;
    } cases[] = {
        {"M:X\n", "ID_Music_BadMeter", 1, 3},
        {"M:3\n", "ID_Music_BadMeter", 1, 3},
        {"L:1/0\n", "ID_Music_BadDefaultNoteLength", 1, 3},
        {"Q:C=\n", "ID_Music_BadTempo", 1, 3},
        {"Q:x\n", "ID_Music_BadTempo", 1, 3},
        {"K:Hx\n", "ID_Music_BadKey", 1, 3},
        {"K:HP\n", "ID_Music_UnknownKey", 1, 3},
        {"K:Cxyz\n", "ID_Music_UnknownKey", 1, 4},
        {"K:9\n", "ID_Music_BadKey", 1, 3},
        {"X:a\n", "ID_Music_ExpectedNumber", 1, 3},
        {"K:C\nHello\n", "ID_Music_ExpectedColon", 2, 1},
        {"K:C\nA > B\n", "ID_Music_IllegalToken", 2, 3},
        {"K:C\n!A\n", "ID_Music_IllegalToken", 2, 1},
        {"K:C\n^|\n", "ID_Music_IllegalToken", 2, 2},
        {"K:C\n_C,\n", "ID_Music_NoteTooLow", 2, 2},
        {"K:C\n^c'\n", "ID_Music_NoteTooHigh", 2, 2},
        {"K:C\nA/0\n", "ID_Music_IllegalDuration", 2, 3},
        {"K:C\n(10ABC\n", "ID_Music_TupletRange", 2, 2},
        {"K:C\n(3A B C\n", "ID_Music_NonNoteInTuplet", 2, 4},
        {"K:C\n[CE]>A\n", "ID_Music_BadBrokenRhythm", 2, 5},
        {"K:C\nA>>>>B\n", "ID_Music_IllegalBrokenRhythm", 2, 2},
        {"K:C\n+xyz+A\n", "ID_Music_UnrecognizedDecoration", 2, 1},
        {"K:C\n++A\n", "ID_Music_UnrecognizedDecoration", 2, 1},
        {"K:C\n+fff A\n", "ID_Music_ExpectedPlus", 2, 5},
        {"K:C\n[CE|\n", "ID_Music_BadChordEnding", 2, 4},
        {"K:C\n[CDEFGAB]\n", "ID_Music_TooManyNotesInChord", 2, 8},
        {"X:1\nK:C\nA\nX:3\nB\n", "ID_Music_TuneIndexNotFound", 6, 1},
    };
    for (const auto& c : cases) {
        // The sink outlives the readers, so without this the count below would include earlier
        // cases.
        m_sink.reports.clear();
        // Only the index case asks for a tune number, 5, which its text lacks; the others pass -1.
        EXPECT_EQ(Parse(c.text, std::string(c.token) == "ID_Music_TuneIndexNotFound" ? 5 : -1), nullptr) << c.text;
        // Parsing gives up at the first error, so one report is expected. The checks below index
        // it and need the assertion.
        ASSERT_EQ(m_sink.reports.size(), 1u) << c.text;
        EXPECT_EQ(m_sink.reports[0].message, music::kMessageParseError) << c.text;
        EXPECT_EQ(m_sink.reports[0].token, Token(c.token)) << c.text << " expected " << c.token;
        EXPECT_EQ(m_sink.reports[0].line, c.line) << c.text;
        EXPECT_EQ(m_sink.reports[0].column, c.column) << c.text;
    }
}

TEST_F(AbcTuneParserTest, TooManyElementsIsRefused)
{
    std::string body = "K:C\n";
    for (int i = 0; i < 1001; ++i)
        body += "CDEFGABcde\n";
    EXPECT_EQ(Parse(body), nullptr);
    ASSERT_EQ(m_sink.reports.size(), 1u);
    EXPECT_EQ(m_sink.reports[0].message, music::kMessageTooManyElements);
    m_sink.reports.clear();
    // Drops one line, ten letters and its newline. The 1001 lines made 10010 notes, which is
    // refused; the 10000 left are accepted.
    body.resize(body.size() - 11);
    EXPECT_NE(Parse(body), nullptr);
    EXPECT_TRUE(m_sink.reports.empty());
}

TEST_F(AbcTuneParserTest, SelectsOneTuneOfAFile)
{
    // The third number is written in hexadecimal and must still match index 3.
    const std::string file = "X:1\nT:One\nK:C\nC\nX:2\nT:Two\nK:C\nD E\nX:0x3\nT:Three\nK:C\nF\n";
    auto second = Parse(file, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::u16string(second->title.CStr()), u"Two");
    EXPECT_EQ(Notes(*second), (std::vector<std::pair<int, double>>{{62, 1}, {64, 1}}));
    auto third = Parse(file, 3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(std::u16string(third->title.CStr()), u"Three");
    // Without X: lines the file is one tune whatever is asked for.
    EXPECT_NE(Parse("K:C\nA\n", 7), nullptr);

    std::vector<music::TuneListEntry> list;
    m_reader = ReaderOver(m_home, "T:Early\nX:1\nT:One\nT:Again\nX:2\nX:3\nT:Three\n", &m_sink);
    m_reader->ListTunes(list);
    // A title before the first X: gets an entry of its own with number -1. Of the two titles under
    // X:1 the first is kept, and X:2 has none, so its title is empty.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].number, -1);
    EXPECT_EQ(std::u16string(list[1].title.CStr()), u"One");
    EXPECT_EQ(list[2].number, 2);
    EXPECT_TRUE(list[2].title.IsEmpty());
    EXPECT_EQ(list[3].number, 3);
}

} // namespace
