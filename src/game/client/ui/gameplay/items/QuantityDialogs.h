// QuantityDialogs: the quantity prompts the item views open. A split drop asks how many of a stack
// to move; the answer comes later as game notice 0x100001F2 (request id, item, quantity) and a
// prompt that is no longer wanted is withdrawn with 0x100000B3 (request id). The dialogs' owner
// installs its implementation; while none is installed no prompt opens, so a split drop moves the
// whole stack at once. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class QuantityDialogs {
public:
    virtual ~QuantityDialogs() = default;
    // Opens the split prompt for the item; true with the new request's id when one opened (a
    // single item opens nothing).
    virtual bool PromptStackSplit(InstanceID item, std::uint32_t& requestId) = 0;
    // Opens the quantity prompt for a stored bank item (a stack of more than one); its answer is
    // game notice 0x100003D4 (request id, item, quantity, ...). No dialog owner offers it yet:
    // it opens nothing by default, so the item moves whole.
    virtual bool PromptBankItemSplit(InstanceID, std::uint32_t&) { return false; }
};

// Answers the dialogs installed before; null removes them.
QuantityDialogs* SetQuantityDialogs(QuantityDialogs* dialogs);
QuantityDialogs* GetQuantityDialogs();
