/*
 * Drives a LibTomCrypt hash through its descriptor table, with a started flag and the kept result
 * deciding when a run begins. Finish clears the flag and stores the result, and the next Feed,
 * seeing this, initialises the hash state anew.
 */
#include "core/crypto/RunningDigest.h"

#include <tomcrypt.h>

#include "core/crypto/CryptoLibrary.h"

struct RunningDigest::State {
    hash_state hash{};
    bool started = false;
};

RunningDigest::RunningDigest(const char* hashName) : m_state(std::make_unique<State>())
{
    if (InitializeCryptoLibrary() && hashName != nullptr) m_hashIndex = find_hash(hashName);
}

RunningDigest::~RunningDigest() = default;

bool RunningDigest::Feed(const std::uint8_t* data, std::uint32_t length)
{
    if (m_hashIndex < 0) return false;
    if (!m_state->started || !m_digest.IsEmpty()) {
        m_digest.Release();
        if (hash_descriptor[m_hashIndex].init(&m_state->hash) != CRYPT_OK) return false;
        m_state->started = true;
    }
    // Returns only after the run was opened, which lets Finish start an empty run with a
    // zero-length Feed.
    if (length == 0) return true;
    return data != nullptr && hash_descriptor[m_hashIndex].process(&m_state->hash, data, length) == CRYPT_OK;
}

bool RunningDigest::Finish()
{
    if (m_hashIndex < 0) return false;
    // With nothing fed since the last Finish, the result is the hash of zero bytes, not an error.
    if (!m_state->started && !Feed(nullptr, 0)) return false;
    BufferSlice result;
    if (!result.Reserve(static_cast<std::uint32_t>(hash_descriptor[m_hashIndex].hashsize),
                        BufferSlice::kReserveExactLength) ||
        hash_descriptor[m_hashIndex].done(&m_state->hash, result.GetData()) != CRYPT_OK)
        return false;
    m_state->started = false;
    m_digest = result;
    return true;
}
