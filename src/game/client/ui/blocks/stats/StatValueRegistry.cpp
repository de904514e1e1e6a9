/*
 * Keeps stat numbers in nested maps and recomputes derived ones when an input changes. A batch
 * notice fills m_pending; PumpPending works it off in time slices, resolves each property id to a
 * key and hands the value to OnValueNotice. That defines the key, then SetValue stores the number,
 * refreshes its displays and walks the dependents, for which ComputeValue rebuilds the numbers.
 * EnsureDefined has to run on a key first, because it makes the links this walk follows.
 */
#include "game/client/ui/blocks/stats/StatValueRegistry.h"

#include <algorithm>
#include <cstdio>

namespace {

StatValueRegistry* g_statValueRegistry = nullptr;

constexpr std::uint32_t kCappedStat = 16;
constexpr std::uint32_t kLongFormStatA = 13;

}  // namespace

StatValueRegistry::StatValueRegistry(StatRegistryServices& services) : m_services(services)
{
    // Only the first registry becomes the game's; a second one built meanwhile stays inert.
    if (g_statValueRegistry != nullptr) return;
    g_statValueRegistry = this;
    m_registered = true;
    for (std::uint32_t stat : m_services.ExcludedStats()) m_excluded.insert(stat);
}

StatValueRegistry::~StatValueRegistry()
{
    if (m_registered && g_statValueRegistry == this) {
        g_statValueRegistry = nullptr;
        m_services.SetUpdatesRequested(false);
    }
}

StatValueRegistry* StatValueRegistry::Current() { return g_statValueRegistry; }

// Lookup creates every missing level, so the result is never null and asking for an unknown key
// leaves a default record behind. The pointer stays valid while other records are added, since
// unordered_map does not move its elements.
StatValueRecord* StatValueRegistry::GetRecord(const StatKey& key)
{
    return &m_records[key.owner][key.stat][key.kind][key.subKey];
}

const StatNumber* StatValueRegistry::GetValue(const StatKey& key) { return &GetRecord(key)->value; }

std::vector<StatKey>* StatValueRegistry::GetDependents(const StatKey& key) { return &GetRecord(key)->dependents; }

std::size_t StatValueRegistry::RecordCount() const
{
    std::size_t count = 0;
    for (const auto& [owner, stats] : m_records)
        for (const auto& [stat, kinds] : stats)
            for (const auto& [kind, subs] : kinds) count += subs.size();
    return count;
}

void StatValueRegistry::AddDependent(const StatKey& on, const StatKey& dependent)
{
    GetRecord(on)->dependents.push_back(dependent);
}

// This neither defines the key nor sets a text: the display gets its first one at this key's next
// UpdateDisplays.
void StatValueRegistry::AddDisplay(const StatKey& key, StatDisplay* display)
{
    if (display != nullptr) GetRecord(key)->displays.push_back(display);
}

void StatValueRegistry::RemoveDisplay(StatDisplay* display)
{
    for (auto& [owner, stats] : m_records)
        for (auto& [stat, kinds] : stats)
            for (auto& [kind, subKeys] : kinds)
                for (auto& [subKey, record] : subKeys)
                    std::erase(record.displays, display);
}

const std::vector<std::uint32_t>& StatValueRegistry::SubKeys()
{
    if (!m_subKeysLoaded) {
        m_subKeys = m_services.SubKeys();
        m_subKeysLoaded = true;
    }
    return m_subKeys;
}

const StatFormula& StatValueRegistry::FormulaOf(std::uint32_t stat)
{
    auto it = m_formulas.find(stat);
    if (it == m_formulas.end()) it = m_formulas.emplace(stat, m_services.FormulaFor(stat)).first;
    return it->second;
}

std::optional<std::uint32_t> StatValueRegistry::PropertyIdOf(std::uint32_t stat, std::uint32_t subKey, std::uint32_t kind)
{
    if (kind == 2 || subKey == 0) return std::nullopt;
    auto& map = m_propertyIds[kind == 1 ? 1 : 0];
    if (auto bySub = map.find(subKey); bySub != map.end())
        if (auto byStat = bySub->second.find(stat); byStat != bySub->second.end()) return byStat->second;
    // A miss is not remembered and asks the services again next time; a hit fills both directions,
    // so ResolveProperty can then answer from its map.
    const auto id = m_services.PropertyIdFor(stat, subKey, kind == 0);
    if (!id) return std::nullopt;
    map[subKey][stat] = *id;
    m_keysByProperty[*id] = StatKey{0, stat, kind, subKey};
    return id;
}

