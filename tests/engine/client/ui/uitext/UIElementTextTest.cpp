/*
 * Drives text elements, buttons and scroll bars inside a small UI world and checks what they show,
 * measure and send. The base fixture defines the properties, registers the classes and gives its
 * elements a font of fixed metrics, so that expected widths and positions can be worked out by
 * hand. Derived fixtures add a message log, then an input method, a text input layer or an input
 * router. In the fixture tests the clock, the Shift and Windows keys and the clipboard belong to
 * the fake host, and time moves only when a test sets it.
 */
#include "engine/client/ui/uitext/element/UIElement_Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../render/core/texture/SurfaceTestSupport.h"
#include "../uielement/UITestWorld.h"
#include "TextTableLoads.h"
#include "TextTestSupport.h"
#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "core/math/Color.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "engine/client/render/font/Font.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/TextDrawTarget.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "platform/ime/TextInputMethod.h"
#include "platform/window/WindowSystem.h"

using texttest::kGlyphWidth;
using texttest::kLineHeight;
using texttest::Plain;

namespace {

// The properties of the text element classes, in the installed master table.
void AddTextProperties()
{
    // The table has to be installed before this runs: without one nothing is added and nothing is
    // reported. The fixture calls it from its constructor body, when m_world already stands.
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    struct Entry {
        PropertyID id;
        PropertyType type;
    };
    const Entry entries[] = {
        {112, PropertyType::StringInfo}, {1063, PropertyType::StringInfo}, {199, PropertyType::Int},
        {758, PropertyType::Int},        {516, PropertyType::Bool},        {759, PropertyType::Bool},
        {843, PropertyType::Bool},       {1687, PropertyType::Bool},       {1064, PropertyType::Bool},
        {1689, PropertyType::Bool},      {674, PropertyType::Bool},        {1452, PropertyType::Bool},
        {757, PropertyType::Bool},       {1884, PropertyType::Bool},       {675, PropertyType::Int},
        {844, PropertyType::Int},        {1310, PropertyType::Int},        {372, PropertyType::Int},
        {1144, PropertyType::Int},       {842, PropertyType::Int},         {1882, PropertyType::Float},
        {1688, PropertyType::Color},     {290, PropertyType::Int},         {443, PropertyType::Bool},
        {1062, PropertyType::UInt32},    {1769, PropertyType::UInt32},     {1146, PropertyType::UInt32},
        {1768, PropertyType::Color},     {1145, PropertyType::Color},      {1615, PropertyType::Bool},
        {1451, PropertyType::Bool},      {1061, PropertyType::Bool},       {1834, PropertyType::Bool},
        {1311, PropertyType::Bool},      {1066, PropertyType::Bool},       {38, PropertyType::Bool},
        {760, PropertyType::Bool},       {1960, PropertyType::Bool},       {114, PropertyType::Bool},
        {2837, PropertyType::Bool},      {113, PropertyType::Bool},        {1454, PropertyType::Float},
        {200, PropertyType::Float},      {676, PropertyType::Enum},        {107, PropertyType::Bool},
        {106, PropertyType::Bool},       {1684, PropertyType::Bool},       {438, PropertyType::Bool},
        {1446, PropertyType::Bool},      {832, PropertyType::Bool},        {970, PropertyType::Bool},
        {753, PropertyType::Bool},       {1376, PropertyType::Bool},       {1760, PropertyType::Float},
        {1759, PropertyType::Float},     {752, PropertyType::Int},         {587, PropertyType::Int},
        {672, PropertyType::Int},        {969, PropertyType::Bool},        {1057, PropertyType::Float},
        {30, PropertyType::Float},       {1305, PropertyType::Bool},       {286, PropertyType::Enum},
        {754, PropertyType::Enum},       {1306, PropertyType::Enum},       {439, PropertyType::Enum},
        {1823, PropertyType::Bool},      {368, PropertyType::Bool},        {1377, PropertyType::Bool},
    };
    // A property that is already defined keeps its definition and its type, so a second call adds
    // nothing.
    for (const Entry& e : entries)
        if (table->FindDefinition(e.id) == nullptr) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
}

// Records the messages an element sends.
class TextMessageLog final : public UIElementObserver {
public:
    // Answers "not handled" whatever the message is, so that logging does not claim it. Both
    // vectors grow together: types[i] and params[i] belong to the same message.
    int HandleMessage(UIMessage& message) override
    {
        types.push_back(message.type);
        params.push_back(message.param1);
        return kUINotHandled;
    }
    std::size_t Count(std::uint32_t type) const
    {
        return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
    }
    std::vector<std::uint32_t> types;
    std::vector<std::uintptr_t> params;
};

// Members are built in the order they are declared and go in reverse. The destructor body gives up
// the fixture's reference to the font first; then the link names and the host are withdrawn, and
// m_world goes last. An element may therefore outlive the host, and anything local to a test body.
class TextElementTest : public ::testing::Test {
protected:
    TextElementTest() : m_font(texttest::MakeFixedFont())
    {
        // The definitions come before the classes are registered, and so before a test can build
        // an element and set one of these properties on it.
        AddTextProperties();
        RegisterTextElementClasses(m_world.Manager());
    }
    ~TextElementTest() override { m_font->Release(); }

    // Builds an element of the class number given and returns it as a T, or null when it is no T.
    // The two must agree: 16 goes with the default T, 9 with UIElement_Button and 5 with
    // UIElement_ScrollBar. A test that makes several elements gives each an id of its own.
    template <class T = UIElement_Text>
    T* Make(std::uint32_t type, std::int32_t width, std::int32_t height, UIElementID id = 0x100,
            UIElement* parent = nullptr)
    {
        UIElement* element = m_world.Build(uitest::MakeDesc(id, type, 0, 0, width, height), parent);
        EXPECT_NE(element, nullptr);
        // The cast starts from what IsA returns, since that is the pointer meant to be read as the
        // class asked for.
        auto* text = static_cast<T*>(element->IsA(T::kClassNumber));
        if (text != nullptr) {
            // Format fonts 0 and 1 are both the fixed font, so text that uses either of them
            // measures 6 pixels a letter. Markup is switched on as well; tests that pass tags in
            // their text rely on it.
            text->SetFormatFont(0, m_font);
            text->SetFormatFont(1, m_font);
            text->SetBoolProperty(textprop::kMarkup, true);
        }
        return text;
    }
    static StringInfo LiteralOf(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), true);
        return info;
    }

    uitest::UIWorld m_world;
    texttest::FakeTextHost m_host;
    texttest::LinkScope m_links;
    Font* m_font;
};

TEST_F(TextElementTest, factoriesMakeTheTextClassesAndIsAAnswersForTheBases)
{
    auto* text = Make(16, 100, 20);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetClassNumber(), 16u);
    EXPECT_NE(text->IsA(3), nullptr);
    auto* button = Make<UIElement_Button>(9, 50, 20, 0x101);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->IsA(16), nullptr);
    auto* bar = Make<UIElement_ScrollBar>(5, 10, 100, 0x102);
    ASSERT_NE(bar, nullptr);
    // The bar answers as itself (5), as a button (9) and as a text (16), which is why Make can set
    // fonts and markup on it too.
    for (std::uint32_t c : {5u, 9u, 16u, 3u})
        EXPECT_NE(bar->IsA(c), nullptr) << c;
}

TEST_F(TextElementTest, literalTextShowsAtOnceAndAnEmptyTextPropertyEmptiesTheElement)
{
    auto* text = Make(16, 100, 20);
    text->SetLiteralText(u"<b>hi</b> there");
    EXPECT_EQ(Plain(text->GetText()), u"hi there");
    EXPECT_EQ(Plain(text->GetMarkupText()), u"<b>hi</b> there");
    // The store has to be empty as soon as the property is set: no update request runs before the
    // two checks below.
    text->SetStringInfoProperty(textprop::kText, StringInfo());
    EXPECT_EQ(text->GetStore().Count(), 0u);
    EXPECT_TRUE(text->IsEndVisible());
    // Content given as an unset text shows nothing either, not the error of a lookup of nothing.
    text->SetTextContent(LiteralOf(u"before"));
    text->SetTextContent(StringInfo());
    // The update gives a queued text its chance to land, so the check also catches an error text
    // that would only arrive later.
    text->OnUpdateRequest(7, 0);
    EXPECT_EQ(Plain(text->GetText()), u"");
}

TEST_F(TextElementTest, aNewContentSourceIsKeptAndLaysTheTextOutAgain)
{
    auto* text = Make(16, 100, 20);
    text->SetLiteralText(u"tab");
    // Laying out first clears the pending bit. Without this step the last check on the bit could
    // pass on one left over from setting the text, and would prove nothing about the content
    // source.
    text->LayoutLines();
    EXPECT_EQ(text->GetContentSource(), 0u);
    EXPECT_EQ(text->GetStateFlags() & UIElement_Text::kLayoutPendingBit, 0u);
    text->SetContentSource(3);
    EXPECT_EQ(text->GetContentSource(), 3u);
    EXPECT_NE(text->GetStateFlags() & UIElement_Text::kLayoutPendingBit, 0u);
    EXPECT_EQ(Plain(text->GetText()), u"tab");
}

