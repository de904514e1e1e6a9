// Process-wide start-up of the cryptographic library (LibTomCrypt over LibTomMath).
//
// LibTomCrypt keeps its algorithm tables and its math provider in process-wide state, so
// they are set up exactly once, here: LibTomMath becomes the math provider, and the ciphers
// "3des" and "aes", the generator "sprng" and the hashes "sha1" and "md5" are registered in
// that order. InitializeCryptoLibrary is idempotent and thread-safe (the first call does
// the work, later and concurrent calls wait for it and return at once). Start-up calls it
// once before the network layer sets up a connection; every class of this library also
// calls it before it first touches LibTomCrypt, so a forgotten call cannot leave the
// tables empty. There is no teardown: the registrations hold no resources.
#pragma once

// Registers the math provider and the algorithms; returns false when a registration failed
// (the library is then unusable and every operation of this directory answers false).
bool InitializeCryptoLibrary();

namespace crypto_detail {

// LibTomCrypt's table indices of the registered algorithms (-1 before initialisation).
struct CryptoIndices {
    int des3 = -1;
    int aes = -1;
    int sprng = -1;
    int sha1 = -1;
    int md5 = -1;
};

// The indices, initialising the library first.
const CryptoIndices& GetCryptoIndices();

} // namespace crypto_detail
