// AppearanceTable: the database object (data type 78) that maps appearance keys to their
// variants, plus one plain value per key for scripts.
//
// An AppearanceEntry lists a key's variants (AppearanceChangeSet) in ascending threshold
// order; a modifier value picks the last variant whose threshold it reaches. Tables inherit
// from parent tables, which act first. Parents are loaded per query and released; a parent
// that cannot be loaded, or one already on the current chain (a table naming itself as an
// ancestor), is skipped, and chains stop at the shared depth limit.
//
// Stored form: the header, the parent ids, the entries and the key values, both maps in the
// prime-indexed form; counts are checked against the bytes left before allocating.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/objdesc/AncestorChain.h"
#include "engine/shared/objdesc/appearance/AppearanceChangeSet.h"

class AppearanceEntry {
public:
    // The chosen variant and its index from 0; none and -1 when the first threshold is
    // already above value.
    const AppearanceChangeSet* Select(float value, std::int32_t* index = nullptr) const;

    std::list<AppearanceChangeSet> variants;
};

class AppearanceTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 78;
    using EntryMap = HashTable<HashMapNode<std::uint32_t, AppearanceEntry>>;
    using KeyValueMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    AppearanceTable() = default;

    // --- DBObject ----------------------------------------------------------------------------
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new AppearanceTable(); }

    bool HasKey(std::uint32_t key) const;
    // Adds the thresholds of the key's variants (parents first) in ascending order.
    bool GetThresholds(std::uint32_t key, std::vector<float>& thresholds) const;
    // Parents apply first; then the table's own chosen variant, whose result is answered.
    bool Apply(std::uint32_t key, float value, AppearanceChangeSet& target, std::uint32_t mode) const;

    std::vector<std::uint32_t> parents;
    EntryMap entries{11};
    KeyValueMap keyValues{23};

private:
    bool HasKeyIn(std::uint32_t key, DescAncestorChain& chain) const;
    void ThresholdsIn(std::uint32_t key, std::vector<float>& thresholds, DescAncestorChain& chain) const;
    bool ApplyIn(std::uint32_t key, float value, AppearanceChangeSet& target, std::uint32_t mode,
                 DescAncestorChain& chain) const;
    template <class F> void ForEachParent(DescAncestorChain& chain, F&& visit) const;
};

// The table queries for callers that hold only a table's id; each loads the table and
// releases it. All answer false when the table cannot be loaded.
namespace AppearanceTableAdaptor {
bool HasKey(std::uint32_t tableId, std::uint32_t key);
// Empties out first.
bool GetThresholds(std::uint32_t tableId, std::uint32_t key, std::vector<float>& out);
// The table's own value for the key (parents are not consulted); out unchanged when none.
bool GetKeyValue(std::uint32_t tableId, std::uint32_t key, std::uint32_t& out);
} // namespace AppearanceTableAdaptor

// Files the data-type-78 object cache (the first registration wins).
bool RegisterAppearanceTableType();
