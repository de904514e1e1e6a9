// frkLL: the particle core's intrusive doubly linked list, and frkLLNode, the named node that
// carries a payload pointer into one. Lists and nodes come from their own record pools
// ("frkLL" and "frkLLNode"), created by the core at start-up. Elements are pool records whose
// first fields are CoreListLink; the flag word and the sort key are only meaningful on nodes
// (and on elements that use them the same way).
//
// Walks keep their place in the list's cursor, which one process-wide stack of 8 saves and
// restores around walks that move it (sorted insertion, destruction). Removal leaves the
// cursor alone, so a walk steps past an element before removing it. Main thread only.
#pragma once

#include <cstdint>

struct RecordPool;

struct CoreListLink {
    CoreListLink* next = nullptr;
    CoreListLink* previous = nullptr;
    // Bit 31: not released to its pool by Destroy; bits 31 and 30: the callback skips it.
    std::uint32_t flags = 0;
    std::int32_t sortKey = 0;
};

struct frkLLNode : CoreListLink {
    static constexpr std::uint32_t kKeepRecord = 0x80000000u;
    static constexpr std::uint32_t kSkipCallback = 0x40000000u;
    static constexpr std::size_t kNameBytes = 288;
    char name[kNameBytes] = {};
    void* payload = nullptr;
};

// Called by Destroy with the address of an element's payload field.
using CoreListCallback = void (*)(void** payload);

struct frkLL {
    static constexpr std::size_t kNameBytes = 284;
    static constexpr std::int32_t kCursorDepth = 8;
    enum InsertMode : std::int32_t { kFront = 1, kBack = 2, kSorted = 3 };

    std::uint32_t reserved = 0;
    char name[kNameBytes] = {};
    std::int32_t count = 0;
    CoreListLink* first = nullptr;
    CoreListLink* last = nullptr;
    CoreListLink* cursor = nullptr;
    CoreListCallback callback = nullptr;

    // 0, or -2 when the list pool is empty (out null).
    static std::int32_t Create(frkLL*& out, const char* name, CoreListCallback callback);
    static void Insert(frkLL* list, CoreListLink* element, std::int32_t mode);
    // Null when the node pool is empty (nothing inserted).
    static frkLLNode* InsertNode(frkLL* list, const char* name, void* payload, std::int32_t mode);
    static void Remove(frkLL* list, CoreListLink* element);
    static std::int32_t PushCursor(frkLL* list);
    static std::int32_t PopCursor(frkLL* list);
    // Unlinks every element (calling the callback for nodes with a payload unless their flags
    // say otherwise, releasing them to their pool unless bit 31 is set), then gives the list
    // record back; the caller's pointer becomes null.
    static void Destroy(frkLL*& list);
};

// The two pools lists and nodes come from, and the cursor stack's depth.
struct CoreListPools {
    RecordPool* lists = nullptr;
    RecordPool* nodes = nullptr;
};
CoreListPools& GetCoreListPools();
std::int32_t CoreCursorDepth();
void ResetCoreCursorStack();
