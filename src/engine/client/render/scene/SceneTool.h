// SceneTool: the shared render resources the scene renderer's tools draw with: three blend
// materials (built in code on fixed-function devices, loaded otherwise), five materials and
// render descriptions loaded from the data archives, and the unit quad covering the screen.
//
// Each creation releases what the previous one made first; a failure leaves what was made
// until the next creation or the release. Main thread only.
#pragma once

#include <array>
#include <cstdint>

class DBObject;
class MaterialInstance;

struct SceneScreenQuadMesh {
    // Positions only (the texture coordinates are the vertex format's, left unwritten).
    std::array<std::array<float, 3>, 4> positions{};
    std::array<std::uint16_t, 6> indices{};
    std::uint32_t vertexFormat = 0x202;
    std::uint32_t stride = 28;
};

namespace SceneTool {
// What a creation reads of the device: the fixed-function byte and the level word.
struct DeviceTraits {
    bool fixedFunction = false;
    std::uint32_t level = 0;
};
// The current render device's traits (none: a shader device of level 0).
DeviceTraits CurrentDeviceTraits();

bool CreateResources(const DeviceTraits& device = CurrentDeviceTraits());
bool CreateScreenQuad(const DeviceTraits& device = CurrentDeviceTraits());
void ReleaseResources();

// The blend materials A to C (index 0 to 2), the materials D to F (3 to 5) and the render
// descriptions G and H (6, 7); null when not made.
MaterialInstance* BlendMaterial(std::uint32_t index);
DBObject* LoadedResource(std::uint32_t index);
const SceneScreenQuadMesh* ScreenQuad();
} // namespace SceneTool
