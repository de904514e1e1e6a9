// DistantSpritePainter: draws many small distant objects as camera-facing sprites from a
// texture atlas. Every sprite set given becomes one batch (one vertex buffer, one material),
// the batches are kept far to near and drawn as expanded quads through a shared 16-bit index
// buffer or, far away on capable hardware, as point sprites.
//
// Guarantees: under the limit flag a batch holds at most 1,500 sprites (the nearest after
// sorting); without it a set larger than 16,384 sprites is split into batches of at most that
// many with the same material, so 16-bit quad indices never wrap; sets with the same texture
// pair share one material instance until the next Clear. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/shared/position/Position.h"

class VertexBuffer;
class IndexBuffer;

struct DistantSprite {
    float position[3];
    std::uint8_t column, row, cellByte2, cellByte3;
    float size;
    float offset[3];
    float baseHeight;
    std::uint32_t colour;
    float sortKey; // written by the painter
    std::uint8_t mirror;
    std::uint8_t pad[3];
};

// An atlas texture as the painter sees it.
struct DistantSpriteTexture {
    std::uint32_t id = 0;
    bool upsideDown = false; // bit 0 of the texture's flags word
};

struct DistantSpriteSet {
    std::vector<DistantSprite> sprites;
    const DistantSpriteTexture* first = nullptr;
    const DistantSpriteTexture* second = nullptr;
    float cellWidth = 0.0f, cellHeight = 0.0f;
    float gapX = 0.0f, gapY = 0.0f;
    bool allowPointSprites = false;
};

// The materials, buffers and draws of the render device, as the painter uses them. Materials
// are opaque handles owned by the resources.
class DistantSpriteResources {
public:
    enum BaseMaterial : std::uint32_t { kQuadMaterial = 167, kSingleMaterial = 476, kPointMaterial = 103 };
    virtual ~DistantSpriteResources() = default;
    virtual std::uint32_t GetHardwareClass() = 0;
    virtual bool SupportsPointSprites() = 0;
    // Whether the render device flips atlases stored upside down.
    virtual bool FlipsUpsideDownAtlases() { return true; }
    // A base material by its key in DID map 15 (data type 81); null when missing.
    virtual void* LoadBaseMaterial(std::uint32_t key) = 0;
    virtual void ReleaseMaterial(void* material) = 0;
    // A material instance of base with the first texture on stage 3000 and the second on 3011.
    virtual void* CreateMaterialInstance(void* base, const DistantSpriteTexture* first,
                                         const DistantSpriteTexture* second) = 0;
    virtual bool IsMaterialReady(void* material) = 0;
    virtual VertexBuffer* CreateVertexBuffer();
    virtual IndexBuffer* CreateIndexBuffer();
    virtual float GetScreenHeight() = 0;
    virtual float GetVerticalFieldOfView() = 0; // radians
    // The field of view of the view about to be drawn (radians); kept by those that size for it.
    virtual void SetVerticalFieldOfView(float radians) { (void)radians; }
    virtual void SetWorldOffset(const Vec3& offset) = 0;
    virtual void SetSpriteConstants(float spriteScale, float sizeFactor, float cellWidth, float cellHeight) = 0;
    virtual void DrawPoints(VertexBuffer& vertices, std::uint32_t count, void* material) = 0;
    virtual void DrawQuads(VertexBuffer& vertices, IndexBuffer& indices, std::uint32_t count, void* material) = 0;
};

// Tells whether bounds (minimum and maximum corner) may be seen.
class DistantSpriteCuller {
public:
    virtual ~DistantSpriteCuller() = default;
    virtual bool IsVisible(const Vec3& minimum, const Vec3& maximum) = 0;
};

class DistantSpritePainter {
public:
    static constexpr std::uint32_t kLimit = 1500;
    static constexpr std::uint32_t kMaxQuadSprites = 16384; // 65,536 vertices of 16-bit indices
    static constexpr std::uint32_t kQuadFormat = 0x10000102;
    static constexpr std::uint32_t kPointFormat = 0x10000122;

    struct Batch {
        std::uint32_t count = 0;
        Vec3 minimum, maximum;
        std::unique_ptr<VertexBuffer> vertices;
        void* material = nullptr;
        float distanceKey = 0.0f;
        float cellWidth = 0.0f, cellHeight = 0.0f;
        bool pointSprites = false;
    };

    explicit DistantSpritePainter(DistantSpriteResources& resources);
    ~DistantSpritePainter();
    DistantSpritePainter(const DistantSpritePainter&) = delete;
    DistantSpritePainter& operator=(const DistantSpritePainter&) = delete;

    bool Init(bool limit);
    void Release();
    void Clear();
    void SetSprites(const CellLocation& origin, std::vector<DistantSpriteSet>& sets);
    bool SetSingleSet(DistantSpriteSet& set);
    bool AddSet(DistantSpriteSet& set, bool sort);
    bool IsReady();
    void DrawAt(const CellLocation& camera, DistantSpriteCuller* culler);
    void Render(const Vec3& originOffset, DistantSpriteCuller* culler);

    const std::vector<std::unique_ptr<Batch>>& Batches() const { return m_batches; }
    IndexBuffer* GetIndexBuffer() const { return m_indices.get(); }
    std::size_t GetMaterialCount() const { return m_quadMaterials.size() + m_pointMaterials.size(); }
    bool ArePointSpritesPossible() const { return m_pointSprites; }
    // The global distant-sprite size factor handed to the device with the sprite constants.
    float sizeFactor = 1.0f;

private:
    void* GetMaterial(const DistantSpriteSet& set, bool pointSprites);
    bool EnsureIndexBuffer(std::uint32_t count);
    bool AddBatch(DistantSpriteSet& set, std::uint32_t first, std::uint32_t count);

    DistantSpriteResources& m_resources;
    bool m_pointSprites = false;
    void* m_quadMaterial = nullptr;
    void* m_pointMaterial = nullptr;
    void* m_singleMaterial = nullptr;
    std::unique_ptr<IndexBuffer> m_indices;
    std::uint32_t m_indexSprites = 0;
    std::vector<std::unique_ptr<Batch>> m_batches;
    std::unordered_map<std::uint64_t, void*> m_quadMaterials;
    std::unordered_map<std::uint64_t, void*> m_pointMaterials;
    CellLocation m_origin;
    bool m_limit = true;
};
