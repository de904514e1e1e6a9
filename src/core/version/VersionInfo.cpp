/*
 * Finds the version record of a module and answers string lookups in it. An address or handle is
 * resolved to a module, Load turns that into a record and a file name, and LoadRecord stores both
 * and picks a translation, whose text key then steers GetString and GetStringW. Through Load, only
 * the program itself gets a record; a shared library gets its file name alone. BuildVersionText
 * works from the current record and selection, so it has to run after a load, and again after
 * another one.
 */
#include "core/version/VersionInfo.h"

#include <cstring>

#include <dlfcn.h>
#include <sys/auxv.h>

#include "platform/crt/Format.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/KnownFolders.h"

namespace versioninfo_detail {

constexpr VersionTranslation kPreferredTranslation{0x0409, 0x04B0};

RefString TranslationText(VersionTranslation t)
{
    // Four lower-case digits each, so 0x0409 and 0x04B0 give "040904b0". FindValue compares this
    // text exactly, so a table key in upper case would not match.
    return RefString::FromFormat("%04x%04x", static_cast<unsigned>(t.language), static_cast<unsigned>(t.codePage));
}

// The returned pointer leads into the record and is valid only while the record lives. When a
// matching table lacks the name, the search goes on to later tables of the same translation; the
// first match wins.
const std::string* FindValue(const VersionResource* record, const RefString& translation, std::string_view name)
{
    if (record == nullptr || translation.IsEmpty()) return nullptr;
    for (const VersionResource::StringTable& table : record->tables) {
        if (table.translation != translation.GetView()) continue;
        for (const auto& [key, value] : table.values)
            if (key == name) return &value;
    }
    return nullptr;
}

// The program's own image, found through its program headers: this code may also be linked
// into a shared library, whose copy must still name the program and not that library.
const void* ProgramBase()
{
    Dl_info info{};
    const auto* headers = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    if (headers == nullptr || dladdr(headers, &info) == 0) return nullptr;
    return info.dli_fbase;
}

struct LanguageName {
    std::uint16_t id;
    const char* name;
};

// The low ten bits of an id are the language and the rest the variant: 0x0407 and 0x0807 are both
// language 7, with variants 1 and 2.
constexpr LanguageName kLanguageNames[] = {
    {0x0000, "Language Neutral"},
    {0x0404, "Chinese (Traditional)"},
    {0x0405, "Czech"},
    {0x0406, "Danish"},
    {0x0407, "German (Germany)"},
    {0x0409, "English (United States)"},
    {0x040A, "Spanish (Traditional Sort)"},
    {0x040C, "French (France)"},
    {0x0410, "Italian (Italy)"},
    {0x0411, "Japanese"},
    {0x0412, "Korean"},
    {0x0413, "Dutch (Netherlands)"},
    {0x0415, "Polish"},
    {0x0416, "Portuguese (Brazil)"},
    {0x0419, "Russian"},
    {0x041D, "Swedish"},
    {0x0800, "Process Default Language"},
    {0x0804, "Chinese (Simplified)"},
    {0x0807, "German (Switzerland)"},
    {0x0809, "English (United Kingdom)"},
    {0x080C, "French (Belgian)"},
    {0x0816, "Portuguese (Portugal)"},
    {0x0C07, "German (Austria)"},
    {0x0C0A, "Spanish (Modern Sort)"},
    {0x0C0C, "French (Canadian)"},
};

} // namespace versioninfo_detail

using namespace versioninfo_detail;

HMODULE GetModuleOfAddress(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) return nullptr;
    // The program is known by its own handle, so its base is translated here to the value that
    // Load compares with.
    if (info.dli_fbase == ProgramBase()) return platform::GetModuleHandle(nullptr);
    return reinterpret_cast<HMODULE>(info.dli_fbase);
}

VersionInfo::VersionInfo(HMODULE module)
{
    Load(module);
}

VersionInfo::VersionInfo()
{
    // The return address lies in the calling code. The constructor is declared noinline because,
    // once inlined, it would see the return address of the calling function instead, which may lie
    // in another module.
    Load(GetModuleOfAddress(__builtin_return_address(0)));
}

void VersionInfo::Load(HMODULE module)
{
    if (module == nullptr) {
        LoadRecord(nullptr, RefString());
        return;
    }
    if (module == platform::GetModuleHandle(nullptr)) {
        const std::string path = platform::GetProgramPath();
        LoadRecord(GetProgramVersionRecord(),
                   RefString::FromChars(path.data(), static_cast<std::uint32_t>(path.size())));
        return;
    }
    // A shared library: its file name, but no version data.
    Dl_info info{};
    RefString fileName;
    if (dladdr(reinterpret_cast<const void*>(module), &info) != 0 && info.dli_fname != nullptr)
        fileName = RefString(info.dli_fname);
    LoadRecord(nullptr, fileName);
}

void VersionInfo::LoadRecord(std::shared_ptr<const VersionResource> record, const RefString& fileName)
{
    m_record = std::move(record);
    m_translationCount = m_record ? static_cast<std::uint32_t>(m_record->translations.size()) : 0;
    m_fileName = fileName;
    // Cleared first, so a record without translations leaves an empty key, which FindValue
    // rejects.
    m_translationText = RefString();
    if (m_translationCount == 0) return;
    if (!SelectTranslation(kPreferredTranslation)) SelectTranslation(m_record->translations.front());
}

const VersionTranslation* VersionInfo::GetTranslations() const
{
    return m_translationCount != 0 ? m_record->translations.data() : nullptr;
}

// A pair that is not listed keeps the earlier selection; LoadRecord uses the false answer to fall
// back to the first translation.
bool VersionInfo::SelectTranslation(VersionTranslation translation)
{
    if (m_translationCount == 0) return false;
    for (const VersionTranslation& t : m_record->translations) {
        if (t == translation) {
            m_translationText = TranslationText(t);
            return true;
        }
    }
    return false;
}

bool VersionInfo::GetString(const char* name, RefString& out) const
{
    if (name == nullptr) return false;
    const std::string* value = FindValue(m_record.get(), m_translationText, name);
    if (value == nullptr) return false;
    out = RefString::FromChars(value->data(), static_cast<std::uint32_t>(value->size()));
    return true;
}

bool VersionInfo::GetStringW(const char16_t* name, RefWString& out) const
{
    if (name == nullptr) return false;
    // Keys and values are held in UTF-8, so the name is converted on the way in and the value on
    // the way out.
    const std::string* value = FindValue(m_record.get(), m_translationText, platform::Utf16ToUtf8Lossy(name));
    if (value == nullptr) return false;
    const std::u16string wide = platform::Utf8ToUtf16Lossy(*value);
    out = RefWString::FromChars(wide.data(), static_cast<std::uint32_t>(wide.size()));
    return true;
}

void VersionInfo::BuildVersionText()
{
    RefString build;
    RefString comments;
    GetString("MorvaneBuildVersion", build);
    GetString("Comments", comments);
    m_buildText = RefString::FromFormat("%s Portal:%s", build.CStr(), comments.CStr());
    if (HasFixedFileInfo()) {
        m_fileVersionHigh = m_record->fileVersionMS;
        m_fileVersionLow = m_record->fileVersionLS;
    } else {
        m_fileVersionHigh = 0xFFFFFFFFu;
        m_fileVersionLow = 0xFFFFFFFFu;
    }
}

bool GetLanguageName(std::uint16_t languageId, RefString& out)
{
    for (const LanguageName& entry : kLanguageNames) {
        if (entry.id == languageId) {
            out = RefString(entry.name);
            return true;
        }
    }
    return false;
}
