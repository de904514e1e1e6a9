/*
 * Keeps a creation info's attachments in a map made on the first write, so an info without
 * attachments holds just a null pointer. An entry with a non-null object owns one reference to it;
 * any other entry counts as a plain value. Start-up scripts travel the same way, as a list object
 * filed under a reserved key, so replacing or removing that key drops the scripts too.
 */
#include "engine/client/entity/ClientEntityCreationInfo.h"

#include <new>

#include "core/object/ClassFactory.h"

ClientEntityCreationInfo::~ClientEntityCreationInfo()
{
    if (!m_attachments) return;
    for (auto& [key, entry] : *m_attachments)
        Drop(entry);
}

void ClientEntityCreationInfo::Drop(Attachment& entry)
{
    if (entry.object != nullptr) entry.object->Release();
    entry.object = nullptr;
}

void ClientEntityCreationInfo::SetInterface(std::uint32_t key, IUnknown* object)
{
    if (!m_attachments) m_attachments = std::make_unique<std::unordered_map<std::uint32_t, Attachment>>();
    // Taken before the old entry is dropped: filing the same object again under its key could
    // otherwise release its last reference and store a dead pointer.
    if (object != nullptr) object->AddRef();
    Attachment& entry = (*m_attachments)[key];
    Drop(entry);
    entry = {object, 0};
}

void ClientEntityCreationInfo::SetValue(std::uint32_t key, std::uint32_t value)
{
    if (!m_attachments) m_attachments = std::make_unique<std::unordered_map<std::uint32_t, Attachment>>();
    Attachment& entry = (*m_attachments)[key];
    Drop(entry);
    entry = {nullptr, value};
}

std::uint32_t ClientEntityCreationInfo::GetValue(std::uint32_t key) const
{
    if (!m_attachments) return 0;
    auto found = m_attachments->find(key);
    return found != m_attachments->end() && found->second.object == nullptr ? found->second.value : 0;
}

std::uint32_t ClientEntityCreationInfo::RemoveInterface(std::uint32_t key)
{
    if (!m_attachments) return 0;
    auto found = m_attachments->find(key);
    // A plain value stays in place and answers 0, just like a missing key.
    if (found == m_attachments->end() || found->second.object == nullptr) return 0;
    IUnknown* object = found->second.object;
    m_attachments->erase(found);
    // Erasing releases nothing, as Attachment has no destructor of its own; the map's reference is
    // given up here, after the entry is gone.
    return object->Release();
}

HRESULT ClientEntityCreationInfo::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && iid == EntityStartupScripts::InterfaceId) {
        *out = static_cast<EntityStartupScripts*>(this);
        AddRef();
        return S_OK;
    }
    return EntityCreationInfo::QueryInterface(iid, out);
}

// The pointer is borrowed, with no reference added; a plain value answers null.
IUnknown* ClientEntityCreationInfo::FindInterface(std::uint32_t key) const
{
    if (!m_attachments) return nullptr;
    auto found = m_attachments->find(key);
    return found != m_attachments->end() ? found->second.object : nullptr;
}

bool ClientEntityCreationInfo::AddStartupScript(std::uint32_t key, const ScriptRunParams& params)
{
    // Another object filed under the key is replaced by the list.
    auto* list = dynamic_cast<EntityStartupScriptList*>(FindInterface(kStartupScriptListKey));
    if (list == nullptr) {
        list = new (std::nothrow) EntityStartupScriptList();
        if (list == nullptr) return false;
        SetInterface(kStartupScriptListKey, list);
        list->Release();
    }
    // Appended without a search, so a key given twice yields two entries.
    list->entries.push_back({key, params});
    return true;
}

const EntityStartupScriptList* ClientEntityCreationInfo::GetStartupScriptList() const
{
    return dynamic_cast<const EntityStartupScriptList*>(FindInterface(kStartupScriptListKey));
}

CreationInfoAttachments* GetCreationInfoAttachments(EntityCreationInfo* info)
{
    return dynamic_cast<ClientEntityCreationInfo*>(info);
}

void RegisterClientEntityCreationInfoFactory()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    auto* factory = new ClassFactoryFor<ClientEntityCreationInfo>();
    registry->Register(EntityCreationInfo::ClassId, factory);
    factory->Release();
}
