/*
 * Looks up two named strings in the running program's version record, and answers identity queries
 * through one process-wide atomic pointer to a source object. The identity getters load that
 * pointer and return false, with their output unwritten, while it is null.
 */
#include "core/util/BuildVersion.h"

#include <atomic>

#include "core/object/GuidText.h"
#include "core/version/VersionInfo.h"

namespace buildversion_detail {

std::atomic<CacheIdentitySource*> g_cacheIdentitySource{nullptr};

bool ProgramValue(const char* name, RefString& out)
{
    const VersionInfo info(platform::GetModuleHandle(nullptr));
    return info.GetString(name, out);
}

} // namespace buildversion_detail

using namespace buildversion_detail;

bool GetVersionComments(RefString& out)
{
    return ProgramValue("Comments", out);
}
bool GetBuildVersion(RefString& out)
{
    return ProgramValue("MorvaneBuildVersion", out);
}

void SetCacheIdentitySource(CacheIdentitySource* source)
{
    g_cacheIdentitySource.store(source);
}

// The pointer is compared and cleared in one atomic step, so a late call for an old source cannot
// remove a newer one.
void ClearCacheIdentitySource(const CacheIdentitySource* source)
{
    CacheIdentitySource* expected = const_cast<CacheIdentitySource*>(source);
    // A failed exchange writes the current pointer into expected, which is why it is a local
    // variable.
    g_cacheIdentitySource.compare_exchange_strong(expected, nullptr);
}

const CacheIdentitySource* GetCacheIdentitySource()
{
    return g_cacheIdentitySource.load();
}

bool GetIdentityGuid(GUID& out)
{
    // Loaded once, so the null test and the call use the same pointer.
    const CacheIdentitySource* source = g_cacheIdentitySource.load();
    if (source == nullptr) return false;
    RefWString name;
    source->GetIdentityRecord(out, name);
    return true;
}

bool GetIdentityGuidText(RefString& out)
{
    GUID guid{};
    if (!GetIdentityGuid(guid)) return false;
    out = FormatGuid(guid);
    return true;
}

bool GetIdentityNameText(RefString& out)
{
    const CacheIdentitySource* source = g_cacheIdentitySource.load();
    if (source == nullptr) return false;
    GUID guid{};
    RefWString name;
    source->GetIdentityRecord(guid, name);
    out = RefString::FromWide(name, 0);
    return true;
}