TEST_F(TextElementTest, queuedTextsWaitForTheirTablesAndKeepTheirOrder)
{
    auto* text = Make(16, 100, 20);
    TextMessageLog log;
    text->SetBoolProperty(textprop::kNotifyInserted, true);
    text->AddObserver(&log);
    texttest::LoadingTables tables;
    text->SetTextContent(tables.Text(u"first "));
    // A literal text behind a waiting one waits too, so that the order holds.
    text->AppendText(LiteralOf(u"second"));
    EXPECT_EQ(text->GetStore().Count(), 0u);
    EXPECT_EQ(text->GetPendingCount(), 2u);
    // An update alone must change nothing: the table's load has not told its end yet, so both
    // texts stay in the queue until Finish has run and a further update follows.
    text->OnUpdateRequest(7, 0);
    EXPECT_EQ(text->GetPendingCount(), 2u);
    tables.Finish();
    text->OnUpdateRequest(7, 0);
    EXPECT_EQ(Plain(text->GetText()), u"first second");
    EXPECT_EQ(text->GetPendingCount(), 0u);
    // Both texts land in the same update, and one message stands for the batch rather than one for
    // each text.
    EXPECT_EQ(log.Count(UIElement_Text::kMsgInserted), 1u);
    // The log is a local and the element outlives it, so the observer has to be taken off before
    // the test body ends.
    text->RemoveObserver(&log);
}

TEST_F(TextElementTest, aTextWhoseTablesAreInMemoryLandsAtOnceAndAFurtherTableIsAskedForAsItsTableArrives)
{
    auto* text = Make(16, 200, 20);
    texttest::LoadingTables tables;
    std::uint32_t further = 0;
    // Both tables have an entry for token 0x101. The outer one says "first" but names the further
    // table, whose entry says "private", and that is the text to be shown. Seeing "first" would
    // mean that the further table was passed over.
    const StringInfo first = tables.Text(u"first", &further);
    text->SetTextContent(first);
    EXPECT_EQ(text->GetPendingCount(), 1u);
    // The table's arrival names its further table (which holds the text shown) to the same load;
    // the text lands with both.
    EXPECT_TRUE(tables.WasRequested(further));
    text->OnUpdateRequest(7, 0);
    EXPECT_EQ(text->GetPendingCount(), 1u);
    tables.Finish();
    text->OnUpdateRequest(7, 0);
    EXPECT_EQ(text->GetPendingCount(), 0u);
    EXPECT_EQ(Plain(text->GetText()), u"private");

    // A table the cache holds already keeps no text waiting.
    StringTableRef held(first.GetTable());
    StringTableRef heldFurther(further);
    ASSERT_TRUE(held);
    text->SetTextContent(first);
    EXPECT_EQ(text->GetPendingCount(), 0u);
    EXPECT_EQ(Plain(text->GetText()), u"private");
}

// A value refreshed every tenth of a second (the frame rate) is set again and again from the same
// table: the element must never be left empty while that table loads anew.
TEST_F(TextElementTest, aTextSetAgainFromTheTablesOfTheTextBeforeItLandsAtOnce)
{
    auto* text = Make(16, 200, 20);
    texttest::LoadingTables tables;
    const StringInfo rate = tables.Text(u"rate");
    text->SetTextContent(rate);
    EXPECT_EQ(text->GetPendingCount(), 1u);
    // The table is in; its load has not told its end yet. The replaced text's load holds the
    // table until the new text has taken it.
    text->SetTextContent(rate);
    EXPECT_EQ(text->GetPendingCount(), 0u);
    EXPECT_EQ(Plain(text->GetText()), u"rate");
    tables.Finish();

    // The element holds the tables of the text it shows; a cache may let any table nobody holds
    // go at any time (the client's lets a table its worker read go with its load).
    for (int refresh = 0; refresh < 3; ++refresh) {
        // Dropping the idle tables first means that the text can land at once only if the element
        // still holds its table. The three rounds check that the hold passes from each text to the
        // one that replaces it, not just from the first to the second.
        FlushIdleObjects(kStringTableDataType);
        text->SetTextContent(rate);
        EXPECT_EQ(text->GetPendingCount(), 0u) << "refresh " << refresh;
        EXPECT_EQ(Plain(text->GetText()), u"rate") << "refresh " << refresh;
    }
}

TEST_F(TextElementTest, aSingleLineTooWideEndsWithTheSuffixAndShowsTheWholeTextAsTooltip)
{
    auto* text = Make(16, 40, 10);
    text->SetBoolProperty(textprop::kSingleLine, true);
    text->SetBoolProperty(textprop::kTruncationTooltip, true);
    text->SetStringInfoProperty(textprop::kSuffix, LiteralOf(u"..."));
    text->SetLiteralText(u"abcdefghij");
    text->LayoutLines();
    // 40 pixels less the suffix's 18 leave room for three whole letters.
    EXPECT_EQ(text->GetTruncationIndex(), 3);
    // Three letters and three dots come to 18 + 18 = 36 pixels. A fourth letter would make 42,
    // more than the box's 40.
    EXPECT_EQ(text->GetContentWidth(), 3 * kGlyphWidth + 18);
    EXPECT_NE(text->GetStateFlags() & UIElement_Text::kTruncatedTooltipBit, 0u);
    RefWString tooltip;
    // The tooltip is the text of the base class. The qualified call is needed because
    // UIElement_Text has a GetText of its own, which returns the text it shows.
    text->UIElement::GetText().GetText(tooltip, false);
    EXPECT_EQ(Plain(tooltip), u"abcdefghij");
    EXPECT_NE(text->GetFlags2() & UIElement::kF2Tooltip, 0u);

    text->SetLiteralText(u"abcdefg"); // exactly 42 > 40: still cut
    text->LayoutLines();
    EXPECT_GE(text->GetTruncationIndex(), 0);
    // The boundary from the other side: seven letters need 7 * 6 = 42 pixels and the box has
    // exactly 42, so nothing is cut. An index of -1 means that there is no truncation, while 0 is
    // a real one, before the first letter.
    auto* exact = Make(16, 42, 10, 0x101);
    exact->SetBoolProperty(textprop::kSingleLine, true);
    exact->SetStringInfoProperty(textprop::kSuffix, LiteralOf(u"..."));
    exact->SetLiteralText(u"abcdefg");
    exact->LayoutLines();
    EXPECT_EQ(exact->GetTruncationIndex(), -1);
}

// A text is cut when its box is narrower than the text needs, or, with several lines of letters,
// lower than they need; the truncation suffix does not hide the cut. Editable and empty
// texts are never cut.
TEST_F(TextElementTest, aTextReportsACutWhenItNeedsMoreRoomThanItsBox)
{
    struct Case {
        const char* name;
        std::int32_t width, height;
        bool single, editable, suffix;
        const char16_t* text;
        bool cut;
    };
    const std::int32_t line = kLineHeight;
    // The wrapped cases use a box of 24 pixels. "ab cd" would need 30, so "ab cd ef" breaks into
    // three lines and needs 30 pixels of height: a box 10 high cuts it and one 30 high does not.
    // Height counts only from the second line with letters on. A single line in a box of 8 pixels
    // is not cut, nor is "ab" followed by a newline, whose second line is empty.
    const Case cases[] = {
        {"a line wider than its box", 4 * kGlyphWidth, line, true, false, false, u"abcdef", true},
        {"a line that fits exactly", 6 * kGlyphWidth, line, true, false, false, u"abcdef", false},
        {"a line ended by the suffix", 4 * kGlyphWidth, line, true, false, true, u"abcdef", true},
        {"wrapped lines lower than they need", 4 * kGlyphWidth, line, false, false, false, u"ab cd ef", true},
        {"wrapped lines with their height", 4 * kGlyphWidth, 3 * line, false, false, false, u"ab cd ef", false},
        {"one line taller than its box", 8 * kGlyphWidth, line - 2, false, false, false, u"ab", false},
        {"a line of letters and a closing empty line", 8 * kGlyphWidth, line, false, false, false, u"ab\n", false},
        {"two lines of letters in a box of one", 8 * kGlyphWidth, line, false, false, false, u"ab\ncd", true},
        {"an editable line", 4 * kGlyphWidth, line, true, true, false, u"abcdef", false},
        {"an empty text", 4 * kGlyphWidth, line, true, false, false, u"", false},
    };
    // The elements of earlier cases stay in the world, so each case takes the next id.
    UIElementID id = 0x200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* text = Make(16, c.width, c.height, id++);
        ASSERT_NE(text, nullptr);
        text->SetBoolProperty(textprop::kSingleLine, c.single);
        text->SetBoolProperty(textprop::kEditable, c.editable);
        if (c.suffix) text->SetStringInfoProperty(textprop::kSuffix, LiteralOf(u"..."));
        text->SetLiteralText(c.text);
        UIElement_Text::TextCut cut;
        EXPECT_EQ(text->FindCut(cut), c.cut);
        // The measures are read only for a cut. One need beyond the box is enough: the width for
        // the single lines, the height for the wrapped ones.
        if (c.cut) {
            EXPECT_EQ(cut.boxWidth, c.width);
            EXPECT_EQ(cut.boxHeight, c.height);
            EXPECT_TRUE(cut.width > cut.boxWidth || cut.height > cut.boxHeight);
        }
    }
}

