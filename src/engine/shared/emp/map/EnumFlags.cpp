/*
 * Turns flag sets into names or display texts and back, using one loaded enumeration mapper as the
 * dictionary. Conversions towards bits look up a value per name or text and set bit value - 1.
 * Conversions from bits pass a bit walker to ToNames or ToStringInfos, which look up the visited
 * values and append the results. EnumMapperRef owns the mapper reference, so a Load call has to
 * succeed before any conversion can answer true. The free functions at the end wrap a temporary
 * EnumMapperRef around a single conversion.
 */
#include "engine/shared/emp/map/EnumFlags.h"

#include "engine/shared/database/DBAccess.h"

namespace enumflags_detail {

RefString Narrow(const RefWString& text) { return RefString::FromWide(text, 0); }

// Lets ToNames serve both string widths: the mapper stores narrow names, so a wide output buffer
// needs a conversion per name. The choice is made at compile time because out.Add accepts a
// different type in each case.
template <class Out> void AppendName(Buffer<Out>& out, const RefString& name)
{
    if constexpr (std::is_same_v<Out, RefString>)
        out.Add(name);
    else
        out.Add(RefWString::FromNarrow(name, 0));
}

// Visits the values whose bit is set, lowest first: value = bit index + 1.
template <class F> bool ForEachBit64(std::uint64_t mask, F&& f)
{
    bool ok = true;
    // The bit < 64 test has to come first, since shifting a 64-bit value by 64 is undefined. The
    // walk ends once no set bits remain: mask 0x5 visits values 1 and 3, then stops at bit 3. A
    // 32-bit mask is simply widened, so it uses this walker too.
    for (std::uint32_t bit = 0; bit < 64 && (mask >> bit) != 0; ++bit)
        if (((mask >> bit) & 1u) != 0 && !f(bit + 1)) ok = false;
    return ok;
}

// The same walk over an array of 32-bit words, for sets longer than 64 bits. The array must cover
// bitCount bits; a null pointer counts as an empty set and gives true.
template <class F> bool ForEachBitWords(const std::uint32_t* words, std::uint32_t bitCount, F&& f)
{
    bool ok = true;
    for (std::uint32_t bit = 0; words != nullptr && bit < bitCount; ++bit)
        if (((words[bit >> 5] >> (bit & 31)) & 1u) != 0 && !f(bit + 1)) ok = false;
    return ok;
}

void OrInto(BitSet& target, const BitSet& source)
{
    // Nothing here resizes target, so it is SetBit that has to extend it: EnumBitsFromNames starts
    // from an empty set and merges sets of differing lengths.
    for (std::uint32_t i = 0; i < source.BitCount(); ++i)
        if (source.Test(i)) target.SetBit(i, true);
}

} // namespace enumflags_detail

using namespace enumflags_detail;

// A copy shares the mapper and takes its own reference, which its destructor gives back through
// Clear.
EnumMapperRef::EnumMapperRef(const EnumMapperRef& other) : m_mapper(other.m_mapper)
{
    if (m_mapper != nullptr) m_mapper->AddRef();
}

EnumMapperRef& EnumMapperRef::operator=(const EnumMapperRef& other)
{
    if (this != &other) {
        // The new reference is taken before the old one is dropped. If both holders share a
        // mapper, or ours is what keeps the other's alive, clearing first could destroy the object
        // about to be stored.
        if (other.m_mapper != nullptr) other.m_mapper->AddRef();
        Clear();
        m_mapper = other.m_mapper;
    }
    return *this;
}

void EnumMapperRef::Clear()
{
    if (m_mapper != nullptr) {
        EnumMapper* mapper = m_mapper;
        // The member is emptied before Release, so anything that runs during the release sees an
        // empty holder, and a second Clear does nothing.
        m_mapper = nullptr;
        mapper->Release();
    }
}

