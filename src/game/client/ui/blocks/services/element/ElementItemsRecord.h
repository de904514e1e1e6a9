// ElementItemsRecord: what a panel keeps per list it shows: the list's element and the items
// shown in it (not owned), plus two words of the panel's own. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"

class UIElement;

struct ElementItemsRecord {
    UIElement* element = nullptr;
    Buffer<void*> items;
    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;

    void Init();
    // With an element and at least one item: the element is kept and the items are appended to
    // those already held. The argument's storage is freed in every case.
    void Assign(UIElement* listElement, Buffer<void*>& newItems);
    void Destroy();
};
