/*
 * Keeps one counted reference to a key in a function-local singleton and hands out further
 * references under a mutex.
 */
#include "core/crypto/CryptoRegistry.h"

#include <utility>

#include "core/crypto/CryptoLibrary.h"
#include "core/crypto/RsaKey.h"

CryptoRegistry& CryptoRegistry::Get()
{
    static CryptoRegistry instance;
    return instance;
}

CryptoRegistry::CryptoRegistry()
{
    InitializeCryptoLibrary();
}

CryptoRegistry::~CryptoRegistry()
{
    SetKey(nullptr);
}

void CryptoRegistry::SetKey(RsaKey* key)
{
    // Taken before the old reference is dropped, so that setting the key already held cannot bring
    // its count to zero.
    if (key != nullptr) key->AddRef();
    RsaKey* old;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        old = std::exchange(m_key, key);
    }
    // Done outside the lock, so a destructor run by the last release does not hold up readers.
    if (old != nullptr) old->Release();
}

RsaKey* CryptoRegistry::GetKey() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Counted inside the lock: otherwise a concurrent SetKey could release the last reference
    // between the read and the AddRef.
    if (m_key != nullptr) m_key->AddRef();
    return m_key;
}

void CryptoRegistry::ResetForTesting()
{
    Get().SetKey(nullptr);
}
