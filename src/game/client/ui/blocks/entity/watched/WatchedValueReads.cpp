/*
 * Reads property values of several types as a plain word, a 32-bit key or a double. The reads
 * build on one another: the number read handles Float and Int64 itself and passes the rest to the
 * key read, which uses the word read for enumerations and property names.
 */
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"

bool ReadEnumeratedWord(const PropertyValue& value, std::uint32_t& out)
{
    if (value.GetType() == PropertyType::Enum) return value.GetEnum(out);
    if (value.GetType() == PropertyType::PropertyName) return value.GetNameWord(out);
    return false;
}

bool GetPropertyValueKey(const PropertyValue& value, std::int32_t& out)
{
    std::uint32_t word = 0;
    switch (value.GetType()) {
    case PropertyType::Int:
        return value.GetInt(out);
    case PropertyType::Bool: {
        bool on = false;
        if (!value.GetBool(on)) return false;
        out = on ? 1 : 0;
        return true;
    }
    case PropertyType::Enum:
    case PropertyType::PropertyName:
        if (!ReadEnumeratedWord(value, word)) return false;
        break;
    case PropertyType::UInt32:
        if (!value.GetUInt(word)) return false;
        break;
    case PropertyType::Bitfield32:
        if (!value.GetBitfield32(word)) return false;
        break;
    case PropertyType::InstanceID: {
        std::uint64_t id = 0;
        if (!value.GetInstanceID(id)) return false;
        // Keeps the low 32 bits, so ids that differ only in the upper half share a key:
        // 0x100000005 and 0x5 both give 5.
        word = static_cast<std::uint32_t>(id);
        break;
    }
    case PropertyType::Int64: {
        std::int64_t wide = 0;
        if (!value.GetInt64(wide)) return false;
        word = static_cast<std::uint32_t>(wide);
        break;
    }
    default:
        return false;
    }
    // The bits are kept, not the unsigned value: a UInt32 of 0xFFFFFFFF becomes -1.
    out = static_cast<std::int32_t>(word);
    return true;
}

bool GetNumericPropertyValue(const PropertyValue& value, double& out)
{
    switch (value.GetType()) {
    case PropertyType::Float: {
        float f = 0.0f;
        if (!value.GetFloat(f)) return false;
        out = f;
        return true;
    }
    // Taken before the default case, since the key read would cut 4294967297 down to 1.
    case PropertyType::Int64: {
        std::int64_t wide = 0;
        if (!value.GetInt64(wide)) return false;
        out = static_cast<double>(wide);
        return true;
    }
    default: {
        std::int32_t key = 0;
        if (!GetPropertyValueKey(value, key)) return false;
        out = key;
        return true;
    }
    }
}
