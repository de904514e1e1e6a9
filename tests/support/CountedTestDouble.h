// The interface plumbing of a test double that stands for one interface: it answers that
// interface and the base id, counts its references and deletes itself at the last Release.
// Derive the double from CountedTestDouble<TheInterface> and write only what it records.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"

template <class I> class CountedTestDouble : public I {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == I::InterfaceId || iid == IID_Base) {
            *out = static_cast<I*>(this);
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
