// Class 437 through its natives: money, attachments in the mail and in its array, expiry from
// the game settings, the administrator test, the plug-in sender and the debug texts.
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/records/social/MailMessage.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"

namespace {

using namespace game_record_test;

// Runs the mail natives against one mail record of type 437 made anew for each test. The natives
// mostly work on the record's property collection and its flags word, so the tests call a setter,
// then check the getter's answer or whether the property is still present. Expiry also depends on
// a settings reader installed through a free function, which the fixture takes out again after
// each test. The plug-in tests attach a sender that remembers the last value and cookie it was
// given.
std::int32_t FakeSetting(std::uint32_t number)
{
    // The two settings differ so that the expiry shows which one was read: a sending time of 1000
    // gives 1100 with setting 252 and 1010 with setting 251.
    return number == 252 ? 100 : number == 251 ? 10 : 0;
}
// Makes setting 251 negative and leaves the others at 5, so an expiry that read a different
// setting would come out as a real time instead of -1.
std::int32_t NegativeSetting(std::uint32_t number) { return number == 251 ? -1 : 5; }

// Stands in for a mail plug-in and keeps the arguments of the latest call; an earlier call's
// values are overwritten.
class RecordingSender final : public MailPluginSender {
public:
    void OnMailValue(std::uint32_t cookie, std::int32_t value) override
    {
        lastCookie = cookie;
        lastValue = value;
    }
    std::uint32_t lastCookie = 0;
    std::int32_t lastValue = 0;
};

class MailMessageNatives : public GameRecordNativeFixture {
protected:
    std::span<const PropertyRow> Properties() const override
    {
        // Each property the tests touch needs its type listed here. The rows are static because
        // the span refers to them after the return.
        static const PropertyRow rows[] = {
            {0x100026F7, PropertyType::InstanceID}, {0x10000926, PropertyType::StringInfo},
            {0x10000E8A, PropertyType::StringInfo}, {0x10000F90, PropertyType::StringInfo},
            {0x1000115A, PropertyType::StringInfo}, {0x10001233, PropertyType::InstanceID},
            {0x10000925, PropertyType::InstanceID}, {0x10000AD7, PropertyType::InstanceID},
            {0x100010EF, PropertyType::Int},        {0x10005E77, PropertyType::Array},
            {0x10005E76, PropertyType::Struct},     {0x1000057A, PropertyType::Int},
            {0x10000673, PropertyType::Int},        {0x10001532, PropertyType::TimeStamp},
            {0x100003A6, PropertyType::Int64},      {0x10000421, PropertyType::UInt32}};
        return rows;
    }
    void SetUp() override
    {
        GameRecordNativeFixture::SetUp();
        mail = NewEmpty(437);
    }
    void TearDown() override
    {
        // The reader is not part of the fixture object, so it would stay installed for later tests
        // unless it is cleared here.
        game_record_natives::SetGameSettingIntReader(nullptr);
        GameRecordNativeFixture::TearDown();
    }
    MailMessage& Mail() const { return Payload<MailMessage>(mail); }
    // Builds a value on an Int property from the table above. The check is an EXPECT because the
    // function returns a value.
    static PropertyValue Value(std::int32_t v)
    {
        PropertyValue value(0x100010EF);
        EXPECT_TRUE(value.SetInt(v));
        return value;
    }
    // Takes the handle, the 64-bit id and a value object, in that order.
    void Attach(InstanceID id, std::int32_t v)
    {
        ASSERT_EQ(NativeStatus::Done, Call(0x01B50047, Slots{Handle(mail)} + Int64(static_cast<std::int64_t>(id)) +
                                                           Slots{Handle(NewValue(39, Value(v)))}));
    }
    std::int32_t AttachedValue(InstanceID id)
    {
        EXPECT_EQ(NativeStatus::Done, Call(0x01B50023, Slots{Handle(mail)} + Int64(static_cast<std::int64_t>(id))));
        // -99 is a marker: GetInt's result is not checked, so an empty value shows itself by
        // leaving the marker in place.
        std::int32_t v = -99;
        Payload<PropertyValue>(Result().AsInt()).GetInt(v);
        return v;
    }
    std::vector<std::uint64_t> AttachmentIds()
    {
        EXPECT_EQ(NativeStatus::Done, Call(0x01B50048, {Handle(mail)}));
        const auto& ids = Payload<LongWordBuffer>(Result().AsInt()).values;
        // The ids are copied into a vector, so the caller can compare them without holding on to
        // the script object.
        return std::vector<std::uint64_t>(ids.begin(), ids.end());
    }

