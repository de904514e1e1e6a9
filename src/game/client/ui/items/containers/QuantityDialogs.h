// QuantityDialogs: the quantity prompts the item views open. A split drop asks how many of a stack
// to move; the answer comes later as game notice 0x100001F2 (request id, item, quantity) and a
// prompt that is no longer wanted is withdrawn with 0x100000B3 (request id). The dialogs' owner
// installs its implementation; while none is installed no prompt opens, so a split drop moves the
// whole stack at once. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class EntityTarget;
class PropertyCollection;

class QuantityDialogs {
public:
    virtual ~QuantityDialogs() = default;
    // Opens the split prompt for the item; true with the new request's id when one opened (a
    // single item opens nothing).
    virtual bool PromptStackSplit(InstanceID item, std::uint32_t& requestId) = 0;
    // Opens the quantity prompt for a stored bank item: the shortcut's data names the item
    // (0x10002DB9), its description (0x100030BB) and its count (0x10000E7B); the storage and the
    // container come back with the answer, game notice 0x100003D4 (request id, item, quantity,
    // storage, container). True with the new request's id when it opened (a stack of more than
    // one); an owner without such a prompt opens nothing, so the item moves whole.
    virtual bool PromptBankItemSplit(const PropertyCollection&, const EntityTarget&, InstanceID, std::uint32_t&)
    {
        return false;
    }
};

// Answers the dialogs installed before; null removes them.
QuantityDialogs* SetQuantityDialogs(QuantityDialogs* dialogs);
QuantityDialogs* GetQuantityDialogs();
