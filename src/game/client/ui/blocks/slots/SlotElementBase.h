// SlotElementBase: the common base of the slot elements that a panel configures from a
// collection and asks whether a collection is theirs. Both answer false here.
#pragma once

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class PropertyCollection;

class SlotElementBase : public UIElement_Type14 {
public:
    SlotElementBase(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    virtual bool Configure(const PropertyCollection&) { return false; }
    virtual bool Matches(const PropertyCollection&) { return false; }
};
