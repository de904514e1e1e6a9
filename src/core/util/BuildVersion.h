// The build-version strings of the program's own version record, and the identity texts of
// the data-file cache.
#pragma once

#include "core/string/RefString.h"
#include "platform/base/Guid.h"

// "Comments" and "MorvaneBuildVersion" of the program's version record; false when the
// record has no such value.
bool GetVersionComments(RefString& out);
bool GetBuildVersion(RefString& out);

// What the identity texts need of the data-file cache: its identity record, a GUID and a
// name (16 zero bytes and the empty text when the cache has no such record). The cache
// installs itself when it opens its files and removes itself when it goes.
class CacheIdentitySource {
public:
    virtual ~CacheIdentitySource() = default;
    virtual void GetIdentityRecord(GUID& guid, RefWString& name) const = 0;
};

// Installs the source (the cache, at its start). Not for use while other threads read it.
void SetCacheIdentitySource(CacheIdentitySource* source);
// Removes the source, only when it is the installed one (the cache, at its shutdown).
void ClearCacheIdentitySource(const CacheIdentitySource* source);
// The installed source; null while no cache exists.
const CacheIdentitySource* GetCacheIdentitySource();

// The identity record's GUID; false while no cache exists.
bool GetIdentityGuid(GUID& out);
// The identity record's GUID in text form, or its name in the ANSI code page; false while
// no cache exists.
bool GetIdentityGuidText(RefString& out);
bool GetIdentityNameText(RefString& out);
