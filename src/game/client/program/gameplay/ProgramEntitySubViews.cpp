#include "game/client/program/gameplay/ProgramEntitySubViews.h"

#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"

namespace {

// A sub-view of another class only records the entity, as the built-in binding does.
void BindComponentView(UIElement* view, InstanceID id)
{
    RecordEntitySubView(view, id);
    auto* component = dynamic_cast<EntityVitalsElement*>(view);
    if (component == nullptr) return;
    if (id == kInvalidEntityInstanceID)
        component->ClearEntity();
    else
        component->SetEntity(id, 0);
}

// The point goes to the view's component of the point's kind, and only while the view is bound
// to the point's entity (the view's own test).
void PointComponentView(UIElement* view, const ScriptEntityPoint& point, std::uint32_t kind)
{
    auto* component = dynamic_cast<EntityVitalsElement*>(view);
    if (component == nullptr) return;
    ScriptEntityPoint ofKind = point;
    ofKind.last = kind;
    component->UpdateVital(ofKind);
}

} // namespace

void InstallEntitySubViews()
{
    SetEntitySubViewBinder(&BindComponentView);
    SetEntitySubViewPointer(&PointComponentView);
}
