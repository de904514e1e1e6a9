/*
 * Holds a skeleton with its bone keys, transforms and size records, and moves them to and from an
 * archive. Serialize runs the same code for reading and writing, so the order of its steps is the
 * data format. The inverse pose is derived from the skeleton and rebuilt whenever the skeleton is
 * replaced, while m_boneKeys mirrors boneMap by bone index. Counts read from the archive for the
 * arrays are checked against the bytes left before memory is allocated. GetResource builds a
 * resource on demand through one builder shared by all descriptions.
 */
#include "engine/shared/entity/desc/SkeletonDesc.h"

#include <algorithm>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/desc/KitObjectArchive.h"

namespace skeleton_desc_detail {

// Must match the bytes SkeletonTransform::Serialize moves: too large a number would refuse valid
// arrays, too small a one would let excessive counts pass the checks.
constexpr std::uint32_t kTransformBytes = 40;
constexpr std::uint32_t kDependencyFlag = 16;
SkeletonDesc::ResourceBuilder g_resourceBuilder = nullptr;

void SerializeSize(Archive& archive, SkeletonSizeRecord& record)
{
    record.vector.Serialize(archive);
    SerializeFloat32(archive, record.size);
}

void SerializeTransform(Archive& archive, SkeletonTransform& record)
{
    record.Serialize(archive);
}

void SerializeSizePairRecord(Archive& archive, SkeletonSizePairRecord& record)
{
    SkeletonDesc::SerializeSizePair(record, archive);
}

// A variable-length count, then the records; a count beyond the bytes left, or an error
// midway, leaves the array empty.
template <class T, class F> void SerializeVarCountArray(Archive& archive, std::vector<T>& records, std::uint32_t recordBytes, F serialize)
{
    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    // Works in both directions: writing sends the size, reading replaces count with the stored
    // one.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        for (T& record : records) serialize(archive, record);
        return;
    }
    records.clear();
    // Dividing avoids the overflow that count * recordBytes could have. With 100 bytes left and
    // 40-byte records the limit is 2, so a count of 3 is refused.
    if (count > archive.GetBytesLeft() / recordBytes) {
        archive.SetError(E_FAIL);
        return;
    }
    records.resize(count);
    for (T& record : records) serialize(archive, record);
    if (archive.IsInError()) records.clear();
}

// A 32-bit node count, then (when not 0) the map in the prime-indexed form; reading creates
// the map, or drops it for a count of 0.
template <class Map, class F>
void SerializeOptionalMap(Archive& archive, std::unique_ptr<Map>& map, std::uint32_t valueBytes, F serializeValue)
{
    std::uint32_t count = map != nullptr ? map->Count() : 0;
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        if (count == 0) {
            map.reset();
            return;
        }
        if (map == nullptr) map = std::make_unique<Map>(4);
        // Emptied so that entries of a map that already existed do not mix with those read.
        map->Clear();
    } else if (count == 0) {
        // Writing a missing or empty map ends after the count, so map is not null below.
        return;
    }
    SerializeHashMapPrimeIndexed(
        archive, *map,
        [&](Archive& a, typename Map::NodeType& node) {
            serializeValue(a, node.value);
            return !a.IsInError();
        },
        valueBytes);
}

float AtLeastMinSize(float value)
{
    return value < SkeletonDesc::kMinSize ? SkeletonDesc::kMinSize : value;
}

} // namespace skeleton_desc_detail

using namespace skeleton_desc_detail;

void SkeletonTransform::Serialize(Archive& archive)
{
    translation.Serialize(archive);
    scale.Serialize(archive);
    rotation.Serialize(archive);
}

SkeletonDesc::~SkeletonDesc()
{
    ReleaseKitData();
    ReleaseResource();
}

void SkeletonDesc::SetResourceBuilder(ResourceBuilder builder) noexcept
{
    // Resources that are already built stay in use; the new builder serves the next build.
    g_resourceBuilder = builder;
}
bool SkeletonDesc::HasResourceBuilder() noexcept { return g_resourceBuilder != nullptr; }

