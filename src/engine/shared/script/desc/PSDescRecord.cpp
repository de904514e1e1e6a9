/*
 * Keeps a particle system description and the material object it needs in step with the database
 * cache. Activation resolves the material id to a held object, and deactivation, reset and
 * destruction release it.
 */
#include "engine/shared/script/desc/PSDescRecord.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"

namespace {

constexpr std::uint32_t kMaterialDataType = 54;
constexpr std::uint32_t kMaterialDependencyFlag = 0x10;

} // namespace

void PSDescRecord::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    // An id resolved for a different material is not written: with Material 5 and resolvedMaterial
    // 3 the archive gets 0.
    if (archive.IsWriting() && resolvedMaterial != 0 && resolvedMaterial != desc.Material) resolvedMaterial = 0;
    desc.Serialize(archive, resolvedMaterial);
}

bool PSDescRecord::CopyTo(DBObject& target) const
{
    auto* other = dynamic_cast<PSDescRecord*>(&target);
    if (other == nullptr) return false;
    // Only the ids travel; the target's held material object is left as it was.
    other->desc = desc;
    other->resolvedMaterial = resolvedMaterial;
    return true;
}

void PSDescRecord::Reset()
{
    ReleaseMaterial();
    desc = PSDesc{};
    resolvedMaterial = 0;
}

void PSDescRecord::CollectDependencies(DataIDSet& set)
{
    if (desc.Material != InvalidDID) set.Add(DataID(desc.Material, 0), kMaterialDependencyFlag);
}

bool PSDescRecord::ResolveMaterial()
{
    // Releasing first lets the method be called again without leaking the earlier object.
    ReleaseMaterial();
    if (desc.Material == InvalidDID) return true;
    m_material = GetDBObject(desc.Material, kMaterialDataType);
    if (m_material == nullptr) {
        const DataErrorRecord error(GetDID(), "src\\engine\\shared/script/fx/particle/PSDesc", 1090);
        (void)error;
        return false;
    }
    resolvedMaterial = desc.Material;
    return true;
}

void PSDescRecord::ReleaseMaterial()
{
    // The pointer is cleared afterwards, so repeated calls release once.
    if (m_material != nullptr) m_material->Release();
    m_material = nullptr;
}

bool RegisterParticleDescriptionType()
{
    return RegisterDefaultTypeCache<PSDescRecord>();
}
