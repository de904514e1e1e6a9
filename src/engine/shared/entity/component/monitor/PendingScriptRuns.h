// PendingScriptRuns: script runs that script nodes queue on an object for the entity script
// component to take later. The list hangs on its object as attachment 0x322BE43; the first
// queued run creates and attaches it, later runs append in order. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/Interface.h"
#include "engine/shared/entity/access/ScriptRunParams.h"

// An object that keeps attachments by 32-bit id (the target of a queued run).
class ScriptAttachmentHost {
public:
    // The attachment with one reference for the caller, or null.
    virtual IUnknown* GetAttachment(std::uint32_t id) = 0;
    // The host keeps its own reference; false when it cannot.
    virtual bool SetAttachment(std::uint32_t id, IUnknown* object) = 0;

protected:
    ~ScriptAttachmentHost() = default;
};

struct PendingScriptRun {
    std::uint32_t scriptKey = 0;
    ScriptRunParams params;
};

class PendingScriptRuns final : public IUnknown {
public:
    // {51F0E8E5-86A0-42A4-B439-92D1F3C0FA10}
    static constexpr IID InterfaceId = MakeGuid(0x51F0E8E5, 0x86A0, 0x42A4, 0xB439, 0x92D1F3C0FA10ull);
    static constexpr std::uint32_t kAttachmentId = 0x322BE43;

    PendingScriptRuns() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    std::vector<PendingScriptRun> runs;

private:
    ~PendingScriptRuns() override = default;
    std::uint32_t m_refCount = 1;
};

// Appends {key, a copy of params} to the target's list, creating and attaching the list first
// when the target has none. False (nothing queued) without a target or when the list cannot be
// attached.
bool QueueScriptRun(ScriptAttachmentHost* target, std::uint32_t scriptKey, const ScriptRunParams& params);
