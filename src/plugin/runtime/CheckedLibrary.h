// The checked forms of the standard library functions whose own forms a script can turn against
// the client: unpack (its element count overflows), table.insert (a far position loops in C),
// table.sort, table.concat and string.format (their work in C is charged by its size),
// string.rep (a huge count loops in C), the pattern functions string.find, match, gmatch and
// gsub (a backtracking pattern runs for ever in C), collectgarbage (a pause and step multiplier
// that make every allocation a full collection) and newproxy (its finalizers ran unprotected,
// with hooks off). Each behaves as the library's own over the range a script normally uses;
// outside it, it raises an error or counts its work against the running call's budget
// (ScriptState::ChargeWork), so a script cannot hang, crash or exhaust the client through it.
//
// A proxy's finalizer, set through the proxy's metatable as before, runs on a thread of its own
// in a protected call with the budget's hook on: an error in it is reported through the state
// and goes no further, and an endless loop in it ends as "Script ran too long.". The metatable a
// script sees (getmetatable) stands in for the proxy's real one, which scripts never reach.
#pragma once

struct lua_State;

// Replaces the functions in the globals and the string and table libraries of L.
void OpenCheckedLibrary(lua_State* L);

// The collector settings a script may choose.
inline constexpr int kMinCollectorPause = 150;
inline constexpr int kMaxCollectorPause = 1000;
inline constexpr int kMinCollectorStepMultiplier = 100;
inline constexpr int kMaxCollectorStepMultiplier = 400;
// Work units charged for library work in C, each near the time one virtual-machine instruction
// takes: a comparison of table.sort (charged for n times log2 n of them), a byte of source that
// load or loadstring compile, and the bytes of text table.concat, string.format and gsub make for
// one unit.
inline constexpr std::uint64_t kSortUnitsPerComparison = 4;
inline constexpr std::uint64_t kCompileUnitsPerByte = 4;
inline constexpr std::uint64_t kTextBytesPerUnit = 16;
// Nested pattern items a match may hold on the C stack.
inline constexpr int kMaxPatternDepth = 200;
