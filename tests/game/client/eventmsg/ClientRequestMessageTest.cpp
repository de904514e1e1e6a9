/*
 * Tests the client request message: how flag bits choose its kind, when its status is left to a
 * script, and what its saved bytes look like. The fixture adds the property definitions the
 * message needs and installs two scripts that count their calls. The status and constructor tests
 * read those counters to see whether a script was asked, while the saved-form test writes a
 * message, reads it back and then feeds in damaged bytes.
 */
#include "game/client/eventmsg/ClientRequestMessage.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "net/message/MessageFactory.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;

// The scripts installed in SetUp capture nothing, so their counts live here and are zeroed before
// each test.
int g_judged = 0;
int g_updated = 0;

class ClientRequestMessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The properties member is built before SetUp runs, so its table is extended here instead
        // of being replaced.
        if (MasterProperty* table = MasterProperty::Get()) {
            const std::pair<PropertyID, PropertyType> definitions[] = {
                {ClientRequestMessage::kKindProperty, PropertyType::Enum},
                {ClientRequestMessage::kWorthJudgingProperty, PropertyType::Bool},
                {ClientRequestMessage::kDataProperty, PropertyType::UInt32},
                {ClientRequestMessage::kObjectProperty, PropertyType::InstanceID},
            };
            for (const auto& [id, type] : definitions)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        }
        g_judged = g_updated = 0;
        ClientRequestScripts scripts;
        scripts.Judge = [](ClientRequestMessage&) -> std::uint32_t {
            ++g_judged;
            // Differs from 49, the answer given without a script, so a status of 7 proves that the
            // script decided.
            return 7;
        };
        scripts.Update = [](ClientRequestMessage&) { ++g_updated; };
        SetClientRequestScripts(scripts);
    }
    // Puts back an empty set, so the counting scripts do not stay active for other tests.
    void TearDown() override { SetClientRequestScripts(ClientRequestScripts()); }

    // Takes over the reference a new message starts with and drops it at the end of the scope. It
    // must not be copied, since each copy would release the message once more.
    struct Held {
        ClientRequestMessage* message;
        explicit Held(ClientRequestMessage* m) : message(m) {}
        ~Held() { message->Release(); }
        ClientRequestMessage* operator->() const { return message; }
    };

    static Bytes Write(ClientRequestMessage& message)
    {
        MemoryArchive archive;
        archive.InitForWrite();
        message.Serialize(archive);
        EXPECT_FALSE(archive.IsInError());
        const BufferSlice slice = archive.GetWrittenSlice();
        // Copies the bytes out, because the archive that holds them ends with this function.
        return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    }
    // Returns the archive's error instead of asserting, so tests can also pass in bytes that must
    // be rejected.
    static HRESULT Read(const Bytes& bytes, ClientRequestMessage& message)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
        message.Serialize(archive);
        return archive.IsInError() ? archive.GetError() : S_OK;
    }

    proptest::PropertyTestWorld properties;
};

TEST_F(ClientRequestMessageTest, aFreshRequestHasNoKindAndIsUnavailable)
{
    Held message(new ClientRequestMessage());
    EXPECT_EQ(ClientRequestMessage::kTypeId, message->GetTypeId());
    EXPECT_FALSE(message->Contains(ClientRequestMessage::kKindProperty));
    EXPECT_EQ(49u, message->GetStatus());
    EXPECT_EQ(0, g_judged);
    EXPECT_EQ(E_NOTIMPL, message->Execute(nullptr));
    EXPECT_EQ(kInvalidEntityInstanceID, message->GetObjectId());
}

TEST_F(ClientRequestMessageTest, flagBitsSetTheKind)
{
    Held message(new ClientRequestMessage());
    message->SetFlag(ClientRequestMessage::kFlagThird, true);
    message->SetFlag(ClientRequestMessage::kFlagSecondary, true); // bit 1 does not override bits 0, 2, 3
    // The kind stays with the third flag, while both bits are kept: 0x4 and 0x2 make 0x6.
    EXPECT_EQ(0x10000002u, message->GetKind());
    EXPECT_EQ(0x6, message->flags);

    Held alone(new ClientRequestMessage());
    alone->SetFlag(ClientRequestMessage::kFlagSecondary, true);
    EXPECT_EQ(1u, alone->GetKind());
    // Clearing bit 1 is not neutral: it moves the kind from 1 to 2. The primary flag below behaves
    // differently, as clearing it leaves the kind alone.
    alone->SetFlag(ClientRequestMessage::kFlagSecondary, false);
    EXPECT_EQ(2u, alone->GetKind());
    alone->SetFlag(ClientRequestMessage::kFlagPrimary, true);
    EXPECT_EQ(0x10000001u, alone->GetKind());
    alone->SetFlag(ClientRequestMessage::kFlagPrimary, false); // clearing keeps the kind
    EXPECT_EQ(0x10000001u, alone->GetKind());
    EXPECT_EQ(0, alone->flags);
}

