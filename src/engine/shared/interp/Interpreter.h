// Interpreter: the one process-wide interpreter: start-up, linking, shutdown and the state
// every part of the core reaches (the program, the runtime list, the table sizes).
//
// Start-up takes a program image (already read), creates the ReferenceTable and the default
// runtime, registers the resume message target when a dispatcher exists, and links the code
// once: operand words of opcodes 12 (class), 14 (value type), 21 (native) and 22 (code offset)
// become indices into a side table of resolved operands. An operand that cannot be resolved
// links to null and fails with status 3 when it runs. Start-up while running and shutdown
// while stopped do nothing. Main thread only.
#pragma once

#include <cstdint>

class ScriptImage;
class ScriptProgram;
class NativeBindingRegistrar;
class ValueTypeRegistrar;

struct InterpStartupOptions {
    // Natives bound at link time (RegisterNativeBindings, FindNativeHandler, ReleaseNativeTable);
    // null links every native to null.
    NativeBindingRegistrar* natives = nullptr;
    // Initialises the TypeRegistry when given; otherwise the registry is used as it stands.
    ValueTypeRegistrar* valueTypes = nullptr;
    std::uint32_t tableEntries = 16384;
    std::uint32_t cacheLimit = 1024;
};

// The sizes the process mode word selects: bit 30 clear: 786,432 entries, cache 2,048; bits 30
// and 0 set (the client): 16,384 and 1,024; bit 30 set, bit 0 clear: 1,048,576 and 32,768.
InterpStartupOptions InterpSizesForMode(std::uint32_t programKind);

// False (nothing created) when the image's code or classes are malformed.
bool InterpStartup(const ScriptImage& image, const InterpStartupOptions& options);
// The same over the image a resolver holds (false when it holds none); the resolver must
// outlive the interpreter.
class DBResolver;
bool InterpStartup(const DBResolver& resolver, const InterpStartupOptions& options);
void InterpShutdown();
bool InterpIsRunning() noexcept;

// The running program; null when no interpreter runs.
ScriptProgram* InterpProgram() noexcept;

// Class table queries of the running program.
bool InterpClassExists(std::uint32_t classIndex);
bool InterpClassLacksInitialiser(std::uint32_t classIndex);
