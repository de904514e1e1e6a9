// Small operations many game UI classes share: how a physics listener on the local player lets
// go of it, a slot interface's pending answer, entity reference defaults, the order-property
// comparison, a few predicates and the look switches of elements whose visual state is 7 (pressed)
// or 11 (normal). No state; main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class Entity;
class Listener;
class UIElement;

// The physics notice of an entity the listener hears: stop listening to that entity.
void StopListeningOnNotice(Listener& listener, Entity* source);
// The interface's pending byte set, the element's bool 1309 false.
void MarkAnswerPending(std::uint8_t& pending, UIElement* element);

struct EntityRef {
    InstanceID instance = kInvalidEntityInstanceID;
    std::uint32_t id = 0;
};
void InitEntityRef(EntityRef& ref);

// The order property 0x10000243 (0 when absent) compared unsigned; -1 when either is missing.
// The sortable lists register it for their order key.
int CompareByOrderProperty(const UIElement* a, const UIElement* b);
bool HasLinkedDataID(UIElement* element, const void* context);
bool IsBindingSlotPair(UIElement* element, UIElement* other);
// The bool 0x100056A0, true when absent.
bool GetEnabledByDefault(UIElement* element);

void SwitchToPressedLook(UIElement* element);
void SwitchToNormalLook(UIElement* element);
bool IsInHighlightState(UIElement* element);
// Child 0x10000402's look: 11 for a set flag, else 18.
void SetChildLookByFlag(UIElement* element, bool flag);
