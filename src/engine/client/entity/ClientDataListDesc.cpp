/*
 * Carries a list of data ids through the description's read, write, copy, dependency and reset
 * paths. Each of these overrides runs the SkeletonDesc step first, so the stored list follows the
 * shared part.
 */
#include "engine/client/entity/ClientDataListDesc.h"

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"

void ClientDataListDesc::Resize(std::uint32_t count)
{
    // Swapping in a new vector discards the old entries, where a plain vector resize would keep
    // the leading ones.
    std::vector<Entry> fresh(count);
    m_dataList.swap(fresh);
}

void ClientDataListDesc::Serialize(Archive& archive)
{
    SkeletonDesc::Serialize(archive);
    // A failed read never leaves an earlier list behind.
    if (archive.IsReading()) std::vector<Entry>().swap(m_dataList);
    if (archive.IsInError()) return;
    std::uint32_t count = GetCount();
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // Checked before Resize so that a corrupt count cannot force a huge allocation: with 4
        // bytes left, a count of 5 is refused here.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        Resize(count);
    }
    for (Entry& entry : m_dataList) {
        if (archive.SerializeUInt32(entry.dataId) == nullptr || archive.IsInError()) break;
    }
    if (archive.IsReading() && archive.IsInError()) std::vector<Entry>().swap(m_dataList);
}

void ClientDataListDesc::CollectDependencies(DataIDSet& set)
{
    SkeletonDesc::CollectDependencies(set);
    for (const Entry& entry : m_dataList)
        set.Add(entry.dataId, kDependencyFlag);
}

bool ClientDataListDesc::CopyTo(DBObject& target) const
{
    if (!SkeletonDesc::CopyTo(target)) return false;
    // A target of another class takes just the shared part, and the copy still succeeds.
    auto* copy = dynamic_cast<ClientDataListDesc*>(&target);
    if (copy != nullptr && copy != this && HasEntries()) copy->m_dataList = m_dataList;
    return true;
}

void ClientDataListDesc::Reset()
{
    SkeletonDesc::Reset();
    std::vector<Entry>().swap(m_dataList);
}

bool RegisterClientDataListDescType()
{
    return RegisterDefaultTypeCache<ClientDataListDesc>();
}
