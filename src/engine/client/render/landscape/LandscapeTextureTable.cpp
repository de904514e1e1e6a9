/*
 * Reads and writes the table, and keeps its two texture slots in step with their ids. Serialize
 * changes only the ids and values; the textures follow when Resolve runs or a getter is called.
 * Each slot owns one reference, which is given up on replacement, Unload, Reset or destruction.
 */
#include "engine/client/render/landscape/LandscapeTextureTable.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"

namespace {

// Does nothing when the slot already holds the id. Otherwise the old reference is dropped even if
// the load gives null, so a failed load empties the slot instead of keeping the former texture.
void ReplaceTableTexture(RenderTexture*& slot, DID id)
{
    if (slot != nullptr && slot->GetDID() == id) return;
    RenderTexture* next = GetLandscapeServices().LoadTexture(id);
    if (slot != nullptr) slot->Release();
    slot = next;
}

void ReleaseTableTexture(RenderTexture*& slot)
{
    if (slot != nullptr) slot->Release();
    slot = nullptr;
}

} // namespace

LandscapeTextureTable::~LandscapeTextureTable()
{
    ReleaseTableTexture(texture1);
    ReleaseTableTexture(texture2);
}

void LandscapeTextureTable::Serialize(Archive& archive)
{
    if (!archive.HasFlag8000()) SerializeHeader(archive);
    if (archive.IsInError()) return;
    // Only reading clears, so old entries do not mix with the new ones and writing keeps its
    // source.
    if (archive.IsReading()) entries.Clear();
    SerializeHashMapPrimeIndexed(
        archive, entries,
        [](Archive& a, EntryMap::NodeType& node) {
            LandscapeTextureEntry& entry = node.value;
            // The chain stops at the first field that fails. The four fields take 1 + 1 + 4 + 4 =
            // 10 bytes, which is the kEntryBytes - 4 passed below; the other 4 are the key.
            return SerializeByteField(a, entry.a) && SerializeByteField(a, entry.b) && SerializeFloatField(a, entry.c) &&
                   a.SerializeUInt32(entry.d) != nullptr;
        },
        kEntryBytes - 4);
    // After a failed map the ids and values keep what they held before.
    if (archive.IsInError()) return;
    archive.SerializeUInt32(textureId1);
    archive.SerializeUInt32(textureId2);
    SerializeFloatField(archive, valueE);
    SerializeFloatField(archive, valueF);
}

void LandscapeTextureTable::CollectDependencies(DataIDSet& set)
{
    if (textureId1 != InvalidDID) set.Add(DataID(textureId1, RenderTexture::kDataType), 16);
    if (textureId2 != InvalidDID) set.Add(DataID(textureId2, RenderTexture::kDataType), 16);
}

bool LandscapeTextureTable::Resolve()
{
    ReplaceTableTexture(texture1, textureId1);
    ReplaceTableTexture(texture2, textureId2);
    // Also true when a texture could not be loaded: activation does not fail for it, and the
    // getters try again.
    return true;
}

bool LandscapeTextureTable::Unload()
{
    ReleaseTableTexture(texture1);
    ReleaseTableTexture(texture2);
    return true;
}

void LandscapeTextureTable::Reset()
{
    entries.Clear();
    textureId1 = textureId2 = InvalidDID;
    valueE = valueF = 0.0f;
    flag = 0;
    Unload();
}

// The pointer is borrowed from the table and may be released by a later call once the id changes.
// While loading fails, each call tries again.
RenderTexture* LandscapeTextureTable::GetTexture1()
{
    if (texture1 == nullptr || texture1->GetDID() != textureId1) ReplaceTableTexture(texture1, textureId1);
    return texture1;
}

RenderTexture* LandscapeTextureTable::GetTexture2()
{
    if (texture2 == nullptr || texture2->GetDID() != textureId2) ReplaceTableTexture(texture2, textureId2);
    return texture2;
}

bool RegisterLandscapeTextureTable()
{
    return RegisterDefaultTypeCache<LandscapeTextureTable>();
}
