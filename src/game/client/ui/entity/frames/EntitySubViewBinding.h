// How the entity frames bind their component sub-views (class 0x10000078) to an entity. The
// sub-view class belongs to the game UI components; until it lands the default only records the
// id on the view (its InstanceID property 0x100011C3), and tests install a recorder. Main thread
// only.
#pragma once

#include "engine/shared/entity/InstanceID.h"

class UIElement;

// Binds the view to the entity, or unbinds it for the invalid id.
using EntitySubViewBinder = void (*)(UIElement* view, InstanceID id);
void SetEntitySubViewBinder(EntitySubViewBinder binder);
void BindEntitySubView(UIElement* view, InstanceID id);