TEST_F(ClientRequestMessageTest, theTwoWordConstructorClearsBitOneAndAsksTheUpdateScript)
{
    Held message(new ClientRequestMessage(3, 4));
    EXPECT_EQ(3u, message->wordA);
    EXPECT_EQ(4u, message->wordB);
    // Kind 2 is what clearing bit 1 produces, which is why a message built this way has a kind and
    // a default-built one has none.
    EXPECT_EQ(2u, message->GetKind());
    EXPECT_FALSE(message->HasFlag(ClientRequestMessage::kFlagSecondary));
    EXPECT_EQ(1, g_updated);
}

TEST_F(ClientRequestMessageTest, onlyARequestWorthJudgingWithItsFlagAsksTheScript)
{
    Held message(new ClientRequestMessage(0, 0));
    EXPECT_EQ(49u, message->GetStatus()); // kind 2, no text, not marked: no script
    EXPECT_EQ(0, g_judged);
    message->text = RefWString(u"Name");
    // Kind 2 becomes worth judging once it has a text, without any mark on the message.
    EXPECT_EQ(7u, message->GetStatus());
    EXPECT_EQ(1, g_judged);

    message->SetFlag(ClientRequestMessage::kFlagPrimary, true);
    // Setting and clearing leaves the kind at 0x10000001 with its bit off. The text is still
    // there, but the missing bit keeps the script from being asked.
    message->SetFlag(ClientRequestMessage::kFlagPrimary, false); // kind 0x10000001 without its bit
    EXPECT_EQ(49u, message->GetStatus());
    message->Reset();
    // After the reset the explicit mark makes the request worth judging, and the fourth flag
    // supplies the bit that has to go with it.
    message->SetBool(ClientRequestMessage::kWorthJudgingProperty, true);
    message->SetFlag(ClientRequestMessage::kFlagFourth, true);
    EXPECT_EQ(7u, message->GetStatus());
}

TEST_F(ClientRequestMessageTest, savedFormIsHeaderPropertiesTextWordsFlagsMarkerAndWordE)
{
    Held message(new ClientRequestMessage());
    const Bytes empty = Write(*message.message);
    // The header byte and the empty collection lead; the rest is fixed.
    ASSERT_GE(empty.size(), 23u);
    // The fixed part is one length byte for the empty text, 16 bytes for four words, one each for
    // flags and marker, and 4 for wordE: 23 in all. What precedes it is reused as the expected
    // start below.
    const Bytes head(empty.begin(), empty.end() - 23);

    message->text = RefWString(u"A");
    message->wordA = 1;
    message->wordD = 4;
    // Written directly and not through SetFlag, which would also store a kind property and so
    // change the leading bytes taken from the empty message.
    message->flags = 0x5;
    message->marker = true;
    message->wordE = 0x01020304;
    Bytes expected = head;
    // The text is a count of 1 and one 16-bit character. Numbers are stored low byte first, so
    // wordE 0x01020304 ends the message as 04030201.
    const Bytes tail = testsupport::HexBytes("01 4100 01000000 00000000 00000000 04000000 05 01 04030201");
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_BYTES_EQ(expected, Write(*message.message));

    Held back(new ClientRequestMessage());
    ASSERT_EQ(S_OK, Read(expected, *back.message));
    EXPECT_TRUE(back->marker);
    EXPECT_EQ(0x01020304u, back->wordE);
    // Writing the copy again covers the fields that are not compared one by one.
    EXPECT_BYTES_EQ(expected, Write(*back.message));

    Bytes badMarker = expected;
    // The marker sits just before the four bytes of wordE, hence five from the end. It may be 0 or
    // 1, and a 2 must be rejected.
    badMarker[badMarker.size() - 5] = 2;
    Held bad(new ClientRequestMessage());
    EXPECT_NE(S_OK, Read(badMarker, *bad.message));
    Bytes cut = expected;
    // Leaves wordE one byte short, so the read must fail at the very end.
    cut.pop_back();
    EXPECT_NE(S_OK, Read(cut, *bad.message));
}

TEST_F(ClientRequestMessageTest, theFactoryMakesTheMessageFromItsTypeId)
{
    // The type has to be registered before the lookup can create it.
    RegisterClientRequestMessage();
    NetMessage* made = nullptr;
    ASSERT_EQ(MessageFactory::kCreated, MessageFactory::Instance().Lookup(ClientRequestMessage::kTypeId, &made));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(ClientRequestMessage::kTypeId, made->GetTypeId());
    // The factory hands the new message over with a reference that the caller must release.
    made->Release();
}

} // namespace
