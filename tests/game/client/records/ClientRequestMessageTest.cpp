/*
 * Exercises the client request record in three stages: how its kind follows from its flags and
 * setters, how its bytes are written and read back, and how the message factory rebuilds it from
 * those bytes. The kind is kept as a property, so each test runs against a property table that the
 * fixture installs first and resets afterwards. Requests are reference counted, and each test
 * releases the ones it holds.
 */
#include "game/client/records/ClientRequestMessage.h"

#include <gtest/gtest.h>

#include "RecordArchive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "net/message/MessageFactory.h"

namespace records_test {
namespace {

class ClientRequestMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        table->AddDefinition(proptest::MakeDefinition(ClientRequestMessage::kKindProperty, PropertyType::Enum));
        MasterProperty::Install(table);
        // Gives up only the test's own reference; the installed table must stay alive until
        // TearDown resets it.
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }
};

TEST_F(ClientRequestMessageTest, theUiRequestDerivesItsKindAndDropsTheOptionFlag)
{
    auto* plain = new ClientRequestMessage(3, 4);
    EXPECT_EQ(ClientRequestMessage::kKindPlain, plain->Kind());
    EXPECT_EQ(4u, plain->words[1]);
    plain->Release();

    auto* request = new ClientRequestMessage();
    // Both flags are set so that UpdateKind has to do two things: derive the customised kind and
    // clear the option flag while keeping the preset flag.
    request->flags = ClientRequestMessage::kFlagOption | ClientRequestMessage::kFlagPreset;
    request->UpdateKind();
    EXPECT_EQ(ClientRequestMessage::kKindCustomised, request->Kind());
    EXPECT_EQ(ClientRequestMessage::kFlagPreset, request->flags);
    EXPECT_EQ(E_NOTIMPL, request->Execute(nullptr)) << "the client never handles one";
    request->Release();
}

TEST_F(ClientRequestMessageTest, roundTripsAndRefusesAMarkerThatIsNoBool)
{
    auto* request = new ClientRequestMessage(1, 2);
    request->text = RefWString(u"Ayla");
    request->words[3] = 0x44;
    request->SetDescribed(true);
    request->marker = true;
    request->wordE = 0x55;
    const Bytes written = WriteRecord(*request);

    auto* back = new ClientRequestMessage();
    ASSERT_EQ(S_OK, ReadRecord(written, *back));
    EXPECT_EQ(u"Ayla", std::u16string(back->text.GetView()));
    EXPECT_EQ(ClientRequestMessage::kKindDescribed, back->Kind());
    EXPECT_EQ(0x44u, back->words[3]);
    EXPECT_TRUE(back->marker);
    EXPECT_EQ(0x55u, back->wordE);
    // Writing the copy again catches differences in fields that the checks above don't read one by
    // one.
    EXPECT_BYTES_EQ(written, WriteRecord(*back));

    Bytes badMarker = written;
    // The marker sits just before the four bytes of wordE, so it is the fifth byte from the end. A
    // value of 2 is neither false nor true, and the read must fail.
    badMarker[badMarker.size() - 5] = 2;
    auto* refused = new ClientRequestMessage();
    EXPECT_NE(S_OK, ReadRecord(badMarker, *refused));
    request->Release();
    back->Release();
    refused->Release();
}

TEST_F(ClientRequestMessageTest, savedFormIsHeaderPropertiesTextWordsFlagsMarkerAndWordE)
{
    auto* message = new ClientRequestMessage();
    const Bytes empty = WriteRecord(*message);
    // The header byte and the empty collection lead; the rest is fixed.
    ASSERT_GE(empty.size(), 23u);
    // The fixed tail of an empty request is 23 bytes: 1 for the text length, 16 for the four
    // words, 1 for the flags, 1 for the marker and 4 for wordE. What precedes it is reused below,
    // because the fields set there don't touch the properties.
    const Bytes head(empty.begin(), empty.end() - 23);

    message->text = RefWString(u"A");
    message->words[0] = 1;
    message->words[3] = 4;
    message->flags = 0x5;
    message->marker = true;
    message->wordE = 0x01020304;
    Bytes expected = head;
    // Text length 1 and its UTF-16 unit, four little-endian words, the flags, the marker, then
    // wordE with its low byte first.
    const Bytes tail = testsupport::HexBytes("01 4100 01000000 00000000 00000000 04000000 05 01 04030201");
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_BYTES_EQ(expected, WriteRecord(*message));

    auto* cut = new ClientRequestMessage();
    Bytes shorter = expected;
    // Leaves three of the four bytes of wordE, so the read has to fail on its last field.
    shorter.pop_back();
    EXPECT_NE(S_OK, ReadRecord(shorter, *cut));
    message->Release();
    cut->Release();
}

TEST_F(ClientRequestMessageTest, theFactoryMakesRequestsFromTheirBytes)
{
    // The factory is one shared instance, so it is reset before and after to keep this
    // registration from mixing with that of other tests.
    MessageFactory::Instance().ResetForTesting();
    RegisterClientRequestMessage();
    auto* sent = new ClientRequestMessage(5, 6);
    sent->text = RefWString(u"Brann");
    BufferSlice bytes;
    ASSERT_TRUE(sent->GetPackedData(bytes, false));
    NetMessage* made = nullptr;
    ASSERT_EQ(MessageFactory::kCreated,
              MessageFactory::Instance().Create(ClientRequestMessage::kTypeId, bytes, MessageFactory::kCreateDecode, &made));
    ASSERT_NE(nullptr, made);
    auto* received = static_cast<ClientRequestMessage*>(made);
    EXPECT_EQ(u"Brann", std::u16string(received->text.GetView()));
    EXPECT_EQ(6u, received->words[1]);
    made->Release();
    sent->Release();
    MessageFactory::Instance().ResetForTesting();
}

} // namespace
} // namespace records_test
