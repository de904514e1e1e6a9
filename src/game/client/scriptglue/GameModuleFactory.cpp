/*
 * Registers one class factory per game registrar with the service registry, both built from a
 * single template. CreateInstance makes the module, queries it for the wanted interface and then
 * gives up its own reference, so the caller's reference decides whether the module lives.
 * RegisterFactory treats the factory itself the same way.
 */
#include "game/client/scriptglue/GameModuleFactory.h"

#include <atomic>
#include <new>

#include "core/object/ServiceRegistry.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"

namespace {

// One factory shape for both registrars; Module is created with one reference.
template <class Module> class GameModuleFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_ClassFactory || iid == IID_Base) {
            AddRef();
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override
    {
        // fetch_sub returns the count before the decrement, hence the - 1. The acquire-release
        // order makes other threads' earlier writes to the object visible before the delete.
        const std::uint32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0) {
            delete this;
        }
        // The local copy is returned because the member may already be gone with the object.
        return count;
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        Module* module = new (std::nothrow) Module();
        if (module == nullptr) {
            return E_OUTOFMEMORY;
        }
        InterfaceHolder<IUnknown> holder(static_cast<IUnknown*>(module));
        const HRESULT hr = module->QueryInterface(iid, out);
        holder.Reset();
        // This must come after the query. On success the count goes from 1 to 2 for the caller's
        // pointer and back to 1 here; on failure it drops to 0 and the module deletes itself.
        module->Release(); // the creation reference; *out keeps the module when the query succeeded
        return hr;
    }

private:
    ~GameModuleFactory() override = default;
    std::atomic<std::uint32_t> m_refCount{1};
};

template <class Module> void RegisterFactory(REFCLSID classId)
{
    auto* factory = new (std::nothrow) GameModuleFactory<Module>();
    if (factory == nullptr) {
        return;
    }
    if (ServiceRegistry* registry = ServiceRegistry::Get()) {
        registry->Register(classId, factory);
    }
    // Drops the creation reference. Without a registry it is the last one, so the factory is
    // deleted here; otherwise it lives on through whatever reference the registry holds.
    factory->Release();
}

} // namespace

void RegisterGameNativeRegistryFactory()
{
    RegisterFactory<GameNativeRegistry>(CLSID_NativeBindingRegistrar);
}

void RegisterGameValueTypeProviderFactory()
{
    RegisterFactory<GameValueTypeProvider>(CLSID_ValueTypeRegistrar);
}
