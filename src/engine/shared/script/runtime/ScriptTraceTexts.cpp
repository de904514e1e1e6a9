/*
 * Turns recorded script activity into one-line texts and offers them to the crash report as a call
 * stack. InstallScriptTraceStack registers a source object that holds no frames itself: it reads
 * the trail when the report asks for a depth or a line. Each frame then goes through
 * DescribeActivityFrame, which joins the entity and script texts with the node's own details. A
 * missing run, node or definition becomes a placeholder value, so a partly filled frame still
 * gives a line.
 */
#include "engine/shared/script/runtime/ScriptTraceTexts.h"

#include <string>

#include "core/crash/ScriptStackReportSection.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

RefString DescribeTraceEntity(InstanceID entity)
{
    WorldEntity* object = entity != kInvalidEntityInstanceID ? GetEntityByInstanceID(entity) : nullptr;
    if (object == nullptr) return RefString("<unknown entity>");
    const RefString name = RefString::FromFormat("did 0x%08X", static_cast<unsigned>(object->GetDataID()));
    // An object can be found by id and still carry no instance id itself, hence the second text.
    // With data id 0x1234 and instance id 0x10 the result is "did 0x00001234 0x0000000000000010".
    const RefString id = object->instanceID != kInvalidEntityInstanceID
                             ? RefString::FromFormat("0x%016llX", static_cast<unsigned long long>(object->instanceID))
                             : RefString("<shared>");
    return RefString::FromFormat("%s %s", name.CStr(), id.CStr());
}

RefString DescribeTraceScript(std::uint32_t scriptId)
{
    RefString name = ScriptDebug::ScriptIdName(scriptId);
    return name.IsEmpty() ? RefString::FromFormat("0x%08X", static_cast<unsigned>(scriptId)) : name;
}

RefString DescribeActivityFrame(const ScriptActivityFrame& frame)
{
    const std::string word = frame.GetWord();
    const ScriptRunContext* run = frame.GetRunContext();
    const RefString entity = DescribeTraceEntity(run != nullptr ? run->GetEntity() : kInvalidEntityInstanceID);
    const ScriptNodeContext* node = frame.GetNodeContext();
    // Id 0 stands for no node or no host; unless the id table names 0, it prints as 0x00000000.
    const std::uint32_t scriptId = node != nullptr && node->host != nullptr ? node->host->GetRunningScriptId() : 0;
    const RefString script = DescribeTraceScript(scriptId);
    // Frames of this form return before the node's definition is asked for, as their line has no
    // type or text position.
    if (frame.UsesScriptForm())
        return RefString::FromFormat("%s [script %s] [entity %s]", word.c_str(), script.CStr(), entity.CStr());
    const ScriptNodeDefinition* definition = node != nullptr ? node->GetDescription() : nullptr;
    const std::uint32_t type = definition != nullptr ? definition->GetTypeId() : 0;
    const std::uint32_t holder = definition != nullptr ? definition->GetHoldingScriptId() : 0;
    // Without a definition the line shows type and holder 0 and line -1.
    const std::int32_t line = definition != nullptr ? definition->GetTextLine() : -1;
    return RefString::FromFormat("%s [type 0x%08X] [script %s] [did did 0x%08X line %d] [entity %s]", word.c_str(),
                                 static_cast<unsigned>(type), script.CStr(), static_cast<unsigned>(holder),
                                 static_cast<int>(line), entity.CStr());
}

namespace {

class TrailStackSource final : public ScriptCallStackSource {
public:
    std::uint32_t GetScriptThreadId() const override { return ScriptDebug::MainThreadId(); }
    std::uint32_t GetCallDepth() const override { return ScriptDebug::Trail().Count(); }
    RefString GetCallDescription(std::uint32_t index) const override
    {
        // At may give null for an index, which yields an empty text instead of a dereference.
        const ScriptActivityFrame* frame = ScriptDebug::Trail().At(index);
        return frame != nullptr ? DescribeActivityFrame(*frame) : RefString();
    }
};

TrailStackSource g_source;

} // namespace

void InstallScriptTraceStack()
{
    // The report gets a bare pointer; g_source has static storage, so the pointer outlives this
    // call.
    SetScriptCallStackSource(&g_source);
}

void UninstallScriptTraceStack()
{
    SetScriptCallStackSource(nullptr);
}
