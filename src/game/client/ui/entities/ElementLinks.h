// Finding and casting the children the windows of this family work with: by element id below
// an element, by an element id its own enumeration property names, and as the element class a
// step needs (null when the element is absent or of another class).
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class StringInfo;
class UIElement_Text;
class UIElement_ListBox;

UIElement* FindChildByEnumProperty(const UIElement& element, PropertyID idProperty);
UIElement_Text* AsText(UIElement* element);
UIElement_ListBox* AsListBox(UIElement* element);
// The element when it answers the class, cast to T; null otherwise.
template <class T> T* AsClass(UIElement* element, std::uint32_t classId)
{
    return element != nullptr && element->IsA(classId) != nullptr ? dynamic_cast<T*>(element) : nullptr;
}
// Places `after` right of `before` with a gap of 2, at the top.
void PlaceAfter(UIElement* before, UIElement* after);
// Collapses the element to no width (and, with `height`, no height): right = left - 1.
void CollapseElement(UIElement& element, bool height);
// An empty literal text: what a cleared text child shows (a default StringInfo names no text).
StringInfo EmptyElementText();
