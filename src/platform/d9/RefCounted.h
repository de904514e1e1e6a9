// The reference count behind every object of the layer (runtime, D3DX buffers and tables):
// created with one reference, destroyed by the Release that drops the last. Plain counts:
// objects are used from the main render thread only.
#pragma once

#include "platform/base/WinTypes.h"

namespace platform::d9 {

template <typename Interface> class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0) delete this;
        return refs;
    }

protected:
    ~RefCounted() override = default;

private:
    ULONG m_refs = 1;
};

} // namespace platform::d9
