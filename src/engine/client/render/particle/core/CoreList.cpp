/*
 * Keeps doubly linked lists whose links sit inside the elements, with list and node records taken
 * from two shared pools. Create and InsertNode build a record in place and report an empty pool;
 * Insert and Remove only relink. Sorted insertion and Destroy walk with the list's own cursor, and
 * bracket the walk with PushCursor and PopCursor so that an outer walk over the same list can go
 * on afterwards.
 */
#include "engine/client/render/particle/core/CoreList.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/client/render/particle/core/RecordPool.h"

namespace {

struct CursorStack {
    CoreListLink* saved[frkLL::kCursorDepth] = {};
    std::int32_t depth = 0;
};

CursorStack& Cursors()
{
    static CursorStack stack;
    return stack;
}

// Cuts a long name to size - 1 characters and always terminates it, so size must be at least 1:
// 288 bytes hold 287 characters. A null name is stored as an empty one.
void CopyName(char* to, std::size_t size, const char* from)
{
    if (from == nullptr) from = "";
    const std::size_t length = std::min(std::strlen(from), size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// Links the element in front of next (at the end when next is null).
void LinkBefore(frkLL* list, CoreListLink* element, CoreListLink* next)
{
    // Appending writes through list->last, so the list must not be empty here; Insert links the
    // first element itself.
    if (next == nullptr) {
        element->previous = list->last;
        element->next = nullptr;
        list->last->next = element;
        list->last = element;
        return;
    }
    element->next = next;
    element->previous = next->previous;
    if (next->previous != nullptr)
        next->previous->next = element;
    else
        list->first = element;
    next->previous = element;
}

} // namespace

CoreListPools& GetCoreListPools()
{
    static CoreListPools pools;
    return pools;
}

std::int32_t CoreCursorDepth()
{
    return Cursors().depth;
}

void ResetCoreCursorStack()
{
    Cursors() = CursorStack{};
}

std::int32_t frkLL::Create(frkLL*& out, const char* name, CoreListCallback callback)
{
    out = nullptr;
    void* record = RecordPool::Take(GetCoreListPools().lists);
    if (record == nullptr) return -2;
    auto* list = new (record) frkLL();
    CopyName(list->name, kNameBytes, name);
    list->callback = callback;
    out = list;
    return 0;
}

void frkLL::Insert(frkLL* list, CoreListLink* element, std::int32_t mode)
{
    if (list == nullptr || element == nullptr) return;
    ++list->count;
    if (list->first == nullptr) {
        element->next = element->previous = nullptr;
        list->first = list->last = element;
        return;
    }
    switch (mode) {
    case kFront: LinkBefore(list, element, list->first); break;
    case kSorted: {
        const bool saved = PushCursor(list) == 0;
        CoreListLink* before = nullptr;
        list->cursor = list->first;
        while (CoreListLink* at = list->cursor) {
            list->cursor = at->next;
            // Keys run from high to low, and the strict test puts an equal key behind those
            // already there: adding 3 to 5, 3, 1 places it just before the 1.
            if (at->sortKey < element->sortKey) {
                before = at;
                break;
            }
        }
        LinkBefore(list, element, before);
        // Pop only after a push that succeeded, or the entry of an outer walk would be taken.
        if (saved) PopCursor(list);
        break;
    }
    default: LinkBefore(list, element, nullptr); break;
    }
}

frkLLNode* frkLL::InsertNode(frkLL* list, const char* name, void* payload, std::int32_t mode)
{
    void* record = RecordPool::Take(GetCoreListPools().nodes);
    if (record == nullptr) return nullptr;
    auto* node = new (record) frkLLNode();
    CopyName(node->name, frkLLNode::kNameBytes, name);
    node->payload = payload;
    Insert(list, node, mode);
    return node;
}

void frkLL::Remove(frkLL* list, CoreListLink* element)
{
    if (list == nullptr || element == nullptr) return;
    // An only element is both first and last. This branch then clears last too.
    if (list->first == element) {
        list->first = element->next;
        if (list->first == nullptr) list->last = nullptr;
    } else if (list->last == element) {
        list->last = element->previous;
    }
    if (element->previous != nullptr) element->previous->next = element->next;
    if (element->next != nullptr) element->next->previous = element->previous;
    if (list->count > 0) --list->count;
    element->next = element->previous = nullptr;
}

std::int32_t frkLL::PushCursor(frkLL* list)
{
    CursorStack& stack = Cursors();
    if (list == nullptr || stack.depth >= kCursorDepth) return -1;
    // Only the cursor value is saved, not its list, so pushes and pops must nest and a pop must
    // name the list of its push.
    stack.saved[stack.depth++] = list->cursor;
    return 0;
}

std::int32_t frkLL::PopCursor(frkLL* list)
{
    CursorStack& stack = Cursors();
    if (list == nullptr || stack.depth <= 0) return -1;
    list->cursor = stack.saved[--stack.depth];
    return 0;
}

void frkLL::Destroy(frkLL*& list)
{
    if (list == nullptr) return;
    const bool saved = PushCursor(list) == 0;
    list->cursor = list->first;
    while (CoreListLink* at = list->cursor) {
        list->cursor = at->next;
        Remove(list, at);
        if (list->callback != nullptr && (at->flags & (frkLLNode::kKeepRecord | frkLLNode::kSkipCallback)) == 0) {
            // The cast holds only for frkLLNode elements, so in a list with a callback any other
            // element needs one of the two flags.
            auto* node = static_cast<frkLLNode*>(at);
            if (node->payload != nullptr) list->callback(&node->payload);
        }
        if ((at->flags & frkLLNode::kKeepRecord) == 0) RecordPool::Release(at);
    }
    // PopCursor writes into the list record, so it has to come before the release.
    if (saved) PopCursor(list);
    RecordPool::Release(list);
    list = nullptr;
}
