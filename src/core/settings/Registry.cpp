/*
 * Answers registry-style reads and writes from INI files on disk. A read goes through Query, which
 * picks the root's store, loads it anew and has Interpret turn the line into text or bytes; the
 * narrow and wide readers encode text and leave filling the caller's buffer to CopyOut. Writers
 * build a finished line and pass it to WriteValue, which reloads, changes and saves the user's
 * file. Between calls only the override of the system file's path stays in memory, guarded by a
 * mutex.
 */
#include "core/settings/Registry.h"

#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/settings/IniFile.h"
#include "platform/base/Result.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/KnownFolders.h"

namespace registry_detail {

constexpr char kDefaultSystemRegistryPath[] = "/etc/qorin/registry.ini";

std::mutex& SystemPathMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& SystemPathOverride()
{
    static std::string path;
    return path;
}

struct RegistryValue {
    RegistryValueType type = REG_SZ;
    std::u16string text;
    std::vector<std::uint8_t> bytes; // REG_DWORD and REG_BINARY
};

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Only text is lowered, so prefix has to be given in lower case: "dword:" matches "DWORD:1", but a
// prefix of "DWORD:" would match nothing.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (platform::ToLowerW(text[i]) != prefix[i]) return false;
    return true;
}

// The typed forms; anything else is text. raw is the value before unquoting: a quoted value
// is text even when it reads like a typed form.
RegistryValue Interpret(std::u16string_view raw, std::u16string_view value)
{
    RegistryValue result;
    // Unquoting shortens the value, so differing sizes mean quotes were there: a quoted dword:1
    // has 9 characters raw and 7 as value, and stays text.
    const bool quoted = raw.size() != value.size();
    if (quoted) {
        result.text = std::u16string(value);
        return result;
    }
    if (StartsWithNoCase(value, u"dword:")) {
        const std::u16string_view digits = value.substr(6);
        std::uint32_t number = 0;
        bool ok = !digits.empty() && digits.size() <= 8;
        for (char16_t c : digits) {
            const int d = HexDigit(c);
            ok = ok && d >= 0;
            number = number << 4 | static_cast<std::uint32_t>(d < 0 ? 0 : d);
        }
        if (ok) {
            result.type = REG_DWORD;
            // Lowest byte first, as a DWORD lies in memory on Windows: dword:0000000a gives 0a 00
            // 00 00.
            for (int i = 0; i < 4; ++i)
                result.bytes.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
            return result;
        }
    } else if (StartsWithNoCase(value, u"hex:")) {
        std::u16string_view rest = value.substr(4);
        std::vector<std::uint8_t> bytes;
        bool ok = true;
        while (ok && !rest.empty()) {
            const std::size_t comma = rest.find(u',');
            const std::u16string_view pair = rest.substr(0, comma);
            // Each byte needs exactly two digits: hex:1,2 stays text, while a bare hex: passes
            // with no bytes at all.
            ok = pair.size() == 2 && HexDigit(pair[0]) >= 0 && HexDigit(pair[1]) >= 0;
            if (ok) bytes.push_back(static_cast<std::uint8_t>(HexDigit(pair[0]) << 4 | HexDigit(pair[1])));
            rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
            // A comma with nothing after it would otherwise end the loop as a success; "hex:01,"
            // is therefore text.
            ok = ok && !(comma != std::u16string_view::npos && rest.empty());
        }
        if (ok) {
            result.type = REG_BINARY;
            result.bytes = std::move(bytes);
            return result;
        }
    }
    result.text = std::u16string(value);
    return result;
}

// An empty path tells Query that the root has no store.
std::string StorePath(RegistryRootKey root)
{
    if (root == HKEY_CURRENT_USER) return GetUserRegistryPath();
    if (root == HKEY_LOCAL_MACHINE) return GetSystemRegistryPath();
    return std::string();
}

