// The global event messages: their bodies, their way to the global event sink, and bodies
// that must be refused when the message is created.
#include "game/client/eventmsg/GlobalEventMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/client/eventmsg/EventMessageRegistration.h"
#include "game/client/eventmsg/GlobalEventSink.h"
#include "EventMessageTestSupport.h"

namespace {

using namespace eventmsgtest;

// 65001 is the UTF-8 code page, so wide message texts come back as narrow strings that compare
// directly with plain literals such as "hello".
std::string Utf8(const RefWString& text)
{
    return RefString::FromWide(text, 65001).CStr();
}

StringInfo Literal(const char* text)
{
    StringInfo info;
    info.SetLiteral(RefWString::FromNarrowCString(text, 0), false);
    return info;
}

// Turns the literal text held by a StringInfo into the narrow form that RecordingSink puts in its
// lines, the reverse of Literal().
std::string NarrowTextOf(const StringInfo& info)
{
    RefWString text;
    info.GetLiteralText(text, true);
    return Utf8(text);
}

// Records every operation as one line.
class RecordingSink final : public IGlobalEventSink {
public:
    // Answers for the sink's own interface id and for the base id and adds a reference for each
    // success, which the caller has to release. Other ids get a null pointer and E_NOINTERFACE.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_GlobalEventSink || iid == IID_Base) {
            *out = static_cast<IGlobalEventSink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // Only counts and never deletes, because the sink is a plain member of the fixture and not a
    // heap object.
    std::uint32_t Release() override { return --refs; }

    bool RecvEvt_AccountBooted(std::uint32_t reason, StringInfo text) override
    {
        return Note("AccountBooted " + std::to_string(reason) + " " + NarrowTextOf(text));
    }
    bool RecvEvt_CharacterDeletedResult(std::uint32_t low, std::uint32_t high, std::int32_t result) override
    {
        // The two id words are noted in hex and the result as signed decimal, so the result bytes
        // ff ff ff ff appear as -1.
        return Note("CharacterDeletedResult " + Hex(low) + " " + Hex(high) + " " + std::to_string(result));
    }
    bool RecvEvt_CharError(std::uint32_t code) override { return Note("CharError " + Hex(code)); }
    bool RecvEvt_CharGenSuccess(CharacterDesc& character) override
    {
        // The id takes eight bytes in the body; the cast keeps its low 32 bits for the line, so an
        // id of 0x77 reads "77".
        return Note("CharGenSuccess " + Hex(static_cast<std::uint32_t>(character.id)) + " " + Utf8(character.name));
    }
    bool RecvEvt_CharGenError(std::uint32_t code, std::uint32_t detail) override
    {
        return Note("CharGenError " + Hex(code) + " " + Hex(detail));
    }
    bool RecvEvt_PlayerSessionStart_ServerToClient(std::uint32_t low, std::uint32_t high,
                                                   PropertyCollection& properties) override
    {
        // Notes how many properties arrived, not their values.
        return Note("PlayerSessionStart " + Hex(low) + " " + Hex(high) + " " + std::to_string(properties.Count()));
    }
    bool RecvEvt_DisplayStringInfo(std::uint32_t first, std::uint32_t second, StringInfo text) override
    {
        return Note("DisplayStringInfo " + Hex(first) + " " + Hex(second) + " " + NarrowTextOf(text));
    }
    bool RecvEvt_ServerLastWords(StringInfo text) override { return Note("ServerLastWords " + NarrowTextOf(text)); }
    bool RecvEvt_WorldName(StringInfo name) override { return Note("WorldName " + NarrowTextOf(name)); }
    bool RecvEvt_CharSet(NoticeCharacterSet& characters, PropertyCollection& properties) override
    {
        return Note("CharSet " + std::to_string(characters.Count()) + " " + std::to_string(properties.Count()));
    }
    bool RecvEvt_AccountPropertyValue(PropertyValue& value) override
    {
        return Note("AccountPropertyValue " + Hex(value.GetPropertyID()));
    }
    bool RecvEvt_AccountPropertyId(PropertyID id) override { return Note("AccountPropertyId " + Hex(id)); }