bool EnumMapperRef::LoadByKey(std::uint32_t key)
{
    // The new object is fetched while the old mapper is still held, so reloading the same key does
    // not drop its last reference in between. Whatever the outcome, the old mapper is then let go:
    // a failed load leaves the holder empty.
    DBObject* object = GetMappedDBObject(key, EnumMapper::kMapSelector, EnumMapper::kDataType);
    Clear();
    // The static_cast below is valid only for an object of the mapper's data type, so an object of
    // another type gives its reference back and counts as not found.
    if (object != nullptr && object->GetDataType() != EnumMapper::kDataType) {
        object->Release();
        object = nullptr;
    }
    m_mapper = static_cast<EnumMapper*>(object);
    return m_mapper != nullptr;
}

// Same steps and same outcome as LoadByKey, except that the object is named directly by its DID
// and no map is consulted.
bool EnumMapperRef::LoadByDID(DID did)
{
    DBObject* object = GetDBObject(did, EnumMapper::kDataType);
    Clear();
    if (object != nullptr && object->GetDataType() != EnumMapper::kDataType) {
        object->Release();
        object = nullptr;
    }
    m_mapper = static_cast<EnumMapper*>(object);
    return m_mapper != nullptr;
}

namespace enumflags_detail {

// The first value whose display text renders equal to the text; 0 when none.
bool FindValueOfText(const EnumMapper* mapper, const RefWString& text, std::uint32_t& value)
{
    // The walk goes over named values, so a value that has a text but no name is not matched. The
    // text is looked up from the head of the chain, so an extending mapper's text is compared in
    // place of its base's.
    for (auto it = mapper->NameBegin(); !(it == mapper->NameEnd()); EnumMapper::IteratorNext(it)) {
        StringInfo info;
        if (!mapper->LookupStringInfoInChain(it.Value(), info) || !info.Resolve(true, false)) continue;
        if (info.GetText() == text) {
            value = it.Value();
            return true;
        }
    }
    return false;
}

} // namespace enumflags_detail

// Matches the localised display text, whereas the FromName forms match the mapper's internal
// names.
bool EnumMapperRef::EnumFlagFromText(const RefWString& text, std::uint32_t& mask) const
{
    mask = 0;
    std::uint32_t value = 0;
    if (m_mapper == nullptr || !FindValueOfText(m_mapper, text, value)) return false;
    // Value 5 gives 1u << 4, which is 0x10. Value 0 and values above 32 have no bit here; the
    // range test also keeps the shift defined. Such a value is still a known one, so the answer is
    // true with an empty mask.
    if (value >= 1 && value <= 32) mask = 1u << (value - 1);
    return true;
}

bool EnumMapperRef::EnumBitsFromText(const RefWString& text, BitSet& bits) const
{
    bits.Resize(0);
    std::uint32_t value = 0;
    if (m_mapper == nullptr || !FindValueOfText(m_mapper, text, value)) return false;
    if (value >= 1) {
        // The vector is made just long enough for the value: value 5 gives five bits with bit 4
        // set. Value 0 leaves it empty and still succeeds.
        bits.Resize(value);
        bits.SetBit(value - 1, true);
    }
    return true;
}

bool EnumMapperRef::EnumMaskFromNames(const Buffer<RefString>& names, std::uint32_t& mask) const
{
    mask = 0;
    if (m_mapper == nullptr) return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < names.Count(); ++i) {
        std::uint32_t value = 0;
        // An unknown name turns the result false but the loop carries on, so the mask holds the
        // bits of the names that were found.
        if (!m_mapper->FindValue(names[i], value))
            ok = false;
        else if (value >= 1 && value <= 32)
            mask |= 1u << (value - 1);
    }
    return ok;
}

bool EnumMapperRef::EnumMaskFromNames(const Buffer<RefWString>& names, std::uint32_t& mask) const
{
    Buffer<RefString> narrow;
    // The mapper's names are narrow, so wide names are converted first and then handled by the
    // narrow overload, which also resets the mask.
    for (std::uint32_t i = 0; i < names.Count(); ++i) narrow.Add(Narrow(names[i]));
    return EnumMaskFromNames(narrow, mask);
}

bool EnumMapperRef::EnumMask64FromNames(const Buffer<RefString>& names, std::uint64_t& mask) const
{
    mask = 0;
    if (m_mapper == nullptr) return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < names.Count(); ++i) {
        std::uint32_t value = 0;
        if (!m_mapper->FindValue(names[i], value))
            ok = false;
        else if (value >= 1 && value <= 64)
            mask |= std::uint64_t{1} << (value - 1);
    }
    return ok;
}