// Drawn in a small tree (outer > parent > text), a text is cut where the drawing hides its
// letters: by its own box, or by the clip of an ancestor that cuts it; the room an ancestor
// cuts off where no letters are drawn cuts nothing. The log names a cut once while it lasts.
TEST_F(TextElementTest, aDrawnTextIsCutWhereItsBoxOrAnAncestorsClipHidesItsLetters)
{
    struct Case {
        const char* name;
        std::int32_t outerWidth, parentWidth, textX, textWidth;
        std::uint32_t hAlign; // 5 left, 1 right
        bool cut;
        std::int32_t boxWidth; // the part of the box that shows, when cut
    };
    const std::int32_t letters = 8 * kGlyphWidth; // "abcdefgh"
    // The letters take 48 pixels. At x = -12 a box of 60 shows 48 pixels, but the first two
    // letters are lost, so it is cut. A box of 100 in a parent of 60 keeps left-aligned letters
    // whole, since they end at 48; right-aligned they run from 52 to 100 and the parent's edge at
    // 60 hides most of them. In the last case the parent has room and the outer element, 40 wide,
    // does the cutting.
    const Case cases[] = {
        {"its own box too narrow", 200, 200, 0, 30, 5, true, 30},
        {"whole in a parent with room", 200, 100, 0, 60, 5, false, 0},
        {"its end past the parent's edge", 200, 40, 0, 60, 5, true, 40},
        {"its first letters left of the parent", 200, 100, -12, 60, 5, true, 48},
        {"a wide box whose letters the parent keeps", 200, 60, 0, 100, 5, false, 0},
        {"a wide box's right-aligned letters past the parent's edge", 200, 60, 0, 100, 1, true, 60},
        {"a grandparent narrower than the parent", 40, 200, 0, 60, 5, true, 40},
    };
    // The log system is made anew and empty so that the capturing sink added here gets the lines.
    // It is destroyed again at the end of the test, because it is shared by the whole process.
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    LogAddSink(kLogChannelDefault, sink.get());
    UIElementID id = 0x300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIElement* outer = m_world.Build(uitest::MakeDesc(id++, 14, 0, 0, c.outerWidth, 40));
        UIElement* parent = m_world.Build(uitest::MakeDesc(id++, 14, 0, 0, c.parentWidth, 40), outer);
        ASSERT_NE(parent, nullptr);
        auto* text = Make(16, c.textWidth, kLineHeight, id++, parent);
        ASSERT_NE(text, nullptr);
        text->SetPosition(c.textX, 0);
        text->SetBoolProperty(textprop::kSingleLine, true);
        text->SetIntProperty(textprop::kHAlign, static_cast<std::int32_t>(c.hAlign));
        text->SetLiteralText(u"abcdefgh");
        text->LayoutLines();
        ASSERT_EQ(text->GetContentWidth(), letters);
        // The sink keeps the lines of all cases, so each case remembers where the log stood before
        // its own drawing and reads only from there.
        const std::size_t before = sink->Lines().size();
        const IntRect rect = outer->GetRect();
        // Two frames are drawn so that a cut logged on every frame would leave two lines and fail
        // the count of one below.
        for (int frame = 0; frame < 2; ++frame) {
            uitest::RecordingDrawContext recorder;
            outer->Draw(rect, rect, {rect}, &recorder);
        }
        UIElement_Text::TextCut cut;
        ASSERT_EQ(text->FindCut(cut), c.cut);
        std::vector<std::string> logged;
        const auto lines = sink->Lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].text.find(" cut: ") != std::string::npos) logged.push_back(lines[i].text);
        if (!c.cut) {
            // The message is put together only when the check fails, and then logged has a first
            // element to show.
            EXPECT_TRUE(logged.empty()) << logged.front();
            continue;
        }
        EXPECT_EQ(cut.width, letters);
        EXPECT_EQ(cut.boxWidth, c.boxWidth);
        ASSERT_EQ(logged.size(), 1u);
        char expected[96];
        std::snprintf(expected, sizeof expected, "UI text 0x%08X cut: width %d in box %d,",
                      static_cast<unsigned>(text->GetElementID()), letters, c.boxWidth);
        // A search backwards from position 0 can match only at the very start, so this compares
        // the beginning of the line. What follows the comma is left open, apart from the quoted
        // text looked for next.
        EXPECT_EQ(logged[0].rfind(expected, 0), 0u) << logged[0];
        EXPECT_NE(logged[0].find(": \"abcdefgh\""), std::string::npos) << logged[0];
    }
    LogSystem::Destroy();
}

// A scrolling ancestor moves rows past its edges on purpose: a line it scrolled out of sight is
// not cut, where the same line past the edge of an ancestor that holds all its content is.
TEST_F(TextElementTest, aLinePastTheEdgeOfAScrollingAncestorIsNotCut)
{
    for (const bool scrolls : {true, false}) {
        SCOPED_TRACE(scrolls ? "the ancestor scrolls" : "the ancestor holds its content");
        auto* list = Make(16, 100, 2 * kLineHeight, scrolls ? 0x380 : 0x381);
        ASSERT_NE(list, nullptr);
        list->SetLiteralText(scrolls ? u"a\nb\nc\nd" : u"a");
        list->LayoutLines();
        // Makes sure of the premise: four lines need 40 pixels in a box of 20, so that list has
        // something to scroll, while a single line needs 10 and leaves it nothing.
        ASSERT_EQ(list->GetContentHeight() > list->GetHeight(), scrolls);
        auto* row = Make(16, 60, kLineHeight, scrolls ? 0x382 : 0x383, list);
        ASSERT_NE(row, nullptr);
        // The row starts at 2 * 10 - 4 = 16 in a list 20 high, so 4 of its 10 pixels show. That is
        // the box height expected below when the list does not scroll.
        row->SetPosition(0, 2 * kLineHeight - 4);
        row->SetLiteralText(u"row");
        const IntRect rect = list->GetRect();
        uitest::RecordingDrawContext recorder;
        list->Draw(rect, rect, {rect}, &recorder);
        UIElement_Text::TextCut cut;
        EXPECT_EQ(row->FindCut(cut), !scrolls);
        if (!scrolls) {
            EXPECT_EQ(cut.boxHeight, 4);
        }
    }
}

TEST_F(TextElementTest, centredAlignmentUsesWholeNumberHalves)
{
    auto* text = Make(16, 41, 10);
    text->SetIntProperty(textprop::kHAlign, 3);
    text->SetLiteralText(u"ab");
    text->LayoutLines();
    // Each half is rounded down before the subtraction: 41 / 2 - 12 / 2 = 20 - 6 = 14. Alignment 3
    // centres, 1 puts the line at the right edge (41 - 12 = 29) and 5 at the left (0). The later
    // changes of alignment take effect without another layout.
    EXPECT_EQ(text->GetLineOffset(12, true), 41 / 2 - 12 / 2);
    text->SetIntProperty(textprop::kHAlign, 1);
    EXPECT_EQ(text->GetLineOffset(12, true), 41 - 12);
    text->SetIntProperty(textprop::kHAlign, 5);
    EXPECT_EQ(text->GetLineOffset(12, true), 0);
}

TEST_F(TextElementTest, paginationSplitsAtTheElementHeight)
{
    // A box 25 pixels high holds two whole lines of 10, so five lines make pages of two, two and
    // one. A page keeps the newline that ends its last line, and an element without text gives no
    // page at all.
    auto* text = Make(16, 200, 25);
    std::vector<RefWString> pages;
    text->Paginate(pages);
    EXPECT_TRUE(pages.empty());
    text->SetLiteralText(u"one\ntwo");
    text->Paginate(pages);
    ASSERT_EQ(pages.size(), 1u);
    // Emptied between the calls, so that the count of three does not depend on whether Paginate
    // adds to the vector or replaces what is in it.
    pages.clear();
    text->SetLiteralText(u"one\ntwo\nthree\nfour\nfive");
    text->Paginate(pages);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Plain(pages[0]), u"one\ntwo\n");
    EXPECT_EQ(Plain(pages[2]), u"five");
}

TEST_F(TextElementTest, drawingCountsTheGlyphsOfTheVisibleText)
{
    auto* text = Make(16, 200, 40);
    text->SetLiteralText(u"ab <u>cd</u>\nef");
    CountingTextTarget target;
    // These rectangles name their last pixel, so an element of 200 by 40 is drawn with 199 and 39
    // as its right and bottom.
    text->DrawText(IntRect{0, 0, 199, 39}, IntRect{0, 0, 199, 39}, target);
    EXPECT_EQ(target.glyphs, 7u); // a b space c d e f
    EXPECT_EQ(target.fills, 2u);  // the underlines of c and d
    text->SetBoolProperty(textprop::kOutline, true);
    CountingTextTarget outlined;
    text->DrawText(IntRect{0, 0, 199, 39}, IntRect{0, 0, 199, 39}, outlined);
    // Each of the seven glyphs is drawn 8 + 1 = 9 times, 63 in all. A fresh target is used because
    // the first one has already counted the plain drawing.
    EXPECT_EQ(outlined.glyphs, 7u * 9u); // eight outline copies without outline glyphs, then the glyph
}

