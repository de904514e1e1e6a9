// RedactSecrets: the one place that keeps secrets (the session ticket, passwords) out of
// logs, crash reports and performance reports.
//
// Options are marked secret by name, case-insensitively ("glsticketdirect" and "password"
// are marked from the start; others add themselves with MarkSecretOption at start-up).
// A command line is printed with the value of every secret option replaced by
// "<redacted>". The option grammar understood here: an option starts with "-" or "/"; its
// value follows after "=" or ":" in the same word, or is the next word when that word does
// not itself start with "-" or "/". Words may be quoted with "..." (the quotes are kept).
//
// Threads: MarkSecretOption belongs to start-up; RedactCommandLine may run on any thread.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kRedactedText = "<redacted>";

// Marks an option name (without "-" or "/") as secret.
void MarkSecretOption(std::string_view name);
// Whether the option name (without "-" or "/") is marked secret, ignoring case.
bool IsSecretOption(std::string_view name);
// The command line with the values of secret options replaced by "<redacted>".
std::string RedactCommandLine(std::string_view commandLine);
// Same for an argument vector (argv[0] first); the words are joined with single blanks.
std::string RedactArguments(int argc, const char* const* argv);
// The text with every occurrence of the secret replaced by "<redacted>", then cut to at most
// `limit` bytes (a cut text ends in "..."). An empty secret masks nothing.
std::string RedactSecretText(std::string_view text, std::string_view secret, std::size_t limit);