bool SkeletonDesc::ReleaseResource()
{
    if (m_resource != nullptr) {
        m_resource->Release();
        // Cleared so that a second call, such as the destructor's after Reset, does not release
        // the same reference twice.
        m_resource = nullptr;
    }
    return true;
}

IUnknown* SkeletonDesc::GetResource()
{
    // A negative m_resourceWord forces a rebuild even when a resource exists.
    if (m_resource == nullptr || m_resourceWord < 0) {
        // The builder runs while the old resource is still held. Without a builder, or when it
        // returns null, the old one is dropped all the same and the next call tries again.
        IUnknown* built = g_resourceBuilder != nullptr ? g_resourceBuilder(*this) : nullptr;
        ReleaseResource();
        m_resource = built;
        m_resourceWord = 0;
    }
    // The caller receives its own reference and must release it; the description keeps the other.
    if (m_resource != nullptr) m_resource->AddRef();
    return m_resource;
}

void SkeletonDesc::ReleaseKitData() noexcept
{
    m_inversePose.clear();
    m_skeleton.reset();
}

void SkeletonDesc::ComputeInversePose()
{
    m_inversePose.clear();
    if (m_skeleton == nullptr) return;
    // Sized first because ModelFromLocal writes one transform per bone through the raw pointer.
    m_inversePose.resize(m_skeleton->BoneCount());
    // Turns the parent-relative reference pose into model space; each result is then inverted in
    // place.
    animkit::ModelFromLocal(*m_skeleton, m_skeleton->referencePose.data(), m_inversePose.data());
    for (animkit::QsTransform& transform : m_inversePose)
        transform = animkit::Inverse(transform);
}

void SkeletonDesc::SetSkeleton(const animkit::Skeleton* skeleton)
{
    // The old skeleton is freed before the copy is made, so the argument must not be this
    // description's own skeleton. boneMap and m_boneKeys are left alone, and CopyTo sets them
    // afterwards.
    ReleaseKitData();
    if (skeleton != nullptr) m_skeleton = std::make_unique<animkit::Skeleton>(*skeleton);
    ComputeInversePose();
}

void SkeletonDesc::Reset()
{
    ReleaseKitData();
    ReleaseResource();
    sizes.clear();
    sizePairs.clear();
    dependencyDID = InvalidDID;
    secondDID = InvalidDID;
    transformsA.reset();
    keyedTransforms.reset();
    transformsB.reset();
    // The skeleton is already gone at this point, so the bone count is 0 and the key table ends up
    // empty.
    m_boneKeys.assign(GetBoneCount(), 0);
    boneMap.Clear();
}

void SkeletonDesc::SerializeSizePair(SkeletonSizePairRecord& record, Archive& archive)
{
    record.vector.Serialize(archive);
    SerializeFloat32(archive, record.first);
    SerializeFloat32(archive, record.second);
}

void SkeletonDesc::SerializeSkeleton(Archive& archive)
{
    std::vector<std::uint8_t> blob;
    // Without a skeleton the blob stays empty, which reads back as no skeleton.
    if (archive.IsWriting() && m_skeleton != nullptr) blob = animkit::WriteSkeleton(*m_skeleton);
    SerializeKitObject(archive, blob);
    if (archive.IsWriting() || archive.IsInError()) return;
    // Old data is dropped only after the blob has arrived, so an archive error keeps the previous
    // skeleton.
    ReleaseKitData();
    animkit::Skeleton loaded;
    // Bytes that ReadSkeleton refuses leave the description without a skeleton; no archive error
    // is set here.
    if (!blob.empty() && animkit::ReadSkeleton(blob.data(), blob.size(), loaded))
        m_skeleton = std::make_unique<animkit::Skeleton>(std::move(loaded));
    ComputeInversePose();
    // Sizes the key table to the new bone count, the limit SerializeBoneMap checks its indices
    // against.
    m_boneKeys.assign(GetBoneCount(), 0);
    boneMap.Clear();
}

