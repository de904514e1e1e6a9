// The game-wide definition objects: single property objects found through the DID maps (map
// selector 10) whose list properties become look-up tables on first use, and the getters that
// read tuning values from definition holders.
//
// Every class is a DBPropertiesRef loaded at construction from its mapped key. A table is built
// when it is empty and a caller needs it; a missing list leaves it as it was, so it is asked
// again. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/state/data/DefinitionTables.h"

class WorldEntity;

inline constexpr std::uint32_t kDefinitionMapSelector = 10;

// A definition holder with the enumeration values of its list 0x10003087, read on first use.
class DefinitionListHolder : public DBPropertiesRef {
public:
    DefinitionListHolder() = default;
    // When 0x10003087 is present, its values (ListToEnumBuffer).
    void LoadValues();
    const Buffer<std::uint32_t>& Values() const noexcept { return m_values; }
    bool HasValue(std::uint32_t value) const;

private:
    Buffer<std::uint32_t> m_values;
};

// Holder i from element i: a DataID (type 20) other than the invalid one; any other element
// leaves holder i empty and makes the answer false. out always gets the list's count.
bool ListToHolders(const PropertyValue& list, std::vector<DefinitionListHolder>& out);

using DefinitionGroupTable = HashTable<HashMapNode<std::uint32_t, std::vector<DefinitionListHolder>>>;
using DefinitionValueSet = std::unordered_set<std::uint32_t>;
// Rows keyed by an enumeration whose value is a list of DataIDs (ListToHolders must answer true).
bool ListToGroupTable(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionGroupTable& out);

class EncounterDefinitions : public DBPropertiesRef {
public:
    static constexpr std::uint32_t kMappedKey = 0x10000182;
    EncounterDefinitions() : DBPropertiesRef(kMappedKey, kDefinitionMapSelector) {}

    void BuildEncounterByQuest();
    // Both tables of list 0x10005C18.
    void BuildKindTablesA();
    void BuildKindTableB();

    DefinitionWordTable encounterByQuest;
    DefinitionIntTable intByKindA;
    DefinitionWordTable kindByKindA;
    DefinitionWordTable kindByKindB;
};

class KeyedIntDefinitions : public DBPropertiesRef {
public:
    static constexpr std::uint32_t kMappedKey = 0x10000005;
    KeyedIntDefinitions() : DBPropertiesRef(kMappedKey, kDefinitionMapSelector) {}

    void BuildIntByKind();
    // Builds the table when it is empty.
    bool Find(std::uint32_t kind, std::int32_t& out);

    DefinitionIntTable intByKind;
};

class DefinitionGroups : public DBPropertiesRef {
public:
    static constexpr std::uint32_t kMappedKey = 0x100000FE;
    DefinitionGroups() : DBPropertiesRef(kMappedKey, kDefinitionMapSelector) {}

    void BuildGroups();
    // Holder DataID -> group key; the first group of a holder wins.
    void BuildReverseIndex();
    // The first holder of the group whose values contain value (values loaded when empty, so an
    // empty holder is asked again next time); the invalid DataID when none does.
    DID FindHolderWithValue(std::uint32_t group, std::uint32_t value);
    // Every value of every holder of the group, each once; cached per group.
    const DefinitionValueSet& GetValueSet(std::uint32_t group);

    DefinitionGroupTable groups;
    DefinitionWordTable groupOfHolder;
    std::unordered_map<std::uint32_t, DefinitionValueSet> valueSetCache;
};

class ScaledValueDefinitions : public DBPropertiesRef {
public:
    static constexpr std::uint32_t kMappedKey = 0x1000014F;
    ScaledValueDefinitions() : DBPropertiesRef(kMappedKey, kDefinitionMapSelector) {}
};

// The game script function 0x06910001: the definition it names for a value, InvalidDID when
// it names none. The script layer installs it at start-up.
using DefinitionForValueCall = DID (*)(std::int32_t value);
void SetDefinitionForValueCall(DefinitionForValueCall call) noexcept;
bool HasDefinitionForValueCall() noexcept;

// The plain holder of the family: empty, or holding the definition the game script names for a
// value (empty too when no call is installed or the script names none).
class PlainDefinitionHolder : public DBPropertiesRef {
public:
    PlainDefinitionHolder() = default;
    explicit PlainDefinitionHolder(std::int32_t value);
};

// --- Getters on definition holders (the fallback when absent or of another type) ------------

// The type's factor (types 4 to 7); 1.0 for other types without a look-up.
float GetTypeFactor(const DBPropertiesRef& holder, std::uint32_t type);
// The type's base (1.0 when absent) plus the entity's float named by the type's bonus id.
float GetTypeValueForEntity(const DBPropertiesRef& holder, WorldEntity* entity, std::uint32_t type);
std::uint32_t GetKindValue(const DBPropertiesRef& holder);
std::uint32_t GetBonusPropertyId(const DBPropertiesRef& holder);
std::int32_t GetBaseLimit(const DBPropertiesRef& holder);
// base + the entity's bonus, never above the base and never below the floor.
std::int32_t GetEffectiveLimit(const DBPropertiesRef& holder, WorldEntity* entity);
// The same rule over values already read (hasBonusId false: the base alone).
std::int32_t ComputeEffectiveLimit(std::int32_t base, bool hasBonusId, std::int32_t bonus, std::int32_t floor);
float GetSpan(const DBPropertiesRef& holder);
float GetHeight(const DBPropertiesRef& holder);
std::int32_t GetIntC(const DBPropertiesRef& holder);
// The DataID at index level - 1 of list 0x100063B9 for the world's level 0x100063B7.
DID GetEntryForWorldLevel(const DBPropertiesRef& holder);
DID EntryForLevel(const PropertyValue& list, std::int32_t level);
// The box a holder's span and height give around a position; false (out unchanged) without one.
bool GetFootprint(const DBPropertiesRef& holder, const Vec3* position, Vec3& minimum, Vec3& maximum);
// The box the definition of the entity's description gives around a point; false without an
// entity or a definition that loads.
bool GetEntityFootprint(WorldEntity* entity, const Vec3& at, Vec3& minimum, Vec3& maximum);
