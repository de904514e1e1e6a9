// The script state the plug-in fuzz targets run their input in: a fresh engine's state with
// room for 4 MiB more than it starts with, 200,000 instructions and 250 ms a call, and 2,000
// native objects, so a runaway loop or a growing table ends as a script error instead of a hang
// or an exhausted machine.
#pragma once

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "fuzz/support/FuzzTarget.h"
#include "plugin/runtime/ScriptState.h"

namespace fuzzsupport {

inline ScriptState* CreateLimitedScriptState(ScriptEngine& engine)
{
    ScriptState* state = engine.CreateState();
    Check(state != nullptr && state->GetLuaState() != nullptr);
    state->SetMemoryLimit(state->GetBytesInUse() + 4 * 1024 * 1024);
    state->SetInstructionLimit(200000);
    state->SetTimeLimit(250000);
    state->SetNativeObjectLimit(2000);
    return state;
}

// The element manager the controls make their elements with, for one input: made here when
// none exists (the replay program runs other targets that make managers of their own).
class ControlElementManager {
public:
    ControlElementManager() : m_made(GetUIElementManager() == nullptr)
    {
        if (m_made) {
            CreateUIElementManager();
            GetUIElementManager()->Initialize();
            RegisterTextElementClasses(*GetUIElementManager());
            RegisterControlElementClasses(*GetUIElementManager());
        }
    }
    ~ControlElementManager()
    {
        if (!m_made) return;
        GetUIElementManager()->Shutdown();
        DestroyUIElementManager();
    }
    ControlElementManager(const ControlElementManager&) = delete;
    ControlElementManager& operator=(const ControlElementManager&) = delete;
    UIElementManager& Get() { return *GetUIElementManager(); }

private:
    bool m_made;
};

} // namespace fuzzsupport