std::optional<StatPropertyMeaning> StatValueRegistry::ResolveProperty(std::uint32_t propertyId)
{
    if (auto it = m_keysByProperty.find(propertyId); it != m_keysByProperty.end())
        return StatPropertyMeaning{it->second.stat, it->second.subKey, it->second.kind == 0};
    const auto meaning = m_services.MeaningOfProperty(propertyId);
    if (!meaning) return std::nullopt;
    const std::uint32_t kind = meaning->kind0 ? 0 : 1;
    m_propertyIds[kind][meaning->subKey][meaning->stat] = propertyId;
    m_keysByProperty[propertyId] = StatKey{0, meaning->stat, kind, meaning->subKey};
    return meaning;
}

// Works from the inputs up: each input is defined and linked to this key, then the key is
// computed. Kind 2 is tested before a formula, a formula before sub-key 0, and that before owner
// 0; ComputeValue must test in the same order, or it would read inputs that were never linked.
void StatValueRegistry::EnsureDefined(const StatKey& key)
{
    StatValueRecord* record = GetRecord(key);
    if (record == nullptr || record->initialized) return;
    // Marked before the recursion so a formula that names itself ends here.
    record->initialized = true;

    if (key.kind == 2) {
        const StatKey k0 = key.WithKind(0);
        const StatKey k1 = key.WithKind(1);
        EnsureDefined(k0);
        EnsureDefined(k1);
        AddDependent(k0, key);
        AddDependent(k1, key);
        ComputeValue(key);
        return;
    }

    const StatFormula formula = FormulaOf(key.stat);
    if (formula.hasBase) {
        std::vector<std::uint32_t> sources{formula.baseStat};
        for (const auto& term : formula.terms) sources.push_back(term.stat);
        for (std::uint32_t stat : sources) {
            // Only the stat changes, so a formula for owner 0 reads owner 0 totals instead of
            // adding the owners' results. With 10 / 2 for one owner and 20 / 8 for another, owner
            // 0 gets 30 / 10 = 3, not 5 + 2.5.
            const StatKey source = key.WithStat(stat);
            EnsureDefined(source);
            AddDependent(source, key);
        }
        ComputeValue(key);
        return;
    }

    if (key.subKey == 0) {
        const std::vector<std::uint32_t> subKeys = SubKeys();
        for (std::uint32_t sub : subKeys) {
            const StatKey part = key.WithSubKey(sub);
            EnsureDefined(part);
            AddDependent(part, key);
        }
        ComputeValue(key);
        return;
    }

    if (key.owner == 0) {
        ComputeValue(key);
        return;
    }

    // What is left is a raw number of one owner. The link to owner 0 comes before SetValue, which
    // propagates at once and so carries the typed zero into the total.
    AddDependent(key, key.WithOwner(0));
    if (const auto id = PropertyIdOf(key.stat, key.subKey, key.kind))
        SetValue(key, StatNumber::Zero(m_services.PropertyValueType(*id)));
}

void StatValueRegistry::Accumulate(StatNumber& total, const StatNumber& part, std::uint32_t stat, std::uint32_t owner)
{
    if (stat == kCappedStat) {
        const StatNumber before = total;
        total.CombineCapped(before, part, m_services.CombineCap(), owner != 0 && m_services.OwnerPrefersLarger(owner));
    } else {
        const StatNumber before = total;
        total.Add(before, part);
    }
}

