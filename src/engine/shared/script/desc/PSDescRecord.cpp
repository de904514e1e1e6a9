#include "engine/shared/script/desc/PSDescRecord.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"

void PSDescRecord::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting() && resolvedMaterial != 0 && resolvedMaterial != desc.Material) resolvedMaterial = 0;
    desc.Serialize(archive, resolvedMaterial);
}

bool PSDescRecord::CopyTo(DBObject& target) const
{
    auto* other = dynamic_cast<PSDescRecord*>(&target);
    if (other == nullptr) return false;
    other->desc = desc;
    other->resolvedMaterial = resolvedMaterial;
    return true;
}

void PSDescRecord::Reset()
{
    desc = PSDesc{};
    resolvedMaterial = 0;
}

bool RegisterParticleDescriptionType()
{
    return RegisterDefaultTypeCache<PSDescRecord>();
}
