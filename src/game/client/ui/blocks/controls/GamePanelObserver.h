// The property observer part of the game panels on the plain element: it hears nothing until the
// panel's own operations (the game windows that fill it) listen to a property. Main thread only.
#pragma once

#include "engine/shared/property/PropertyValue.h"

class GamePanelObserver : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
};
