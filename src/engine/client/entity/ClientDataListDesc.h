// ClientDataListDesc: the client's class of the model's setup description (data type 11). It
// adds to the shared description the data ids of further database objects the description
// refers to: stored after the shared form as a variable-length count (checked against the
// bytes left) and one 4-byte id per entry, and loaded with the description (dependency flag
// 0x10). A read that fails leaves the list empty. Each entry also carries a cache word that
// is copied but never stored.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/desc/SkeletonDesc.h"

class ClientDataListDesc final : public SkeletonDesc {
public:
    struct Entry {
        DID dataId = InvalidDID;
        DID cacheWord = InvalidDID;
    };
    static constexpr std::uint32_t kDependencyFlag = 0x10;

    ClientDataListDesc() = default;
    ~ClientDataListDesc() override = default;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    DBObject* CreateNew() const override { return new ClientDataListDesc(); }
    static DBObject* Create() { return new ClientDataListDesc(); }

    std::uint32_t GetCount() const noexcept { return static_cast<std::uint32_t>(m_dataList.size()); }
    bool HasEntries() const noexcept { return !m_dataList.empty(); }
    Entry* GetEntry(std::uint32_t index) { return index < m_dataList.size() ? &m_dataList[index] : nullptr; }
    DID GetDataID(std::uint32_t index) const
    {
        return index < m_dataList.size() ? m_dataList[index].dataId : InvalidDID;
    }
    // New entries take the invalid id in both words.
    void Resize(std::uint32_t count);

private:
    std::vector<Entry> m_dataList;
};

// Makes the client class the one created for data type 11 (before the shared registration).
bool RegisterClientDataListDescType();
