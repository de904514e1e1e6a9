// KeyExchangeContext: seals the logon credentials (and sealed messages) for one server.
//
// The key material is the server's RSA public key (DER) from a setting; nothing is built
// into the client. Accepting it generates a fresh AES-256 session key (ConnectionCipher).
// The public part is the cipher description with that key wrapped by RSA-OAEP; sealing is
// AES-GCM with a per-direction message counter as nonce and an authentication tag. The
// server side reads the public part with its private key (the same class, given the private
// key), after which both sides seal and open.
//
// Key values never leave this object unwrapped and are never logged. The RSA key is
// handed to the wrapping code through the process-wide CryptoRegistry for the duration of
// one write or read only, under a lock of this class, so contexts on several threads do
// not see each other's keys.
#pragma once

#include <cstdint>

#include "core/object/RefCounted.h"
#include "core/serialize/SharedBuffer.h"

class Archive;
class ConnectionCipher;
class RsaKey;

class KeyExchangeContext : public RefCounted {
public:
    KeyExchangeContext();

    // Imports the server's public key (DER) and generates the session key.
    bool AcceptKeyMaterial(const BufferSlice& keyMaterial);
    // The receiving side: imports the private key that reads a public part.
    bool AcceptPrivateKey(const BufferSlice& der);
    // Holds a public part and a valid key.
    bool IsReady() const;
    // Writes or reads the public part (archive error E_FAIL on failure).
    void SerializePublicPart(Archive& archive);
    // Seals or opens in place; false (slice unchanged on open) on failure.
    bool Seal(BufferSlice& bytes);
    bool Open(BufferSlice& bytes);

protected:
    ~KeyExchangeContext() override;

private:
    RsaKey* m_rsa = nullptr;
    ConnectionCipher* m_cipher = nullptr;
};
