// The remaining small script value records: ColoredTextRecord (405), NamedIdRecord (406),
// DualTextRecord (408), IdFlagRecord (411), TargetReference (432) and TimedProgress (3832).
//
// Saved forms: the fields in the order each Serialize lists, 4 bytes per word and float, 8 per
// id and double, one byte per flag, texts as wide strings or StringInfo forms, a colour as one
// packed word, the ids of TimedProgress in the array form (a count beyond the bytes left fails
// and leaves them as they were).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Color.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;

class ColoredTextRecord {
public:
    void Reset() { *this = ColoredTextRecord(); }
    void Serialize(Archive& archive);

    RefWString text;
    Color color;
    float x1 = -1.0f;
    float x2 = 0.0f;
    std::uint32_t w1 = 0;
    float x3 = 1.0f;
    bool flag = false;
};

class NamedIdRecord {
public:
    NamedIdRecord() = default;
    explicit NamedIdRecord(const StringInfo& text) : name(text) {}
    void Serialize(Archive& archive);

    InstanceID id = kInvalidEntityInstanceID;
    StringInfo name;
    std::uint32_t w1 = 0, w2 = 0, w3 = 0;
    std::uint8_t flag = 0;
};

class DualTextRecord {
public:
    void Reset() { *this = DualTextRecord(); }
    void Serialize(Archive& archive);

    std::uint32_t w1 = 0, w2 = 0, w3 = 0;
    bool f1 = false, f2 = false, f3 = false;
    RefWString text1;
    RefWString text2;
    std::uint32_t w4 = 0;
    double d1 = -1.0, d2 = -1.0;
    InstanceID id = kInvalidEntityInstanceID;
    std::uint32_t w5 = 0;
    bool f4 = false;
};

class IdFlagRecord {
public:
    bool operator==(const IdFlagRecord&) const = default;
    // flag, w1, id, w2, w3.
    void Serialize(Archive& archive);

    std::uint32_t w1 = 0, w2 = 0;
    InstanceID id = kInvalidEntityInstanceID;
    bool flag = false;
    std::uint32_t w3 = 0;
};

// An object named either by id or by number, never both.
class TargetReference {
public:
    TargetReference() = default;
    explicit TargetReference(InstanceID objectId) : id(objectId) {}
    explicit TargetReference(std::uint32_t value) : number(value) {}

    void Reset() { *this = TargetReference(); }
    // Only while no number is set.
    bool SetId(InstanceID value);
    // Only while no id is set.
    bool SetNumber(std::uint32_t value);
    void Set(InstanceID objectId, std::uint32_t value)
    {
        id = objectId;
        number = value;
    }
    bool operator==(const TargetReference&) const = default;
    void Serialize(Archive& archive);

    InstanceID id = kInvalidEntityInstanceID;
    std::uint32_t number = 0;
};

class TimedProgress {
public:
    // Index of the first equal id, -1 when absent.
    std::int32_t FindId(InstanceID value) const { return ids.IndexOf(value); }
    // False only when the list holds exactly that one id.
    bool IsNotSoleId(InstanceID value) const { return !(ids.Count() == 1 && ids[0] == value); }
    // Stores the three floats and a copy of the ids; the stamp is the frame time now.
    void Start(float newRate, float newStart, float newEnd, const Buffer<InstanceID>& newIds, double frameTime)
    {
        rate = newRate;
        start = newStart;
        end = newEnd;
        ids = newIds;
        stamp = frameTime;
    }
    // What is left at the frame time, all in single precision: 0 for a rate too small to
    // divide by, else the span over the rate less the time since the start.
    float Remaining(double frameTime) const
    {
        constexpr float kSmallestRate = 0.0002f;
        if (!(rate > kSmallestRate || rate < -kSmallestRate)) return 0.0f;
        return (end - start) / rate - static_cast<float>(frameTime - stamp);
    }
    void Serialize(Archive& archive);

    float rate = 0.0f, start = 0.0f, end = 0.0f;
    Buffer<InstanceID> ids;
    double stamp = -1.0;
};
