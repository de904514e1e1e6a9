// A world property source for tests: answers its own interface and the base id and counts its
// references (it deletes itself at the last Release).
#pragma once

#include <cstdint>

#include "engine/shared/entity/property/WorldPropertySource.h"

class TestWorldPropertySource final : public WorldPropertySource {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == WorldPropertySource::InterfaceId || iid == IID_Base) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    std::uint32_t refs = 1;
};
