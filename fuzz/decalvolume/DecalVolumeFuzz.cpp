// A decal volume description in text data, read field by field into a volume (see
// fuzz/support/ReflectedTextFields.h). Enumeration names come from no mapper here, so every
// enumeration field takes the number and error paths.
#include <cstdint>

#include "engine/client/render/decal/DecalVolume.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/ReflectedTextFields.h"

extern "C" int QORIN_FUZZ_ENTRY(decalvolume)(const uint8_t* data, size_t size)
{
    DecalVolume volume;
    fuzzsupport::ReadReflectedTextFields(data, size, *GetDecalVolumeDescription(), &volume);
    return 0;
}
