/*
 * Tests storing an object as a presence byte, its class id and its own data, and rebuilding it
 * from those bytes. Reading needs two separate permissions: the class id must be entered in the
 * SerializableClassRegistry, and a factory for it must be in the ServiceRegistry. Writing needs
 * neither, because the object already exists. The local Note, Plain and Factory classes provide an
 * object that can be stored, one that cannot, and a maker of either that counts its calls. Most
 * reads start with a full holder, which shows that old content never survives a failure.
 */
#include "core/object/serialize/SerializeObjectByClass.h"

#include <atomic>
#include <span>

#include <gtest/gtest.h>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace serializeobjecttest {

// {4A28B2A4-B129-4853-97B8-13DB479F762C} as a class id, for bytes that are easy to check.
constexpr CLSID kNoteClass = MakeGuid(0x4A28B2A4, 0xB129, 0x4853, 0x97B8, 0x13DB479F762Cull);
// Given to the factory that makes Plains; its stored form is the id in the "not serializable"
// case.
constexpr CLSID kOtherClass = MakeGuid(0x0B1EC7A1, 0x0003, 0x4000, 0x8000, 0x000000000003ull);

// A serializable object with one 32-bit value.
class Note final : public SerializableObject {
public:
    // With failReading set, the object reports an error from its own Serialize, but only while
    // reading.
    explicit Note(std::uint32_t value = 0, bool failReading = false) : value(value), m_failReading(failReading) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_Base || iid == SerializableObject::InterfaceId) {
            AddRef();
            *out = static_cast<SerializableObject*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    // Points at a constant, so the caller has nothing to free.
    const GUID* GetClassID() override { return &kNoteClass; }
    void Serialize(Archive& archive) override
    {
        archive.SerializeUInt32(value);
        // Set after the value has been read, so the failure comes from an object that was already
        // created, not from short input.
        if (m_failReading && archive.IsReading())
            archive.SetError(E_UNEXPECTED);
    }
    bool CanSerialize(Archive&) override { return true; }

    std::uint32_t value;

private:
    ~Note() override = default;
    std::atomic<std::uint32_t> m_refs{1};
    bool m_failReading;
};

// An object that is not serializable.
class Plain final : public IUnknown {
public:
    // Answers IID_Base alone, so a factory asked for a SerializableObject gets E_NOINTERFACE from
    // it.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_Base) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ~Plain() override = default;
    std::atomic<std::uint32_t> m_refs{1};
};

// Makes Notes or Plains and counts how often it was asked.
class Factory final : public IClassFactory {
public:
    Factory(bool makesNotes, bool failingNotes = false) : m_makesNotes(makesNotes), m_failingNotes(failingNotes) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_Base || iid == IID_ClassFactory) {
            AddRef();
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        // Counted before any check, so a refused request counts too. A count of 0 therefore means
        // the factory was never asked.
        ++created;
        *out = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        // The cast is needed because Note* and Plain* have no common type for the conditional;
        // with one side an IUnknown*, the other converts.
        IUnknown* object = m_makesNotes ? static_cast<IUnknown*>(new Note(0, m_failingNotes)) : new Plain();
        const HRESULT hr = object->QueryInterface(iid, out);
        // Drops the creation reference. After a successful query the count goes from 2 to 1, which
        // is the caller's; after a refusal it goes from 1 to 0 and the object is destroyed.
        object->Release();
        return hr;
    }

    int created = 0;

private:
    ~Factory() override = default;
    std::atomic<std::uint32_t> m_refs{1};
    bool m_makesNotes;
    bool m_failingNotes;
};

class SerializeObjectByClassTest : public ::testing::Test {
protected:
    // Both registries are process-wide, so an allowed class or a factory left by another test
    // could change what a read returns.
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
    }
    void TearDown() override
    {
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
    }

    // Registers the factory under the class id (the registry takes its own reference).
    Factory* Register(REFCLSID classId, Factory* factory)
    {
        ServiceRegistry::Get()->Register(classId, factory);
        // Leaves the registry as sole owner. The pointer returned below is borrowed and stays
        // usable only while the entry exists, which here is until TearDown.
        factory->Release();
        return factory;
    }

    // Returns a copy of the written bytes, so the result does not depend on the archive's
    // lifetime.
    testsupport::Bytes Write(InterfaceHolder<SerializableObject>& holder)
    {
        MemoryArchive archive;
        archive.InitForWrite();
        SerializeObjectByClass(holder, archive);
        EXPECT_FALSE(archive.IsInError());
        const BufferSlice written = archive.GetWrittenSlice();
        return testsupport::Bytes(written.GetData(), written.GetData() + written.GetLength());
    }

    // Reads into holder; the archive's error code.
    HRESULT Read(const testsupport::Bytes& bytes, InterfaceHolder<SerializableObject>& holder)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        SerializeObjectByClass(holder, archive);
        return archive.IsInError() ? archive.GetError() : S_OK;
    }

    // The new Note starts at one reference, which Attach takes over, so the holder is its only
    // owner.
    static InterfaceHolder<SerializableObject> Holding(std::uint32_t value)
    {
        InterfaceHolder<SerializableObject> holder;
        holder.Attach(new Note(value));
        return holder;
    }
};

