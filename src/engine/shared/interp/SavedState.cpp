/*
 * Saves a graph of script objects to an archive and rebuilds it with new handles, and finds or
 * makes objects from data ids. Saving first walks the references to list handles and classes, then
 * writes handle count, handles, a class table (in two of the three forms) and one record per
 * handle, root first. Loading makes one object per record while members still hold saved handles,
 * then swaps those for new ones and checks member types. The archive's flags choose the form, and
 * its declared version chooses among older layouts when loading. Data-id lookups load stored
 * objects through the same path and need the installed engine services.
 */
#include "engine/shared/interp/SavedState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/string/NameHash.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/InterpInternal.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/ScriptProgram.h"
#include "engine/shared/interp/TypeRegistry.h"

#include "core/serialize/ScriptImage.h"

namespace {

// Null until InterpSetEngineServices is called. Without it, data ids resolve to nothing and saved
// instance ids load as null handles.
InterpEngineServices* g_services = nullptr;
InterpDataObjectBind g_bind = nullptr;
InterpDataObjectUnbind g_unbind = nullptr;

// With neither flag set the form is 0: a dump of raw slots, with no class table and no matching of
// members by name.
constexpr std::uint32_t kFormDatabase = Archive::kFlag2000;
constexpr std::uint32_t kFormNatives = Archive::kFlag4000;
// Written in place of a time below zero. ConvertInto compares for exact equality, so writer and
// reader must share this one constant.
constexpr double kUnsetTime = -3.4028234663852886e38;
constexpr std::uint32_t kPlainTags[] = {1, 2, 3, 4, 130, 131, 132, 195};

bool IsTwoSlot(std::uint32_t tag) noexcept
{
    // Bit 7 of a tag marks a value that fills two neighbouring slots: 131 (0x83) takes two, 3
    // takes one.
    return (tag & 0x80u) != 0;
}

// --- Little-endian fields through the archive ----------------------------------------------

bool Bytes(Archive& a, void* data, std::uint32_t n)
{
    // One routine serves both directions: GetBytes yields the next n bytes of the archive, and the
    // mode decides which way they are copied. On failure data is left untouched.
    std::uint8_t* p = a.GetBytes(n);
    if (p == nullptr) {
        a.SetError(E_FAIL);
        return false;
    }
    if (a.IsWriting()) {
        std::memcpy(p, data, n);
    } else {
        std::memcpy(data, p, n);
    }
    return true;
}

// Moves a value of at most eight bytes, low byte first: a 16-bit 0x1234 is stored as 34 12. When a
// read fails the value keeps what it held, so callers set it to zero beforehand.
template <class T> bool Field(Archive& a, T& value)
{
    std::uint8_t raw[sizeof(T)] = {}; // zeroed: the optimiser cannot see that a read fills it
    std::uint64_t bits = 0;
    if (a.IsWriting()) {
        std::memcpy(&bits, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            raw[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    }
    if (!Bytes(a, raw, sizeof(T))) {
        return false;
    }
    if (a.IsReading()) {
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bits |= std::uint64_t{raw[i]} << (8 * i);
        }
        std::memcpy(&value, &bits, sizeof(T));
    }
    return true;
}

// Stores a number in one, two or four bytes, with the length given by the top bits of the first.
// 300 (0x12C) becomes 81 2C, and reading gives (0x81 & 0x3F) << 8 | 0x2C = 300.
void VarUInt(Archive& a, std::uint32_t& value)
{
    std::uint8_t first = 0;
    if (a.IsWriting()) {
        if (value < 0x80) {
            first = static_cast<std::uint8_t>(value);
            Field(a, first);
        } else if (value < 0x4000) {
            std::uint8_t b[2] = {static_cast<std::uint8_t>(0x80 | (value >> 8)), static_cast<std::uint8_t>(value)};
            Bytes(a, b, 2);
        } else if (value < 0x40000000) {
            // The last two bytes are swapped compared with plain high-to-low order: 0x00012345 is
            // written C0 01 45 23. The read branch below must keep the same order.
            std::uint8_t b[4] = {static_cast<std::uint8_t>(0xC0 | (value >> 24)),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value),
                                 static_cast<std::uint8_t>(value >> 8)};
            Bytes(a, b, 4);
        } else {
            // The length marker uses two of the 32 bits, so values from 0x40000000 up cannot be
            // stored.
            a.SetError(E_FAIL);
        }
        return;
    }
    if (!Field(a, first)) {
        value = 0;
        return;
    }
    if (first < 0x80) {
        value = first;
    } else if (first < 0xC0) {
        std::uint8_t second = 0;
        Field(a, second);
        value = (std::uint32_t{first & 0x3Fu} << 8) | second;
    } else {
        std::uint8_t rest[3] = {};
        Bytes(a, rest, 3);
        value = (std::uint32_t{first & 0x3Fu} << 24) | (std::uint32_t{rest[0]} << 16) | rest[1] |
                (std::uint32_t{rest[2]} << 8);
    }
}

bool Fail(Archive& a)
{
    a.SetError(E_FAIL);
    return false;
}

std::uint32_t StateVersion(Archive& a)
{
    // A version of 0 counts as the current one, so an archive that yields no version is read with
    // the newest layout.
    const std::uint32_t v = a.QueryContext(kScriptStateVersionKey);
    return v == 0 ? kScriptStateVersion : v;
}

std::uint32_t Form(const Archive& a)
{
    // The natives flag wins when both flags are set.
    if ((a.GetFlags() & kFormNatives) != 0) {
        return kFormNatives;
    }
    return (a.GetFlags() & kFormDatabase) != 0 ? kFormDatabase : 0;
}

int MemberTableOf(std::uint32_t form)
{
    // Picks which member table of the program lists the saved members. Form 0 has none, and its
    // callers branch away before asking.
    return form == kFormNatives ? 0 : 1;
}

ScriptObject* Entry(ScriptHandle h)
{
    return ReferenceTable::Instance().Lookup(h);
}

bool IsScriptObject(const ScriptObject* o)
{
    // A descriptor marks a native value; script objects have a class and slots instead.
    return o != nullptr && o->descriptor == nullptr;
}

} // namespace