    // Upper-case digits without prefix or padding: 0x747 becomes "747" and 0x0A0B0C0D becomes
    // "A0B0C0D". Expected lines in the tests must be written the same way. Eight digits and the
    // terminator fit well within the 16 characters.
    static std::string Hex(std::uint32_t v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%X", v);
        return text;
    }
    // Common end of the handlers: it appends the line and gives false to the message, while the
    // tests still expect S_OK from Execute.
    bool Note(const std::string& line)
    {
        calls.push_back(line);
        return false; // the message's result must not depend on it
    }

    // Starts at 1 for the fixture's own hold on the sink, the value TearDown expects to find again
    // once the references taken by queries are given back.
    std::uint32_t refs = 1;
    std::vector<std::string> calls;
};

class GlobalEventMessagesTest : public ::testing::Test {
protected:
    // Resets the factory and the registration before registering again, so a test does not depend
    // on what an earlier one left in these process-wide objects.
    void SetUp() override
    {
        MessageFactory::Instance().ResetForTesting();
        ResetEventMessageRegistration();
        RegisterEventMessages();
        target = new AnsweringTarget<IGlobalEventSink>(&sink);
    }
    // The target is released before the count is checked. A message that queried the sink and kept
    // the reference would leave refs above 1 and fail here, whichever test ran it.
    void TearDown() override
    {
        target->Release();
        MessageFactory::Instance().ResetForTesting();
        ResetEventMessageRegistration();
        EXPECT_EQ(1u, sink.refs) << "every query's reference is released";
    }

