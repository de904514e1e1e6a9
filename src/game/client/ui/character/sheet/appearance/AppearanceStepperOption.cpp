/*
 * Steps an integer option between two inclusive bounds and shows its number. Initialize takes the
 * starting value from the record or the entity and the upper bound from a compositing object.
 * Button presses and randomising change the current value, then Apply checks it, stores it,
 * reports it and updates the label.
 */
#include "game/client/ui/character/sheet/appearance/AppearanceStepperOption.h"

#include <limits>

#include "engine/client/render/compositor/ImageCompositor.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/random/Random.h"

std::int32_t WrapStep(std::int32_t current, std::int32_t delta, std::int32_t minimum, std::int32_t maximum)
{
    // The sum is made in 64 bits so that a step near the int32 limits can't overflow before the
    // bounds are tested.
    const std::int64_t next = std::int64_t{current} + delta;
    // Passing a bound lands on the opposite one, with no remainder carried over: in 0..4, 4 + 1
    // gives 0, and so does 3 + 5.
    if (next < minimum) return maximum;
    if (next > maximum) return minimum;
    return static_cast<std::int32_t>(next);
}

std::int32_t KeyedCountOf(std::uint32_t objectId, std::uint32_t key)
{
    ImageCompositor* object = GetDBObjectAs<ImageCompositor>(objectId);
    if (object == nullptr) return 0;
    const std::uint32_t count = object->GetLayerCount(key);
    // The count is copied out first, since the object must not be used once its reference is given
    // up.
    object->Release();
    // Capped because a larger unsigned count would turn negative in the cast and put the maximum
    // below the minimum.
    return count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(count);
}

void AppearanceStepperOption::Initialize(const PropertyValue& record, WorldEntity* entity)
{
    StoreRecord(record);
    const PropertyCollection* fields = RecordFields(record);
    if (fields == nullptr) return;
    BindEditedValue(*fields);
    if (m_value.GetType() == PropertyType::Int) m_value.GetInt(m_current);
    SetLabel(*fields, kLabel);
    PropertyValue current;
    // An entity value replaces the one taken from the record; if it can't be read as an int, the
    // option starts at 0.
    if (InqOptionEntityValue(entity, m_value.GetPropertyID(), current) && !current.GetInt(m_current)) m_current = 0;
    m_minimum = 0;
    std::uint32_t object = 0, key = 0;
    if (fields->GetUInt(kCountObjectKey, object) && fields->GetEnum(kCountKey, key)) m_maximum = KeyedCountOf(object, key);
    if (!fields->GetInt(kMinimumKey, m_minimum)) m_minimum = 0;
    Apply();
}

void AppearanceStepperOption::Apply()
{
    // An out-of-range value leaves the edited value and the label as they were, and no change is
    // reported.
    if (m_value.GetPropertyID() == 0 || m_current < m_minimum || m_current > m_maximum) return;
    if (m_value.GetType() == PropertyType::Int) m_value.SetInt(m_current);
    ReportChange();
    ShowStepNumber(*this, kValueLabel, m_minimum == 0 ? m_current + 1 : m_current);
}

void AppearanceStepperOption::Step(std::int32_t delta)
{
    m_current = WrapStep(m_current, delta, m_minimum, m_maximum);
    Apply();
}

void AppearanceStepperOption::Randomise()
{
    if (IsLocked()) return;
    m_current = RandomIntInRange(m_minimum, m_maximum);
    Apply();
}

int AppearanceStepperOption::HandleMessage(UIMessage& message)
{
    if (message.type == kPressed && message.targetId == kPrevious) Step(-1);
    else if (message.type == kPressed && message.targetId == kNext) Step(1);
    return AppearanceOptionElement::HandleMessage(message);
}
