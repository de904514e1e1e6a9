// Conversions between flag sets and the texts of an enumeration mapper.
//
// Value v (v >= 1) is bit v - 1 of a mask or bit vector; value 0 has no bit. Every
// conversion empties or zeroes its output first and answers false when the mapper is
// missing or when a name, value or text is unknown (known ones are still converted). The
// free forms load the mapper by key (DID map selector 7) or by DID, convert and release it.
#pragma once

#include <cstdint>

#include "core/container/BitSet.h"
#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "engine/shared/emp/map/EnumMapper.h"

// Holds one loaded mapper (one reference) or nothing.
class EnumMapperRef {
public:
    EnumMapperRef() = default;
    EnumMapperRef(const EnumMapperRef& other);
    EnumMapperRef& operator=(const EnumMapperRef& other);
    ~EnumMapperRef() { Clear(); }

    bool LoadByKey(std::uint32_t key);
    bool LoadByDID(DID did);
    void Clear();
    const EnumMapper* Get() const noexcept { return m_mapper; }
    explicit operator bool() const noexcept { return m_mapper != nullptr; }

    bool EnumFlagFromText(const RefWString& text, std::uint32_t& mask) const;
    bool EnumBitsFromText(const RefWString& text, BitSet& bits) const;
    bool EnumMaskFromNames(const Buffer<RefString>& names, std::uint32_t& mask) const;
    bool EnumMaskFromNames(const Buffer<RefWString>& names, std::uint32_t& mask) const;
    bool EnumMask64FromNames(const Buffer<RefString>& names, std::uint64_t& mask) const;
    bool EnumMask64FromNames(const Buffer<RefWString>& names, std::uint64_t& mask) const;
    bool EnumBitsFromName(const RefString& name, BitSet& bits) const;
    bool EnumBitsFromNames(const Buffer<RefString>& names, BitSet& bits) const;
    bool EnumBitsFromNames(const Buffer<RefWString>& names, BitSet& bits) const;
    bool EnumMaskToStringInfos(std::uint32_t mask, Buffer<StringInfo>& out) const;
    bool EnumMask64ToStringInfos(std::uint64_t mask, Buffer<StringInfo>& out) const;
    bool EnumBitsToStringInfos(const std::uint32_t* words, std::uint32_t bitCount, Buffer<StringInfo>& out) const;
    bool EnumMaskToNames(std::uint32_t mask, Buffer<RefString>& out) const;
    bool EnumMaskToNames(std::uint32_t mask, Buffer<RefWString>& out) const;
    bool EnumMask64ToNames(std::uint64_t mask, Buffer<RefString>& out) const;
    bool EnumMask64ToNames(std::uint64_t mask, Buffer<RefWString>& out) const;
    bool EnumBitsToNames(const std::uint32_t* words, std::uint32_t bitCount, Buffer<RefString>& out) const;
    bool EnumBitsToNames(const std::uint32_t* words, std::uint32_t bitCount, Buffer<RefWString>& out) const;

private:
    EnumMapper* m_mapper = nullptr;
};

// Free forms by mapper key.
bool EnumFlagFromText(std::uint32_t key, const RefWString& text, std::uint32_t& mask);
bool EnumBitsFromText(std::uint32_t key, const RefWString& text, BitSet& bits);
bool EnumMaskFromNames(std::uint32_t key, const Buffer<RefString>& names, std::uint32_t& mask);
bool EnumMask64FromNames(std::uint32_t key, const Buffer<RefString>& names, std::uint64_t& mask);
bool EnumBitsFromName(std::uint32_t key, const RefString& name, BitSet& bits);
bool EnumBitsFromNames(std::uint32_t key, const Buffer<RefString>& names, BitSet& bits);
bool EnumMaskToStringInfos(std::uint32_t key, std::uint32_t mask, Buffer<StringInfo>& out);
bool EnumMask64ToStringInfos(std::uint32_t key, std::uint64_t mask, Buffer<StringInfo>& out);
bool EnumMaskToNames(std::uint32_t key, std::uint32_t mask, Buffer<RefString>& out);
bool EnumMask64ToNames(std::uint32_t key, std::uint64_t mask, Buffer<RefString>& out);
// Free forms by mapper DID.
bool EnumMaskToStringInfosByDID(DID did, std::uint32_t mask, Buffer<StringInfo>& out);
bool EnumMask64ToStringInfosByDID(DID did, std::uint64_t mask, Buffer<StringInfo>& out);
