// The client's entry sequence: what `main` does before, around and after the application
// object's life.
//
// Before anything else it reads the two arguments that must act first: "-debug n" (the
// crash-reporter options to switch off become the complement of n; default 0x10C08) and
// "-cwd DIR" (the working directory changes at once, before the preferences file is looked
// for). It then sets up the crash reporter, marks the process as the game client, creates
// the application object, lets it parse the command line, and drives Initialize, Run and
// Shutdown.
//
// Exit codes: 0 after a completed run; 1 when the object cannot be created, the options
// fail or Initialize fails (Shutdown still runs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Client;

// A process-wide word read by many subsystems: 0x40000001 for the game client.
extern std::uint32_t ApplicationKind;
inline constexpr std::uint32_t kApplicationKindGameClient = 0x40000001;

// The processor check of the original start-up is gone (x86-64 always has SSE); its message
// stays among the core strings.
inline constexpr const char* kSseRequiredText = "Your computer does not support SSE.  SSE is required.";

// True when the whole text is an unsigned 32-bit number (decimal, "0x" hexadecimal or
// leading-zero octal) without overflow. An empty text counts as 0.
bool IsUnsignedNumberText(const char* text);

struct EarlyArguments {
    std::uint32_t debugClearMask = 0x10C08;
    // Directory changes asked for, in order, and whether each succeeded.
    std::vector<std::pair<std::string, bool>> directoryChanges;
};

// Scans argv[1..] for "-debug"/"/debug" (anywhere in an argument; ends the scan) and
// "-cwd"/"/cwd" (whole argument; the directory is changed at once).
EarlyArguments ScanEarlyArguments(int argc, const char* const* argv);

// The application object's life. createClient makes the object (null: creation failed);
// the sequence owns and deletes it.
int RunClientMain(int argc, const char* const* argv, const std::function<Client*()>& createClient);
