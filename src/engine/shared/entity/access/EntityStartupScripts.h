// The start-up scripts a creation info hands to the entity made from it (a spawned effect's
// behaviour script, run with its spawner's parameters): each a script key with its own run
// parameters. The creation info files them in a list object under the attachment key
// kStartupScriptListKey; the entity's script component runs them after the description's own
// start-up keys.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/Interface.h"
#include "engine/shared/entity/access/ScriptRunParams.h"

inline constexpr std::uint32_t kStartupScriptListKey = 0x0322BE43;

struct StartupScriptEntry {
    std::uint32_t key = 0;
    ScriptRunParams params;
};

// The list object itself (plain count, main thread).
class EntityStartupScriptList final : public IUnknown {
public:
    EntityStartupScriptList() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = this;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refCount;
        if (left == 0) delete this;
        return left;
    }

    std::vector<StartupScriptEntry> entries;

private:
    ~EntityStartupScriptList() override = default;
    std::uint32_t m_refCount = 1;
};

// What a creation info that carries start-up scripts answers.
class EntityStartupScripts : public IUnknown {
public:
    // {B207E540-00DE-4854-9125-49AB82F7CAD8}
    static constexpr IID InterfaceId = MakeGuid(0xB207E540, 0x00DE, 0x4854, 0x9125, 0x49AB82F7CAD8ull);

    // Appends the script, making the list on first use; false when memory runs out.
    virtual bool AddStartupScript(std::uint32_t key, const ScriptRunParams& params) = 0;
    // The list filed so far (no reference for the caller), or null.
    virtual const EntityStartupScriptList* GetStartupScriptList() const = 0;

protected:
    ~EntityStartupScripts() override = default;
};
