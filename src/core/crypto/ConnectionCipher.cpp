/*
 * Implements sealing, opening and key exchange on libtomcrypt's GCM. A key arrives through
 * GenerateKey or ReadDescription, which set the counters and the direction and finish in
 * StartSealing; while m_ready is false, Encrypt and Decrypt refuse non-empty messages. Both build
 * a nonce with MakeNonce and go through RunGcm, sharing one keyed GCM state, so calls on one
 * object must not overlap. The counters belong to the current key and go back to 0 just where
 * another key is installed.
 */
#include "core/crypto/ConnectionCipher.h"

#include <cstring>
#include <limits>

#include <tomcrypt.h>

#include "core/crypto/CryptoLibrary.h"
#include "core/crypto/CryptoRegistry.h"
#include "core/crypto/RsaKey.h"
#include "core/crypto/RunningDigest.h"
#include "core/serialize/Archive.h"
#include "core/string/RefString.h"

// The GCM state carries its multiplication tables (about 70 KiB); it is keyed once per key
// and reset for every message, which keeps the per-message cost at the cipher work itself.
struct ConnectionCipher::State {
    gcm_state gcm{};
};

namespace connectioncipher_detail {

constexpr std::uint32_t kSealBlock = 16;
constexpr const char* kDefaultCipher = "aes";

void StoreLE64(std::uint8_t* p, std::uint64_t v) noexcept
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t LoadLE64(const std::uint8_t* p) noexcept
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Direction fills bytes 0 to 3 and the counter bytes 4 to 11. Both peers must build it alike,
// because only the counter travels with the message.
void MakeNonce(std::uint8_t* nonce, std::uint32_t direction, std::uint64_t counter) noexcept
{
    serialize_detail::StoreLE32(nonce, direction);
    StoreLE64(nonce + 4, counter);
}

// Runs one message through GCM (from `in` to `out`, which may be the same bytes) and
// writes its tag.
bool RunGcm(gcm_state& gcm, const std::uint8_t* nonce, const std::uint8_t* in, std::uint8_t* out, std::uint32_t length,
            std::uint8_t* tag, int direction)
{
    // gcm_reset drops the previous message but keeps the key tables. The nonce must follow it and
    // come before any data.
    if (gcm_reset(&gcm) != CRYPT_OK || gcm_add_iv(&gcm, nonce, ConnectionCipher::kNonceLength) != CRYPT_OK)
        return false;
    // gcm_process takes the plaintext first and the ciphertext second, whichever way it runs.
    std::uint8_t* plain = direction == GCM_ENCRYPT ? const_cast<std::uint8_t*>(in) : out;
    std::uint8_t* sealed = direction == GCM_ENCRYPT ? out : const_cast<std::uint8_t*>(in);
    if (length > 0 && gcm_process(&gcm, plain, length, sealed, direction) != CRYPT_OK) return false;
    unsigned long tagLength = ConnectionCipher::kTagLength;
    // tagLength goes in as the room available and comes out as the bytes written. When opening,
    // the tag is only computed here; Decrypt compares it.
    return gcm_done(&gcm, tag, &tagLength) == CRYPT_OK && tagLength == ConnectionCipher::kTagLength;
}

// A cipher that can seal: registered, with a 16-byte block (GCM needs it), accepting the key
// length exactly.
bool IsSealingCipher(int index, std::uint32_t keyLength)
{
    if (index < 0 || cipher_is_valid(index) != CRYPT_OK ||
        cipher_descriptor[index].block_length != static_cast<int>(kSealBlock) || keyLength == 0 ||
        keyLength > 0x7FFFFFFFu)
        return false;
    int size = static_cast<int>(keyLength);
    // keysize rounds a length down to one the cipher supports, so success alone is not enough: for
    // AES, 20 comes back as 16 and is refused, while 32 stays 32.
    return cipher_descriptor[index].keysize(&size) == CRYPT_OK && size == static_cast<int>(keyLength);
}

} // namespace connectioncipher_detail

using namespace connectioncipher_detail;

ConnectionCipher::ConnectionCipher() : m_state(std::make_unique<State>())
{
    // If this fails, the index stays negative and StartSealing refuses.
    if (InitializeCryptoLibrary()) m_cipherIndex = find_cipher(kDefaultCipher);
}

ConnectionCipher::~ConnectionCipher()
{
    // A buffer shared with another slice, such as a copy of GetKey's result, is left alone, as its
    // holder would see the key turn to zeros.
    if (m_key.GetData() != nullptr && m_key.GetShareCount() == 1) zeromem(m_key.GetData(), m_key.GetLength());
    zeromem(&m_state->gcm, sizeof(m_state->gcm));
}

