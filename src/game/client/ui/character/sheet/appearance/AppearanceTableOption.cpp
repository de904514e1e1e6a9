/*
 * Steps through the float values that an appearance table lists for one key. Initialize reads the
 * entity's present value, and Load fetches the list and finds that value's index in it. Stepping
 * and randising move only the index; Apply turns it into a float, builds the entry to be reported
 * and updates the label. WrapStep is shared with the stepper option.
 */
#include "game/client/ui/character/sheet/appearance/AppearanceTableOption.h"

#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/random/Random.h"
#include "game/client/entity/GamePropertyServices.h"
#include "game/client/ui/character/sheet/appearance/AppearanceStepperOption.h"

float EntityAppearanceValue(WorldEntity* entity, std::uint32_t tableId, std::uint32_t key)
{
    // The appearance list is the entity's keyed list: the table is an entry's key, the key its kind.
    return game_properties::GetKeyedListValue(entity, tableId, key);
}

AppearanceTableOption::~AppearanceTableOption()
{
    m_values.reset();
    m_valueList.clear();
}

void AppearanceTableOption::Initialize(const PropertyValue& record, WorldEntity* entity)
{
    StoreRecord(record);
    const PropertyCollection* fields = RecordFields(record);
    if (fields == nullptr) return;
    std::uint32_t key = 0, table = 0;
    fields->GetEnum(kKeyKey, key);
    fields->GetUInt(kTableKey, table);
    SetLabel(*fields, kLabel);
    // The entity's value and the variant must be read before Load, which matches the value against
    // the list and, through Apply, writes both into the entry.
    m_currentValue = EntityAppearanceValue(entity, table, key);
    // The variant counts as present only if both its enum and its ID can be read.
    if (fields->GetEnum(kVariantEnumKey, m_variantEnum)) m_hasVariant = fields->GetUInt(kVariantIdKey, m_variantId);
    Load(table, key);
}

bool AppearanceTableOption::Load(std::uint32_t tableId, std::uint32_t key)
{
    m_tableId = tableId;
    m_key = key;
    // State from an earlier load is cleared first, so a failed lookup leaves a count of 0, on
    // which Apply, Step and Randomise do nothing.
    m_valueList.clear();
    m_values.reset();
    m_count = 0;
    m_maximumIndex = -1;
    m_currentIndex = 0;
    std::vector<float> values;
    if (!AppearanceTableAdaptor::HasKey(tableId, key) || !AppearanceTableAdaptor::GetThresholds(tableId, key, values))
        return false;
    m_valueList.assign(values.begin(), values.end());
    m_count = static_cast<std::uint32_t>(m_valueList.size());
    m_minimumIndex = 0;
    m_maximumIndex = static_cast<std::int32_t>(m_count) - 1;
    m_values = std::make_unique<float[]>(m_count);
    std::int32_t i = 0;
    for (float v : m_valueList) {
        m_values[i] = v;
        // Exact float comparison: values 0, 0.25 and 0.5 with a current 0.25 select index 1,
        // labelled 2. If a value is listed twice the later index wins; with no match the index
        // stays 0, so Apply takes the first value.
        if (m_currentValue != kNoValue && v == m_currentValue) m_currentIndex = i;
        ++i;
    }
    Apply();
    return true;
}

void AppearanceTableOption::Apply()
{
    if (m_count == 0 || m_currentIndex < m_minimumIndex || m_currentIndex > m_maximumIndex) return;
    m_currentValue = m_values[m_currentIndex];
    // The entry is built anew on each change, so it holds just the fields set here.
    m_value = PropertyValue(kEntry);
    if (PropertyCollection* entry = m_value.GetWritableSubCollection()) {
        entry->SetEnum(kEntryKey, m_key);
        entry->SetUInt(kEntryTable, m_tableId);
        entry->SetFloat(kEntryValue, m_currentValue);
        if (m_hasVariant) {
            entry->SetUInt(kEntryVariantId, m_variantId);
            entry->SetEnum(kEntryVariantEnum, m_variantEnum);
        }
    }
    ReportChange();
    ShowStepNumber(*this, kValueLabel, m_currentIndex + 1);
}

void AppearanceTableOption::Step(std::int32_t delta)
{
    // An empty list has a maximum index of -1, so there is no valid index to wrap to.
    if (m_count == 0) return;
    m_currentIndex = WrapStep(m_currentIndex, delta, m_minimumIndex, m_maximumIndex);
    Apply();
}

void AppearanceTableOption::Randomise()
{
    if (IsLocked() || m_count == 0) return;
    m_currentIndex = RandomIntInRange(m_minimumIndex, m_maximumIndex);
    Apply();
}

int AppearanceTableOption::HandleMessage(UIMessage& message)
{
    if (message.type == kPressed && message.targetId == kPrevious) Step(-1);
    else if (message.type == kPressed && message.targetId == kNext) Step(1);
    return AppearanceOptionElement::HandleMessage(message);
}
