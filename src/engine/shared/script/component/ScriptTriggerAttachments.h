// ScriptTriggerAttachments: what the client does for a script component when its entity is
// built. The helper step files the entity's contact trigger (properties 279 and 183); the
// link step makes one volume trigger per entry of property 1693 and files it with the monitor
// the entry names on the entity's monitor component, so an object entering or leaving that
// monitor runs the entry's enter (118) or leave (979) script. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/script/component/ScriptComponent.h"

struct ScriptTriggerCounts {
    std::uint32_t contactTriggers = 0;
    std::uint32_t volumeTriggers = 0;
    // Entries of 1693 whose entity has no monitor component to take their trigger.
    std::uint32_t volumeTriggersRefused = 0;
};

class ScriptTriggerAttachments final : public ScriptEntityAttachments {
public:
    IUnknown* AttachHelper(WorldEntity* entity) override;
    void DetachHelper(WorldEntity* entity, IUnknown* helper) override;
    // link.first and link.second carry the enter and leave script keys; kind is the monitor.
    void LinkEntity(WorldEntity* entity, const EntityLinkRecord& link, std::uint32_t kind) override;

    const ScriptTriggerCounts& Counts() const noexcept { return m_counts; }

private:
    ScriptTriggerCounts m_counts;
};

// The client's attachments, installed for every script component (start-up list).
void InstallScriptTriggerAttachments();
ScriptTriggerCounts GetScriptTriggerCounts() noexcept;
