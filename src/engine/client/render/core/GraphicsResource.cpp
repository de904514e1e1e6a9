/*
 * Keeps a registry of graphics resources and uses it to win back video and system memory, to
 * release and restore device contents, and to print listings. A resource enters in its constructor
 * and leaves in its destructor. Touch stamps it with a time and a serial, which the sweeps use to
 * take the least recently used first. Freed slots become null and are closed up later, so walks
 * either test for null or compact first. Separately, a keep-alive set holds one reference per
 * texture until PurgeIdle drops idle ones, and a console command allocates dummy textures to fill
 * memory.
 */
#include "engine/client/render/core/GraphicsResource.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/console/Console.h"
#include "core/console/ValueNameLists.h"
#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderPorts.h"
#include "platform/d9/Formats.h"

namespace graphicsresource_detail {

// An entry's position in list equals its resource's registryIndex. Slots emptied since the last
// compaction are null and recorded in freeIndices. The changed flag tells a walk that the list was
// extended or reordered under it.
struct Registry {
    std::vector<GraphicsResource*> list;
    std::vector<std::uint32_t> freeIndices;
    bool changed = false;
    // Far enough in the past that the first sweep sorts: at clock 0 the age is 9999, well over the
    // 30 seconds allowed.
    double lastSort = -9999.0;
    std::uint32_t nextSerial = 0;
    bool failNext = false;
};

Registry& Reg()
{
    static Registry registry;
    return registry;
}

// The client clock's time, which the frame loop advances once a frame: every bind of a frame
// stamps its resource, and a live reading of the timer for each was a tenth of a drawn frame.
double DefaultClock()
{
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

double (*g_clock)() = &DefaultClock;

// textures and sizes run in parallel and total is the sum of sizes, so all three must be updated
// together.
struct FakeTextures {
    std::vector<TexturePort*> textures;
    std::vector<std::uint32_t> sizes;
    std::uint32_t total = 0;
};

FakeTextures& Fakes()
{
    static FakeTextures fakes;
    return fakes;
}

// Not owned here. While it is null, AddUse and PurgeIdle do nothing and ReleaseReference just
// releases.
TextureKeepAlive* g_keepAlive = nullptr;

void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer text to 511 characters and the terminator, so long output needs
    // several calls.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    Console::Print(RefString(buffer));
}

// A resource is worth releasing only if its contents are still valid, its placement is set and it
// occupies video memory.
bool ReleaseCandidate(GraphicsResource& resource)
{
    return !resource.contentsLost && resource.placement && resource.GetVideoBytes() > 0;
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is required: tolower is undefined for negative values other than
    // EOF, which a signed char can hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool DumpCommand(const ConsoleArgumentList& args);

bool FreeSystemMemoryCommand()
{
    Print("Freeing system memory from graphics resources where possible...\n");
    const std::uint32_t freed = FreeAllSystemMemory();
    if (freed != 0)
        Print("Freed %i bytes of system memory\n", static_cast<int>(freed));
    else
        Print("Unable to free any system memory.\n");
    return true;
}

// Sorts each registered resource into listed or other, then prints the listed lines and the sums.
// Words that are not switches are joined with single spaces into one filter, so two words must
// appear next to each other in a line to match.
bool DumpCommand(const ConsoleArgumentList& args)
{
    bool bySize = false;
    bool system = false;
    std::string filter;
    for (std::uint32_t i = 0; i < args.Count(); ++i) {
        const std::string word(args[i].CStr());
        const std::string lower = Lower(word);
        if (lower == "-size")
            bySize = true;
        else if (lower == "-system")
            system = true;
        else
            filter = filter.empty() ? word : filter + " " + word;
    }
    filter = Lower(filter);
    const std::string separator(79, '=');
    Print("\n");
    Print(bySize ? "Graphics Resources  (sorted by size)\n" : "Graphics Resources  (sorted by type/name)\n");
    Print("%s\n", separator.c_str());

    // Closes empty slots before the walk; it moves entries but keeps their resources' indices
    // right.
    CompactRegistry();
    struct Line {
        std::string text;
        std::int64_t amount;
    };
    std::vector<Line> shown;
    std::int64_t listedBytes = 0, filteredBytes = 0, otherBytes = 0, totalBytes = 0;
    int filteredCount = 0, otherCount = 0, totalCount = 0;
    const ValueNameList& tags = ResourceKindAbbreviations();
    for (GraphicsResource* resource : Reg().list) {
        if (resource == nullptr) continue;
        const std::uint32_t kind = resource->GetKind();
        const std::int64_t amount = system ? resource->GetSystemBytes() : resource->GetVideoBytes();
        ++totalCount;
        totalBytes += amount;
        const bool kindListed = kind >= 1 && kind <= 4;
        // With -System only the system copy counts, so a resource whose device contents are lost
        // can still be listed.
        const bool inMemory = (!system && resource->GetVideoBytes() > 0 && !resource->contentsLost) ||
                              (system && resource->GetSystemBytes() > 0);
        if (!kindListed || !inMemory) {
            ++otherCount;
            otherBytes += amount;
            continue;
        }
        RefString description;
        resource->Describe(description);
        char buffer[512];
        // Kinds above 7 use tag 0, which keeps the index within the range of tags this code relies
        // on.
        std::snprintf(buffer, sizeof(buffer), "%-3s %-64s %-30s %11d b\n", tags[kind <= 7 ? kind : 0].CStr(),
                      "Unknown (RELEASE build)", description.CStr(), static_cast<int>(amount));
        std::string text(buffer);
        // The filter is matched against the whole finished line without regard to case, so it can
        // hit the tag, the description or the size.
        if (!filter.empty() && Lower(text).find(filter) == std::string::npos) {
            ++filteredCount;
            filteredBytes += amount;
            // Filtered entries are counted as other too, so listed plus other equals the total,
            // and the filtered figure is a part of other rather than a third share.
            ++otherCount;
            otherBytes += amount;
            continue;
        }
        listedBytes += amount;
        shown.push_back(Line{std::move(text), amount});
    }
    // Both orders are ascending, so the largest resources end up at the bottom, just above the
    // totals.
    if (bySize)
        std::stable_sort(shown.begin(), shown.end(), [](const Line& a, const Line& b) { return a.amount < b.amount; });
    else
        std::stable_sort(shown.begin(), shown.end(), [](const Line& a, const Line& b) { return a.text < b.text; });
    // Passed straight to the console rather than through Print, so a percent sign in a description
    // is not taken as a format.
    for (const Line& line : shown)
        Console::Print(RefString(line.text.c_str()));
    constexpr double kMb = 1048576.0;
    Print("%s\n", separator.c_str());
    Print("%i resources listed, %i bytes (%0.2f Mb)\n", static_cast<int>(shown.size()), static_cast<int>(listedBytes),
          static_cast<double>(listedBytes) / kMb);
    if (filteredCount != 0)
        Print("%i resources filtered, %i bytes (%0.2f Mb)\n", filteredCount, static_cast<int>(filteredBytes),
              static_cast<double>(filteredBytes) / kMb);
    if (otherCount != 0)
        Print("%i other resources (not listed), %i bytes (%0.2f Mb)\n", otherCount, static_cast<int>(otherBytes),
              static_cast<double>(otherBytes) / kMb);
    Print("%i total resources, %i bytes (%0.2f Mb)\n", totalCount, static_cast<int>(totalBytes),
          static_cast<double>(totalBytes) / kMb);
    Print("%s\n", separator.c_str());
    return true;
}

ForcedMemoryBalancer g_forcedBalancer = nullptr;

} // namespace graphicsresource_detail

using namespace graphicsresource_detail;

double GraphicsResourceClock()
{
    return g_clock();
}

// Null puts the frame clock back.
void SetGraphicsResourceClockForTesting(double (*clock)())
{
    g_clock = clock != nullptr ? clock : &DefaultClock;
}

// ---------------------------------------------------------------- GraphicsResource

GraphicsResource::GraphicsResource()
{
    RegisterResource(this);
    // A new resource counts as the most recently used, so a sweep with a positive idle limit
    // passes over it at first.
    useSerial = Reg().nextSerial++;
    lastUseTime = GraphicsResourceClock();
}

GraphicsResource::~GraphicsResource()
{
    UnregisterResource(this);
}

bool GraphicsResource::GetInfo(GraphicsResourceInfo& info) const
{
    // The values are given by position, so their order has to follow the members of
    // GraphicsResourceInfo.
    info = GraphicsResourceInfo{contentsLost, lastUseTime,  useSerial,     placement,
                                restore,      m_videoBytes, m_systemBytes, registryIndex};
    return true;
}

bool GraphicsResource::Release(bool, bool)
{
    return true;
}

// The default restores nothing and only reports whether contents are lost. It does not clear
// contentsLost.
bool GraphicsResource::Restore(std::uint32_t)
{
    return contentsLost;
}

void GraphicsResource::Touch()
{
    lastUseTime = GraphicsResourceClock();
    // Resources used in the same frame share one clock value, so the serial is what tells their
    // order apart.
    useSerial = Reg().nextSerial++;
}

// ---------------------------------------------------------------- registry

void RegisterResource(GraphicsResource* resource)
{
    Registry& r = Reg();
    // Taken before the push, so it is the very slot the resource is about to fill.
    resource->registryIndex = static_cast<std::int32_t>(r.list.size());
    r.changed = true;
    if (r.failNext) {
        r.failNext = false;
        return;
    }
    r.list.push_back(resource);
}

// Empties the slot instead of erasing it, so the other indices hold and an index walk in progress
// is not disturbed. An index of -1 makes the call do nothing, which covers resources that outlive
// ShutdownResourceManager.
void UnregisterResource(GraphicsResource* resource)
{
    Registry& r = Reg();
    const std::int32_t index = resource->registryIndex;
    if (index == -1 || index < 0 || static_cast<std::size_t>(index) >= r.list.size()) return;
    r.freeIndices.push_back(static_cast<std::uint32_t>(index));
    r.list[static_cast<std::size_t>(index)] = nullptr;
    resource->registryIndex = -1;
}

// Fills each free slot with the last entry and shortens the list, which keeps indices dense but
// does not preserve the sorted order.
void CompactRegistry()
{
    Registry& r = Reg();
    if (r.freeIndices.empty()) return;
    std::sort(r.freeIndices.begin(), r.freeIndices.end());
    // Goes from the highest free slot down, so the entry at the end is never another free slot
    // still to be handled. With five entries and slots 1 and 3 free, entry 4 moves to 3, then that
    // same entry moves from 3 to 1, leaving three.
    for (auto it = r.freeIndices.rbegin(); it != r.freeIndices.rend(); ++it) {
        const std::uint32_t freeIndex = *it;
        const std::size_t last = r.list.size() - 1;
        if (freeIndex < last) {
            r.list[freeIndex] = r.list[last];
            if (r.list[freeIndex] != nullptr) r.list[freeIndex]->registryIndex = static_cast<std::int32_t>(freeIndex);
        }
        r.list.pop_back();
    }
    r.freeIndices.clear();
    r.changed = true;
}

void SortRegistry()
{
    // Needed before sorting, because the comparison dereferences each entry and cannot meet a
    // null.
    CompactRegistry();
    Registry& r = Reg();
    std::stable_sort(r.list.begin(), r.list.end(), [](const GraphicsResource* a, const GraphicsResource* b) {
        // Least recently used first; on equal serials the larger system copy comes first.
        if (a->useSerial != b->useSerial) return a->useSerial < b->useSerial;
        return a->GetSystemBytes() > b->GetSystemBytes();
    });
    for (std::size_t i = 0; i < r.list.size(); ++i)
        r.list[i]->registryIndex = static_cast<std::int32_t>(i);
    r.changed = true;
    r.lastSort = GraphicsResourceClock();
}

const std::vector<GraphicsResource*>& GetRegisteredResources()
{
    return Reg().list;
}

bool IsRegistryChanged()
{
    return Reg().changed;
}

void FailNextRegistrationForTesting()
{
    Reg().failNext = true;
}

// Releases each resource that is still valid or still holds device memory. A Release may register
// or destroy resources: a destroyed one leaves a null that the loop skips, and a registration
// restarts the walk.
void ReleaseAllResources(bool force, bool keepData)
{
    CompactRegistry();
    Registry& r = Reg();
    r.changed = false;
    for (std::size_t i = 0; i < r.list.size(); ++i) {
        GraphicsResource* resource = r.list[i];
        if (resource == nullptr) continue;
        // Contents to be rewritten (a fresh dynamic buffer) can still hold device memory, which
        // a device reset needs back: only a resource holding none is passed over.
        if (resource->contentsLost && resource->GetVideoBytes() == 0) continue;
        if (resource->Release(force, keepData)) resource->contentsLost = true;
        if (r.changed) {
            r.changed = false;
            CompactRegistry();
            // CompactRegistry sets the flag itself when it closes slots, so it is cleared again
            // here; otherwise the next pass would restart for no reason.
            r.changed = false;
            // The loop's increment wraps this to 0, so the walk starts over at the first entry.
            i = static_cast<std::size_t>(-1);
        }
    }
}

void RestoreAllResources()
{
    CompactRegistry();
    Registry& r = Reg();
    r.changed = false;
    for (std::size_t i = 0; i < r.list.size(); ++i) {
        GraphicsResource* resource = r.list[i];
        // Only resources that lost their contents and have restore set are brought back; the rest
        // keep their state.
        if (resource == nullptr || !resource->contentsLost || !resource->restore) continue;
        resource->Restore(0);
        if (r.changed) {
            // A restore that registered something restarts the walk; what was restored has
            // cleared its flag and is not visited twice.
            r.changed = false;
            CompactRegistry();
            r.changed = false;
            i = static_cast<std::size_t>(-1);
        }
    }
}

// Releases device copies that have been idle for more than minIdle seconds until a limit is met. A
// refused Release counts toward neither limit. limitReached is set only when another candidate
// turns up after a limit was met, so a list that ends exactly there leaves it false.
std::uint32_t ThrashVideoMemory(double minIdle, std::uint32_t maxCount, std::uint32_t maxBytes, bool& limitReached)
{
    limitReached = false;
    // The budget is read as signed: 0x80000000 is refused here, while 0xFFFFFFFF is -1 and passes,
    // then stops at the first candidate because 0 is already not below -1.
    if (static_cast<std::int32_t>(maxBytes) < -2097152) return 0;
    Registry& r = Reg();
    // An order up to 30 seconds old is reused to save sorting on each call. The idle test below
    // still reads the current stamps.
    if (GraphicsResourceClock() - r.lastSort > 30.0) SortRegistry();
    const double now = GraphicsResourceClock();
    CompactRegistry();
    std::uint32_t count = 0;
    std::uint32_t released = 0;
    for (GraphicsResource* resource : r.list) {
        if (resource == nullptr || !ReleaseCandidate(*resource) || !(now - resource->lastUseTime > minIdle)) continue;
        if (count >= maxCount || static_cast<std::int32_t>(released) >= static_cast<std::int32_t>(maxBytes)) {
            limitReached = true;
            return released;
        }
        if (resource->Release(false, false)) {
            ++count;
            resource->contentsLost = true;
            released += resource->GetVideoBytes();
        }
    }
    return released;
}

std::uint32_t FreeSystemMemory(double minIdle, std::uint32_t maxCount, std::uint32_t maxBytes, bool& limitReached)
{
    limitReached = false;
    if (static_cast<std::int32_t>(maxBytes) < -2097152) return 0;
    Registry& r = Reg();
    if (GraphicsResourceClock() - r.lastSort > 30.0) SortRegistry();
    const double now = GraphicsResourceClock();
    std::uint32_t count = 0;
    std::uint32_t freed = 0;
    for (GraphicsResource* resource : r.list) {
        if (resource == nullptr) continue;
        double age = now - resource->lastUseTime;
        // A texture still waiting to upload from its source has to idle 300 seconds longer: with a
        // minIdle of 30 it is taken only after 330.
        if (resource->GetKind() == GraphicsResource::Texture && resource->HasPendingUploadFromSource()) age -= 300.0;
        if (!(age > minIdle)) continue;
        if (count >= maxCount || static_cast<std::int32_t>(freed) >= static_cast<std::int32_t>(maxBytes)) {
            limitReached = true;
            return freed;
        }
        const std::uint32_t bytes = resource->FreeSystemCopy();
        // Resources that had nothing to free do not use up maxCount.
        if (bytes > 0) {
            ++count;
            freed += bytes;
        }
    }
    return freed;
}

// Takes no account of age or limits. The list is not compacted first, so empty slots have to be
// skipped.
std::uint32_t FreeAllSystemMemory()
{
    std::uint32_t sum = 0;
    for (GraphicsResource* resource : Reg().list)
        if (resource != nullptr) sum += resource->FreeSystemCopy();
    return sum;
}

void SetForcedMemoryBalancer(ForcedMemoryBalancer balancer)
{
    g_forcedBalancer = balancer;
}
bool HasForcedMemoryBalancer() noexcept { return g_forcedBalancer != nullptr; }

// Tries to free one and a half times the request, first from resources idle for over 30 seconds,
// then from any candidate, oldest first. False means that even the second pass fell short of the
// target.
bool FreeVideoMemory(std::uint32_t bytes)
{
    if (g_forcedBalancer != nullptr) g_forcedBalancer();
    // A request of 100 bytes aims at 150. From 0x80000000 up the half is not added, since the sum
    // could wrap past 32 bits.
    const std::uint32_t target = bytes < 0x80000000u ? bytes + bytes / 2 : bytes;
    bool limit = false;
    const std::uint32_t freed = ThrashVideoMemory(30.0, 99999, target, limit);
    if (freed >= target) return true;
    const std::uint32_t remaining = target - freed;
    // The first pass may have used an order some seconds old; this one ignores idle time, so it
    // needs a fresh one.
    SortRegistry();
    // 64 bits wide, so the sum cannot wrap before it is compared with a target near 4 GB.
    std::uint64_t second = 0;
    for (GraphicsResource* resource : Reg().list) {
        if (resource == nullptr || !ReleaseCandidate(*resource)) continue;
        if (resource->Release(false, false)) {
            second += resource->GetVideoBytes();
            resource->contentsLost = true;
            if (second >= remaining) return true;
        }
    }
    return second >= remaining;
}

void RegisterResourceManagerCommands()
{
    Console::RegisterCommand(&DumpCommand, RefString("DumpGraphicsResources"),
                             RefString("Prints a list of all graphics resources resident in video memory.  If you use "
                                       "the '-System' option, then system memory resources will be shown instead."),
                             RefString("DumpGraphicsResources [-Size] [-System] [Filter String]"));
    Console::RegisterSimpleCommand(&FreeSystemMemoryCommand, RefString("GraphicsResourceManager.FreeSystemMemory"),
                                   RefString("Frees system memory where possible from graphics resources."));
}

void ShutdownResourceManager()
{
    Console::UnregisterCommand(RefString("DumpGraphicsResources"));
    Console::UnregisterCommand(RefString("GraphicsResourceManager.FreeSystemMemory"));
    CompactRegistry();
    Registry& r = Reg();
    // With the index at -1, a resource destroyed later finds nothing to unregister and does not
    // touch the emptied list.
    for (GraphicsResource* resource : r.list)
        if (resource != nullptr) resource->registryIndex = -1;
    r.changed = true;
    r.list.clear();
    r.list.shrink_to_fit();
}

// ---------------------------------------------------------------- commands

bool PurgeGraphicsResourcesCommand()
{
    Print("Discarding all thrashable resources...\n");
    // This target exceeds what the sweeps can normally reach. The idle pass stops at once on its
    // signed budget, and the second pass then offers every candidate for release.
    FreeVideoMemory(0xFFFFFFFFu);
    Print("Done.\n");
    return true;
}

bool HasFakeTextures()
{
    return !Fakes().textures.empty();
}

void UploadFakeTextures()
{
    for (TexturePort* texture : Fakes().textures)
        texture->Upload();
}

// Brings the dummy textures to the requested amount by dropping the newest while over it, then
// adding the largest that still fit. A target of 0 clears them. Without a device, textures can be
// dropped but none added.
bool FakeTextureMemoryCommand(std::uint32_t megabytes)
{
    FakeTextures& f = Fakes();
    constexpr double kMb = 1048576.0;
    Print("\n");
    if (f.total != 0)
        Print("%0.2f MBs in %i fake textures are currently allocated (%i bytes)\n", f.total / kMb,
              static_cast<int>(f.textures.size()), static_cast<int>(f.total));
    else
        Print("No fake textures are allocated.\n");
    const std::uint64_t target = static_cast<std::uint64_t>(megabytes) * 1048576u;
    if (target != 0)
        Print("Faking %i MBs of texture memory usage (%i bytes).\n", static_cast<int>(megabytes),
              static_cast<int>(target));
    else if (f.total != 0)
        Print("Clearing all fake textures.\n");

    std::uint32_t releasedCount = 0;
    std::uint64_t releasedBytes = 0;
    // Whole textures are dropped, so the total can land below the target; the allocation loop then
    // fills the gap with smaller ones.
    while (target < f.total && !f.textures.empty()) {
        f.textures.back()->Release();
        f.textures.pop_back();
        f.total -= f.sizes.back();
        releasedBytes += f.sizes.back();
        f.sizes.pop_back();
        ++releasedCount;
    }
    if (releasedCount != 0)
        Print("%0.1f MBs in %i fake textures were released (%i bytes released)\n", releasedBytes / kMb,
              static_cast<int>(releasedCount), static_cast<int>(releasedBytes));

    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return true;
    const std::uint32_t format = device->GetDefaultTextureFormat();
    const platform::d9::FormatInfo* info = platform::d9::FindFormat(static_cast<platform::d9::D3DFORMAT>(format));
    // An unknown format is counted as 32 bits per pixel.
    const std::uint64_t bits = info != nullptr ? info->bitsPerPixel : 32;
    std::uint32_t allocatedCount = 0;
    std::uint64_t allocatedBytes = 0;
    for (;;) {
        std::uint32_t edge = 0;
        // At 32 bits a 1024 texture takes 4 MB and a 512 one takes 1 MB, so a target of 3 MB ends
        // as three of 512. The loop stops when not even a 32 by 32 texture of 4096 bytes fits.
        if (f.total + 1024ull * 1024 * bits / 8 <= target) {
            edge = 1024;
        } else {
            for (std::uint32_t e = 512; e >= 32; e /= 2)
                if (f.total + static_cast<std::uint64_t>(e) * e * bits / 8 <= target) {
                    edge = e;
                    break;
                }
        }
        if (edge == 0) break;
        TexturePort* texture = device->CreateTexture();
        if (texture == nullptr || !texture->Init(edge, edge, 1, format, 0)) {
            Print("FakeTextureMemory: Failed to allocate a texture.");
            if (texture != nullptr) texture->Release();
            break;
        }
        // Makes AddUse and ReleaseReference treat it as an ordinary texture, outside the
        // keep-alive set.
        texture->keepAlive = false;
        const auto size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(edge) * edge * bits / 8);
        f.textures.push_back(texture);
        f.sizes.push_back(size);
        f.total += size;
        ++allocatedCount;
        allocatedBytes += size;
    }
    if (allocatedCount != 0)
        Print("%0.1f MBs in %i fake textures were allocated (%i bytes allocated)\n", allocatedBytes / kMb,
              static_cast<int>(allocatedCount), static_cast<int>(allocatedBytes));
    return true;
}

