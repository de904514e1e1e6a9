/*
 * Generates the RSA pairs and converts between byte vectors and slices for the crypto tests. A
 * getter builds its pair on the first call through MakePair, which exports both halves as DER, and
 * later calls return the same object. A failing setup step aborts the process, since no test could
 * run without keys.
 */
#include "TestRsaKeys.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <tomcrypt.h>

#include "core/crypto/CryptoLibrary.h"

namespace cryptotest {
namespace testkeys_detail {

BufferSlice Export(rsa_key& key, int type)
{
    std::vector<unsigned char> out(4096);
    // rsa_export reads this as the capacity and overwrites it with the number of bytes written,
    // which then sizes the slice.
    unsigned long length = out.size();
    if (rsa_export(out.data(), &length, type, &key) != CRYPT_OK) std::abort();
    BufferSlice slice;
    slice.Reserve(static_cast<std::uint32_t>(length), BufferSlice::kReserveExactLength);
    std::copy(out.begin(), out.begin() + static_cast<long>(length), slice.GetData());
    return slice;
}

TestKeyPair MakePair()
{
    // Has to come first: find_prng finds only generators that are already registered.
    if (!InitializeCryptoLibrary()) std::abort();
    rsa_key key;
    if (rsa_make_key(nullptr, find_prng("sprng"), 1024 / 8, 65537, &key) != CRYPT_OK) std::abort();
    TestKeyPair pair{Export(key, PK_PUBLIC), Export(key, PK_PRIVATE)};
    rsa_free(&key);
    return pair;
}

} // namespace testkeys_detail

using namespace testkeys_detail;

BufferSlice SliceOf(const ByteVector& bytes)
{
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
}

ByteVector BytesOf(const BufferSlice& slice)
{
    return ByteVector(slice.GetData(), slice.GetData() + slice.GetLength());
}

const TestKeyPair& GetTestKeyPair()
{
    static const TestKeyPair pair = MakePair();
    return pair;
}

const TestKeyPair& GetOtherTestKeyPair()
{
    static const TestKeyPair pair = MakePair();
    return pair;
}

} // namespace cryptotest