void InterpSetEngineServices(InterpEngineServices* services)
{
    // Keeps the bare pointer and does not take ownership, so the services must outlive their use
    // here.
    g_services = services;
}

InterpEngineServices* InterpGetEngineServices()
{
    return g_services;
}

void InterpSetDataObjectBinding(InterpDataObjectBind bind, InterpDataObjectUnbind unbind)
{
    g_bind = bind;
    g_unbind = unbind;
}

bool InterpHasDataObjectBinding() noexcept
{
    // True only when both halves are set, since a payload made by bind needs unbind to give it up.
    return g_bind != nullptr && g_unbind != nullptr;
}

void InterpUnbindDataObject(void* bound)
{
    if (g_unbind != nullptr && bound != nullptr) {
        g_unbind(bound);
    }
}

std::uint32_t ClassDataDID(std::uint32_t classIndex)
{
    // Class data ids are laid out in a row by class index. The result is 0 without services, and
    // GetOrCreateByDID treats 0 as no id.
    return g_services != nullptr ? g_services->BaseDIDOfType(kScriptDataType) + kClassDataOffset + classIndex : 0;
}

void SetScriptStateVersion(Archive& archive, std::uint32_t version)
{
    // The version is declared in the archive's context, so one has to exist first.
    if (archive.GetContext() == nullptr) {
        archive.CreateDefaultContext();
    }
    archive.DeclareVersion(kScriptStateVersionKey, version);
}

// --- Saving ------------------------------------------------------------------------------