namespace {

// A font of one glyph 'a' (a 2 x 3 block on an A8 page, baseline 3, with the bearings given) and,
// when asked, a space of the same width; the page lives as long as the font.
struct BlockFont {
    BlockFont(std::int8_t bearing, bool withSpace) : page(MakeSurface(2, 3, 28)), font(new Font())
    {
        // Rows lie a pitch apart in memory, and the pitch may be more than the 2 bytes a row
        // needs, so the offset is worked out from it and not from the width.
        for (std::uint32_t i = 0; i < 2; ++i)
            for (std::uint32_t row = 0; row < 3; ++row)
                page->GetPixels()[row * page->GetPitch() + i] = 0xFF;
        font->lineHeight = 4;
        font->baseline = 3;
        GlyphRecord g;
        g.width = 2;
        g.height = 3;
        g.leftBearing = bearing;
        g.rightBearing = bearing;
        g.character = 'a';
        font->glyphs.push_back(g);
        // The space reuses the record of 'a' and so keeps its width and bearings. Height 0 leaves
        // it nothing to draw, and it only moves the next glyph along.
        if (withSpace) {
            g.character = ' ';
            g.height = 0;
            font->glyphs.push_back(g);
        }
        font->BuildGlyphIndex();
        font->page = page.get();
    }
    ~BlockFont()
    {
        // The font holds a plain pointer to the page, and an element may still have a reference to
        // the font. The pointer is cleared here because the page goes with this struct, right
        // after the destructor body.
        font->page = nullptr;
        font->Release();
    }
    SurfacePtr page;
    Font* font;
};

} // namespace

// Glyphs with bearings take their bearings' room on the line as the layout measured it: two of
// them fill an element exactly as wide as the layout says, on one line.
TEST_F(TextElementTest, glyphsWithBearingsAreDrawnAsFarApartAsTheLayoutMeasuredThem)
{
    BlockFont block(1, false);
    auto* text = Make(16, 8, 8);
    text->SetFormatFont(0, block.font);
    text->SetColour(FloatColour{1.0f, 0.0f, 0.0f, 1.0f}, false);
    text->SetLiteralText(u"aa");
    text->LayoutLines();
    // With a bearing of 1 on both sides each glyph takes 1 + 2 + 1 = 4 pixels, so two of them fill
    // the box of 8 exactly. One pixel more would wrap the second glyph and make the height 8.
    EXPECT_EQ(text->GetContentWidth(), 8);
    EXPECT_EQ(text->GetContentHeight(), 4) << "both glyphs fit on the first line";
    SurfacePtr canvas = MakeSurface(8, 4, 21);
    RegionTextTarget target(canvas->GetWholeRegion());
    text->DrawText(IntRect{0, 0, 7, 3}, IntRect{0, 0, 7, 3}, target);
    // Each glyph leaves its bearing clear on either side: empty, two red, empty, and the same
    // again. Bearings dropped in drawing would move the second block to the left.
    const char* expected = ".RR..RR.";
    for (std::uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(Pixel32(*canvas, x, 1), expected[x] == 'R' ? 0xFFFF0000u : 0u) << x;
    // The element outlives the block font, so it gets the fixed font back. Its characters carry
    // styles that refer to a font, and resetting the content drops them.
    text->SetFormatFont(0, m_font);
    text->ResetContent();
}

TEST_F(TextElementTest, aRenderedTextMatchesAHandMadeBitmap)
{
    BlockFont block(0, true);
    auto* text = Make(16, 8, 4);
    text->SetFormatFont(0, block.font);
    text->SetColour(FloatColour{1.0f, 0.0f, 0.0f, 1.0f}, false);
    text->SetLiteralText(u"a a");
    SurfacePtr canvas = MakeSurface(8, 4, 21);
    RegionTextTarget target(canvas->GetWholeRegion());
    text->DrawText(IntRect{0, 0, 7, 3}, IntRect{0, 0, 7, 3}, target);
    // Without bearings each of the three characters is 2 pixels wide: 'a' in columns 0 and 1, the
    // space in 2 and 3, 'a' in 4 and 5. The glyph is 3 high and stands on a baseline of 3, so it
    // fills rows 0 to 2 and leaves row 3 of the line empty.
    const char* expected[] = {"RR..RR..", "RR..RR..", "RR..RR..", "........"};
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(Pixel32(*canvas, x, y), expected[y][x] == 'R' ? 0xFFFF0000u : 0u) << x << "," << y;
    text->SetFormatFont(0, m_font);
    text->ResetContent();
}

// ---------------------------------------------------------------- editing

class TextEditingTest : public TextElementTest {
protected:
    // Makes the element under test and attaches the message log to it. Call it at most once in a
    // test: m_edited remembers one element, and only that one is parted from m_log before the log
    // goes.
    UIElement_Text* Editable(std::int32_t width = 200, std::int32_t height = 40)
    {
        auto* text = Make(16, width, height);
        text->SetBoolProperty(textprop::kEditable, true);
        text->SetBoolProperty(textprop::kSelectable, true);
        text->AddObserver(&m_log);
        m_edited = text;
        return text;
    }
    // Hands the characters straight to the element, past the focus and the host's character
    // listener, so a test can type without giving the element the focus first.
    void Type(UIElement_Text* text, const std::u16string& keys)
    {
        for (char16_t c : keys)
            text->OnTextCharacter(c);
    }
    ~TextEditingTest() override
    {
        // Runs before m_log is destroyed and while the element still exists, since the world
        // belongs to the base fixture. The pointer stays null in tests that make their elements
        // without Editable.
        if (m_edited != nullptr) m_edited->RemoveObserver(&m_log);
    }
    TextMessageLog m_log;
    UIElement_Text* m_edited = nullptr;
};

TEST_F(TextEditingTest, typedCharactersFollowTheRulesAndAlwaysReportMessage40)
{
    auto* text = Editable();
    // Six keys go in: the tab and the escape are dropped and the carriage return becomes a
    // newline, which leaves "abc" and a line end. The message is sent for the dropped keys too,
    // hence 6. The same holds later for the 'x' that the filter turns away, which brings the count
    // to 8.
    Type(text, u"ab\tc\x1B\r");
    EXPECT_EQ(Plain(text->GetText()), u"abc\n");
    EXPECT_EQ(m_log.Count(UIElement_Text::kMsgCharacter), 6u);
    text->SetCharacterFilter([](char16_t c) { return c >= u'0' && c <= u'9'; });
    Type(text, u"x5");
    EXPECT_EQ(Plain(text->GetText()), u"abc\n5");
    EXPECT_EQ(m_log.Count(UIElement_Text::kMsgCharacter), 8u);
}

// One row of the table below: the text and caret before the action, and both after it. Handled is
// what HandleEditingAction returns and does not mean that something changed: backspace at caret 0
// is handled and leaves the text alone.
struct ActionCase {
    std::uint32_t action;
    std::u16string before;
    std::uint32_t caret;
    bool editable;
    bool handled;
    std::u16string after;
    std::uint32_t caretAfter;
};

class TextEditingActionTest : public TextEditingTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(TextEditingActionTest, editingActionsChangeTheTextAndCaret)
{
    const ActionCase& c = GetParam();
    auto* text = Editable();
    text->SetLiteralText(RefWString::FromChars(c.before.data(), static_cast<std::uint32_t>(c.before.size())));
    text->SetCaret(c.caret, 2);
    // Set last, so that text and caret are in place before the read-only case takes effect and
    // only the action itself meets a text that cannot be edited.
    text->SetBoolProperty(textprop::kEditable, c.editable);
    EXPECT_EQ(text->HandleEditingAction(c.action), c.handled);
    EXPECT_EQ(Plain(text->GetText()), c.after);
    EXPECT_EQ(text->GetCaret(), c.caretAfter);
}

// In "ab\ncd" the newline has index 2 and the second line starts at 3, so caret 4 is column 1 of
// that line. Moving up from 4 gives 1, and moving down from 1 gives 4: the column is kept. The end
// of the first line is 2, in front of the newline. In "one two" both word moves end at 4, the
// start of "two", one coming from 6 and the other from 0.
INSTANTIATE_TEST_SUITE_P(
    Actions, TextEditingActionTest,
    ::testing::Values(ActionCase{99, u"abc", 0, true, true, u"abc", 0},   // backspace at 0: handled, nothing
                      ActionCase{99, u"abc", 2, true, true, u"ac", 1},    // backspace
                      ActionCase{75, u"abc", 1, true, true, u"ac", 1},    // delete
                      ActionCase{75, u"abc", 1, false, false, u"abc", 1}, // delete, read-only: not handled
                      ActionCase{56, u"abc", 2, true, true, u"abc", 0},   // text start
                      ActionCase{84, u"abc", 0, true, true, u"abc", 3},   // text end
                      ActionCase{108, u"abc", 3, true, true, u"abc", 3},  // right at the end stays
                      ActionCase{127, u"abc", 2, true, true, u"abc", 1},  // left
                      ActionCase{163, u"one two", 6, true, true, u"one two", 4},
                      ActionCase{37, u"one two", 0, true, true, u"one two", 4},
                      ActionCase{58, u"ab\ncd", 4, true, true, u"ab\ncd", 3},
                      ActionCase{57, u"ab\ncd", 0, true, true, u"ab\ncd", 2},
                      ActionCase{113, u"ab\ncd", 1, true, true, u"ab\ncd", 4},
                      ActionCase{113, u"ab\ncd", 4, true, true, u"ab\ncd", 4}, // line down on the last line
                      ActionCase{29, u"ab\ncd", 4, true, true, u"ab\ncd", 1},
                      ActionCase{145, u"abc", 1, true, false, u"abc", 1},
                      ActionCase{170, u"abc", 1, true, false, u"abc", 1})); // copy without selection

TEST_F(TextEditingTest, cutCopyAndPasteGoThroughTheClipboard)
{
    auto* text = Editable();
    text->SetLiteralText(u"hello world");
    // The first call puts the caret at 0 with nothing selected. The second moves it to 5 and
    // leaves the anchor behind, so characters 0 to 4 are selected.
    text->SetCaret(0, 2);
    text->SetCaret(5, 1);
    EXPECT_EQ(Plain(text->GetSelectedText()), u"hello");
    EXPECT_TRUE(text->HandleEditingAction(170));
    EXPECT_EQ(m_host.clipboard, u"hello");
    EXPECT_TRUE(text->HandleEditingAction(8));
    EXPECT_EQ(Plain(text->GetText()), u" world");
    text->SetCaret(text->GetStore().Count(), 2);
    // A pasted line break of two characters comes in as one newline. Once the element is a single
    // line, the break is dropped altogether and "x" and "y" join up.
    m_host.clipboard = u"!\r\n?";
    EXPECT_TRUE(text->Paste());
    EXPECT_EQ(Plain(text->GetText()), u" world!\n?");
    text->SetBoolProperty(textprop::kSingleLine, true);
    m_host.clipboard = u"x\r\ny";
    text->Paste();
    EXPECT_EQ(Plain(text->GetText()), u" world!\n?xy");
    text->SetIntProperty(textprop::kMaxLength, 3);
    // The text is already 11 characters long, past the new maximum of 3, so it is emptied first.
    // The paste then takes as much as fits, "abc", instead of being refused as a whole.
    text->ResetContent();
    m_host.clipboard = u"abcdef";
    text->Paste();
    EXPECT_EQ(Plain(text->GetText()), u"abc");
    text->SetBoolProperty(textprop::kEditable, false);
    EXPECT_FALSE(text->Paste());
}

TEST_F(TextEditingTest, shiftClickKeepsTheAnchorAndDraggingSelects)
{
    auto* text = Editable();
    text->SetLiteralText(u"abcdefgh");
    // One pixel into the cell of the third letter, 2 * 6 + 1 = 13, puts the caret in front of that
    // letter, at 2. The same reckoning gives 6 for the click with Shift, and the selection runs
    // from 2 to 6: "cdef".
    text->OnInputDown(2 * kGlyphWidth + 1, 2, uiaction::kSelect);
    text->OnInputUp(2 * kGlyphWidth + 1, 2, uiaction::kSelect);
    EXPECT_EQ(text->GetCaret(), 2u);
    m_host.shift = true;
    text->OnInputDown(6 * kGlyphWidth + 1, 2, uiaction::kSelect);
    text->OnInputUp(6 * kGlyphWidth + 1, 2, uiaction::kSelect);
    // Shift is let go before the drag. Otherwise the next press would stretch the old selection
    // from its anchor at 2 instead of starting a new one at 0.
    m_host.shift = false;
    EXPECT_EQ(Plain(text->GetSelectedText()), u"cdef");
    text->OnInputDown(1, 2, uiaction::kSelect);
    text->OnPointerMove(3 * kGlyphWidth + 1, 2);
    text->OnInputUp(3 * kGlyphWidth + 1, 2, uiaction::kSelect);
    EXPECT_EQ(Plain(text->GetSelectedText()), u"abc");
}

TEST_F(TextEditingTest, compositionsShowInRedAndCommitAsTypedText)
{
    auto* text = Editable();
    text->SetLiteralText(u"ab");
    text->SetCaret(2, 2);
    ASSERT_TRUE(text->UpdateComposition(RefWString(u"xy"), 0, 0));
    EXPECT_EQ(Plain(text->GetText()), u"ab"); // composition characters are not text yet
    std::int32_t first = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(text->GetComposition(first, count));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 2u);
    // The composition starts at the caret, so its first character stands at index 2, right behind
    // "ab".
    const TextChar* x = text->GetStore().CharAt(2);
    EXPECT_EQ(x->style.bottomColour, 0xFFFF0000u);
    EXPECT_NE(x->style.flags & TextStyle::kUnderline, 0u);
    ASSERT_TRUE(text->UpdateComposition(RefWString(u"z"), 1, 1)); // replaces the y
    // The store does count composition characters, though GetText leaves them out: a, b, x and z
    // make 4.
    EXPECT_EQ(text->GetStore().Count(), 4u);
    // Held with the Windows key, a committed composition is not typed.
    m_host.windowsKey = true;
    ASSERT_TRUE(text->UpdateComposition(RefWString(u"q"), 0, 0));
    text->EndComposition(true);
    EXPECT_EQ(Plain(text->GetText()), u"ab");
    m_host.windowsKey = false;
    ASSERT_TRUE(text->UpdateComposition(RefWString(u"xz"), 0, 0));
    text->EndComposition(true);
    EXPECT_EQ(Plain(text->GetText()), u"abxz");
    EXPECT_FALSE(text->GetComposition(first, count));
    // A composition beyond the maximum is refused.
    text->SetIntProperty(textprop::kMaxLength, 5);
    EXPECT_FALSE(text->UpdateComposition(RefWString(u"123"), 0, 0));
    EXPECT_TRUE(text->UpdateComposition(RefWString(u"1"), 0, 0));
    text->UpdateComposition(RefWString(), 0, 1);
    EXPECT_FALSE(text->GetComposition(first, count));
    EXPECT_EQ(Plain(text->GetText()), u"abxz");
}

