// SampleScriptNode: a described node with one field of every accessor kind the described
// script classes use (bool, unsigned and signed integers, float, enumeration, property name,
// data id, Vector3, colour, waveform, text, three bools, bit set, include list), bound through
// member addresses, copy-out getters and setters. SampleWideNode has 41 plain fields, the
// size of the largest node description, for the copy benchmark.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"

namespace scriptdesc_sample {

// The type number the sample is registered under: one the type table leaves free.
inline constexpr std::uint32_t kSampleTypeId = 200;
inline constexpr std::uint32_t kWideTypeId = 201;
inline constexpr std::uint32_t kContainerTypeId = 202;
inline constexpr std::uint32_t kMoveKey = 200;

class SampleScriptNode final : public ScriptNodeDefinition {
public:
    static const ReflectedClass* Description();
    const ReflectedClass* GetClassDescription() const override { return Description(); }
    std::uint32_t GetTypeId() const override { return kSampleTypeId; }

    void ReadOffset(Vec3& out) const { out = offset; }
    void SetOffset(Vec3 value) { offset = value; }
    float GetRadius() const { return radius; }
    bool SetRadius(float value)
    {
        if (value < 0.0f) return false;
        radius = value;
        return true;
    }

    std::uint8_t persistent = 0;
    std::uint32_t count = 0;
    std::int32_t priority = 0;
    float radius = 0.0f;
    std::uint32_t mode = 0;
    std::uint32_t property = 0;
    std::uint32_t file = 0;
    Vec3 offset;
    Color tint;
    Waveform amount;
    RefString label;
    std::uint8_t constraints[3] = {};
    std::uint32_t ethereal = 0;
    Buffer<std::uint32_t> includes;
};

class SampleWideNode final : public ScriptNodeDefinition {
public:
    static constexpr std::uint32_t kFields = 41;
    static const ReflectedClass* Description();
    const ReflectedClass* GetClassDescription() const override { return Description(); }
    std::uint32_t GetTypeId() const override { return kWideTypeId; }

    // Member-wise copy of the described fields (the benchmark's other side).
    void CopyFieldsTo(SampleWideNode& target) const;

    std::uint32_t words[20] = {};
    float floats[20] = {};
    std::uint8_t flag = 0;
};

// A list element with an archive form of its own (eight bytes: flags, then time).
struct SampleFrame {
    float time = 0.0f;
    std::uint32_t flags = 0;
    void Serialize(Archive& archive);
};
using SampleFrameList = Buffer<SampleFrame>;

// The container fields: a keyframe list, a map of property ids and a plain word after them.
class SampleContainerNode final : public ScriptNodeDefinition {
public:
    static constexpr std::uint32_t kFrameBytes = 8;
    static const ReflectedClass* Description();
    const ReflectedClass* GetClassDescription() const override { return Description(); }
    std::uint32_t GetTypeId() const override { return kContainerTypeId; }

    SampleFrameList frames;
    PropertyIdMap driven;
    std::uint32_t after = 0;
};

// A sample with every field set to something other than its default.
void FillSample(SampleScriptNode& node);
// Registers the samples in the node registry under their numbers (after the table's types).
void RegisterSampleNodes();

} // namespace scriptdesc_sample
