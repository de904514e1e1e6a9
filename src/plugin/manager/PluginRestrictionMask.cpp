/*
 * Copies the restriction bit set out of the world property source. The type test comes before
 * GetBitSet, and the source is released on success and failure alike.
 */
#include "plugin/manager/PluginRestrictionMask.h"

#include "core/container/BitSet.h"
#include "engine/shared/entity/property/WorldPropertySource.h"

bool ReadWorldPluginRestrictionMask(BitSet& mask)
{
    WorldPropertySource* source = GetWorldPropertySource();
    if (source == nullptr) return false;
    PropertyValue value;
    const bool read = source->Inq(kPluginRestrictionMaskProperty, value) && value.GetType() == PropertyType::BitSet &&
                      value.GetBitSet(mask);
    source->Release();
    return read;
}