TEST_F(TextEditingTest, focusRegistersTheInputMapsAndTheCharacterListener)
{
    auto* text = Editable();
    // Message 9 with 1 tells the element that it has gained the focus, and with 0 that it has lost
    // it. The other tests that send it directly use it in the same way.
    text->SendMessage(9, 1, 0);
    EXPECT_EQ(m_host.listener, text);
    EXPECT_TRUE(m_host.textInput);
    // The fake host writes a map that is switched off into the same list as 1000 plus its number.
    // Comparing the whole list therefore shows the order of the maps and also that none was
    // switched off on the way. The priorities stand in the same order, so 49 belongs to map 9.
    EXPECT_EQ(m_host.maps, (std::vector<std::uint32_t>{5, 9, 6, 8}));
    EXPECT_EQ(m_host.priorities, (std::vector<std::int32_t>{50, 49, 50, 50})) << "the focus priority";
    text->SendMessage(9, 0, 0);
    EXPECT_EQ(m_host.listener, nullptr);
    EXPECT_FALSE(m_host.textInput);
}

// An input method that keeps the context, font and composition window it is given.
struct WindowRecordingIme final : platform::ImeBackend {
    // Gives 7, while the fixture saves 9 as its context, so that a test can tell from associated
    // which of the two was put in place.
    platform::HIMC GetContext(std::uint32_t) override { return 7; }
    void AssociateContextEx(std::uint32_t, platform::HIMC context, DWORD) override { associated = context; }
    void SetCompositionFont(platform::HIMC, const platform::LOGFONTA& font) override { fontHeight = font.lfHeight; }
    // Calls are counted as well as the last form kept. A test can then show that no call was made
    // at all, which equal coordinates alone would not prove.
    void SetCompositionWindow(platform::HIMC, const platform::COMPOSITIONFORM& form) override
    {
        window = form;
        ++moves;
    }
    bool IsAvailable() override { return true; }
    platform::HIMC associated = 0;
    LONG fontHeight = 0;
    platform::COMPOSITIONFORM window;
    int moves = 0;
};

class TextImeTest : public TextEditingTest {
protected:
    TextImeTest()
    {
        // The recorder is installed first, so that an input method call made while the state is
        // filled in and the handler chosen already goes to it.
        platform::SetImeBackend(&m_ime);
        ImeState& state = GetImeState();
        state.window = 3;
        state.savedContext = 9;
        state.supported = true;
        ChooseIMEHandler();
    }
    ~TextImeTest() override
    {
        // The input method state is shared by the whole process, so what the test turned on is
        // turned off again. The backend is withdrawn last, which leaves it in place while the
        // input method shuts down, and before m_ime is destroyed.
        ShutdownIme();
        GetImeState().supported = false;
        GetImeState().compositions = 0;
        platform::SetImeBackend(nullptr);
    }
    WindowRecordingIme m_ime;
};