namespace {

// State of one save. Collect fills the three containers, and the write steps then rely on their
// order.
struct SaveContext {
    Archive& archive;
    std::uint32_t form;
    const ScriptProgram* program;
    // Record order: the root is at index 0, and the loader recognises it by that position.
    std::vector<ScriptHandle> handles;
    // Handles already listed, which makes shared objects appear once and ends cycles.
    std::unordered_set<ScriptHandle> taken;
    std::vector<std::int32_t> classes; // class ids of saved script objects, in first-use order
};

// Turns the callbacks of a native type's ForEachReference into a plain list of child handles.
class CollectVisitor final : public ReferenceVisitor {
public:
    explicit CollectVisitor(std::vector<ScriptHandle>& out) : m_out(out) {}
    void Visit(ScriptHandle h) override { m_out.push_back(h); }

private:
    std::vector<ScriptHandle>& m_out;
};

// Depth first, each handle once, children in their own order.
void Collect(SaveContext& ctx, ScriptHandle root)
{
    // An explicit stack replaces recursion, so a long chain of objects cannot exhaust the call
    // stack.
    std::vector<ScriptHandle> stack{root};
    while (!stack.empty()) {
        const ScriptHandle h = stack.back();
        stack.pop_back();
        ScriptObject* o = Entry(h);
        // A handle that resolves to nothing is dropped here. A root of that kind leaves the list
        // empty.
        if (o == nullptr || !ctx.taken.insert(h).second) {
            continue;
        }
        // Added before the checks below, because objects that are not walked further still need a
        // record of their own.
        ctx.handles.push_back(h);
        const bool isRoot = ctx.handles.size() == 1;
        // Only the data id of such an object is saved, so its members are not followed, even when
        // it is the root.
        if ((o->flags & ReferenceTable::kFlagFromDataId) != 0) {
            continue;
        }
        // Runtime objects below the root are saved as an instance id. Following them would pull
        // other live objects into this save.
        if ((o->flags & ReferenceTable::kFlagRuntime) != 0 && !isRoot) {
            continue;
        }
        std::vector<ScriptHandle> children;
        if (o->descriptor != nullptr) {
            if (o->descriptor->ForEachReference != nullptr && o->payload != nullptr) {
                CollectVisitor visitor(children);
                o->descriptor->ForEachReference(o->payload, visitor);
            }
        } else if (o->scriptClass != nullptr) {
            // Only classes whose members are written out get here, so the class table stays
            // limited to what the records need.
            bool known = false;
            for (const std::int32_t id : ctx.classes) {
                known = known || id == o->scriptClass->id;
            }
            if (!known) {
                ctx.classes.push_back(o->scriptClass->id);
            }
            for (const std::uint32_t m : o->scriptClass->handleMembers) {
                if (m < o->slotCount) {
                    children.push_back(o->slots[m].AsInt());
                }
            }
        }
        // Pushed in reverse so the first child is popped first: for A with children B and C the
        // order is A, B, everything new under B, then C.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
}

void WriteValue(Archive& a, const InterpValue* slot, std::uint32_t tag)
{
    // Times are saved relative to now. A time of 130 saved at 100 is stored as 30, and loading it
    // at 500 gives 530. Negative times mean unset and are stored as the marker.
    if (tag == 195) {
        double t = BitsToDouble(ReadTwoSlotBits(slot));
        t = t < 0.0 ? kUnsetTime : t - interp_internal::Now();
        std::uint64_t bits = DoubleToBits(t);
        Field(a, bits);
    } else if (IsTwoSlot(tag)) {
        std::uint64_t bits = ReadTwoSlotBits(slot);
        Field(a, bits);
    } else {
        std::uint32_t w = slot->value;
        Field(a, w);
    }
}

// Writes one record: the flags, then an id or a type with content. ReadRecord takes the same
// branches from the saved flags, so the two must change together.
bool WriteRecord(SaveContext& ctx, ScriptHandle h, bool isRoot)
{
    Archive& a = ctx.archive;
    ScriptObject* o = Entry(h);
    // Mark bits, bits 8 to 23, and the pinned and pooled flags describe the object's place in this
    // table, not its content, so they are left out.
    std::uint32_t flags = o->flags & ~(ReferenceTable::kMarkMask | 0x00FFFF00u | ReferenceTable::kFlagPinned |
                                       ReferenceTable::kFlagPooled);
    // Outside form 0 the loader recognises a native value by its type field, not by this flag.
    if (ctx.form != 0) {
        flags &= ~ReferenceTable::kFlagNativeValue;
    }
    Field(a, flags);
    if ((o->flags & ReferenceTable::kFlagFromDataId) != 0) {
        // An object made from a class-range id keeps dataId 0, so its id is worked out again from
        // its class.
        std::uint32_t did =
            o->descriptor != nullptr
                ? 0
                : (o->dataId != 0 ? o->dataId : ClassDataDID(static_cast<std::uint32_t>(o->scriptClass->id)));
        return Field(a, did);
    }
    const bool runtimeObject = (o->flags & ReferenceTable::kFlagRuntime) != 0;
    if (runtimeObject && !isRoot) {
        // An instance id of 0 stands for no entity and loads as a null handle.
        std::uint64_t instance =
            g_services != nullptr && o->payload != nullptr ? g_services->GetInstanceID(o->payload) : 0;
        return Field(a, instance);
    }
    // The root runtime object stores its data id instead of a class id. The loader gets the class
    // from that data object.
    if (runtimeObject && ctx.form != 0) {
        std::uint32_t did =
            g_services != nullptr && o->payload != nullptr ? g_services->GetScriptDataDID(o->payload) : 0;
        Field(a, did);
    } else {
        std::uint16_t type = static_cast<std::uint16_t>(o->descriptor != nullptr ? o->typeId : o->scriptClass->id);
        Field(a, type);
    }
    if (o->descriptor != nullptr) {
        if (o->descriptor->Serialize == nullptr) {
            return Fail(a);
        }
        // Serialize receives the address of a local copy, so saving cannot replace the object's
        // own payload pointer.
        void* payload = o->payload;
        return o->descriptor->Serialize(&payload, a);
    }
    // Each slot goes out with its tag and without a slot count, so the loading side must make an
    // object with the same number of slots.
    if (ctx.form == 0) {
        for (std::uint32_t i = 0; i < o->slotCount; ++i) {
            Field(a, o->slots[i].value);
            Field(a, o->slots[i].tag);
        }
        return !a.IsInError();
    }
    // Only values are written. Their tags and names stand in the class table, which
    // SaveObjectGraph builds from this same member list in the same order.
    const auto* members = ctx.program->GetMemberTable(MemberTableOf(ctx.form), o->scriptClass->id);
    if (members != nullptr) {
        for (const ScriptProgram::Member& m : *members) {
            const std::uint32_t width = IsTwoSlot(m.tag) ? 2u : 1u;
            // A two-slot member at index 5 needs a slotCount of at least 7; a table that does not
            // fit the object fails the save.
            if (m.index + width > o->slotCount) {
                return Fail(a);
            }
            WriteValue(a, o->slots + m.index, m.tag);
        }
    }
    return !a.IsInError();
}

} // namespace

// Writing has a single layout; the branches on version are all on the loading side. An
// unresolvable root is saved as an empty graph with count 0, which loads as a null handle.
bool SaveObjectGraph(ScriptHandle root, Archive& archive)
{
    const ScriptProgram* program = InterpProgram();
    if (program == nullptr || archive.IsInError()) {
        return Fail(archive);
    }
    SaveContext ctx{archive, Form(archive), program, {}, {}, {}};
    // Has to finish before anything is written, because the count and the class table come ahead
    // of the records.
    Collect(ctx, root);
    std::uint32_t count = static_cast<std::uint32_t>(ctx.handles.size());
    VarUInt(archive, count);
    for (ScriptHandle h : ctx.handles) {
        std::uint32_t w = static_cast<std::uint32_t>(h);
        Field(archive, w);
    }
    if (ctx.form != 0) {
        std::uint16_t classCount = static_cast<std::uint16_t>(ctx.classes.size());
        Field(archive, classCount);
        // Describes members as they are now, so a later program with other members can still step
        // over the values and match them by name id.
        for (const std::int32_t id : ctx.classes) {
            const auto* members = program->GetMemberTable(MemberTableOf(ctx.form), id);
            std::uint16_t classId = static_cast<std::uint16_t>(id);
            std::uint16_t memberCount = static_cast<std::uint16_t>(members != nullptr ? members->size() : 0);
            Field(archive, classId);
            Field(archive, memberCount);
            for (std::uint16_t i = 0; i < memberCount; ++i) {
                std::uint32_t nameId = (*members)[i].nameId;
                std::uint8_t tag = (*members)[i].tag;
                Field(archive, nameId);
                Field(archive, tag);
            }
        }
    }
    for (std::size_t i = 0; i < ctx.handles.size() && !archive.IsInError(); ++i) {
        if (!WriteRecord(ctx, ctx.handles[i], i == 0)) {
            return Fail(archive);
        }
    }
    return !archive.IsInError();
}

// --- Loading -------------------------------------------------------------------------------

namespace {

// A member as it was when saved. Its tag gives the number of bytes to read, even if the program
// now declares another tag.
struct SavedMember {
    std::uint32_t nameId;
    std::uint8_t tag;
};

struct LoadContext {
    Archive& archive;
    std::uint32_t form;
    std::uint32_t version;
    const ScriptProgram* program;
    // Handed to the first script object made, then set to null so that no later object can take
    // it.
    void* engineObject;
    bool withoutInitialisers;
    std::unordered_map<std::int32_t, std::vector<SavedMember>> classTable;
    // Saved handle to new handle, filled record by record and applied once all records are read.
    ReferenceHandleMap map{23};
    // Objects created by this load, which are the ones to remap and verify. Those found through a
    // data id or instance id are left out.
    std::vector<ScriptHandle> made;
    // per made script object: member indices holding handles (name-based: declared tag 1)
    std::unordered_map<ScriptHandle, std::vector<std::uint32_t>> handleMembers;
};

// Reads nothing: it checks a count already read against the bytes left, before memory is set aside
// for it. With 200 bytes left, 51 items of 4 bytes fail.
bool ReadCount(Archive& a, std::uint32_t& count, std::uint32_t minBytesEach)
{
    if (a.IsInError()) {
        return false;
    }
    // The product is taken in 64 bits; in 32 bits 0x40000000 * 4 would wrap to 0 and pass.
    if (std::uint64_t{count} * minBytesEach > a.GetBytesLeft()) {
        return Fail(a);
    }
    return true;
}

// Reads one saved value of tag S (4 or 8 bytes).
std::uint64_t ReadRaw(Archive& a, std::uint32_t tag)
{
    if (IsTwoSlot(tag)) {
        // Starts at zero, so a failed read returns 0 and the caller finds the error on the
        // archive.
        std::uint64_t bits = 0;
        Field(a, bits);
        return bits;
    }
    std::uint32_t w = 0;
    Field(a, w);
    return w;
}

// Converts a saved value of tag s into a member declared with tag m.
void ConvertInto(InterpValue* slot, std::uint32_t s, std::uint64_t raw, std::uint32_t m)
{
    // The low four bits of a tag give its kind. A saved value of kind 4 takes on the member's kind
    // if that is 2 or 3, keeping its width: 4 into a member of tag 3 is treated as 3, and 132 into
    // 131 as 131.
    const std::uint32_t mKind = m & 0x0Fu;
    if ((s & 0x0Fu) == 4 && (mKind == 2 || mKind == 3)) {
        s = (s & ~0x0Fu) | mKind;
    }
    if (m == 195) {
        // A time member that gets neither a 131 nor a 195 value becomes -1, the unset state.
        double t = -1.0;
        if (s == 131 || s == 195) {
            const double saved = BitsToDouble(raw);
            if (saved != kUnsetTime) {
                t = saved + interp_internal::Now();
                // A set time must not turn negative, or it would read as unset. Saved as -50 and
                // loaded at 20, it becomes 0 and not -30.
                if (t < 0.0) {
                    t = 0.0;
                }
            }
        }
        WriteTwoSlotBits(slot, DoubleToBits(t), InterpTag::Time);
        return;
    }
    const bool wide = IsTwoSlot(m);
    // Stores under the member's declared tag, not the saved one, because Verify later requires the
    // declared tag in the slot.
    auto put = [&](std::uint64_t bits) {
        if (wide) {
            WriteTwoSlotBits(slot, bits, static_cast<InterpTag>(m));
        } else {
            *slot = {static_cast<std::uint32_t>(bits), m};
        }
    };
    // Handles pass through here too and keep their saved number until LoadObjectGraph remaps them.
    if (s == m) {
        put(raw);
        return;
    }
    // A number must not be taken for a handle, so the saved bits are discarded.
    if (m == 1) {
        put(0xFFFFFFFFu);
        return;
    }
    // The reverse case: a handle number has no meaning as a plain value.
    if (s == 1) {
        put(0);
        return;
    }
    if (mKind == 3) {
        // real members take integers and floats converted
        double v = 0.0;
        bool have = true;
        if (s == 2) {
            // The cast to a signed 32-bit type restores the sign: raw 0xFFFFFFFF becomes -1.0, not
            // 4294967295.0.
            v = static_cast<std::int32_t>(raw);
        } else if (s == 130) {
            v = static_cast<double>(static_cast<std::int64_t>(raw));
        } else if (s == 3 && m == 131) {
            float f;
            const auto w = static_cast<std::uint32_t>(raw);
            std::memcpy(&f, &w, 4);
            v = f;
        } else {
            // Other pairs are not converted; a saved 131 for a member of tag 3 ends as 0.
            have = false;
        }
        if (have) {
            if (m == 131) {
                put(DoubleToBits(v));
            } else {
                const float f = static_cast<float>(v);
                std::uint32_t w;
                std::memcpy(&w, &f, 4);
                put(w);
            }
            return;
        }
    }
    // Integers of different width end here as well: a saved 130 for a member of tag 2 gives 0, not
    // a truncated number.
    put(0);
}

bool ReadContent(LoadContext& ctx, ScriptHandle handle, const ScriptClass* cls)
{
    Archive& a = ctx.archive;
    ScriptObject* o = Entry(handle);
    if (o == nullptr) {
        return Fail(a);
    }
    // Slots are overwritten in place, tags included, and which of them hold handles comes from the
    // class.
    if (ctx.form == 0) {
        for (std::uint32_t i = 0; i < o->slotCount; ++i) {
            Field(a, o->slots[i].value);
            Field(a, o->slots[i].tag);
        }
        ctx.handleMembers[handle] = cls->handleMembers;
        return !a.IsInError();
    }
    const auto* members = ctx.program->GetMemberTable(MemberTableOf(ctx.form), cls->id);
    // Finds the current member by name id. A saved member that no longer exists is dropped, and a
    // member missing from the save keeps the value it got when the object was made.
    auto store = [&](std::uint32_t nameId, std::uint32_t savedTag, std::uint64_t raw) {
        if (members == nullptr) {
            return;
        }
        for (const ScriptProgram::Member& m : *members) {
            if (m.nameId != nameId) {
                continue;
            }
            const std::uint32_t width = IsTwoSlot(m.tag) ? 2u : 1u;
            if (m.index + width > o->slotCount) {
                return;
            }
            ConvertInto(o->slots + m.index, savedTag, raw, m.tag);
            // Noted from the current declaration, so that only real handle slots are remapped
            // later.
            if (m.tag == 1) {
                ctx.handleMembers[handle].push_back(m.index);
            }
            return;
        }
    };
    // The oldest layout carries names and tags inside each record. The name is the name id as hex
    // text: "1A2B" gives 0x1A2B.
    if (ctx.version < 2) {
        std::uint32_t count = 0;
        Field(a, count);
        if (!ReadCount(a, count, 2)) {
            return false;
        }
        for (std::uint32_t i = 0; i < count && !a.IsInError(); ++i) {
            RefString name;
            a.SerializeString(name);
            std::uint8_t tag = 0;
            Field(a, tag);
            // The value is read before the name is looked up, so the archive stays in step when
            // the member is unknown.
            const std::uint64_t raw = ReadRaw(a, tag);
            const char* text = name.CStr();
            store(text != nullptr ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16)) : 0, tag, raw);
        }
        return !a.IsInError();
    }
    const auto saved = ctx.classTable.find(cls->id);
    // Without a table entry there are no member values in the record, so nothing is read.
    if (saved == ctx.classTable.end()) {
        return !a.IsInError();
    }
    for (const SavedMember& m : saved->second) {
        const std::uint64_t raw = ReadRaw(a, m.tag);
        if (a.IsInError()) {
            return false;
        }
        store(m.nameId, m.tag, raw);
    }
    return !a.IsInError();
}

