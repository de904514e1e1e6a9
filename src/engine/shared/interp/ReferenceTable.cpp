/*
 * Keeps script heap objects in an array of entries and reclaims them by marking, with no separate
 * sweep pass. Add stores an object in the slot m_nextFree names and at once looks for the next
 * one; when none is left it runs Collect, which marks from the roots and may double the array. A
 * slot counts as free when it is null or its object lacks the current mark, and a dead object is
 * destroyed when Add reuses its slot. The creation functions build unentered objects that Add
 * takes over, and InterpFreeObject undoes what each of them built.
 */
#include "engine/shared/interp/ReferenceTable.h"

#include <cmath>
#include <list>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/InterpInternal.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/ScriptProgram.h"
#include "engine/shared/interp/TypeRegistry.h"

ReferenceTable ReferenceTable::s_instance;

namespace {

// Objects are one block: the head, then the members of a script object or the payload of a
// value held inside the entry. The head's size keeps what follows 16-byte aligned.
constexpr std::size_t kHeadBytes = (sizeof(ScriptObject) + 15u) & ~std::size_t{15};

// Returns null instead of throwing when memory runs out, so callers must test the result. The
// block comes from plain operator new with placement construction, which is why InterpFreeObject
// calls the destructor and operator delete separately.
ScriptObject* AllocateEntry(std::size_t extraBytes)
{
    void* block = ::operator new(kHeadBytes + extraBytes, std::nothrow);
    if (block == nullptr) {
        return nullptr;
    }
    return new (block) ScriptObject();
}

// The address doubles as a marker: InterpFreeObject compares payload with it to tell a value held
// in the block from one allocated elsewhere.
void* TrailingStorage(ScriptObject* object) noexcept
{
    return reinterpret_cast<std::uint8_t*>(object) + kHeadBytes;
}

// Collection policy constants.
constexpr double kGrowthWindowSeconds = 10.0;
constexpr double kGrowthBaseRatio = 0.51;
constexpr double kGrowthRatioPerDoubling = 0.01;
constexpr std::uint32_t kGrowthMaxFree = 200000;

} // namespace

struct ReferenceTable::Heap {
    std::vector<ScriptObject*> entries;
    std::vector<ScriptHandle> pinned;
    // Number of outstanding AddGlobalRoot calls per handle; a handle leaves the map when its count
    // reaches 0.
    std::unordered_map<ScriptHandle, std::uint32_t> roots;
    // Data-id cache: oldest first.
    std::list<std::pair<std::uint32_t, ScriptHandle>> cacheOrder;
    // Points from a data id to its node in cacheOrder. List iterators survive splicing and the
    // removal of other nodes, so reordering the list needs no change here.
    std::unordered_map<std::uint32_t, std::list<std::pair<std::uint32_t, ScriptHandle>>::iterator> cache;
    std::uint32_t cacheLimit = 1024;
    std::vector<ScriptHandle> markStack;
};

// Lookup reads the raw pointer and count, not the vector, so this must follow any change of the
// vector's size; a resize may move the array.
void ReferenceTable::SyncEntries() noexcept
{
    m_entries = m_heap->entries.data();
    m_count = static_cast<std::uint32_t>(m_heap->entries.size());
}

void ReferenceTable::Create(std::uint32_t capacity, std::uint32_t cacheLimit)
{
    Destroy();
    m_heap = new Heap();
    // At least one slot is needed because m_nextFree starts at 0 and Add indexes the array with it
    // unchecked.
    m_heap->entries.assign(capacity == 0 ? 1 : capacity, nullptr);
    m_heap->cacheLimit = cacheLimit;
    m_owned = true;
    m_nextFree = 0;
    m_mark = 1;
    m_live = 0;
    m_collections = 0;
    m_growths = 0;
    m_lastCollection = m_collectionIntervals = m_lastGrowth = m_growthIntervals = 0.0;
    m_pinDepth = 0;
    m_growthEnabled = true;
    SyncEntries();
}

