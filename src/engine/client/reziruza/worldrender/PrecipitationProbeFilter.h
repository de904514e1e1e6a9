// PrecipitationProbeFilter: the collision filter of the rain and snow probes. It asks for the
// collision layers 0x1000B and passes over loose collidables flagged in bit 0 or 1 and the
// objects of entities of kind 2 that do not carry the flag 0x80000 (so drops fall through
// them). Registered at start-up under its class id, made through its class factory.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/physics/world/ObjectFilter.h"

// {C57F70A0-3F6B-4339-8A09-2D8B254ECD4B}
inline constexpr CLSID CLSID_PrecipitationProbeFilter = MakeGuid(0xC57F70A0, 0x3F6B, 0x4339, 0x8A09, 0x2D8B254ECD4Bull);

class PrecipitationProbeFilter : public ObjectFilter {
public:
    // {DCDAF1CB-2298-4218-9A6C-D69EE9B88A73}: the collision query's filter interface.
    static constexpr IID InterfaceId = ObjectFilter::InterfaceId;
    static constexpr std::uint32_t kLayerMask = 0x1000B;
    static constexpr std::uint32_t kEntityPassFlag = 0x80000;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1) + 1; }
    std::uint32_t Release() override;

    std::uint32_t GetLayerMask() const { return kLayerMask; }

    // ObjectFilter: the collision query asks for the layers and tests every object it meets.
    const GUID* GetClassID() override { return &CLSID_PrecipitationProbeFilter; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return false; }
    std::uint32_t GetTypeMask() override { return kLayerMask; }
    std::uint32_t Test(const WorldObjectRef& object) override;
    // A collidable without an owning entity, by its flags word.
    bool IgnoresLoose(std::uint32_t collidableFlags) const { return (collidableFlags & 3u) != 0; }
    // A collidable owned by an entity of this kind and flags.
    bool IgnoresOwned(std::uint32_t entityKind, std::uint32_t entityFlags) const
    {
        return entityKind == 2 && (entityFlags & kEntityPassFlag) == 0;
    }

protected:
    virtual ~PrecipitationProbeFilter() = default;

private:
    std::atomic<std::uint32_t> m_references{1};
};

void RegisterPrecipitationProbeFilter();
