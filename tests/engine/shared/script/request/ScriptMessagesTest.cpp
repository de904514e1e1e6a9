/*
 * Checks script messages at the byte level and through the factory that builds them by id.
 * WriteScript turns a message into a byte vector and ReadScript turns bytes back into a new
 * message, so tests compare against fixed bytes, make round trips or feed in damaged input. The
 * fixture installs a fresh global property table for each test, because property values are bound
 * to kScriptLevel. Messages are reference counted: each test releases what it creates or receives.
 */
#include "engine/shared/script/request/ScriptMessages.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "net/message/MessageFactory.h"

namespace {

constexpr PropertyID kScriptLevel = 5003;

// An empty vector means the archive went into error, so a caller that indexes the result must
// check it first. The bytes are copied out so that they outlive the local writer.
std::vector<std::uint8_t> WriteScript(NetMessage& message, std::uint32_t flags = 0)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(writer.GetFlags() | flags);
    message.Serialize(writer);
    if (writer.IsInError()) return {};
    const BufferSlice slice = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

// The message comes back even when reading failed. The caller owns it and must release it in both
// cases, and looks at error to learn whether its fields can be used.
template <class T> T* ReadScript(const std::vector<std::uint8_t>& bytes, HRESULT& error)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    T* message = new T();
    message->Serialize(reader);
    error = reader.GetError();
    return message;
}

} // namespace

class ScriptMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = proptest::BuildMasterTable();
        MasterProperty::Install(table);
        // Gives up the creating reference. The table is reached through Get() from here on, until
        // TearDown resets the global.
        table->Release();
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kScriptLevel, PropertyType::Int));
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }
};

TEST_F(ScriptMessagesTest, messagesMatchTheirGoldenBytes)
{
    auto* submit = new ScriptSubmitMessage();
    submit->key = ScriptNodeKey{0x11223344, 0x55};
    // The key follows the leading zero byte as two little-endian 32-bit numbers: 0x11223344
    // becomes 44 33 22 11, and 0x55 becomes 55 00 00 00.
    EXPECT_EQ(WriteScript(*submit), (std::vector<std::uint8_t>{0x00, 0x44, 0x33, 0x22, 0x11, 0x55, 0x00, 0x00, 0x00}));
    submit->Release();

    auto* run = new ListenerEventMessage();
    // Two different nonzero bytes make the byte order visible: 0x0102 ends the message as 02 01 00
    // 00.
    run->event = 0x0102;
    // Default parameters (flags 10 and their fixed fields), then the event id.
    EXPECT_EQ(WriteScript(*run),
              (std::vector<std::uint8_t>{0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01, 0x00, 0x00}));
    run->Release();

    auto* linked = new ScriptRunRequestMessage();
    linked->key = ScriptNodeKey{7, 8};
    linked->issuedByLink = true;
    // A non-default intensity that must not reach the wire: with issuedByLink set, the message
    // stops after the 0x01 byte, ten bytes in all.
    linked->params.intensity = 0.25f;
    EXPECT_EQ(WriteScript(*linked), (std::vector<std::uint8_t>{0x00, 7, 0, 0, 0, 8, 0, 0, 0, 0x01}));
    linked->Release();
}

TEST_F(ScriptMessagesTest, runRequestsAndValuesComeBackEqual)
{
    auto* request = new ScriptRunRequestMessage();
    request->key = ScriptNodeKey{3, 4};
    request->params.intensity = 0.5f;
    // The value is bound to a property before it is set. SetUp defined kScriptLevel as an Int,
    // which fits SetInt and the later GetInt.
    request->argument.InitForProperty(kScriptLevel);
    request->argument.SetInt(12);
    const std::vector<std::uint8_t> bytes = WriteScript(*request);
    ASSERT_FALSE(bytes.empty());
    // Offset 9 is the link byte: one leading byte plus two four-byte key halves come before it.
    // Zero here means that the parameters and the argument follow.
    EXPECT_EQ(bytes[9], 0x00);
    HRESULT error = S_OK;
    auto* back = ReadScript<ScriptRunRequestMessage>(bytes, error);
    EXPECT_EQ(error, S_OK);
    EXPECT_EQ(back->key.first, 3u);
    EXPECT_FLOAT_EQ(back->params.intensity, 0.5f);
    std::int32_t value = 0;
    EXPECT_TRUE(back->argument.GetInt(value));
    EXPECT_EQ(value, 12);
    back->Release();
    request->Release();

    // Issued by a link: nothing follows the byte, and reading keeps the defaults.
    HRESULT linkError = S_OK;
    auto* link = ReadScript<ScriptRunRequestMessage>({0x00, 1, 0, 0, 0, 2, 0, 0, 0, 0x01}, linkError);
    EXPECT_EQ(linkError, S_OK);
    EXPECT_TRUE(link->issuedByLink);
    EXPECT_FLOAT_EQ(link->params.intensity, 1.0f);
    EXPECT_FALSE(link->argument.IsBound());
    link->Release();

    auto* valueMessage = new ScriptPropertyValueMessage();
    valueMessage->key = ScriptNodeKey{9, 0};
    valueMessage->value.InitForProperty(kScriptLevel);
    // A negative number shows that the sign survives the trip.
    valueMessage->value.SetInt(-3);
    HRESULT valueError = S_OK;
    auto* valueBack = ReadScript<ScriptPropertyValueMessage>(WriteScript(*valueMessage), valueError);
    EXPECT_EQ(valueError, S_OK);
    EXPECT_TRUE(valueBack->value.GetInt(value));
    EXPECT_EQ(value, -3);
    valueBack->Release();
    valueMessage->Release();
}

