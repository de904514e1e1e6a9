#include "net/settings/NetworkSettingsFile.h"

#include <string>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/settings/IniFile.h"

namespace {

constexpr char16_t kSettingsFileName[] = u"zevuraduze.ini";
constexpr char16_t kSettingsEnvironmentName[] = u"ZEVURADUZEINI";

bool SettingsFileExists(const RefWString& path)
{
    return !path.IsEmpty() && CheckFileAccess(path, 0);
}

} // namespace

NetworkSettingsFile::NetworkSettingsFile() : m_fileName(kSettingsFileName) {}

void NetworkSettingsFile::SetSection(const RefWString& section)
{
    m_section = section;
    UpdateEffectiveSection();
}

void NetworkSettingsFile::SetVariant(const RefWString& variant)
{
    m_variant = variant;
    UpdateEffectiveSection();
}

void NetworkSettingsFile::UpdateEffectiveSection()
{
    m_effectiveSection = m_section;
    if (!m_variant.IsEmpty()) {
        m_effectiveSection.Append(u"_");
        m_effectiveSection.Append(m_variant.CStr());
    }
}

RefWString NetworkSettingsFile::ResolvePath() const
{
    if (!(GetPathFileName(m_fileName) == m_fileName)) return m_fileName;

    RefWString fromEnvironment;
    if (GetEnvironmentValue(RefWString(kSettingsEnvironmentName), fromEnvironment) &&
        SettingsFileExists(fromEnvironment))
        return fromEnvironment;

    RefWString local(u"./");
    local.Append(m_fileName.CStr());
    if (SettingsFileExists(local)) return local;

    RefWString beside = GetPathDirectory(PathToWide(GetModulePath()));
    if (!beside.IsEmpty()) {
        beside.Append(m_fileName.CStr());
        if (SettingsFileExists(beside)) return beside;
    }
    return m_fileName;
}

std::int32_t NetworkSettingsFile::ReadInt(const char16_t* key, std::int32_t defaultValue) const
{
    const RefWString path = ResolvePath();
    const std::int32_t value = ReadProfileInt(path, m_section, key, defaultValue);
    if (m_variant.IsEmpty()) return value;
    return ReadProfileInt(path, m_effectiveSection, key, value);
}

namespace {

RefWString ReadProfileString(const RefWString& path, const RefWString& section, const char16_t* key,
                             const RefWString& defaultValue)
{
    IniFile file;
    if (key == nullptr || FAILED(file.Load(PathToNarrow(path).CStr()))) return defaultValue;
    const std::u16string* value = file.Find(std::u16string_view(section.CStr(), section.Length()), key);
    if (value == nullptr || value->empty()) return defaultValue;
    return RefWString(value->c_str());
}

} // namespace

RefWString NetworkSettingsFile::ReadString(const char16_t* key, const RefWString& defaultValue) const
{
    const RefWString path = ResolvePath();
    const RefWString value = ReadProfileString(path, m_section, key, defaultValue);
    if (m_variant.IsEmpty()) return value;
    return ReadProfileString(path, m_effectiveSection, key, value);
}

std::int32_t ReadProfileInt(const RefWString& path, const RefWString& section, const char16_t* key,
                            std::int32_t defaultValue)
{
    IniFile file;
    if (key == nullptr || FAILED(file.Load(PathToNarrow(path).CStr()))) return defaultValue;
    const std::u16string* value = file.Find(std::u16string_view(section.CStr(), section.Length()), key);
    if (value == nullptr || value->empty()) return defaultValue;

    std::size_t i = 0;
    while (i < value->size() && ((*value)[i] == u' ' || (*value)[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == u'-' || (*value)[i] == u'+')) negative = (*value)[i++] == u'-';
    std::uint32_t number = 0;
    for (; i < value->size() && (*value)[i] >= u'0' && (*value)[i] <= u'9'; ++i)
        number = number * 10u + static_cast<std::uint32_t>((*value)[i] - u'0'); // wraps like the platform's
    return static_cast<std::int32_t>(negative ? 0u - number : number);
}
