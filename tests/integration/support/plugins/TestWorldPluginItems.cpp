/*
 * Builds the property collections, the picture map entry and the master definitions behind the
 * item, storage and skill data the test plug-in reads. Values go through a PropertyCollection, and
 * AddCollection turns each collection into data files appended to the layout.
 * SetPluginItemDefinition and AddPluginItemDefinitions share the same property ids, so the setter
 * used for an id has to agree with the type registered for it. AddTestWorldPluginItems writes the
 * ingredient, the bank record and the first skill, but not the stack item, whose collection is
 * filled elsewhere through SetPluginItemDefinition.
 */
#include "integration/support/plugins/TestWorldPluginItems.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/TestWorldScripts.h"

namespace testworld {

namespace {

// The collection's file, and the file its id maps to when that is another, as the game data keeps
// a property object under both.
void AddCollection(clcachetest::ClientSetLayout& layout, DID did, const PropertyCollection& values,
                   std::uint32_t dataVersion)
{
    // One file results when the id maps to InvalidDID or to itself, two when it maps to a
    // different id. The check against did keeps the same id from entering the layout twice.
    std::vector<DID> files = {did};
    const DID mapped = MapToPropertyObjectDID(did);
    if (mapped != InvalidDID && mapped != did) files.push_back(mapped);
    for (DID id : files) {
        datfiletest::BuildFile file;
        file.id = id;
        file.version = dataVersion;
        // The bytes are written anew for each id, because the writer takes the id along with the
        // values; both files carry the same values and data version.
        file.bytes = proptest::WriteDBProperties(id, values);
        layout.gameLogicFiles.push_back(std::move(file));
    }
}

} // namespace

// Sets the ten item values only. The definition's collection id is not stored, so the caller must
// file the collection under that id itself, as AddTestWorldPluginItems does with 0x79000201 for
// the ingredient.
void SetPluginItemDefinition(PropertyCollection& values, const PluginItemDefinition& item)
{
    using P = PluginItemProperties;
    values.SetEnum(P::kCategory, item.category);
    values.SetEnum(P::kQuality, item.quality);
    values.SetEnum(P::kDurability, item.durability);
    values.SetInt(P::kMaxQuantity, item.maxQuantity);
    values.SetBool(P::kMagic, item.magic);
    values.SetBool(P::kUnique, item.unique);
    // The four pictures are data ids held as plain unsigned integers, which is why the master
    // table registers them as UInt32.
    values.SetUInt(P::kUnderlay, item.underlay);
    values.SetUInt(P::kBackground, item.background);
    values.SetUInt(P::kShadow, item.shadow);
    values.SetUInt(P::kIcon, item.icon);
}

void AddPluginItemDefinitions(MasterProperty& table)
{
    using P = PluginItemProperties;
    const std::pair<std::uint32_t, PropertyType> definitions[] = {{P::kCategory, PropertyType::Enum},
                                                                  {P::kQuality, PropertyType::Enum},
                                                                  {P::kDurability, PropertyType::Enum},
                                                                  {P::kMaxQuantity, PropertyType::Int},
                                                                  {P::kMagic, PropertyType::Bool},
                                                                  {P::kUnique, PropertyType::Bool},
                                                                  {P::kUnderlay, PropertyType::UInt32},
                                                                  {P::kBackground, PropertyType::UInt32},
                                                                  {P::kShadow, PropertyType::UInt32},
                                                                  {P::kIcon, PropertyType::UInt32},
                                                                  {kSkillBaseCooldownProperty, PropertyType::Float}, {kItemWearStateProperty, PropertyType::Enum}};
    // An id the table already defines keeps its definition, so calling this again adds nothing.
    for (const auto& [id, type] : definitions)
        if (table.FindDefinition(id) == nullptr) table.AddDefinition(proptest::MakeDefinition(id, type));
}

void AddTestWorldPluginItems(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    PropertyCollection ingredient;
    SetPluginItemDefinition(ingredient, kPluginIngredientDefinition);
    AddCollection(layout, kPluginIngredientDefinition.collection, ingredient, dataVersion);
    // The record holds just the wear state, the value 2 under kItemWearStateProperty.
    PropertyCollection record;
    record.SetEnum(kItemWearStateProperty, kPluginBankWearState);
    AddCollection(layout, kPluginBankRecordProperties, record, dataVersion);
    layout.objectMapEntries.push_back({kPluginRareQualityKey, kPluginRareQualityImage});
    PropertyCollection skill;
    skill.SetFloat(kSkillBaseCooldownProperty, kPluginSkillBaseCooldown);
    AddCollection(layout, scripts::kTrainedSkills[0], skill, dataVersion);
}

} // namespace testworld
