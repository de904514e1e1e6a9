#include "shell/prefs/Preferences.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/console/Console.h"
#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/settings/IniFile.h"
#include "platform/crt/CodePage.h"

bool PreferencesLoaded = true;

namespace prefs_detail {

// Built on first use rather than by a static initialiser, so it is ready for any caller.
RefString& StoredPath()
{
    static RefString path;
    return path;
}

// The console's texts are 8-bit Windows-1252, as the profile functions' "A" forms had them;
// every byte has a character there, so values survive the round trip unchanged.
std::u16string Widen(const char* text, std::size_t length)
{
    std::u16string out;
    platform::MultiByteToWide(0, std::string_view(text, length), out);
    return out;
}

std::u16string Widen(const RefString& text) { return Widen(text.CStr(), text.Length()); }

RefString Narrow(const std::u16string& text)
{
    std::string out;
    platform::WideToMultiByte(0, text, out, "?");
    return RefString::FromChars(out.c_str(), static_cast<std::uint32_t>(out.size()));
}

void ReplaceBackslashes(RefString& path)
{
    if (std::strchr(path.CStr(), '\\') != nullptr) path.Replace("\\", "/");
}

bool LoadPreferencesCommand()
{
    Console::Print("Loading preferences...\n");
    if (!LoadPreferences()) Console::Print("Error while loading preferences!\n");
    return true;
}

bool SavePreferencesCommand()
{
    Console::Print("Saving preferences...\n");
    if (!SavePreferences()) Console::Print("Error while saving preferences!\n");
    return true;
}

} // namespace prefs_detail

void InitPreferences(const RefString& path)
{
    PreferencesLoaded = true;
    Console::RegisterSimpleCommand(&prefs_detail::LoadPreferencesCommand, "LoadPreferences",
                                   "Loads user preferences from disk");
    Console::RegisterSimpleCommand(&prefs_detail::SavePreferencesCommand, "SavePreferences",
                                   "Saves user preferences to disk");
    RefString chosen = path;
    if (chosen.IsEmpty()) GetPreferencesFilePath(chosen);
    SetPreferencesFilePath(chosen);
}

void SetPreferencesFilePath(const RefString& path)
{
    RefString stored = path;
    prefs_detail::ReplaceBackslashes(stored);
    RefString canonical;
    if (!stored.IsEmpty() && GetCanonicalPath(stored, canonical)) stored = canonical;
    prefs_detail::ReplaceBackslashes(stored);
    prefs_detail::StoredPath() = stored;
}

void GetPreferencesPath(RefString& path) { path = prefs_detail::StoredPath(); }

bool GetPreferencesFilePath(RefString& path)
{
    if (!prefs_detail::StoredPath().IsEmpty()) {
        path = prefs_detail::StoredPath();
    } else {
        path = RefString::FromFormat("%s%s", GetPathDirectory(GetModulePath()).CStr(), "UserPreferences.ini");
        prefs_detail::ReplaceBackslashes(path);
    }
    return CheckFileAccess(path, 0);
}

bool LoadPreferences()
{
    PreferencesLoaded = false;
    RefString path;
    if (!GetPreferencesFilePath(path)) return false;
    IniFile file;
    if (FAILED(file.Load(path.CStr()))) return false;
    const std::vector<std::u16string> sections = file.GetSectionNames();
    if (sections.empty()) return false;

    // Every pair is collected before any is applied, so a change callback that saves the
    // preferences cannot see half a file.
    std::vector<std::pair<RefString, RefString>> pairs;
    for (const std::u16string& section : sections) {
        for (const std::u16string& line : file.GetSectionLines(section)) {
            // Key before the first "=", value after it; a line without "=" is all key.
            const std::size_t equals = line.find(u'=');
            const std::u16string key = line.substr(0, equals);
            const std::u16string value = equals == std::u16string::npos ? std::u16string() : line.substr(equals + 1);
            RefString name = prefs_detail::Narrow(section);
            name.Append(".");
            name.AppendString(prefs_detail::Narrow(key));
            pairs.emplace_back(name, prefs_detail::Narrow(value));
        }
    }
    for (const auto& [name, value] : pairs) Console::ApplyPreference(name, value);
    PreferencesLoaded = true;
    return true;
}

bool SavePreferences()
{
    RefString path;
    if (!GetPreferencesFilePath(path)) {
        if (path.IsEmpty()) return false;
        const RefString folder = GetPathDirectory(path);
        if (!folder.IsEmpty() && !MakeDirectories(folder)) return false;
    }
    // Keys, sections and comments the console does not own stay as they are; a file that
    // cannot be read is left alone rather than replaced by the preferences alone.
    IniFile file;
    if (FAILED(file.Load(path.CStr()))) return false;

    for (ConsoleEntry* entry : Console::SortedVariables()) {
        const ConsoleValue* value = entry->AsValue();
        if (value == nullptr || !value->IsPreference()) continue;
        const RefString& name = entry->GetName();
        const char* text = name.CStr();
        const char* dot = std::strrchr(text, '.');
        std::u16string section;
        std::u16string key;
        if (dot == nullptr || dot == text) {
            section = u"Default";
            key = prefs_detail::Widen(name);
        } else if (dot[1] == '\0') {
            continue;
        } else {
            section = prefs_detail::Widen(text, static_cast<std::size_t>(dot - text));
            key = prefs_detail::Widen(dot + 1, std::strlen(dot + 1));
        }
        RefString valueText;
        value->GetValueText(valueText);
        // A value holding a line break cannot be stored; the others are still written.
        file.Set(section, key, prefs_detail::Widen(valueText));
    }
    return SUCCEEDED(file.Save(path.CStr()));
}

void UnregisterPreferencesCommands()
{
    Console::UnregisterCommand("LoadPreferences");
    Console::UnregisterCommand("SavePreferences");
}
