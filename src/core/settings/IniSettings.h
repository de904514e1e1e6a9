// IniSettings: typed reads from one section of a settings file, with an override section.
//
// A reader is given the file and a section; with a sub-section set, every value is first
// read from the section and then from "<section>_<sub-section>", whose value wins, so one
// file can hold the common values and the variants' differences ("Chat" and "Chat_beta").
// The file is read again on every call (the profile functions' rule), so edits apply at
// once; a missing file or key gives the default. String values expand environment
// references written as %NAME%; booleans take a fixed set of yes/no words.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class IniSettings {
public:
    // Values of at most this many characters are read; longer ones are cut.
    static constexpr std::uint32_t kMaxValueLength = 4095;

    // The settings file's name; section, sub-section and override section start empty.
    explicit IniSettings(const RefWString& fileName);
    virtual ~IniSettings() = default;

    // Each recomputes the override section: section + "_" + sub-section when the
    // sub-section is not empty, else the section itself.
    void SetSection(const RefWString& section);
    void SetSubSection(const RefWString& subSection);

    // The file's full path: a relative name is taken from the current folder.
    RefWString GetFilePath() const;

    // The value as the profile functions read a number: white space, a sign, then decimal
    // digits or "0x" hexadecimal, up to the first other character ("12ab" is 12, "abc" is
    // 0). A missing or empty value gives the default.
    std::int32_t GetInt(const char16_t* key, std::int32_t defaultValue) const;
    // The value, or the default, with %NAME% references expanded.
    RefWString GetString(const char16_t* key, const char16_t* defaultValue) const;
    // ParseBoolWord of GetString(key, "").
    bool GetBool(const char16_t* key, bool defaultValue) const;

    const RefWString& GetFileName() const { return m_fileName; }
    const RefWString& GetSection() const { return m_section; }
    const RefWString& GetSubSection() const { return m_subSection; }
    const RefWString& GetOverrideSection() const { return m_overrideSection; }

private:
    void UpdateOverrideSection();

    RefWString m_fileName;
    RefWString m_section;
    RefWString m_subSection;
    RefWString m_overrideSection;
};

// "yes", "true", "y", "t", "1", "on" give true; "no", "false", "n", "f", "0", "off" give
// false (ignoring case); anything else, the empty text too, gives the default.
bool ParseBoolWord(const RefWString& text, bool defaultValue);

// Replaces every "%NAME%" by the environment variable NAME (the empty text when it is not
// set). Replaced text is not scanned again; a "%" without a closing one stays.
RefWString ExpandEnvironmentRefs(const RefWString& text);
