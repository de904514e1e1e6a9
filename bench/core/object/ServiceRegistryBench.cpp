// GetServiceByGuid in a registry filled like the client's (about 136 entries).
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "core/object/ServiceRegistry.h"

namespace {

// Times GUID lookups that cycle through a registry of 136 reference-counted objects. Each object
// starts with one reference and deletes itself when its count reaches zero. The registry is
// reached through static calls, so it is reset before filling and again after timing.
class Service final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_Base) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<std::uint32_t> m_refs{1};
};

// The odd multiplier, wrapping at 32 bits, keeps the first field distinct per n: 0 gives
// 0x9E3779B9, 1 gives 0x3C6EF372.
GUID ServiceId(std::uint32_t n) { return MakeGuid(0x9E3779B9u * (n + 1), 0x1000, 0x4000, 0x8000, n); }

void BM_GetServiceByGuid(benchmark::State& state)
{
    ServiceRegistry::ResetForTesting();
    constexpr std::uint32_t kServices = 136;
    for (std::uint32_t i = 0; i < kServices; ++i) {
        auto* service = new Service();
        ServiceRegistry::Get()->Register(ServiceId(i), service);
        // Drops the creator's reference, so the object lives on only through one the registry
        // holds.
        service->Release();
    }
    std::uint32_t i = 0;
    for (auto _ : state) {
        InterfaceHolder<IUnknown> holder;
        GetServiceByGuid(holder, ServiceId(i));
        benchmark::DoNotOptimize(holder.Get());
        i = i + 1 == kServices ? 0 : i + 1;
    }
    ServiceRegistry::ResetForTesting();
}
BENCHMARK(BM_GetServiceByGuid);

} // namespace
