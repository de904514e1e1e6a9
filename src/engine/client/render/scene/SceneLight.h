// SceneLight: a light as the scene renderer binds it, in the Direct3D 9 light layout, and
// the description a light source hands the renderer (its range, shadow and selection
// switches and its per-frame update).
//
// The client entities' light sources derive their descriptions from SceneLightDescription;
// the renderer only reads the fields and calls Update once per frame for each light it
// assigns. Main thread only.
#pragma once

#include <array>
#include <cstdint>

class SceneObject;
struct SceneCamera;

struct SceneLight {
    std::uint32_t type = 1; // 1 point, 2 spot, 3 directional
    std::array<float, 4> diffuse{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> specular{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> ambient{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> position{};
    std::array<float, 3> direction{};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
};

class SceneLightDescription {
public:
    enum Type : std::uint32_t { Directional = 1, Point = 2 };

    virtual ~SceneLightDescription() = default;
    // Brings the render record up to date for the camera and the game time.
    virtual void Update(const SceneCamera& camera, double gameTime)
    {
        (void)camera, (void)gameTime;
    }
    // The intensity of the light's waveform at the time (the pools on the ground use it).
    virtual float IntensityAt(double time) const
    {
        (void)time;
        return 1.0f;
    }

    std::uint32_t type = Point;
    float range = 0.0f;
    bool castsShadows = false;
    bool isKeyLight = false;
    bool castsBakedShadows = false; // static casters keep cached stencil volumes for it
    bool bakedIntoLandscape = false; // baked into the light maps of the landscape blocks it reaches
    std::uint32_t suppression = 0; // a key light is not used while this is not 0
    bool skipLandscape = false;
    bool skipOwner = false;
    bool skipNonOwners = false;
    bool poolSuppressed[2] = {false, false};
    // The values the update fills: the render record, a second colour and two light factors.
    SceneLight light;
    std::array<float, 4> secondColour{1.0f, 1.0f, 1.0f, 1.0f};
    float factors[2] = {0.0f, 0.0f};
    // The light's scene object while it is in a scene (its neighbours are the objects within
    // its reach); null otherwise. The light object sets and clears it.
    SceneObject* sceneObject = nullptr;
};
