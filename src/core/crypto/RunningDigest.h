// RunningDigest: a hash fed with the plaintext of successive messages.
//
// ConnectionCipher feeds the plaintext it seals or opens into a digest the caller passes,
// so both ends can compare a digest of everything that went through. Finish closes the
// current run and keeps its result; the next Feed starts a new run. Belongs to one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/serialize/SharedBuffer.h"

class RunningDigest {
public:
    // A hash registered with the cryptographic library ("sha1", "md5"); an unknown name
    // gives a digest that is not valid (every operation then answers false).
    explicit RunningDigest(const char* hashName = "sha1");
    ~RunningDigest();
    RunningDigest(const RunningDigest&) = delete;
    RunningDigest& operator=(const RunningDigest&) = delete;

    bool IsValid() const noexcept { return m_hashIndex >= 0; }
    // Adds bytes to the current run; a finished result still held is dropped first and a
    // new run started.
    bool Feed(const std::uint8_t* data, std::uint32_t length);
    // Ends the run; the result is then GetDigest().
    bool Finish();
    // The last finished result (empty before the first Finish and after a new run began).
    const BufferSlice& GetDigest() const noexcept { return m_digest; }

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_hashIndex = -1;
    BufferSlice m_digest;
};
