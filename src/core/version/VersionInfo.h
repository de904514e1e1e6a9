// VersionInfo: the version record of a module, in place of the Windows version resource.
//
// Linux binaries carry no version resource, so the program's record is generated when the
// build is configured (CMake configure_file) and compiled in: the build version
// "MorvaneBuildVersion", "Comments", the usual product keys and the four file-version
// numbers, under the one translation English (United States) / UTF-16 (040904b0). Every
// other module (a shared library found by address) has no record. Tests hand records of
// their own to LoadRecord.
//
// A record answers string values by name for the selected translation; with no record, no
// translation is selected and every GetString answers false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/string/RefString.h"
#include "platform/kernel/ModuleRegistry.h"

struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    friend bool operator==(const VersionTranslation&, const VersionTranslation&) = default;
};

// What a version resource held: its translations, one string table per translation (keyed
// by "%04x%04x" of language and code page, values UTF-8), and the fixed file information.
struct VersionResource {
    struct StringTable {
        std::string translation;
        std::vector<std::pair<std::string, std::string>> values;
    };
    std::vector<VersionTranslation> translations;
    std::vector<StringTable> tables;
    bool hasFixedFileInfo = false;
    std::uint32_t fileVersionMS = 0; // major << 16 | minor
    std::uint32_t fileVersionLS = 0; // build << 16 | revision
};

// The record compiled into the program.
std::shared_ptr<const VersionResource> GetProgramVersionRecord();

// The module that contains the address: the program's own handle for any address in the
// program (platform::GetModuleHandle(nullptr)), the load address of a shared library for
// an address in one, null for an address in no module.
HMODULE GetModuleOfAddress(const void* address);

class VersionInfo {
public:
    // The record of that module (see Load).
    explicit VersionInfo(HMODULE module);
    // The record of the module that contains the caller's code.
    __attribute__((noinline)) VersionInfo();

    // Forgets the previous record, takes the module's file name and record, and selects
    // 0409/04B0 when the record has it, else its first translation.
    void Load(HMODULE module);
    // The same with a given record (null: a module without version data).
    void LoadRecord(std::shared_ptr<const VersionResource> record, const RefString& fileName);

    // Selects the translation when the record lists exactly that pair; false otherwise.
    bool SelectTranslation(VersionTranslation translation);

    // The value of the selected translation; false (out unchanged) without a record or value.
    bool GetString(const char* name, RefString& out) const;
    bool GetStringW(const char16_t* name, RefWString& out) const;

    // Build text "<MorvaneBuildVersion> Portal:<Comments>" (missing values empty) and the
    // file-version words (both 0xFFFFFFFF without fixed file information).
    void BuildVersionText();

    std::uint32_t GetTranslationCount() const { return m_translationCount; }
    const VersionTranslation* GetTranslations() const;
    const RefString& GetFileName() const { return m_fileName; }
    const RefString& GetTranslationText() const { return m_translationText; }
    const RefString& GetBuildText() const { return m_buildText; }
    bool HasFixedFileInfo() const { return m_record != nullptr && m_record->hasFixedFileInfo; }
    std::uint32_t GetFileVersionHigh() const { return m_fileVersionHigh; }
    std::uint32_t GetFileVersionLow() const { return m_fileVersionLow; }

private:
    std::shared_ptr<const VersionResource> m_record;
    std::uint32_t m_translationCount = 0;
    RefString m_fileName;
    RefString m_translationText;
    RefString m_buildText;
    std::uint32_t m_fileVersionLow = 0xFFFFFFFFu;
    std::uint32_t m_fileVersionHigh = 0xFFFFFFFFu;
};

// The English name of a Windows language id ("English (United States)" for 0x0409), from a
// small table of the languages the client ships in and their neighbours; false for others.
bool GetLanguageName(std::uint16_t languageId, RefString& out);
