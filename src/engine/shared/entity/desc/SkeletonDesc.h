// SkeletonDesc: the database object (data type 11) that carries an entity's skeleton for the
// animation kit together with the engine's own per-skeleton tables: bone keys to bone
// indices, per-bone attachment transforms and the arrays of shape records the model and
// physics code read.
//
// Guarantees:
//   - reading needs the "SETU" and "HVKO" versions 2 or later; older archives fail with
//     E_FAIL before anything past the header is read;
//   - every count is checked against the bytes left before allocating; a bone-map index at
//     or past the bone count fails with E_FAIL instead of writing outside the bone keys;
//   - a kit skeleton that does not parse leaves the skeleton null (bone count 0), without an
//     archive error;
//   - whenever a skeleton is loaded or copied, the inverse model-space reference pose is
//     computed for every bone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "platform/animkit/AnimKit.h"

class Archive;
class DataIDSet;

// A vector, a second vector and a rotation: 40 bytes stored in that order.
struct SkeletonTransform {
    Vec3 translation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Quaternion rotation;

    void Serialize(Archive& archive);
};

struct SkeletonSizeRecord {
    Vec3 vector;
    float size = 0.0f;
};

struct SkeletonSizePairRecord {
    Vec3 vector;
    float first = 0.0f;
    float second = 0.0f;
};

struct SkeletonTransformA {
    std::uint32_t word = 0;
    RefString text; // never stored
    std::int32_t last = -1;
    SkeletonTransform transform;
};

struct SkeletonTransformB {
    std::uint32_t word = 0;
    SkeletonTransform transform;
};

struct SkeletonKeyedTransform {
    std::uint32_t word = 0;
    SkeletonTransform transform;
};

class SkeletonDesc : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 11;
    static constexpr std::uint32_t kSetupTag = 0x53455455; // "SETU"
    static constexpr std::uint32_t kKitTag = 0x48564B4F;   // "HVKO"
    static constexpr float kMinSize = 0.01f;
    using TransformMapA = HashTable<HashMapNode<std::uint32_t, SkeletonTransformA>>;
    using TransformMapB = HashTable<HashMapNode<std::uint32_t, SkeletonTransformB>>;
    using BoneMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
    // Builds the resource the physics code makes shapes from; installed by its owner.
    using ResourceBuilder = IUnknown* (*)(const SkeletonDesc&);

    SkeletonDesc() = default;
    ~SkeletonDesc() override;

    // --- DBObject ----------------------------------------------------------------------------
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new SkeletonDesc(); }

    // Releases the built resource; always true.
    bool ReleaseResource();
    // The resource with a reference for the caller, built on first use (or after a failed
    // build); null when no builder is installed or it builds nothing.
    IUnknown* GetResource();
    static void SetResourceBuilder(ResourceBuilder builder) noexcept;
    static bool HasResourceBuilder() noexcept;

    std::uint32_t GetBoneCount() const noexcept;
    // -1 for a root bone or an index past the bone count.
    std::int32_t GetParentIndex(std::uint32_t bone) const noexcept;
    bool FindBoneIndex(std::uint32_t boneKey, std::uint32_t& index) const;
    const SkeletonTransformA* FindTransformA(std::uint32_t key) const;
    const SkeletonTransformB* FindTransformB(std::uint32_t key) const;
    bool GetTransformB(std::uint32_t key, SkeletonTransform& out) const;
    static void SerializeSizePair(SkeletonSizePairRecord& record, Archive& archive);
    // Replaces the skeleton by a private copy of the given one (null: none).
    void SetSkeleton(const animkit::Skeleton* skeleton);
    const animkit::Skeleton* GetSkeleton() const noexcept { return m_skeleton.get(); }
    const std::vector<animkit::QsTransform>& GetInverseReferencePose() const noexcept { return m_inversePose; }
    const std::vector<std::uint32_t>& GetBoneKeys() const noexcept { return m_boneKeys; }
    // Whether any shape array holds records or a linked description is named.
    bool HasShapes() const noexcept;

    DID dependencyDID = InvalidDID;
    DID secondDID = InvalidDID;
    std::vector<SkeletonSizePairRecord> sizePairs;
    std::vector<SkeletonSizeRecord> sizes;
    std::vector<SkeletonTransform> frames;
    // A kit object of the physics code, kept in its stored form.
    std::vector<std::uint8_t> extraObject;
    std::array<Vec3, 2> vectors{};
    std::array<float, 2> floats{};
    std::unique_ptr<TransformMapA> transformsA;
    std::unique_ptr<std::vector<SkeletonKeyedTransform>> keyedTransforms;
    std::unique_ptr<TransformMapB> transformsB;
    BoneMap boneMap{23};

private:
    void ReleaseKitData() noexcept;
    void ComputeInversePose();
    void SerializeSkeleton(Archive& archive);
    void SerializeBoneMap(Archive& archive);

    IUnknown* m_resource = nullptr;
    std::int32_t m_resourceWord = 0;
    std::vector<std::uint32_t> m_boneKeys;
    std::unique_ptr<animkit::Skeleton> m_skeleton;
    std::vector<animkit::QsTransform> m_inversePose;
};

// Files the data-type-11 object cache (the first registration wins).
bool RegisterSkeletonDescType();
