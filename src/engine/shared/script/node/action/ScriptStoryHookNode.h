// The story hook node: hands the object a script runs on a hook of its story (a quest step, a
// cut-scene cue) through the object's story-hook handler. It keeps nothing running.
#pragma once

#include <cstdint>

#include "engine/shared/script/node/ScriptNode.h"

struct ScriptRunParams;
class WorldEntity;

// The story side of the objects: what a hook of the type means for the entity. False when the
// entity has no handler (the hook then does nothing).
class StoryHookHandler {
public:
    virtual bool HandleStoryHook(WorldEntity* entity, std::uint32_t type, const ScriptRunParams& params) = 0;

protected:
    ~StoryHookHandler() = default;
};
// Null: no object has a story-hook handler.
void SetStoryHookHandler(StoryHookHandler* handler);
StoryHookHandler* GetStoryHookHandler();

class StoryHookScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 28;
    static constexpr std::uint32_t kHookTypeEnum = 1;
    static constexpr PropertyID kTypeProperty = 1167;

    StoryHookScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // "StoryHook [<name of the type>]".
    void GetDisplayText(RefString& out) const override;

    std::uint32_t type = 0;
};
