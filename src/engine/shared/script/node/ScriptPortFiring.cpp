/*
 * Turns each notification of a running node into a new start of the children under its first
 * change port. The notice is counted before anything is tested; Fire then drops the previous
 * record and lets StartPortChildren fill it again.
 */
#include "engine/shared/script/node/ScriptPortFiring.h"

#include <new>

#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {
ScriptPortFiringCounts g_portFirings;
} // namespace

const ScriptPortFiringCounts& GetScriptPortFiringCounts()
{
    return g_portFirings;
}

void ScriptPortFiring::Notify()
{
    ++g_portFirings.notices;
    Fire();
}

void ScriptPortFiring::NotifyUnless(bool flag)
{
    ++g_portFirings.notices;
    if (!flag) Fire();
}

void ScriptPortFiring::Clear()
{
    if (m_targets) m_targets->started.clear();
}

void ScriptPortFiring::Fire()
{
    if (m_targets) m_targets->started.clear();
    if (m_instance.IsStopped() || !m_instance.GetRunContext()) return;
    const ScriptTreeNode* tree = GetContextTreeNode(m_instance.GetNodeContext());
    if (tree == nullptr) return;
    for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts()) {
        const std::uint32_t kind = record.port != nullptr ? record.port->GetType() : record.kind;
        if (kind != kScriptPortChange) continue;
        if (!m_targets) {
            m_targets.reset(new (std::nothrow) ScriptChangeCounter());
            if (!m_targets) return;
        }
        // A child may stop the instance while it starts. This reference keeps the instance, and
        // with it this object and its counter, alive until StartPortChildren has returned.
        ScriptRef<ScriptNodeInstance> hold(&m_instance);
        HRESULT result = S_OK;
        StartPortChildren(record, result, m_instance.GetRunContext(), m_instance, m_targets.get(), false);
        ++g_portFirings.fired;
        return;
    }
}