bool Query(RegistryRootKey root, std::u16string_view subKey, std::u16string_view valueName, RegistryValue& out)
{
    const std::string path = StorePath(root);
    if (path.empty()) {
        platform::SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    IniFile file;
    if (FAILED(file.Load(path))) {
        platform::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!file.HasSection(subKey)) {
        platform::SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    const std::u16string* value = file.Find(subKey, valueName);
    const std::u16string* raw = file.FindRaw(subKey, valueName);
    if (value == nullptr || raw == nullptr) {
        platform::SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    out = Interpret(*raw, *value);
    return true;
}

// All or nothing: when the bytes do not fit, buffer is left untouched. A null buffer passes only
// for a value of no bytes, such as a bare hex:.
bool CopyOut(const std::vector<std::uint8_t>& bytes, void* buffer, std::uint32_t bufferBytes)
{
    if (bytes.size() > bufferBytes || (buffer == nullptr && !bytes.empty())) {
        platform::SetLastError(ERROR_MORE_DATA);
        return false;
    }
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    platform::SetLastError(ERROR_SUCCESS);
    return true;
}

bool WriteValue(std::u16string_view subKey, std::u16string_view valueName, std::u16string_view line)
{
    const std::string path = GetUserRegistryPath();
    const std::string folder = path.substr(0, path.rfind('/'));
    mkdir(folder.c_str(), 0700);
    // Serialises read-modify-write with other writers (a launcher); readers need no lock
    // because the file is replaced whole.
    const std::string lockPath = path + ".lock";
    // The lock sits on a file of its own: Save replaces the store, so a lock on the store would
    // stay with the old file while a later writer locked the new one.
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0) flock(lock, LOCK_EX);
    IniFile file;
    // The chain stops at the first failure, so a store that could not be loaded is not saved over,
    // which would lose its other values.
    bool ok = SUCCEEDED(file.Load(path)) && file.Set(subKey, valueName, line) && SUCCEEDED(file.Save(path, 0600));
    // Closing the descriptor also drops the lock, so it must come after Save.
    if (lock >= 0) close(lock);
    return ok;
}

// Also applied to a value's text: a line break inside it would start another entry in the file.
// Null is refused here, while the readers take it as an empty name.
bool IsStoreName(const char16_t* text)
{
    return text != nullptr && std::u16string_view(text).find_first_of(u"\r\n") == std::u16string_view::npos;
}

} // namespace registry_detail

using namespace registry_detail;

std::string GetUserRegistryPath()
{
    return platform::GetConfigFolder() + "/Qorin/registry.ini";
}

std::string GetSystemRegistryPath()
{
    std::lock_guard<std::mutex> lock(SystemPathMutex());
    return SystemPathOverride().empty() ? std::string(kDefaultSystemRegistryPath) : SystemPathOverride();
}

void SetSystemRegistryPathForTest(const std::string& path)
{
    std::lock_guard<std::mutex> lock(SystemPathMutex());
    SystemPathOverride() = path;
}

bool ReadRegistryValueA(const char* subKey, const char* valueName, void* buffer, std::uint32_t bufferBytes,
                        RegistryRootKey root)
{
    RegistryValue value;
    const std::u16string key = platform::Utf8ToUtf16Lossy(subKey != nullptr ? subKey : "");
    const std::u16string name = platform::Utf8ToUtf16Lossy(valueName != nullptr ? valueName : "");
    if (!Query(root, key, name, value)) return false;
    // Typed values are copied as raw bytes without a terminator: a DWORD needs 4 bytes of buffer,
    // as does the text "abc" with its terminator.
    if (value.type != REG_SZ) return CopyOut(value.bytes, buffer, bufferBytes);
    std::string ansi;
    platform::WideToMultiByte(0, value.text, ansi, "?");
    std::vector<std::uint8_t> bytes(ansi.begin(), ansi.end());
    bytes.push_back(0);
    return CopyOut(bytes, buffer, bufferBytes);
}

bool ReadRegistryValueW(const char16_t* subKey, const char16_t* valueName, void* buffer, std::uint32_t bufferCharacters,
                        RegistryRootKey root)
{
    RegistryValue value;
    if (!Query(root, subKey != nullptr ? subKey : u"", valueName != nullptr ? valueName : u"", value)) return false;
    // Doubling 0x80000000 characters would wrap to 0 in 32 bits, so such sizes are held at the
    // largest value.
    const std::uint32_t bufferBytes = bufferCharacters > 0x7FFFFFFFu ? 0xFFFFFFFFu : bufferCharacters * 2;
    if (value.type != REG_SZ) return CopyOut(value.bytes, buffer, bufferBytes);
    std::vector<std::uint8_t> bytes;
    bytes.reserve((value.text.size() + 1) * 2);
    for (char16_t c : value.text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return CopyOut(bytes, buffer, bufferBytes);
}

bool ReadRegistryString(const char16_t* subKey, const char16_t* valueName, RefWString& out, RegistryRootKey root)
{
    std::vector<char16_t> buffer(kRegistryStringCharacters, u'\0');
    // Other types pass too, their bytes read as UTF-16 units: dword:00000041 gives "A". On
    // failure, as for text of 2,048 characters plus terminator, out keeps its old value.
    if (!ReadRegistryValueW(subKey, valueName, buffer.data(), kRegistryStringCharacters, root)) return false;
    buffer.back() = u'\0'; // binary data need not end in a terminator
    out = RefWString(buffer.data());
    return true;
}

bool WriteRegistryString(const char16_t* subKey, const char16_t* valueName, const RefWString& text)
{
    if (!IsStoreName(subKey) || !IsStoreName(valueName) || !IsStoreName(text.CStr())) return false;
    // The quotes keep text such as dword:1 from being read back as a number.
    std::u16string line = u"\"";
    line += text.GetView();
    line += u"\"";
    return WriteValue(subKey, valueName, line);
}

bool WriteRegistryDword(const char16_t* subKey, const char16_t* valueName, std::uint32_t value)
{
    if (!IsStoreName(subKey) || !IsStoreName(valueName)) return false;
    static const char16_t kDigits[] = u"0123456789abcdef";
    std::u16string line = u"dword:";
    // Highest digit first and always eight: 10 becomes dword:0000000a.
    for (int shift = 28; shift >= 0; shift -= 4)
        line += kDigits[(value >> shift) & 0xF];
    return WriteValue(subKey, valueName, line);
}
