// ClientEntityCreationInfo: the client's creation info, made by the class id {DF455926-...}.
// Besides the engine's fields it carries attachments: per 32-bit key either a plain 32-bit value
// or a reference-counted interface, kept until the key is removed or the info goes. Main
// thread; the count stays the engine's plain one.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/access/EntityStartupScripts.h"

class CreationInfoAttachments {
public:
    // Stores the interface under key (one reference taken); a previous entry is replaced.
    virtual void SetInterface(std::uint32_t key, IUnknown* object) = 0;
    virtual void SetValue(std::uint32_t key, std::uint32_t value) = 0;
    // The plain value under key; 0 when absent (or when the key holds an interface).
    virtual std::uint32_t GetValue(std::uint32_t key) const = 0;
    // Removes an interface entry and answers its release's result; 0 when absent.
    virtual std::uint32_t RemoveInterface(std::uint32_t key) = 0;

protected:
    ~CreationInfoAttachments() = default;
};

// It also answers EntityStartupScripts: the start-up scripts it hands to its entity, in a list
// filed among the attachments under kStartupScriptListKey.
class ClientEntityCreationInfo final : public EntityCreationInfo,
                                       public CreationInfoAttachments,
                                       public EntityStartupScripts {
public:
    ClientEntityCreationInfo() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityCreationInfo::AddRef(); }
    std::uint32_t Release() override { return EntityCreationInfo::Release(); }

    bool AddStartupScript(std::uint32_t key, const ScriptRunParams& params) override;
    const EntityStartupScriptList* GetStartupScriptList() const override;

    void SetInterface(std::uint32_t key, IUnknown* object) override;
    void SetValue(std::uint32_t key, std::uint32_t value) override;
    std::uint32_t GetValue(std::uint32_t key) const override;
    std::uint32_t RemoveInterface(std::uint32_t key) override;
    bool HasAttachmentMap() const noexcept { return m_attachments != nullptr; }

private:
    ~ClientEntityCreationInfo() override;
    struct Attachment {
        IUnknown* object = nullptr;
        std::uint32_t value = 0;
    };
    void Drop(Attachment& entry);
    IUnknown* FindInterface(std::uint32_t key) const;
    std::unique_ptr<std::unordered_map<std::uint32_t, Attachment>> m_attachments;
};

// The attachments of a creation info made by the client's class; null for any other.
CreationInfoAttachments* GetCreationInfoAttachments(EntityCreationInfo* info);
// Files the class factory under {DF455926-...}, after the engine's.
void RegisterClientEntityCreationInfoFactory();