// Reads the inputs as stored and does not refresh them, so they must be current. A raw number
// (kind 0 or 1, an owner, a sub-key, no formula) matches no case and stays as SetValue left it.
void StatValueRegistry::ComputeValue(const StatKey& key)
{
    StatValueRecord* record = GetRecord(key);
    if (record == nullptr) return;
    StatNumber v;

    if (key.kind == 2) {
        const StatNumber a = *GetValue(key.WithKind(0));
        const StatNumber b = *GetValue(key.WithKind(1));
        if (a.type == b.type) {
            v = StatNumber::Zero(a.type);
            if (key.stat == kCappedStat)
                v.CombineCapped(a, b, m_services.CombineCap(), key.owner != 0 && m_services.OwnerPrefersLarger(key.owner));
            else
                v.Add(a, b);
        }
        GetRecord(key)->value = v;
        return;
    }

    const StatFormula formula = FormulaOf(key.stat);
    if (formula.hasBase) {
        const StatNumber d = *GetValue(key.WithStat(formula.baseStat));
        std::vector<StatNumber> termValues;
        bool asFloat = false;
        for (const auto& term : formula.terms) {
            termValues.push_back(*GetValue(key.WithStat(term.stat)));
            if (term.operation == StatOperation::Divide || termValues.back().type == StatNumber::kFloat) asFloat = true;
        }
        // One division or one float term makes the result start as float; otherwise it starts in
        // the base's type.
        v = StatNumber::Zero(asFloat ? StatNumber::kFloat : d.type);
        v.Add(StatNumber::Zero(v.type), d);
        // Terms apply left to right without operator precedence, and the factor comes last: base
        // 10, add 6, divide by 4, factor 3 gives 16, then 4, then 12.
        for (std::size_t i = 0; i < formula.terms.size(); ++i) {
            const StatNumber before = v;
            v.Apply(formula.terms[i].operation, before, termValues[i]);
        }
        if (formula.factor != 1) {
            const StatNumber before = v;
            v.Multiply(before, StatNumber::Int(formula.factor));
        }
        GetRecord(key)->value = v;
        return;
    }

    if (key.subKey == 0) {
        // m_subKeys is read without loading it; EnsureDefined calls SubKeys() before it computes
        // such a total, and other callers have to see to that too.
        const std::vector<std::uint32_t> subKeys = m_subKeys;
        for (std::uint32_t sub : subKeys) {
            const StatNumber r = *GetValue(key.WithSubKey(sub));
            if (v.type == StatNumber::kNone) v.type = r.type;
            if (r.type != v.type) break;
            Accumulate(v, r, key.stat, key.owner);
        }
        GetRecord(key)->value = v;
        return;
    }

    if (key.owner == 0) {
        std::vector<std::uint32_t> owners;
        for (const auto& [owner, stats] : m_records)
            if (owner != 0) owners.push_back(owner);
        // The map has no fixed order; sorting makes the total repeatable, since the first typed
        // part sets its type and float sums depend on the order.
        std::sort(owners.begin(), owners.end());
        bool contributed = false;
        for (std::uint32_t owner : owners) {
            const StatNumber r = *GetValue(key.WithOwner(owner));
            contributed = true;
            if (v.type == StatNumber::kNone) v.type = r.type;
            if (r.type != v.type) break;
            Accumulate(v, r, key.stat, owner);
        }
        if (!contributed) {
            if (const auto id = PropertyIdOf(key.stat, key.subKey, key.kind))
                v = StatNumber::Zero(m_services.PropertyValueType(*id));
        }
        GetRecord(key)->value = v;
    }
}

// Takes raw numbers only, as a derived key would be overwritten at its next computation. True
// means that a flagged display showed a nonzero number here or in a dependent, not that the value
// was stored.
bool StatValueRegistry::SetValue(const StatKey& key, const StatNumber& value)
{
    if (key.kind > 1 || key.subKey == 0 || key.owner == 0) return false;
    if (FormulaOf(key.stat).hasBase) return false;
    StatValueRecord* record = GetRecord(key);
    if (record == nullptr) return false;
    // A non-numeric value still changes the record's type, but the old number stays and nothing is
    // shown or propagated.
    record->value.type = value.type;
    if (!value.IsNumeric()) return false;
    record->value.number = value.number;
    const bool shown = UpdateDisplays(key);
    // Runs before the two results are joined, because a short-circuit on shown would leave the
    // dependents stale.
    const bool propagated = Propagate(key);
    return shown || propagated;
}

bool StatValueRegistry::UpdateDisplays(const StatKey& key)
{
    StatValueRecord* record = GetRecord(key);
    if (record == nullptr || !record->value.IsNumeric()) return false;
    const StatNumber& n = record->value;
    std::optional<std::string> text;
    if (key.stat == kLongFormStatA || key.stat == kCappedStat) {
        if (n.type == StatNumber::kFloat) text = m_services.LongNumberText(n.number.f);
    } else {
        char buffer[32];
        if (n.type == StatNumber::kFloat) std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(n.number.f));
        else std::snprintf(buffer, sizeof buffer, "%d", n.number.i);
        text = buffer;
    }
    bool flagged = false;
    // The copy keeps the loop valid if a display's method adds or removes displays of this record.
    const std::vector<StatDisplay*> displays = record->displays;
    for (StatDisplay* display : displays) {
        display->SetStatText(text);
        flagged = display->GetChangeFlag() || flagged;
        display->SetChangeFlag(false);
    }
    // A change to zero is displayed and clears the flags but does not count, so it does not set
    // off the change callbacks by itself.
    return flagged && !n.IsZero();
}

