#include "platform/fs/ContainedFile.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/fs/Path.h"

namespace platform {

namespace {

bool RealPath(const std::string& path, std::string& out)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return false;
    out = resolved;
    std::free(resolved);
    return true;
}

} // namespace

bool ResolveRegularFileUnder(std::string_view folder, std::string_view relative, std::string& out)
{
    if (folder.empty() || relative.empty()) return false;
    std::string root;
    if (!RealPath(ResolvePathCase(ToOsPath(folder)), root)) return false;
    std::string joined(folder);
    if (joined.back() != '/') joined += '/';
    joined.append(relative);
    std::string file;
    if (!RealPath(ResolvePathCase(ToOsPath(joined)), file)) return false;
    if (root.back() != '/') root += '/';
    if (file.size() <= root.size() || file.compare(0, root.size(), root) != 0) return false;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = file;
    return true;
}

} // namespace platform