// Presence byte, class id, then the value 0x11223344 with its low byte first. In the id the first
// three fields are stored low byte first as well, and the last eight bytes keep their written
// order.
const char* const kNoteBytes = "01  a4 b2 28 4a  29 b1  53 48  97 b8 13 db 47 9f 76 2c  44 33 22 11";

} // namespace serializeobjecttest

using namespace serializeobjecttest;

TEST_F(SerializeObjectByClassTest, writesPresenceClassIdAndTheObjectsData)
{
    InterfaceHolder<SerializableObject> holder = Holding(0x11223344);
    EXPECT_BYTES_EQ(testsupport::HexBytes(kNoteBytes), Write(holder));

    // An empty holder is a single zero byte, with no class id after it.
    InterfaceHolder<SerializableObject> empty;
    EXPECT_BYTES_EQ(testsupport::HexBytes("00"), Write(empty));
}

TEST_F(SerializeObjectByClassTest, readsAnAllowedClassThroughItsFactory)
{
    Factory* factory = Register(kNoteClass, new Factory(true));
    SerializableClassRegistry::Register(kNoteClass);

    // Holds 7 beforehand, so finding 0x11223344 and one factory call shows that the old content
    // was replaced by a newly made object.
    InterfaceHolder<SerializableObject> holder = Holding(7);
    ASSERT_EQ(Read(testsupport::HexBytes(kNoteBytes), holder), S_OK);
    ASSERT_TRUE(holder);
    EXPECT_EQ(static_cast<Note*>(holder.Get())->value, 0x11223344u);
    EXPECT_EQ(factory->created, 1);
}

TEST_F(SerializeObjectByClassTest, registeredClassOutsideTheAllowListIsNeverCreated)
{
    // The factory is present but the class id is left out of the SerializableClassRegistry, so the
    // read has to stop before any object is made.
    Factory* factory = Register(kNoteClass, new Factory(true));
    InterfaceHolder<SerializableObject> holder = Holding(7);
    EXPECT_EQ(Read(testsupport::HexBytes(kNoteBytes), holder), E_FAIL);
    EXPECT_FALSE(holder);
    EXPECT_EQ(factory->created, 0);
}

TEST_F(SerializeObjectByClassTest, failuresRecordAnErrorAndLeaveTheHolderEmpty)
{
    Register(kNoteClass, new Factory(true, true));  // its objects fail to read themselves
    Register(kOtherClass, new Factory(false));      // makes objects that are not serializable
    SerializableClassRegistry::Register(kNoteClass);
    SerializableClassRegistry::Register(kOtherClass);
    // The reverse of the test above: the id is allowed, but no factory is registered for it.
    const CLSID unregistered = MakeGuid(0x0B1EC7A1, 0x0004, 0x4000, 0x8000, 0x000000000004ull);
    SerializableClassRegistry::Register(unregistered);

    struct Case {
        const char* name;
        const char* bytes;
        HRESULT error;
    };
    // The object's own error reaches the archive unchanged as E_UNEXPECTED; failures found before
    // the object reads its data all end as E_FAIL.
    const Case cases[] = {
        {"object fails to read", kNoteBytes, E_UNEXPECTED},
        {"not serializable", "01  a1 c7 1e 0b  03 00  00 40  80 00 00 00 00 00 00 03", E_FAIL},
        {"no factory", "01  a1 c7 1e 0b  04 00  00 40  80 00 00 00 00 00 00 04", E_FAIL},
        {"class id cut short", "01  a4 b2 28 4a  29 b1", E_FAIL},
        {"presence byte not a bool", "02", E_FAIL},
        {"nothing at all", "", E_FAIL},
    };
    for (const Case& c : cases) {
        InterfaceHolder<SerializableObject> holder = Holding(7);
        EXPECT_EQ(Read(testsupport::HexBytes(c.bytes), holder), c.error) << c.name;
        EXPECT_FALSE(holder) << c.name;
    }
}

TEST_F(SerializeObjectByClassTest, absentOrZeroClassIdReadsAsNoObject)
{
    // A zero class id after a presence byte of 1 counts as no object rather than an error. Nothing
    // is registered in this test, so neither input may need a factory.
    for (const char* bytes : {"00", "01  00 00 00 00  00 00  00 00  00 00 00 00 00 00 00 00"}) {
        InterfaceHolder<SerializableObject> holder = Holding(7);
        EXPECT_EQ(Read(testsupport::HexBytes(bytes), holder), S_OK) << bytes;
        EXPECT_FALSE(holder) << bytes;
    }
}

TEST_F(SerializeObjectByClassTest, writtenObjectReadsBackEqual)
{
    Register(kNoteClass, new Factory(true));
    SerializableClassRegistry::Register(kNoteClass);
    InterfaceHolder<SerializableObject> original = Holding(0xCAFEF00D);
    InterfaceHolder<SerializableObject> copy;
    ASSERT_EQ(Read(Write(original), copy), S_OK);
    ASSERT_TRUE(copy);
    // Comparing the pointers rules out a read that merely hands back the original.
    EXPECT_NE(copy.Get(), original.Get());
    EXPECT_EQ(static_cast<Note*>(copy.Get())->value, 0xCAFEF00Du);
}