void ReferenceTable::Destroy() noexcept
{
    if (m_heap != nullptr) {
        // Entries may refer to each other only by handle, so the order does not matter; the
        // array is cleared first so that nothing finds a half-destroyed entry.
        std::vector<ScriptObject*> entries;
        entries.swap(m_heap->entries);
        m_entries = nullptr;
        m_count = 0;
        for (ScriptObject* entry : entries) {
            if (entry != nullptr) {
                InterpFreeObject(entry);
            }
        }
        delete m_heap;
        m_heap = nullptr;
    }
    // A table filled through AttachEntries has no heap and is not owned, so its entries are
    // neither freed nor detached here.
    if (m_owned) {
        m_entries = nullptr;
        m_count = 0;
    }
    m_owned = false;
    m_nextFree = kNullScriptHandle;
    m_pinDepth = 0;
}

// Takes ownership of the object in every case: it is either entered or freed, so the caller must
// not use the pointer after a null handle comes back.
ScriptHandle ReferenceTable::Add(ScriptObject* object)
{
    if (object == nullptr) {
        return kNullScriptHandle;
    }
    if (!m_owned || m_nextFree == kNullScriptHandle) {
        InterpFreeObject(object);
        return kNullScriptHandle;
    }
    const ScriptHandle handle = m_nextFree;
    ScriptObject*& slot = m_heap->entries[static_cast<std::uint32_t>(handle)];
    if (slot != nullptr) {
        InterpFreeObject(slot); // the lazy sweep: the last mark did not reach it
    }
    slot = object;
    // Without the current mark FindFreeSlot would see the new entry as free and hand its slot out
    // again.
    object->flags = (object->flags & ~kMarkMask) | m_mark;
    ++m_live;
    if (m_pinDepth > 0) {
        object->flags |= kFlagPinned;
        m_heap->pinned.push_back(handle);
    }
    m_nextFree = FindFreeSlot();
    // The search runs ahead of need, so the collection happens as the last slot fills, not on the
    // next Add. The new handle is passed as a root because the caller has not had a chance to
    // store it. If growth is refused as well, m_nextFree stays null and later objects are refused
    // until a collection finds a slot.
    if (m_nextFree == kNullScriptHandle) {
        Collect(handle);
    }
    return handle;
}

ScriptHandle ReferenceTable::FindFreeSlot() const noexcept
{
    // m_live counts the entries carrying the current mark, so a full table is recognised without a
    // scan.
    if (m_live >= m_count) {
        return kNullScriptHandle;
    }
    // The search continues behind the last position and wraps round, so successive calls do not
    // rescan the filled front. With 8 slots and a start of 5 it tries 6 and 7, then 0 to 4.
    const std::uint32_t start = m_nextFree == kNullScriptHandle ? 0 : static_cast<std::uint32_t>(m_nextFree);
    auto isFree = [this](std::uint32_t i) {
        const ScriptObject* e = m_entries[i];
        // An old mark is enough to call a slot free although its object still exists. Lookup does
        // not check marks, so a stale handle keeps finding the dead object until the slot is
        // reused.
        return e == nullptr || (e->flags & kMarkMask) != m_mark;
    };
    for (std::uint32_t i = start + 1; i < m_count; ++i) {
        if (isFree(i)) {
            return static_cast<ScriptHandle>(i);
        }
    }
    for (std::uint32_t i = 0; i < start && i < m_count; ++i) {
        if (isFree(i)) {
            return static_cast<ScriptHandle>(i);
        }
    }
    return kNullScriptHandle;
}

namespace {

class MarkVisitor final : public ReferenceVisitor {
public:
    explicit MarkVisitor(std::vector<ScriptHandle>& stack) : m_stack(stack) {}
    // Only queues the handle; the descriptor's ForEachReference thus never re-enters MarkFrom, and
    // nesting depth costs stack entries in the vector, not machine stack.
    void Visit(ScriptHandle handle) override { m_stack.push_back(handle); }

private:
    std::vector<ScriptHandle>& m_stack;
};

} // namespace

