// ConnectionCipher: seals and opens the message payloads of one connection.
//
// One side generates a fresh random connection key (GenerateKey) and sends it to the peer
// inside the cipher description (Serialize), wrapped with the RSA key registered in the
// CryptoRegistry. Both sides then seal with AES-GCM:
//
//   sealed message = ciphertext | message counter (8 bytes, little-endian) | tag (16 bytes)
//   nonce (12 bytes) = direction (4 bytes, little-endian) | message counter (8 bytes, LE)
//
// Guarantees:
//   - no key stream is ever used twice: every sealed message takes the next value of its
//     direction's counter, which never restarts while the key lives (Restart keeps it), and
//     the two directions use different nonces (direction 0 from the side that generated the
//     key, 1 from the side that received it);
//   - every message is authenticated: a changed byte anywhere (ciphertext, counter or tag)
//     makes Decrypt answer false and leaves the slice as it came;
//   - a message whose counter is not above the last one opened (a replay, or one that came
//     too late) is refused; gaps (lost messages) are accepted;
//   - the connection key never travels unwrapped: writing a cipher description without a
//     registered RSA key records E_FAIL. A received description in clear (the peer had no
//     key to wrap with) is still read.
// With pad, the plaintext is first padded to a multiple of the cipher block with 1 to 16
// bytes of the pad count, which hides the exact length of short messages.
// The object belongs to one connection and is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object/RefCounted.h"
#include "core/serialize/SharedBuffer.h"

class Archive;
class RunningDigest;

class ConnectionCipher : public RefCounted {
public:
    static constexpr std::uint32_t kCounterLength = 8;
    static constexpr std::uint32_t kTagLength = 16;
    static constexpr std::uint32_t kNonceLength = 12;
    // The bytes sealing adds to the (padded) plaintext.
    static constexpr std::uint32_t kSealOverhead = kCounterLength + kTagLength;
    // Nonce direction words.
    static constexpr std::uint32_t kDirectionFromKeyOwner = 0;
    static constexpr std::uint32_t kDirectionToKeyOwner = 1;

    // Cipher "aes" with a 32-byte key; no key yet (Encrypt and Decrypt answer false).
    ConnectionCipher();

    // A fresh random key of the key length; this side becomes the key owner and both
    // counters start at 0. False when the generator gives fewer bytes or the cipher refuses.
    bool GenerateKey();
    // Sets the cipher up again with the same key. The message counters continue, so no
    // nonce is reused. False without a key.
    bool Restart();

    // Seals the first `length` bytes of the slice (0 = all of them) in place; the slice then
    // holds the sealed message. An empty slice stays empty (true). The plaintext is fed to
    // the digest when one is given.
    bool Encrypt(bool pad, BufferSlice& slice, std::uint32_t length = 0, RunningDigest* digest = nullptr);
    // Opens a sealed message in place; the slice then holds the plaintext (without its pad
    // when pad is set), which is fed to the digest when one is given. An empty slice gives
    // true. False, with the slice unchanged, for a message that is too short, refused by its
    // counter, fails authentication, or has a bad pad.
    bool Decrypt(bool pad, BufferSlice& slice, RunningDigest* digest = nullptr);

    // The cipher description, both ways: cipher name (archive string), the key (wrapped:
    // 32-bit length and the wrapped bytes; in clear, read only: 32-bit length and bytes),
    // the key length (32-bit). Reading an unknown cipher name, a cipher that cannot seal,
    // a key that fails to unwrap or does not match the key length records E_FAIL and keeps
    // the cipher as it was; reading a good one makes this side the receiver of the key with
    // both counters at 0.
    void Serialize(Archive& archive);

    bool HasKey() const noexcept { return m_ready; }
    int GetCipherIndex() const noexcept { return m_cipherIndex; }
    std::uint32_t GetKeyLength() const noexcept { return m_keyLength; }
    std::uint32_t GetBlockLength() const noexcept;
    const BufferSlice& GetKey() const noexcept { return m_key; }
    // The counter the next sealed message takes, and the lowest counter Decrypt accepts.
    std::uint64_t GetSendCounter() const noexcept { return m_sendCounter; }
    std::uint64_t GetReceiveCounter() const noexcept { return m_receiveCounter; }
    std::uint32_t GetSendDirection() const noexcept { return m_sendDirection; }

protected:
    ~ConnectionCipher() override;

private:
    struct State;

    // Keys the sealing state with m_key; false (and not ready) when the cipher refuses.
    bool StartSealing();
    bool ReadDescription(Archive& archive);
    void WriteDescription(Archive& archive);

    std::unique_ptr<State> m_state;
    BufferSlice m_key;
    int m_cipherIndex = -1;
    std::uint32_t m_keyLength = 32;
    std::uint64_t m_sendCounter = 0;
    std::uint64_t m_receiveCounter = 0;
    std::uint32_t m_sendDirection = kDirectionFromKeyOwner;
    bool m_ready = false;
    std::vector<std::uint8_t> m_scratch;
};
