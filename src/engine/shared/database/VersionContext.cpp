/*
 * Turns a data version into a list of tag and value pairs, caches the lists, and starts archives
 * that use them. GetVersionContext takes g_lock, lets Build find or compute the context, and takes
 * a reference for the caller before the lock goes. Build and Trim work on the shared cache and
 * rely on that lock being held. DeserializeObject and PrepareVersionedArchive wrap the shared
 * context in a VersionContextView and hand it to the archive while it starts.
 */
#include "engine/shared/database/VersionContext.h"

#include <new>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "engine/shared/database/RecursiveSpinLock.h"

namespace versioncontext_detail {

struct TagValue {
    const char* tag;
    std::uint32_t value;
};

struct VersionEntry {
    TagValue pairs[3];
    std::uint32_t count;
};

// The values each data version introduces; versions 0 and 8 introduce none.
const VersionEntry kDataVersionTable[kDataVersionCount] = {
    {{}, 0},
    {{{"Core", 1}, {"DLSV", 5}, {"VMVT", 1}}, 3},
    {{{"Core", 2}}, 1},
    {{{"LBDA", 2}, {"REDE", 2}}, 2},
    {{{"LDVT", 1}}, 1},
    {{{"REDE", 3}}, 1},
    {{{"LBDA", 3}, {"REDE", 4}}, 2},
    {{{"LDVT", 2}}, 1},
    {{}, 0},
    {{{"MDDI", 2}}, 1},
    {{{"LBDA", 4}}, 1},
    {{{"MTRV", 2}}, 1},
    {{{"DLSV", 6}}, 1},
    {{{"LBDA", 5}, {"DLSV", 7}, {"TLVT", 2}}, 3},
    {{{"STOD", 2}}, 1},
    {{{"LBDA", 6}, {"VMVT", 2}}, 2},
    {{{"STOD", 3}, {"FLVT", 2}}, 2},
    {{{"ANAS", 2}, {"SETU", 2}}, 2},
    {{{"FPSD", 2}}, 1},
    {{{"LFET", 2}, {"STOD", 4}}, 2},
    {{{"ANAS", 3}}, 1},
    {{{"FPSD", 3}}, 1},
    {{{"STOD", 5}, {"FLVT", 3}}, 2},
    {{{"DLSV", 8}, {"REDE", 5}}, 2},
    {{{"VMVT", 3}}, 1},
    {{{"VMVT", 4}}, 1},
    {{{"VMVT", 5}}, 1},
    {{{"REDE", 24}}, 1},
    {{{"DLSV", 9}}, 1},
    {{{"RSTL", 2}}, 1},
    {{{"STOD", 6}, {"FLVT", 4}}, 2},
    {{{"LBIT", 2}}, 1},
    {{{"MATT", 2}}, 1},
    {{{"STOD", 7}}, 1},
    {{{"ANAS", 4}}, 1},
    {{{"HVKO", 1}}, 1},
    {{{"STOD", 8}}, 1},
    {{{"HVKO", 2}}, 1},
    {{{"DLSV", 10}}, 1},
};

// The index is the pack version, the value the data version it starts from, in ascending order. 21
// stands twice, so PackVersionOf gives 6 for 21 itself and 7 for 22 to 25.
constexpr std::uint32_t kPackVersions[10] = {0, 1, 7, 15, 18, 19, 21, 21, 26, 32};

// Packs the first four characters with the first in the highest byte, so "Core" gives 0x436F7265.
// The cast to uint8_t keeps a character above 127 from spreading its sign over the other bytes.
// The text needs at least four characters.
std::uint32_t TagOf(const char* text)
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

struct CacheEntry {
    std::uint32_t key = 0;
    CacheEntry* next = nullptr;
    VersionContext* context = nullptr; // the cache's reference
    double lastUse = 0.0;
    ~CacheEntry()
    {
        if (context != nullptr) context->Release();
    }
};

RecursiveSpinLock g_lock;

HashTable<CacheEntry>& Cache()
{
    static HashTable<CacheEntry>* cache = new HashTable<CacheEntry>(23);
    return *cache;
}

VersionContext* EmptyContext()
{
    static VersionContext* context = new VersionContext();
    return context;
}

double Now() { return GetCurrentTimeSeconds(); }

// Drops the least recently used entries until six are left, finding each by a scan over the whole
// table. The caller holds g_lock.
void Trim(std::uint32_t spared)
{
    auto& cache = Cache();
    while (cache.Count() > 6) {
        CacheEntry* oldest = nullptr;
        for (auto it = cache.Begin(); it != cache.End(); ++it) {
            // Build returns a bare pointer to the entry it has just added, so that entry must
            // outlive the trim even when its time ties with another's.
            if (it->key == spared) continue;
            if (oldest == nullptr || it->lastUse < oldest->lastUse) oldest = it.GetNode();
        }
        if (oldest == nullptr || oldest->lastUse < 1.0) return;
        delete cache.Remove(oldest->key); // drops only the cache's reference
    }
}

// Returns a borrowed pointer, backed just by the cache's reference: the caller must hold g_lock
// and take its own reference before letting go. Null for versions without a table row.
VersionContext* Build(std::uint32_t version)
{
    if (version >= kDataVersionCount) return nullptr;
    auto& cache = Cache();
    if (CacheEntry* existing = cache.FindNode(version)) {
        existing->lastUse = Now();
        return existing->context;
    }
    auto* context = new VersionContext();
    context->Set(TagOf("DObj"), version);
    context->Set(TagOf("BlPk"), PackVersionOf(version));
    // Runs from the version down to 0 and leaves a tag alone once it is set, so the newest value
    // wins. For version 6, row 6 gives LBDA 3 and REDE 4, row 5's REDE 3 and both values of row 3
    // are skipped, and row 1 still adds DLSV 5 and VMVT 1.
    for (std::uint32_t v = version + 1; v-- > 0;) {
        const VersionEntry& entry = kDataVersionTable[v];
        for (std::uint32_t i = 0; i < entry.count; ++i) {
            const std::uint32_t tag = TagOf(entry.pairs[i].tag);
            if (context->Get(tag) == 0) context->Set(tag, entry.pairs[i].value);
        }
    }
    auto* node = new CacheEntry();
    node->key = version;
    node->context = context;
    node->lastUse = Now();
    cache.InsertNode(node);
    Trim(version);
    return context;
}

// Each archive reads through its own context: declarations and frames stay per archive,
// and the shared context answers every tag the archive itself has not declared.
class VersionContextView final : public ArchiveContext {
public:
    explicit VersionContextView(VersionContext* shared) : m_shared(shared) { m_shared->AddRef(); }
    std::uint32_t GetVersion(std::uint32_t tag) override
    {
        const std::uint32_t own = ArchiveContext::GetVersion(tag);
        return own != 0 ? own : m_shared->Get(tag);
    }

protected:
    ~VersionContextView() override { m_shared->Release(); }

private:
    VersionContext* m_shared;
};

class ContextInitializer final : public ArchiveInitializer {
public:
    explicit ContextInitializer(ArchiveContext* context) : m_context(context) {}
    bool Initialize(Archive& archive) override
    {
        archive.SetContext(m_context);
        m_context->PushEmptyFrame();
        return true;
    }

private:
    ArchiveContext* m_context;
};

} // namespace versioncontext_detail

