// The plumbing of a test component that answers one interface besides the component's own: it
// hands out that interface, keeps the component's reference count, saves nothing and reports
// the given component type. Derive the double from TestComponentWith<TheInterface, type> and
// write only what it records.
#pragma once

#include <cstdint>

#include "engine/shared/entity/EntityComponent.h"

template <class I, std::uint32_t ComponentType> class TestComponentWith : public EntityComponentBase, public I {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == I::InterfaceId) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        return EntityComponentBase::QueryInterface(iid, out);
    }
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &IID_Base; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return ComponentType; }
};
