/*
 * Checks how a connection key is generated, handed to the peer in a serialized description and
 * then used to seal and open messages. The helpers call the same Serialize method in both
 * directions, and the archive decides whether it writes or reads and collects the error. Wrapping
 * depends on the RSA key held by the process-wide CryptoRegistry, so the key registered at the
 * moment of each Serialize call matters, and tests reset the registry around their work. Encrypt
 * and Decrypt change the slice in place, which is why many tests keep copies of a message.
 */
#include "core/crypto/ConnectionCipher.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <tomcrypt.h>

#include "TestRsaKeys.h"
#include "core/crypto/CryptoRegistry.h"
#include "core/crypto/RsaKey.h"
#include "core/crypto/RunningDigest.h"
#include "core/serialize/Archive.h"
#include "support/Bytes.h"

using testsupport::Bytes;
using testsupport::HexBytes;

namespace ciphertest_detail {

using CipherPtr = std::unique_ptr<ConnectionCipher, cryptotest::ReleaseRef<ConnectionCipher>>;
using RsaKeyPtr = std::unique_ptr<RsaKey, cryptotest::ReleaseRef<RsaKey>>;
using cryptotest::BytesOf;

// Replaces the registered key. The local pointer gives up its reference on return, so the
// registry's own reference has to keep the key alive. The function returns void because
// ASSERT_TRUE leaves the enclosing function with a plain return.
void RegisterKey(const BufferSlice& der)
{
    RsaKeyPtr key(new RsaKey());
    ASSERT_TRUE(key->Import(der));
    CryptoRegistry::Get().SetKey(key.get());
}

// Serialize reports no result itself, so the error is taken from the archive. The bytes are
// returned even after an error, which lets a test inspect what was written before the failure.
Bytes WriteDescription(ConnectionCipher& cipher, HRESULT* error = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite();
    cipher.Serialize(archive);
    if (error != nullptr) *error = archive.GetError();
    return BytesOf(archive.GetWrittenSlice());
}

HRESULT ReadDescription(ConnectionCipher& cipher, const Bytes& bytes)
{
    MemoryArchive archive(cryptotest::SliceOf(bytes));
    cipher.Serialize(archive);
    return archive.GetError();
}

} // namespace ciphertest_detail

using namespace ciphertest_detail;

// Two ends of one connection: the client made the key and sent it wrapped with the server's
// public key; the server read it with the private key.
class ConnectionCipherPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto& pair = cryptotest::GetTestKeyPair();
        ASSERT_TRUE(client->GenerateKey());
        // The client has to write while the public key is registered, and the private key must
        // replace it before the server reads; in the other order the server would have nothing to
        // unwrap with.
        RegisterKey(pair.publicDer);
        HRESULT error = S_OK;
        const Bytes description = WriteDescription(*client, &error);
        ASSERT_EQ(S_OK, error);
        RegisterKey(pair.privateDer);
        ASSERT_EQ(S_OK, ReadDescription(*server, description));
        // Sealing and opening need only the connection key, so the tests start with an empty
        // registry.
        CryptoRegistry::ResetForTesting();
    }
    void TearDown() override { CryptoRegistry::ResetForTesting(); }

    CipherPtr client{new ConnectionCipher()};
    CipherPtr server{new ConnectionCipher()};
};

TEST_F(ConnectionCipherPair, carriesTheConnectionKeyWrappedToThePeer)
{
    EXPECT_TRUE(server->HasKey());
    EXPECT_EQ(32u, server->GetKeyLength());
    EXPECT_BYTES_EQ(BytesOf(client->GetKey()), BytesOf(server->GetKey()));
}

