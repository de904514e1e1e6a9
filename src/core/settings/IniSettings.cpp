#include "core/settings/IniSettings.h"

#include <cstdlib>
#include <string>

#include "core/file/FileSystem.h"
#include "core/settings/IniFile.h"
#include "platform/crt/Utf16.h"

namespace inisettings_detail {

RefWString ToRef(std::u16string_view text)
{
    return RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

// GetPrivateProfileString: the value, or the default, cut to the buffer.
std::u16string ReadString(const IniFile& file, const RefWString& section, const char16_t* key,
                          std::u16string_view defaultValue)
{
    const std::u16string* value = key != nullptr ? file.Find(section.GetView(), key) : nullptr;
    std::u16string result(value != nullptr ? std::u16string_view(*value) : defaultValue);
    if (result.size() > IniSettings::kMaxValueLength) result.resize(IniSettings::kMaxValueLength);
    return result;
}

// RtlUnicodeStringToInteger with base 0, in wrapping 32-bit arithmetic.
std::int32_t ParseProfileInt(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && platform::IsSpaceW(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::uint32_t base = 10;
    if (i + 1 < text.size() && text[i] == u'0') {
        const char16_t p = text[i + 1];
        if (p == u'x' || p == u'X')
            base = 16;
        else if (p == u'o' || p == u'O')
            base = 8;
        else if (p == u'b' || p == u'B')
            base = 2;
        if (base != 10) i += 2;
    }
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        std::uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        if (digit >= base) break;
        value = value * base + digit;
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::int32_t ReadInt(const IniFile& file, const RefWString& section, const char16_t* key, std::int32_t defaultValue)
{
    const std::u16string* value = key != nullptr ? file.Find(section.GetView(), key) : nullptr;
    if (value == nullptr || value->empty()) return defaultValue;
    return ParseProfileInt(*value);
}

IniFile LoadSettingsFile(const IniSettings& settings)
{
    IniFile file;
    file.Load(platform::Utf16ToUtf8Lossy(settings.GetFilePath().GetView()));
    return file;
}

} // namespace inisettings_detail

using namespace inisettings_detail;

IniSettings::IniSettings(const RefWString& fileName) : m_fileName(fileName) {}

void IniSettings::SetSection(const RefWString& section)
{
    m_section = section;
    UpdateOverrideSection();
}

void IniSettings::SetSubSection(const RefWString& subSection)
{
    m_subSection = subSection;
    UpdateOverrideSection();
}

void IniSettings::UpdateOverrideSection()
{
    if (m_subSection.IsEmpty()) {
        m_overrideSection = m_section;
        return;
    }
    RefWString name = m_section;
    name.Append(u"_", 1);
    name.AppendString(m_subSection);
    m_overrideSection = name;
}

RefWString IniSettings::GetFilePath() const
{
    RefWString full;
    if (!GetFullPath(m_fileName, full)) return m_fileName;
    return full;
}

std::int32_t IniSettings::GetInt(const char16_t* key, std::int32_t defaultValue) const
{
    const IniFile file = LoadSettingsFile(*this);
    std::int32_t value = ReadInt(file, m_section, key, defaultValue);
    if (!m_subSection.IsEmpty()) value = ReadInt(file, m_overrideSection, key, value);
    return value;
}

RefWString IniSettings::GetString(const char16_t* key, const char16_t* defaultValue) const
{
    const IniFile file = LoadSettingsFile(*this);
    std::u16string value = ReadString(file, m_section, key, defaultValue != nullptr ? defaultValue : u"");
    if (!m_subSection.IsEmpty()) value = ReadString(file, m_overrideSection, key, value);
    return ExpandEnvironmentRefs(ToRef(value));
}

bool IniSettings::GetBool(const char16_t* key, bool defaultValue) const
{
    return ParseBoolWord(GetString(key, u""), defaultValue);
}

bool ParseBoolWord(const RefWString& text, bool defaultValue)
{
    static constexpr const char16_t* kTrueWords[] = {u"yes", u"true", u"y", u"t", u"1", u"on"};
    static constexpr const char16_t* kFalseWords[] = {u"no", u"false", u"n", u"f", u"0", u"off"};
    if (text.IsEmpty()) return defaultValue;
    for (const char16_t* word : kTrueWords)
        if (platform::WcsICmp(text.CStr(), word) == 0) return true;
    for (const char16_t* word : kFalseWords)
        if (platform::WcsICmp(text.CStr(), word) == 0) return false;
    return defaultValue;
}

RefWString ExpandEnvironmentRefs(const RefWString& text)
{
    const std::u16string_view in = text.GetView();
    if (in.find(u'%') == std::u16string_view::npos) return text;
    std::u16string out;
    std::size_t i = 0;
    while (i < in.size()) {
        const std::size_t open = in.find(u'%', i);
        const std::size_t close = open == std::u16string_view::npos ? open : in.find(u'%', open + 1);
        if (close == std::u16string_view::npos) {
            out.append(in.substr(i));
            break;
        }
        out.append(in.substr(i, open - i));
        const std::string name = platform::Utf16ToUtf8Lossy(in.substr(open + 1, close - open - 1));
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value != nullptr) out += platform::Utf8ToUtf16Lossy(value);
        i = close + 1;
    }
    return ToRef(out);
}