// ---------------------------------------------------------------- keep-alive set

bool TextureKeepAlive::clientFlag = true;

// Gives back the one reference the set took for each texture; references held elsewhere are
// unaffected.
TextureKeepAlive::~TextureKeepAlive()
{
    for (auto& entry : m_textures)
        entry.first->Release();
    m_textures.clear();
}

TextureKeepAlive* GetTextureKeepAlive()
{
    return g_keepAlive;
}

void SetTextureKeepAlive(TextureKeepAlive* set)
{
    g_keepAlive = set;
}

void TextureKeepAlive::AddUse(TexturePort* texture)
{
    TextureKeepAlive* set = g_keepAlive;
    if (set == nullptr || texture == nullptr || !texture->keepAlive || !set->enabled || !clientFlag) return;
    // Only the first use adds a reference, since emplace reports false for a texture already
    // present. Later uses raise useCount alone: three uses give a count of 3 and one reference
    // held by the set.
    if (set->m_textures.emplace(texture, true).second) texture->AddRef();
    ++texture->useCount;
}

// Gives up the caller's reference and nulls it. A texture in the set survives this through the
// set's own reference and begins its idle time now.
void TextureKeepAlive::ReleaseReference(TexturePort*& reference)
{
    if (reference == nullptr) return;
    TextureKeepAlive* set = g_keepAlive;
    if (set != nullptr && reference->keepAlive && set->enabled && clientFlag && set->Contains(reference)) {
        // The count and time are written before Release, which may destroy a texture that nothing
        // else holds.
        --reference->useCount;
        reference->lastReleaseTime = GraphicsResourceClock();
    }
    reference->Release();
    reference = nullptr;
}

