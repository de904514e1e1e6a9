// Start-up and shutdown of the physics kit, and the routing of its memory into the program's
// allocator.
//
// StartPhysicsKit runs once per process before any kit object exists (a second call does
// nothing): it routes every kit allocation through KitSystemAllocator and makes a new
// KitErrorHandler the kit's handler, with the table of known kit messages when asked.
// StopPhysicsKit quits the kit only when it was started: the handler is dropped; the memory
// routing stays for the rest of the process, since blocks handed out can only go back the
// way they came.
//
// KitSystemAllocator hands out 16-byte-aligned blocks freed by address alone: it takes
// size + 16 bytes (size + alignment for larger alignments) from the program's allocator,
// hands out the first aligned address strictly above the storage start and keeps the
// distance in the 4 bytes just before the block. It keeps no state, so any thread may use it.
#pragma once

#include <cstddef>

namespace KitSystemAllocator {
void* BlockAllocate(std::size_t size, std::size_t alignment = 16);
// A null block is ignored.
void BlockFree(void* block);
} // namespace KitSystemAllocator

void StartPhysicsKit(bool installKnownMessages);
void StopPhysicsKit();
bool IsPhysicsKitStarted();
