// DecalManager: every decal shown in the world, batched into groups that share a material,
// a render phase and a depth-bias level so that each group draws with one call. Vertices are
// built on the processor into one buffer shared by all groups that grows to the largest
// draw and never shrinks. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/client/render/decal/DecalInstance.h"

class DecalGroup {
public:
    explicit DecalGroup(DecalMaterialSourcePort* source = nullptr) : materials(source) {}
    ~DecalGroup();
    DecalGroup(const DecalGroup&) = delete;
    DecalGroup& operator=(const DecalGroup&) = delete;

    bool SetKeys(std::uint32_t phase, std::uint32_t bias, std::uint32_t materialId);
    void OnMaterialLoaded(std::uint32_t dataId);
    bool AddDecal(const Position& position, const DecalParams& params, DecalScenePort* scene, double time,
                  std::uint32_t& id);
    void Update(double now);
    void Draw(DecalDevicePort& device, const void* effect, const void* layers, bool link, std::int32_t frame,
              const CellLocation& renderOrigin);
    bool Matches(const DecalParams& params) const;

    std::uint32_t renderPhase = 1;
    std::uint32_t depthBias = 1;
    std::uint32_t materialId = 0;
    Buffer<DecalInstance*> instances;
    DecalMaterialPort* material = nullptr;
    std::uint32_t loadRequest = 0;
    bool ready = false;

private:
    void ReleaseMaterial();
    DecalMaterialSourcePort* materials = nullptr;
};

class DecalManager {
public:
    explicit DecalManager(DecalMaterialSourcePort* source = nullptr) : materials(source) {}
    ~DecalManager() { DeleteAll(); }
    DecalManager(const DecalManager&) = delete;
    DecalManager& operator=(const DecalManager&) = delete;

    bool AddDecal(const Position& position, const DecalParams& params, DecalScenePort* scene, double now,
                  std::uint32_t& id);
    bool FindDecal(std::uint32_t id, DecalInstance*& out) const;
    void RemoveDecal(std::uint32_t id);
    void Update(double now);
    void PrepareMaterials();
    bool HasDrawable(std::uint32_t phase, std::int32_t frame) const;
    void DrawPhase(DecalDevicePort& device, std::uint32_t phase, const void* effect, const void* layers, bool link,
                   std::int32_t frame, const CellLocation& renderOrigin);
    void DeleteAll();

    Buffer<DecalGroup*> groups;

private:
    DecalMaterialSourcePort* materials = nullptr;
};

// The vertex buffer shared by every group's draw (for tests: its capacity never shrinks).
const Buffer<DecalDrawVertex>& DecalSharedVertices();
