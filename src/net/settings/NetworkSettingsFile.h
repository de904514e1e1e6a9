// NetworkSettingsFile: the optional "zevuraduze.ini" that points the chat and service
// connections at other servers or local endpoints.
//
// Values are integers read from one section, or from "<section>_<variant>", whose value
// wins. The file is found by the ZEVURADUZEINI environment variable, then in the current
// folder, then beside the program; without a file every read gives the caller's default,
// so the file is purely an override. The file is read again on every call, so edits apply
// at once. Numbers are read the way the profile functions read them: leading blanks, an
// optional sign, then decimal digits (no digits gives 0); a missing or empty value gives
// the default.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class NetworkSettingsFile {
public:
    NetworkSettingsFile();

    // Each recomputes the effective section.
    void SetSection(const RefWString& section);
    void SetVariant(const RefWString& variant);

    const RefWString& GetSection() const { return m_section; }
    const RefWString& GetVariant() const { return m_variant; }
    const RefWString& GetEffectiveSection() const { return m_effectiveSection; }

    // The file to read (first match): a name with a folder as given; $ZEVURADUZEINI when
    // that file exists; "./zevuraduze.ini"; the program's folder; the bare name.
    RefWString ResolvePath() const;
    // The key from the section, then (with a variant) from the effective section with the
    // first value as its default.
    std::int32_t ReadInt(const char16_t* key, std::int32_t defaultValue) const;
    // The same for a text value (an empty value gives the default).
    RefWString ReadString(const char16_t* key, const RefWString& defaultValue) const;

    // The file name the object looks for; tests may point it elsewhere.
    void SetFileName(const RefWString& fileName) { m_fileName = fileName; }

private:
    void UpdateEffectiveSection();

    RefWString m_fileName;
    RefWString m_section;
    RefWString m_variant;
    RefWString m_effectiveSection;
};

// GetPrivateProfileIntW over our INI reader: the default when the file, the section or the
// key is missing or the value is empty; otherwise the leading decimal number of the value.
std::int32_t ReadProfileInt(const RefWString& path, const RefWString& section, const char16_t* key,
                            std::int32_t defaultValue);
