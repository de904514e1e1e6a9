// How the entity frames bind their component sub-views (class 0x10000078) to an entity, and how
// they refresh a vitals view for it. The sub-view class belongs to the game UI components and the
// vitals view to the vitals panels; until they land, binding only records the id on the view (its
// InstanceID property 0x100011C3) and the vitals refresh does nothing. Tests install recorders.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class UIElement;
struct ScriptEntityPoint;

// Binds the view to the entity, or unbinds it for the invalid id.
using EntitySubViewBinder = void (*)(UIElement* view, InstanceID id);
void SetEntitySubViewBinder(EntitySubViewBinder binder);
void BindEntitySubView(UIElement* view, InstanceID id);
// The built-in binding: the view records the entity (property 0x100011C3) and nothing more.
void RecordEntitySubView(UIElement* view, InstanceID id);

// Refreshes the vitals view (a child 0x10000460 of a sub-view) for the entity.
using EntityVitalsRefresher = void (*)(InstanceID id, UIElement* vitals);
void SetEntityVitalsRefresher(EntityVitalsRefresher refresher);
void RefreshEntityVitals(InstanceID id, UIElement* vitals);

// Hands a point record of the kind (1 or 2) to the view, whose own point operation takes it only
// while the view is bound to the record's entity. The sub-view class lives above the blocks: the
// program installs its operations; the built-in one hands nothing on.
using EntitySubViewPointer = void (*)(UIElement* view, const ScriptEntityPoint& point, std::uint32_t kind);
void SetEntitySubViewPointer(EntitySubViewPointer pointer);
void PointEntitySubView(UIElement* view, const ScriptEntityPoint& point, std::uint32_t kind);

// Which of the three operations are the built-in ones (for the port registry).
struct EntitySubViewBuiltIns {
    bool binder, vitals, pointer;
};
EntitySubViewBuiltIns EntitySubViewOperationsBuiltIn();
