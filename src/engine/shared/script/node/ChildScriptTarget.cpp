#include "engine/shared/script/node/ChildScriptTarget.h"

#include <memory>
#include <new>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/target/ScriptTargetClass.h"

ReflectedClass* ChildScriptTarget::GetDescription()
{
    static ReflectedClass description;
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

namespace {

const ScriptTargetTypeRow kBuiltTargetRows[] = {
    {ChildScriptTarget::kTypeId, "ChildScriptTarget", 1, &CreateDescribed<ChildScriptTarget, ScriptTargetDefinition>},
};

} // namespace

std::uint32_t RegisterBuiltScriptTargetTypes()
{
    std::uint32_t added = 0;
    for (const ScriptTargetTypeRow& row : kBuiltTargetRows) {
        if (GetScriptTargetTypeRegistry().Find(row.id) != nullptr) continue;
        auto factory = std::unique_ptr<ScriptTargetFactory>(new (std::nothrow) ScriptTargetFactory(row));
        if (factory != nullptr && GetScriptTargetTypeRegistry().Register(row.id, std::move(factory))) ++added;
    }
    return added;
}

std::uint32_t CountBuiltScriptTargetTypes()
{
    std::uint32_t built = 0;
    for (std::uint32_t i = 0; i < GetScriptTargetTypeRowCount(); ++i) {
        const ScriptTargetFactory* factory = GetScriptTargetTypeRegistry().Find(GetScriptTargetTypeRow(i).id);
        if (factory != nullptr && factory->GetRow().create != nullptr) ++built;
    }
    return built;
}
