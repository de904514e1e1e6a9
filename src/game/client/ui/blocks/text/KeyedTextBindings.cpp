#include "game/client/ui/blocks/text/KeyedTextBindings.h"

#include <initializer_list>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueOperations.h"

namespace {

constexpr std::uint32_t kAnyClass = 0;

// How a binder judges its record entry.
enum class BinderRule {
    Optional,      // never fails
    Required,      // fails when the key or the child is missing (binder 3)
    NonZero,       // a sub-record: fails without the child id or with a missing or zero value
    FoundNonZero,  // as NonZero, and the child must be found
    ValuesNonZero, // as NonZero over two required values and an optional third
    PresentFound,  // fails when the key is present but the child is not found
};

struct Binder {
    PropertyID key;
    PropertyID childId; // 0: the key holds the child id itself
    std::uint32_t classNumber;
    std::array<PropertyID, 3> values; // 0: none
    BinderRule rule;
};

// In binding order; the display binder (0x100006E2) runs twice, as the element binds two meters.
constexpr Binder kBinders[KeyedTextBindings::kBinderCount] = {
    {0x10000D0D, 0, 16, {}, BinderRule::Optional},
    {0x100007B6, 0, 16, {}, BinderRule::Optional},
    {0x10000B48, 0, kAnyClass, {}, BinderRule::Required},
    {0x100012AF, 0, 14, {}, BinderRule::Optional},
    {0x10000C15, 0x10000C16, 14, {0x100011AF}, BinderRule::NonZero},
    {0x100004FC, 0x10000B47, 14, {0x10000318, 0x100005EC, 0x10004F6B}, BinderRule::ValuesNonZero},
    {0x10000FED, 0x10000E08, 14, {0x10000147}, BinderRule::FoundNonZero},
    {0x10000316, 0x100006E3, 14, {0x10000317}, BinderRule::FoundNonZero},
    {0x10000B46, 0x100008A2, 14, {0x1000040B}, BinderRule::FoundNonZero},
    {0x100006E2, 0, 17, {}, BinderRule::Optional},
    {0x100006E2, 0, 17, {}, BinderRule::Optional},
    {0x10000C14, 0x10000B45, 14, {0x100005EB}, BinderRule::NonZero},
    {0x10000996, 0x100004FB, 14, {0x100013B8}, BinderRule::FoundNonZero},
    {0x100023EC, 0, 0x10000126, {}, BinderRule::Optional},
    {0x10003222, 0x10003223, 14, {0x10003221}, BinderRule::FoundNonZero},
    {0x10003CBB, 0, 14, {}, BinderRule::PresentFound},
};

UIElement* FindBound(UIElement& owner, std::uint32_t id, std::uint32_t classNumber)
{
    if (id == 0) return nullptr;
    UIElement* child = owner.FindDescendant(id);
    if (child == nullptr || classNumber == kAnyClass) return child;
    return child->IsA(classNumber) != nullptr ? child : nullptr;
}

bool RunBinder(UIElement& owner, const PropertyCollection* record, const Binder& binder,
               KeyedTextBindings::Binding& out)
{
    out = KeyedTextBindings::Binding{};
    PropertyValue entry;
    const bool present = record != nullptr && record->Get(binder.key, entry);
    if (binder.childId == 0) {
        std::uint32_t id = 0;
        const bool named = present && PropertyValueToIdWord(entry, id) && id != 0;
        out.child = named ? FindBound(owner, id, binder.classNumber) : nullptr;
        switch (binder.rule) {
        case BinderRule::Required: return named && out.child != nullptr;
        case BinderRule::PresentFound: return !present || out.child != nullptr;
        default: return true;
        }
    }
    if (!present) return true;
    if (entry.GetType() != PropertyType::Struct) return false;
    const PropertyCollection* sub = entry.GetSubCollection();
    PropertyValue idValue;
    std::uint32_t id = 0;
    const bool named = sub != nullptr && sub->Get(binder.childId, idValue) && PropertyValueToIdWord(idValue, id) && id != 0;
    out.child = named ? FindBound(owner, id, binder.classNumber) : nullptr;
    // Binder 6 judges its values only; the others need their child id too.
    bool ok = named || binder.rule == BinderRule::ValuesNonZero;
    for (std::size_t i = 0; i < binder.values.size() && binder.values[i] != 0; ++i) {
        PropertyValue v;
        const bool has = sub != nullptr && sub->Get(binder.values[i], v) && PropertyValueToIdWord(v, out.values[i]);
        const bool optional = binder.rule == BinderRule::ValuesNonZero && i == 2;
        if (optional ? (has && out.values[i] == 0) : (!has || out.values[i] == 0)) ok = false;
    }
    if (binder.rule == BinderRule::FoundNonZero && out.child == nullptr) ok = false;
    return ok;
}

} // namespace

bool KeyedTextBindings::BindChildren(UIElement& owner, const PropertyValue& record)
{
    if (record.GetPropertyID() != kBindings) return false;
    // A value that is no record fails binder 3 only.
    const PropertyCollection* members = record.GetType() == PropertyType::Struct ? record.GetSubCollection() : nullptr;
    bool all = true;
    for (std::size_t i = 0; i < kBinderCount; ++i)
        if (!RunBinder(owner, members, kBinders[i], m_bindings[i])) all = false;
    if (members != nullptr && members->Contains(kLayoutFlag)) m_layoutFlag = true;
    m_state = all ? (m_state | kComplete) : (m_state & ~kComplete);
    return all;
}

std::optional<DID> KeyedTextBindings::ApplyDataId(const PropertyValue& value)
{
    if (!IsComplete() || GetLocalPlayerEntity() == nullptr) {
        m_state |= kPending;
        return std::nullopt;
    }
    m_state &= ~kPending;
    std::uint32_t did = 0;
    if (value.GetType() != PropertyType::UInt32 || !value.GetUInt(did)) return std::nullopt;
    return did;
}

std::optional<DID> KeyedTextBindings::TakePending(const UIElement& owner)
{
    if (!IsComplete() || !IsPending()) return std::nullopt;
    PropertyValue own(kDataId);
    if (!owner.GetProperty(kDataId, own)) return std::nullopt;
    return ApplyDataId(own);
}

std::optional<DID> KeyedTextBindings::ApplyProperty(UIElement& owner, const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kDataId: return ApplyDataId(value);
    case kBindings: BindChildren(owner, value); return TakePending(owner);
    case kDisplayFloat: {
        float stored = 0.0f;
        if (value.GetType() == PropertyType::Float && value.GetFloat(stored)) m_displayFloat = stored;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}