TEST_F(TextImeTest, theInputMethodEditsTheFocusedElementAndItsWindowFollowsTheCaret)
{
    auto* text = Editable();
    text->SetLiteralText(u"abc");
    text->SendMessage(9, 1, 0);
    ASSERT_EQ(m_host.GetImeEditElement(), text);
    EXPECT_TRUE(GetImeState().active);
    // Gaining the focus puts the saved context, 9, in place, and losing it at the end of the test
    // takes it away again and leaves 0.
    EXPECT_EQ(m_ime.associated, 9u);
    EXPECT_EQ(m_ime.fontHeight, kLineHeight);
    const IntRect visible = text->GetVisibleScreenRect();
    EXPECT_EQ(m_ime.window.rcArea.left, visible.left);
    EXPECT_EQ(m_ime.window.rcArea.bottom, visible.bottom);

    text->SetCaret(2, 2);
    CountingTextTarget target;
    // The window's position is read after a drawing with the caret at 2. It should then stand 2 *
    // 6 = 12 pixels right of the element's edge, on the first line.
    text->DrawText(IntRect{0, 0, 199, 39}, IntRect{0, 0, 199, 39}, target);
    EXPECT_EQ(m_ime.window.ptCurrentPos.x, text->GetScreenX() + 2 * kGlyphWidth);
    EXPECT_EQ(m_ime.window.ptCurrentPos.y, text->GetScreenY());

    // A second element is not edited while the first one is, and cannot move the window.
    auto* other = Make(16, 50, 20, 0x101);
    other->SetBoolProperty(textprop::kEditable, true);
    other->SendMessage(9, 1, 0);
    EXPECT_EQ(m_host.GetImeEditElement(), text);
    // The count is taken just before the second element asks for a move, so an unchanged count
    // means that the request never reached the input method. Its request to end the edit is
    // ignored in the same way, and the state stays active.
    const int moves = m_ime.moves;
    m_host.MoveImeWindow(*other, 1, 1);
    EXPECT_EQ(m_ime.moves, moves);
    m_host.EndImeEdit(*other);
    EXPECT_TRUE(GetImeState().active);

    text->SendMessage(9, 0, 0);
    EXPECT_EQ(m_host.GetImeEditElement(), nullptr);
    EXPECT_FALSE(GetImeState().active);
    EXPECT_EQ(m_ime.associated, 0u);
}

TEST_F(TextImeTest, eachComposedCharacterReplacesTheInlineComposition)
{
    auto* text = Editable();
    text->SetLiteralText(u"ab");
    text->SetCaret(2, 2);
    text->SendMessage(9, 1, 0);
    // The input method reaches the element only through this target, which is set once the element
    // has the focus. Its length of 2 is that of the text, "ab".
    ImeCompositionTarget* target = GetImeState().target;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetLength(), 2);
    ASSERT_TRUE(target->UpdateComposition(u"\u3131"));
    ASSERT_TRUE(target->UpdateComposition(u"\uAC00"));
    std::int32_t first = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(text->GetComposition(first, count));
    EXPECT_EQ(first, 2);
    // One character, not two: the second update replaces the first in full. Ending without a
    // commit then takes it out again, and the text is "ab" as before.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(text->GetStore().CharAt(2)->code, u'\uAC00');
    EXPECT_NE(target->GetEditFlags() & UIElement_Text::kCompositionBit, 0u);
    target->EndComposition(false);
    EXPECT_FALSE(text->GetComposition(first, count));
    EXPECT_EQ(Plain(text->GetText()), u"ab");
    // The input method sizes its compositions by the element's room.
    text->SetIntProperty(textprop::kMaxLength, 6);
    EXPECT_EQ(target->GetMaxLength(), 6);
}

// A text input device that does nothing: the edit box needs the layer, not the window system.
struct SilentTextInputDevice final : platform::TextInputDevice {
    void SetTextInput(bool) override {}
    void SetTextInputRect(const RECT&) override {}
    void ClearComposition() override {}
    void SetImeDrawsComposition(bool) override {}
    void SetImeShowsCandidates(bool) override {}
};

// The edit box under the text input layer on a Korean keyboard, its window set up as the input
// layer sets it up (no context outside an edit).
class TextInputLayerTest : public TextEditingTest {
protected:
    // The lambda is where the layer gets its keyboard language from, so the tests do not depend on
    // the keyboard of the machine they run on.
    TextInputLayerTest()
        : m_layer(std::make_unique<SilentTextInputDevice>(), [] { return std::uint16_t{0x0412}; }, "test")
    {
        platform::SetImeBackend(&m_layer);
        GetImeState().supported = true;
        InitIME(kLayerWindow);
    }
    ~TextInputLayerTest() override
    {
        // Window and saved context are cleared besides the flags, because the state lives on after
        // this fixture and the next test must not start with this window. The layer is withdrawn
        // as the backend after the shutdown and before it is destroyed.
        ShutdownIme();
        GetImeState().supported = false;
        GetImeState().compositions = 0;
        GetImeState().window = 0;
        GetImeState().savedContext = 0;
        platform::SetImeBackend(nullptr);
    }
    // The layer's messages through the window hook; the characters it leaves go where the input
    // manager hands them, to the character listener.
    void Pump()
    {
        platform::WindowMessage m;
        // Runs until the layer has no message left. Each message first goes to the hook, and
        // handled starts out false for each one, so that one message taken by the hook does not
        // hold back the next.
        while (m_layer.TakeMessage(m)) {
            bool handled = false;
            IMEWindowHook(m.window, m.message, m.wParam, m.lParam, handled);
            // A character message carries one UTF-16 unit, so a character outside the basic plane
            // comes through here as two messages. Without a listener the character is dropped,
            // which is what an edit box without the focus relies on.
            if (!handled && m.message == platform::WM_CHAR && m_host.listener != nullptr)
                m_host.listener->OnTextCharacter(static_cast<char16_t>(m.wParam));
        }
    }
    // The same id is given to InitIME and to the events fed to the layer, so that both speak of
    // one window.
    static constexpr std::uint32_t kLayerWindow = 3;
    platform::TextInputMethod m_layer;
};

TEST_F(TextInputLayerTest, theFocusedEditBoxShouldShowTheCompositionInPlaceAndTakeTheCommittedText)
{
    struct Step {
        enum Kind { Editing, Input, Unfocus } kind;
        const char* text = "";
    };
    // Shown is the composition as it stands in the store after the last step, and text is what
    // GetText returns, which leaves the composition out.
    struct Case {
        const char* what;
        bool focused;
        std::vector<Step> steps;
        std::u16string shown;
        std::u16string text;
    };
    // The layer takes UTF-8 and the element holds UTF-16: the bytes E3 85 8E are U+314E and ED 95
    // 9C are U+D55C. In the case of the lost focus the commit is therefore U+314E, the last
    // character composed, added to "ab".
    const Case cases[] = {
        {"each composed character replaces the one before in place",
         true,
         {{Step::Editing, "\xE3\x85\x8E"}, {Step::Editing, "\xED\x95\x9C"}},
         u"\uD55C",
         u"ab"},
        {"the commit takes the composition's place as typed text",
         true,
         {{Step::Editing, "\xE3\x85\x8E"}, {Step::Editing, "\xED\x95\x9C"}, {Step::Input, "\xED\x95\x9C"}},
         u"",
         u"ab\uD55C"},
        {"an emptied composition leaves the text as it was",
         true,
         {{Step::Editing, "\xE3\x85\x8E"}, {Step::Editing, ""}},
         u"",
         u"ab"},
        {"a 4-byte character typed without a composition arrives whole",
         true,
         {{Step::Input, "\xF0\x9F\x98\x80"}},
         u"",
         u"ab\U0001F600"},
        {"losing the focus commits the composition",
         true,
         {{Step::Editing, "\xE3\x85\x8E"}, {Step::Unfocus}},
         u"",
         u"ab\u314E"},
        {"an edit box without the focus gets neither the composition nor the text",
         false,
         {{Step::Editing, "\xE3\x85\x8E"}, {Step::Input, "\xED\x95\x9C"}},
         u"",
         u"ab"},
    };
    UIElementID id = 0x100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* text = Make(16, 200, 40, id++);
        ASSERT_NE(text, nullptr);
        text->SetBoolProperty(textprop::kEditable, true);
        text->SetLiteralText(u"ab");
        text->SetCaret(2, 2);
        // Follows whether the element has the focus now, so that the message for losing it is sent
        // once, by the step or at the end of the case.
        bool focused = c.focused;
        if (focused) text->SendMessage(9, 1, 0);
        for (const Step& step : c.steps) {
            if (step.kind == Step::Editing) m_layer.OnTextEditing(kLayerWindow, step.text, -1, 0);
            if (step.kind == Step::Input) m_layer.OnTextInput(kLayerWindow, step.text);
            if (step.kind == Step::Unfocus) {
                text->SendMessage(9, 0, 0);
                focused = false;
            }
            // The messages are taken after every step, so that the element has dealt with one step
            // before the layer hears of the next.
            Pump();
        }
        std::int32_t first = -1;
        std::uint32_t count = 0;
        // Without a composition count stays 0, the loop below does not run and first is never used
        // as an index.
        text->GetComposition(first, count);
        std::u16string shown;
        for (std::uint32_t i = 0; i < count; ++i)
            shown.push_back(text->GetStore().CharAt(static_cast<std::uint32_t>(first) + i)->code);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Plain(text->GetText()), c.text);
        // The focus has to go before the next case: while one element is being edited, another one
        // that gains the focus is not taken up by the input method. The last pump clears out what
        // losing the focus may have queued.
        if (focused) text->SendMessage(9, 0, 0);
        Pump();
    }
}

