// RsaKey: an RSA key that wraps and unwraps short secrets (connection keys) with OAEP.
//
// The key comes from DER bytes (Import): a public key on the side that sends a connection
// key, the matching private key on the side that receives it. Where those bytes come from
// is the network layer's business: the client takes the server's public key from a setting,
// never from a key built into the program. Wrapping uses PKCS #1 v2 OAEP with SHA-1, the
// "sprng" generator and an empty label.
//
// Guarantees: malformed DER makes Import answer false and leaves the object without a key;
// every operation on an object without a key answers false; nothing is logged. Reference
// counts are atomic; one key may be used by several threads for wrapping once imported.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/RefCounted.h"

class BufferSlice;

class RsaKey : public RefCounted {
public:
    RsaKey();

    // Replaces the key by the one in the DER bytes (public or private, PKCS #1 or
    // SubjectPublicKeyInfo). False when the bytes are not a key; the object then has none.
    bool Import(const BufferSlice& der);
    bool HasKey() const noexcept;

    // Wraps the first `length` bytes of the slice (0 = all of them); the slice then holds
    // the wrapped bytes (the modulus size). True at once for an empty slice.
    virtual bool EncryptKey(BufferSlice& slice, std::uint32_t length);
    // Unwraps the slice in place; true only when the padding checks out. True at once for
    // an empty slice.
    virtual bool DecryptKey(BufferSlice& slice);

    // The size of a wrapped secret (the modulus size in bytes); false without a key.
    bool GetWrappedSize(std::uint32_t& size) const;
    // Wraps plain into out, which holds exactly GetWrappedSize bytes.
    bool WrapInto(const std::uint8_t* plain, std::uint32_t plainLength, std::uint8_t* out, std::uint32_t outLength);

protected:
    ~RsaKey() override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