// Marking follows an explicit stack: object graphs are data and may be deeper than the
// machine stack.
void ReferenceTable::MarkFrom(ScriptHandle root)
{
    std::vector<ScriptHandle>& stack = m_heap->markStack;
    stack.clear();
    stack.push_back(root);
    MarkVisitor visitor(stack);
    while (!stack.empty()) {
        const ScriptHandle handle = stack.back();
        stack.pop_back();
        ScriptObject* object = Lookup(handle);
        // Null handles and handles past the end come back from Lookup as null, so they can be
        // pushed unfiltered. Stopping at marked objects ends cycles and counts an object in m_live
        // once, however many roots reach it.
        if (object == nullptr || (object->flags & kMarkMask) == m_mark) {
            continue;
        }
        object->flags = (object->flags & ~kMarkMask) | m_mark;
        ++m_live;
        if ((object->flags & kFlagPinned) != 0) {
            continue;
        }
        if (object->descriptor != nullptr) {
            if (object->descriptor->ForEachReference != nullptr && object->payload != nullptr) {
                object->descriptor->ForEachReference(object->payload, visitor);
            }
        } else if (object->scriptClass != nullptr && object->slots != nullptr) {
            // The class lists which slots hold handles; other slots hold plain values that must
            // not be read as handles. The bound check covers an object with fewer slots than the
            // list expects.
            for (const std::uint32_t member : object->scriptClass->handleMembers) {
                if (member < object->slotCount) {
                    stack.push_back(object->slots[member].AsInt());
                }
            }
        }
    }
}

void ReferenceTable::Collect(ScriptHandle extraRoot)
{
    if (!m_owned) {
        return;
    }
    // Advancing the mark makes the entries stamped by the previous collection unmarked in one
    // step, with no pass to clear them. After 255 comes 1: 0 is skipped because a freshly
    // constructed object carries it.
    m_mark = m_mark == 255 ? 1 : static_cast<std::uint8_t>(m_mark + 1);
    m_live = 0;
    // All the root groups have to be marked before FindFreeSlot runs below, because it judges
    // slots by their marks. A root visited later could lose its slot to the next Add. The default
    // extraRoot of -1 marks nothing.
    MarkFrom(extraRoot);
    interp_internal::ForEachStackRoot([this](ScriptHandle h) { MarkFrom(h); });
    {
        std::uint32_t marked = 0;
        // Walks from the newest end, so at most cacheLimit recently used ids keep their objects
        // alive. Older ones survive this mark only if something else reaches them.
        for (auto it = m_heap->cacheOrder.rbegin(); it != m_heap->cacheOrder.rend() && marked < m_heap->cacheLimit;
             ++it, ++marked) {
            MarkFrom(it->second);
        }
    }
    for (auto it = m_heap->pinned.rbegin(); it != m_heap->pinned.rend(); ++it) {
        MarkFrom(*it);
    }
    for (const auto& [handle, count] : m_heap->roots) {
        MarkFrom(handle);
    }
    InterpNativeRootScope::ForEachRooted([this](ScriptHandle h) { MarkFrom(h); });

    const double now = interp_internal::Now();
    m_nextFree = FindFreeSlot();
    // A table with no free slot must grow, whatever m_growthEnabled says. The flag governs only
    // the early growth below, which needs two collections less than 10 seconds apart and no growth
    // within the last 10.
    bool grow = m_nextFree == kNullScriptHandle;
    if (!grow && m_growthEnabled && m_collections > 0 && now - m_lastCollection < kGrowthWindowSeconds &&
        (m_growths == 0 || now - m_lastGrowth >= kGrowthWindowSeconds)) {
        const double ratio = static_cast<double>(m_live) / static_cast<double>(m_count);
        // The permitted fill rises slowly with size. For 1024 slots the limit is 0.51 + 0.01 * 10
        // = 0.61, so 625 live entries (0.6104) exceed it and 624 (0.6094) do not. Even then a
        // table with 200000 or more free slots is left as it is.
        const double limit = kGrowthBaseRatio + kGrowthRatioPerDoubling * std::floor(std::log2(double(m_count)));
        grow = ratio > limit && m_count - m_live < kGrowthMaxFree;
    }
    if (grow) {
        Grow();
    }

    // Trim the cache from its oldest end: entries this mark reached stay.
    if (m_heap->cacheOrder.size() > m_heap->cacheLimit) {
        // Only the surplus is examined. With a limit of 2 and 5 cached ids, the 3 oldest are
        // looked at and the unmarked ones dropped, so the cache can stay above its limit. Leaving
        // an unmarked one in would let its data id lead to whatever object reuses the slot.
        std::size_t look = m_heap->cacheOrder.size() - m_heap->cacheLimit;
        for (auto it = m_heap->cacheOrder.begin(); look > 0 && it != m_heap->cacheOrder.end(); --look) {
            const ScriptObject* object = Lookup(it->second);
            if (object != nullptr && (object->flags & kMarkMask) == m_mark) {
                ++it;
                continue;
            }
            // The map entry goes first because its key is read from the list node that the next
            // line destroys.
            m_heap->cache.erase(it->first);
            it = m_heap->cacheOrder.erase(it);
        }
    }

    // The first collection has no predecessor, so the sum covers m_collections - 1 intervals. Grow
    // keeps its own sum in the same way.
    if (m_collections > 0) {
        m_collectionIntervals += now - m_lastCollection;
    }
    ++m_collections;
    m_lastCollection = now;
}

