// ActionKeySource: what an action key label asks of the input manager, in one narrow seam: the
// key combinations bound to an action in the gameplay input map, the display text of one, and the
// key byte of the current input device entry. The default asks the process's CInputManager;
// tests install doubles. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/cinputmap/KeyMap.h"

class ActionKeySource {
public:
    static constexpr std::uint32_t kInputMap = 10;

    virtual ~ActionKeySource() = default;
    // Whether an input manager exists to ask.
    virtual bool Available();
    // At most `maximum` combinations bound to `action`; false when it has none.
    virtual bool GetActionBindings(std::uint32_t action, std::vector<KeyBindingInfo>& out, std::size_t maximum);
    virtual RefWString GetBindingText(const KeyBindingInfo& binding);
    // The key byte (the device id control keys carry) of the input manager's current device
    // entry; false when there is no entry there.
    virtual bool CurrentDeviceKey(std::uint8_t& out);
};

// Null puts the default back.
void SetActionKeySource(ActionKeySource* source);
ActionKeySource& GetActionKeySource();
