/*
 * Checks a mail message that keeps its content in a property collection, beside flags and a
 * callback that live outside it. The fixture first installs a global table giving the type of each
 * mail property used here, since values are created by id. Tests then go through the message's
 * setters and getters, and look into the collection directly where it matters whether a property
 * is stored or absent. The last test saves and reloads a message to show which parts survive.
 */
#include "game/client/records/social/MailMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

// Gives every test a fresh message and a newly installed property table, so nothing stored by one
// test reaches the next.
class MailMessageRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        const std::pair<PropertyID, PropertyType> rows[] = {{MailMessage::kMailId, PropertyType::InstanceID},
                                                            {MailMessage::kSubject, PropertyType::StringInfo},
                                                            {MailMessage::kBody, PropertyType::StringInfo},
                                                            {MailMessage::kSenderName, PropertyType::StringInfo},
                                                            {MailMessage::kSenderId, PropertyType::InstanceID},
                                                            {MailMessage::kAttachmentId, PropertyType::InstanceID},
                                                            {MailMessage::kAttachmentData, PropertyType::Int},
                                                            {MailMessage::kAttachments, PropertyType::Array},
                                                            {MailMessage::kAttachmentEntry, PropertyType::Struct},
                                                            {MailMessage::kMoney, PropertyType::Int},
                                                            {MailMessage::kCashOnDelivery, PropertyType::Int},
                                                            {MailMessage::kSentTime, PropertyType::TimeStamp}};
        for (const auto& [id, type] : rows)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        // The installed table outlives this call, which ends just the reference obtained from new.
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }

    // Makes attachment data as a plain integer, enough to tell attachments apart when they are
    // looked up.
    static PropertyValue Data(std::int32_t v)
    {
        PropertyValue value(MailMessage::kAttachmentData);
        EXPECT_TRUE(value.SetInt(v));
        return value;
    }
    // Copies the ids into a vector so that content and order can be compared in one expectation.
    static std::vector<InstanceID> Ids(const MailMessage& mail)
    {
        const Buffer<InstanceID> ids = mail.GetAttachmentIDs();
        return std::vector<InstanceID>(ids.begin(), ids.end());
    }
    static std::int32_t IntOf(const PropertyValue& value)
    {
        // Stays -99 if GetInt does not deliver a value, so a failed lookup cannot pass for a real
        // amount.
        std::int32_t v = -99;
        value.GetInt(v);
        return v;
    }
    static std::u16string Text(const RefWString& text) { return std::u16string(text.GetView()); }

    MailMessage mail;
};

TEST_F(MailMessageRecord, aSecondAttachmentGoesToTheArrayAndNothingMovesUpWhenTheFirstGoes)
{
    EXPECT_FALSE(mail.HasAttachments());
    mail.AddAttachment(0x0300000000000001, Data(11));
    // The single attachment property is taken by now, so this one goes to the array. The array
    // therefore holds one element while the mail has two attachments.
    mail.AddAttachment(0x0300000000000002, Data(22));
    EXPECT_EQ(0x0300000000000001u, mail.GetId(MailMessage::kAttachmentId));
    PropertyValue array;
    ASSERT_TRUE(mail.properties.Get(MailMessage::kAttachments, array));
    std::uint32_t count = 0;
    ASSERT_TRUE(array.GetArraySize(count));
    EXPECT_EQ(1u, count);
    EXPECT_TRUE(mail.HasMultipleAttachments());
    EXPECT_EQ(22, IntOf(mail.GetAttachment(0x0300000000000002)));
    // An unknown id yields an unbound value, which callers can tell from real data.
    EXPECT_FALSE(mail.GetAttachment(0x0300000000000009).IsBound());

    // Clears the single property without promoting the array element. Code that looks just at
    // kAttachmentId would then think the mail has no attachment.
    mail.RemoveAttachment(0x0300000000000001);
    EXPECT_EQ(kInvalidEntityInstanceID, mail.GetId(MailMessage::kAttachmentId));
    EXPECT_EQ((std::vector<InstanceID>{0x0300000000000002}), Ids(mail));
    EXPECT_TRUE(mail.HasAttachments());
    // The array still exists, but one attachment in total is not multiple.
    EXPECT_FALSE(mail.HasMultipleAttachments());
    mail.RemoveAttachment(0x0300000000000007); // no such attachment: nothing
    EXPECT_TRUE(mail.properties.Contains(MailMessage::kAttachments));
    // Taking out the last element removes the whole array property, not just its content.
    mail.RemoveAttachment(0x0300000000000002);
    EXPECT_FALSE(mail.properties.Contains(MailMessage::kAttachments));
    EXPECT_FALSE(mail.HasAttachments());
}