void ReferenceTable::Grow()
{
    const std::uint32_t old = m_count;
    if (old >= 0x40000000u) {
        return; // handles stay positive 32-bit numbers
    }
    m_heap->entries.resize(std::size_t{old} * 2, nullptr);
    SyncEntries();
    // The new upper half is all null, so its first slot, at the old count, is known to be free
    // without a search. Growing from 8 to 16 slots continues at handle 8.
    m_nextFree = static_cast<ScriptHandle>(old);
    const double now = interp_internal::Now();
    if (m_growths > 0) {
        m_growthIntervals += now - m_lastGrowth;
    }
    ++m_growths;
    m_lastGrowth = now;
}

void ReferenceTable::LowerPinDepth() noexcept
{
    if (m_pinDepth == 0) {
        return;
    }
    // Nested pin ranges share one list, so nothing is unpinned until the outermost range ends. The
    // released entries keep their mark and therefore last until a later collection fails to reach
    // them.
    if (--m_pinDepth > 0 || m_heap == nullptr) {
        return;
    }
    for (auto it = m_heap->pinned.rbegin(); it != m_heap->pinned.rend(); ++it) {
        if (ScriptObject* object = Lookup(*it)) {
            object->flags &= ~kFlagPinned;
        }
    }
    m_heap->pinned.clear();
}

void ReferenceTable::AddGlobalRoot(ScriptHandle handle)
{
    if (handle == kNullScriptHandle || m_heap == nullptr) {
        return;
    }
    ++m_heap->roots[handle];
}

void ReferenceTable::ReleaseGlobalRoot(ScriptHandle handle)
{
    if (handle == kNullScriptHandle || m_heap == nullptr) {
        return;
    }
    const auto it = m_heap->roots.find(handle);
    // Roots are counted: a handle added twice needs two releases. Releasing one that is not in the
    // map does nothing.
    if (it != m_heap->roots.end() && --it->second == 0) {
        m_heap->roots.erase(it);
    }
}

std::uint32_t ReferenceTable::GetGlobalRootCount(ScriptHandle handle) const noexcept
{
    if (m_heap == nullptr) {
        return 0;
    }
    const auto it = m_heap->roots.find(handle);
    return it != m_heap->roots.end() ? it->second : 0;
}

ScriptHandle ReferenceTable::FindCachedDataId(std::uint32_t dataId)
{
    if (m_heap == nullptr) {
        return kNullScriptHandle;
    }
    const auto it = m_heap->cache.find(dataId);
    if (it == m_heap->cache.end()) {
        return kNullScriptHandle;
    }
    // A hit makes the id the newest, which also decides whether Collect treats it as a root.
    // Splicing moves the node without invalidating the stored iterator.
    m_heap->cacheOrder.splice(m_heap->cacheOrder.end(), m_heap->cacheOrder, it->second);
    return it->second->second;
}