void TextureKeepAlive::PurgeIdle(float minIdle, std::uint32_t bytes)
{
    TextureKeepAlive* set = g_keepAlive;
    if (set == nullptr || static_cast<std::int32_t>(bytes) < -5242880) return;
    const double now = GraphicsResourceClock();
    std::vector<TexturePort*> candidates;
    // Collected into a separate vector because erasing from the map during this loop would
    // invalidate its iterator.
    for (auto& entry : set->m_textures)
        if (entry.first->useCount == 0 && now - entry.first->lastReleaseTime > minIdle)
            candidates.push_back(entry.first);
    // Longest idle first, and the larger texture first among equal times.
    std::stable_sort(candidates.begin(), candidates.end(), [](const TexturePort* a, const TexturePort* b) {
        if (a->lastReleaseTime != b->lastReleaseTime) return a->lastReleaseTime < b->lastReleaseTime;
        return a->GetMemorySize() > b->GetMemorySize();
    });
    // Aims a tenth above the request. The check follows the release, so the texture that crosses
    // the line goes too: for 1000 bytes the budget is 1100, and two textures of 600 leave 500,
    // then -100, and the loop ends.
    auto budget = static_cast<std::int64_t>(static_cast<double>(static_cast<std::int32_t>(bytes)) * 1.1);
    for (TexturePort* texture : candidates) {
        // The size is read before Release, after which the texture may no longer exist.
        budget -= texture->GetMemorySize();
        if (set->enabled && clientFlag && set->m_textures.erase(texture) != 0) texture->Release();
        if (budget < 0) break;
    }
}