bool StatValueRegistry::Propagate(const StatKey& key)
{
    std::vector<StatKey> path;
    return PropagateOnPath(key, path);
}

bool StatValueRegistry::PropagateOnPath(const StatKey& key, std::vector<StatKey>& path)
{
    // A dependent already on the path would recurse for ever (a formula naming itself, directly or
    // through others); one reached again by another route (a diamond) still recomputes.
    path.push_back(key);
    bool result = false;
    const std::vector<StatKey> dependents = GetRecord(key)->dependents;
    std::vector<StatKey> visit;
    // All direct dependents are recomputed before any of them is followed further: if A feeds B
    // and C, and both feed D, then D first sees B and C both new.
    for (const StatKey& d : dependents) {
        // Owner 0 is refreshed beside each dependent, so the all-owners number follows even if
        // EnsureDefined never ran on it.
        for (const StatKey& target : {d, d.WithOwner(0)}) {
            if (std::find(path.begin(), path.end(), target) != path.end()) continue;
            ComputeValue(target);
            result = UpdateDisplays(target) || result;
        }
    }
    for (const StatKey& d : dependents) {
        for (const StatKey& target : {d, d.WithOwner(0)}) {
            if (std::find(path.begin(), path.end(), target) != path.end()) continue;
            result = PropagateOnPath(target, path) || result;
        }
    }
    path.pop_back();
    return result;
}

void StatValueRegistry::OnBatchNotice(const PendingMap& batch)
{
    m_services.SetUpdatesRequested(true);
    if (&batch != &m_pending) m_pending = batch;
}

void StatValueRegistry::OnValueNotice(std::uint32_t owner, std::uint32_t stat, std::uint32_t subKey, bool kind0,
                                      const StatNumber& value)
{
    const StatKey key{owner, stat, kind0 ? 0u : 1u, subKey};
    EnsureDefined(key);
    if (!SetValue(key, value)) return;
    // One-shot: each list registers again after its next batch.
    const auto callbacks = std::move(m_changeCallbacks);
    // Emptied before the calls, so a callback that registers again waits for the next change and
    // is not run in this loop.
    m_changeCallbacks.clear();
    for (const auto& [fn, element] : callbacks) fn(element);
}

void StatValueRegistry::PumpPending()
{
    const double start = m_services.Now();
    while (!m_pending.empty()) {
        auto owner = m_pending.begin();
        PropertyBatch& properties = owner->second;
        std::size_t done = 0;
        bool outOfTime = false;
        while (done < properties.size()) {
            const auto [propertyId, value] = properties[done];
            ++done;
            if (const auto meaning = ResolveProperty(propertyId))
                OnValueNotice(owner->first, meaning->stat, meaning->subKey, meaning->kind0, value);
            // The clock is read after each property, so a call with properties left finishes at
            // least one, however slow it is.
            if (m_services.Now() - start > kSliceSeconds) {
                outOfTime = true;
                break;
            }
        }
        // Finished properties go in one erase from the front: if time ends after 2 of 5, the next
        // call starts with the third.
        properties.erase(properties.begin(), properties.begin() + static_cast<std::ptrdiff_t>(done));
        if (properties.empty()) m_pending.erase(owner);
        // Updates stay requested here. If time ran out on the very last property, the next call
        // finds the map empty, skips the loop and runs the callbacks below.
        if (outOfTime) return;
    }
    // Batch callbacks stay registered, unlike change callbacks; the copy lets one remove itself
    // while the loop runs.
    const auto callbacks = m_batchCallbacks;
    for (const auto& [fn, element] : callbacks) fn(element);
    m_services.SetUpdatesRequested(false);
}

void StatValueRegistry::AddBatchCallback(Callback fn, void* element) { m_batchCallbacks.emplace_back(fn, element); }

void StatValueRegistry::RemoveBatchCallback(Callback fn, void* element)
{
    for (auto it = m_batchCallbacks.rbegin(); it != m_batchCallbacks.rend(); ++it) {
        if (it->first == fn && it->second == element) {
            // base() of a reverse iterator points one past its element, hence the step. Only the
            // latest matching registration goes: A, B, A becomes A, B.
            m_batchCallbacks.erase(std::next(it).base());
            return;
        }
    }
}

void StatValueRegistry::AddChangeCallback(Callback fn, void* element) { m_changeCallbacks.emplace_back(fn, element); }

void StatValueRegistry::RemoveChangeCallbacks(void* element)
{
    // Matches by element alone, so all functions registered for it go at once.
    std::erase_if(m_changeCallbacks, [element](const auto& entry) { return entry.second == element; });
}
