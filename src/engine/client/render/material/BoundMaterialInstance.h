// BoundMaterialInstance: the bound material the UI and font drawing code ask for, made of a
// MaterialInstance over the material definition a mapped key names.
//
// The definition is looked up through the master DID map (key, selector) as a database object
// of the callers' data type, which must be a Material; without one no instance is made. Property
// setters go to the instance (which rebuilds its run-time copy); the draw record and the layer
// set are taken from that copy when they are asked for after a change. The draw record's
// program is the definition's first pass's device program, and its property values are the copy's shader
// constants at the draw time. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/core/MaterialPorts.h"

class DBObject;
class MaterialInstance;

class BoundMaterialInstance final : public BoundMaterial {
public:
    // Takes the caller's reference on the instance.
    explicit BoundMaterialInstance(MaterialInstance* instance);
    ~BoundMaterialInstance() override;
    BoundMaterialInstance(const BoundMaterialInstance&) = delete;
    BoundMaterialInstance& operator=(const BoundMaterialInstance&) = delete;

    void SetTexture(std::uint32_t property, TexturePort* texture) override;
    void SetBool(std::uint32_t property, bool value) override;
    void SetInt(std::uint32_t property, std::int32_t value) override;
    void SetFloat(std::uint32_t property, float value) override;
    void SetConstantWave(std::uint32_t property, float value) override;
    const MaterialDrawState* GetInstance() override;
    std::vector<MaterialLayer>& GetLayers() override;

    MaterialInstance& Instance() { return *m_instance; }

private:
    void Refresh();
    MaterialInstance* m_instance;
    MaterialDrawState m_state;
    std::vector<MaterialLayer> m_layers;
    bool m_stale = true;
};

// The factory GetBoundMaterialFactory holds once materials are registered.
BoundMaterial* CreateBoundMaterialInstance(std::uint32_t key, std::uint32_t selector, std::uint32_t dataType);
// A new instance over a database object the caller holds a reference on (given up here);
// null, with the reference released, when the object is not a Material.
BoundMaterial* BindMaterialObject(DBObject* object);
