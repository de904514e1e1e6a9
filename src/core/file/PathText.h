// Path texts: joining, directory part, file name and extension, without asking the file
// system.
//
// Paths are RefString or RefWString (both forms behave alike). "\" and "/" separate
// components and ":" ends a drive prefix, so Windows-shaped names from data and command
// lines work unchanged; paths this code builds prefer "/". These routines only rewrite
// text: everything that reaches the operating system goes through platform/fs, which turns
// every "\" into "/". The drive and network-path rules of PathAppend are kept for text that
// names Windows paths; on Linux such a path simply does not exist.
#pragma once

#include <cstdint>

#include "core/container/TextCursor.h"
#include "core/string/RefString.h"

// True for "\" and "/"; IsPathSeparatorOrColon adds ":" (the end of a drive prefix).
constexpr bool IsPathSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}
constexpr bool IsPathSeparatorOrColon(char16_t c)
{
    return c == u'\\' || c == u'/' || c == u':';
}

// backslashes true: every "/" becomes "\"; false: every "\" becomes "/". Always true.
bool SetPathSeparators(RefString& path, bool backslashes);
bool SetPathSeparators(RefWString& path, bool backslashes);

// Joins component onto path in place: an empty component changes nothing, an empty path
// becomes the component, a component with a drive ("D:...") or a network prefix ("\\...")
// replaces the path; otherwise exactly one separator ends up between them ("/" when one is
// added).
void PathAppend(RefString& path, const RefString& component);
void PathAppend(RefWString& path, const RefWString& component);

// The path up to and including its last "\", "/" or ":"; empty when it has none.
RefString GetPathDirectory(const RefString& path);
RefWString GetPathDirectory(const RefWString& path);
// Removes everything up to and including the last separator. Always true.
bool StripDirectory(RefString& path);
bool StripDirectory(RefWString& path);
// The text after the last separator (the whole path when it has none).
RefString GetPathFileName(const RefString& path);
RefWString GetPathFileName(const RefWString& path);

// The file name's extension with its dot ("file.tar.gz" gives ".gz"); empty when the file
// name has no dot (a dot in a folder name does not count).
RefString GetPathExtension(const RefString& path);
// Truncates the path at its extension's dot. Always true.
bool StripExtension(RefString& path);
bool StripExtension(RefWString& path);
// Replaces the extension; extension may be given with or without its dot, and an empty one
// only removes the old extension. False for an empty path, and for a path that ends with a
// separator once the old extension is gone (the old extension stays removed).
bool ChangeExtension(RefString& path, const RefString& extension);
bool ChangeExtension(RefWString& path, const RefWString& extension);

// SetPathSeparators(path, backslashes), then the matching separator is appended unless the
// path is empty or already ends with it. Always true.
bool EnsureTrailingSeparator(RefString& path, bool backslashes);
bool EnsureTrailingSeparator(RefWString& path, bool backslashes);

// Puts directory in front of the path's file name (its old directory part is dropped). A
// separator goes between them when directory is not empty and does not end with one: the
// separator the path had there, or "/". Always true.
bool ReplaceDirectory(RefString& path, const RefString& directory);

// Scans back from the end of the cursor's text: at the first "." the cursor's position is
// the dot and its mark the end of the text (GetSpan gives the extension), and the result is
// true; at the first separator or at the start the result is false.
bool FindExtensionDot(TextCursorT<RefString>& cursor);
bool FindExtensionDot(TextCursorT<RefWString>& cursor);
