/*
 * Serializes a region's terrain table and answers lookups on it. The same routines serve both
 * directions: the archive's reading state decides whether owned records are created or walked. A
 * lookup goes from terrain index to entry, from scene index to scene id, and then through the
 * region's SceneDesc to a DID. Terrains and scenes each have an optional default record that
 * answers when no listed one matches.
 */
#include "engine/shared/region/terrain/TerrainDesc.h"

#include <new>

#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionSerialize.h"
#include "engine/shared/region/SceneDesc.h"

using namespace region_detail;

namespace terrain_desc_detail {

// An optional owned record behind a presence byte; reading makes a new one with defaults.
template <class T> bool SerializeOptional(Archive& archive, std::unique_ptr<T>& item)
{
    bool present = item != nullptr;
    if (!SerializePresence(archive, present)) return false;
    if (archive.IsReading()) {
        // The old record goes even when the presence byte says there is none, so reading into a
        // used object leaves no stale default behind.
        item.reset();
        if (present) {
            item.reset(new (std::nothrow) T());
            if (item == nullptr) {
                archive.SetError(E_FAIL);
                return false;
            }
        }
    }
    return true;
}

void SerializeScene(Archive& archive, TerrainScene& scene)
{
    archive.SerializeUInt32(scene.sceneId);
    archive.SerializeUInt32(scene.sceneIndex);
}

// A counted list of owned records; reading appends new ones.
template <class T, class Fn>
void SerializeList(Archive& archive, std::vector<std::unique_ptr<T>>& list, std::uint32_t minBytes, Fn&& each)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    archive.SerializeUInt32(count);
    // minBytes is the least a record takes in the archive, so a damaged count is refused before
    // the loop allocates for it.
    if (!CountFits(archive, count, minBytes)) return;
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        if (archive.IsReading()) {
            std::unique_ptr<T> item(new (std::nothrow) T());
            if (item == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            each(*item);
            list.push_back(std::move(item));
        } else if (list[i] != nullptr) {
            each(*list[i]);
        }
    }
}

} // namespace terrain_desc_detail

using namespace terrain_desc_detail;

// The first scene with the index wins, then the default scene. 0 stands for no scene, and GetScene
// treats it so.
std::uint32_t TerrainEntry::GetSceneID(std::uint32_t sceneIndex) const
{
    for (const auto& scene : scenes)
        if (scene != nullptr && scene->sceneIndex == sceneIndex) return scene->sceneId;
    return defaultScene != nullptr ? defaultScene->sceneId : 0;
}

void TerrainEntry::Clear()
{
    name = RefString();
    terrainIndex = valueA = 0;
    valueB = 0.7f;
    flag = 0;
    defaultScene.reset();
    scenes.clear();
}

// valueA comes before terrainIndex in the archive, unlike the member order. The flag is not
// serialized and keeps the value it had.
void TerrainEntry::Serialize(Archive& archive)
{
    archive.SerializeString(name);
    archive.SerializeUInt32(valueA);
    archive.SerializeUInt32(terrainIndex);
    SerializeFloatField(archive, valueB);
    if (!SerializeOptional(archive, defaultScene)) return;
    if (defaultScene != nullptr) SerializeScene(archive, *defaultScene);
    SerializeList(archive, scenes, 8, [&archive](TerrainScene& scene) { SerializeScene(archive, scene); });
}

// Reading into a filled object needs Clear first, because the list appends while the default is
// replaced.
void TerrainDesc::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    archive.SerializeUInt32(headerWord);
    if (!SerializeOptional(archive, defaultTerrain)) return;
    if (defaultTerrain != nullptr) defaultTerrain->Serialize(archive);
    if (archive.IsInError()) return;
    // 17 is the fixed part of an entry: three 4-byte values, the default scene's presence byte and
    // the 4-byte scene count. The name's bytes come on top.
    SerializeList(archive, terrains, 17, [&archive](TerrainEntry& entry) { entry.Serialize(archive); });
}

void TerrainDesc::Clear()
{
    headerWord = 0;
    terrains.clear();
    defaultTerrain.reset();
}

// The pointer belongs to this object and is good only until Clear or a new read.
const TerrainEntry* TerrainDesc::FindTerrain(std::uint32_t terrainIndex) const
{
    if (terrains.empty()) return defaultTerrain.get();
    for (const auto& entry : terrains) {
        if (entry == nullptr) return nullptr;
        if (entry->terrainIndex == terrainIndex) return entry.get();
    }
    return defaultTerrain.get();
}

RefString TerrainDesc::GetTerrainName(std::uint32_t terrainIndex) const
{
    const TerrainEntry* entry = FindTerrain(terrainIndex);
    return entry != nullptr ? entry->name : RefString();
}

DID TerrainDesc::GetScene(std::uint32_t region, std::uint32_t terrainIndex, std::uint32_t sceneIndex, float x) const
{
    const TerrainEntry* entry = FindTerrain(terrainIndex);
    if (entry == nullptr) return InvalidDID; // "TerrainDesc : Missing terrain data for index [%u]."
    DID tableId = InvalidDID;
    SceneDesc* table = nullptr;
    if (GetRegionSceneDescID(region, tableId)) table = GetDBObjectAs<SceneDesc>(tableId);
    if (table == nullptr) {
        const DataErrorRecord dropped(tableId, "TerrainDesc", 269);
        (void)dropped;
        return InvalidDID;
    }
    DID answer = InvalidDID;
    const std::uint32_t sceneId = entry->GetSceneID(sceneIndex);
    if (sceneId != 0) answer = table->PickScene(sceneId, x);
    // GetDBObjectAs gave a reference that must be released, so the answer is kept in a local until
    // then.
    table->Release();
    return answer;
}
