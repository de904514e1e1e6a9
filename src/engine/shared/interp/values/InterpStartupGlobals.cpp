#include "engine/shared/interp/values/InterpStartupGlobals.h"

#include <cstring>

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
    IUnknown* old = held;
    held = nullptr;
    if (old != nullptr) old->Release();
    return true;
}

ResolvedPositionEx& ResolvedPositionEx::operator=(const ResolvedPositionEx& source)
{
    if (this == &source) return *this;
    std::memcpy(words, source.words, sizeof(words));
    flags = source.flags;
    std::memcpy(block, source.block, sizeof(block));
    value = source.value;
    std::memcpy(tail, source.tail, sizeof(tail));
    if (held != source.held) {
        if (source.held != nullptr) source.held->AddRef();
        IUnknown* old = held;
        held = source.held;
        if (old != nullptr) old->Release();
        heldWord = 0;
    }
    return *this;
}
