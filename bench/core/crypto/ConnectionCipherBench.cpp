// ConnectionCipher sealing and opening at typical message sizes, side by side with the
// unauthenticated 3DES counter mode restarted at the zero block for every message (the
// form the sealing replaced), and the ISAAC packet mask.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <tomcrypt.h>

#include "core/crypto/ConnectionCipher.h"
#include "core/crypto/CryptoLibrary.h"
#include "core/crypto/IsaacSource.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"

namespace {

// A client cipher and a server cipher sharing a key (the description read in clear, as
// the network layer's unwrapped path would leave it).
struct CipherPair {
    // The member initializers have already created both ciphers when this body runs. The client
    // makes the key, and the server then takes it by reading a description put together by hand:
    // the name with its length in front, 32 as a little-endian word, the key bytes, and another
    // such word. The key must therefore be 32 bytes long, which makes the description 44 bytes in
    // all.
    CipherPair()
    {
        client->GenerateKey();
        const BufferSlice& key = client->GetKey();
        std::vector<std::uint8_t> description = {3, 'a', 'e', 's', 32, 0, 0, 0};
        description.insert(description.end(), key.GetData(), key.GetData() + key.GetLength());
        description.insert(description.end(), {32, 0, 0, 0});
        MemoryArchive archive(BufferSlice(description.data(), static_cast<std::uint32_t>(description.size())).Clone());
        server->Serialize(archive);
    }
    // Each cipher is given up through Release, not delete, which drops the reference held since
    // its creation.
    ~CipherPair()
    {
        client->Release();
        server->Release();
    }
    ConnectionCipher* client = new ConnectionCipher();
    ConnectionCipher* server = new ConnectionCipher();
};

// Sealing changes the slice in place and can lengthen it, so every pass starts by restoring the
// plain message and its length. Otherwise each pass would seal the previous result and the message
// would keep growing. This copy is inside the timing of both ciphers alike.
void Refill(BufferSlice& slice, const std::vector<std::uint8_t>& message)
{
    slice.Reserve(static_cast<std::uint32_t>(message.size()), BufferSlice::kReserveExactLength);
    std::memcpy(slice.GetData(), message.data(), message.size());
}

void BM_ConnectionCipherSeal(benchmark::State& state)
{
    CipherPair pair;
    const std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)), 0x5A);
    BufferSlice slice;
    slice.Reserve(static_cast<std::uint32_t>(message.size()) + 64, BufferSlice::kReserveExactLength);
    for (auto _ : state) {
        Refill(slice, message);
        if (!pair.client->Encrypt(true, slice)) state.SkipWithError("seal failed");
        benchmark::DoNotOptimize(slice.GetData());
    }
    // Counts plain message bytes only, not what sealing adds, so the rates of the two ciphers can
    // be set against each other.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_ConnectionCipherSealOpen(benchmark::State& state)
{
    CipherPair pair;
    const std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)), 0x5A);
    BufferSlice slice;
    slice.Reserve(static_cast<std::uint32_t>(message.size()) + 64, BufferSlice::kReserveExactLength);
    for (auto _ : state) {
        Refill(slice, message);
        // The server opens each message right after the client sealed it, so the two stay in step;
        // if sealing fails, the opening is not tried.
        if (!pair.client->Encrypt(true, slice) || !pair.server->Decrypt(true, slice))
            state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(slice.GetData());
    }
    // A message counts once here although it is both sealed and opened.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The replaced form: pad to the 8-byte block, counter mode from the zero block with the