std::uint32_t ConnectionCipher::GetBlockLength() const noexcept
{
    return m_cipherIndex >= 0 ? static_cast<std::uint32_t>(cipher_descriptor[m_cipherIndex].block_length) : 0;
}

bool ConnectionCipher::StartSealing()
{
    // Cleared first, so a failed set-up leaves the object refusing messages.
    m_ready = false;
    if (!IsSealingCipher(m_cipherIndex, m_keyLength) || m_key.GetLength() != m_keyLength) return false;
    if (gcm_init(&m_state->gcm, m_cipherIndex, m_key.GetData(), static_cast<int>(m_keyLength)) != CRYPT_OK)
        return false;
    m_ready = true;
    return true;
}

bool ConnectionCipher::GenerateKey()
{
    // Filled as a local, so a failing generator leaves the present key and counters in use.
    BufferSlice key;
    if (!key.Reserve(m_keyLength, BufferSlice::kReserveExactLength) ||
        rng_get_bytes(key.GetData(), m_keyLength, nullptr) != m_keyLength)
        return false;
    m_key = key;
    m_sendCounter = 0;
    m_receiveCounter = 0;
    m_sendDirection = kDirectionFromKeyOwner;
    return StartSealing();
}

bool ConnectionCipher::Restart()
{
    if (m_key.IsEmpty()) return false;
    return StartSealing();
}

bool ConnectionCipher::Encrypt(bool pad, BufferSlice& slice, std::uint32_t length, RunningDigest* digest)
{
    if (slice.IsEmpty()) return true;
    if (!m_ready) return false;
    if (length == 0) length = slice.GetLength();
    // The highest counter value is never sent, since Decrypt refuses it: the next expected value
    // would wrap to 0 and let old messages in again.
    if (length > slice.GetLength() || m_sendCounter == std::numeric_limits<std::uint64_t>::max()) return false;
    if (digest != nullptr && !digest->Feed(slice.GetData(), length)) return false;

    std::uint32_t padded = length;
    if (pad) {
        const std::uint32_t block = GetBlockLength();
        // Text that ends on a block boundary gains a whole block, so there is always a pad to
        // remove: 20 bytes become 32 with twelve bytes of value 12, and 16 become 32 with sixteen
        // of value 16. Near the 32-bit limit the product wraps, which the next test catches.
        padded = (length / block + 1) * block;
        if (padded < length) return false;
    }
    // Summed in 64 bits so that it cannot wrap; 32 padded bytes need 56.
    const std::uint64_t total = std::uint64_t{padded} + kSealOverhead;
    if (total > 0xFFFFFFFFu || !slice.Reserve(static_cast<std::uint32_t>(total), BufferSlice::kReserveExactLength))
        return false;
    std::uint8_t* data = slice.GetData();
    if (padded > length) std::memset(data + length, static_cast<int>(padded - length), padded - length);

    std::uint8_t nonce[kNonceLength];
    MakeNonce(nonce, m_sendDirection, m_sendCounter);
    StoreLE64(data + padded, m_sendCounter);
    if (!RunGcm(m_state->gcm, nonce, data, data, padded, data + padded + kCounterLength, GCM_ENCRYPT)) return false;
    ++m_sendCounter;
    return true;
}

bool ConnectionCipher::Decrypt(bool pad, BufferSlice& slice, RunningDigest* digest)
{
    if (slice.IsEmpty()) return true;
    if (!m_ready || slice.GetLength() < kSealOverhead) return false;
    const std::uint32_t textLength = slice.GetLength() - kSealOverhead;
    const std::uint8_t* data = slice.GetData();
    const std::uint64_t counter = LoadLE64(data + textLength);
    if (counter < m_receiveCounter || counter == std::numeric_limits<std::uint64_t>::max()) return false;

    // Opened into scratch space first, so a refused message leaves the slice untouched.
    m_scratch.resize(textLength + kTagLength);
    std::uint8_t nonce[kNonceLength];
    // The peer seals with the opposite direction word, so the low bit is flipped: 0 gives 1 and 1
    // gives 0.
    MakeNonce(nonce, m_sendDirection ^ 1u, counter);
    std::uint8_t* tag = m_scratch.data() + textLength;
    if (!RunGcm(m_state->gcm, nonce, data, m_scratch.data(), textLength, tag, GCM_DECRYPT) ||
        mem_neq(tag, data + textLength + kCounterLength, kTagLength) != 0)
        return false;

    std::uint32_t plainLength = textLength;
    if (pad) {
        // Encrypt pads at least one byte of text, so a count covering everything cannot come from
        // it. For 32 bytes ending in 12, 20 remain.
        const std::uint32_t count = textLength > 0 ? m_scratch[textLength - 1] : 0;
        if (textLength == 0 || count >= textLength) return false;
        plainLength = textLength - count;
    }
    std::memcpy(slice.GetData(), m_scratch.data(), plainLength);
    zeromem(m_scratch.data(), m_scratch.size());
    slice.Reserve(plainLength, BufferSlice::kReserveExactLength);
    // Moves on only after tag and pad have passed, so a forged counter cannot shut out later
    // messages. After message 7 the lowest accepted is 8.
    m_receiveCounter = counter + 1;
    if (digest != nullptr) return digest->Feed(slice.GetData(), plainLength);
    return true;
}

