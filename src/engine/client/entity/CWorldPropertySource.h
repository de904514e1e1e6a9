// CWorldPropertySource: the client's world property source, the service registered under
// {8FF10FC4-FAE6-4D64-B7C6-E34A85743EBC}.
//
// It gives the engine's WorldPropertySource its COM identity (answering its property-source
// interface and the base interface) and registers itself for block state changes when it is
// registered as a service. The console commands and the class override lists reach the world
// properties through it.
#pragma once

#include <atomic>

#include "engine/shared/entity/property/WorldPropertySource.h"

class CWorldPropertySource final : public WorldPropertySource {
public:
    CWorldPropertySource() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    // Only properties of locality class 8 are changed by the client itself.
    bool SetFromClient(const Position& location, const PropertyValue& value) override;
    bool RemoveFromClient(const Position& location, PropertyID id) override;

private:
    ~CWorldPropertySource() override = default;
    std::atomic<std::uint32_t> m_refCount{1};
};

// Creates the source and registers it (the first registration wins); the start-up list calls
// it once.
bool RegisterClientWorldPropertySource();