using namespace versioncontext_detail;

VersionContext::~VersionContext()
{
    if (m_pairs != m_inline) delete[] m_pairs;
}

std::uint32_t VersionContext::Get(std::uint32_t tag) const noexcept
{
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (m_pairs[i].tag == tag) return m_pairs[i].value;
    return 0;
}

bool VersionContext::Set(std::uint32_t tag, std::uint32_t value)
{
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (m_pairs[i].tag == tag) return m_pairs[i].value == value;
    // The first eight pairs sit inside the object. Version 9 is the first to need a ninth (DObj,
    // BlPk and seven tags), which moves the pairs to a heap array of 16. Such an array is deleted
    // when outgrown; m_inline never is.
    if (m_count == m_capacity) {
        const std::uint32_t capacity = m_capacity * 2;
        auto* pairs = new Pair[capacity];
        for (std::uint32_t i = 0; i < m_count; ++i) pairs[i] = m_pairs[i];
        if (m_pairs != m_inline) delete[] m_pairs;
        m_pairs = pairs;
        m_capacity = capacity;
    }
    m_pairs[m_count++] = Pair{tag, value};
    return true;
}

std::uint32_t PackVersionOf(std::uint32_t dataVersion) noexcept
{
    if (dataVersion > kPackVersions[9]) return 10;
    std::uint32_t below = 0;
    for (std::uint32_t i = 0; i < 10; ++i) {
        if (kPackVersions[i] == dataVersion) return i;
        if (kPackVersions[i] < dataVersion) below = i;
    }
    return below;
}

