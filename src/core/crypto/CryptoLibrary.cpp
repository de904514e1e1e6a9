/*
 * Runs the LibTomCrypt registrations behind a once flag and keeps the table indices and one
 * overall success flag in shared state, which both public functions read only after passing
 * through the same call_once.
 */
#include "core/crypto/CryptoLibrary.h"

#include <mutex>

#include <tomcrypt.h>

namespace cryptolibrary_detail {

crypto_detail::CryptoIndices g_indices;
bool g_ready = false;
std::once_flag g_once;

void InitializeOnce()
{
    ltc_mp = ltm_desc;
    crypto_detail::CryptoIndices indices;
    indices.des3 = register_cipher(&des3_desc);
    indices.aes = register_cipher(&aes_desc);
    indices.sprng = register_prng(&sprng_desc);
    indices.sha1 = register_hash(&sha1_desc);
    indices.md5 = register_hash(&md5_desc);
    g_indices = indices;
    // A failed registration answers -1, so a single negative index makes the whole library count
    // as not ready.
    g_ready = indices.des3 >= 0 && indices.aes >= 0 && indices.sprng >= 0 && indices.sha1 >= 0 && indices.md5 >= 0;
}

} // namespace cryptolibrary_detail

bool InitializeCryptoLibrary()
{
    std::call_once(cryptolibrary_detail::g_once, cryptolibrary_detail::InitializeOnce);
    return cryptolibrary_detail::g_ready;
}

const crypto_detail::CryptoIndices& crypto_detail::GetCryptoIndices()
{
    InitializeCryptoLibrary();
    return cryptolibrary_detail::g_indices;
}