TEST_F(ConnectionCipherPair, sealsAndOpensInBothDirections)
{
    const Bytes message = HexBytes("48 65 6c 6c 6f 2c 20 73 65 72 76 65 72");
    BufferSlice toServer = cryptotest::SliceOf(message);
    // The first argument selects padding and must be the same on both ends. With true, these 13
    // bytes are sealed as a 16-byte block and Decrypt has to strip the pad again; with false, as
    // below, the sealed size is just 13 plus the overhead.
    ASSERT_TRUE(client->Encrypt(true, toServer));
    ASSERT_TRUE(server->Decrypt(true, toServer));
    EXPECT_BYTES_EQ(message, BytesOf(toServer));

    BufferSlice toClient = cryptotest::SliceOf(message);
    ASSERT_TRUE(server->Encrypt(false, toClient));
    EXPECT_EQ(message.size() + ConnectionCipher::kSealOverhead, toClient.GetLength());
    ASSERT_TRUE(client->Decrypt(false, toClient));
    EXPECT_BYTES_EQ(message, BytesOf(toClient));
}

TEST_F(ConnectionCipherPair, neverUsesOneKeyStreamForTwoMessages)
{
    const Bytes first(64, 0x00);
    const Bytes second(64, 0xA5);
    BufferSlice a = cryptotest::SliceOf(first);
    BufferSlice b = cryptotest::SliceOf(second);
    ASSERT_TRUE(client->Encrypt(false, a));
    ASSERT_TRUE(client->Encrypt(false, b));
    // If both messages shared a key stream, it would cancel out and every ciphertext XOR would
    // equal the plaintext XOR. With separate streams a byte agrees by chance about once in 256, so
    // 64 bytes give well under one match on average and the limit of 8 leaves ample room.
    std::size_t sameAsPlainXor = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        sameAsPlainXor += (a.GetData()[i] ^ b.GetData()[i]) == (first[i] ^ second[i]);
    EXPECT_LT(sameAsPlainXor, 8u);
    EXPECT_EQ(2u, client->GetSendCounter());
    // Restarting keeps the counter going.
    ASSERT_TRUE(client->Restart());
    BufferSlice c = cryptotest::SliceOf(first);
    ASSERT_TRUE(client->Encrypt(false, c));
    // Both slices hold the same plaintext under the same key, so a counter that began again at 0
    // would have produced identical bytes.
    EXPECT_NE(BytesOf(a), BytesOf(c));
}

TEST_F(ConnectionCipherPair, forAChangedByteAnywhereShouldRefuseAndKeepTheMessage)
{
    BufferSlice sealed = cryptotest::SliceOf(Bytes(20, 0x42));
    ASSERT_TRUE(client->Encrypt(true, sealed));
    const Bytes original = BytesOf(sealed);
    ASSERT_EQ(32u + ConnectionCipher::kSealOverhead, original.size());
    // Twenty bytes are padded to 32, so the ciphertext fills bytes 0 to 31, the counter 32 to 39
    // and the tag 40 to 55. The list touches the first and last byte of each part.
    const std::size_t positions[] = {0, 31, 32, 39, 40, original.size() - 1};
    for (std::size_t position : positions) {
        Bytes changed = original;
        changed[position] ^= 0x01;
        BufferSlice slice = cryptotest::SliceOf(changed);
        EXPECT_FALSE(server->Decrypt(true, slice)) << "byte " << position;
        EXPECT_BYTES_EQ(changed, BytesOf(slice));
    }
    // One byte less than the overhead cannot hold a whole counter and tag.
    const Bytes tooShort(original.begin(), original.begin() + ConnectionCipher::kSealOverhead - 1);
    BufferSlice shortSlice = cryptotest::SliceOf(tooShort);
    EXPECT_FALSE(server->Decrypt(true, shortSlice));
    // The untouched message still opens afterwards.
    BufferSlice intact = cryptotest::SliceOf(original);
    // Refused messages must not move the receive counter, or this genuine one would be taken for a
    // replay.
    EXPECT_TRUE(server->Decrypt(true, intact));
}