void SkeletonDesc::SerializeBoneMap(Archive& archive)
{
    if (archive.IsReading()) boneMap.Clear();
    SerializeHashMapPrimeIndexed(
        archive, boneMap, [](Archive& a, BoneMap::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; },
        4);
    if (archive.IsWriting() || archive.IsInError()) return;
    for (const auto& entry : boneMap) {
        // The index comes from the archive: one past the bones would write outside the keys.
        if (entry.value >= m_boneKeys.size()) {
            archive.SetError(E_FAIL);
            return;
        }
        // Inverts the map for lookup by index: key 7 with value 2 sets m_boneKeys[2] to 7. If two
        // keys name the same bone, the one visited later stays.
        m_boneKeys[entry.value] = entry.key;
    }
}

void SkeletonDesc::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    // Both context values must be at least 2; otherwise nothing after the header is read or
    // written.
    if (archive.QueryContext(kSetupTag) < 2 || archive.QueryContext(kKitTag) < 2) {
        archive.SetError(E_FAIL);
        return;
    }
    // Has to come before the bone map, as it resets boneMap and sizes m_boneKeys.
    SerializeSkeleton(archive);
    if (archive.IsInError()) return;
    SerializeBoneMap(archive);
    if (archive.IsInError()) return;
    SerializeOptionalMap(archive, transformsA, 4 + 4 + kTransformBytes, [](Archive& a, SkeletonTransformA& value) {
        a.SerializeUInt32(value.word);
        // The signed field travels through an unsigned copy with its bits kept: -1 is stored as
        // 0xFFFFFFFF and comes back as -1.
        auto last = static_cast<std::uint32_t>(value.last);
        a.SerializeUInt32(last);
        value.last = static_cast<std::int32_t>(last);
        value.transform.Serialize(a);
    });
    if (archive.IsInError()) return;

    std::uint32_t keyedCount = keyedTransforms != nullptr ? static_cast<std::uint32_t>(keyedTransforms->size()) : 0;
    // This first count only tells whether an array follows; the second count below gives its
    // length. Writing sends the same size twice.
    if (archive.SerializeUInt32(keyedCount) == nullptr) return;
    if (archive.IsReading()) keyedTransforms.reset();
    if (keyedCount != 0) {
        if (keyedTransforms == nullptr) keyedTransforms = std::make_unique<std::vector<SkeletonKeyedTransform>>();
        std::uint32_t count = static_cast<std::uint32_t>(keyedTransforms->size());
        if (archive.SerializeUInt32(count) == nullptr) return;
        if (archive.IsReading()) {
            // Each record takes 44 bytes, so 90 bytes left allow at most 2 records.
            if (count > archive.GetBytesLeft() / (4 + kTransformBytes)) {
                archive.SetError(E_FAIL);
                return;
            }
            keyedTransforms->resize(count);
        }
        for (SkeletonKeyedTransform& record : *keyedTransforms) {
            archive.SerializeUInt32(record.word);
            record.transform.Serialize(archive);
        }
        if (archive.IsInError()) return;
    }

    SerializeOptionalMap(archive, transformsB, 4 + kTransformBytes, [](Archive& a, SkeletonTransformB& value) {
        a.SerializeUInt32(value.word);
        value.transform.Serialize(a);
    });
    if (archive.IsInError()) return;
    SerializeVarCountArray(archive, frames, kTransformBytes, SerializeTransform);
    if (archive.IsInError()) return;
    // 16 bytes are the vector plus one 4-byte float; the pairs below need 20 for their second
    // float.
    SerializeVarCountArray(archive, sizes, 16, SerializeSize);
    if (archive.IsInError()) return;
    SerializeVarCountArray(archive, sizePairs, 20, SerializeSizePairRecord);
    if (archive.IsInError()) return;
    // No error checks follow from here on, so the caller has to look at the archive's state after
    // Serialize.
    archive.SerializeUInt32(dependencyDID);
    SerializeKitObject(archive, extraObject);
    vectors[0].Serialize(archive);
    vectors[1].Serialize(archive);
    SerializeFloat32(archive, floats[0]);
    SerializeFloat32(archive, floats[1]);
}

