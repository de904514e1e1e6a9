/*
 * Passes a hook type and the run parameters of a script to one handler shared by the whole
 * process. Activate looks up the entity the script runs on and calls the handler set through
 * SetStoryHookHandler, answering S_OK whether or not the hook was taken. The handler is read at
 * each activation, so one installed later also serves nodes that already exist.
 */
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

// Borrowed, not owned: whoever installs a handler must keep it alive, and put null or another one
// here before it is destroyed.
StoryHookHandler* g_handler = nullptr;

} // namespace

void SetStoryHookHandler(StoryHookHandler* handler)
{
    g_handler = handler;
}

StoryHookHandler* GetStoryHookHandler()
{
    return g_handler;
}

StoryHookScriptNode::StoryHookScriptNode() = default;

ReflectedClass* StoryHookScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "StoryHookScriptNode");
        scriptnode::AddNodeBase<StoryHookScriptNode>(builder);
        scriptnode::AddField(builder, ReflectStorageKind::kEnum, &StoryHookScriptNode::type,
                             &SetEnumFieldAccessors<kHookTypeEnum>, "Type", kTypeProperty,
                             static_cast<std::uint32_t>(PropertyType::Enum), false);
        builder.Finish();
    }
    return &description;
}

void StoryHookScriptNode::GetDisplayText(RefString& out) const
{
    const RefString name = EnumMapper::LookupNameOrEmpty(kHookTypeEnum, type);
    out = RefString::FromFormat("StoryHook [%s]", name.CStr());
}

void StoryHookScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext&,
                                   ScriptNodeInstance*& instance)
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated.");
    instance = nullptr;
    result = S_OK;
    // An empty run is still S_OK, but it is not counted as a hook.
    if (!run) return;
    // Counted before the entity is looked up, so storyHooks minus storyHooksHandled gives the
    // hooks nobody took.
    ++GetScriptActionNodeCounts().storyHooks;
    WorldEntity* entity = GetEntityByInstanceID(run->GetEntity());
    // An object without a handler (or none at all) takes the hook as done.
    if (entity != nullptr && g_handler != nullptr && g_handler->HandleStoryHook(entity, type, run->GetParams()))
        ++GetScriptActionNodeCounts().storyHooksHandled;
}
