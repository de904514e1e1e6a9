// Hash-map key kinds for the reference-counted strings.
//
// RefString keys hash by the name hash cached in the string header (computed once per
// block, shared by every copy) and compare with RefString::operator==. RefWString keys
// hash by its case-insensitive name hash; NoCaseWStringKeyTraits also compares ignoring
// case (names looked up ignoring case: console variables, options).
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"

template <> struct HashMapKeyTraits<RefString> {
    static std::uint32_t Hash(const RefString& key) noexcept { return key.GetHash(); }
    static bool Equal(const RefString& a, const RefString& b) noexcept { return a == b; }
};

template <> struct HashMapKeyTraits<RefWString> {
    static std::uint32_t Hash(const RefWString& key) noexcept { return key.GetHash(); }
    static bool Equal(const RefWString& a, const RefWString& b) noexcept { return a == b; }
};

struct NoCaseWStringKeyTraits {
    static std::uint32_t Hash(const RefWString& key) noexcept { return key.GetHash(); }
    static bool Equal(const RefWString& a, const RefWString& b) noexcept { return a.Equals(b, false); }
};