ScriptHandle MakeForLoad(LoadContext& ctx, const ScriptClass* cls)
{
    // A raw dump overwrites every slot, so running initialisers first would be wasted.
    if (ctx.form == 0 || ctx.withoutInitialisers) {
        return MakeScriptObject(cls->index, nullptr);
    }
    // Must not use NewScriptObjectOrLoad: for a data class that loads the class's data object in
    // this same form, which would come back here without end.
    if (ctx.form == kFormDatabase) {
        return NewScriptObject(cls->index, nullptr);
    }
    return NewScriptObjectOrLoad(cls->index, nullptr);
}

// Reads one record and adds exactly one mapping for it on success. False stops the whole load.
bool ReadRecord(LoadContext& ctx, ScriptHandle oldHandle, bool isRoot)
{
    Archive& a = ctx.archive;
    std::uint32_t flags = 0;
    if (!Field(a, flags)) {
        return false;
    }
    if ((flags & ReferenceTable::kFlagFromDataId) != 0) {
        std::uint32_t did = 0;
        Field(a, did);
        if (a.IsInError() || did == 0 || g_services == nullptr || g_services->TypeOfDID(did) != kScriptDataType) {
            return Fail(a);
        }
        // May itself load another graph. A null result is tolerated and mapped as null, except in
        // form 0, where it fails the load.
        const ScriptHandle h = GetOrCreateByDID(did, -1);
        if (h == kNullScriptHandle && ctx.form == 0) {
            return Fail(a);
        }
        ctx.map.Add(oldHandle, h);
        return true;
    }
    const bool runtimeObject = (flags & ReferenceTable::kFlagRuntime) != 0;
    if (runtimeObject && !isRoot) {
        std::uint64_t instance = 0;
        Field(a, instance);
        if (a.IsInError()) {
            return false;
        }
        // An entity that is no longer there gives a null handle, and the load carries on.
        ScriptHandle h = kNullScriptHandle;
        if (instance != 0 && g_services != nullptr) {
            if (void* entity = g_services->GetEntityByInstanceID(instance)) {
                h = g_services->GetScriptHandle(entity);
            }
        }
        ctx.map.Add(oldHandle, h);
        return true;
    }
    if (runtimeObject && ctx.form != 0) {
        std::uint32_t did = 0;
        Field(a, did);
        ScriptDataObjectView view;
        if (a.IsInError() || did == 0 || g_services == nullptr || g_services->TypeOfDID(did) != kScriptDataType ||
            !g_services->GetScriptDataObject(did, view)) {
            return Fail(a);
        }
        const ScriptClass* cls = ctx.program->GetClass(static_cast<std::uint32_t>(view.classIndex));
        // Checked before the object is made, so an engine object is never tied to a class outside
        // the runtime base class.
        if (cls == nullptr || !ctx.program->IsDerivedFrom(static_cast<std::int32_t>(cls->index), kRuntimeBaseClass)) {
            return Fail(a);
        }
        const ScriptHandle h = MakeScriptObject(cls->index, ctx.engineObject);
        ScriptObject* o = Entry(h);
        if (o == nullptr) {
            return Fail(a);
        }
        o->flags |= ReferenceTable::kFlagRuntime;
        ctx.engineObject = nullptr;
        ctx.made.push_back(h);
        ctx.map.Add(oldHandle, h);
        return ReadContent(ctx, h, cls);
    }

    // The type.
    std::int32_t classId = -1;
    std::uint32_t valueType = 0;
    bool native = false;
    // How the type is stored depends on form and version: form 0 uses the flag, versions below 2
    // two 32-bit fields, versions below 4 two 16-bit fields, and later ones a single 16-bit id.
    if (ctx.form == 0) {
        std::uint16_t id = 0;
        Field(a, id);
        native = (flags & ReferenceTable::kFlagNativeValue) != 0;
        if (native) {
            valueType = id;
        } else {
            classId = id;
        }
    } else if (ctx.version < 2) {
        std::uint32_t first = 0, second = 0;
        Field(a, first);
        Field(a, second);
        classId = static_cast<std::int32_t>(first);
        valueType = second;
        native = classId == -1;
    } else if (ctx.version < 4) {
        std::uint16_t first = 0, second = 0;
        Field(a, first);
        Field(a, second);
        // 0xFFFF is the 16-bit spelling of -1, meaning no class: the second field then names a
        // native type.
        classId = first == 0xFFFF ? -1 : first;
        valueType = second;
        native = classId == -1;
    } else {
        std::uint16_t id = 0;
        Field(a, id);
        // The id alone decides here, so a class id equal to a registered native type id would be
        // read as that type.
        native = TypeRegistry::Get(id) != nullptr;
        if (native) {
            valueType = id;
        } else {
            classId = id;
        }
    }
    if (a.IsInError()) {
        return false;
    }
    if (native) {
        const ValueTypeDescriptor* d = TypeRegistry::Get(valueType);
        if (d == nullptr || d->Serialize == nullptr) {
            return Fail(a);
        }
        ScriptObject* object = InterpCreateForLoad(valueType);
        if (object == nullptr) {
            return Fail(a);
        }
        void* payload = object->payload;
        const bool ok = d->Serialize(&payload, a);
        // Serialize may have put a new payload in place, so the pointer is stored back before the
        // object enters the table.
        object->payload = payload;
        const ScriptHandle h = ReferenceTable::Instance().Add(object);
        if (!ok || h == kNullScriptHandle) {
            return Fail(a);
        }
        ctx.made.push_back(h);
        ctx.map.Add(oldHandle, h);
        return true;
    }
    const ScriptClass* cls = ctx.program->FindClassById(classId);
    if (cls == nullptr) {
        return Fail(a);
    }
    if (runtimeObject && !ctx.program->IsDerivedFrom(static_cast<std::int32_t>(cls->index), kRuntimeBaseClass)) {
        return Fail(a);
    }
    const ScriptHandle h = MakeForLoad(ctx, cls);
    ScriptObject* o = Entry(h);
    if (o == nullptr) {
        return Fail(a);
    }
    if (runtimeObject) {
        o->flags |= ReferenceTable::kFlagRuntime;
    }
    // Only the first script object reaches this with a non-null pointer; in a normal graph that is
    // the root.
    if (ctx.engineObject != nullptr) {
        o->payload = ctx.engineObject;
        ctx.engineObject = nullptr;
    }
    ctx.made.push_back(h);
    ctx.map.Add(oldHandle, h);
    return ReadContent(ctx, h, cls);
}