TEST_F(ConnectionCipherPair, refusesReplaysAndReflectionsButAcceptsGaps)
{
    BufferSlice first = cryptotest::SliceOf(HexBytes("01"));
    BufferSlice second = cryptotest::SliceOf(HexBytes("02"));
    BufferSlice third = cryptotest::SliceOf(HexBytes("03"));
    ASSERT_TRUE(client->Encrypt(true, first));
    ASSERT_TRUE(client->Encrypt(true, second));
    ASSERT_TRUE(client->Encrypt(true, third));

    // The direction is part of the nonce, so a message opened by the end that sealed it fails its
    // tag check.
    BufferSlice reflected = second.Clone();
    EXPECT_FALSE(client->Decrypt(true, reflected)); // its own message, sent back

    BufferSlice copyOfThird = third.Clone();
    // The three messages carry counters 0, 1 and 2. Accepting 2 skips the lost ones, and from then
    // on neither 2 again nor the older 0 may pass.
    EXPECT_TRUE(server->Decrypt(true, third)); // the first two were lost
    EXPECT_BYTES_EQ(HexBytes("03"), BytesOf(third));
    EXPECT_FALSE(server->Decrypt(true, copyOfThird));
    EXPECT_FALSE(server->Decrypt(true, first));
}

TEST_F(ConnectionCipherPair, feedsThePlaintextToTheDigestOnBothSides)
{
    RunningDigest sent("sha1");
    RunningDigest received("sha1");
    for (const char* text : {"first", "second message"}) {
        const Bytes bytes(text, text + std::char_traits<char>::length(text));
        BufferSlice slice = cryptotest::SliceOf(bytes);
        // Both digests run across the whole loop, so they match only if the two ends feed the same
        // bytes in the same order. GetDigest is read after Finish.
        ASSERT_TRUE(client->Encrypt(true, slice, 0, &sent));
        ASSERT_TRUE(server->Decrypt(true, slice, &received));
    }
    ASSERT_TRUE(sent.Finish());
    ASSERT_TRUE(received.Finish());
    EXPECT_EQ(20u, sent.GetDigest().GetLength());
    EXPECT_BYTES_EQ(BytesOf(sent.GetDigest()), BytesOf(received.GetDigest()));
}

// The sealed form, checked against LibTomCrypt's own one-shot GCM: ciphertext, the counter
// little-endian, the tag; nonce = direction 0 then the counter; the pad fills the block.
TEST(ConnectionCipher, sealsInTheDocumentedLayout)
{
    CipherPtr cipher(new ConnectionCipher());
    ASSERT_TRUE(cipher->GenerateKey());
    BufferSlice first = cryptotest::SliceOf(HexBytes("aa"));
    // This message uses up counter 0, so the next one has a nonzero counter byte whose position
    // can be checked in both the sealed form and the nonce.
    ASSERT_TRUE(cipher->Encrypt(false, first));
    BufferSlice sealed = cryptotest::SliceOf(HexBytes("01 02 03 04 05"));
    ASSERT_TRUE(cipher->Encrypt(true, sealed));
    ASSERT_EQ(16u + 24u, sealed.GetLength());
    const Bytes bytes = BytesOf(sealed);
    EXPECT_BYTES_EQ(HexBytes("01 00 00 00 00 00 00 00"), Bytes(bytes.begin() + 16, bytes.begin() + 24));

    const Bytes nonce = HexBytes("00 00 00 00 01 00 00 00 00 00 00 00");
    Bytes plain(16);
    Bytes tag(bytes.begin() + 24, bytes.end());
    unsigned long tagLength = 16;
    const BufferSlice& key = cipher->GetKey();
    // The plaintext buffer comes before the ciphertext in the argument list even when decrypting,
    // where it is the output. The cast is needed because the ciphertext parameter is not const,
    // though this direction only reads it.
    ASSERT_EQ(static_cast<int>(CRYPT_OK),
              gcm_memory(find_cipher("aes"), key.GetData(), key.GetLength(), nonce.data(), nonce.size(), nullptr, 0,
                         plain.data(), 16, const_cast<unsigned char*>(bytes.data()), tag.data(), &tagLength,
                         GCM_DECRYPT));
    // Five bytes leave 11 to fill, and each pad byte holds that count, 0x0b.
    EXPECT_BYTES_EQ(HexBytes("01 02 03 04 05 0b 0b 0b 0b 0b 0b 0b 0b 0b 0b 0b"), plain);
}

