// IniFile: the one INI reader and writer of the program (settings files, the preferences
// file, the file-backed registry store).
//
// It reads and writes the way the Windows profile functions do:
//   - "[name]" starts a section; "key=value" lines belong to the section above them;
//     section and key names are trimmed and compared ignoring case, and the first match wins;
//   - a value is trimmed, and one pair of matching quotes around it ('' or "") is dropped;
//   - lines before the first section, lines without "=", comments (";" or "#") and blank
//     lines are kept as they are but never read as values, so a malformed file reads as
//     far as it is well formed and loses nothing when written back;
//   - a missing file reads as an empty one.
// Files may be UTF-8 (with or without signature), UTF-16 with a byte-order mark, or, when
// the bytes are not valid UTF-8, Windows-1252; a file is written back in the encoding it
// was read in (Windows-1252 text that no longer fits becomes UTF-8 with a signature), with
// CR LF line ends, and always through platform::WriteFileAtomically, so a reader never sees
// half a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

class IniFile {
public:
    enum class Encoding { Utf8, Utf8Signature, Utf16LE, Utf16BE, Windows1252 };

    IniFile() = default;

    // Replaces the contents with the parsed bytes of a file.
    void Parse(std::span<const std::uint8_t> bytes);
    // Reads the file (found whatever the case of its name). A missing file gives an empty
    // document and S_OK; other failures give the error and an empty document.
    HRESULT Load(std::string_view path);

    // The value of key in section, or null.
    const std::u16string* Find(std::u16string_view section, std::u16string_view key) const;
    // The same value before its quotes were dropped (trimmed only).
    const std::u16string* FindRaw(std::u16string_view section, std::u16string_view key) const;
    bool HasSection(std::u16string_view section) const;
    std::vector<std::u16string> GetSectionNames() const;
    std::vector<std::u16string> GetKeyNames(std::u16string_view section) const;
    // The lines of a section as the profile functions' section reader gives them, in file
    // order: "key=value" for entries (both trimmed, quotes kept), every other line that is
    // neither blank nor a comment trimmed and whole (a line without "=", a line "=v").
    std::vector<std::u16string> GetSectionLines(std::u16string_view section) const;

    // Sets the value, changing the first line of that key, or adding the line at the end of
    // the section (the section at the end of the file when it is new). A value must not
    // contain a line break: false then, and nothing changes.
    bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // False when there was nothing to remove. RemoveKey drops every line of that key.
    bool RemoveKey(std::u16string_view section, std::u16string_view key);
    bool RemoveSection(std::u16string_view section);

    // The file's bytes in its encoding, lines ended by CR LF.
    std::string Serialize() const;
    // Serialize, then platform::WriteFileAtomically (mode -1 keeps the old file's mode).
    HRESULT Save(std::string_view path, int mode = -1) const;

    Encoding GetEncoding() const { return m_encoding; }
    void SetEncoding(Encoding encoding) { m_encoding = encoding; }

private:
    enum class LineKind { Other, Section, Entry };
    struct Line {
        LineKind kind = LineKind::Other;
        std::u16string text;  // the line as read or written, without its line end
        std::u16string name;  // section name or key, trimmed
        std::u16string value; // entry value, trimmed and unquoted
        std::u16string raw;   // entry value, trimmed
    };

    const Line* FindEntry(std::u16string_view section, std::u16string_view key) const;
    // Index of the first header line of the section, or -1.
    std::ptrdiff_t FindSectionLine(std::u16string_view section) const;
    // One past the last line that belongs to the section starting at header.
    std::size_t SectionEnd(std::size_t header) const;

    std::vector<Line> m_lines;
    Encoding m_encoding = Encoding::Utf8;
};
