// Element properties: three layers, typed accessors and the base class's reactions.
#include <algorithm>

#include "core/math/Color.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/MasterProperty.h"

namespace {

// The property group that DescribeProperties asks the master table for.
constexpr std::uint32_t kUIElementCategory = 94;
// Used both in the DataID that GetSurfaceResourceID builds and in the GetDBObject lookup in
// ApplyProperty, so the two must stay the same.
constexpr std::uint32_t kSurfaceResourceType = 10;

bool TypeIn(PropertyType type, std::initializer_list<PropertyType> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

// ---------------------------------------------------------------- layers

const PropertyValue* UIElement::FindPropertyValue(PropertyID id) const
{
    // The first layer that holds the ID wins, whatever the type of its value: own properties, then
    // the current state's, then the element description's. With 0.5 set on the element, 0.8 in the
    // state and 1.0 in the description the answer is 0.5; without the own value it is 0.8. The
    // definition's default is not a layer, so null means that no layer has the property.
    if (const PropertyValue* own = m_ownProperties.Find(id)) return own;
    if (m_stateDesc != nullptr)
        if (const PropertyValue* state = m_stateDesc->properties.Find(id)) return state;
    return m_desc.properties.Find(id);
}

// Copies the winning layer's value, so the caller's copy does not depend on the layer afterwards.
// When no layer has the property, out keeps what it held.
bool UIElement::GetProperty(PropertyID id, PropertyValue& out) const
{
    const PropertyValue* value = FindPropertyValue(id);
    if (value == nullptr) return false;
    out = *value;
    return true;
}

bool UIElement::SetProperty(const PropertyValue& value)
{
    // Stored before the reaction runs, because a reaction may read the property back through the
    // layers, as the surface resource case does by way of GetSurfaceResourceID. A value the
    // collection refuses causes no reaction.
    if (!m_ownProperties.Set(value)) return false;
    ApplyProperty(value);
    return true;
}

bool UIElement::SetPropertyRecursive(const PropertyValue& value)
{
    // A refusal does not stop the walk: the rest of the subtree still gets the value, and the
    // result is true only if this element and all its descendants took it. The next sibling is
    // read after the child's own walk, so a reaction must not unlink the child being visited.
    bool all = SetProperty(value);
    for (UIElement* child = m_head; child != nullptr; child = child->m_next)
        if (!child->SetPropertyRecursive(value)) all = false;
    return all;
}

// Fills out with one value for each property of the element group, built from the ID alone;
// nothing is taken from this element's layers. On a failure part way through, out keeps the
// entries added before it.
bool UIElement::DescribeProperties(PropertyCollection& out)
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return false;
    PropertyIDSet ids;
    if (!table->CollectGroup(kUIElementCategory, ids)) return false;
    for (auto it = ids.Begin(); it != ids.End(); ++it) {
        PropertyValue value(it.GetNode()->key);
        if (!value.IsBound() || !out.Set(value)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- typed setters

bool UIElement::SetPropertyTyped(PropertyID id, std::initializer_list<PropertyType> types,
                                 bool (*store)(PropertyValue&, const void*), const void* argument)
{
    // The value is bound to the property's definition first, so its type comes from there and not
    // from the setter called. An ID without a definition, or one whose type is not in the list, is
    // refused before anything is stored; SetIntProperty on a Float property, for example, answers
    // false and changes nothing. The argument is an untyped pointer, so the type that store casts
    // it to must be exactly the type whose address the setter passes.
    PropertyValue value(id);
    if (!value.IsBound() || !TypeIn(value.GetType(), types)) return false;
    if (!store(value, argument)) return false;
    return SetProperty(value);
}

// Enum and PropertyName both keep their value as one inline word, so one setter serves the two
// types, and GetEnumProperty accepts the same pair.
bool UIElement::SetEnumProperty(PropertyID id, std::uint32_t v)
{
    return SetPropertyTyped(id, {PropertyType::Enum, PropertyType::PropertyName},
                            [](PropertyValue& p, const void* a) { return p.SetInlineWord(*static_cast<const std::uint32_t*>(a)); }, &v);
}

bool UIElement::SetIntProperty(PropertyID id, std::int32_t v)
{
    return SetPropertyTyped(id, {PropertyType::Int},
                            [](PropertyValue& p, const void* a) { return p.SetInt(*static_cast<const std::int32_t*>(a)); }, &v);
}

bool UIElement::SetFloatProperty(PropertyID id, float v)
{
    return SetPropertyTyped(id, {PropertyType::Float},
                            [](PropertyValue& p, const void* a) { return p.SetFloat(*static_cast<const float*>(a)); }, &v);
}

bool UIElement::SetBoolProperty(PropertyID id, bool v)
{
    return SetPropertyTyped(id, {PropertyType::Bool},
                            [](PropertyValue& p, const void* a) { return p.SetBool(*static_cast<const bool*>(a)); }, &v);
}

// Only the did is stored. The DataID's second part is dropped, and GetDataIDProperty fills it with
// 0 when reading back.
bool UIElement::SetDataIDProperty(PropertyID id, const DataID& v)
{
    return SetPropertyTyped(id, {PropertyType::UInt32},
                            [](PropertyValue& p, const void* a) { return p.SetUInt(static_cast<const DataID*>(a)->did); }, &v);
}

// A 32-bit value is not enough to match: an Enum or UInt32 property is refused here, since the
// definition must say Bitfield32.
bool UIElement::SetBitfieldProperty(PropertyID id, std::uint32_t v)
{
    return SetPropertyTyped(id, {PropertyType::Bitfield32},
                            [](PropertyValue& p, const void* a) { return p.SetBitfield32(*static_cast<const std::uint32_t*>(a)); }, &v);
}

// InstanceID and Bitfield64 values are both passed as 64-bit integers but are separate types, so
// this setter and SetBitfield64Property cannot stand in for each other.
bool UIElement::SetInstanceIDProperty(PropertyID id, std::uint64_t v)
{
    return SetPropertyTyped(id, {PropertyType::InstanceID},
                            [](PropertyValue& p, const void* a) { return p.SetInstanceID(*static_cast<const std::uint64_t*>(a)); }, &v);
}

bool UIElement::SetBitfield64Property(PropertyID id, std::uint64_t v)
{
    return SetPropertyTyped(id, {PropertyType::Bitfield64},
                            [](PropertyValue& p, const void* a) { return p.SetBitfield64(*static_cast<const std::uint64_t*>(a)); }, &v);
}

// Despite the method's name, the definition's type must be Color.
bool UIElement::SetVector4Property(PropertyID id, const Color& v)
{
    return SetPropertyTyped(id, {PropertyType::Color},
                            [](PropertyValue& p, const void* a) { return p.SetVector4(*static_cast<const Color*>(a)); }, &v);
}

bool UIElement::SetStringInfoProperty(PropertyID id, const StringInfo& v)
{
    return SetPropertyTyped(id, {PropertyType::StringInfo},
                            [](PropertyValue& p, const void* a) { return p.SetStringInfo(*static_cast<const StringInfo*>(a)); }, &v);
}

// ---------------------------------------------------------------- typed getters

// The layers' value when it has an accepted type (held = true); a value of another type
// answers null with held = true, so the caller leaves its variable alone; without a value
// the definition's default (bound into scratch) or null.
const PropertyValue* UIElement::GetPropertyTyped(PropertyID id, std::initializer_list<PropertyType> types,
                                                 PropertyValue& scratch, bool& held) const
{
    held = false;
    // The winning layer alone is judged: an own value of the wrong type hides a state or
    // description value of the right one, and also the definition's default.
    if (GetProperty(id, scratch)) {
        held = true;
        return TypeIn(scratch.GetType(), types) ? &scratch : nullptr;
    }
    // Reached only when no layer has the property. held stays false, which lets the caller tell a
    // default from a value that was set.
    if (scratch.InitForProperty(id) && TypeIn(scratch.GetType(), types)) return &scratch;
    return nullptr;
}

// Builds one getter per type. True means a layer held a value of an accepted type; false does not
// mean that out is untouched. For GetIntProperty, a layer value of 5 gives 5 and true; a layer
// value of type Float gives false and leaves out alone; no layer value with a default of 7 gives 7
// and false; no usable default either gives 0 and false. Read runs only with a non-null value,
// which may point into scratch and so must be used before the getter returns.
#define QORIN_UI_GETTER(Name, OutType, Types, Read, Fallback)                                                     \
    bool UIElement::Name(PropertyID id, OutType& out) const                                                      \
    {                                                                                                            \
        PropertyValue scratch;                                                                                   \
        bool held = false;                                                                                       \
        const PropertyValue* value = GetPropertyTyped(id, Types, scratch, held);                                 \
        if (held) {                                                                                              \
            if (value == nullptr) return false;                                                                  \
            Read;                                                                                                \
            return true;                                                                                         \
        }                                                                                                        \
        if (value != nullptr) {                                                                                  \
            Read;                                                                                                \
        } else {                                                                                                 \
            Fallback;                                                                                            \
        }                                                                                                        \
        return false;                                                                                            \
    }

// Wraps the list in a macro call because commas inside bare braces would split it into several
// arguments of the getter macro.
#define QORIN_TYPES(...) std::initializer_list<PropertyType>{__VA_ARGS__}

// The last argument is what out receives when there is neither a layer value nor a usable default.
// It is not zero throughout: a colour becomes opaque black and an instance ID becomes
// kInvalidInstanceID.
QORIN_UI_GETTER(GetEnumProperty, std::uint32_t, QORIN_TYPES(PropertyType::Enum, PropertyType::PropertyName),
                out = value->GetWord32(), out = 0)
QORIN_UI_GETTER(GetIntProperty, std::int32_t, QORIN_TYPES(PropertyType::Int), value->GetInt(out), out = 0)
QORIN_UI_GETTER(GetFloatProperty, float, QORIN_TYPES(PropertyType::Float), value->GetFloat(out), out = 0.0f)
QORIN_UI_GETTER(GetBoolProperty, bool, QORIN_TYPES(PropertyType::Bool), value->GetBool(out), out = false)
QORIN_UI_GETTER(GetDataIDProperty, DataID, QORIN_TYPES(PropertyType::UInt32), out = DataID(value->GetWord32(), 0),
                out = DataID())
QORIN_UI_GETTER(GetBitfieldProperty, std::uint32_t, QORIN_TYPES(PropertyType::Bitfield32), value->GetBitfield32(out),
                out = 0)
QORIN_UI_GETTER(GetBitfield64Property, std::uint64_t, QORIN_TYPES(PropertyType::Bitfield64),
                value->GetBitfield64(out), out = 0)
QORIN_UI_GETTER(GetVector4Property, Color, QORIN_TYPES(PropertyType::Color), value->GetVector4(out),
                out = Color(0.0f, 0.0f, 0.0f, 1.0f))
QORIN_UI_GETTER(GetInstanceIDProperty, std::uint64_t, QORIN_TYPES(PropertyType::InstanceID),
                value->GetInstanceID(out), out = kInvalidInstanceID)
QORIN_UI_GETTER(GetStringInfoProperty, StringInfo, QORIN_TYPES(PropertyType::StringInfo), value->GetStringInfo(out),
                out = StringInfo())

#undef QORIN_UI_GETTER
#undef QORIN_TYPES

bool UIElement::GetStringProperty(PropertyID id, RefString& out) const
{
    // Written out by hand because the text has to be narrowed, but with the same results as the
    // generated getters, including a default that is delivered in out together with false.
    PropertyValue scratch;
    bool held = false;
    const PropertyValue* value = GetPropertyTyped(id, {PropertyType::String}, scratch, held);
    // Dereferences value, so it may be called only after the null tests below.
    const auto read = [&] {
        RefWString text;
        value->GetText(text);
        RefString narrow;
        // The conversion appends, so it works on a fresh string and not on out, which may still
        // hold the caller's text. 1252 is the Windows Western code page; characters outside it
        // have no exact form in the result.
        narrow.AppendFromWide(text, 1252);
        out = narrow;
    };
    if (held) {
        if (value == nullptr) return false;
        read();
        return true;
    }
    if (value != nullptr)
        read();
    else
        out = RefString();
    return false;
}

// Looks at the layers only. A property that no layer holds is false here even if its definition
// defaults to true, whereas GetBoolProperty would put that default in its out argument.
bool UIElement::IsPropertyTrue(PropertyID id) const
{
    const PropertyValue* value = FindPropertyValue(id);
    bool on = false;
    return value != nullptr && value->GetBool(on) && on;
}

StringInfo UIElement::GetTooltipText() const
{
    // The element's own text takes precedence over the tooltip property. With neither, the result
    // is an empty StringInfo; the definition's default is not consulted.
    if (!m_text.IsEmpty()) return m_text;
    StringInfo text;
    const PropertyValue* value = FindPropertyValue(uiprop::kTooltipText);
    if (value != nullptr) value->GetStringInfo(text);
    return text;
}

DataID UIElement::GetSurfaceResourceID() const
{
    const PropertyValue* value = FindPropertyValue(uiprop::kSurfaceResource);
    // A missing value or one of another type gives a default DataID, which ApplyProperty tests
    // with IsValid. The stored word has no resource type, so it is added here.
    if (value == nullptr || value->GetType() != PropertyType::UInt32) return DataID();
    return DataID(value->GetWord32(), kSurfaceResourceType);
}

// ---------------------------------------------------------------- reactions

void UIElement::UpdateSavedPlacementMembership(bool value)
{
    // Three flags share one membership in the manager's set, so switching one off removes the
    // element only when the other two are off as well. An element both movable and resizable stays
    // listed when resizable is cleared and leaves when movable is cleared too. The caller must
    // change the flag before calling, or the bit being cleared would still count and keep the
    // element listed.
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    if (value)
        manager->AddSavedPlacement(this);
    else if ((m_flags1 & (kF1Movable | kF1Resizable | kF1SaveVisibility)) == 0)
        manager->RemoveSavedPlacement(this);
}

void UIElement::ApplyProperty(const PropertyValue& value)
{
    // Starts as false, so a value from which GetBool writes nothing counts as off in the flag
    // cases below.
    bool on = false;
    value.GetBool(on);
    switch (value.GetPropertyID()) {
    case uiprop::kOpacity:
        ApplySurfaceOpacity();
        break;
    case uiprop::kAnnounceInit: SetFlags1(kF1AnnounceInit, on); break;
    case uiprop::kMoveMessages: SetFlags1(kF1MoveMessages, on); break;
    case uiprop::kKeepSurfaceHidden: SetFlags1(kF1KeepSurfaceHidden, on); break;
    case uiprop::kObjectMode: {
        // Only zero against non-zero matters. A value that is not an enum keeps the 3 and
        // therefore turns the surface mode on, as any non-zero enum does.
        std::uint32_t mode = 3;
        if (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName)
            mode = value.GetWord32();
        SetSurfaceMode(mode != 0);
        break;
    }
    case uiprop::kShowsTooltip: SetFlags2(kF2Tooltip, on); break;
    case uiprop::kActivatedOnce: SetFlags1(kF1ActivatedOnce, on); break;
    case uiprop::kHidden: SetVisibleFromState(on); break;
    case uiprop::kChildrenFirst:
        SetFlags2(kF2ChildrenFirst, on);
        Invalidate();
        break;
    case uiprop::kActivateOnShow: SetFlags1(kF1ActivateOnShow, on); break;
    case uiprop::kInputMap:
        // A value of another type leaves the current input map as it is, unlike the surface layer
        // case, which falls back to 0.
        if (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName)
            m_inputMap = value.GetWord32();
        break;
    case uiprop::kSaveVisibility:
        SetFlags1(kF1SaveVisibility, on);
        UpdateSavedPlacementMembership(on);
        break;
    case uiprop::kResizable:
        SetFlags1(kF1Resizable, on);
        UpdateSavedPlacementMembership(on);
        break;
    case uiprop::kInteractive:
        SetFlags1(kF1Interactive, on);
        // Computed after the flag has changed, so that the result can take the new setting into
        // account.
        SetMouseEnabled(ComputeMouseEnabled());
        break;
    case uiprop::kSurfaceFlag: SetSurfaceFlag(on); break;
    case uiprop::kAlwaysHitTarget: SetAlwaysHitTarget(on); break;
    case uiprop::kSizeMessages: SetFlags1(kF1SizeMessages, on); break;
    case uiprop::kSurfaceLayer: {
        std::uint32_t layer = 0;
        if (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName)
            layer = value.GetWord32();
        SetSurfaceLayer(layer);
        break;
    }
    case uiprop::kPlaceholderSurface: SetFlags1(kF1Placeholder, on); break;
    case uiprop::kDraggable: SetFlags1(kF1Draggable, on); break;
    case uiprop::kMovable:
        SetFlags1(kF1Movable, on);
        UpdateSavedPlacementMembership(on);
        break;
    case uiprop::kImageOpacity: {
        // Clamped before the comparison, so 1.5 on an element already at 1.0 counts as no change
        // and causes no redraw. With an image draw mode of 0 the new opacity is kept without
        // invalidating.
        const float opacity = std::clamp(value.GetNumber(), 0.0f, 1.0f);
        if (opacity != m_imageOpacity) {
            m_imageOpacity = opacity;
            if (m_imageDrawMode != 0) Invalidate();
        }
        break;
    }
    case uiprop::kPixelHitTest: m_flags1 |= kF1PixelHitTest; break;
    case uiprop::kSurfaceResource: {
        // Read back through the layers and not from the argument, which works because SetProperty
        // has stored the value by now. It also applies the type check and adds the resource type.
        const DataID resource = GetSurfaceResourceID();
        UISurface* surface = GetDrawingSurface();
        if (!resource.IsValid()) break;
        DBObject* object = GetDBObject(resource.did, kSurfaceResourceType);
        if (object == nullptr) {
            const DataErrorRecord record(resource.did, "src/engine/client/ui/uielement/system/UIElement", 1251);
            (void)record;
            break;
        }
        if (surface != nullptr) surface->SetResource(resource);
        // The object is fetched only to find out whether the resource can be had; the surface is
        // given the ID. The reference is given back here, after SetResource, and the null case has
        // already left the switch.
        object->Release();
        break;
    }
    // Other properties need no reaction: they are stored and take effect when something reads
    // them.
    default:
        break;
    }
}
