// Landscape layer materials: the material of one terrain layer of a landscape block batch —
// a terrain type's texture, scale, rotation and colours, optionally faded out by the layer's
// 8-bit alpha mask and lit by the block's light map.
//
// On shader devices the material is a shared one picked from a permutation table by seven
// feature bits and bound to the layer's values through a material instance with its own
// property set; on fixed-function devices the passes and stages are built here. Every call
// makes a new instance owned by the caller. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shared/database/DataID.h"

class CellLocation;
class DistantLandscapeChunk;
class LandBlockData;
class LandscapeMesh;
class LandscapeTerrainTypeDesc;
class MaterialInstance;
class RenderTexture;

struct LandscapeLayerFlags {
    bool first = false;
    bool blend = false;
    bool staticShadows = false;
    bool lightMapAsTexture = false;
    bool renderTargetLightMap = false;
    bool allowDetail = false;
    DID mask = InvalidDID;
};

// The feature bits a layer's material follows from.
struct LandscapeLayerFeatures {
    bool masked = false;
    bool lightMap = false;
    bool shadow = false;
    bool layered = false;
    bool secondColour = false;
    bool alphaTest = false;
};
LandscapeLayerFeatures DeriveLandscapeLayerFeatures(const LandscapeTerrainTypeDesc& terrain,
                                                    const LandscapeLayerFlags& flags, std::uint32_t textureStages);

// The 256 keys of the shared landscape materials (only indices below 128 are used): index =
// layered | secondColour·2 | detail·4 | masked·8 | lightMap·16 | mode·32; 0 where none.
const std::array<std::uint32_t, 256>& GetLandscapePermutationTable();

// What the layer builds of the whole run made, for the renderer's closing report: layers (one
// per terrain type a block draws), those blended over the layers below by a mask, masks that
// could not be read, the distinct terrain types drawn, and the lowest and highest ground of the
// blocks built (both 0 before the first).
struct LandscapeLayerCounts {
    std::uint64_t layers = 0;
    std::uint64_t masked = 0;
    std::uint64_t masksRefused = 0;
    std::uint32_t terrainTypes = 0;
    float lowest = 0.0f;
    float highest = 0.0f;
};
LandscapeLayerCounts GetLandscapeLayerCounts();
// A block was built with ground between the two heights.
void NoteLandscapeBlockHeights(float lowest, float highest);

// A new material instance for the layer (one reference, the caller's), or false: a missing
// key or mapped material on the shader route.
bool BuildLayerMaterial(LandscapeMesh& mesh, const LandscapeTerrainTypeDesc& terrain, const LandscapeLayerFlags& flags,
                        MaterialInstance*& out);
// The 8-bit alpha mask texture of the id (a new reference); false for a missing surface or a
// surface in another format (traced, the layer is drawn without a mask).
bool LoadTerrainMask(DID mask, RenderTexture*& out);
// The instance that maps a distant chunk's texture onto a block; null when the chunk has no
// material for it.
MaterialInstance* BuildDistantOverlayMaterial(const CellLocation& location, DistantLandscapeChunk& chunk,
                                              float blockWorldX, float blockWorldY);
// The material the distant chunk initialises overlay instances from (installed by the world
// manager with the chunk's material); the overlay is left out while none is installed.
using DistantOverlaySource = bool (*)(DistantLandscapeChunk& chunk, MaterialInstance& instance);
void SetDistantOverlaySource(DistantOverlaySource source);
// Whether a source other than the built-in one is installed (for the port registry).
bool HasDistantOverlaySource();