// Checks that the loaded script objects fit the program. It must follow the remapping, because it
// looks up the classes behind member handles.
bool Verify(LoadContext& ctx)
{
    for (const ScriptHandle h : ctx.made) {
        const ScriptObject* o = Entry(h);
        if (!IsScriptObject(o) || o->scriptClass == nullptr) {
            continue;
        }
        const Buffer<ScriptTriple>* typed = ctx.program->GetTypedMembers(o->scriptClass->id);
        if (typed == nullptr) {
            continue;
        }
        for (std::uint32_t i = 0; i < typed->Count(); ++i) {
            // In a typed member, first is the slot index, second the required tag and third the
            // class that a handle must derive from.
            const ScriptTriple& t = (*typed)[i];
            if (t.first >= o->slotCount || o->slots[t.first].tag != t.second) {
                return false;
            }
            if (t.second == 1) {
                const ScriptHandle member = o->slots[t.first].AsInt();
                // Null handles pass for any class.
                if (member != kNullScriptHandle) {
                    const ScriptClass* memberClass = InterpClassOfHandle(member);
                    if (memberClass == nullptr ||
                        !ctx.program->IsDerivedFrom(static_cast<std::int32_t>(memberClass->index), t.third)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

} // namespace

// Returns the new handle of the root, or a null handle with the archive in error when loading
// fails.
ScriptHandle LoadObjectGraph(Archive& archive, void* engineObject, bool withoutInitialisers)
{
    const ScriptProgram* program = InterpProgram();
    if (program == nullptr || archive.IsInError()) {
        Fail(archive);
        return kNullScriptHandle;
    }
    const std::uint32_t version = StateVersion(archive);
    if (version < 1 || version > kScriptStateVersion) {
        Fail(archive);
        return kNullScriptHandle;
    }
    LoadContext ctx{archive, Form(archive),          version, program, engineObject, withoutInitialisers,
                    {},      ReferenceHandleMap(23), {},      {}};

    std::uint32_t count = 0;
    // The first natives layout has a fixed 4-byte count; the others use the variable-length one.
    if (ctx.form == kFormNatives && version < 2) {
        Field(archive, count);
    } else {
        VarUInt(archive, count);
    }
    // Each listed handle takes 4 bytes. The check comes before the vector is sized from the count.
    if (!ReadCount(archive, count, 4)) {
        return kNullScriptHandle;
    }
    std::vector<ScriptHandle> saved(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t w = 0;
        Field(archive, w);
        saved[i] = static_cast<ScriptHandle>(w);
    }
    if (ctx.form != 0 && version >= 2) {
        std::uint16_t classCount = 0;
        Field(archive, classCount);
        for (std::uint16_t c = 0; c < classCount && !archive.IsInError(); ++c) {
            std::uint16_t classId = 0, memberCount = 0;
            Field(archive, classId);
            Field(archive, memberCount);
            std::uint32_t members = memberCount;
            // The smallest possible entry is 5 bytes from version 5 on (4 for the name id, 1 for
            // the tag). Older entries hold a name string and a tag.
            if (!ReadCount(archive, members, version >= 5 ? 5 : 2)) {
                return kNullScriptHandle;
            }
            std::vector<SavedMember>& list = ctx.classTable[classId];
            // If a class is listed twice, the later list replaces the earlier one.
            list.clear();
            for (std::uint16_t m = 0; m < memberCount && !archive.IsInError(); ++m) {
                SavedMember member{};
                if (version >= 5) {
                    Field(archive, member.nameId);
                } else {
                    RefString name;
                    archive.SerializeString(name);
                    // These versions store the name itself, so it is hashed to get the id that
                    // members are matched by.
                    member.nameId = name.CStr() != nullptr ? NameHash(name.CStr()) : 0;
                }
                Field(archive, member.tag);
                list.push_back(member);
            }
        }
    }
    if (archive.IsInError()) {
        return kNullScriptHandle;
    }

    ReferenceTable& table = ReferenceTable::Instance();
    // Stays raised while objects are made and remapped. LowerPinDepth below must be reached on
    // success and failure alike, so this stretch has no early return.
    table.RaisePinDepth();
    bool ok = true;
    for (std::uint32_t i = 0; i < count && ok; ++i) {
        ok = ReadRecord(ctx, saved[i], i == 0) && !archive.IsInError();
    }
    // A second pass is needed because a member may refer to a record that comes later, or back to
    // its owner in a cycle.
    if (ok) {
        for (const ScriptHandle h : ctx.made) {
            ScriptObject* o = Entry(h);
            if (o == nullptr) {
                continue;
            }
            if (o->descriptor != nullptr) {
                if (o->descriptor->RemapReferences != nullptr && o->payload != nullptr) {
                    o->descriptor->RemapReferences(o->payload, ctx.map);
                }
                continue;
            }
            const auto members = ctx.handleMembers.find(h);
            if (members == ctx.handleMembers.end()) {
                continue;
            }
            for (const std::uint32_t m : members->second) {
                if (m < o->slotCount) {
                    // Only the number changes; the slot's tag stays as it was.
                    o->slots[m].value = static_cast<std::uint32_t>(ctx.map.Map(o->slots[m].AsInt()));
                }
            }
        }
        ok = Verify(ctx);
        if (!ok) {
            Fail(archive);
        }
    }
    table.LowerPinDepth();
    // An empty graph is no error, but it has no saved[0] to map.
    if (!ok || count == 0) {
        return kNullScriptHandle;
    }
    return ctx.map.Map(saved[0]);
}

// Reads the state stored in a data object, always as the database form at the current version. A
// failed load gives a null handle.
ScriptHandle LoadFromDatabaseObject(const BufferSlice& savedState, void* engineObject)
{
    MemoryArchive archive(savedState);
    archive.SetFlags(kFormDatabase);
    SetScriptStateVersion(archive, kScriptStateVersion);
    const ScriptHandle h = LoadObjectGraph(archive, engineObject);
    return archive.IsInError() ? kNullScriptHandle : h;
}

// Copies by saving to memory and loading back. Objects below the root that came from data ids, and
// live runtime objects, are found again through their ids and so are not duplicated as part of the
// graph.
ScriptHandle CloneObjectGraph(ScriptHandle handle)
{
    if (handle == kNullScriptHandle) {
        return kNullScriptHandle;
    }
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    SetScriptStateVersion(out, kScriptStateVersion);
    if (!SaveObjectGraph(handle, out)) {
        return kNullScriptHandle;
    }
    MemoryArchive in(out.GetWrittenSlice());
    // Reader and writer must declare the same version, or the bytes would be read with another
    // layout.
    SetScriptStateVersion(in, kScriptStateVersion);
    const ScriptHandle h = LoadObjectGraph(in);
    return in.IsInError() ? kNullScriptHandle : h;
}

// --- Objects made from data ids -----------------------------------------------------------

namespace {

bool InClassRange(std::uint32_t did, std::uint32_t& classIndex)
{
    // Callers must have checked g_services first.
    const std::uint32_t base = g_services->BaseDIDOfType(kScriptDataType) + kClassDataOffset;
    // The range holds 0x10000 ids. Testing did < base first keeps the subtraction from wrapping;
    // base + 5 gives class index 5.
    if (did < base || did - base > 0xFFFFu) {
        return false;
    }
    classIndex = did - base;
    return true;
}

} // namespace

// Gives one shared object per data id, made at the first request. A requiredClass of -1 accepts
// any class.
ScriptHandle GetOrCreateByDID(std::uint32_t did, std::int32_t requiredClass)
{
    const ScriptProgram* program = InterpProgram();
    if (did == 0 || program == nullptr || g_services == nullptr) {
        return kNullScriptHandle;
    }
    ReferenceTable& table = ReferenceTable::Instance();
    const ScriptHandle cached = table.FindCachedDataId(did);
    if (cached != kNullScriptHandle) {
        // A cached object of the wrong class gives null; no second object is made for the id.
        return requiredClass == -1 || InterpHandleIsA(cached, requiredClass) ? cached : kNullScriptHandle;
    }
    std::uint32_t classIndex = 0;
    const bool classRange = g_services->TypeOfDID(did) == kScriptDataType && InClassRange(did, classIndex);
    // An id in the class range already names its class, and needs a stored object only when that
    // is a data class. Other ids get their class from the stored object.
    const bool dataObject = !classRange || program->IsDataClass(classIndex);
    ScriptDataObjectView view;
    if (dataObject) {
        if (!g_services->GetScriptDataObject(did, view)) {
            return kNullScriptHandle;
        }
        if (!classRange) {
            classIndex = static_cast<std::uint32_t>(view.classIndex);
        }
    }
    const ScriptClass* cls = program->GetClass(classIndex);
    // Tested before anything is created, so a refused class leaves no object behind.
    if (cls == nullptr || cls->LacksInitialiser() ||
        (requiredClass != -1 && !program->IsDerivedFrom(static_cast<std::int32_t>(classIndex), requiredClass))) {
        return kNullScriptHandle;
    }
    const ScriptHandle h =
        dataObject ? LoadFromDatabaseObject(view.savedState, nullptr) : NewScriptObject(classIndex, nullptr);
    ScriptObject* o = table.Lookup(h);
    if (o == nullptr) {
        return kNullScriptHandle;
    }
    // From here on a save stores only the id and does not walk the members.
    o->flags |= ReferenceTable::kFlagFromDataId;
    // 0 tells WriteRecord and DataIdOfHandle to work the id out from the class.
    o->dataId = classRange ? 0 : did;
    // An existing payload is kept; binding it again would lose the pointer.
    if (!classRange && g_bind != nullptr && o->payload == nullptr) {
        o->payload = g_bind(did);
    }
    // Cached last, so a failed attempt leaves no entry and a later call tries again.
    table.CacheDataId(did, h);
    return h;
}

std::int32_t GetClassIdOfDID(std::uint32_t did)
{
    // This is more than a query: it creates and caches the object if the id has not been used yet.
    return InterpClassIdOfHandle(GetOrCreateByDID(did, -1));
}

ScriptHandle GetOrCreateForEngineObject(std::uint32_t scriptDataDID, void* engineObject)
{
    const ScriptProgram* program = InterpProgram();
    ScriptDataObjectView view;
    // The stored class must derive from the runtime base class, and this is known before the state
    // is loaded.
    if (program == nullptr || g_services == nullptr || !g_services->GetScriptDataObject(scriptDataDID, view) ||
        !program->IsDerivedFrom(view.classIndex, kRuntimeBaseClass)) {
        return kNullScriptHandle;
    }
    const ScriptHandle h = LoadFromDatabaseObject(view.savedState, engineObject);
    if (ScriptObject* o = ReferenceTable::Instance().Lookup(h)) {
        // Marks the object as runtime, so that graphs referring to it save an instance id and not
        // its content.
        o->flags |= ReferenceTable::kFlagRuntime;
        return h;
    }
    return kNullScriptHandle;
}

ScriptHandle NewScriptObjectOrLoad(std::uint32_t classIndex, void* boundObject)
{
    const ScriptProgram* program = InterpProgram();
    if (program != nullptr && program->IsDataClass(classIndex)) {
        // For a data class boundObject is not used; the object comes from the class's stored
        // state.
        return LoadClassDataObject(classIndex);
    }
    return NewScriptObject(classIndex, boundObject);
}

// Does not look in the data id cache, unlike GetOrCreateByDID, so the result is not tied to the
// class's shared object.
ScriptHandle LoadClassDataObject(std::uint32_t classIndex)
{
    ScriptDataObjectView view;
    if (g_services == nullptr || !g_services->GetScriptDataObject(ClassDataDID(classIndex), view)) {
        return kNullScriptHandle;
    }
    return LoadFromDatabaseObject(view.savedState, nullptr);
}

// Returns the object's own data id if it has one, the class's id if nothing is bound to it, or
// else the id the services give for the bound object. Native values and unknown handles give 0.
std::uint32_t DataIdOfHandle(ScriptHandle handle)
{
    const ScriptObject* o = ReferenceTable::Instance().Lookup(handle);
    if (o == nullptr || o->descriptor != nullptr || o->scriptClass == nullptr) {
        return 0;
    }
    if ((o->flags & ReferenceTable::kFlagFromDataId) != 0 && o->dataId != 0) {
        return o->dataId;
    }
    if (o->payload == nullptr) {
        return ClassDataDID(static_cast<std::uint32_t>(o->scriptClass->id));
    }
    return g_services != nullptr ? g_services->GetScriptDataDID(o->payload) : 0;
}

InterpRuntime* CreateRuntimeForEngineObject(const std::uint32_t (&runtimeId)[4], std::uint32_t scriptDataDID,
                                            void* engineObject)
{
    // The script object has to exist first, since the runtime is created around its handle;
    // without one the result is null.
    const ScriptHandle h = GetOrCreateForEngineObject(scriptDataDID, engineObject);
    if (h == kNullScriptHandle) {
        return nullptr;
    }
    return InterpRuntime::Create({runtimeId[0], runtimeId[1], runtimeId[2], runtimeId[3]}, h);
}

// --- Blob ----------------------------------------------------------------------------------

ScriptStateBlob::ScriptStateBlob() : m_archive(new MemoryArchive())
{
    // A new blob starts out writable and empty.
    m_archive->InitForWrite(BufferSlice());
    m_archive->SetFlags(Archive::kFlagCompact);
}

ScriptStateBlob::~ScriptStateBlob()
{
    // The blob owns its archive.
    delete m_archive;
}

// Turns what was written so far into the input of the same archive.
void ScriptStateBlob::BeginRead()
{
    const BufferSlice written = m_archive->GetWrittenSlice();
    // Taken before the switch to reading and set again after it, because LoadObjectGraph picks the
    // form from these bits.
    const std::uint32_t flags = m_archive->GetFlags() & (kFormDatabase | kFormNatives);
    // Kept so that Serialize can still save the whole block while it is being read.
    m_readBytes = written;
    m_archive->InitForRead(written);
    m_archive->SetFlags(Archive::kFlagCompact | flags);
}

void ScriptStateBlob::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        // A stream being read still owns its bytes: saving it again keeps them.
        BufferSlice bytes = m_archive->IsReading() ? m_readBytes : m_archive->GetWrittenSlice();
        bytes.Serialize(archive);
        return;
    }
    BufferSlice block;
    block.Serialize(archive);
    // On a failed read the blob keeps its earlier bytes and state.
    if (!archive.IsInError()) {
        m_readBytes = block;
        m_archive->InitForRead(block);
        // The block carries no form bits, so only the compact flag is set; a database or natives
        // form has to be set on the archive before loading from it.
        m_archive->SetFlags(Archive::kFlagCompact);
    }
}