TEST_F(MailMessageRecord, arrayElementsWithoutAValidIdAreNotListed)
{
    mail.AddAttachment(0x0300000000000001, Data(1));
    // The first attachment fills the single property, so the invalid id lands in the array, where
    // listing has to skip it without stopping before the third.
    mail.AddAttachment(kInvalidEntityInstanceID, Data(2));
    mail.AddAttachment(0x0300000000000003, Data(3));
    EXPECT_EQ((std::vector<InstanceID>{0x0300000000000001, 0x0300000000000003}), Ids(mail));
    EXPECT_EQ(0u, mail.GetAttachmentUInt(0x0300000000000003)); // its data is no nested collection
    // No attachment has this id, so the caller's fallback of 7 comes back.
    EXPECT_EQ(7u, mail.GetAttachmentUInt(0x0300000000000009, 7));
}

TEST_F(MailMessageRecord, amountsKeepOnlyWhatTheRulesAllow)
{
    mail.SetMoney(-5);
    EXPECT_FALSE(mail.properties.Contains(MailMessage::kMoney));
    // Goes around SetMoney, which refuses negatives, to show that the getter also turns a stored
    // -5 into 0.
    mail.properties.SetInt(MailMessage::kMoney, -5);
    EXPECT_EQ(0, mail.GetMoney());
    // Unlike money, this amount may be negative. Zero is the value that removes the property.
    mail.SetCODAmount(-3);
    EXPECT_EQ(-3, mail.GetCODAmount());
    mail.SetCODAmount(0);
    EXPECT_FALSE(mail.properties.Contains(MailMessage::kCashOnDelivery));
    mail.SetText(MailMessage::kSubject, StringInfo());
    EXPECT_FALSE(mail.properties.Contains(MailMessage::kSubject)) << "an empty text is never stored";
}

TEST_F(MailMessageRecord, expiryAddsTheSettingForReadOrUnreadMail)
{
    // Setting 252 gives 100 and other numbers give 50, so the result shows which setting was used:
    // 1000 + 50 for unread mail, 1000 + 100 once read.
    const MailMessage::SettingIntReader settings = [](std::uint32_t number) { return number == 252 ? 100 : 50; };
    // Without a sent time there is nothing to add to, and -1 stands for no expiry.
    EXPECT_EQ(-1.0, mail.GetExpiryTime(settings));
    mail.SetSentTime(1000.0);
    EXPECT_EQ(1050.0, mail.GetExpiryTime(settings));
    mail.SetRead(true);
    EXPECT_EQ(1100.0, mail.GetExpiryTime(settings));
    // A negative setting 251 switches expiry off for read mail too, even though setting 252 still
    // gives a usable 100.
    const MailMessage::SettingIntReader negative = [](std::uint32_t number) { return number == 251 ? -1 : 100; };
    EXPECT_EQ(-1.0, mail.GetExpiryTime(negative));
    mail.SetRead(false);
    EXPECT_EQ(-1.0, mail.GetExpiryTime(negative));
    EXPECT_EQ(1000.0, mail.GetExpiryTime(MailMessage::SettingIntReader())) << "no reader: settings read 0";
    // A negative time removes the property instead of being stored.
    mail.SetSentTime(-1.0);
    EXPECT_FALSE(mail.properties.Contains(MailMessage::kSentTime));
}

