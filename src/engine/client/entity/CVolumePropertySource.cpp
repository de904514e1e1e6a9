/*
 * Builds the client's volume property source and names the landblock data an entity needs before
 * it is created. Instances come from CreateClientVolumePropertySource or from the factory filed
 * under the shared class id. The constructor, CollectDataDependencies and the registration all
 * write to one process-wide record of counts.
 */
#include "engine/client/entity/CVolumePropertySource.h"

#include <new>

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/Region.h"

namespace {

ClientVolumeSourceCounts g_volumeCounts;

} // namespace

ClientVolumeSourceCounts GetClientVolumeSourceCounts() noexcept
{
    return g_volumeCounts;
}

CVolumePropertySource::CVolumePropertySource()
{
    ++g_volumeCounts.made;
}

HRESULT CVolumePropertySource::CollectDataDependencies(const Position* creationPosition, DataIDSet& set)
{
    if (creationPosition == nullptr || !creationPosition->IsValid()) return S_OK;
    DID landblock = InvalidDID;
    // A conversion that fails or yields InvalidDID adds nothing, so the count follows the ids
    // handed to the set, repeats included.
    if (WorldCell::MakeCellDataID(kLandblockDataType, *creationPosition, landblock) && landblock != InvalidDID) {
        set.Add(landblock);
        ++g_volumeCounts.landblockDependencies;
    }
    return S_OK;
}

HRESULT CreateClientVolumePropertySource(EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    // With nothrow, exhausted memory gives the caller a null pointer and E_OUTOFMEMORY.
    auto* source = new (std::nothrow) CVolumePropertySource();
    *out = source;
    return source != nullptr ? S_OK : E_OUTOFMEMORY;
}

void RegisterClientVolumePropertySourceClass()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    auto* factory = new ClassFactoryFor<CVolumePropertySource>();
    g_volumeCounts.classFiled = SUCCEEDED(registry->Register(VolumePropertySource::ClassId, factory));
    factory->Release();
    EntityComponentClasses::Register(VolumePropertySource::ClassId);
}
