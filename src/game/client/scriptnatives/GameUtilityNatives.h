// The value functions behind the static utility natives of the game layer (classes 399, 416,
// 425, 426, 451 and 1884), callable from native code as well.
#pragma once

#include <cstdint>
#include <span>

#include "core/string/RefString.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/property/PropertyType.h"

class PropertyValue;

// Inverse hyperbolic tangent: NaN below -1, -infinity and +infinity within one epsilon of -1
// and 1, the series near 0 (so a tiny argument comes back exactly).
double AtanhDouble(double x);
float AtanhFloat(float x);
// Set bits of the 64-bit value given as two halves.
std::int32_t CountBits64(std::uint32_t low, std::uint32_t high);
// The value of enumeration 0x100002A7 as the id the game UI shows (0x100000EE for anything
// unknown).
std::uint32_t MapDifficultyEnum(std::uint32_t value);
// The same for the quality of the property object of a data id: only a type-69 id names one
// (its type-50 collection); 0x100000EE when there is none or nothing loads.
std::uint32_t GetDataQualityStyle(std::uint32_t did);
// Copies property id of the property collection of the data id (type 50, or 69 mapped onto
// 50) into out; false when the collection or the property is missing.
bool InqDBObjectProperty(std::uint32_t did, PropertyID id, PropertyValue& out);

std::span<const interp_natives::NativeRow> GameUtilityNativeRows();

// --- Small value functions of single game natives -------------------------------------------

class PropertyCollection;
struct ScriptObject;

// Where a property that a collection lacks is asked for next: the owner of the fallback
// objects installs it (null: nothing is found there).
using PropertyFallbackQuery = bool (*)(const ScriptObject* fallback, PropertyID id, PropertyValue& out);
void SetPropertyFallbackQuery(PropertyFallbackQuery query) noexcept;
bool HasPropertyFallbackQuery() noexcept;
PropertyFallbackQuery GetPropertyFallbackQuery() noexcept;
// The id from the collection, else from the fallback object.
bool LookupWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                        PropertyValue& out);
// The same, true only when the value found has the kind asked for (text: when GetText gave one).
bool LookupBoolWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                            bool& out);
bool LookupUIntWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                            std::uint32_t& out);
bool LookupFloatWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                             float& out);
bool LookupIntWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                           std::int32_t& out);
bool LookupTextWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                            RefWString& out);

// Integer property 0x10001011 (or another integer property) of a world object, 1 when it has
// none.
std::int32_t GetIntPropertyOrOne(void* object, PropertyID id = 0x10001011);
// A record {InstanceID, word}: a valid id with the word 0, or with a word other than 0.
bool RecordHasIdWithoutValue(std::uint64_t id, std::uint32_t word, std::uint64_t invalidId);
bool RecordHasIdAndValue(std::uint64_t id, std::uint32_t word, std::uint64_t invalidId);
