// Kit objects stored inside the program's own records: the holder of one mesh tree code and
// the small bounds block.
//
// KitObjectHolder's stored form: code information (four 32-bit floats), the code size (32-bit),
// the code bytes, then the build type byte only when the archive's context gives a non-zero
// value for 0x48564B4F ("HVKO"); without it the build type reads as 1. A size beyond the
// bytes left records E_FAIL and leaves the holder empty.
//
// KitBoundsBlock's stored form: a present byte, then (when present) word 0, word 1 and the x,
// y, z of four vectors. Reading always leaves a block, zeroed when absent.
//
// Whole kit objects ("packfiles") are stored as a 32-bit length and that many bytes of our
// own form: "QKPF", the format byte, the class name (a length byte and its characters), then
// the object's body. Only registered classes are read (the mesh tree code, "KitTreeCode", in
// KitObjectHolder's form with its build type); a length beyond the bytes left or beyond
// kKitPackfileMaxBytes, another class, a cut or overlong body all record E_FAIL and give null.
#pragma once

#include <cstdint>

#include "platform/physkit/PhysKit.h"

class Archive;

inline constexpr std::uint32_t kArchiveContextKitBuildType = 0x48564B4F;
inline constexpr std::uint32_t kKitPackfileMaxBytes = 64u << 20;
inline constexpr std::uint32_t kKitPackfileFormatCount = 5;
inline constexpr const char* kKitPackfileTreeCodeClass = "KitTreeCode";

class KitObjectHolder {
public:
    KitObjectHolder() = default;
    ~KitObjectHolder() { Release(); }
    KitObjectHolder(const KitObjectHolder&) = delete;
    KitObjectHolder& operator=(const KitObjectHolder&) = delete;

    void Serialize(Archive& archive);
    void Release();
    platform::physkit::KitTreeCode* Get() const noexcept { return m_code; }
    // Holds the code (adding a reference).
    void Set(platform::physkit::KitTreeCode* code);

private:
    platform::physkit::KitTreeCode* m_code = nullptr;
};

struct KitBounds {
    std::uint32_t word0 = 0;
    std::uint32_t word1 = 0;
    // Fourth components are always 0.
    float vectors[4][4] = {};
};

class KitBoundsBlock {
public:
    KitBoundsBlock() = default;
    ~KitBoundsBlock() { Release(); }
    KitBoundsBlock(const KitBoundsBlock&) = delete;
    KitBoundsBlock& operator=(const KitBoundsBlock&) = delete;

    void Serialize(Archive& archive);
    void Release();
    KitBounds* Get() const noexcept { return m_block; }
    KitBounds& Create();

private:
    KitBounds* m_block = nullptr;
};

// The stored kit object of the class read from the archive (one reference for the caller),
// or null with E_FAIL recorded.
platform::physkit::KitReferencedObject* LoadKitPackfile(Archive& archive, const char* className);
// Writes the object of the class in the format (0 to 4, kept in the stored form). An unknown
// class or format, or a reading archive, records E_FAIL and writes nothing.
void SaveKitPackfile(Archive& archive, platform::physkit::KitReferencedObject& object, const char* className,
                     std::uint32_t format);
