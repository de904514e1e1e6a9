#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/client/ui/uitext/TextTestSupport.h"
#include "engine/client/render/font/Font.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/chat/ChatInputLine.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/MasterProperty.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "support/gameui/GameUITestKit.h"

namespace chat_input_line_test {

// "ab", a link to instance 0x10 shown as "XYZ", "c". In the line's store the tags are holders
// that take no room: a(0) b(1) <open>(2) X(3) Y(4) Z(5) <close>(6) c(7); the text is 8 long.
constexpr const char16_t* kLinkedLine = u"ab<Item:Inst:0x10>XYZ<\\Item>c";
constexpr std::uint32_t kBeforeLink = 2, kAfterLink = 7, kLength = 8;

class ChatInputLineUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGameUIFactories(&kit.World().Manager());
        line = dynamic_cast<ChatInputLine*>(
            kit.World().Build(uitest::MakeDesc(0x720, ChatInputLine::kClassId, 0, 0, 300, 20)));
        ASSERT_NE(line, nullptr);
        font = texttest::MakeFixedFont();
        line->SetFormatFont(0, font);
        line->SetFormatFont(1, font);
        line->SetEditable(true);
        line->SetSelectable(true);
        line->SetSingleLine(true);
        line->SetLiteralText(RefWString(kLinkedLine));
        line->LayoutLines();
        ASSERT_EQ(line->GetStore().Count(), kLength);
    }
    void TearDown() override
    {
        if (font != nullptr) font->Release();
    }
    std::u16string Shown() const
    {
        const RefWString text = line->GetText();
        return std::u16string(text.CStr(), text.Length());
    }
    // The x of the middle of a shown character (holders take no room).
    static std::int32_t MiddleOfShown(int shownIndex) { return shownIndex * texttest::kGlyphWidth + 2; }
    bool Edit(std::uint32_t action)
    {
        UIMessage message;
        message.type = UIElement_Text::kMsgInputAction;
        message.target = line;
        message.param1 = action;
        return line->HandleMessage(message) != 0;
    }

    texttest::LinkScope links;
    texttest::FakeTextHost host;
    gameuitest::GameUIElementWorld kit;
    ChatInputLine* line = nullptr;
    Font* font = nullptr;
};

} // namespace chat_input_line_test

using namespace chat_input_line_test;

TEST_F(ChatInputLineUnits, theCaretStepsOverALinkWholeInBothDirectionsAndOverPlainTextOneByOne)
{
    struct Case {
        std::uint32_t from, command, to;
    };
    const Case cases[] = {
        {kBeforeLink, 9, kAfterLink}, // just before the link: after all of it
        {kAfterLink, 8, kBeforeLink}, // just after it: before all of it
        {1, 9, kBeforeLink},          // over "b"
        {kBeforeLink, 8, 1},          // back over "b"
        {kAfterLink, 9, kLength},     // over "c" to the end
        {kLength, 8, kAfterLink},     // back over "c"
        {0, 1, kLength},              // the text's end
    };
    for (const Case& c : cases) {
        line->SetCaret(c.from, 2);
        line->MoveCaret(c.command);
        EXPECT_EQ(line->GetCaret(), c.to) << "from " << c.from << " command " << c.command;
    }
}

TEST_F(ChatInputLineUnits, theArrowKeysOfTheKeyMapReachTheUnitSteps)
{
    line->SetCaret(kBeforeLink, 2);
    EXPECT_TRUE(Edit(108)); // right
    EXPECT_EQ(line->GetCaret(), kAfterLink);
    EXPECT_TRUE(Edit(127)); // left
    EXPECT_EQ(line->GetCaret(), kBeforeLink);
}

TEST_F(ChatInputLineUnits, aClickIntoALinkPlacesTheCaretAtItsStartAndOneOnItsLastHalfAfterIt)
{
    // Shown: a b X Y Z c; the link's characters are shown 2 to 4.
    line->SetCaretAtPoint(MiddleOfShown(3), 5, 2);
    EXPECT_EQ(line->GetCaret(), kBeforeLink) << "the middle of Y";
    line->SetCaretAtPoint(MiddleOfShown(2), 5, 2);
    EXPECT_EQ(line->GetCaret(), kBeforeLink) << "the first half of X";
    line->SetCaretAtPoint(MiddleOfShown(4) + 3, 5, 2);
    EXPECT_EQ(line->GetCaret(), kAfterLink) << "the last half of Z";
    line->SetCaretAtPoint(MiddleOfShown(0), 5, 2);
    EXPECT_EQ(line->GetCaret(), 0u) << "plain text keeps its own place";
}

TEST_F(ChatInputLineUnits, deletingAtALinkRemovesItWithItsTagsInOneStepEitherWay)
{
    line->SetCaret(kBeforeLink, 2);
    EXPECT_TRUE(line->DeleteForward());
    EXPECT_EQ(Shown(), u"abc");
    EXPECT_EQ(line->GetStore().Count(), 3u);
    EXPECT_EQ(line->GetCaret(), kBeforeLink);

    line->SetLiteralText(RefWString(kLinkedLine));
    line->SetCaret(kAfterLink, 2);
    EXPECT_TRUE(Edit(99)); // backspace
    EXPECT_EQ(Shown(), u"abc");
    EXPECT_EQ(line->GetCaret(), kBeforeLink);

    // A link at the end of the line goes whole too, and the text before it stays.
    line->SetLiteralText(RefWString(u"ab<Item:Inst:0x10>XYZ<\\Item>"));
    line->SetCaret(line->GetStore().Count(), 2);
    EXPECT_TRUE(Edit(99));
    EXPECT_EQ(Shown(), u"ab");
    EXPECT_EQ(line->GetMarkupText().Length(), 2u) << "no tag is left behind";
}