// The input manager as the router sees it: a settable pointer, no triggers.
class RouterInput final : public UIRouterInput {
public:
    void GetCursor(std::int32_t& x, std::int32_t& y) const override
    {
        x = cx;
        y = cy;
    }
    bool IsMouseLook() const override { return false; }
    std::uint32_t ToggleType(std::uint32_t) const override { return 1; }
    bool HasActionTable() const override { return true; }
    void ClearClickHistory() override {}
    bool IsSelectHeld() const override { return false; }
    double FrameTime() const override { return 0.0; }
    std::int32_t cx = 0, cy = 0;
};

class TextRoutingTest : public TextEditingTest {
protected:
    // m_input is declared before m_router because the router is built with it. The manager belongs
    // to the base fixture and outlives the router, so the destructor takes the router away from it
    // first.
    TextRoutingTest() : m_router(m_world.Manager(), m_input) { m_world.Manager().SetWindowing(&m_router); }
    ~TextRoutingTest() override { m_world.Manager().SetWindowing(nullptr); }
    UIElement* Window()
    {
        UIElement* window = m_world.Build(uitest::MakeDesc(0x200, 14, 0, 0, 300, 100));
        m_router.Windows().SetTopLevel(*window, true);
        // With this flag cleared a press gives no focus to a text in the window, as the test on
        // activation shows, so a test that needs the focus depends on it.
        window->SetFlags1(UIElement::kF1ActivatedOnce, true);
        return window;
    }
    // Sends one press or release to the router. Weight and value are 1 in both, so only active
    // tells them apart.
    void Action(std::uint32_t id, bool down)
    {
        ActionEvent event;
        event.groupCategory = UIInputRouter::kUiGroupCategory;
        event.groupId = id;
        event.active = down;
        event.weight = 1.0f;
        event.value[0] = 1.0f;
        m_router.OnGroupValue(event);
    }
    void Click(std::int32_t x, std::int32_t y)
    {
        // The router can learn the position by asking its input and by the move event, so both are
        // given the same point before the button goes down.
        m_input.cx = x;
        m_input.cy = y;
        m_router.OnCursorMove(x, y);
        Action(uiaction::kSelect, true);
        Action(uiaction::kSelect, false);
    }
    RouterInput m_input;
    UIInputRouter m_router;
};

TEST_F(TextRoutingTest, aClickFocusesTheTextAndTheRouterDeliversEditingActionsToIt)
{
    UIElement* window = Window();
    auto* text = Make(16, 200, 40, 0x201, window);
    text->SetBoolProperty(textprop::kEditable, true);
    text->SetMouseEnabled(true);
    text->SetLiteralText(u"abcd");
    Click(2 * kGlyphWidth + 1, 2);
    ASSERT_EQ(m_router.GetFocusElement(), text);
    EXPECT_EQ(m_router.GetActiveWindow(), window);
    EXPECT_EQ(m_host.listener, text);
    // The click at 13 pixels puts the caret at 2, between "b" and "c". The backspace below then
    // removes the "b" and leaves "acd" with the caret at 1, which shows that the router handed the
    // action to the focused text.
    EXPECT_EQ(text->GetCaret(), 2u);

    Action(99, true); // backspace
    Action(99, false);
    EXPECT_EQ(Plain(text->GetText()), u"acd");
    EXPECT_EQ(text->GetCaret(), 1u);
    Action(84, true); // text end
    EXPECT_EQ(text->GetCaret(), 3u);
}

TEST_F(TextRoutingTest, aPressTakesNoFocusWhenTheWindowWantsNoActivation)
{
    UIElement* window = Window();
    // Undoes what Window has set. The text itself is editable and takes the mouse, as in the test
    // before, so the missing focus comes from the window.
    window->SetFlags1(UIElement::kF1ActivatedOnce, false);
    auto* text = Make(16, 200, 40, 0x201, window);
    text->SetBoolProperty(textprop::kEditable, true);
    text->SetMouseEnabled(true);
    Click(5, 5);
    EXPECT_EQ(m_router.GetFocusElement(), nullptr);
    EXPECT_EQ(m_host.listener, nullptr);
}

TEST_F(TextEditingTest, theCaretIsDrawnAtTheStartOfTheEmptyLastLine)
{
    auto* text = Editable();
    text->SetLiteralText(u"ab\n");
    text->SendMessage(9, 1, 0);
    // Caret 3 lies behind the newline, where there is no character to take a position from. It
    // belongs to the second line, so it is expected at the left edge and one line height, 10
    // pixels, down.
    text->SetCaret(3, 2);
    CountingTextTarget target;
    text->DrawText(IntRect{0, 0, 199, 39}, IntRect{0, 0, 199, 39}, target);
    EXPECT_EQ(text->GetCaretRect().left, text->GetScreenX());
    EXPECT_EQ(text->GetCaretRect().top, text->GetScreenY() + kLineHeight);
    text->SendMessage(9, 0, 0);
}

// ---------------------------------------------------------------- buttons

TEST_F(TextElementTest, aToggleButtonClickedTwiceEndsUncheckedAndSendsTwoClicks)
{
    auto* button = Make<UIElement_Button>(9, 50, 20);
    TextMessageLog log;
    button->AddObserver(&log);
    button->SetBoolProperty(buttonprop::kToggle, true);
    // Stands for the pointer being over the button. The release counts as a click only while this
    // holds, as the last part of the test checks.
    button->SetHovered(true);
    for (int i = 0; i < 2; ++i) {
        button->OnInputDown(5, 5, uiaction::kSelect);
        EXPECT_TRUE(button->IsArmed());
        button->OnInputUp(5, 5, uiaction::kSelect);
        // The first click checks the button and the second unchecks it again, so only the pass
        // with i == 0 finds it checked.
        EXPECT_EQ(button->IsPropertyTrue(buttonprop::kChecked), i == 0);
    }
    EXPECT_EQ(log.Count(UIElement_Button::kMsgClick), 2u);
    // Disabled: no click unless 2837.
    button->SetBoolProperty(buttonprop::kDisabled, true);
    button->OnInputDown(5, 5, uiaction::kSelect);
    button->OnInputUp(5, 5, uiaction::kSelect);
    EXPECT_EQ(log.Count(UIElement_Button::kMsgClick), 2u);
    button->SetBoolProperty(buttonprop::kDisabledClickable, true);
    button->OnInputDown(5, 5, uiaction::kSelect);
    button->OnInputUp(5, 5, uiaction::kSelect);
    EXPECT_EQ(log.Count(UIElement_Button::kMsgClick), 3u);
    // The click let through on the disabled button also toggles it: it was unchecked after the two
    // clicks and is checked now.
    EXPECT_TRUE(button->IsPropertyTrue(buttonprop::kChecked));
    // Released away from the button: no click.
    button->SetBoolProperty(buttonprop::kDisabled, false);
    button->OnInputDown(5, 5, uiaction::kSelect);
    button->SetHovered(false);
    button->OnInputUp(5, 5, uiaction::kSelect);
    EXPECT_EQ(log.Count(UIElement_Button::kMsgClick), 3u);
    button->RemoveObserver(&log);
}

TEST_F(TextElementTest, anAutoRepeatButtonRepeatsAfterTheDelayThenEveryInterval)
{
    auto* button = Make<UIElement_Button>(9, 50, 20);
    TextMessageLog log;
    button->AddObserver(&log);
    button->EnableAutoRepeatWithDefaults();
    button->SetHovered(true);
    m_host.now = 10.0;
    button->OnInputDown(5, 5, uiaction::kSelect);
    // The press itself sends the first repeat, at 10.0. The next is not there at 10.49 but is at
    // 10.5, half a second after the press. From then on the shorter interval counts: nothing at
    // 10.6, and the third at 10.625, an eighth of a second after the second. Both 10.5 and 10.625
    // are exact in binary, so rounding does not blur the limits.
    EXPECT_EQ(log.Count(UIElement_Button::kMsgRepeat), 1u);
    for (double t : {10.2, 10.49}) {
        m_host.now = t;
        button->OnUpdateRequest(7, 0);
    }
    EXPECT_EQ(log.Count(UIElement_Button::kMsgRepeat), 1u);
    m_host.now = 10.5;
    button->OnUpdateRequest(7, 0);
    EXPECT_EQ(log.Count(UIElement_Button::kMsgRepeat), 2u);
    m_host.now = 10.6;
    button->OnUpdateRequest(7, 0);
    EXPECT_EQ(log.Count(UIElement_Button::kMsgRepeat), 2u);
    m_host.now = 10.625;
    button->OnUpdateRequest(7, 0);
    EXPECT_EQ(log.Count(UIElement_Button::kMsgRepeat), 3u);
    button->OnInputUp(5, 5, uiaction::kSelect);
    EXPECT_EQ(log.Count(UIElement_Button::kMsgClick), 0u); // a repeating button reports repeats only
    EXPECT_FALSE(button->IsRepeating());
    button->RemoveObserver(&log);
}