void SkeletonDesc::CollectDependencies(DataIDSet& set)
{
    if (dependencyDID != InvalidDID) set.Add(DataID(dependencyDID, 0), kDependencyFlag);
}

bool SkeletonDesc::CopyTo(DBObject& target) const
{
    // The data type check is what makes the static_cast below valid.
    if (target.GetDataType() != kDataType) return false;
    auto& copy = static_cast<SkeletonDesc&>(target);
    // Copying onto itself would free the skeleton in SetSkeleton before it is copied.
    if (&copy == this) return true;
    copy.SetSkeleton(m_skeleton.get());
    // A failed map copy returns at once and leaves the target partly overwritten.
    if (!copy.boneMap.Assign(boneMap)) return false;
    copy.m_boneKeys = m_boneKeys;
    copy.transformsA.reset();
    if (transformsA != nullptr) {
        copy.transformsA = std::make_unique<TransformMapA>(4);
        if (!copy.transformsA->Assign(*transformsA)) return false;
    }
    copy.keyedTransforms =
        keyedTransforms != nullptr ? std::make_unique<std::vector<SkeletonKeyedTransform>>(*keyedTransforms) : nullptr;
    copy.transformsB.reset();
    if (transformsB != nullptr) {
        copy.transformsB = std::make_unique<TransformMapB>(4);
        if (!copy.transformsB->Assign(*transformsB)) return false;
    }
    copy.sizes = sizes;
    // Sizes below kMinSize are raised in the copy alone, so a copy can differ from its source.
    for (SkeletonSizeRecord& record : copy.sizes) record.size = AtLeastMinSize(record.size);
    copy.sizePairs = sizePairs;
    for (SkeletonSizePairRecord& record : copy.sizePairs) {
        record.first = AtLeastMinSize(record.first);
        record.second = AtLeastMinSize(record.second);
    }
    copy.dependencyDID = dependencyDID;
    copy.secondDID = secondDID;
    copy.vectors = vectors;
    copy.floats = floats;
    return true;
}

std::uint32_t SkeletonDesc::GetBoneCount() const noexcept
{
    return m_skeleton != nullptr ? static_cast<std::uint32_t>(m_skeleton->BoneCount()) : 0;
}

std::int32_t SkeletonDesc::GetParentIndex(std::uint32_t bone) const noexcept
{
    // Also covers a missing skeleton, whose bone count of 0 makes every index out of range.
    if (bone >= GetBoneCount()) return -1;
    return m_skeleton->parentIndices[bone];
}

bool SkeletonDesc::FindBoneIndex(std::uint32_t boneKey, std::uint32_t& index) const
{
    return boneMap.Get(boneKey, index);
}

const SkeletonTransformA* SkeletonDesc::FindTransformA(std::uint32_t key) const
{
    // The pointer leads into the map, so it must not be kept across Reset, a read or a CopyTo into
    // this description.
    return transformsA != nullptr ? transformsA->FindValue(key) : nullptr;
}

const SkeletonTransformB* SkeletonDesc::FindTransformB(std::uint32_t key) const
{
    return transformsB != nullptr ? transformsB->FindValue(key) : nullptr;
}

bool SkeletonDesc::GetTransformB(std::uint32_t key, SkeletonTransform& out) const
{
    const SkeletonTransformB* entry = FindTransformB(key);
    if (entry == nullptr) return false;
    // Copies the transform, so unlike the pointer from FindTransformB it stays usable after the
    // map changes.
    out = entry->transform;
    return true;
}

bool SkeletonDesc::HasShapes() const noexcept
{
    // Any one of the four sources is enough; a skeleton on its own does not count.
    return !sizes.empty() || !sizePairs.empty() || !frames.empty() || dependencyDID != InvalidDID;
}

bool RegisterSkeletonDescType()
{
    return RegisterDefaultTypeCache<SkeletonDesc>();
}