// connection's 3DES key, restarted (key schedule included) after every message.
struct Legacy3desCtr {
    // The order matters: find_cipher only finds ciphers already registered, so the library is
    // initialized first, and Restart needs both the cipher index and the key.
    Legacy3desCtr()
    {
        InitializeCryptoLibrary();
        cipher = find_cipher("3des");
        rng_get_bytes(key, sizeof(key), nullptr);
        Restart();
    }
    ~Legacy3desCtr() { ctr_done(&ctr); }
    // Puts the counter back to the zero block and expands the key again. Open can undo Seal only
    // because both start from this state; without the restart in between, Open would continue with
    // later counter blocks and produce the wrong bytes.
    void Restart()
    {
        const unsigned char zero[8] = {};
        ctr_start(cipher, zero, key, sizeof(key), 0, CTR_COUNTER_LITTLE_ENDIAN, &ctr);
    }
    bool Seal(BufferSlice& slice)
    {
        const std::uint32_t length = slice.GetLength();
        // One to eight bytes are added, a whole block when the length is already a multiple of 8:
        // 61 becomes 64, 64 becomes 72 and 1400 becomes 1408. There is thus always a last byte to
        // hold the count.
        const std::uint32_t padded = (length / 8 + 1) * 8;
        slice.Reserve(padded, BufferSlice::kReserveExactLength);
        // Each added byte holds the number of bytes added, so 64 bytes are followed by eight bytes
        // of value 8.
        std::memset(slice.GetData() + length, static_cast<int>(padded - length), padded - length);
        const bool ok = ctr_encrypt(slice.GetData(), slice.GetData(), padded, &ctr) == CRYPT_OK;
        Restart();
        return ok;
    }
    bool Open(BufferSlice& slice)
    {
        const bool ok = ctr_decrypt(slice.GetData(), slice.GetData(), slice.GetLength(), &ctr) == CRYPT_OK;
        // Read after decryption, when the last byte again holds the count Seal wrote: 72 bytes
        // ending in 8 shrink back to 64.
        const std::uint32_t pad = slice.GetData()[slice.GetLength() - 1];
        slice.Reserve(slice.GetLength() - pad, BufferSlice::kReserveExactLength);
        Restart();
        return ok;
    }

    int cipher = -1;
    unsigned char key[24] = {};
    symmetric_CTR ctr{};
};

void BM_Legacy3desCtrSeal(benchmark::State& state)
{
    Legacy3desCtr legacy;
    const std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)), 0x5A);
    BufferSlice slice;
    slice.Reserve(static_cast<std::uint32_t>(message.size()) + 64, BufferSlice::kReserveExactLength);
    for (auto _ : state) {
        Refill(slice, message);
        if (!legacy.Seal(slice)) state.SkipWithError("encrypt failed");
        benchmark::DoNotOptimize(slice.GetData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Legacy3desCtrSealOpen(benchmark::State& state)
{
    Legacy3desCtr legacy;
    const std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)), 0x5A);
    BufferSlice slice;
    slice.Reserve(static_cast<std::uint32_t>(message.size()) + 64, BufferSlice::kReserveExactLength);
    for (auto _ : state) {
        Refill(slice, message);
        if (!legacy.Seal(slice) || !legacy.Open(slice)) state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(slice.GetData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_IsaacXorMaskWords(benchmark::State& state)
{
    // One source serves all passes, and the packet is masked in place without being refilled.
    IsaacSource source(0x12345678);
    std::vector<std::uint8_t> packet(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            source.XorMaskWords(packet.data(), static_cast<std::uint32_t>(packet.size()), nullptr));
        // Makes the compiler treat the packet's bytes as read by someone, so the masking writes
        // cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

} // namespace

// Each sealing benchmark is followed by its 3DES counterpart at the same sizes, which puts the
// figures to compare close together.
BENCHMARK(BM_ConnectionCipherSeal)->Arg(64)->Arg(512)->Arg(1400);
BENCHMARK(BM_Legacy3desCtrSeal)->Arg(64)->Arg(512)->Arg(1400);
BENCHMARK(BM_ConnectionCipherSealOpen)->Arg(64)->Arg(512)->Arg(1400);
BENCHMARK(BM_Legacy3desCtrSealOpen)->Arg(64)->Arg(512)->Arg(1400);
BENCHMARK(BM_IsaacXorMaskWords)->Arg(64)->Arg(1400);
