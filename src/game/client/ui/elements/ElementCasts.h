// The element seen as the class a number names, typed for the caller: IsA answers the number,
// and the object must really be of the C++ class asked for (a registered stand-in may answer a
// class number without being that framework class), else null. Null-safe.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

template <class T> T* ElementAs(UIElement* element, std::uint32_t classNumber)
{
    UIElement* seen = element != nullptr ? element->IsA(classNumber) : nullptr;
    return seen != nullptr ? dynamic_cast<T*>(seen) : nullptr;
}

// The first descendant with the id (UIElement::FindDescendant) seen as the class; no deeper
// search when that one is of another class.
template <class T> T* FindDescendantAs(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    return root != nullptr && id != 0 ? ElementAs<T>(root->FindDescendant(id), classNumber) : nullptr;
}
