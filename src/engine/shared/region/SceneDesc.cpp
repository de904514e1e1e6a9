/*
 * Reads, writes and queries the two levels of scene data: a weighted choice of scene per id, and
 * the grouped contents of one scene. Each Serialize runs the same statements in both directions,
 * so the order of the calls is the stored layout. While reading, a new element is held by a local
 * owner and joins its list only once it has been read without error. Placement rules are made
 * through one replaceable factory, and they hold variants of their own, so reading and dependency
 * collection can recurse between variants and rules.
 */
#include "engine/shared/region/SceneDesc.h"

#include <new>

#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

namespace scene_detail {
ScenePlacementDescFactory g_placementFactory = nullptr;

// Reads or writes an owned placement rule; reading makes a new one first.
void SerializePlacement(Archive& archive, std::unique_ptr<ScenePlacementDesc>& placement)
{
    // Reading replaces any rule already held. A null result from the factory or a failed
    // allocation becomes E_FAIL here, so the caller only has to check the archive.
    if (archive.IsReading()) {
        placement.reset(CreateScenePlacementDesc());
        if (placement == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    if (placement != nullptr) placement->Serialize(archive);
}
} // namespace scene_detail

void SetScenePlacementDescFactory(ScenePlacementDescFactory factory)
{
    scene_detail::g_placementFactory = factory;
}

// The caller owns the result, which is null when the allocation fails or the installed factory
// returns null.
ScenePlacementDesc* CreateScenePlacementDesc()
{
    return scene_detail::g_placementFactory != nullptr ? scene_detail::g_placementFactory()
                                                : new (std::nothrow) ScenePlacementDesc();
}

// --- SceneDesc ------------------------------------------------------------------------

void SceneDesc::Serialize(Archive& archive)
{
    // Reading starts from an empty object, so a second read replaces the entries instead of adding
    // to them.
    if (archive.IsReading()) Reset();
    archive.SerializeUInt32(leadWord);
    SerializeHeader(archive);
    std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    archive.SerializeUInt32(count);
    // An entry takes at least its id and its choice count.
    if (!CountFits(archive, count, 8)) return;
    // One loop serves both directions: when reading, entry points into the new object owned by
    // read; when writing, it points at the stored element and read stays null.
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::unique_ptr<SceneDescEntry> read;
        SceneDescEntry* entry = nullptr;
        if (archive.IsReading()) {
            read.reset(new (std::nothrow) SceneDescEntry());
            entry = read.get();
        } else {
            entry = entries[i].get();
        }
        if (entry == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        archive.SerializeUInt32(entry->sceneId);
        std::uint32_t choices = static_cast<std::uint32_t>(entry->choices.size());
        archive.SerializeUInt32(choices);
        // A choice takes 9 bytes: 4 for the DID, 4 for the weight and 1 for the bool.
        if (!CountFits(archive, choices, 9)) return;
        // The total is not part of the stored form. It is summed here while reading and kept in
        // totalWeight, which PickScene scales its value by, so code that changes weights later
        // must update totalWeight too.
        float total = 0.0f;
        for (std::uint32_t c = 0; c < choices && !archive.IsInError(); ++c) {
            std::unique_ptr<SceneChoice> choice;
            SceneChoice* target = nullptr;
            if (archive.IsReading()) {
                choice.reset(new (std::nothrow) SceneChoice());
                target = choice.get();
            } else {
                target = entry->choices[c].get();
            }
            if (target == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            archive.SerializeUInt32(target->sceneDataId);
            SerializeFloatField(archive, target->weight);
            archive.SerializeBool(target->enabled);
            total += target->weight;
            if (choice != nullptr && !archive.IsInError()) entry->choices.push_back(std::move(choice));
        }
        // An entry cut short by an error is dropped with its choices; entries completed before it
        // stay in the list.
        if (read != nullptr && !archive.IsInError()) {
            read->totalWeight = total;
            entries.push_back(std::move(read));
        }
    }
}

void SceneDesc::CollectDependencies(DataIDSet& set)
{
    for (const auto& entry : entries) {
        if (entry == nullptr) return;
        for (const auto& choice : entry->choices) {
            if (choice == nullptr) return;
            set.Add(choice->sceneDataId);
        }
    }
}

void SceneDesc::Reset()
{
    leadWord = 0;
    entries.clear();
}

// Linear search; with duplicate ids the first entry wins. The pointer belongs to this object and
// is valid only while the entry stays in the list.
const SceneDescEntry* SceneDesc::FindEntry(std::uint32_t sceneId) const
{
    for (const auto& entry : entries) {
        if (entry == nullptr) return nullptr;
        if (entry->sceneId == sceneId) return entry.get();
    }
    return nullptr;
}

// Walks the running sum of weights until it exceeds x times the total. With weights 1 and 3 the
// total is 4: x = 0.2 gives 0.8, which the first sum of 1 exceeds, so the first choice is taken; x
// = 0.25 gives exactly 1, which is not exceeded, so the second is. An unknown id or an entry
// without choices gives InvalidDID.
DID SceneDesc::PickScene(std::uint32_t sceneId, float x) const
{
    const SceneDescEntry* entry = FindEntry(sceneId);
    if (entry == nullptr) return InvalidDID;
    const std::size_t n = entry->choices.size();
    if (n == 0) return InvalidDID;
    const float a = entry->totalWeight * x;
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const SceneChoice* choice = entry->choices[i].get();
        if (choice == nullptr) return InvalidDID;
        sum += choice->weight;
        if (sum > a) return choice->sceneDataId;
    }
    // The last choice is taken without comparing its sum, so rounding in the additions cannot
    // leave a value without a result.
    const SceneChoice* last = entry->choices[n - 1].get();
    return last != nullptr ? last->sceneDataId : InvalidDID;
}

RefString SceneDesc::UnknownSceneName(std::uint32_t sceneId)
{
    RefString text;
    text.Format("<UNKNOWN SCENE %u>", sceneId);
    return text;
}

// --- SceneData ------------------------------------------------------------------------

void SceneVariant::Serialize(Archive& archive)
{
    // The kind is held in 32 bits but stored as one byte.
    std::uint8_t k = static_cast<std::uint8_t>(kind);
    if (!SerializeByteField(archive, k)) return;
    // The byte is checked before it replaces kind, so a refused value leaves the old kind in
    // place.
    if (archive.IsReading()) {
        if (k < kObject || k > kColour) {
            archive.SetError(E_FAIL);
            return;
        }
        kind = k;
    }
    // The kind alone decides which fields follow in the stored form; the fields of the other kinds
    // are left untouched.
    switch (kind) {
    case kObject:
    case kNestedScene: archive.SerializeUInt32(targetId); break;
    case kPlacement: scene_detail::SerializePlacement(archive, placement); break;
    case kColour:
        archive.SerializeUInt32(colour.word);
        colour.colour.Serialize(archive);
        SerializeFloatField(archive, colour.scale);
        break;
    default: archive.SetError(E_FAIL); break;
    }
}

void SceneVariant::CollectDependencies(DataIDSet& set) const
{
    if (kind == kObject || kind == kNestedScene)
        set.Add(targetId, 16);
    else if (kind == kPlacement && placement != nullptr)
        placement->CollectDependencies(set);
}

// Unlike SceneDesc::Serialize, reading does not reset first: groups read are added to those
// already held, and Reset is what empties the list.
void SceneData::Serialize(Archive& archive)
{
    archive.SerializeUInt32(leadWord);
    SerializeHeader(archive);
    archive.SerializeBool(useDefaultPlacement);
    bool present = defaultPlacement != nullptr;
    if (!SerializePresence(archive, present)) return;
    if (present) {
        // The rule follows its presence byte only when that byte is 1. Reading a 0 also drops a
        // rule left from before.
        scene_detail::SerializePlacement(archive, defaultPlacement);
    } else if (archive.IsReading()) {
        defaultPlacement.reset();
    }
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(groups.size());
    archive.SerializeUInt32(count);
    // Checked before reserving: a few bytes must not be able to ask for gigabytes.
    if (!CountFits(archive, count, 8)) return;
    if (archive.IsReading()) groups.reserve(groups.size() + count);
    const std::size_t first = archive.IsReading() ? groups.size() : 0;
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::unique_ptr<SceneGroup> read;
        SceneGroup* group = nullptr;
        if (archive.IsReading()) {
            read.reset(new (std::nothrow) SceneGroup());
            group = read.get();
        } else {
            group = groups[first + i].get();
        }
        if (group == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        archive.SerializeUInt32(group->groupId);
        std::uint32_t variants = static_cast<std::uint32_t>(group->variants.size());
        archive.SerializeUInt32(variants);
        // The smallest size that can be assumed for a variant is its kind byte, hence 1.
        if (!CountFits(archive, variants, 1)) return;
        for (std::uint32_t v = 0; v < variants && !archive.IsInError(); ++v) {
            if (archive.IsReading()) {
                std::unique_ptr<SceneVariant> variant(new (std::nothrow) SceneVariant());
                if (variant == nullptr) {
                    archive.SetError(E_FAIL);
                    return;
                }
                variant->Serialize(archive);
                if (!archive.IsInError()) group->variants.push_back(std::move(variant));
            } else if (group->variants[v] != nullptr) {
                group->variants[v]->Serialize(archive);
            }
        }
        if (read != nullptr && !archive.IsInError()) groups.push_back(std::move(read));
    }
}

void SceneData::CollectDependencies(DataIDSet& set)
{
    // The return leaves only the lambda: a null variant ends its own group, and the following
    // groups are still visited.
    auto addVariants = [&set](const std::vector<std::unique_ptr<SceneVariant>>& variants) {
        for (const auto& variant : variants) {
            if (variant == nullptr) return;
            variant->CollectDependencies(set);
        }
    };
    for (const auto& group : groups)
        if (group != nullptr) addVariants(group->variants);
    if (defaultPlacement != nullptr) defaultPlacement->CollectDependencies(set);
}

void SceneData::Reset()
{
    groups.clear();
    leadWord = 0;
    useDefaultPlacement = false;
    defaultPlacement.reset();
}

// Null groups are passed over and the first match wins. The result is owned by this object.
const SceneGroup* SceneData::FindGroup(std::uint32_t groupId) const
{
    for (const auto& group : groups)
        if (group != nullptr && group->groupId == groupId) return group.get();
    return nullptr;
}
