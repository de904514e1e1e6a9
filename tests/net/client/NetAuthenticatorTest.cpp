/*
 * Checks the bytes NetAuthenticator writes and reads through a MemoryArchive: the clear form field
 * by field and against golden bytes, a blob length that does not fit, and the sealed form. For the
 * sealed form the writer attaches a context with the public key before it serializes, and the
 * reader is given a context with the private key before it reads. The objects made with new are
 * given back with Release at the end of each test.
 */
#include "net/client/NetAuthenticator.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "net/client/KeyExchangeContext.h"
#include "net/client/TestKeys.h"
#include "support/Bytes.h"

namespace {

BufferSlice Write(NetAuthenticator& authenticator, bool* failed = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite();
    authenticator.Serialize(archive);
    if (failed != nullptr) *failed = archive.IsInError();
    BufferSlice written = archive.GetWrittenSlice();
    // The archive is a local, so the bytes are cloned into a slice that outlives it. When nothing
    // was written the result is an empty slice and no clone is made.
    return written.GetLength() != 0 ? BufferSlice(written.GetData(), written.GetLength()).Clone() : BufferSlice();
}

} // namespace

TEST(NetAuthenticator, theClearFormShouldHoldOnlyTheFieldsThatAreSet)
{
    auto* authenticator = new NetAuthenticator();
    authenticator->SetIdentity(1, RefString::FromCString("ab"));
    authenticator->SetConnectTime(0x11223344);
    const testsupport::Bytes blob = testsupport::HexBytes("CAFE");
    EXPECT_TRUE(authenticator->SetBlob(BufferSlice(blob.data(), 2).Clone()));
    EXPECT_FALSE(authenticator->SetBlob(BufferSlice(blob.data(), 1).Clone())); // the first blob stays
    BufferSlice bytes = Write(*authenticator);
    // Three 32-bit words open the form (12 bytes) and the blob closes it with a 4-byte length and
    // 2 bytes of data. The check comes first because the reads below index from both ends.
    ASSERT_GE(bytes.GetLength(), 12u + 6u);
    const std::uint8_t* p = bytes.GetData();
    EXPECT_EQ(serialize_detail::LoadLE32(p), 1u);
    // No second text was set, so the blob flag must stand alone in the word.
    EXPECT_EQ(serialize_detail::LoadLE32(p + 4), NetAuthenticator::kFlagBlob);
    EXPECT_EQ(serialize_detail::LoadLE32(p + 8), 0x11223344u);
    // Ends with the blob: 32-bit length 2, CA FE.
    const std::uint8_t* tail = p + bytes.GetLength() - 6;
    EXPECT_EQ(serialize_detail::LoadLE32(tail), 2u);
    EXPECT_EQ(tail[4], 0xCA);
    EXPECT_EQ(tail[5], 0xFE);

    // A second object reads the same bytes back, which shows that the reader agrees with the
    // writer on the layout and not just that the layout is as expected.
    auto* read = new NetAuthenticator();
    MemoryArchive archive;
    archive.InitForRead(bytes);
    read->Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_EQ(read->GetAccount().CStr(), std::string("ab"));
    EXPECT_EQ(read->GetBlob().GetLength(), 2u);
    read->Release();
    authenticator->Release();
}

TEST(NetAuthenticator, theClearFormShouldMatchItsGoldenBytes)
{
    struct Case {
        const char* name;
        const char* second; // null: no second text
        const char* blob;   // null: no blob
        const char* golden;
    };
    // A field that is not set leaves no placeholder, only a clear flag. The first row is 12 + 5 =
    // 17 bytes, the second 12 + 5 + 3 + 7 = 27. A change to the order or width of a field breaks
    // these rows even when a write and read round trip still works.
    const Case cases[] = {
        {"account only", nullptr, nullptr,
         "01 00 00 00  00 00 00 00  44 33 22 11"  // kind 1, flags 0, connect time
         "04 75 73 65 72"},                      // "user": var-length 4, then the characters
        {"second text and blob", "eu", "CAFE00",
         "01 00 00 00  06 00 00 00  44 33 22 11"  // flags: second text 0x2 | blob 0x4
         "04 75 73 65 72"                         // "user"
         "02 65 75"                               // "eu"
         "03 00 00 00 CA FE 00"},                 // blob: 32-bit length, then the bytes
    };
    for (const Case& c : cases) {
        auto* authenticator = new NetAuthenticator();
        authenticator->SetIdentity(1, RefString::FromCString("user"));
        authenticator->SetConnectTime(0x11223344);
        if (c.second != nullptr) authenticator->SetSecondText(RefString::FromCString(c.second));
        if (c.blob != nullptr) {
            const testsupport::Bytes blob = testsupport::HexBytes(c.blob);
            authenticator->SetBlob(BufferSlice(blob.data(), static_cast<std::uint32_t>(blob.size())).Clone());
        }
        BufferSlice bytes = Write(*authenticator);
        EXPECT_BYTES_EQ(testsupport::HexBytes(c.golden),
                        testsupport::Bytes(bytes.GetData(), bytes.GetData() + bytes.GetLength()))
            << c.name;
        authenticator->Release();
    }
}

