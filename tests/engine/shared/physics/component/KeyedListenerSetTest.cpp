/*
 * Checks a set of listeners kept under GUID keys: which calls a change of position brings, what
 * happens when the set is edited while it notifies, and how it is archived. A recorder writes each
 * call into a shared log and can run an action from within OnMoved, which is how tests edit the
 * set in the middle of a round. Its public reference count shows when the set takes and drops its
 * references. For archiving, the recorder must have a class factory and also be allowed for the
 * listener interface.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "support/CountingGuids.h"

using namespace physicstest;

namespace {

using KeyedListenerLog = std::vector<std::string>;

class KeyedListenerRecorder final : public AttachmentListener, public SerializableObject {
public:
    // {7A3C0047-0000-4000-8000-0000000000A7}
    static constexpr CLSID ClassId = MakeGuid(0x7A3C0047, 0, 0x4000, 0x8000, 0xA7ull);
    KeyedListenerRecorder() = default;
    KeyedListenerRecorder(const char* name, KeyedListenerLog* log) : name(name), log(log) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // The object has two interface bases at different addresses, so each id must be answered
        // with the cast to its own base. The base id goes to the listener side every time, which
        // keeps the object's identity stable.
        if (iid == AttachmentListener::InterfaceId || iid == IID_Base)
            *out = static_cast<AttachmentListener*>(this);
        else if (iid == SerializableObject::InterfaceId)
            *out = static_cast<SerializableObject*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    const GUID* GetClassID() override { return &ClassId; }
    // Only the value is archived. A copy that is read back has no name and a null log, so it
    // records nothing.
    void Serialize(Archive& archive) override { archive.SerializeUInt32(value); }
    bool CanSerialize(Archive&) override { return true; }
    void OnMoved(std::uint32_t, const Position&) override { Note("moved"); }
    void OnLandblockChanged(std::uint32_t, const Position&) override { Note("landblock"); }
    void OnCellChanged(std::uint32_t, const Position&) override { Note("cell"); }

    std::string name;
    KeyedListenerLog* log = nullptr;
    std::uint32_t refs = 1;
    std::uint32_t value = 0;
    std::function<void()> onMoved;

private:
    void Note(const char* what)
    {
        if (log != nullptr) log->push_back(name + " " + what);
        // The action runs after the entry is logged and only for "moved", so its effects show up
        // later in the log.
        if (onMoved && std::string(what) == "moved") onMoved();
    }
};

GUID ListenerKey(std::uint32_t n)
{
    return testsupport::CountingGuids::Nth(n);
}

TEST(AttachmentSet, movingWithinACellCallsOnlyMovedAndAnotherBlockCallsAllInOrder)
{
    KeyedListenerLog log;
    AttachmentSet set;
    auto* a = new KeyedListenerRecorder("a", &log);
    set.Set(ListenerKey(1), a);
    // The set holds its own reference, so giving up this one leaves the set as the only owner.
    a->Release();
    // PositionChanged compares the new position with this one, so it has to be set before the
    // first call.
    set.lastPosition = PhysicsTestWorld::Outdoor(10, 10, 5, 5);
    set.PositionChanged(0, PhysicsTestWorld::Outdoor(10, 10, 6, 5));
    EXPECT_EQ(KeyedListenerLog({"a moved"}), log);
    log.clear();
    // The block goes from 10 to 11, which counts as a change of landblock and of cell as well as a
    // move.
    set.PositionChanged(0, PhysicsTestWorld::Outdoor(11, 10, 6, 5));
    EXPECT_EQ(KeyedListenerLog({"a landblock", "a cell", "a moved"}), log);
}

TEST(AttachmentSet, aListenerRemovedDuringANotificationFinishesItAndIsGoneAfter)
{
    KeyedListenerLog log;
    AttachmentSet set;
    auto* a = new KeyedListenerRecorder("a", &log);
    auto* b = new KeyedListenerRecorder("b", &log);
    set.Set(ListenerKey(1), a);
    set.Set(ListenerKey(2), b);
    // The removal happens before b has heard "moved", yet b is still called in this round. The
    // listener c, added by b, gets no call until a later round.
    a->onMoved = [&] { set.Remove(ListenerKey(2)); };
    auto* c = new KeyedListenerRecorder("c", &log);
    b->onMoved = [&] { set.Set(ListenerKey(3), c); };
    set.lastPosition = PhysicsTestWorld::Outdoor(10, 10, 5, 5);
    set.PositionChanged(0, PhysicsTestWorld::Outdoor(11, 10, 5, 5));
    // Each kind of change goes to all listeners before the next kind starts.
    EXPECT_EQ(KeyedListenerLog({"a landblock", "b landblock", "a cell", "b cell", "a moved", "b moved"}), log);
    EXPECT_FALSE(set.Contains(ListenerKey(2)));
    EXPECT_TRUE(set.Contains(ListenerKey(3)));
    EXPECT_EQ(1u, b->refs); // the set has dropped its reference
    a->Release();
    b->Release();
    c->Release();
}

TEST(AttachmentSet, replacingAListenerUnderAKeyReleasesTheOldOneInsideAndOutside)
{
    AttachmentSet set;
    auto* a = new KeyedListenerRecorder();
    auto* b = new KeyedListenerRecorder();
    auto* c = new KeyedListenerRecorder();
    set.Set(ListenerKey(1), a);
    set.Set(ListenerKey(1), b);
    // Outside a notification the replaced listener is released at once: its count falls from 2 to
    // the test's own 1.
    EXPECT_EQ(1u, a->refs);
    set.BeginNotify();
    set.Set(ListenerKey(1), c);
    // Between BeginNotify and EndNotify a replaced listener keeps the set's reference, since a
    // round in progress may still call it. It is dropped in EndNotify, taking the count from 2 to
    // 1.
    EXPECT_EQ(2u, b->refs);
    set.EndNotify();
    EXPECT_EQ(1u, b->refs);
    EXPECT_EQ(c, set.Lookup(ListenerKey(1)));
    a->Release();
    b->Release();
    c->Release();
}

class AttachmentArchiveTest : public testing::Test {
protected:
    // Runs before each test, which matters because the last test empties the registry of allowed
    // classes.
    void SetUp() override
    {
        RegisterClassFactoryOnce<KeyedListenerRecorder>(KeyedListenerRecorder::ClassId);
        SerializableClassRegistry::RegisterFor(AttachmentListener::InterfaceId, KeyedListenerRecorder::ClassId);
    }
    PhysicsTestWorld world;
};

TEST_F(AttachmentArchiveTest, roundTripsKeysAndListeners)
{
    AttachmentSet set;
    auto* a = new KeyedListenerRecorder();
    a->value = 77;
    set.Set(ListenerKey(5), a);
    a->Release();
    MemoryArchive out;
    out.InitForWrite();
    set.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    AttachmentSet read;
    MemoryArchive in(out.GetWrittenSlice());
    read.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    // A null result covers both a missing key and a listener of the wrong class.
    auto* copy = dynamic_cast<KeyedListenerRecorder*>(read.Lookup(ListenerKey(5)));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(77u, copy->value);
}

TEST_F(AttachmentArchiveTest, moreThan256AttachmentsFailToRead)
{
    // The count is stored with the low byte first: 0x2C + 0x01 * 256 = 44 + 256 = 300, which is
    // above the limit of 256. No entries follow it.
    const std::uint8_t bytes[] = {0x2C, 0x01, 0x00, 0x00}; // 300
    AttachmentSet read;
    MemoryArchive in(BufferSlice(bytes, sizeof bytes));
    read.Serialize(in);
    EXPECT_EQ(E_FAIL, in.GetError());
    EXPECT_EQ(0u, read.Count());
}

TEST_F(AttachmentArchiveTest, aListenerOfAClassNotAllowedForAttachmentsFails)
{
    // Undoes the permission given in SetUp. The class factory alone must not be enough for the
    // listener to be read back.
    SerializableClassRegistry::ResetForTesting();
    AttachmentSet set;
    auto* a = new KeyedListenerRecorder();
    set.Set(ListenerKey(5), a);
    a->Release();
    MemoryArchive out;
    out.InitForWrite();
    set.Serialize(out);
    AttachmentSet read;
    MemoryArchive in(out.GetWrittenSlice());
    read.Serialize(in);
    EXPECT_EQ(E_FAIL, in.GetError());
    // After the failure the set holds no entry, not even the key without its listener.
    EXPECT_EQ(0u, read.Count());
}

} // namespace