// A known id gets the new handle and becomes the newest, so the list holds one node per id.
// Nothing is trimmed here; the limit is applied in Collect, and the cache may exceed it in
// between.
void ReferenceTable::CacheDataId(std::uint32_t dataId, ScriptHandle handle)
{
    if (m_heap == nullptr) {
        return;
    }
    const auto it = m_heap->cache.find(dataId);
    if (it != m_heap->cache.end()) {
        it->second->second = handle;
        m_heap->cacheOrder.splice(m_heap->cacheOrder.end(), m_heap->cacheOrder, it->second);
        return;
    }
    m_heap->cacheOrder.emplace_back(dataId, handle);
    m_heap->cache.emplace(dataId, std::prev(m_heap->cacheOrder.end()));
}

std::uint32_t ReferenceTable::GetCachedCount() const noexcept
{
    return m_heap != nullptr ? static_cast<std::uint32_t>(m_heap->cache.size()) : 0;
}

// --- Objects -----------------------------------------------------------------------------

namespace {

// Value objects by descriptor flags: createOnLoad makes an entry without payload; boxed types
// get a payload of their own; others hold the value after the head.
ScriptObject* MakeValueEntry(const ValueTypeDescriptor* d, bool inlineValue)
{
    // Negative sizes count as 0, so the cast cannot turn one into a huge allocation. The payload
    // is left null for the caller to fill.
    const std::size_t extra = inlineValue ? static_cast<std::size_t>(d->size > 0 ? d->size : 0) : 0;
    ScriptObject* object = AllocateEntry(extra);
    if (object == nullptr) {
        return nullptr;
    }
    object->flags = ReferenceTable::kFlagNativeValue;
    object->typeId = d->typeId;
    object->descriptor = d;
    return object;
}

// Both functions are required because a value built inside the block must also be ended there
// without freeing memory.
bool HeldInside(const ValueTypeDescriptor* d) noexcept
{
    return !d->IsBoxed() && d->ConstructAt != nullptr && d->DestructAt != nullptr;
}

} // namespace

ScriptObject* InterpCreateDefaultObject(const ValueTypeDescriptor* d)
{
    if (d == nullptr) {
        return nullptr;
    }
    if (d->createOnLoad != 0) {
        return MakeValueEntry(d, false);
    }
    if (HeldInside(d)) {
        ScriptObject* object = MakeValueEntry(d, true);
        if (object != nullptr) {
            object->payload = d->ConstructAt(TrailingStorage(object));
        }
        return object;
    }
    // Tested before the entry is allocated, so a type that cannot be created leaves nothing to
    // undo.
    if (d->Create == nullptr) {
        return nullptr;
    }
    ScriptObject* object = MakeValueEntry(d, false);
    if (object != nullptr) {
        object->payload = d->Create();
    }
    return object;
}

ScriptObject* InterpCreateObject(std::uint32_t typeId, const void* source)
{
    const ValueTypeDescriptor* d = TypeRegistry::Get(typeId);
    if (d == nullptr || source == nullptr) {
        return nullptr;
    }
    // A type held inside but lacking CopyConstructAt falls through to Clone. Its payload then lies
    // outside the block and is released by Destroy.
    if (HeldInside(d) && d->CopyConstructAt != nullptr) {
        ScriptObject* object = MakeValueEntry(d, true);
        if (object != nullptr) {
            d->CopyConstructAt(source, TrailingStorage(object));
            object->payload = TrailingStorage(object);
        }
        return object;
    }
    if (d->Clone == nullptr) {
        return nullptr;
    }
    ScriptObject* object = MakeValueEntry(d, false);
    if (object != nullptr) {
        object->payload = d->Clone(source);
    }
    return object;
}

// The entry takes over the payload: when it is freed, the type's Destroy, if there is one, runs on
// this pointer. The caller must not release it separately in that case.
ScriptObject* InterpWrapObject(std::uint32_t typeId, void* payload)
{
    const ValueTypeDescriptor* d = TypeRegistry::Get(typeId);
    if (d == nullptr) {
        return nullptr;
    }
    ScriptObject* object = MakeValueEntry(d, false);
    if (object != nullptr) {
        object->payload = payload;
    }
    return object;
}

