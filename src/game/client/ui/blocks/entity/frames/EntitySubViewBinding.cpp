/*
 * Routes binding, vitals refresh and point delivery through three replaceable function pointers.
 * Each pointer starts at a built-in and returns to it when null is installed, so the forwarding
 * functions call through it without a test. They drop a null view first, so an installed operation
 * never gets one from here.
 */
#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"

#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

constexpr PropertyID kViewEntity = 0x100011C3;

EntitySubViewBinder g_binder = &RecordEntitySubView;

void NoVitals(InstanceID, UIElement*) {}

EntityVitalsRefresher g_vitals = &NoVitals;

void NoPoint(UIElement*, const ScriptEntityPoint&, std::uint32_t) {}

EntitySubViewPointer g_pointer = &NoPoint;

} // namespace

void RecordEntitySubView(UIElement* view, InstanceID id)
{
    if (view != nullptr) view->SetInstanceIDProperty(kViewEntity, id);
}

void SetEntitySubViewBinder(EntitySubViewBinder binder)
{
    g_binder = binder != nullptr ? binder : &RecordEntitySubView;
}

EntitySubViewBuiltIns EntitySubViewOperationsBuiltIn()
{
    // Compares addresses, so installing null or RecordEntitySubView itself makes the binder count
    // as built in again.
    return {g_binder == &RecordEntitySubView, g_vitals == &NoVitals, g_pointer == &NoPoint};
}

void BindEntitySubView(UIElement* view, InstanceID id)
{
    if (view != nullptr) g_binder(view, id);
}

void SetEntityVitalsRefresher(EntityVitalsRefresher refresher)
{
    g_vitals = refresher != nullptr ? refresher : &NoVitals;
}

void RefreshEntityVitals(InstanceID id, UIElement* vitals)
{
    if (vitals != nullptr) g_vitals(id, vitals);
}

void SetEntitySubViewPointer(EntitySubViewPointer pointer)
{
    g_pointer = pointer != nullptr ? pointer : &NoPoint;
}

void PointEntitySubView(UIElement* view, const ScriptEntityPoint& point, std::uint32_t kind)
{
    if (view != nullptr) g_pointer(view, point, kind);
}
