// CryptoRegistry: the program-wide holder of the RSA key that wraps connection keys.
//
// The network layer, once it has imported the peer's key and generated a connection key,
// registers the RsaKey here; ConnectionCipher::Serialize then wraps (or, on the receiving
// side, unwraps) the connection key with it. The registry is created on first use, which
// also starts the cryptographic library (InitializeCryptoLibrary), and lives until exit.
// The key pointer is swapped under a small lock, so a reader on the network thread never
// sees a key that is being released.
#pragma once

#include <mutex>

class RsaKey;

class CryptoRegistry {
public:
    static CryptoRegistry& Get();

    // Holds a reference to key (null clears it) and releases the key held before.
    void SetKey(RsaKey* key);
    // The registered key with one reference added for the caller, or null.
    RsaKey* GetKey() const;

    // Tests only: drops the registered key.
    static void ResetForTesting();

private:
    CryptoRegistry();
    ~CryptoRegistry();
    CryptoRegistry(const CryptoRegistry&) = delete;
    CryptoRegistry& operator=(const CryptoRegistry&) = delete;

    mutable std::mutex m_lock;
    RsaKey* m_key = nullptr;
};
