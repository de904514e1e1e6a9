/*
 * Builds the shared invalid position once and releases interface slots.
 */
#include "engine/shared/interp/values/InterpStartupGlobals.h"

const Position& InvalidPositionPrototype()
{
    static const Position prototype = [] {
        Position p;
        p.cell = CellInvalid;
        return p;
    }();
    return prototype;
}

bool ReleaseHeldInterface(IUnknown*& held)
{
    // Emptying the slot first keeps code run by Release from finding the old pointer.
    IUnknown* old = held;
    held = nullptr;
    if (old != nullptr) old->Release();
    return true;
}
