/*
 * Follows one property of one entity and writes its value as text. ApplyProperty and PlayerReady
 * steer the watcher, with Rebind choosing the entity, and the watcher's updates arrive in
 * EntityUpdate. From there ShowEntityProperty looks the value up and decides between the value, a
 * substitute and empty content, and FormatValue puts a value into the format's single variable. A
 * change of format takes the same path at once, without waiting for the entity to change.
 */
#include "game/client/ui/blocks/entity/watched/EntityPropertyTextElement.h"

#include <cmath>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/string/NameHash.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"
#include "platform/crt/Format.h"

EntityPropertyTextElement::EntityPropertyTextElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Text(layout, desc)
{
    m_watcher.AddClient(this);
}

EntityPropertyTextElement::~EntityPropertyTextElement()
{
    // Removal happens in the destructor body, while m_watcher is still alive.
    m_watcher.RemoveClient(this);
}

bool EntityPropertyTextElement::DescribeProperties(PropertyCollection& out)
{
    // The base result is stored first and combined last, so both sets of properties are declared
    // even if one of the two calls fails.
    const bool base = UIElement_Text::DescribeProperties(out);
    return DeclareElementProperties(out, {kShownProperty, kPlayerLink, kWatchPlayer, kFormat, kPercent, kUseDefault,
                                          kMissingText}) &&
           base;
}

void EntityPropertyTextElement::ApplyProperty(const PropertyValue& value)
{
    UIElement_Text::ApplyProperty(value);
    switch (value.GetPropertyID()) {
    case kPlayerLink:
    case kWatchPlayer:
    case kFixedEntity:
        Rebind();
        break;
    case kShownProperty: {
        // Clearing comes before the read, so a value of 0, or one that is not an enumerated word,
        // leaves the watcher with no property to listen to.
        m_watcher.ClearProperties();
        std::uint32_t property = 0;
        if (ReadEnumeratedWord(value, property) && property != 0) m_watcher.AddProperty(property);
        break;
    }
    case kFormat: {
        const InstanceID id = m_watcher.GetWatchedId();
        WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
        std::uint32_t property = 0;
        // A new format changes nothing on the entity, so no update would follow from it; the text
        // is redrawn here.
        if (entity != nullptr && GetEnumProperty(kShownProperty, property) && property != 0)
            ShowEntityProperty(entity, property);
        break;
    }
    case kMissingText: {
        StringInfo text;
        // A missing-value text that resolves switches kUseDefault on by itself, so the layout need
        // not set both. Without that flag ShowEntityProperty would clear the text and not reach
        // the missing text.
        if (value.GetType() == PropertyType::StringInfo && value.GetStringInfo(text) && text.Resolve(true, false))
            SetBoolProperty(kUseDefault, true);
        break;
    }
    default:
        break;
    }
}

void EntityPropertyTextElement::PlayerReady(WorldEntity*)
{
    Rebind();
}

void EntityPropertyTextElement::EntityLeft(WorldEntity*)
{
    m_leaving = true;
}

void EntityPropertyTextElement::EntityUpdate(InstanceID, WorldEntity* entity)
{
    // The flag is copied and cleared before the tests, so it affects this update and not the one
    // after it.
    const bool leaving = m_leaving;
    m_leaving = false;
    if (entity == nullptr || leaving) {
        ResetContent();
        return;
    }
    std::uint32_t property = 0;
    if (GetEnumProperty(kShownProperty, property)) ShowEntityProperty(entity, property);
}

void EntityPropertyTextElement::Rebind()
{
    std::uint64_t fixed = kInvalidEntityInstanceID;
    if (!GetInstanceIDProperty(kFixedEntity, fixed)) fixed = kInvalidEntityInstanceID;
    bool player = false;
    if (!GetBoolProperty(kWatchPlayer, player)) player = false;
    std::uint32_t link = 0;
    if (!GetEnumProperty(kPlayerLink, link)) link = 0;
    // The order of the tests is the order of precedence: fixed id, local player, linked entity.
    // Each branch first empties the setting it does not use, so an earlier choice cannot linger in
    // the watcher. With none of the three given, the watcher gets the invalid id and tracking
    // property 0.
    if (fixed != kInvalidEntityInstanceID) {
        m_watcher.SetTrackingProperty(0);
        m_watcher.SetWatchedId(fixed);
    } else if (player) {
        m_watcher.SetTrackingProperty(0);
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        m_watcher.SetWatchedId(id);
    } else {
        m_watcher.SetWatchedId(kInvalidEntityInstanceID);
        m_watcher.SetTrackingProperty(link);
    }
}

StringInfo EntityPropertyTextElement::GetFormat() const
{
    StringInfo format;
    if (GetStringInfoProperty(kFormat, format)) return format;
    format = StringInfo();
    format.SetTokenAndTable(kDefaultFormatToken, kDefaultFormatTable);
    return format;
}

