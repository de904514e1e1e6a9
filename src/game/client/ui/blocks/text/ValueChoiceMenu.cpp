/*
 * Fills a menu with labelled numbers taken from a data record. Initialize runs the base step and
 * then AppendChoices, which finds the mapped record and passes its array to AppendChoicesFrom.
 * CollectChoices filters the array into label and number pairs without touching the menu, and each
 * pair then becomes an item carrying its number as a property.
 */
#include "game/client/ui/blocks/text/ValueChoiceMenu.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"

namespace {

// The choice's label: 0x10002484 when it has one (empty when that is no text), else 0x10000EB8.
bool ReadLabel(const PropertyCollection& choice, StringInfo& out)
{
    PropertyValue label;
    if (choice.Get(ValueChoiceMenu::kLabel, label)) {
        if (label.GetType() != PropertyType::StringInfo || !label.GetStringInfo(out)) out = StringInfo();
        // True means the first label property was present, so one of the wrong type blocks the
        // fallback instead of leading to it.
        return true;
    }
    return choice.GetStringInfo(ValueChoiceMenu::kFallbackLabel, out);
}

bool IsExcluded(const PropertyCollection& choice)
{
    PropertyValue bits;
    std::uint64_t word = 0;
    // The whole word is compared, not one bit: 0x20000 excludes the choice, while 0x20001 does
    // not.
    return choice.Get(ValueChoiceMenu::kExclusionBits, bits) && bits.GetType() == PropertyType::Bitfield64 &&
           bits.GetBitfield64(word) && word == ValueChoiceMenu::kExcludedValue;
}

} // namespace

ValueChoiceMenu::~ValueChoiceMenu() = default;

void ValueChoiceMenu::Initialize()
{
    // The base goes first so that the items it makes stand above the appended ones.
    UIElement_Menu::Initialize();
    AppendChoices();
}

std::uint32_t ValueChoiceMenu::AppendChoices()
{
    DID mapped = InvalidDID;
    LookupMappedDID(mapped, kRecordKey, kRecordMap);
    // Only a property object (data type 69) maps to a record.
    if (mapped == InvalidDID || MapToPropertyObjectDID(mapped) == InvalidDID) return 0;
    DBPropertiesRef record;
    PropertyValue choices;
    if (!record.SetDataID(mapped) || !record.Inq(kChoices, choices)) return 0;
    return AppendChoicesFrom(choices);
}

// Nothing here removes earlier items, so each call adds to those already in the menu.
std::uint32_t ValueChoiceMenu::AppendChoicesFrom(const PropertyValue& choices)
{
    std::uint32_t made = 0;
    for (const auto& [label, number] : CollectChoices(choices))
        if (UIElement* item = AppendItem(label)) {
            item->SetFloatProperty(kItemNumber, number);
            // Counts items really created, which can be fewer than the choices collected when
            // AppendItem returns null.
            ++made;
        }
    return made;
}

std::vector<std::pair<StringInfo, float>> ValueChoiceMenu::CollectChoices(const PropertyValue& choices)
{
    std::vector<std::pair<StringInfo, float>> out;
    std::uint32_t count = 0;
    if (choices.GetType() != PropertyType::Array || !choices.GetArraySize(count)) return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!choices.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* choice = element.GetSubCollection();
        if (choice == nullptr) continue;
        StringInfo label;
        // A choice needs a label that is both found and resolvable, since it would otherwise
        // become an item without readable text.
        if (!ReadLabel(*choice, label) || !label.Resolve(true, false)) continue;
        if (IsExcluded(*choice)) continue;
        PropertyValue number;
        float value = 0.0f;
        // Zero is accepted and -1 is dropped; an integer property is dropped too, whatever its
        // value.
        if (!choice->Get(kNumber, number) || number.GetType() != PropertyType::Float || !number.GetFloat(value) ||
            value < 0.0f)
            continue;
        out.emplace_back(label, value);
    }
    return out;
}
