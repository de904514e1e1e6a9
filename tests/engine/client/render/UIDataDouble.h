// A data cache double for the font and UI drawing tests: objects and mapped keys set up in
// code, handed out with a reference each, and nothing read from files.
#pragma once

#include <map>
#include <utility>

#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBObject.h"

namespace rendertest {

class ObjectTableCache final : public DBCacheInterface {
public:
    ~ObjectTableCache() override
    {
        for (auto& entry : objects)
            entry.second->Release();
    }
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return nullptr; }
    DBTypeCache* GetTypeCache(const DataID&) override { return nullptr; }
    DBObject* GetObject(std::uint32_t, const DataID& id) override
    {
        ++requests[id.did];
        auto found = objects.find(id.did);
        if (found == objects.end() || (id.dataType != 0 && found->second->GetDataType() != id.dataType)) return nullptr;
        found->second->AddRef();
        return found->second;
    }
    DID LookupMappedDID(std::uint32_t key, std::uint32_t selector) override
    {
        auto found = mapped.find({key, selector});
        return found != mapped.end() ? found->second : InvalidDID;
    }
    // The table takes the caller's reference.
    void Put(DID did, DBObject* object)
    {
        object->SetDID(did);
        if (auto old = objects.find(did); old != objects.end()) old->second->Release();
        objects[did] = object;
    }

    std::map<DID, DBObject*> objects;
    std::map<std::pair<std::uint32_t, std::uint32_t>, DID> mapped;
    std::map<DID, int> requests;
};

} // namespace rendertest
