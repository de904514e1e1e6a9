// Draws one piece of geometry with a material instance: once per pass of its run-time
// material (at most three, as meshes draw them), each time with that pass's device state.
// Particles, beams and other effects that build their own vertices share it. Main thread only.
#pragma once

#include <array>
#include <functional>

class DBObject;
class Material;
class MaterialInstance;
class RenderDevice;

// A pass whose state cannot be set (its textures not bound) is left out, as meshes leave it
// out. An instance whose material has no passes draws once with the device's current state.
// False when nothing was drawn.
bool DrawWithMaterialPasses(RenderDevice& device, MaterialInstance& instance, const std::array<float, 4>& tint,
                            double time, const std::function<bool()>& draw);
bool DrawWithMaterialPasses(RenderDevice& device, const Material& material, const std::array<float, 4>& tint,
                            double time, const std::function<bool()>& draw);
// The same for a database object that is a material instance (type 54) or a material (type
// 81); any other object, or none, draws once with the device's current state.
bool DrawWithMaterialObject(RenderDevice& device, const DBObject* object, const std::array<float, 4>& tint, double time,
                            const std::function<bool()>& draw);

// Whether every texture the passes of the instance's run-time material draw from is on the
// device. False without a material.
bool AreMaterialPassTexturesReady(MaterialInstance& instance);
