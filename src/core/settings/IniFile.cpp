#include "core/settings/IniFile.h"

#include <cerrno>
#include <cstdio>

#include "platform/crt/CodePage.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/Path.h"

namespace inifile_detail {

bool IsIniSpace(char16_t c)
{
    return platform::IsSpaceW(c) || c == 0x1A;
}

std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsIniSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsIniSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (platform::ToLowerW(a[i]) != platform::ToLowerW(b[i])) return false;
    return true;
}

std::u16string_view Unquote(std::u16string_view value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::u16string Decode(std::span<const std::uint8_t> bytes, IniFile::Encoding& encoding)
{
    std::u16string text;
    if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool little = bytes[0] == 0xFF;
        encoding = little ? IniFile::Encoding::Utf16LE : IniFile::Encoding::Utf16BE;
        // A last odd byte is half a unit: dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(little ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1]);
        return text;
    }
    std::string_view narrow(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (narrow.size() >= 3 && narrow.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = IniFile::Encoding::Utf8Signature;
        return platform::Utf8ToUtf16Lossy(narrow.substr(3));
    }
    if (platform::Utf8ToUtf16(narrow, text)) {
        encoding = IniFile::Encoding::Utf8;
        return text;
    }
    encoding = IniFile::Encoding::Windows1252;
    text.clear();
    for (char c : narrow)
        text += platform::Windows1252ToUnicode(static_cast<unsigned char>(c));
    return text;
}

} // namespace inifile_detail

using namespace inifile_detail;

void IniFile::Parse(std::span<const std::uint8_t> bytes)
{
    m_lines.clear();
    const std::u16string text = Decode(bytes, m_encoding);
    bool inSection = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(u"\r\n", start);
        Line line;
        if (end == std::u16string::npos) {
            line.text = text.substr(start);
            start = text.size();
        } else {
            line.text = text.substr(start, end - start);
            start = (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? end + 2 : end + 1;
        }

        const std::u16string_view trimmed = Trim(line.text);
        if (!trimmed.empty() && trimmed.front() == u'[') {
            const std::size_t close = trimmed.rfind(u']');
            if (close != std::u16string_view::npos) {
                line.kind = LineKind::Section;
                line.name = std::u16string(Trim(trimmed.substr(1, close - 1)));
                inSection = true;
            }
        } else if (!trimmed.empty() && trimmed.front() != u';' && trimmed.front() != u'#') {
            const std::size_t equals = trimmed.find(u'=');
            if (equals != std::u16string_view::npos && equals > 0 && inSection) {
                line.kind = LineKind::Entry;
                line.name = std::u16string(Trim(trimmed.substr(0, equals)));
                line.raw = std::u16string(Trim(trimmed.substr(equals + 1)));
                line.value = std::u16string(Unquote(line.raw));
            }
        }
        m_lines.push_back(std::move(line));
    }
}

HRESULT IniFile::Load(std::string_view path)
{
    m_lines.clear();
    m_encoding = Encoding::Utf8;
    const std::string osPath = platform::ResolvePathCase(path);
    std::FILE* file = std::fopen(osPath.c_str(), "rb");
    if (file == nullptr) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return S_OK;
        return HRESULT_FROM_WIN32(platform::SetLastErrorFromErrno(err));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(file) != 0;
    const int err = errno;
    std::fclose(file);
    if (failed) return HRESULT_FROM_WIN32(platform::SetLastErrorFromErrno(err != 0 ? err : EIO));
    Parse(bytes);
    return S_OK;
}

std::ptrdiff_t IniFile::FindSectionLine(std::u16string_view section) const
{
    const std::u16string_view wanted = Trim(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == LineKind::Section && EqualIgnoringCase(m_lines[i].name, wanted))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::size_t IniFile::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

const IniFile::Line* IniFile::FindEntry(std::u16string_view section, std::u16string_view key) const
{
    const std::ptrdiff_t header = FindSectionLine(section);
    if (header < 0) return nullptr;
    const std::u16string_view wanted = Trim(key);
    const std::size_t end = SectionEnd(static_cast<std::size_t>(header));
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
        if (m_lines[i].kind == LineKind::Entry && EqualIgnoringCase(m_lines[i].name, wanted)) return &m_lines[i];
    return nullptr;
}

const std::u16string* IniFile::Find(std::u16string_view section, std::u16string_view key) const
{
    const Line* line = FindEntry(section, key);
    return line != nullptr ? &line->value : nullptr;
}

const std::u16string* IniFile::FindRaw(std::u16string_view section, std::u16string_view key) const
{
    const Line* line = FindEntry(section, key);
    return line != nullptr ? &line->raw : nullptr;
}

bool IniFile::HasSection(std::u16string_view section) const
{
    return FindSectionLine(section) >= 0;
}

std::vector<std::u16string> IniFile::GetSectionNames() const
{
    std::vector<std::u16string> names;
    for (const Line& line : m_lines) {
        if (line.kind != LineKind::Section) continue;
        bool seen = false;
        for (const std::u16string& name : names)
            seen = seen || EqualIgnoringCase(name, line.name);
        if (!seen) names.push_back(line.name);
    }
    return names;
}

std::vector<std::u16string> IniFile::GetSectionLines(std::u16string_view section) const
{
    std::vector<std::u16string> lines;
    const std::ptrdiff_t header = FindSectionLine(section);
    if (header < 0) return lines;
    const std::size_t end = SectionEnd(static_cast<std::size_t>(header));
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == LineKind::Entry) {
            lines.push_back(line.name + u"=" + line.raw);
            continue;
        }
        const std::u16string_view trimmed = Trim(line.text);
        if (line.kind == LineKind::Other && !trimmed.empty() && trimmed.front() != u';' && trimmed.front() != u'#')
            lines.emplace_back(trimmed);
    }
    return lines;
}

