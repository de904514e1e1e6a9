// SceneAfterEffectResources: how the scene's texture and material overlays find what they draw.
// An overlay names a texture (a render texture, data type 10) and a material (a material
// instance, data type 54) by data id; this loads them through the database and keeps each one,
// with its reference, for as long as the overlay lives. The scene render installs it for the
// after-effects at its start-up and removes it at its teardown. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/render/scene/AfterEffect.h"

class BoundMaterialInstance;
class MaterialInstance;
class RenderTexture;

// An overlay's texture: the database object, held.
class SceneAfterEffectTexture final : public AfterEffectTexture {
public:
    explicit SceneAfterEffectTexture(RenderTexture* texture) : m_texture(texture) {}
    void Release() override;
    TexturePort* GetTexturePort() const override;
    RenderTexture* Texture() const { return m_texture; }

private:
    RenderTexture* m_texture;
};

// An overlay's material instance, held: its flags are its source material's, and it rebuilds its
// run-time copy when a change asks for one.
class SceneAfterEffectMaterial final : public AfterEffectMaterial {
public:
    explicit SceneAfterEffectMaterial(MaterialInstance* instance) : m_instance(instance) {}
    void Release() override;
    std::uint32_t GetFlags() const override;
    void RefreshIfNeeded() override;
    // Every pass of the material over the quad (bound on first use).
    bool DrawScreenQuad(const ScreenQuad& quad, const std::array<float, 4>& parameters, double time) override;
    MaterialInstance* Instance() const { return m_instance; }

private:
    ~SceneAfterEffectMaterial() override;
    MaterialInstance* m_instance;
    BoundMaterialInstance* m_bound = nullptr;
};

class SceneAfterEffectResources final : public AfterEffectResources {
public:
    AfterEffectTexture* LoadTexture(std::uint32_t id) override;
    AfterEffectMaterial* LoadMaterial(std::uint32_t id) override;
};

// The loader the scene render installs (null while none is).
void InstallSceneAfterEffectResources(bool install);
AfterEffectResources* GetInstalledAfterEffectResources();
