// The data ids of each static object of the test world.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/DBObject.h"
#include "integration/support/content/ContentFiles.h"

#include "core/math/Vec3.h"

class RenderMesh;

namespace testworld::content {

struct ContentObject {
    DID description;
    DID visual;
    DID mesh;
    DID material;
    DID materialInstance;
    DID texture;
    DID surface;
    // The stored script table the description names, or none.
    DID scripts = InvalidDID;
    // The setup (skeleton) at the top of the visual.
    DID setup = kOneBoneSetup;
    // The description's creation type (property 1150), or none.
    std::uint32_t creationType = 0;
    // The animation a skinned model is posed with when its parts are combined into one mesh
    // (property 1528), or none.
    DID combinedPose = InvalidDID;
    // Whether the radar marks it (the description's property 0x10000B1A).
    bool onRadar = false;
};

// The description property that puts an object on the radar.
inline constexpr std::uint32_t kPropertyOnRadar = 0x10000B1A;

// The description property of ContentObject::combinedPose.
inline constexpr std::uint32_t kPropertyCombinedPose = 1528;

// The fir's and the boulder's setups: one bone, and the body the player bumps into (the fir's
// trunk, the boulder's bulk).
inline constexpr DID kTreeSetup = 0x04000010;
inline constexpr DID kRockSetup = 0x04000011;
inline constexpr ContentObject kTreeObject{0x47000010, 0x1F000010, 0x06000010, 0x2B000110, 0x31000110,
                                           0x40000110, 0x41000120, InvalidDID,  kTreeSetup};
inline constexpr ContentObject kRockObject{0x47000011, 0x1F000011, 0x06000011, 0x2B000111, 0x31000111,
                                           0x40000111, 0x41000121, InvalidDID,  kRockSetup};

// The camp fire's pit; its start-up script lights the fire (ContentCampfire).
inline constexpr DID kFireScripts = 0x07000010;
inline constexpr ContentObject kFirePitObject{0x47000012, 0x1F000012, 0x06000012,    0x2B000112,
                                              0x31000112, 0x40000112, 0x41000122,    kFireScripts,
                                              kOneBoneSetup, 0,       InvalidDID, true};

// The moon the sky draws (ContentSky).
inline constexpr ContentObject kMoonObject{0x47000014, 0x1F000014, 0x06000014, 0x2B000114,
                                           0x31000114, 0x40000114, 0x41000124};

// The pond's water surface, the entity the water type names for a block with water.
inline constexpr ContentObject kPondObject{0x47000015, 0x1F000015, 0x06000015, 0x2B000115,
                                           0x31000115, 0x40000115, 0x41000125};

// A triangle of the object's own axes (z up), with the texture's coordinates of its corners.
struct Face {
    Vec3 corner[3];
    float uv[3][2];
};
// The mesh of the faces, each flat-shaded (three vertices of its own), in one batch drawn with
// the material instance; kept in the device's axes.
RenderMesh* MakeFacetedMesh(DID did, DID materialInstance, const std::vector<Face>& faces);

// An object's files: its visual (the setup at the top, the mesh below), the mesh, and its look.
void AddObjectFiles(clcachetest::ClientSetLayout& layout, const ContentObject& object, RenderMesh& mesh,
                    const std::vector<std::uint8_t>& pixels);
// What an object looks like beyond its visual and mesh: its lit material over the texture of
// the pixels (16 by 16, four bytes each), the material instance, and the description naming
// the visual (and the script table when the object has one).
void AddObjectLook(clcachetest::ClientSetLayout& layout, const ContentObject& object,
                   const std::vector<std::uint8_t>& pixels);
// The look alone: the material, its instance, the texture and its surface.
void AddObjectMaterial(clcachetest::ClientSetLayout& layout, const ContentObject& object,
                       const std::vector<std::uint8_t>& pixels);

} // namespace testworld::content
