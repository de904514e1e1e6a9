// CVolumePropertySource: the client's volume property source (component type 26).
//
// The shared source does the property work and already builds the landblock instance
// sub-source the client needs, since the client is the only process; the client class adds its
// factory, filed under the shared class id so that entities get it, and the data an entity of
// the class needs before it is built: the landblock of the cell it is created in.
#pragma once

#include "engine/shared/entity/component/monitor/VolumePropertySource.h"

class DataIDSet;
class Position;

class CVolumePropertySource final : public VolumePropertySource {
public:
    // The per-landblock data the block instance properties are read from.
    static constexpr std::uint32_t kLandblockDataType = 46;

    CVolumePropertySource();

    // Adds the landblock data of the creation position's cell to the set when the position
    // names a cell; S_OK either way.
    static HRESULT CollectDataDependencies(const Position* creationPosition, DataIDSet& set);

private:
    ~CVolumePropertySource() override = default;
};

// The component type 26 creator of the client's component sequence.
HRESULT CreateClientVolumePropertySource(EntityComponent** out);
// Files the client class's factory under the shared class id, replacing the shared one.
void RegisterClientVolumePropertySourceClass();
// How many client volume sources this process made and how many landblock ids they asked for.
struct ClientVolumeSourceCounts {
    std::uint32_t made = 0;
    std::uint32_t landblockDependencies = 0;
    // The client class was filed under the shared class id.
    bool classFiled = false;
};
ClientVolumeSourceCounts GetClientVolumeSourceCounts() noexcept;
