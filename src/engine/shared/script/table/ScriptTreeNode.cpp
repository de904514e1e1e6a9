#include "engine/shared/script/table/ScriptTreeNode.h"

#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {
std::int32_t g_liveTreeNodes = 0;

bool SerializeByte(Archive& archive, std::uint32_t& value)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        *p = static_cast<std::uint8_t>(value);
    else
        value = *p;
    return true;
}
} // namespace

ScriptTreeNode::ScriptTreeNode() noexcept
{
    ++g_liveTreeNodes;
}

ScriptTreeNode::~ScriptTreeNode()
{
    Clear();
    --g_liveTreeNodes;
}

std::int32_t ScriptTreeNode::LiveCount() noexcept
{
    return g_liveTreeNodes;
}

void ScriptTreeNode::Clear() noexcept
{
    for (ChildPort& record : m_childPorts) {
        if (record.port != nullptr) record.port->Release();
        for (ScriptTreeNode* child : record.children)
            if (child != nullptr) child->Release();
    }
    m_childPorts.clear();
    delete m_definition;
    m_definition = nullptr;
    m_portSlotCount = 1;
}

void ScriptTreeNode::SetDefinition(ScriptNodeDefinition* definition) noexcept
{
    if (definition == m_definition) return;
    delete m_definition;
    m_definition = definition;
}

bool ScriptTreeNode::AddChildPort(std::uint32_t kind, ScriptPort* port, std::vector<ScriptTreeNode*> children)
{
    if (port == nullptr) return false;
    m_childPorts.push_back(ChildPort{kind, port, std::move(children)});
    if (port->order != ScriptPort::kUnordered && port->order + 1 > m_portSlotCount) m_portSlotCount = port->order + 1;
    return true;
}

void ScriptTreeNode::SetSourceTable(DID table) noexcept
{
    m_sourceTable = table;
    for (ChildPort& record : m_childPorts)
        for (ScriptTreeNode* child : record.children)
            if (child != nullptr) child->SetSourceTable(table);
}

void ScriptTreeNode::Serialize(Archive& archive, std::uint32_t depth)
{
    if (archive.IsInError()) return;
    if (depth >= kMaxScriptTreeDepth) {
        archive.SetError(E_FAIL);
        return;
    }
    const bool reading = archive.IsReading();
    if (reading) Clear();

    std::uint32_t type = m_definition != nullptr ? m_definition->GetTypeId() : 0;
    if (!SerializeByte(archive, type)) return;
    if (reading && (!CreateScriptNode(type, m_definition) || m_definition == nullptr)) {
        m_definition = nullptr;
        archive.SetError(E_FAIL);
        return;
    }
    if (m_definition == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    m_definition->Serialize(archive);
    if (archive.IsInError()) return;

    std::uint32_t portCount = static_cast<std::uint32_t>(m_childPorts.size());
    archive.SerializeUInt32(portCount);
    if (archive.IsInError()) return;
    // Each record takes at least its kind byte and a one-byte child count.
    if (reading && portCount > archive.GetBytesLeft() / 2) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < portCount && !archive.IsInError(); ++i) {
        if (reading) m_childPorts.emplace_back();
        ChildPort& record = m_childPorts[i];
        if (!SerializeByte(archive, record.kind)) return;
        if (reading) {
            ScriptPort* port = nullptr;
            if (!m_definition->CreateTransitionPort(record.kind, port) && port == nullptr)
                port = new ScriptPort(record.kind);
            if (port == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            record.port = port;
        }
        record.port->Serialize(archive);
        if (archive.IsInError()) return;
        if (record.port->order != ScriptPort::kUnordered && record.port->order + 1 > m_portSlotCount)
            m_portSlotCount = record.port->order + 1;

        std::uint32_t childCount = static_cast<std::uint32_t>(record.children.size());
        WriteVarUInt(childCount, archive);
        if (archive.IsInError()) return;
        if (reading && childCount > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t c = 0; c < childCount && !archive.IsInError(); ++c) {
            if (reading) record.children.push_back(new ScriptTreeNode());
            record.children[c]->Serialize(archive, depth + 1);
        }
    }
    if (archive.IsInError()) return;

    // Target trees hang below target ports; nodes with target ports are not read yet.
    std::uint32_t targetPortCount = 0;
    archive.SerializeUInt32(targetPortCount);
    if (reading && targetPortCount != 0) archive.SetError(E_FAIL);
}
