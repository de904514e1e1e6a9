/*
 * Turns data ids into texture and material wrappers that the after-effects draw with. The loader
 * fetches a database object, checks its type and hands its reference to a new wrapper, which gives
 * it back in Release. A material is bound for drawing only at its first quad and keeps that
 * binding until it is released.
 */
#include "engine/client/render/scenerender/SceneAfterEffectResources.h"

#include <vector>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/shared/database/DBAccess.h"

namespace sceneaftereffectresources_detail {

SceneAfterEffectResources g_loader;
bool g_installed = false;

} // namespace sceneaftereffectresources_detail

using namespace sceneaftereffectresources_detail;

// Ends the wrapper's own life too, so it must have been created with new and must not be touched
// afterwards.
void SceneAfterEffectTexture::Release()
{
    if (m_texture != nullptr) m_texture->Release();
    delete this;
}

TexturePort* SceneAfterEffectTexture::GetTexturePort() const
{
    return m_texture;
}

SceneAfterEffectMaterial::~SceneAfterEffectMaterial()
{
    delete m_bound;
}

void SceneAfterEffectMaterial::Release()
{
    // Drops only the reference taken at loading; the one added for the bound material is separate,
    // so the instance is still there when the destructor deletes m_bound.
    if (m_instance != nullptr) m_instance->Release();
    delete this;
}

bool SceneAfterEffectMaterial::DrawScreenQuad(const ScreenQuad& quad, const std::array<float, 4>& parameters,
                                              double time)
{
    (void)parameters, (void)time; // the quad carries both into the material's passes
    if (m_instance == nullptr) return false;
    if (m_bound == nullptr) {
        // The bound material gets a reference of its own, apart from the one this wrapper holds.
        m_instance->AddRef();
        m_bound = new BoundMaterialInstance(m_instance);
    }
    const std::vector<TexturePort*> ownTextures;
    return DrawMaterialQuad(*m_bound, quad, ownTextures);
}

std::uint32_t SceneAfterEffectMaterial::GetFlags() const
{
    // Relies on a non-null instance, which LoadMaterial ensures by creating no wrapper without
    // one.
    return m_instance->material != nullptr ? m_instance->material->analysisFlags : 0;
}

void SceneAfterEffectMaterial::RefreshIfNeeded()
{
    if (m_instance->needsRebuild) m_instance->Rebuild();
}

AfterEffectTexture* SceneAfterEffectResources::LoadTexture(std::uint32_t id)
{
    DBObject* object = GetDBObject(id, RenderTexture::kDataType);
    auto* texture = dynamic_cast<RenderTexture*>(object);
    if (texture == nullptr) {
        // An object of another type was still fetched with a reference, which has to be given back
        // before reporting failure.
        if (object != nullptr) object->Release();
        return nullptr;
    }
    return new SceneAfterEffectTexture(texture);
}

AfterEffectMaterial* SceneAfterEffectResources::LoadMaterial(std::uint32_t id)
{
    DBObject* object = GetDBObject(id, MaterialInstance::kDataType);
    auto* instance = dynamic_cast<MaterialInstance*>(object);
    if (instance == nullptr) {
        if (object != nullptr) object->Release();
        return nullptr;
    }
    return new SceneAfterEffectMaterial(instance);
}

// Removing the loader leaves the wrappers already handed out untouched; each still needs its own
// Release.
void InstallSceneAfterEffectResources(bool install)
{
    g_installed = install;
    SetAfterEffectResources(install ? &g_loader : nullptr);
}

AfterEffectResources* GetInstalledAfterEffectResources()
{
    return g_installed ? &g_loader : nullptr;
}
