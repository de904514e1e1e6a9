#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"

#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

constexpr PropertyID kViewEntity = 0x100011C3;

void RecordOnView(UIElement* view, InstanceID id)
{
    if (view != nullptr) view->SetInstanceIDProperty(kViewEntity, id);
}

EntitySubViewBinder g_binder = &RecordOnView;

void NoVitals(InstanceID, UIElement*) {}

EntityVitalsRefresher g_vitals = &NoVitals;

void NoPoint(UIElement*, const ScriptEntityPoint&, std::uint32_t) {}

EntitySubViewPointer g_pointer = &NoPoint;

} // namespace

void SetEntitySubViewBinder(EntitySubViewBinder binder)
{
    g_binder = binder != nullptr ? binder : &RecordOnView;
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