TEST(ConnectionCipher, padsAFullBlockWithAWholeBlockOfPad)
{
    CipherPtr owner(new ConnectionCipher());
    ASSERT_TRUE(owner->GenerateKey());
    // The data itself looks like a full block of pad. Adding another 16 bytes keeps the two apart
    // when opening, which makes 32 bytes before the overhead.
    BufferSlice slice = cryptotest::SliceOf(Bytes(16, 0x10));
    ASSERT_TRUE(owner->Encrypt(true, slice));
    EXPECT_EQ(32u + ConnectionCipher::kSealOverhead, slice.GetLength());
    BufferSlice empty;
    // An empty message succeeds and stays empty, with no counter or tag added.
    EXPECT_TRUE(owner->Encrypt(true, empty));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(ConnectionCipher, withoutAKeyShouldRefuseToSeal)
{
    CipherPtr cipher(new ConnectionCipher());
    BufferSlice slice = cryptotest::SliceOf(HexBytes("01 02"));
    EXPECT_FALSE(cipher->Encrypt(true, slice));
    EXPECT_FALSE(cipher->Decrypt(true, slice));
    EXPECT_FALSE(cipher->Restart());
}

TEST(ConnectionCipher, writingWithoutARegisteredKeyRecordsAnErrorAndNeverSendsTheKey)
{
    CryptoRegistry::ResetForTesting();
    CipherPtr cipher(new ConnectionCipher());
    ASSERT_TRUE(cipher->GenerateKey());
    HRESULT error = S_OK;
    const Bytes written = WriteDescription(*cipher, &error);
    EXPECT_EQ(E_FAIL, error);
    const Bytes key = BytesOf(cipher->GetKey());
    // std::search returns the end iterator when the key bytes occur nowhere in the output.
    EXPECT_EQ(written.end(), std::search(written.begin(), written.end(), key.begin(), key.end()));
}

TEST(ConnectionCipher, writingWithoutAGeneratedKeyRecordsAnError)
{
    // A key to wrap with is present, so the missing connection key is the only cause of the error.
    RegisterKey(cryptotest::GetTestKeyPair().publicDer);
    CipherPtr cipher(new ConnectionCipher());
    HRESULT error = S_OK;
    WriteDescription(*cipher, &error);
    EXPECT_EQ(E_FAIL, error);
    CryptoRegistry::ResetForTesting();
}

TEST(ConnectionCipher, readsAKeySentInClearWhenItHasNoKeyToUnwrapWith)
{
    CryptoRegistry::ResetForTesting();
    const Bytes key = HexBytes("000102030405060708090a0b0c0d0e0f 101112131415161718191a1b1c1d1e1f");
    // A description holds the cipher name with its length in front, a four-byte little-endian
    // count, that many key bytes, and the key length again in four bytes; here 20 00 00 00 is 32
    // both times.
    Bytes description = HexBytes("03 61 65 73  20 00 00 00");
    description.insert(description.end(), key.begin(), key.end());
    const Bytes keyLength = HexBytes("20 00 00 00");
    description.insert(description.end(), keyLength.begin(), keyLength.end());

    CipherPtr cipher(new ConnectionCipher());
    ASSERT_EQ(S_OK, ReadDescription(*cipher, description));
    EXPECT_TRUE(cipher->HasKey());
    EXPECT_BYTES_EQ(key, BytesOf(cipher->GetKey()));
    // The end that reads a key sends toward its owner, while the end that generated it sends the
    // other way, which keeps their nonces apart under one shared key.
    EXPECT_EQ(ConnectionCipher::kDirectionToKeyOwner, cipher->GetSendDirection());
}

TEST(ConnectionCipher, forABadDescriptionShouldRecordAnErrorAndKeepItsKey)
{
    CryptoRegistry::ResetForTesting();
    const Bytes key16 = HexBytes("000102030405060708090a0b0c0d0e0f");
    // Builds a description from its parts, writing both numbers low byte first, so a count of 24
    // becomes 18 00 00 00. Passing keyLength separately lets a case contradict the real key size.
    auto describe = [](const Bytes& name, const Bytes& key, std::uint32_t keyLength) {
        Bytes out = name;
        const std::uint32_t n = static_cast<std::uint32_t>(key.size());
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        out.insert(out.end(), key.begin(), key.end());
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(keyLength >> (8 * i)));
        return out;
    };
    Bytes truncated = describe(HexBytes("03 61 65 73"), key16, 16);
    // The cut falls inside the final length field, so the key itself is still complete.
    truncated.erase(truncated.end() - 2, truncated.end());
    // The count claims 2147483647 bytes while only three follow, so it has to be checked against
    // what is left.
    Bytes hugeKey = HexBytes("03 61 65 73 ff ff ff 7f 00 01 02");
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"unknown cipher", describe(HexBytes("03 78 79 7a"), key16, 16)},
        {"cipher that cannot seal", describe(HexBytes("04 33 64 65 73"), Bytes(24, 1), 24)},
        {"name with a NUL inside", describe(HexBytes("05 61 65 73 00 78"), key16, 16)},
        {"key length not the key's", describe(HexBytes("03 61 65 73"), key16, 32)},
        {"key length the cipher refuses", describe(HexBytes("03 61 65 73"), Bytes(7, 1), 7)},
        {"truncated", truncated},
        {"key count beyond the bytes", hugeKey},
        {"empty", Bytes()},
    };
    for (const Case& c : cases) {
        CipherPtr cipher(new ConnectionCipher());
        // Each case starts from a cipher that owns a key, so the checks below can show that a
        // failed read replaces neither the key nor the send direction.
        ASSERT_TRUE(cipher->GenerateKey());
        const Bytes before = BytesOf(cipher->GetKey());
        EXPECT_EQ(E_FAIL, ReadDescription(*cipher, c.bytes)) << c.what;
        EXPECT_BYTES_EQ(before, BytesOf(cipher->GetKey()));
        EXPECT_EQ(ConnectionCipher::kDirectionFromKeyOwner, cipher->GetSendDirection()) << c.what;
    }
}

TEST(ConnectionCipher, forAWrappedKeyItCannotUnwrapShouldRecordAnError)
{
    const auto& pair = cryptotest::GetTestKeyPair();
    CipherPtr client(new ConnectionCipher());
    ASSERT_TRUE(client->GenerateKey());
    RegisterKey(pair.publicDer);
    HRESULT error = S_OK;
    Bytes description = WriteDescription(*client, &error);
    ASSERT_EQ(S_OK, error);

    RegisterKey(cryptotest::GetOtherTestKeyPair().privateDer);
    CipherPtr stranger(new ConnectionCipher());
    EXPECT_EQ(E_FAIL, ReadDescription(*stranger, description));
    EXPECT_FALSE(stranger->HasKey());

    RegisterKey(pair.privateDer);
    // The matching private key is registered again, so the flipped bit is the only reason the
    // unwrap can fail.
    description[20] ^= 0x40; // inside the wrapped key
    CipherPtr server(new ConnectionCipher());
    EXPECT_EQ(E_FAIL, ReadDescription(*server, description));
    EXPECT_FALSE(server->HasKey());
    CryptoRegistry::ResetForTesting();
}