InterfaceHolder<VersionContext> GetVersionContext(std::uint32_t dataVersion)
{
    InterfaceHolder<VersionContext> holder;
    RecursiveSpinLockGuard guard(g_lock);
    VersionContext* context = Build(dataVersion);
    // The holder takes its reference while g_lock is held. Afterwards another thread's Trim may
    // drop the cache's reference, which could be the last one.
    holder = context != nullptr ? context : EmptyContext();
    return holder;
}

std::uint32_t VersionContextCacheCount()
{
    RecursiveSpinLockGuard guard(g_lock);
    return Cache().Count();
}

void ResetVersionContextCacheForTesting()
{
    RecursiveSpinLockGuard guard(g_lock);
    Cache().Clear();
}

bool DeserializeObject(DBObject& object, const DBFileData& data)
{
    if (data.dataVersion == 0) return false;
    InterfaceHolder<VersionContext> context = GetVersionContext(data.dataVersion);
    // Catches versions from 39 up, which get the empty context; from version 1 on, a built context
    // has Core through row 1.
    if (context.Get()->Get(MakeVersionTag("Core")) == 0) return false;
    MemoryArchive archive;
    archive.SetFlags(0x400);
    auto* view = new VersionContextView(context.Get());
    ContextInitializer initializer(view);
    const bool ready = archive.InitForRead(initializer, data.data);
    // Given up before ready is tested, so both outcomes drop the creator's reference; the archive
    // keeps the view through the one it holds itself.
    view->Release();
    if (!ready) return false;
    archive.SetFlags(Archive::kFlag2000);
    object.Serialize(archive);
    return !archive.IsInError();
}

bool DeserializeObjectChecked(DBObject& object, const DBFileData& data, DID requested,
                              const DIDSubstitutionTable* substitutions)
{
    if (!DeserializeObject(object, data)) return false;
    if (object.GetDID() == requested) return true;
    // With a table that maps A to B, a request for A accepts a stored B and renames the object to
    // A. The InvalidDID test keeps two invalid ids from passing as a match.
    if (substitutions != nullptr && substitutions->Lookup(requested) == object.GetDID() && object.GetDID() != InvalidDID) {
        object.SetDID(requested);
        return true;
    }
    return false;
}

bool PrepareVersionedArchive(Archive& archive, std::uint32_t dataVersion, const BufferSlice& slice, bool forWriting)
{
    InterfaceHolder<VersionContext> context = GetVersionContext(dataVersion);
    auto* view = new VersionContextView(context.Get());
    ContextInitializer initializer(view);
    const bool ready = forWriting ? archive.InitForWrite(initializer, slice) : archive.InitForRead(initializer, slice);
    view->Release();
    return ready;
}