ScriptObject* InterpCreateEmptyObject(std::uint32_t typeId)
{
    const ValueTypeDescriptor* d = TypeRegistry::Get(typeId);
    if (d == nullptr || d->Create == nullptr) {
        return nullptr;
    }
    ScriptObject* object = MakeValueEntry(d, false);
    if (object != nullptr) {
        // Uses Create even for types that could be held inside the block, so the payload is a
        // separate allocation here.
        object->payload = d->Create();
    }
    return object;
}

ScriptObject* InterpCreateForLoad(std::uint32_t typeId)
{
    const ValueTypeDescriptor* d = TypeRegistry::Get(typeId);
    if (d == nullptr) {
        return nullptr;
    }
    if (d->createOnLoad != 0) {
        return MakeValueEntry(d, false); // Serialize makes the payload
    }
    // Every other type, boxed ones included, reads into a default value.
    return InterpCreateDefaultObject(d);
}

void InterpFreeObject(ScriptObject* object)
{
    if (object == nullptr) {
        return;
    }
    const ValueTypeDescriptor* d = object->descriptor;
    // Without a descriptor the payload is a bound object, not a value. The flags choose how the
    // binding is released, with the runtime flag tested first; with neither flag set the bound
    // pointer is left alone.
    if (d == nullptr && object->payload != nullptr && (object->flags & ReferenceTable::kFlagRuntime) != 0) {
        if (InterpEngineServices* services = InterpGetEngineServices()) {
            services->ReleaseBinding(object->payload);
        }
    } else if (d == nullptr && (object->flags & ReferenceTable::kFlagFromDataId) != 0) {
        InterpUnbindDataObject(object->payload);
    }
    if (d != nullptr && object->payload != nullptr) {
        // The address decides how the value ends. Destroy on a payload inside the block would try
        // to release memory that belongs to the entry itself, so DestructAt is used there.
        if (object->payload == TrailingStorage(object)) {
            if (d->DestructAt != nullptr) {
                d->DestructAt(object->payload);
            }
        } else if (d->Destroy != nullptr) {
            d->Destroy(object->payload);
        }
    }
    object->~ScriptObject();
    ::operator delete(object);
}

ScriptObject* InterpCreateScriptObject(const ScriptClass* scriptClass, void* boundObject)
{
    const std::uint32_t members = scriptClass != nullptr ? scriptClass->slotCount : 0;
    ScriptObject* object = AllocateEntry(std::size_t{members} * sizeof(InterpValue));
    if (object == nullptr) {
        return nullptr;
    }
    object->scriptClass = scriptClass;
    object->slotCount = members;
    // The slots share the object's block and are released with it. A null class or one without
    // slots gives a null pointer and a count of 0, which MarkFrom skips.
    object->slots = members != 0 ? static_cast<InterpValue*>(TrailingStorage(object)) : nullptr;
    for (std::uint32_t i = 0; i < members; ++i) {
        object->slots[i] = scriptClass->defaults[i];
    }
    object->payload = boundObject;
    return object;
}

ScriptHandle MakeScriptObject(std::uint32_t classIndex, void* boundObject)
{
    const ScriptProgram* program = InterpProgram();
    const ScriptClass* cls = program != nullptr ? program->GetClass(classIndex) : nullptr;
    // A failed allocation passes through as null, which Add answers with the null handle.
    return ReferenceTable::Instance().Add(InterpCreateScriptObject(cls, boundObject));
}