    // Creates the message from the body and executes it on the sink.
    HRESULT ReceiveAndExecute(std::uint32_t typeId, const Bytes& body)
    {
        int created = -1;
        MessageRef message(Receive(typeId, body, &created));
        // A fatal ASSERT needs a function returning void, so this one uses EXPECT and then tests
        // the pointer by hand before executing.
        EXPECT_EQ(MessageFactory::kCreated, created);
        if (message.get() == nullptr)
            return E_UNEXPECTED;
        return message.get()->Execute(target);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    PropertyScope properties;
    RecordingSink sink;
    AnsweringTarget<IGlobalEventSink>* target = nullptr;
};

// One row of the table: the message type, its body as spaced hex text, and the line the sink must
// record. For example, type 0x14A with "00  47 07 00 00" is a header byte followed by the word
// 0x00000747, which gives "AccountPropertyId 747".
struct FixedBodyCase {
    std::uint32_t typeId;
    const char* body;
    const char* call;
};

class GlobalEventFixedBodies : public GlobalEventMessagesTest, public ::testing::WithParamInterface<FixedBodyCase> {};

// Bodies written by hand: the header byte, then the fields little-endian.
const FixedBodyCase kFixedBodies[] = {
    {0x15, "00  02 00 00 00 01 00 00 00  ff ff ff ff", "CharacterDeletedResult 2 1 -1"},
    {0x15, "00  02 00 00 00 01 00 00 00  00 00 00 00", "CharacterDeletedResult 2 1 0"},
    {0x6D, "00  05 00 00 00", "CharError 5"},
    {0x79, "00  01 00 00 00  02 00 00 00", "CharGenError 1 2"},
    {0x14A, "00  47 07 00 00", "AccountPropertyId 747"},
    {0x90, "00  0d 0c 0b 0a 04 03 02 01  00 00", "PlayerSessionStart A0B0C0D 1020304 0"},
    {0x149, "00  02 00 00 10  07 00 00 00", "AccountPropertyValue 10000002"},
};

// Checks both directions with one message: it is decoded from the bytes, packed again before
// Execute can touch it, and then executed.
TEST_P(GlobalEventFixedBodies, readsTheBodyHandsTheFieldsOnAndWritesTheSameBytes)
{
    const FixedBodyCase& c = GetParam();
    const Bytes body = HexBytes(c.body);
    MessageRef message(Receive(c.typeId, body));
    ASSERT_NE(nullptr, message.get());
    EXPECT_BYTES_EQ(body, Pack(*message.get()));
    EXPECT_EQ(S_OK, message.get()->Execute(target));
    // Comparing the whole list also proves that the message made exactly one call.
    EXPECT_EQ(std::vector<std::string>{c.call}, sink.calls);
}

// Each row becomes a test of its own, named by its index in the table, so a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Bodies, GlobalEventFixedBodies, ::testing::ValuesIn(kFixedBodies));

TEST_F(GlobalEventMessagesTest, theHeaderByteLandsInTheLowByteOfTheFlags)
{
    MessageRef message(Receive(0x6D, HexBytes("c0 05 00 00 00")));
    ASSERT_NE(nullptr, message.get());
    // Only the low byte is compared; the higher flag bits are left open.
    EXPECT_EQ(0xC0u, message.get()->GetFlags() & 0xFF);
}

TEST_F(GlobalEventMessagesTest, textMessagesTravelTheirTextsAndTheDisplayParameterAsTwoWords)
{
    auto* display = new Evt_DisplayStringInfo();
    // The low word is 1 and the high word 2, and the sink receives them in that order, hence "1 2"
    // in the expected line.
    display->param = 0x0000000200000001ull;
    display->text = Literal("hello");
    auto* booted = new Evt_AccountBooted();
    booted->reason = 9;
    booted->text = Literal("bye");
    auto* world = new Evt_WorldName();
    world->name = Literal("Aldor");
    auto* last = new Evt_ServerLastWords();
    last->text = Literal("down");
    // The element type is spelled out because the four pointers have different types, from which
    // no common list type could be deduced.
    for (NetMessage* written : std::initializer_list<NetMessage*>{display, booted, world, last}) {
        const Bytes body = Pack(*written);
        EXPECT_EQ(S_OK, ReceiveAndExecute(written->GetTypeId(), body));
        written->Release();
    }
    EXPECT_EQ((std::vector<std::string>{"DisplayStringInfo 1 2 hello", "AccountBooted 9 bye", "WorldName Aldor",
                                        "ServerLastWords down"}),
              sink.calls);
}

TEST_F(GlobalEventMessagesTest, theDisplayBodyStartsWithTheParameterLowWordFirst)
{
    auto* display = new Evt_DisplayStringInfo();
    display->param = 0x1122334455667788ull;
    const Bytes body = Pack(*display);
    display->Release();
    // Taking the first nine bytes of a shorter span is undefined, so the length has to be a fatal
    // check. Nine is the header byte plus the eight bytes of the parameter.
    ASSERT_GE(body.size(), 9u);
    EXPECT_BYTES_EQ(HexBytes("00 88 77 66 55 44 33 22 11"), std::span(body).first(9));
}

TEST_F(GlobalEventMessagesTest, aCharacterSetCarriesItsCharactersInOrderAndTheAccountProperties)
{
    auto* written = new Evt_CharSet();
    for (const char* name : {"Ann", "Bo"}) {
        written->characters.characters.emplace_back();
        written->characters.characters.back().name = RefWString::FromNarrowCString(name, 0);
        // Count() already includes the character just added, so Ann gets id 1 and Bo id 2.
        written->characters.characters.back().id = written->characters.Count();
    }
    written->accountProperties.SetInt(proptest::kCount, 3);
    const Bytes body = Pack(*written);
    written->Release();
    // The 20 bytes are the header (1), the character count (4), Ann's id (8), the name length (1)
    // and three two-byte letters (6).
    EXPECT_BYTES_EQ(HexBytes("00  02 00 00 00  01 00 00 00 00 00 00 00  03  41 00 6e 00 6e 00"),
                    std::span(body).first(20));

    MessageRef message(Receive(Evt_CharSet::kTypeId, body));
    ASSERT_NE(nullptr, message.get());
    auto* charSet = static_cast<Evt_CharSet*>(message.get());
    ASSERT_EQ(2u, charSet->characters.Count());
    EXPECT_EQ("Ann", Utf8(charSet->characters.characters[0].name));
    EXPECT_EQ("Bo", Utf8(charSet->characters.characters[1].name));
    EXPECT_EQ(S_OK, message.get()->Execute(target));
    // The 2 is the number of characters; the 1 is the number of account properties, not the value
    // 3 stored in the one that was set.
    EXPECT_EQ(std::vector<std::string>{"CharSet 2 1"}, sink.calls);
}

TEST_F(GlobalEventMessagesTest, everyCharacterOfASetKeepsItsAppearanceAsRead)
{
    // Enough characters that a list growing while it reads would copy the first ones; a copied
    // appearance is merged, not copied, and would lose the root part's model.
    auto* written = new Evt_CharSet();
    written->characters.characters.reserve(9); // the same holds here
    for (std::uint32_t i = 0; i < 9; ++i) {
        written->characters.characters.emplace_back();
        written->characters.characters.back().id = i + 1;
        // Each character gets a different model, 0x0B000010 to 0x0B000018, so a lost value and a
        // swapped one both show up.
        written->characters.characters.back().visual.rootPart.model = 0x0B000010 + i;
    }
    const Bytes body = Pack(*written);
    written->Release();

    MessageRef message(Receive(Evt_CharSet::kTypeId, body));
    ASSERT_NE(nullptr, message.get());
    auto* charSet = static_cast<Evt_CharSet*>(message.get());
    ASSERT_EQ(9u, charSet->characters.Count());
    for (std::uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(0x0B000010 + i, charSet->characters.characters[i].visual.rootPart.model) << i;
}

TEST_F(GlobalEventMessagesTest, aNewCharacterTravelsWhole)
{
    auto* written = new Evt_CharGenSuccess();
    written->character.id = 0x77;
    written->character.name = RefWString::FromNarrowCString("Cyd", 0);
    written->character.words[3] = 4;
    const Bytes body = Pack(*written);
    written->Release();
    EXPECT_EQ(S_OK, ReceiveAndExecute(Evt_CharGenSuccess::kTypeId, body));
    EXPECT_EQ(std::vector<std::string>{"CharGenSuccess 77 Cyd"}, sink.calls);
}

// This message succeeds without calling the sink, so S_OK alone does not show that a handler ran;
// the empty call list is checked as well.
TEST_F(GlobalEventMessagesTest, msg00CFChangesNothingAndReportsSuccess)
{
    auto* written = new Msg_00CF();
    written->value = 3;
    written->text = Literal("x");
    const Bytes body = Pack(*written);
    written->Release();
    EXPECT_EQ(S_OK, ReceiveAndExecute(Msg_00CF::kTypeId, body));
    EXPECT_TRUE(sink.calls.empty());
}

// Tries three recipients: one without the sink interface, one set up with a null sink, and no
// recipient. The same message serves all three, so a failed Execute must leave it usable.
TEST_F(GlobalEventMessagesTest, aRecipientWithoutTheSinkGetsNothing)
{
    MessageRef message(Receive(0x6D, HexBytes("00 05 00 00 00")));
    ASSERT_NE(nullptr, message.get());
    auto* plain = new PlainTarget();
    auto* silent = new AnsweringTarget<IGlobalEventSink>(nullptr);
    EXPECT_EQ(E_NOINTERFACE, message.get()->Execute(plain));
    EXPECT_EQ(E_NOINTERFACE, message.get()->Execute(silent));
    EXPECT_EQ(E_NOINTERFACE, message.get()->Execute(nullptr));
    plain->Release();
    silent->Release();
    EXPECT_TRUE(sink.calls.empty());
}

// The reason is printed only when a check fails. In the row "00  ff ff ff 7f" the count reads as
// 0x7FFFFFFF with no bytes after it, so it must be rejected against the bytes left.
struct BadBodyCase {
    std::uint32_t typeId;
    const char* body;
    const char* why;
};

class GlobalEventBadBodies : public GlobalEventMessagesTest, public ::testing::WithParamInterface<BadBodyCase> {};

const BadBodyCase kBadBodies[] = {
    {0x6D, "00 05 00 00", "a word cut short"},
    {0x79, "00 01 00 00 00", "a missing second word"},
    {0x15, "", "no header byte"},
    {0x6C, "00  ff ff ff 7f", "a character count far beyond the bytes left"},
    {0x6C, "00  02 00 00 00  01 00 00 00 00 00 00 00", "a character cut short"},
    {0x90, "00  01 00 00 00 00 00 00 00  00 05", "a property count beyond the bytes left"},
    {0x149, "00  ff ff ff 0f", "a property id the table does not know"},
};

TEST_P(GlobalEventBadBodies, areRefusedWhenTheMessageIsCreated)
{
    int created = -1;
    MessageRef message(Receive(GetParam().typeId, HexBytes(GetParam().body), &created));
    EXPECT_EQ(nullptr, message.get()) << GetParam().why;
    // Either decode failure code is accepted; the tests do not fix which bad body yields which.
    EXPECT_TRUE(created == MessageFactory::kDecodeFailed || created == MessageFactory::kDecodeFailedReported)
        << GetParam().why << ": " << created;
    EXPECT_TRUE(sink.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Bodies, GlobalEventBadBodies, ::testing::ValuesIn(kBadBodies));

} // namespace