bool EnumMapperRef::EnumMask64FromNames(const Buffer<RefWString>& names, std::uint64_t& mask) const
{
    Buffer<RefString> narrow;
    for (std::uint32_t i = 0; i < names.Count(); ++i) narrow.Add(Narrow(names[i]));
    return EnumMask64FromNames(narrow, mask);
}

// Finds the value by internal name, ignoring ASCII case, and unlike the mask forms has no upper
// limit of 32 or 64 on the value.
bool EnumMapperRef::EnumBitsFromName(const RefString& name, BitSet& bits) const
{
    bits.Resize(0);
    std::uint32_t value = 0;
    if (m_mapper == nullptr || !m_mapper->FindValue(name, value)) return false;
    if (value >= 1) {
        bits.Resize(value);
        bits.SetBit(value - 1, true);
    }
    return true;
}

bool EnumMapperRef::EnumBitsFromNames(const Buffer<RefString>& names, BitSet& bits) const
{
    bits.Resize(0);
    if (m_mapper == nullptr) return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < names.Count(); ++i) {
        // EnumBitsFromName resets its output, so every name gets its own set, which is then
        // merged. Passing bits directly would lose the names before it.
        BitSet one;
        if (!EnumBitsFromName(names[i], one))
            ok = false;
        else
            OrInto(bits, one);
    }
    return ok;
}

bool EnumMapperRef::EnumBitsFromNames(const Buffer<RefWString>& names, BitSet& bits) const
{
    Buffer<RefString> narrow;
    for (std::uint32_t i = 0; i < names.Count(); ++i) narrow.Add(Narrow(names[i]));
    return EnumBitsFromNames(narrow, bits);
}

namespace enumflags_detail {

// The visit argument is a walker that receives a callback and calls it with the value of every set
// bit. A value without a text adds no entry and makes the walker answer false, so out may be
// shorter than the number of set bits and positions do not identify bits.
template <class Visit> bool ToStringInfos(const EnumMapper* mapper, Buffer<StringInfo>& out, Visit&& visit)
{
    out.Clear();
    if (mapper == nullptr) return false;
    return visit([&](std::uint32_t value) {
        StringInfo info;
        if (!mapper->LookupStringInfoInChain(value, info)) return false;
        out.Add(info);
        return true;
    });
}

// Counterpart of ToStringInfos for internal names, with the same handling of values the mapper
// does not know.
template <class Out, class Visit> bool ToNames(const EnumMapper* mapper, Buffer<Out>& out, Visit&& visit)
{
    out.Clear();
    if (mapper == nullptr) return false;
    return visit([&](std::uint32_t value) {
        RefString name;
        if (!mapper->GetName(value, name)) return false;
        AppendName(out, name);
        return true;
    });
}

} // namespace enumflags_detail

bool EnumMapperRef::EnumMaskToStringInfos(std::uint32_t mask, Buffer<StringInfo>& out) const
{
    return ToStringInfos(m_mapper, out, [mask](auto&& f) { return ForEachBit64(mask, f); });
}

bool EnumMapperRef::EnumMask64ToStringInfos(std::uint64_t mask, Buffer<StringInfo>& out) const
{
    return ToStringInfos(m_mapper, out, [mask](auto&& f) { return ForEachBit64(mask, f); });
}

bool EnumMapperRef::EnumBitsToStringInfos(const std::uint32_t* words, std::uint32_t bitCount,
                                          Buffer<StringInfo>& out) const
{
    // Capturing by reference is sound because ToStringInfos runs the walker before it returns.
    return ToStringInfos(m_mapper, out, [&](auto&& f) { return ForEachBitWords(words, bitCount, f); });
}

bool EnumMapperRef::EnumMaskToNames(std::uint32_t mask, Buffer<RefString>& out) const
{
    return ToNames(m_mapper, out, [mask](auto&& f) { return ForEachBit64(mask, f); });
}

bool EnumMapperRef::EnumMaskToNames(std::uint32_t mask, Buffer<RefWString>& out) const
{
    return ToNames(m_mapper, out, [mask](auto&& f) { return ForEachBit64(mask, f); });
}

