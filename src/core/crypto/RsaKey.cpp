/*
 * Puts LibTomCrypt's RSA import, OAEP wrap and OAEP unwrap behind a state object that pairs the
 * key structure with a flag telling whether it is filled. Import sets the flag, the wrap and
 * unwrap operations refuse without it, and the destructor frees the key only when it is set. Both
 * wrapping paths and the size query share one OAEP helper, so they agree on hash, generator and
 * label. The slice methods copy their input aside, let the library write over the slice, and then
 * fit the slice to the reported length.
 */
#include "core/crypto/RsaKey.h"

#include <algorithm>
#include <vector>

#include <tomcrypt.h>

#include "core/crypto/CryptoLibrary.h"
#include "core/serialize/SharedBuffer.h"

struct RsaKey::State {
    rsa_key key{};
    bool present = false;
};

namespace rsakey_detail {

// One call of the OAEP wrap; the LibTomCrypt result code.
int OaepEncrypt(rsa_key& key, const std::uint8_t* in, std::uint32_t inLength, std::uint8_t* out,
                unsigned long* outLength)
{
    const auto& indices = crypto_detail::GetCryptoIndices();
    return rsa_encrypt_key(in, inLength, out, outLength, nullptr, 0, nullptr, indices.sprng, indices.sha1, &key);
}

} // namespace rsakey_detail

RsaKey::RsaKey() : m_state(std::make_unique<State>())
{
    InitializeCryptoLibrary();
}

RsaKey::~RsaKey()
{
    if (m_state->present) rsa_free(&m_state->key);
}

bool RsaKey::HasKey() const noexcept
{
    return m_state->present;
}

bool RsaKey::Import(const BufferSlice& der)
{
    if (m_state->present) {
        rsa_free(&m_state->key);
        // Cleared together with the key, so that a failed import below does not leave the
        // destructor freeing it a second time.
        m_state->present = false;
    }
    if (!InitializeCryptoLibrary() || der.GetLength() == 0 || der.GetData() == nullptr) return false;
    if (rsa_import(der.GetData(), der.GetLength(), &m_state->key) != CRYPT_OK) return false;
    m_state->present = true;
    return true;
}

bool RsaKey::GetWrappedSize(std::uint32_t& size) const
{
    if (!m_state->present) return false;
    // Asked the way the wrap itself reports it: a too-small buffer answers the size needed.
    const std::uint8_t probeIn = 0;
    std::uint8_t probeOut = 0;
    unsigned long needed = 0;
    // With an output length of 0 the library stops before any wrapping and puts the modulus size
    // into needed, for example 256 for a 2048-bit key.
    if (rsakey_detail::OaepEncrypt(m_state->key, &probeIn, 1, &probeOut, &needed) != CRYPT_BUFFER_OVERFLOW ||
        needed == 0 || needed > 0xFFFFFFFFul)
        return false;
    size = static_cast<std::uint32_t>(needed);
    return true;
}

bool RsaKey::WrapInto(const std::uint8_t* plain, std::uint32_t plainLength, std::uint8_t* out, std::uint32_t outLength)
{
    if (!m_state->present || plain == nullptr || out == nullptr || plainLength == 0) return false;
    unsigned long written = outLength;
    // The output length must match exactly: a smaller buffer fails in the library, and a larger
    // one answers false although the wrapped bytes were written.
    return rsakey_detail::OaepEncrypt(m_state->key, plain, plainLength, out, &written) == CRYPT_OK &&
           written == outLength;
}

bool RsaKey::EncryptKey(BufferSlice& slice, std::uint32_t length)
{
    // Tested before the key, so an empty slice succeeds even on an object without one.
    if (slice.IsEmpty()) return true;
    if (!m_state->present) return false;
    if (length == 0) length = slice.GetLength();
    if (length > slice.GetLength()) return false;
    // The wrapped form overwrites the secret, so the secret is read from a copy.
    std::vector<std::uint8_t> plain(slice.GetData(), slice.GetData() + length);
    unsigned long outLength = slice.GetLength();
    int err = rsakey_detail::OaepEncrypt(m_state->key, plain.data(), length, slice.GetData(), &outLength);
    // A 16-byte secret under a 2048-bit key takes this path: the first call fails and leaves 256
    // in outLength, the slice grows to that, and the second call fits.
    if (err == CRYPT_BUFFER_OVERFLOW && outLength <= 0xFFFFFFFFul &&
        slice.Reserve(static_cast<std::uint32_t>(outLength), BufferSlice::kReserveExactLength))
        err = rsakey_detail::OaepEncrypt(m_state->key, plain.data(), length, slice.GetData(), &outLength);
    // Comes before the result is looked at, so the copy of the secret is cleared after a failed
    // wrap too.
    zeromem(plain.data(), plain.size());
    if (err != CRYPT_OK) return false;
    return slice.Reserve(static_cast<std::uint32_t>(outLength), BufferSlice::kReserveExactLength);
}

bool RsaKey::DecryptKey(BufferSlice& slice)
{
    if (slice.IsEmpty()) return true;
    if (!m_state->present) return false;
    const auto& indices = crypto_detail::GetCryptoIndices();
    std::vector<std::uint8_t> wrapped(slice.GetData(), slice.GetData() + slice.GetLength());
    unsigned long outLength = slice.GetLength();
    int valid = 0;
    int err = rsa_decrypt_key(wrapped.data(), wrapped.size(), slice.GetData(), &outLength, nullptr, 0, indices.sha1,
                              &valid, &m_state->key);
    if (err == CRYPT_BUFFER_OVERFLOW && outLength <= 0xFFFFFFFFul &&
        slice.Reserve(static_cast<std::uint32_t>(outLength), BufferSlice::kReserveExactLength))
        err = rsa_decrypt_key(wrapped.data(), wrapped.size(), slice.GetData(), &outLength, nullptr, 0, indices.sha1,
                              &valid, &m_state->key);
    // Both conditions are needed: err reports on the call itself, valid is the library's separate
    // verdict on the padding.
    if (err != CRYPT_OK || valid != 1) {
        // A refused secret leaves the received bytes as they came.
        if (slice.Reserve(static_cast<std::uint32_t>(wrapped.size()), BufferSlice::kReserveExactLength))
            std::copy(wrapped.begin(), wrapped.end(), slice.GetData());
        return false;
    }
    // Cuts the slice from the wrapped size down to the secret, for example from 256 bytes to 16.
    return slice.Reserve(static_cast<std::uint32_t>(outLength), BufferSlice::kReserveExactLength);
}
