/*
 * Yields the children of the entity running the script as a target list, optionally filtered by
 * holding location, and registers that target type. The description binds the location field to a
 * name and to a property, and both Evaluate and the display text read that same field. The row
 * table near the end supplies the registry with the type id, the name and the creation function.
 */
#include "engine/shared/script/node/ChildScriptTarget.h"

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/target/ScriptTargetClass.h"

ReflectedClass* ChildScriptTarget::GetDescription()
{
    static ReflectedClass description;
    // The description is one static object shared by all instances, so the fields are added only
    // while it is not finalized; adding them on each call would repeat them.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ChildScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kEnum)) {
            BindMemberAddress(*f, &ChildScriptTarget::holdingLocation);
            SetEnumFieldAccessors<kHoldingLocationEnum>(*f, "HoldingLocation");
            builder.BindProperty(kHoldingLocationProperty, static_cast<std::uint32_t>(PropertyType::Enum));
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

void ChildScriptTarget::GetDisplayText(RefString& out) const
{
    if (holdingLocation == kAnyLocation) {
        out = RefString("Children: [All]");
        return;
    }
    out = RefString::FromFormat("Children: %s",
                                EnumMapper::LookupNameOrEmpty(kHoldingLocationEnum, holdingLocation).CStr());
}

HRESULT ChildScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext&, Buffer<InstanceID>& out) const
{
    std::vector<ScriptTargetWorld::Child> children;
    // A failed lookup returns before anything is added to out.
    if (!run.World().GetChildren(run.self, children)) return E_FAIL;
    for (const ScriptTargetWorld::Child& child : children) {
        // With location 5 set, a child passes only if it has a record, its kind is kHeldAtLocation
        // and its location is 5. A child at 5 with another kind is skipped. With kAnyLocation the
        // record is not looked at.
        if (holdingLocation != kAnyLocation &&
            (!child.hasRecord || child.kind != kHeldAtLocation || child.location != holdingLocation))
            continue;
        // Matches are appended and out is not cleared first, so entries the caller already had in
        // it stay.
        out.Add(child.id);
    }
    return S_OK;
}

namespace {

const ScriptTargetTypeRow kBuiltTargetRows[] = {
    {ChildScriptTarget::kTypeId, "ChildScriptTarget", 1, &CreateDescribed<ChildScriptTarget, ScriptTargetDefinition>},
};

} // namespace

std::uint32_t RegisterBuiltScriptTargetTypes()
{
    return GetScriptTargetTypeRegistry().RegisterBuilt(kBuiltTargetRows);
}

std::uint32_t CountBuiltScriptTargetTypes()
{
    return GetScriptTargetTypeRegistry().CountBuilt(GetScriptTargetTypeRowCount(), &GetScriptTargetTypeRow);
}
