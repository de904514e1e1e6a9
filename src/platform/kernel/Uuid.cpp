#include "platform/kernel/Uuid.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include <sys/random.h>

namespace platform {

namespace {

std::mutex g_uuidMutex;
std::function<GUID()> g_uuidGenerator;
std::atomic<bool> g_uuidGeneratorSet{false};

bool FillRandom(std::uint8_t* out, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

HRESULT CreateUuid(GUID* out)
{
    if (!out) return E_POINTER;
    if (g_uuidGeneratorSet.load(std::memory_order_acquire)) {
        std::lock_guard lock(g_uuidMutex);
        if (g_uuidGenerator) {
            *out = g_uuidGenerator();
            return S_OK;
        }
    }
    std::uint8_t bytes[16];
    if (!FillRandom(bytes, sizeof bytes)) return E_FAIL;
    // RFC 4122 version 4, variant 10xx. In the Windows layout the version is the top
    // nibble of Data3 (stored little-endian, so byte 7) and the variant the top bits of Data4[0].
    bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    *out = GUID::FromBytes(bytes);
    return S_OK;
}

void SetUuidGenerator(std::function<GUID()> generator)
{
    std::lock_guard lock(g_uuidMutex);
    g_uuidGenerator = std::move(generator);
    g_uuidGeneratorSet.store(static_cast<bool>(g_uuidGenerator), std::memory_order_release);
}

} // namespace platform