TEST(NetAuthenticator, aBlobLengthBeyondTheBytesShouldFailTheRead)
{
    auto* authenticator = new NetAuthenticator();
    authenticator->SetIdentity(1, RefString::FromCString("ab"));
    const testsupport::Bytes blob = testsupport::HexBytes("CAFE");
    authenticator->SetBlob(BufferSlice(blob.data(), 2).Clone());
    // The blob is the last field, so its length word starts 6 bytes before the end: 4 bytes of
    // length, then CA FE.
    BufferSlice bytes = Write(*authenticator);
    // Claim 2^31 bytes of blob.
    serialize_detail::StoreLE32(bytes.GetData() + bytes.GetLength() - 6, 0x80000000u);
    auto* read = new NetAuthenticator();
    MemoryArchive archive;
    archive.InitForRead(bytes);
    read->Serialize(archive);
    // Two bytes follow a claim of 2^31, so the read must end in the archive's error state.
    EXPECT_TRUE(archive.IsInError());
    read->Release();
    authenticator->Release();
}

TEST(NetAuthenticator, sealedCredentialsShouldOpenOnlyWithThePrivateKey)
{
    // The client side gets just the public key: enough to seal, while opening takes the private
    // key given to the server context below.
    auto* client = new KeyExchangeContext();
    ASSERT_TRUE(client->AcceptKeyMaterial(
        BufferSlice(netclienttest::kTestPublicKey, sizeof netclienttest::kTestPublicKey).Clone()));
    auto* authenticator = new NetAuthenticator();
    authenticator->SetIdentity(1, RefString::FromCString("secret-account"));
    ASSERT_TRUE(authenticator->AttachKeyExchange(client));
    // An authenticator takes one key exchange; a second attach is refused, even with the same
    // context.
    EXPECT_FALSE(authenticator->AttachKeyExchange(client));
    BufferSlice bytes = Write(*authenticator);
    const std::string wire(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
    // The account must not appear as plain text anywhere in the written bytes.
    EXPECT_EQ(wire.find("secret-account"), std::string::npos);

    auto* server = new KeyExchangeContext();
    ASSERT_TRUE(server->AcceptPrivateKey(
        BufferSlice(netclienttest::kTestPrivateKey, sizeof netclienttest::kTestPrivateKey).Clone()));
    auto* read = new NetAuthenticator();
    read->SetReaderContext(server);
    MemoryArchive archive;
    archive.InitForRead(bytes);
    read->Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    EXPECT_EQ(read->GetAccount().CStr(), std::string("secret-account"));

    // A changed sealed byte fails authentication.
    bytes.GetData()[bytes.GetLength() - 1] ^= 1;
    // The changed bytes get a fresh context and a fresh reader, so nothing left from the
    // successful read above can affect the result.
    auto* server2 = new KeyExchangeContext();
    server2->AcceptPrivateKey(BufferSlice(netclienttest::kTestPrivateKey, sizeof netclienttest::kTestPrivateKey).Clone());
    auto* tampered = new NetAuthenticator();
    tampered->SetReaderContext(server2);
    MemoryArchive archive2;
    archive2.InitForRead(bytes);
    tampered->Serialize(archive2);
    EXPECT_TRUE(archive2.IsInError());

    tampered->Release();
    server2->Release();
    read->Release();
    server->Release();
    authenticator->Release();
    client->Release();
}

TEST(NetAuthenticator, aSealedFormWithoutContextShouldFailInsteadOfWritingClearText)
{
    auto* client = new KeyExchangeContext();
    // An empty slice is not key material, so the context does not become ready. The refusal then
    // comes at the attach, before anything is serialized.
    EXPECT_FALSE(client->AcceptKeyMaterial(BufferSlice()));
    auto* authenticator = new NetAuthenticator();
    EXPECT_FALSE(authenticator->AttachKeyExchange(client)); // not ready
    authenticator->Release();
    client->Release();
}
