// What the generated notice probes record of an argument, and the sample arguments the probes'
// fire helpers pass: every argument kind maps to one 64-bit word, so a test can compare what a
// raiser passed with what a handler received without knowing the kinds of each notice.
//
// Numbers keep every bit (floats and doubles as their bit patterns), pointers their address;
// a list passed by value records its element count and the five-field record its fields mixed.
// Sample pointers are made-up addresses: probes never dereference them.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "engine/shared/notice/NoticeArguments.h"

inline std::uint64_t NoticeProbeWord(std::int32_t v)
{
    return static_cast<std::uint32_t>(v);
}
inline std::uint64_t NoticeProbeWord(std::uint32_t v)
{
    return v;
}
inline std::uint64_t NoticeProbeWord(bool v)
{
    return v ? 1u : 0u;
}
inline std::uint64_t NoticeProbeWord(float v)
{
    return std::bit_cast<std::uint32_t>(v);
}
inline std::uint64_t NoticeProbeWord(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}
inline std::uint64_t NoticeProbeWord(std::uint64_t v)
{
    return v;
}
template <class T> std::uint64_t NoticeProbeWord(T* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
inline std::uint64_t NoticeProbeWord(const NoticeValueList& list)
{
    return list.Count();
}
inline std::uint64_t NoticeProbeWord(const NoticeFiveFieldRecord& r)
{
    return reinterpret_cast<std::uintptr_t>(r.first) ^ (std::uint64_t{static_cast<std::uint32_t>(r.second)} << 8) ^
           (std::uint64_t{static_cast<std::uint32_t>(r.third)} << 24) ^ (std::uint64_t{r.fourth} << 40) ^
           (reinterpret_cast<std::uintptr_t>(r.fifth) << 3);
}
inline std::uint64_t NoticeProbeWord(const RefString& s)
{
    return s.Length();
}

// A value of type T that differs between notices and between the arguments of one notice.
template <class T> T NoticeSample(std::uint32_t eventId, std::uint32_t position)
{
    const std::uint32_t seed = (eventId & 0xFFFFu) * 16u + position + 1u;
    if constexpr (std::is_same_v<T, bool>) {
        return (position & 1u) == 0;
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(static_cast<std::uintptr_t>(seed) << 4);
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(seed) + 0.25f;
    } else if constexpr (std::is_same_v<T, double>) {
        return static_cast<double>(seed) + 1e-9; // needs all 64 bits
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return (std::uint64_t{seed} << 32) | (seed ^ 0x80000001u);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(seed * 0x10001u);
    } else if constexpr (std::is_same_v<T, NoticeFiveFieldRecord>) {
        NoticeFiveFieldRecord r;
        r.first = reinterpret_cast<NoticeObject*>(static_cast<std::uintptr_t>(seed) << 4);
        r.second = static_cast<std::int32_t>(seed);
        r.third = -static_cast<std::int32_t>(seed);
        r.fourth = static_cast<std::uint8_t>(seed);
        r.fifth = reinterpret_cast<NoticeObject*>(static_cast<std::uintptr_t>(seed) << 5);
        return r;
    } else if constexpr (std::is_same_v<T, NoticeValueList>) {
        NoticeValueList list;
        for (std::uint32_t i = 0; i <= position + 1; ++i) {
            if (!list.PushBack(reinterpret_cast<NoticeObject*>(static_cast<std::uintptr_t>(seed + i) << 4))) {
                break;
            }
        }
        return list;
    } else {
        return T{};
    }
}