void EntityPropertyTextElement::ShowEntityProperty(WorldEntity* entity, PropertyID property)
{
    if (property == 0 || entity == nullptr) return;
    PropertyValue value;
    if (EntityProperties::Inq(entity, property, value)) {
        FormatValue(value);
        return;
    }
    // A value the entity lacks is handled in three steps: without kUseDefault the text is cleared;
    // with it, a resolvable missing text is shown as it stands, outside the format; otherwise the
    // property's default goes through the format like a real value.
    if (!IsPropertyTrue(kUseDefault)) {
        ResetContent();
        return;
    }
    StringInfo missing;
    if (GetStringInfoProperty(kMissingText, missing) && missing.Resolve(true, false)) {
        SetTextContent(missing);
        return;
    }
    PropertyValue fallback;
    if (fallback.InitForProperty(property)) fallback.ResetToDefault();
    FormatValue(fallback);
}

// True means that the type has a wording, not that text was shown: a format that fails to resolve
// clears the content and still returns true. Unknown types return before the content is touched.
bool EntityPropertyTextElement::FormatValue(const PropertyValue& value)
{
    StringInfo format = GetFormat();
    switch (value.GetType()) {
    case PropertyType::String: {
        RefWString text;
        value.GetText(text);
        format.SetStringVariable(kValueVariable, text);
        break;
    }
    case PropertyType::Vector3: {
        Vec3 v;
        value.GetVector3(v);
        // Three decimals are fixed here and kDecimals is not consulted: 1, 2.5 and -3 give (1.000,
        // 2.500, -3.000).
        const std::u16string text = platform::MsFormatToWString(u"(%0.3f, %0.3f, %0.3f)", double{v.x}, double{v.y},
                                                                double{v.z});
        format.SetStringVariable(kValueVariable, RefWString(text.c_str()));
        break;
    }
    case PropertyType::Enum: {
        // The enum's name goes in as a nested StringInfo and not as finished text.
        StringInfo name;
        value.GetEnumStringInfo(name);
        format.SetVariableStringInfo(kValueVariable, name);
        break;
    }
    case PropertyType::Float: {
        float number = 0.0f;
        value.GetFloat(number);
        std::int32_t decimals = 0;
        if (!GetIntProperty(kDecimals, decimals)) decimals = 0;
        // A whole value above one shows without decimals, whatever the layout asks.
        const double whole = std::trunc(double{number});
        // With two decimals asked for, 3.0 divides by its whole part to exactly 1 and shows none,
        // while 2.5 gives 2.5 / 2 = 1.25 and keeps both. 1.0 is not above one, so it keeps them
        // too.
        if (number > 1.0f && whole != 0.0 && double{number} / whole == 1.0) decimals = 0;
        double shown = number;
        // Scaling comes after the test for whole values, which therefore sees the raw number: 0.5
        // becomes 50 but keeps its decimals, while 2.0 becomes 200 without any.
        if (IsPropertyTrue(kPercent)) shown *= 100.0;
        // Negative counts are raised to 0 before the cast; -1 would otherwise turn into 65535.
        format.SetFloatVariable(kValueVariable, shown, static_cast<std::uint16_t>(decimals < 0 ? 0 : decimals));
        break;
    }
    case PropertyType::StringInfo: {
        StringInfo text;
        value.GetStringInfo(text);
        format.SetVariableStringInfo(kValueVariable, text);
        break;
    }
    case PropertyType::Int: {
        std::int32_t number = 0;
        value.GetInt(number);
        format.SetIntVariable(kValueVariable, number);
        break;
    }
    case PropertyType::Color: {
        Color c;
        value.GetVector4(c);
        const std::u16string text = platform::MsFormatToWString(u"%.2f %.2f %.2f %.2f", double{c.r}, double{c.g},
                                                                double{c.b}, double{c.a});
        format.SetStringVariable(kValueVariable, RefWString(text.c_str()));
        break;
    }
    case PropertyType::Int64: {
        std::int64_t number = 0;
        value.GetInt64(number);
        format.SetIntVariable(kValueVariable, number);
        break;
    }
    case PropertyType::Bool: {
        bool on = false;
        value.GetBool(on);
        StringInfo word;
        // The words come from a string table by hashed name, so their wording lives in the table
        // and not in the code.
        word.SetTokenAndTable(NameHash(on ? "ID_Utility_True" : "ID_Utility_False"), kBoolTextTable);
        format.SetVariableStringInfo(kValueVariable, word);
        break;
    }
    default:
        return false;
    }
    if (format.Resolve(true, false))
        SetTextContent(format);
    else
        ResetContent();
    return true;
}
