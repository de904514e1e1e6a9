/*
 * Exercises RSA key import, wrapping and unwrapping with real DER keys generated in the test
 * process. The wrapping tests import the public half into one object and the private half into
 * another, so the wrapped bytes alone carry the secret between them. EncryptKey and DecryptKey
 * replace the contents of the slice they are given, so a test copies the bytes beforehand when it
 * has to compare them later. The failure tests look at the return value and also at what is left
 * behind: no key after a bad import, unchanged bytes after a refused unwrap.
 */
#include "core/crypto/RsaKey.h"

#include <gtest/gtest.h>

#include "TestRsaKeys.h"
#include "core/object/InterfaceHolder.h"
#include "support/Bytes.h"

using testsupport::Bytes;
using testsupport::HexBytes;

namespace rsakeytest_detail {

using RsaKeyPtr = std::unique_ptr<RsaKey, cryptotest::ReleaseRef<RsaKey>>;
using cryptotest::BytesOf;

// A failed import is recorded as a non-fatal failure and the object is still returned, so the
// calling test runs on. The holder gives up its reference through Release, not delete.
RsaKeyPtr ImportKey(const BufferSlice& der)
{
    RsaKeyPtr key(new RsaKey());
    EXPECT_TRUE(key->Import(der));
    return key;
}

} // namespace rsakeytest_detail

using namespace rsakeytest_detail;

TEST(RsaKey, wrapsWithThePublicKeyAndUnwrapsWithThePrivateKey)
{
    const auto& pair = cryptotest::GetTestKeyPair();
    RsaKeyPtr sender = ImportKey(pair.publicDer);
    RsaKeyPtr receiver = ImportKey(pair.privateDer);

    const Bytes secret = HexBytes("00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 01 02 03 04");
    BufferSlice slice = cryptotest::SliceOf(secret);
    ASSERT_TRUE(sender->EncryptKey(slice, 0));
    EXPECT_EQ(128u, slice.GetLength()); // the modulus size of a 1024-bit key
    // Compares just the first 20 of the 128 bytes: the secret must not stand readable at the front
    // of the wrapped block.
    EXPECT_NE(secret, Bytes(slice.GetData(), slice.GetData() + secret.size()));

    ASSERT_TRUE(receiver->DecryptKey(slice));
    EXPECT_BYTES_EQ(secret, BytesOf(slice));
}

TEST(RsaKey, wrapsOnlyTheFirstLengthBytes)
{
    const auto& pair = cryptotest::GetTestKeyPair();
    RsaKeyPtr sender = ImportKey(pair.publicDer);
    RsaKeyPtr receiver = ImportKey(pair.privateDer);
    BufferSlice slice = cryptotest::SliceOf(HexBytes("01 02 03 04 05 06"));
    // A length of 4 drops 05 06 from the six bytes, and unwrapping gives a slice of four. A length
    // of 0, as in the test above, takes the whole slice.
    ASSERT_TRUE(sender->EncryptKey(slice, 4));
    ASSERT_TRUE(receiver->DecryptKey(slice));
    EXPECT_BYTES_EQ(HexBytes("01 02 03 04"), BytesOf(slice));
}

TEST(RsaKey, forAnEmptySliceShouldSucceedWithoutWork)
{
    // No key is imported here, yet both calls succeed: an empty slice counts before the missing
    // key does. With two bytes in the slice, the next test expects a refusal.
    RsaKeyPtr key(new RsaKey());
    BufferSlice empty;
    EXPECT_TRUE(key->EncryptKey(empty, 0));
    EXPECT_TRUE(key->DecryptKey(empty));
}

TEST(RsaKey, withoutAKeyShouldRefuseToWrap)
{
    RsaKeyPtr key(new RsaKey());
    BufferSlice slice = cryptotest::SliceOf(HexBytes("01 02"));
    EXPECT_FALSE(key->EncryptKey(slice, 0));
    std::uint32_t size = 0;
    EXPECT_FALSE(key->GetWrappedSize(size));
}

TEST(RsaKey, forMalformedKeyBytesShouldFailCleanly)
{
    const BufferSlice& good = cryptotest::GetTestKeyPair().publicDer;
    // The outer header is intact but announces about twice the bytes that follow.
    Bytes truncated(good.GetData(), good.GetData() + good.GetLength() / 2);
    Bytes badLength(good.GetData(), good.GetData() + good.GetLength());
    badLength[1] = 0xFF; // an outer length far beyond the bytes
    const Bytes cases[] = {
        HexBytes("00"),
        HexBytes("30 03 02 01 05"),             // a sequence holding one small integer
        HexBytes("30 82 ff ff 02 01 01"),       // claims 64 KiB, has 3 bytes
        HexBytes("de ad be ef de ad be ef 00"), // not DER at all
        truncated,
        badLength,
    };
    for (const Bytes& bytes : cases) {
        // A new object for each case, so no state of an earlier import can decide the result.
        RsaKeyPtr key(new RsaKey());
        EXPECT_FALSE(key->Import(cryptotest::SliceOf(bytes))) << testsupport::HexDump(bytes);
        EXPECT_FALSE(key->HasKey());
        BufferSlice slice = cryptotest::SliceOf(HexBytes("01 02"));
        EXPECT_FALSE(key->EncryptKey(slice, 0));
    }
    RsaKeyPtr key(new RsaKey());
    EXPECT_FALSE(key->Import(BufferSlice()));
}

TEST(RsaKey, forATamperedOrForeignWrappedKeyShouldRefuseAndKeepTheBytes)
{
    const auto& pair = cryptotest::GetTestKeyPair();
    RsaKeyPtr sender = ImportKey(pair.publicDer);
    RsaKeyPtr receiver = ImportKey(pair.privateDer);
    // The other pair has the same modulus size, so the refusal has to come from the content and
    // not from the length.
    RsaKeyPtr stranger = ImportKey(cryptotest::GetOtherTestKeyPair().privateDer);

    BufferSlice wrapped = cryptotest::SliceOf(HexBytes("10 20 30 40 50 60 70 80"));
    ASSERT_TRUE(sender->EncryptKey(wrapped, 0));
    const Bytes original = BytesOf(wrapped);

    BufferSlice foreign = wrapped.Clone();
    EXPECT_FALSE(stranger->DecryptKey(foreign));
    EXPECT_BYTES_EQ(original, BytesOf(foreign));

    Bytes tamperedBytes = original;
    // One flipped bit keeps the length at 128, so the unwrap can notice the change only in the
    // decrypted content.
    tamperedBytes[60] ^= 0x01;
    BufferSlice tampered = cryptotest::SliceOf(tamperedBytes);
    EXPECT_FALSE(receiver->DecryptKey(tampered));
    EXPECT_BYTES_EQ(tamperedBytes, BytesOf(tampered));

    // 100 bytes are fewer than the 128 of the modulus, so this cannot be a complete wrapped block.
    BufferSlice shortened = cryptotest::SliceOf(Bytes(original.begin(), original.begin() + 100));
    EXPECT_FALSE(receiver->DecryptKey(shortened));
}