    ScriptHandle mail = kNullScriptHandle;
};

TEST_F(MailMessageNatives, moneyAboveZeroIsKeptAndAnythingElseRemovesIt)
{
    for (const std::int32_t amount : {0, -5}) {
        // Money is set to 40 in each round, so that 0 and then -5 each have a stored property to
        // remove.
        ASSERT_EQ(NativeStatus::Done, Call(0x01B5000F, {Handle(mail), Int(40)}));
        EXPECT_EQ(40, Ask(0x01B50011, mail));
        ASSERT_EQ(NativeStatus::Done, Call(0x01B5000F, {Handle(mail), Int(amount)}));
        EXPECT_FALSE(Mail().properties.Contains(0x1000057A));
        EXPECT_EQ(0, Ask(0x01B50011, mail));
    }
    // The second amount follows another rule than the first: -3 is kept, and 0 alone is shown to
    // remove the property.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50010, {Handle(mail), Int(-3)}));
    EXPECT_EQ(-3, Ask(0x01B50012, mail));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50010, {Handle(mail), Int(0)}));
    EXPECT_FALSE(Mail().properties.Contains(0x10000673));
}

TEST_F(MailMessageNatives, theFirstAttachmentLivesInTheMailAndFurtherOnesInTheArray)
{
    EXPECT_EQ(0, Ask(0x01B5001B, mail));
    Attach(0x0300000000000001, 11);
    Attach(0x0300000000000002, 22);
    Attach(0x0300000000000003, 33);
    // The answer is 1 with three attachments as well, so this native tells whether there are any
    // and does not count them.
    EXPECT_EQ(1, Ask(0x01B5001B, mail));
    EXPECT_EQ(0x0300000000000001u, Ask64(0x01B5000C, mail));
    EXPECT_EQ((std::vector<std::uint64_t>{0x0300000000000001, 0x0300000000000002, 0x0300000000000003}), AttachmentIds());
    EXPECT_EQ(11, AttachedValue(0x0300000000000001));
    EXPECT_EQ(33, AttachedValue(0x0300000000000003));
    EXPECT_EQ(-99, AttachedValue(0x0300000000000009)); // an empty value

    // Removing the first attachment must not lose the ones in the array: the other two ids keep
    // their order and the mail still reports an attachment.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50049, Slots{Handle(mail)} + Int64(0x0300000000000001)));
    EXPECT_EQ((std::vector<std::uint64_t>{0x0300000000000002, 0x0300000000000003}), AttachmentIds());
    EXPECT_EQ(1, Ask(0x01B5001B, mail));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50049, Slots{Handle(mail)} + Int64(0x0300000000000002)));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50049, Slots{Handle(mail)} + Int64(0x0300000000000003)));
    // Once the last id is gone the array property itself must be gone, not left behind empty.
    EXPECT_FALSE(Mail().properties.Contains(0x10005E77));
    EXPECT_EQ(0, Ask(0x01B5001B, mail));
}

TEST_F(MailMessageNatives, expiryNeedsASendingTimeAndNonNegativeSettings)
{
    game_record_natives::SetGameSettingIntReader(&FakeSetting);
    // With this flag on, the expiry uses setting 252; with it off, setting 251. It is set before
    // any sending time exists, so the first answer is -1.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50019, {Handle(mail), Int(1)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50031, {Handle(mail)}));
    EXPECT_EQ(-1.0, ResultTime());
    ASSERT_EQ(NativeStatus::Done, Call(0x01B5002F, Slots{Handle(mail)} + Double(1000.0)));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50031, {Handle(mail)}));
    EXPECT_EQ(1100.0, ResultTime());
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50019, {Handle(mail), Int(0)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50031, {Handle(mail)}));
    EXPECT_EQ(1010.0, ResultTime());
    // The sending time is still 1000 and the flag still off, so the negative setting alone turns
    // the answer into -1.
    game_record_natives::SetGameSettingIntReader(&NegativeSetting);
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50031, {Handle(mail)}));
    EXPECT_EQ(-1.0, ResultTime());
    ASSERT_EQ(NativeStatus::Done, Call(0x01B5002F, Slots{Handle(mail)} + Double(-1.0)));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50030, {Handle(mail)}));
    EXPECT_EQ(-1.0, ResultTime());
}

TEST_F(MailMessageNatives, theNeverAdministratorFlagBeatsAnAdministratorSender)
{
    const std::int64_t admin = 0x0200020000000001; // kind 2, flags byte bit 1
    ASSERT_EQ(NativeStatus::Done, Call(0x01B5000B, Slots{Handle(mail)} + Int64(admin)));
    EXPECT_EQ(1, Ask(0x01B5001F, mail));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50037, {Handle(mail), Int(1)}));
    // The sender is unchanged since the answer was 1; the flag just set is enough to make it 0.
    EXPECT_EQ(0, Ask(0x01B5001F, mail));
    EXPECT_EQ(1, Ask(0x01B5003A, mail));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B5000B, Slots{Handle(mail)} + Int64(0x0300020000000001)));
    // The flag has to be cleared again, or it would force the 0 by itself and the sender's kind
    // would go untested.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50037, {Handle(mail), Int(0)}));
    EXPECT_EQ(0, Ask(0x01B5001F, mail)); // not kind 2
}

