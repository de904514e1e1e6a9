/*
 * Turns the numbers of a watched entity into a fill fraction, two whole numbers for the text and
 * tooltip, and the meter's visibility. ApplyProperty decides which property ids the watcher
 * listens to, and Rebind decides which entity. EntityUpdate leads to Refresh, which reads the
 * values afresh and hands them to SetRange, which in turn calls ShowValueText and
 * ShowValueTooltip. m_fixedRange switches both the listening and the reading from entity limits to
 * the two stored integers. Paths that end without a usable value go through SetHasValue(false).
 */
#include "game/client/ui/blocks/entity/watched/EntityPropertyMeterElement.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/InterpArithmetic.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"

EntityPropertyMeterElement::EntityPropertyMeterElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Meter(layout, desc)
{
    m_watcher.AddClient(this);
}

EntityPropertyMeterElement::~EntityPropertyMeterElement()
{
    // The destructor body runs before m_watcher is destroyed, so the client is removed while both
    // objects still exist.
    m_watcher.RemoveClient(this);
}

void EntityPropertyMeterElement::SetFixedRange(PropertyID current, std::int32_t minimum, std::int32_t maximum)
{
    // The range fields are set before the property, so that an ApplyProperty run by that set
    // already sees the fixed range and listens to the current property alone.
    m_fixedMin = minimum;
    m_fixedRange = true;
    m_fixedMax = maximum;
    SetEnumProperty(kCurrentProperty, current);
}

void EntityPropertyMeterElement::PlayerReady(WorldEntity*)
{
    Rebind();
}

void EntityPropertyMeterElement::EntityLeft(WorldEntity*)
{
    m_leaving = true;
}

void EntityPropertyMeterElement::EntityUpdate(InstanceID, WorldEntity*)
{
    // The flag covers one update. Without it Refresh could still find the leaving entity by its id
    // and show its values; clearing it lets the next update read normally.
    if (m_leaving) {
        m_leaving = false;
        SetHasValue(false);
        return;
    }
    Refresh();
}

void EntityPropertyMeterElement::Rebind()
{
    bool player = false;
    if (!GetBoolProperty(kWatchPlayer, player)) player = false;
    std::uint32_t link = 0;
    if (!GetEnumProperty(kPlayerLink, link)) link = 0;
    // The two ways of choosing an entity exclude each other, so each branch empties the other one
    // before setting its own. If no player id is filled in, the invalid id is passed on, and
    // PlayerReady runs this again later.
    if (player) {
        m_watcher.SetTrackingProperty(0);
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        m_watcher.SetWatchedId(id);
    } else {
        m_watcher.SetWatchedId(kInvalidEntityInstanceID);
        m_watcher.SetTrackingProperty(link);
    }
}

void EntityPropertyMeterElement::ApplyProperty(const PropertyValue& value)
{
    // The base class goes first, because the ids below are read back from the element's properties
    // and not from the value passed in.
    UIElement_Meter::ApplyProperty(value);
    std::uint32_t maximum = 0, current = 0, minimum = 0;
    GetEnumProperty(kMaximumProperty, maximum);
    GetEnumProperty(kCurrentProperty, current);
    GetEnumProperty(kMinimumProperty, minimum);
    switch (value.GetPropertyID()) {
    case kMaximumProperty:
    case kCurrentProperty:
        if (!m_fixedRange) {
            m_watcher.ClearProperties();
            // Maximum and current are listened to as a pair. While a layout is being applied, the
            // first of the two to arrive finds the other still 0 and adds neither; the second adds
            // both.
            if (maximum != 0 && current != 0) {
                m_watcher.AddProperty(maximum);
                m_watcher.AddProperty(current);
            }
            // ClearProperties dropped the minimum as well, so it has to be added again here.
            if (minimum != 0) m_watcher.AddProperty(minimum);
        } else if (value.GetPropertyID() == kCurrentProperty) {
            m_watcher.ClearProperties();
            if (current != 0) m_watcher.AddProperty(current);
        }
        break;
    case kMinimumProperty:
        if (!m_fixedRange && minimum != 0) m_watcher.AddProperty(minimum);
        break;
    case kValueChild:
    case kShowValueText:
    case kValueFormat:
    case kUseDefault:
    case kTooltipFormat:
    case kShowTooltip:
        Refresh();
        break;
    case kPlayerLink:
    case kWatchPlayer:
        Rebind();
        break;
    default:
        break;
    }
}

