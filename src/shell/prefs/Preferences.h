// The preferences file: every console variable that is a preference is one key of an INI
// file ("FlightCamera.MoveSpeedScale" is the key MoveSpeedScale in [FlightCamera]; a name
// without a dot goes to [Default]).
//
// Loading applies every key through Console::ApplyPreference, so values for variables that
// register later wait as saved values. Saving writes only preferences and keeps every other
// section, key and comment of the file; the file is replaced whole and atomically, so a
// crash never leaves half a file. A file that cannot be read is never overwritten.
// The file is read and written through IniFile, the program's one INI implementation; the
// console's 8-bit texts are Windows-1252 there, as the profile functions' were.
//
// Main thread only, like the console.
#pragma once

#include "core/string/RefString.h"

// Whether the last LoadPreferences read the file through (true before any load). The
// display options choose first-run defaults when it is false.
extern bool PreferencesLoaded;

// Sets PreferencesLoaded, registers "LoadPreferences" and "SavePreferences" and stores the
// path (the default beside the program when empty).
void InitPreferences(const RefString& path);
// Stores the path as a full path with "/" separators, spelled as on disk when it exists.
void SetPreferencesFilePath(const RefString& path);
// The stored path (empty before InitPreferences).
void GetPreferencesPath(RefString& path);
// The stored path, or the default "UserPreferences.ini" in the program's folder; true when
// that file exists.
bool GetPreferencesFilePath(RefString& path);
// Reads the file and applies every value; true when the file was read through.
bool LoadPreferences();
// Writes every preference; true when the file was written.
bool SavePreferences();
void UnregisterPreferencesCommands();