ScriptHandle NewScriptObject(std::uint32_t classIndex, void* boundObject)
{
    ReferenceTable& table = ReferenceTable::Instance();
    // Raised before the object is entered so that Add pins it. The handle otherwise lives in a
    // local variable the collector cannot see, and a collection during the initialiser could give
    // its slot away.
    table.RaisePinDepth();
    const ScriptHandle handle = MakeScriptObject(classIndex, boundObject);
    RunStatus status = RunStatus::Failed;
    if (handle != kNullScriptHandle) {
        InterpCallContext* context = InterpOpenDetachedCall();
        if (context != nullptr) {
            *context->sp++ = InterpValue::MakeHandle(handle);
            status = CallClassMethod(context, classIndex, 0);
            // A suspended initialiser is closed as failed, since this call is not kept for
            // resuming. The status variable stays Suspended, so the function still returns the
            // null handle.
            InterpCloseCall(status == RunStatus::Suspended ? RunStatus::Failed : status, context);
        }
    }
    // Reached on every path, so the depth stays balanced. The returned handle is no longer pinned;
    // the caller has to store or root it before the next collection.
    table.LowerPinDepth();
    return status == RunStatus::Finished ? handle : kNullScriptHandle;
}

const ScriptClass* InterpClassOfHandle(ScriptHandle handle) noexcept
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    return object != nullptr && object->descriptor == nullptr ? object->scriptClass : nullptr;
}

std::int32_t InterpClassIdOfHandle(ScriptHandle handle) noexcept
{
    const ScriptClass* cls = InterpClassOfHandle(handle);
    return cls != nullptr ? cls->id : -1;
}

bool InterpHandleIsA(ScriptHandle handle, std::int32_t classIndex) noexcept
{
    const ScriptProgram* program = InterpProgram();
    const ScriptClass* cls = InterpClassOfHandle(handle);
    const std::int32_t index = cls != nullptr ? static_cast<std::int32_t>(cls->index) : -1;
    // A handle without a script class matches only classIndex -1, and the program is not needed
    // for that answer.
    if (index == -1) {
        return classIndex == -1;
    }
    return program != nullptr && program->IsDerivedFrom(index, classIndex);
}

// Equal handles match without a lookup, even if they name nothing. Different handles match only
// for values of the same descriptor whose Equals agrees, so two script objects with equal fields
// are still different keys.
bool SameValue(ScriptHandle a, ScriptHandle b)
{
    if (a == b) {
        return true;
    }
    if (a == kNullScriptHandle || b == kNullScriptHandle) {
        return false;
    }
    const ScriptObject* x = ReferenceTable::Instance().Lookup(a);
    const ScriptObject* y = ReferenceTable::Instance().Lookup(b);
    if (x == nullptr || y == nullptr || x->descriptor == nullptr || x->descriptor != y->descriptor ||
        x->descriptor->Equals == nullptr || x->payload == nullptr || y->payload == nullptr) {
        return false;
    }
    return x->descriptor->Equals(x->payload, y->payload);
}

std::uint32_t InterpHashHandle(ScriptHandle handle, std::uint32_t bucketCount)
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    // Whatever cannot be hashed lands in bucket 0, script objects among them. Keys that SameValue
    // matches by handle therefore hash alike too. The zero bucket count is caught before it
    // reaches the type's Hash.
    if (object == nullptr || object->descriptor == nullptr || object->descriptor->Hash == nullptr ||
        object->payload == nullptr || bucketCount == 0) {
        return 0;
    }
    return object->descriptor->Hash(object->payload, bucketCount);
}

// --- Native rooting scope -------------------------------------------------------------------

InterpNativeRootScope::InterpNativeRootScope(InterpCallContext* context) : m_context(context), m_previous(s_top)
{
    // Open scopes form a chain from the innermost outwards, which ForEachRooted follows. The chain
    // is one process-wide static, so scopes must close in reverse order of opening, as locals do.
    s_top = this;
}

InterpNativeRootScope::~InterpNativeRootScope()
{
    s_top = m_previous;
}

void InterpNativeRootScope::Root(ScriptHandle handle)
{
    if (handle == kNullScriptHandle) {
        return;
    }
    // The first 8 handles need no allocation and the ninth goes to the vector. Repeated handles
    // are kept as they come; marking the same one twice is harmless.
    if (m_count < kInline) {
        m_handles[m_count++] = handle;
    } else {
        m_overflow.push_back(handle);
    }
}