bool EnumMapperRef::EnumMask64ToNames(std::uint64_t mask, Buffer<RefString>& out) const
{
    return ToNames(m_mapper, out, [mask](auto&& f) { return ForEachBit64(mask, f); });
}

bool EnumMapperRef::EnumMask64ToNames(std::uint64_t mask, Buffer<RefWString>& out) const
{
    return ToNames(m_mapper, out, [mask](auto&& f) { return ForEachBit64(mask, f); });
}

bool EnumMapperRef::EnumBitsToNames(const std::uint32_t* words, std::uint32_t bitCount, Buffer<RefString>& out) const
{
    return ToNames(m_mapper, out, [&](auto&& f) { return ForEachBitWords(words, bitCount, f); });
}

bool EnumMapperRef::EnumBitsToNames(const std::uint32_t* words, std::uint32_t bitCount, Buffer<RefWString>& out) const
{
    return ToNames(m_mapper, out, [&](auto&& f) { return ForEachBitWords(words, bitCount, f); });
}

// Expects a parameter called key in the enclosing function. The conversion runs even when the load
// failed, because it is what empties the output; joining both calls with && would leave old
// contents there. The mapper is released when ref goes out of scope.
#define QORIN_ENUM_BY_KEY(call)          \
    EnumMapperRef ref;                   \
    const bool loaded = ref.LoadByKey(key); \
    const bool result = ref.call;        \
    return loaded && result;

bool EnumFlagFromText(std::uint32_t key, const RefWString& text, std::uint32_t& mask) { QORIN_ENUM_BY_KEY(EnumFlagFromText(text, mask)) }
bool EnumBitsFromText(std::uint32_t key, const RefWString& text, BitSet& bits) { QORIN_ENUM_BY_KEY(EnumBitsFromText(text, bits)) }
bool EnumMaskFromNames(std::uint32_t key, const Buffer<RefString>& names, std::uint32_t& mask) { QORIN_ENUM_BY_KEY(EnumMaskFromNames(names, mask)) }
bool EnumMask64FromNames(std::uint32_t key, const Buffer<RefString>& names, std::uint64_t& mask) { QORIN_ENUM_BY_KEY(EnumMask64FromNames(names, mask)) }
bool EnumBitsFromName(std::uint32_t key, const RefString& name, BitSet& bits) { QORIN_ENUM_BY_KEY(EnumBitsFromName(name, bits)) }
bool EnumBitsFromNames(std::uint32_t key, const Buffer<RefString>& names, BitSet& bits) { QORIN_ENUM_BY_KEY(EnumBitsFromNames(names, bits)) }
bool EnumMaskToStringInfos(std::uint32_t key, std::uint32_t mask, Buffer<StringInfo>& out) { QORIN_ENUM_BY_KEY(EnumMaskToStringInfos(mask, out)) }
bool EnumMask64ToStringInfos(std::uint32_t key, std::uint64_t mask, Buffer<StringInfo>& out) { QORIN_ENUM_BY_KEY(EnumMask64ToStringInfos(mask, out)) }
bool EnumMaskToNames(std::uint32_t key, std::uint32_t mask, Buffer<RefString>& out) { QORIN_ENUM_BY_KEY(EnumMaskToNames(mask, out)) }
bool EnumMask64ToNames(std::uint32_t key, std::uint64_t mask, Buffer<RefString>& out) { QORIN_ENUM_BY_KEY(EnumMask64ToNames(mask, out)) }
#undef QORIN_ENUM_BY_KEY

bool EnumMaskToStringInfosByDID(DID did, std::uint32_t mask, Buffer<StringInfo>& out)
{
    EnumMapperRef ref;
    const bool loaded = ref.LoadByDID(did);
    // Called without testing loaded first, so that out is emptied on a failed load as well.
    const bool result = ref.EnumMaskToStringInfos(mask, out);
    return loaded && result;
}

bool EnumMask64ToStringInfosByDID(DID did, std::uint64_t mask, Buffer<StringInfo>& out)
{
    EnumMapperRef ref;
    const bool loaded = ref.LoadByDID(did);
    const bool result = ref.EnumMask64ToStringInfos(mask, out);
    return loaded && result;
}