TEST_F(ChatInputLineUnits, aSelectionThatReachesIntoALinkTakesAllOfIt)
{
    // From before "a", dragged to the middle of Y: the selection's end leaves the link's start;
    // from the end of the text back into it, the anchor stays and the caret's end is its start.
    line->SetCaret(kLength, 2);
    line->SetCaret(kLength, 1);
    line->SetCaretAtPoint(MiddleOfShown(3), 5, 1);
    std::uint32_t start = 0, end = 0;
    ASSERT_TRUE(line->GetSelection(start, end));
    EXPECT_EQ(start, kBeforeLink);
    EXPECT_EQ(end, kLength);
    EXPECT_TRUE(Edit(75)); // delete the selection
    EXPECT_EQ(Shown(), u"ab");
}

TEST_F(ChatInputLineUnits, editingKeysAreRefusedWhileTheCaretStandsInsideALink)
{
    // The caret can only stand inside a link when set there directly.
    line->SetCaret(4, 2);
    EXPECT_FALSE(line->HandleEditingAction(75));
    EXPECT_EQ(Shown(), u"abXYZc");
    line->SetCaret(kLength, 2);
    EXPECT_TRUE(line->HandleEditingAction(99));
    EXPECT_EQ(Shown(), u"abXYZ");
}

TEST_F(ChatInputLineUnits, typedTextOverASelectionInsideALinkGoesBeforeTheLink)
{
    line->SetCaret(4, 2);
    line->EnterSelectionMode();
    line->OnTextCharacter(u'q');
    EXPECT_EQ(Shown(), u"abqXYZc");
}

namespace chat_input_line_test {

// Where the line's sounds go.
class RecordingSounds final : public UISoundSink {
public:
    RecordingSounds() { SetUISoundSink(this); }
    ~RecordingSounds() override { SetUISoundSink(nullptr); }
    bool IsAvailable() const override { return true; }
    std::uint32_t Play(const UISoundRequest& request) override
    {
        played.push_back(request.sound);
        return 1;
    }
    std::vector<DID> played;
};

// The keyed data ids' table with the warning sound under its key.
void KeyWarningSound(DID sound)
{
    MasterProperty* table = MasterProperty::Get();
    for (const auto& [id, type] : {std::pair{PropertyID{0x10000F0A}, PropertyType::Array},
                                   std::pair{PropertyID{0x100005E6}, PropertyType::Enum},
                                   std::pair{PropertyID{0x10000F09}, PropertyType::Array},
                                   std::pair{PropertyID{0x10000F0B}, PropertyType::UInt32},
                                   std::pair{PropertyID{0x10000F0C}, PropertyType::Struct}})
        if (table != nullptr && table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyValue key(0x100005E6), id(0x10000F0B), ids(0x10000F09), entry(0x10000F0C), lists(0x10000F0A);
    key.SetEnum(ChatInputLine::kWarningSoundKey);
    id.SetUInt(sound);
    ids.Append(id);
    entry.MakePayloadUnique()->SetMember(key.GetPropertyID(), key);
    entry.MakePayloadUnique()->SetMember(ids.GetPropertyID(), ids);
    lists.Append(entry);
    PropertyCollection source;
    source.Set(lists);
    ReadKeyedDataIdLists(source, GetKeyedDataIdListTable());
}

// With the player's guard on, the twelfth of twelve quick equal letters is swallowed, the eleven
// before it go and the warning sound plays; the same letters typed slowly all stay, silently.
TEST_F(ChatInputLineUnits, theTwelfthQuickEqualLetterIsSwallowedWithTheWarningSound)
{
    gameuitest::GameUIEntityWorld entities;
    if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(ChatInputLine::kRepeatGuard) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(ChatInputLine::kRepeatGuard, PropertyType::Bool));
    entities.SetLocalPlayer(entities.Make(0x50000001));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(GetLocalPlayerEntity(), ChatInputLine::kRepeatGuard, true));
    constexpr DID kWarning = 0x0A000080;
    KeyWarningSound(kWarning);
    RecordingSounds sounds;
    const auto typeRun = [&](double step) {
        line->SetLiteralText(RefWString(u""));
        for (int i = 0; i < 12; ++i) {
            host.now += step;
            line->OnTextCharacter(u'q');
        }
    };
    typeRun(0.05);
    EXPECT_EQ(Shown(), u"") << "the run went and the twelfth never came";
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0], kWarning);
    host.now += 5.0;
    typeRun(0.5);
    EXPECT_EQ(Shown(), std::u16string(12, u'q'));
    EXPECT_EQ(sounds.played.size(), 1u) << "slow letters play nothing";
    ClearGameUISharedTables();
    entities.SetLocalPlayer(nullptr);
}

} // namespace chat_input_line_test