std::vector<std::u16string> IniFile::GetKeyNames(std::u16string_view section) const
{
    std::vector<std::u16string> names;
    const std::ptrdiff_t header = FindSectionLine(section);
    if (header < 0) return names;
    const std::size_t end = SectionEnd(static_cast<std::size_t>(header));
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        if (m_lines[i].kind != LineKind::Entry) continue;
        bool seen = false;
        for (const std::u16string& name : names)
            seen = seen || EqualIgnoringCase(name, m_lines[i].name);
        if (!seen) names.push_back(m_lines[i].name);
    }
    return names;
}

bool IniFile::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    const std::u16string_view sectionName = Trim(section);
    const std::u16string_view keyName = Trim(key);
    const auto hasBreak = [](std::u16string_view t) { return t.find_first_of(u"\r\n") != std::u16string_view::npos; };
    if (sectionName.empty() || keyName.empty() || hasBreak(section) || hasBreak(key) || hasBreak(value) ||
        keyName.find(u'=') != std::u16string_view::npos || sectionName.find(u']') != std::u16string_view::npos)
        return false;

    Line entry;
    entry.kind = LineKind::Entry;
    entry.name = std::u16string(keyName);
    entry.raw = std::u16string(Trim(value));
    entry.value = std::u16string(Unquote(entry.raw));
    entry.text = entry.name + u"=" + std::u16string(value);

    std::ptrdiff_t header = FindSectionLine(sectionName);
    if (header < 0) {
        Line head;
        head.kind = LineKind::Section;
        head.name = std::u16string(sectionName);
        head.text = u"[" + head.name + u"]";
        m_lines.push_back(std::move(head));
        m_lines.push_back(std::move(entry));
        return true;
    }
    const std::size_t end = SectionEnd(static_cast<std::size_t>(header));
    std::size_t insertAt = static_cast<std::size_t>(header) + 1;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        if (m_lines[i].kind == LineKind::Entry && EqualIgnoringCase(m_lines[i].name, keyName)) {
            m_lines[i] = std::move(entry);
            return true;
        }
        if (!Trim(m_lines[i].text).empty()) insertAt = i + 1;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
    return true;
}

bool IniFile::RemoveKey(std::u16string_view section, std::u16string_view key)
{
    const std::ptrdiff_t header = FindSectionLine(section);
    if (header < 0) return false;
    const std::u16string_view wanted = Trim(key);
    bool removed = false;
    std::size_t end = SectionEnd(static_cast<std::size_t>(header));
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end;) {
        if (m_lines[i].kind == LineKind::Entry && EqualIgnoringCase(m_lines[i].name, wanted)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            --end;
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

bool IniFile::RemoveSection(std::u16string_view section)
{
    const std::ptrdiff_t header = FindSectionLine(section);
    if (header < 0) return false;
    const std::size_t end = SectionEnd(static_cast<std::size_t>(header));
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

std::string IniFile::Serialize() const
{
    std::u16string text;
    for (const Line& line : m_lines) {
        text += line.text;
        text += u"\r\n";
    }
    std::string out;
    switch (m_encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool little = m_encoding == Encoding::Utf16LE;
        out += little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : text) {
            const char lo = static_cast<char>(c & 0xFF);
            const char hi = static_cast<char>(c >> 8);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        return out;
    }
    case Encoding::Windows1252: {
        bool fits = true;
        for (char16_t c : text) {
            char byte = 0;
            if (!platform::UnicodeToWindows1252(c, byte)) {
                fits = false;
                break;
            }
            out += byte;
        }
        if (fits) return out;
        return "\xEF\xBB\xBF" + platform::Utf16ToUtf8Lossy(text);
    }
    case Encoding::Utf8Signature: return "\xEF\xBB\xBF" + platform::Utf16ToUtf8Lossy(text);
    case Encoding::Utf8:
    default: return platform::Utf16ToUtf8Lossy(text);
    }
}

HRESULT IniFile::Save(std::string_view path, int mode) const
{
    return platform::WriteFileAtomically(path, Serialize(), mode);
}
