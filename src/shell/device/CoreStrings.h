// CoreStrings: the messages the client can show before (or without) its data files, looked
// up by a 16-bit number, and the message box that shows them.
//
// The strings of one language come from a data file shipped beside the program
// ("corestrings/<language>.txt"): UTF-8 lines "id=text" ("#" starts a comment line; "\n",
// "\t" and "\\" in a text are a line break, a tab and a backslash). RegisterCoreStringsFile
// parses it and registers the table in the module registry as "corestrings.dll", the name
// the lookup loads. Without that module every lookup gives the built-in fallback texts
// ("<corestrings.dll not found. Tried to print stringID %d>").
//
// ShowCoreMessage writes the caption and text to the log, and to stderr when stderr is a
// terminal or there is no log; it then shows a real dialog when the window back end has a
// display, and headless answers 0. The dialog
// runs on the calling thread; no thread is ever started for it or killed.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/string/RefString.h"

// The parsed strings of one language.
struct CoreStringTable {
    std::map<std::uint16_t, std::string> texts; // UTF-8
};

// Parses "id=text" lines. False with a message naming the line when a line is malformed
// (no "=", an id that is not a number in 0..65535, a repeated id, text that is not UTF-8);
// the table is then left unchanged.
bool ParseCoreStrings(const std::string& content, CoreStringTable& table, std::string& error);

class CoreStrings {
public:
    // The longest text a lookup returns (characters), as the 4,096-character buffer allowed.
    static constexpr std::uint32_t kMaxTextLength = 4095;
    static constexpr std::uint16_t kCaptionError = 11;
    static constexpr std::uint16_t kCaptionWarning = 12;
    static constexpr std::uint16_t kCaptionInformation = 13;
    static constexpr std::uint16_t kCaptionQuestion = 14;
    static constexpr std::uint32_t kNoCaption = 0xFFFF;

    // Loads "corestrings.dll" from the module registry (start-up); Shutdown frees it.
    static void Initialize();
    static void Shutdown();
    static bool IsLoaded();

    static RefWString GetString(std::uint32_t id);
    static RefWString GetStringWithId(std::uint32_t id);
};

// Reads the file, parses it and registers the table as "corestrings.dll" (the table lives
// until UnregisterCoreStrings). False, with a log line, when the file cannot be read or parsed.
bool RegisterCoreStringsFile(const std::string& path);
void UnregisterCoreStrings();
// RegisterCoreStringsFile of "<program folder>/corestrings/<language>.txt" ("en", "de", ...).
// Language names are file names of our own list; anything with a path separator or a dot
// is refused.
bool RegisterCoreStringsForLanguage(const std::string& language);

RefWString FormatCoreString(std::uint32_t id, const RefWString& insert1, const RefWString& insert2,
                            const RefWString& insert3);
// 1 for Yes, 2 for No, 0 otherwise. kind: 0 error, 1 warning, 2 information, 3 question.
int ShowCoreMessage(std::uint32_t id, const RefWString& insert1, const RefWString& insert2, const RefWString& insert3,
                    std::uint32_t kind, std::uint32_t captionId);
// ShowCoreMessage with three empty inserts, kind 0 and the default caption.
int ShowCoreMessage(std::uint32_t id);
// Whether a message met while the window system has no display (start-up failures before
// the window exists) appears as a box on the desktop. Off by default; the client turns it
// on unless it runs headless.
void SetCoreMessagesOnDesktop(bool enabled);
