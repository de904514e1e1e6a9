// LandscapeTextureTable (data type 48): the two textures a distant landscape chunk draws with
// and a table of small per-key entries keyed by 32-bit data ids.
//
// Archive form: the object header (left out in the named form), the entries in the
// prime-indexed map form (bucket index byte, variable-length count, then key, byte a, byte b,
// float c, word d per entry), texture id 1, texture id 2, value e and value f. The shared
// map reader refuses a bucket index of 23 or more and a count the bytes left cannot hold.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBObject.h"

class RenderTexture;

struct LandscapeTextureEntry {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    float c = 1.0f;
    std::uint32_t d = 0;
};

class LandscapeTextureTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 48;
    // Key, two bytes, two words.
    static constexpr std::uint32_t kEntryBytes = 4 + 2 + 8;
    using EntryMap = HashTable<HashMapNode<std::uint32_t, LandscapeTextureEntry>>;

    LandscapeTextureTable() : entries(23) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool Activate() override { return Resolve(); }
    bool Deactivate() override { return Unload(); }
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new LandscapeTextureTable(); }
    static DBObject* Create() { return new LandscapeTextureTable(); }

    bool Resolve();
    bool Unload();
    // The loaded texture, loaded again when there is none or its id changed.
    RenderTexture* GetTexture1();
    RenderTexture* GetTexture2();

    EntryMap entries;
    DID textureId1 = InvalidDID;
    DID textureId2 = InvalidDID;
    RenderTexture* texture1 = nullptr;
    RenderTexture* texture2 = nullptr;
    float valueE = 0.0f;
    float valueF = 0.0f;
    std::uint8_t flag = 0;

protected:
    ~LandscapeTextureTable() override;
};

// Registers the database type cache of the table, in the ordered start-up list.
bool RegisterLandscapeTextureTable();