TEST_F(MailMessageNatives, flagsReadSetOnlyWhenAllTheirBitsAre)
{
    // Setter and getter ids are listed as pairs because their order varies: in three of the pairs
    // the getter has the lower number.
    const std::pair<NativeId, NativeId> flags[] = {{0x01B50019, 0x01B5001C}, {0x01B5001A, 0x01B5001D},
                                                   {0x01B50020, 0x01B50021}, {0x01B50025, 0x01B50024},
                                                   {0x01B50033, 0x01B50032}, {0x01B50035, 0x01B50034}};
    for (const auto& [set, get] : flags) {
        EXPECT_EQ(0, Ask(get, mail));
        // 7 stands for any nonzero argument; the getter must still answer exactly 1.
        ASSERT_EQ(NativeStatus::Done, Call(set, {Handle(mail), Int(7)}));
        EXPECT_EQ(1, Ask(get, mail));
        EXPECT_EQ(0, Ask(0x01B50026, mail));
        // Each flag is cleared before the next round, so the 0 from 0x01B50026 is owed to one flag
        // at a time, and the 1 after the loop to none being set.
        ASSERT_EQ(NativeStatus::Done, Call(set, {Handle(mail), Int(0)}));
    }
    EXPECT_EQ(1, Ask(0x01B50026, mail));
}

TEST_F(MailMessageNatives, idsTextsAndTheAlternateId)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50015, Slots{Handle(mail)} + Int64(0)));
    EXPECT_TRUE(Mail().properties.Contains(0x100026F7)); // the invalid id is stored
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50015, Slots{Handle(mail)} + Int64(0x0400000000000007)));
    EXPECT_EQ(0x0400000000000007u, Ask64(0x01B5003C, mail));
    // Once this Int64 property exists, the reader answers it in place of the id stored above,
    // which is still there.
    Mail().properties.SetType19Value(0x100003A6, 0x1234);
    EXPECT_EQ(0x1234u, Ask64(0x01B5003C, mail));

    ASSERT_EQ(NativeStatus::Done, Call(0x01B5000A, Slots{Handle(mail)} + Int64(5)));
    // Here a zero id removes the property, unlike the setter at the top of this test, which stores
    // it.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B5000A, Slots{Handle(mail)} + Int64(0)));
    EXPECT_FALSE(Mail().properties.Contains(0x10000925));

    ASSERT_EQ(NativeStatus::Done, Call(0x01B50004, {Handle(mail), Handle(NewText(u"Hello"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50008, {Handle(mail)}));
    EXPECT_EQ(u"Hello", LiteralOf(Result().AsInt()));
    // This call must drop all the properties gathered so far, the text and both ids included.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50027, {Handle(mail)}));
    EXPECT_TRUE(Mail().properties.IsEmpty());
}

TEST_F(MailMessageNatives, aPluginSenderHearsTheValueAndTheDebugTextsName)
{
    auto sender = std::make_shared<RecordingSender>();
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50045, {Handle(mail), Int(3)})); // no sender: nothing
    EXPECT_EQ(0, RunInt(0x01B50042, {Handle(mail)}));
    // The test keeps its own shared pointer, so it can read what the sender recorded after the
    // native has run.
    Mail().sender = sender;
    EXPECT_EQ(1, RunInt(0x01B50042, {Handle(mail)}));
    // The cookie is kept in the mail, not passed by the script: the call gives 3 alone and the
    // sender must hear 17 with it.
    Mail().senderCookie = 17;
    ASSERT_EQ(NativeStatus::Done, Call(0x01B50045, {Handle(mail), Int(3)}));
    EXPECT_EQ(17u, sender->lastCookie);
    EXPECT_EQ(3, sender->lastValue);

    ASSERT_EQ(NativeStatus::Done, Call(0x01B50035, {Handle(mail), Int(1)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B5000F, {Handle(mail), Int(25)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B5004A, {Handle(mail)}));
    // The sender is attached at this point, yet the word shows 0x20 alone, so having a plug-in
    // sender is not one of the flag bits.
    EXPECT_EQ(u"\n Flags = 0x20", StringOf(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B5004B, {Handle(mail)}));
    const std::u16string text = StringOf(Result().AsInt());
    // Position 0 means that the text begins with these parts. The whole text is not compared, just
    // its start and one run of neighbouring parts.
    EXPECT_EQ(0u, text.find(u"[MAILID:0x0000000000000000][SUBJECT:"));
    EXPECT_NE(std::u16string::npos, text.find(u"[CURRENCY:25][IS SPAM MAIL][IS FROM SENDMAIL PLUGIN]"));
    EXPECT_EQ(std::u16string::npos, text.find(u"[ATTACHMENT:"));
}

TEST_F(MailMessageNatives, aNewMailTakesTheDefaultFlagsWord)
{
    // The default must be set before the record is made. The fixture's own mail already exists by
    // now, which is why a fresh one is created.
    GameDefaults::Set(0, 0, 0x02);
    const ScriptHandle fresh = NewEmpty(437);
    EXPECT_EQ(0x02u, Payload<MailMessage>(fresh).flags);
    EXPECT_EQ(NativeStatus::Error, Call(0x01B50011, {Handle(NewEmpty(393))}));
    EXPECT_TRUE(FrameUntouched());
}

} // namespace
