// ModelInterface: what an engine object held by a script value hands out when a script
// notifies its model of another object (the object answers it through QueryInterface).
#pragma once

#include "core/object/Interface.h"
#include "engine/shared/interp/ReferenceTable.h"

class ModelInterface : public IUnknown {
public:
    // {3F0A54C2-9B71-4E0D-A6E3-5D21C47B9E10}
    static constexpr IID InterfaceId = MakeGuid(0x3F0A54C2, 0x9B71, 0x4E0D, 0xA6E3, 0x5D21C47B9E10ull);
    // The script object the notification names.
    virtual void ReceiveObject(ScriptHandle object) = 0;

protected:
    ~ModelInterface() override = default;
};