TEST_F(MailMessageRecord, onlyAKindTwoSenderWithFlagOneIsAnAdministrator)
{
    // The first id has the 0x0000020000000000 bit but 03 as its top byte; the second has 02 on top
    // but lacks the bit. Either half alone is not enough.
    for (const InstanceID sender : {0x0300020000000001ull, 0x0200000000000001ull}) {
        mail.SetId(MailMessage::kSenderId, sender);
        EXPECT_FALSE(mail.IsFromAdmin()) << std::hex << sender;
    }
    mail.SetId(MailMessage::kSenderId, 0x0200020000000001ull);
    EXPECT_TRUE(mail.IsFromAdmin());
    // The flag overrides an id that would otherwise qualify.
    mail.SetFlag(MailMessage::kFlagNeverAdmin, true);
    EXPECT_FALSE(mail.IsFromAdmin());
}

TEST_F(MailMessageRecord, theDebugTextListsAttachmentsAmountsAndFlagsInOrder)
{
    mail.SetMailID(0x0400000000000007);
    mail.AddAttachment(0x0300000000000001, Data(1));
    // Faux is set before kinship, yet the text below prints kinship first: the order is fixed by
    // the formatter, not by the calls.
    mail.SetFlag(MailMessage::kFlagCashOnDelivery, true);
    mail.SetFlag(MailMessage::kFlagFaux, true);
    mail.SetFlag(MailMessage::kFlagKinship, true);
    const std::u16string text = Text(mail.GetDebugText());
    EXPECT_EQ(0u, text.find(u"[MAILID:0x0400000000000007][SUBJECT:"));
    EXPECT_NE(std::u16string::npos, text.find(u"(0x0000000000000000)][MESSAGE:"));
    // The COD flag alone brings out its entry, with amount 0. No money was set, so the currency
    // entry is left out.
    EXPECT_NE(std::u16string::npos,
              text.find(u"][ATTACHMENT:[IID: 0x0300000000000001]][COD:0][IS KINSHIP MAIL][IS FAUX]"));
    EXPECT_EQ(std::u16string::npos, text.find(u"[CURRENCY:"));
    EXPECT_EQ(u"\n Flags = 0x1c", Text(mail.GetFlagsText()));
}

// Packs cookie and value into one number so that a single comparison checks both: cookie 4 with
// value 2 gives 4 * 1000 + 2 = 4002.
struct CountingSender : MailPluginSender {
    void OnMailValue(std::uint32_t cookie, std::int32_t value) override { last = cookie * 1000 + value; }
    std::int64_t last = 0;
};

TEST_F(MailMessageRecord, theSavedFormCarriesNoPluginSender)
{
    mail.flags = 0x21;
    mail.SetMoney(12);
    // The local shared pointer keeps the sender alive, so its recorded value can be read after the
    // callback.
    auto sender = std::make_shared<CountingSender>();
    mail.sender = sender;
    mail.senderCookie = 4;
    mail.InvokeCallback(2);
    EXPECT_EQ(4002, sender->last);
    const Bytes written = WriteRecord(mail);
    // The flags come first as four little-endian bytes, ahead of the properties.
    EXPECT_BYTES_EQ(Hex("21000000"), Bytes(written.begin(), written.begin() + 4));

    MailMessage back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_FALSE(back.HasCallback());
    EXPECT_EQ(0x21u, back.flags);
    EXPECT_EQ(12, back.GetMoney());
    EXPECT_BYTES_EQ(written, WriteRecord(back));
    // Empties the collection but leaves the flags, and IsEmpty does not count the flags as
    // content.
    back.ClearProperties();
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_EQ(0x21u, back.flags);
    // Three bytes cannot fill the four-byte flags field, so the read fails at the very start.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("210000"), back));
}

} // namespace
} // namespace records_test