void EntityPropertyMeterElement::Refresh()
{
    const InstanceID id = m_watcher.GetWatchedId();
    // The entity is looked up by id on each refresh, so no pointer to it is kept between updates.
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
    if (entity == nullptr) {
        SetHasValue(false);
        return;
    }
    std::uint32_t maximumId = 0, currentId = 0;
    GetEnumProperty(kMaximumProperty, maximumId);
    GetEnumProperty(kCurrentProperty, currentId);
    // A fixed range stands in for the maximum property, but a current property is needed in both
    // modes.
    if (!((maximumId != 0 || m_fixedRange) && currentId != 0)) {
        SetHasValue(false);
        return;
    }
    PropertyValue maximumValue;
    if (!m_fixedRange && !EntityProperties::Inq(entity, maximumId, maximumValue)) {
        SetHasValue(false);
        return;
    }
    PropertyValue currentValue;
    if (!EntityProperties::Inq(entity, currentId, currentValue)) {
        // A current value the entity lacks may fall back to the property's default when
        // kUseDefault is set. The maximum has no such fallback: without it the meter hides.
        if (!IsPropertyTrue(kUseDefault) || !currentValue.InitForProperty(currentId)) {
            SetHasValue(false);
            return;
        }
        currentValue.ResetToDefault();
    }
    double minimum = 0.0, maximum = 0.0;
    if (m_fixedRange) {
        // A float holds whole numbers exactly up to 16777216; larger limits may be rounded.
        minimum = static_cast<float>(m_fixedMin);
        maximum = static_cast<float>(m_fixedMax);
    } else {
        std::uint32_t minimumId = 0;
        GetEnumProperty(kMinimumProperty, minimumId);
        PropertyValue minimumValue;
        // An entity that lacks the minimum property leaves the minimum at 0.
        if (minimumId != 0 && EntityProperties::Inq(entity, minimumId, minimumValue) &&
            !GetNumericPropertyValue(minimumValue, minimum))
            return;
        if (!GetNumericPropertyValue(maximumValue, maximum)) {
            SetHasValue(false);
            return;
        }
    }
    double current = 0.0;
    if (!GetNumericPropertyValue(currentValue, current)) {
        SetHasValue(false);
        return;
    }
    // SetRange is virtual, so an override can return false to skip both the showing and the log
    // line. The version here returns true.
    if (!SetRange(static_cast<float>(minimum), static_cast<float>(current), static_cast<float>(maximum))) return;
    SetHasValue(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityPropertyMeterElement 0x%08X: %g of 0x%08X, between %g and %g of 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), current, static_cast<unsigned>(currentId), minimum, maximum,
                     static_cast<unsigned>(maximumId));
}

bool EntityPropertyMeterElement::SetRange(float minimum, float current, float maximum)
{
    // The fill uses the current value capped at the maximum, while the text gets the uncapped one.
    // With 0, 150 and 100 the meter is full and the text is given 150 and 100.
    const float shown = std::min(current, maximum);
    float numerator = shown - minimum;
    if (numerator < 0.0f) numerator = 0.0f;
    float denominator = maximum - minimum;
    // An empty, reversed or NaN range divides by 1 instead. With 10, 10 and 10 the fill is 0 / 1 =
    // 0; with 20, 50 and 80 it is 30 / 60 = 0.5.
    if (!(denominator > 0.0f)) denominator = 1.0f;
    SetFloatProperty(kFill, numerator / denominator);
    ShowValueText(interp_arith::DoubleToInt32(double{current} + 0.5), interp_arith::DoubleToInt32(double{maximum} + 0.5));
    return true;
}

StringInfo EntityPropertyMeterElement::FormatOf(PropertyID id) const
{
    StringInfo format;
    if (GetStringInfoProperty(id, format)) return format;
    // The failed read may have touched the object, so it is reset before the default token is set.
    format = StringInfo();
    format.SetTokenAndTable(kDefaultFormatToken, kDefaultFormatTable);
    return format;
}

void EntityPropertyMeterElement::ShowValueText(std::int32_t current, std::int32_t maximum)
{
    // The tooltip comes before the early returns below, so a meter without a text child still gets
    // one.
    ShowValueTooltip(current, maximum);
    std::uint32_t childId = 0;
    if (!GetEnumProperty(kValueChild, childId) || childId == 0) return;
    UIElement* found = FindDescendant(childId);
    auto* child = found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (child == nullptr) return;
    const bool show = IsPropertyTrue(kShowValueText);
    child->SetBoolProperty(kHidden, !show);
    if (!show) return;
    StringInfo format = FormatOf(kValueFormat);
    format.SetIntVariable(kCurrentVariable, current);
    format.SetIntVariable(kMaximumVariable, maximum);
    // A format that does not resolve leaves the child's previous text in place.
    if (format.Resolve(true, false)) child->SetTextContent(format);
}

void EntityPropertyMeterElement::ShowValueTooltip(std::int32_t current, std::int32_t maximum)
{
    if (!IsPropertyTrue(kShowTooltip)) return;
    StringInfo format = FormatOf(kTooltipFormat);
    format.SetIntVariable(kCurrentVariable, current);
    format.SetIntVariable(kMaximumVariable, maximum);
    // The qualified call runs UIElement's own SetText, even where a derived class overrides it.
    if (format.Resolve(true, false)) UIElement::SetText(format);
}

void EntityPropertyMeterElement::SetHasValue(bool has)
{
    bool hidden = false;
    // Having a value is not enough to show the meter: its own kHidden property, when true, keeps
    // it hidden.
    SetVisible(has && !(GetBoolProperty(kHidden, hidden) && hidden));
}
