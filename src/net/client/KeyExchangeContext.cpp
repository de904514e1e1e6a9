/*
 * Holds an RSA key and a connection cipher, and moves the cipher through an archive with the RSA
 * key lent to the global registry. One side imports key material and generates a cipher key to
 * write; the other imports a private key and reads the cipher. Seal and Open then use the cipher
 * alone.
 */
#include "net/client/KeyExchangeContext.h"

#include <mutex>

#include "core/crypto/ConnectionCipher.h"
#include "core/crypto/CryptoLibrary.h"
#include "core/crypto/CryptoRegistry.h"
#include "core/crypto/RsaKey.h"
#include "core/serialize/Archive.h"
#include "platform/base/Result.h"

namespace key_exchange_detail {
// The registry holds one current key for all contexts, so loans must take turns.
std::mutex g_registryLock;

// Lends the key to the registry for one description write or read.
class RegistryLoan {
public:
    explicit RegistryLoan(RsaKey* key) : m_lock(g_registryLock), m_previous(CryptoRegistry::Get().GetKey())
    {
        CryptoRegistry::Get().SetKey(key);
    }
    ~RegistryLoan()
    {
        // The previous key is put back before its reference is dropped, and the lock is freed only
        // after this body ends.
        CryptoRegistry::Get().SetKey(m_previous);
        if (m_previous != nullptr) m_previous->Release();
    }
    RegistryLoan(const RegistryLoan&) = delete;
    RegistryLoan& operator=(const RegistryLoan&) = delete;

private:
    // Must stay declared before m_previous: members initialise in this order, so the lock is held
    // before GetKey runs.
    std::lock_guard<std::mutex> m_lock;
    RsaKey* m_previous;
};
} // namespace key_exchange_detail

KeyExchangeContext::KeyExchangeContext()
{
    InitializeCryptoLibrary();
}

KeyExchangeContext::~KeyExchangeContext()
{
    if (m_cipher != nullptr) m_cipher->Release();
    if (m_rsa != nullptr) m_rsa->Release();
}

// All or nothing: both new objects must succeed before the old pair is released, so a failure
// leaves the context as it was.
bool KeyExchangeContext::AcceptKeyMaterial(const BufferSlice& keyMaterial)
{
    if (keyMaterial.IsEmpty()) return false;
    RsaKey* rsa = new RsaKey();
    if (!rsa->Import(keyMaterial)) {
        rsa->Release();
        return false;
    }
    auto* cipher = new ConnectionCipher();
    if (!cipher->GenerateKey()) {
        cipher->Release();
        rsa->Release();
        return false;
    }
    if (m_rsa != nullptr) m_rsa->Release();
    if (m_cipher != nullptr) m_cipher->Release();
    m_rsa = rsa;
    m_cipher = cipher;
    return true;
}

bool KeyExchangeContext::AcceptPrivateKey(const BufferSlice& der)
{
    RsaKey* rsa = new RsaKey();
    if (!rsa->Import(der)) {
        rsa->Release();
        return false;
    }
    // m_cipher is left alone; reading in SerializePublicPart is what replaces it.
    if (m_rsa != nullptr) m_rsa->Release();
    m_rsa = rsa;
    return true;
}

bool KeyExchangeContext::IsReady() const
{
    return m_rsa != nullptr && m_cipher != nullptr && m_cipher->HasKey();
}

void KeyExchangeContext::SerializePublicPart(Archive& archive)
{
    if (m_rsa == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsWriting()) {
        if (!IsReady()) {
            archive.SetError(E_FAIL);
            return;
        }
        key_exchange_detail::RegistryLoan loan(m_rsa);
        m_cipher->Serialize(archive);
        return;
    }
    // Reads into a separate cipher, so a failed read keeps the current one. Unlike writing,
    // reading needs only m_rsa beforehand.
    auto* cipher = new ConnectionCipher();
    {
        key_exchange_detail::RegistryLoan loan(m_rsa);
        cipher->Serialize(archive);
    }
    // An archive that reads without error but yields no key is still turned into an error.
    if (archive.IsInError() || !cipher->HasKey()) {
        cipher->Release();
        archive.SetError(E_FAIL);
        return;
    }
    if (m_cipher != nullptr) m_cipher->Release();
    m_cipher = cipher;
}

bool KeyExchangeContext::Seal(BufferSlice& bytes)
{
    // The tests run left to right, so a missing cipher or key returns false before Encrypt is
    // reached.
    return m_cipher != nullptr && m_cipher->HasKey() && m_cipher->Encrypt(false, bytes);
}

bool KeyExchangeContext::Open(BufferSlice& bytes)
{
    return m_cipher != nullptr && m_cipher->HasKey() && m_cipher->Decrypt(false, bytes);
}
