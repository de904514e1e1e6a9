// An RSA key pair made inside the test process, exported as DER: nothing in the tree holds
// a key. Made once per test program (1024 bits keeps it fast) and shared.
#pragma once

#include <cstdint>
#include <vector>

#include "core/serialize/SharedBuffer.h"

namespace cryptotest {

using ByteVector = std::vector<std::uint8_t>;

// Deleter for the reference-counted objects of the library.
template <class T> struct ReleaseRef {
    void operator()(T* object) const { object->Release(); }
};

// A private copy of the bytes in a growable slice, and the bytes of a slice.
BufferSlice SliceOf(const ByteVector& bytes);
ByteVector BytesOf(const BufferSlice& slice);

struct TestKeyPair {
    BufferSlice publicDer;
    BufferSlice privateDer;
};

const TestKeyPair& GetTestKeyPair();
// A second, unrelated pair (for "wrong key" cases).
const TestKeyPair& GetOtherTestKeyPair();

} // namespace cryptotest