TEST_F(ScriptMessagesTest, compactArchivesAndDamagedBytesAreRefused)
{
    NetMessage* messages[] = {new ScriptSubmitMessage(), new ScriptPropertyValueMessage(), new ListenerEventMessage(),
                              new ScriptRunRequestMessage()};
    for (NetMessage* message : messages) {
        MemoryArchive compact;
        compact.InitForWrite();
        // The compact flag is added to the flags the archive already has. Each of the four
        // messages must then set kMsgDecodeFailed before writing a byte, hence the zero length
        // below.
        compact.SetFlags(compact.GetFlags() | Archive::kFlagCompact);
        message->Serialize(compact);
        EXPECT_EQ(compact.GetError(), kMsgDecodeFailed) << message->GetTypeId();
        EXPECT_EQ(compact.GetWrittenSlice().GetLength(), 0u);
        message->Release();
    }
    // A bool byte of 2 and a cut message fail.
    HRESULT error = S_OK;
    auto* bad = ReadScript<ScriptRunRequestMessage>({0x00, 1, 0, 0, 0, 2, 0, 0, 0, 0x02}, error);
    EXPECT_TRUE(FAILED(error));
    bad->Release();
    // Two bytes after the leading one are too few for the message's fields. ReadScript overwrites
    // error, so the failure checked next belongs to this read and not to the one before.
    auto* cut = ReadScript<ListenerEventMessage>({0x00, 0, 0}, error);
    EXPECT_TRUE(FAILED(error));
    cut->Release();
}

TEST_F(ScriptMessagesTest, keyedMessagesWithoutAnInstanceGiveFail)
{
    auto* submit = new ScriptSubmitMessage();
    // No instance is passed, so Execute has nothing to run the key against and must report E_FAIL
    // instead of using the null pointer.
    EXPECT_EQ(submit->Execute(nullptr), E_FAIL);
    submit->Release();
    auto* request = new ScriptRunRequestMessage();
    EXPECT_EQ(request->Execute(nullptr), E_FAIL);
    request->Release();
}

TEST(ScriptMessageRegistration, registersEachIdOnceAndRefusesATakenOne)
{
    MessageFactory& factory = MessageFactory::Instance();
    // The factory is a process-wide singleton. Clearing it first keeps earlier registrations from
    // changing the counts below.
    factory.ResetForTesting();
    // Another class holds 0x5E already: it keeps it.
    factory.Register(0x5E, &CreateScriptMessage0x46);
    // The result counts the ids newly added. The taken 0x5E is left out, and the eight that went
    // in are those of the loop below. A second call finds them all taken and returns 0.
    EXPECT_EQ(RegisterScriptMessages(), 8u);
    EXPECT_TRUE(AreScriptMessagesRegistered());
    NetMessage* made = nullptr;
    ASSERT_EQ(factory.Lookup(0x5E, &made), MessageFactory::kCreated);
    // The creator registered by hand for 0x5E builds messages of type 0x46, so seeing 0x46 here
    // proves that the first holder was not replaced.
    EXPECT_EQ(made->GetTypeId(), 0x46u);
    made->Release();
    EXPECT_EQ(RegisterScriptMessages(), 0u);
    for (std::uint32_t id : {0x46u, 0xAEu, 0xBEu, 0xF0u, 0x62u, 0xE5u, 0xD4u, 0x57u}) {
        ASSERT_EQ(factory.Lookup(id, &made), MessageFactory::kCreated);
        EXPECT_EQ(made->GetTypeId(), id);
        made->Release();
    }
    factory.ResetForTesting();
}

TEST_F(ScriptMessagesTest, requestsMakeTheirMessages)
{
    // SetInt works on the next line without InitForProperty, so the constructor must already have
    // bound the value to kScriptLevel.
    auto* reference = new ScriptPropertyRef(ScriptNodeKey{5, 6}, kScriptLevel, false, -1.0);
    reference->value.SetInt(9);
    NetMessage* submit = MakeSubmitMessage(*reference);
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->GetTypeId(), 0x46u);
    EXPECT_EQ(static_cast<ScriptSubmitMessage*>(submit)->key.second, 6u);
    NetMessage* value = MakeValueMessage(*reference);
    ASSERT_NE(value, nullptr);
    std::int32_t carried = 0;
    EXPECT_TRUE(static_cast<ScriptPropertyValueMessage*>(value)->value.GetInt(carried));
    EXPECT_EQ(carried, 9);
    submit->Release();
    value->Release();
    reference->Release();

    auto* run = new ScriptRunRequest();
    run->request.key = ScriptNodeKey{7, 8};
    run->issuedByLink = true;
    // The overload is picked by the request's class: a property reference gave type 0x46 above, a
    // run request gives 0xBE and carries issuedByLink along.
    NetMessage* request = MakeSubmitMessage(*run);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetTypeId(), 0xBEu);
    EXPECT_TRUE(static_cast<ScriptRunRequestMessage*>(request)->issuedByLink);
    request->Release();
    run->Release();
}
