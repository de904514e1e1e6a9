// The single keeper of the numbers the stat panels show. Each number is addressed by a StatKey
// (owner, stat, kind, sub-key) and kept with the texts that show it and the keys computed from it.
// Raw numbers arrive as property values of an owner; game scripts map each property to its key;
// derived numbers (formula stats, totals over sub-keys or owners, and kind 2 combined from kinds 0
// and 1) are recomputed whenever one they depend on changes. Batches are worked off in 25 ms slices.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/client/ui/blocks/stats/StatNumber.h"

struct StatKey {
    std::uint32_t owner = 0;  // 0 stands for all owners together
    std::uint32_t stat = 0;
    std::uint32_t kind = 0;  // 0, 1, or 2 combined from 0 and 1
    std::uint32_t subKey = 0;  // 0 = no sub-key

    StatKey WithOwner(std::uint32_t o) const { return {o, stat, kind, subKey}; }
    StatKey WithKind(std::uint32_t k) const { return {owner, stat, k, subKey}; }
    StatKey WithSubKey(std::uint32_t s) const { return {owner, stat, kind, s}; }
    StatKey WithStat(std::uint32_t s) const { return {owner, s, kind, subKey}; }
    bool operator==(const StatKey&) const = default;
};

// A text element showing one number. Its flag is the element's "count this change" mark: reading
// it tells whether a visible change should reach the value-change callbacks.
class StatDisplay {
public:
    virtual ~StatDisplay() = default;
    // variable is the number's text; nullopt sets the token without a variable.
    virtual void SetStatText(const std::optional<std::string>& variable) = 0;
    virtual bool GetChangeFlag() const = 0;
    virtual void SetChangeFlag(bool value) = 0;
};

struct StatFormula {
    struct Term {
        std::uint32_t stat = 0;
        StatOperation operation = StatOperation::Add;
    };
    bool hasBase = false;
    std::uint32_t baseStat = 0;
    std::int32_t factor = 1;
    std::vector<Term> terms;
};

struct StatPropertyMeaning {
    std::uint32_t stat = 0;
    std::uint32_t subKey = 0;
    bool kind0 = true;
};

// What the registry asks of the game: the scripts of the stat package, the sub-key enumeration, the
// master data and the frame's update requests.
class StatRegistryServices {
public:
    virtual ~StatRegistryServices() = default;
    virtual double Now() = 0;
    virtual std::vector<std::uint32_t> ExcludedStats() = 0;
    virtual std::vector<std::uint32_t> SubKeys() = 0;
    // The stat's formula bag parsed; an empty formula when the script gives none.
    virtual StatFormula FormulaFor(std::uint32_t stat) = 0;
    virtual std::optional<std::uint32_t> PropertyIdFor(std::uint32_t stat, std::uint32_t subKey, bool kind0) = 0;
    virtual std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t propertyId) = 0;
    // The value type (StatNumber::kFloat, kInt, or another) of a stat property.
    virtual std::uint32_t PropertyValueType(std::uint32_t propertyId) = 0;
    virtual float CombineCap() = 0;
    virtual bool OwnerPrefersLarger(std::uint32_t owner) = 0;
    // Text of a float in the long number form, used by stats 13 and 16.
    virtual std::string LongNumberText(float value) = 0;
    virtual void SetUpdatesRequested(bool requested) = 0;
};

struct StatValueRecord {
    std::vector<StatDisplay*> displays;
    StatNumber value;
    std::vector<StatKey> dependents;
    bool initialized = false;
};

class StatValueRegistry {
public:
    using Callback = void (*)(void* element);
    using PropertyBatch = std::vector<std::pair<std::uint32_t, StatNumber>>;  // property id -> value, in order
    using PendingMap = std::map<std::uint32_t, PropertyBatch>;  // owner -> its properties

    static constexpr double kSliceSeconds = 0.025;

    explicit StatValueRegistry(StatRegistryServices& services);
    ~StatValueRegistry();
    StatValueRegistry(const StatValueRegistry&) = delete;
    StatValueRegistry& operator=(const StatValueRegistry&) = delete;

    static StatValueRegistry* Current();
    bool IsCurrent() const { return Current() == this; }

    StatValueRecord* GetRecord(const StatKey& key);
    const StatNumber* GetValue(const StatKey& key);
    std::vector<StatKey>* GetDependents(const StatKey& key);
    void EnsureDefined(const StatKey& key);
    bool SetValue(const StatKey& key, const StatNumber& value);
    void ComputeValue(const StatKey& key);
    bool UpdateDisplays(const StatKey& key);
    bool Propagate(const StatKey& key);
    std::optional<StatPropertyMeaning> ResolveProperty(std::uint32_t propertyId);
    void AddDisplay(const StatKey& key, StatDisplay* display);
    // A display that goes away leaves every record it was added to.
    void RemoveDisplay(StatDisplay* display);
    // The sub-key enumeration's values, in its order (loaded once).
    const std::vector<std::uint32_t>& SubKeys();

    bool IsExcluded(std::uint32_t stat) const { return m_excluded.count(stat) != 0; }

    // Notices from the server: a batch owner -> properties, and one value.
    void OnBatchNotice(const PendingMap& batch);
    void OnValueNotice(std::uint32_t owner, std::uint32_t stat, std::uint32_t subKey, bool kind0, const StatNumber& value);
    void PumpPending();
    bool HasPending() const { return !m_pending.empty(); }

    void AddBatchCallback(Callback fn, void* element);
    void RemoveBatchCallback(Callback fn, void* element);
    // Value-change callbacks run once, at the next visible change.
    void AddChangeCallback(Callback fn, void* element);
    void RemoveChangeCallbacks(void* element);

    std::size_t RecordCount() const;
    // The program clock the registry slices its work by; the lists that build in slices share it.
    double Now() { return m_services.Now(); }

private:
    using SubKeyMap = std::unordered_map<std::uint32_t, StatValueRecord>;
    using KindMap = std::unordered_map<std::uint32_t, SubKeyMap>;
    using StatMap = std::unordered_map<std::uint32_t, KindMap>;
    using OwnerMap = std::unordered_map<std::uint32_t, StatMap>;

    const StatFormula& FormulaOf(std::uint32_t stat);
    std::optional<std::uint32_t> PropertyIdOf(std::uint32_t stat, std::uint32_t subKey, std::uint32_t kind);
    void AddDependent(const StatKey& on, const StatKey& dependent);
    bool PropagateOnPath(const StatKey& key, std::vector<StatKey>& path);
    void Accumulate(StatNumber& total, const StatNumber& part, std::uint32_t stat, std::uint32_t owner);

    StatRegistryServices& m_services;
    std::vector<std::pair<Callback, void*>> m_batchCallbacks;
    std::vector<std::pair<Callback, void*>> m_changeCallbacks;
    OwnerMap m_records;
    std::unordered_map<std::uint32_t, StatFormula> m_formulas;
    // sub-key -> stat -> property id, for kind 0 and for kind 1
    std::unordered_map<std::uint32_t, std::unordered_map<std::uint32_t, std::uint32_t>> m_propertyIds[2];
    std::unordered_map<std::uint32_t, StatKey> m_keysByProperty;
    std::unordered_set<std::uint32_t> m_excluded;
    PendingMap m_pending;
    std::vector<std::uint32_t> m_subKeys;
    bool m_subKeysLoaded = false;
    bool m_registered = false;
};
