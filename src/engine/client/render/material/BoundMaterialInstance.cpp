/*
 * Wraps a MaterialInstance so that drawing code can set properties and fetch a draw record and
 * layers. Setters only pass the value on and mark the wrapper stale; the work waits for
 * GetInstance or GetLayers, which both go through Refresh. Several changes in a row therefore cost
 * one rebuild. The wrapper owns one reference on the instance, and the record and layers it
 * returns stay its own.
 */
#include "engine/client/render/material/BoundMaterialInstance.h"

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/DefaultMaterialLayers.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/shared/database/DBAccess.h"

BoundMaterialInstance::BoundMaterialInstance(MaterialInstance* instance) : m_instance(instance)
{
    // Looks up the run-time copy at call time, since a rebuild may replace it. The capture of this
    // ties the record to this object's address, which the deleted copy operations protect. An
    // index past the shader constants gives null.
    m_state.property = [this](std::uint32_t index, double time) -> const float* {
        Material* copy = m_instance->runtimeMaterial;
        if (copy == nullptr || index >= copy->shaderConstants.size()) return nullptr;
        return GetMaterialPropertyValue(copy->shaderConstants[index], time);
    };
}

BoundMaterialInstance::~BoundMaterialInstance()
{
    m_instance->Release();
}

void BoundMaterialInstance::SetTexture(std::uint32_t property, TexturePort* texture)
{
    // A texture port that is not a RenderTexture becomes null in the cast, and the property is set
    // to null.
    m_instance->SetTextureProperty(property, dynamic_cast<RenderTexture*>(texture));
    m_stale = true;
}

void BoundMaterialInstance::SetBool(std::uint32_t property, bool value)
{
    m_instance->SetBoolProperty(property, value);
    m_stale = true;
}

void BoundMaterialInstance::SetInt(std::uint32_t property, std::int32_t value)
{
    // The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF.
    m_instance->SetIntegerProperty(property, static_cast<std::uint32_t>(value));
    m_stale = true;
}

void BoundMaterialInstance::SetFloat(std::uint32_t property, float value)
{
    SetConstantWave(property, value);
}

void BoundMaterialInstance::SetConstantWave(std::uint32_t property, float value)
{
    m_instance->SetWaveformProperty(property, Waveform::WaveformConstant(value));
    m_stale = true;
}

void BoundMaterialInstance::Refresh()
{
    // The instance's own flag is tested too, because changes made through Instance() do not set
    // m_stale.
    if (!m_stale && !m_instance->needsRebuild) return;
    m_instance->Rebuild();
    m_stale = false;
    // Cleared before the null test, so without a run-time copy no layers or program of an earlier
    // state remain. References into the layer vector do not survive this.
    m_layers.clear();
    m_state.program = nullptr;
    Material* copy = m_instance->runtimeMaterial;
    if (copy == nullptr) return;
    // Run-time copies hold no shader programs: the definition's pass has it.
    const Material* definition = m_instance->material;
    if (definition != nullptr && !definition->passes.empty() && definition->passes[0] != nullptr &&
        definition->passes[0]->shaderProgram != nullptr)
        m_state.program = definition->passes[0]->shaderProgram->DeviceProgram();
    // Null passes are skipped, so layer and pass indices can differ: with passes A, null, B, the
    // layer of B has index 1.
    for (const auto& pass : copy->passes)
        if (pass != nullptr) pass->ToDeviceLayer(m_layers.emplace_back());
}

const MaterialDrawState* BoundMaterialInstance::GetInstance()
{
    Refresh();
    // The address is the same on each call; only the contents change with a refresh.
    return m_instance->runtimeMaterial != nullptr ? &m_state : nullptr;
}

std::vector<MaterialLayer>& BoundMaterialInstance::GetLayers()
{
    Refresh();
    return m_layers;
}

BoundMaterial* CreateBoundMaterialInstance(std::uint32_t key, std::uint32_t selector, std::uint32_t dataType)
{
    return BindMaterialObject(GetMappedDBObject(key, selector, dataType));
}

BoundMaterial* BindMaterialObject(DBObject* object)
{
    if (object == nullptr) return nullptr;
    auto* material = dynamic_cast<Material*>(object);
    if (material == nullptr) {
        object->Release();
        return nullptr;
    }
    auto* instance = new MaterialInstance();
    instance->SetMaterial(material);
    // The caller's reference ends here, after SetMaterial; from now on the definition is reached
    // through the instance.
    material->Release();
    instance->Rebuild();
    // The wrapper takes over the reference from new. It starts stale, so the first getter fills
    // the program and layers.
    return new BoundMaterialInstance(instance);
}