void ConnectionCipher::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    // A refused description that left no archive error is recorded as E_FAIL; an error already set
    // is kept.
    if (archive.IsWriting())
        WriteDescription(archive);
    else if (!ReadDescription(archive) && !archive.IsInError())
        archive.SetError(E_FAIL);
}

void ConnectionCipher::WriteDescription(Archive& archive)
{
    RefString name(m_cipherIndex >= 0 ? cipher_descriptor[m_cipherIndex].name : "");
    archive.SerializeString(name);
    if (archive.IsInError()) return;

    // The key leaves this side only wrapped for the key's receiver.
    RsaKey* rsa = CryptoRegistry::Get().GetKey();
    std::uint32_t wrappedLength = 0;
    // GetKey's result is released on each path out of here, and not before WrapInto has used it.
    const bool wrappable = rsa != nullptr && m_ready && !m_key.IsEmpty() && rsa->GetWrappedSize(wrappedLength);
    if (!wrappable) {
        if (rsa != nullptr) rsa->Release();
        archive.SetError(E_FAIL);
        return;
    }
    archive.SerializeUInt32(wrappedLength);
    std::uint8_t* out = archive.GetBytes(wrappedLength);
    const bool wrapped = out != nullptr && rsa->WrapInto(m_key.GetData(), m_key.GetLength(), out, wrappedLength);
    rsa->Release();
    if (!wrapped) {
        if (!archive.IsInError()) archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t keyLength = m_keyLength;
    archive.SerializeUInt32(keyLength);
}

bool ConnectionCipher::ReadDescription(Archive& archive)
{
    RefString name;
    if (archive.SerializeString(name) == nullptr || archive.IsInError()) return false;
    const int index = find_cipher(name.CStr());
    // find_cipher reads up to the first NUL; a name with bytes after it is not that cipher.
    if (index < 0 || std::strlen(name.CStr()) != name.Length()) return false;

    BufferSlice key;
    RsaKey* rsa = CryptoRegistry::Get().GetKey();
    // Nothing in the stream tells the two key forms apart; whether this side has a registered RSA
    // key decides which one is read.
    if (rsa != nullptr) {
        std::uint32_t wrappedLength = 0;
        const std::uint8_t* bytes =
            archive.SerializeUInt32(wrappedLength) != nullptr ? archive.GetBytes(wrappedLength) : nullptr;
        bool unwrapped =
            bytes != nullptr && wrappedLength > 0 && key.Reserve(wrappedLength, BufferSlice::kReserveExactLength);
        if (unwrapped) {
            std::memcpy(key.GetData(), bytes, wrappedLength);
            unwrapped = rsa->DecryptKey(key);
        }
        rsa->Release();
        if (!unwrapped) return false;
    } else {
        key.Serialize(archive);
        if (archive.IsInError()) return false;
    }
    std::uint32_t keyLength = 0;
    if (archive.SerializeUInt32(keyLength) == nullptr || key.GetLength() != keyLength ||
        !IsSealingCipher(index, keyLength))
        return false;

    // Members change only from here on, so a description refused above leaves the current key
    // working.
    m_cipherIndex = index;
    m_keyLength = keyLength;
    m_key = key.Clone();
    m_sendCounter = 0;
    m_receiveCounter = 0;
    // Taking the other direction keeps the two sides' nonces apart although both count from 0
    // under one key.
    m_sendDirection = kDirectionToKeyOwner;
    return StartSealing();
}
