/*
 * Stateless helpers that read or switch an element through its properties and numeric states.
 * Those that take an element pointer accept null and then do nothing to it or give a fixed answer.
 * The look switches change state only from the one they expect, so they can be called without
 * checking first.
 */
#include "game/client/ui/blocks/base/SharedListenerOperations.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/NoticeRegistry.h"

namespace {

constexpr PropertyID kAnswerShownProperty = 1309;
constexpr PropertyID kOrderProperty = 0x10000243;
constexpr PropertyID kLinkedDataProperty = 0x10000A6B;
constexpr PropertyID kEnabledByDefaultProperty = 0x100056A0;
constexpr std::uint32_t kBindingSlotClass = 0x1000004F;
constexpr StateID kPressedLook = 7, kNormalLook = 11, kOffLook = 18, kHighlightLook = 0x10000013;
constexpr UIElementID kLookChild = 0x10000402;

} // namespace

void StopListeningOnNotice(Listener& listener, Entity* source)
{
    listener.StopListening(source);
}

void MarkAnswerPending(std::uint8_t& pending, UIElement* element)
{
    // The pending byte is set even when there is no element to update.
    pending = 1;
    if (element != nullptr) element->SetBoolProperty(kAnswerShownProperty, false);
}

void InitEntityRef(EntityRef& ref)
{
    // Gives a used reference the same values a new EntityRef starts with.
    ref.instance = kInvalidEntityInstanceID;
    ref.id = 0;
}

int CompareByOrderProperty(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return -1;
    std::uint32_t oa = 0, ob = 0;
    if (!a->GetEnumProperty(kOrderProperty, oa)) oa = 0;
    if (!b->GetEnumProperty(kOrderProperty, ob)) ob = 0;
    // Compared rather than subtracted, because the unsigned difference wraps: 0 against 0xFFFFFFFF
    // gives -1 here, while 0 minus 0xFFFFFFFF would be 1.
    return oa < ob ? -1 : (ob < oa ? 1 : 0);
}

bool HasLinkedDataID(UIElement* element, const void* context)
{
    DataID did;
    // Only the presence of the property counts; the id read is dropped, and context is tested for
    // null and not used otherwise.
    return element != nullptr && context != nullptr && element->GetDataIDProperty(kLinkedDataProperty, did);
}

bool IsBindingSlotPair(UIElement* element, UIElement* other)
{
    return element != nullptr && other != nullptr && element->IsA(kBindingSlotClass) != nullptr;
}

bool GetEnabledByDefault(UIElement* element)
{
    bool enabled = true;
    if (element == nullptr || !element->GetBoolProperty(kEnabledByDefaultProperty, enabled)) return true;
    return enabled;
}

void SwitchToPressedLook(UIElement* element)
{
    // Acts only on the normal look, so an element in state 18 or in the highlight state keeps its
    // look.
    if (element != nullptr && element->GetState() == kNormalLook) element->SetState(kPressedLook);
}

void SwitchToNormalLook(UIElement* element)
{
    if (element != nullptr && element->GetState() == kPressedLook) element->SetState(kNormalLook);
}

bool IsInHighlightState(UIElement* element)
{
    return element != nullptr && element->GetState() == kHighlightLook;
}

void SetChildLookByFlag(UIElement* element, bool flag)
{
    UIElement* child = element != nullptr ? element->FindDescendant(kLookChild) : nullptr;
    // The child is looked up at any depth; without it the flag has no effect.
    if (child != nullptr) child->SetState(flag ? kNormalLook : kOffLook);
}