TEST_F(TextElementTest, aClickFiresTheButtonsUIAction)
{
    auto* button = Make<UIElement_Button>(9, 50, 20);
    button->SetEnumProperty(buttonprop::kClickAction, 300);
    m_host.uiAction = 300;
    button->SetHovered(true);
    button->OnInputDown(5, 5, uiaction::kSelect);
    button->OnInputUp(5, 5, uiaction::kSelect);
    EXPECT_EQ(m_host.fired, (std::vector<std::uint32_t>{300}));
    button->SetEnumProperty(buttonprop::kClickAction, 70);
    button->OnInputDown(5, 5, uiaction::kSelect);
    button->OnInputUp(5, 5, uiaction::kSelect);
    // The click with action 70 never reaches the host: it records each action fired at it, also
    // those it does not take, and the list still holds only the 300.
    EXPECT_EQ(m_host.fired.size(), 1u);
}

// ---------------------------------------------------------------- scroll bars

TEST_F(TextElementTest, stepsSnapTheValue)
{
    auto* bar = Make<UIElement_ScrollBar>(5, 10, 100);
    bar->SetIntProperty(barprop::kSteps, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(bar->StepToValue(i), 0.25f * static_cast<float>(i));
    bar->SetFloatProperty(barprop::kValue, 0.6f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
    bar->SetBoolProperty(barprop::kCentredSteps, true);
    // Centred steps stand in the middle of five equal parts, at (i + 0.5) / 5: step 0 at 0.1 and
    // step 4 at 0.9, so neither end of the range is reached.
    const float centred[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(bar->StepToValue(i), centred[i]);
    bar->SetBoolProperty(barprop::kCentredSteps, false);
    bar->SetIntProperty(barprop::kSteps, 1);
    // A single step has no range to divide and stands in the middle. With no steps at all the
    // answer is -1, which lies outside the range of values.
    EXPECT_FLOAT_EQ(bar->StepToValue(0), 0.5f);
    bar->SetIntProperty(barprop::kSteps, 0);
    EXPECT_EQ(bar->StepToValue(0), -1.0f);
}

// A stepped bar in a game whose property table has no room for the bar's step: it lays out as it
// stands. (Each failed store of the step laid the bar out again, until the stack ran out.)
TEST(SteppedBarWithoutItsStep, laysOutOnceWhenTheTableCannotHoldTheStep)
{
    // The world's own table, with the bar's switches, steps and value but not its step.
    uitest::UIWorld world;
    RegisterTextElementClasses(world.Manager());
    for (const auto& [id, type] : {std::pair{PropertyID{barprop::kStepped}, PropertyType::Bool},
                                   std::pair{PropertyID{barprop::kSlider}, PropertyType::Bool},
                                   std::pair{PropertyID{barprop::kSteps}, PropertyType::Int},
                                   std::pair{PropertyID{barprop::kValue}, PropertyType::Float}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    // The test means nothing if the table knows the step, so it stops here in that case.
    ASSERT_EQ(MasterProperty::Get()->FindDefinition(barprop::kStep), nullptr);
    UIElement* element = world.Build(uitest::MakeDesc(0x100, UIElement_ScrollBar::kClassNumber, 0, 0, 100, 10));
    ASSERT_NE(element, nullptr);
    auto* bar = static_cast<UIElement_ScrollBar*>(element->IsA(UIElement_ScrollBar::kClassNumber));
    ASSERT_NE(bar, nullptr);
    bar->SetBoolProperty(barprop::kSlider, true);
    bar->SetIntProperty(barprop::kSteps, 5);
    // With five steps 0.5 is exactly step 2, so snapping leaves the value as it is and the last
    // check holds although the step cannot be stored.
    bar->SetFloatProperty(barprop::kValue, 0.5f);
    std::int32_t step = -1;
    EXPECT_FALSE(bar->GetIntProperty(barprop::kStep, step));
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
}

TEST_F(TextElementTest, aThumbDragFollowsOnlyWithinTheCorridor)
{
    auto* bar = Make<UIElement_ScrollBar>(5, 10, 100);
    UIElement* thumb = m_world.Build(uitest::MakeDesc(UIElement_ScrollBar::kThumbId, 14, 0, 0, 10, 20), bar);
    ASSERT_NE(thumb, nullptr);
    // The bar finds its thumb among its children by id when it lays out, so the thumb is built
    // first. It has to be known before messages that name it as their target are sent.
    bar->Layout();
    ASSERT_EQ(bar->GetThumb(), thumb);
    auto send = [&](std::uint32_t type, std::int32_t x, std::int32_t y) {
        UIMessage m;
        m.type = type;
        m.target = thumb;
        m.targetId = thumb->GetElementID();
        m.param1 = uiaction::kSelect;
        m.screenX = x;
        m.screenY = y;
        bar->HandleMessage(m);
    };
    send(uimsg::kInputDown, 5, 5);
    EXPECT_TRUE(bar->IsDragging());
    send(uimsg::kPointerMove, 5, 45); // 40 pixels of the 100-pixel track
    // The pointer went from 5 to 45, and these 40 pixels are measured against the full 100 of the
    // bar. Measured against the 80 that the thumb of 20 leaves free, the value would be 0.5.
    EXPECT_NEAR(bar->GetValue(), 0.4f, 0.001f);
    // Leaving the corridor does not end the drag. The value goes back to 0, where it was at the
    // press, and once the pointer is near again it is worked out from the press: 25 - 5 = 20
    // pixels give 0.2.
    send(uimsg::kPointerMove, 160, 45); // 150 pixels beside the bar: back to the start
    EXPECT_NEAR(bar->GetValue(), 0.0f, 0.001f);
    send(uimsg::kPointerMove, 60, 25); // within 100 pixels again: follows
    EXPECT_NEAR(bar->GetValue(), 0.2f, 0.001f);
    send(uimsg::kInputUp, 60, 25);
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(TextElementTest, aTextWithAVerticalBarScrollsAndTheBarFollowsTheContent)
{
    auto* text = Make(16, 100, 20);
    auto* bar = Make<UIElement_ScrollBar>(5, 10, 20, 0x200);
    bar->SetBoolProperty(barprop::kHideWhenFits, true);
    // The text knows its bar by this id alone, since the bar is not its child here.
    text->SetEnumProperty(UIElement_Scrollable::kVerticalBar, 0x200);
    text->SetLiteralText(u"a");
    text->LayoutLines();
    // One line of 10 pixels fits into a box of 20, so there is nothing to scroll and the bar hides
    // itself, as it was told to.
    EXPECT_NE(bar->GetBarFlags() & UIElement_ScrollBar::kFitsBit, 0u);
    EXPECT_FALSE(bar->IsVisible());
    text->SetLiteralText(u"1\n2\n3\n4\n5\n6");
    text->LayoutLines();
    EXPECT_EQ(bar->GetBarFlags() & UIElement_ScrollBar::kFitsBit, 0u);
    float fraction = 0.0f;
    bar->GetFloatProperty(barprop::kVisibleFraction, fraction);
    // Six lines need 60 pixels and 20 of them show, a third.
    EXPECT_FLOAT_EQ(fraction, 20.0f / 60.0f);
    text->SetScrollPosition(0, 20);
    // The content can move by 60 - 20 = 40 pixels, so a position of 20 is half way. One line
    // forward then adds 10 and gives 30.
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
    bar->SendMessage(scrollmsg::kLineForward, 0, 0);
    EXPECT_EQ(text->GetScrollY(), 30);
    text->SetBoolProperty(UIElement_Scrollable::kClampScroll, false);
    text->SetScrollPosition(0, 500);
    // With clamping off the position stays as given, far beyond the 40 that the content would
    // allow.
    EXPECT_EQ(text->GetScrollY(), 500);
}

} // namespace

namespace {

TEST(UITextHost, clipboardTextKeepsPairsAndReplacesUnpairedSurrogates)
{
    UITextHost host;
    // The literal is in pieces because a hex escape takes every hex digit that follows it: the
    // letter "b" directly after D800 would become part of the number. The string holds a high
    // surrogate alone, a low one alone and a proper pair.
    const std::u16string stored = u"a\xD800"
                                  u"b\xDC00"
                                  u"\xD83D\xDE00";
    ASSERT_TRUE(platform::GetWindowSystem().SetClipboardText(stored));
    RefWString text;
    ASSERT_TRUE(host.GetClipboardText(text));
    // Each unpaired surrogate becomes one U+FFFD and the letters keep their places, while the pair
    // at the end comes through unchanged.
    EXPECT_EQ(Plain(text), u"a\xFFFD"
                           u"b\xFFFD"
                           u"\xD83D\xDE00");
}

} // namespace
