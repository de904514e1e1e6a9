/*
 * Keeps one process-wide version text together with a flag that says whether it was set. The first
 * source to succeed wins, either an override passed in or the value parsed from the project
 * header, and later calls return the stored text. The header is found through two environment
 * values and read line by line until a line yields a version. ResetCompatibilityVersion makes a
 * new setting possible.
 */
#include "core/version/CompatibilityVersion.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"

namespace compatibility_detail {

RefString& Version()
{
    static RefString version(kInvalidCompatibilityVersion);
    return version;
}

// Kept apart from the text, so an override equal to "INVALID_VERSION" still counts as set.
bool g_set = false;

bool IsTrimSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
}

std::string Trim(const std::string& text)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsTrimSpace(text[start]))
        ++start;
    while (end > start && IsTrimSpace(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

long Find(const std::string& line, const char* what)
{
    const std::size_t at = line.find(what);
    return at == std::string::npos ? -1 : static_cast<long>(at);
}

} // namespace compatibility_detail

using namespace compatibility_detail;

bool ReadCompatibilityVersion(const RefString& path, RefString& version)
{
    std::FILE* file = std::fopen(path.CStr(), "r");
    if (file == nullptr) return false;
    char buffer[4096];
    bool found = false;
    while (!found && std::fgets(buffer, sizeof(buffer), file) != nullptr) {
        const std::string line = Trim(buffer);
        if (line.compare(0, 2, "//") == 0) continue;
        const long define = Find(line, "#define");
        const long name = Find(line, "COMPATIBILITY_VERSION");
        const long text = Find(line, "TEXT(");
        // For #define COMPATIBILITY_VERSION TEXT("8089") the three positions are 0, 8 and 30, so
        // after is 35 and the remaining "8089") loses its quotes and bracket. When TEXT( is
        // missing, after is 4 and means nothing, but the test text <= 0 rejects the line.
        const long after = text + 5;
        if (define < 0 || name <= 0 || text <= 0 || after >= static_cast<long>(line.size()) - 1) continue;
        std::string value;
        for (char c : line.substr(static_cast<std::size_t>(after)))
            if (c != ')' && c != '"') value.push_back(c);
        version = RefString(Trim(value).c_str());
        found = true;
    }
    std::fclose(file);
    return found;
}

const RefString& GetCompatibilityVersion(const char* override)
{
    if (override != nullptr) {
        if (!g_set) {
            Version() = RefString(override);
            g_set = true;
        }
        return Version();
    }
    RefString read;
    // The flag is tested first, so the header is read only while unset; a failed read leaves the
    // flag clear and the next call without an override tries again.
    if (!g_set && ReadProjectCompatibilityVersion(read)) {
        Version() = read;
        g_set = true;
    }
    return Version();
}

bool ReadProjectCompatibilityVersion(RefString& version)
{
    RefString base;
    RefString variant;
    if (!GetEnvironmentValue(RefString("PROJECT_BASE"), base) ||
        !GetEnvironmentValue(RefString("PROJECT_VARIANT"), variant))
        return false;
    RefString path = RefString::FromFormat("%s/%s/src/game/shared/net/compatibility/gmCompatibilityVersion.h",
                                           base.CStr(), variant.CStr());
    SetPathSeparators(path, false);
    return CheckFileAccess(path, 4) && ReadCompatibilityVersion(path, version);
}

void ResetCompatibilityVersion()
{
    Version() = RefString(kInvalidCompatibilityVersion);
    g_set = false;
}
