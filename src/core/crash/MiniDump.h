// The minidump writer: a dump of this process in the publicly documented minidump format,
// written on request (the debug crash-dump command), never automatically after a crash.
//
// Streams: system information (AMD64, Linux platform id 0x8201, the kernel release as the
// service-pack text), the thread list with each thread's registers and stack, the module list
// (every loaded ELF object, with its GNU build id as a "BpEL" CodeView record), the memory list
// (the thread stacks, plus the modules' writable segments with MiniDumpWithDataSegs), all
// readable memory as a Memory64 list with MiniDumpWithFullMemory, and the exception stream
// when a fault is being reported. Registers of other threads are known only for a thread
// blocked in a system call (its stack and instruction pointers, from /proc); the others carry
// an empty context. Every step is written to the standard output and the log as a progress
// line. There is no progress window and no kernel minidump on Linux.
//
// Only this process can be dumped; another process id fails with "Failed to write".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/crash/FaultReport.h"

// Dump types (flags) that change what is written; other documented flags are accepted and
// have no effect. Bits outside kMiniDumpValidTypeMask make the dump fail.
inline constexpr std::uint32_t kMiniDumpNormal = 0x0;
inline constexpr std::uint32_t kMiniDumpWithDataSegs = 0x1;
inline constexpr std::uint32_t kMiniDumpWithFullMemory = 0x2;
inline constexpr std::uint32_t kMiniDumpValidTypeMask = 0x001FFFFF;

// Stream types.
inline constexpr std::uint32_t kThreadListStream = 3;
inline constexpr std::uint32_t kModuleListStream = 4;
inline constexpr std::uint32_t kMemoryListStream = 5;
inline constexpr std::uint32_t kExceptionStream = 6;
inline constexpr std::uint32_t kSystemInfoStream = 7;
inline constexpr std::uint32_t kMemory64ListStream = 9;

inline constexpr std::uint32_t kMinidumpSignature = 0x504D444D; // "MDMP"
inline constexpr std::uint32_t kMinidumpVersion = 0xA793;
inline constexpr std::size_t kAmd64ContextBytes = 1232;

// Creates the file (replacing an existing one), writes the dump of the process the report
// names (null: this process, the calling thread, no exception) and closes it. The status
// buffer receives "Successfully wrote <name>.\r\n" or the failure text; a failed dump leaves
// no file. showProgress and kernelDumpFileName have no effect on Linux.
bool WriteDumpFile(const char* fileName, std::uint32_t dumpType, const FaultReport* report, bool showProgress,
                   char* status, std::size_t statusSize, const char* kernelDumpFileName);

// Writes the dump into an open file descriptor. threadId is the reported thread (0: the
// calling one); when it is not the calling thread, the calling thread leaves itself out.
bool WriteMiniDump(const char* fileName, std::uint32_t processId, std::uint32_t threadId, int fileDescriptor,
                   std::uint32_t dumpType, const ExceptionPointers* exception, bool showProgress, char* status,
                   std::size_t statusSize);

// The AMD64 CONTEXT record (1,232 bytes) of a ucontext_t: control, integer, segment and,
// when the context holds them, floating-point registers.
std::vector<std::uint8_t> EncodeAmd64Context(const void* context);

// A MINIDUMP_STRING: 32-bit byte length, UTF-16 text, a 16-bit terminator. Text is UTF-8.
std::vector<std::uint8_t> EncodeMinidumpString(const char* text);
