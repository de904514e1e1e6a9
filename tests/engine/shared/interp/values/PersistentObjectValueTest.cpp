/*
 * Saves and loads script values that hold a persistent object, written as a presence byte, a
 * 16-byte class id and the object's own bytes. Loading looks the class id up again and has a
 * registered factory make the object, which then reads its bytes. The tests take away one
 * condition at a time: the allow-list entry, the factory, well-formed bytes, the persistence
 * interface or the payload itself. Factories count their creations and a global counts live
 * objects, so both a forbidden creation and a leak become visible.
 */
#include "engine/shared/interp/values/PersistentObjectValue.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "support/Bytes.h"
#include "EngineValueTestSupport.h"

namespace persistent_value_test {

using engine_values_test::Load;
using engine_values_test::Save;
using testsupport::HexBytes;

// {2CCBF17A-E291-4040-9DF9-DB6578E9D4CF}: the class of value type 45.
constexpr CLSID kType45Class = MakeGuid(0x2CCBF17A, 0xE291, 0x4040, 0x9DF9, 0xDB6578E9D4CFull);
// A class some other part of the program registers (a service with process-wide effects).
constexpr CLSID kServiceClass = MakeGuid(0x0B1EC7A1, 0x0003, 0x4000, 0x8000, 0x000000000003ull);
// A class behind an abstract interface type, entered on the allow-list by its owner.
constexpr CLSID kAbstractClass = MakeGuid(0x0B1EC7A1, 0x0004, 0x4000, 0x8000, 0x000000000004ull);

// Raised by Note's constructor and lowered by its destructor; SetUp zeroes it and TearDown expects
// zero again, so a Note that is still referenced fails its test.
int g_live = 0;

// A persistent object with one 32-bit value; reports the class it was made for.
class Note final : public PersistentObject {
public:
    explicit Note(const CLSID& classId) : m_classId(classId) { ++g_live; }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_Base || iid == PersistentObject::InterfaceId) {
            AddRef();
            *out = static_cast<PersistentObject*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override
    {
        // The count is copied first because refs is gone once the object has deleted itself.
        const std::uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    const GUID* GetClassID() override { return &m_classId; }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(value); }
    bool CanSerialize(Archive&) override { return true; }

    std::uint32_t value = 0;
    std::uint32_t refs = 1;

private:
    // Private, so a Note can only end through Release and cannot be placed on the stack.
    ~Note() override { --g_live; }
    CLSID m_classId;
};

// An engine object that does not answer the persistence interface.
class Plain final : public IUnknown {
public:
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
    std::uint32_t AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, since the test keeps this object on the stack.
    std::uint32_t Release() override { return --refs; }
    std::uint32_t refs = 1;
};

class NoteFactory final : public IClassFactory {
public:
    explicit NoteFactory(const CLSID& classId) : m_classId(classId) {}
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
        if (left == 0) delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** out) override
    {
        ++created;
        // The new Note starts with one reference. A successful QueryInterface makes it two and the
        // Release leaves one for the caller; for an unknown interface the same Release drops it to
        // zero and deletes the Note.
        Note* note = new Note(m_classId);
        const HRESULT hr = note->QueryInterface(iid, out);
        note->Release();
        return hr;
    }
    int created = 0;

private:
    ~NoteFactory() override = default;
    std::uint32_t m_refs = 1;
    CLSID m_classId;
};

class PersistentValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        ResetScriptPersistentClassesForTesting();
        engine_values_test::RegisterEngineTypesForTest(types);
        g_live = 0;
    }
    void TearDown() override
    {
        ServiceRegistry::ResetForTesting();
        ResetScriptPersistentClassesForTesting();
        engine_values_test::UnregisterEngineTypesForTest();
        // Checked after the registries are emptied, so only references leaked by a test or by the
        // value code can remain.
        EXPECT_EQ(g_live, 0);
    }

    // The returned pointer is borrowed: the creation reference is given up here, so the factory
    // lives on the registry's reference and its counter must be read before the registry is reset.
    NoteFactory* RegisterFactory(const CLSID& classId)
    {
        auto* factory = new NoteFactory(classId);
        ServiceRegistry::Get()->Register(classId, factory);
        factory->Release();
        return factory;
    }

    const ValueTypeDescriptor& Type(std::uint32_t id) { return *TypeRegistry::Get(id); }

    engine_values_test::EngineTypes types;
};

TEST_F(PersistentValues, aSavedObjectIsRecreatedByItsClassIdWithItsBytes)
{
    NoteFactory* factory = RegisterFactory(kType45Class);
    void* payload = Type(45).Create();
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(factory->created, 1);
    // The untyped payload is taken back to IUnknown first and then stepped down to Note; a direct
    // cast from void* would skip any pointer adjustment between the bases.
    static_cast<Note*>(static_cast<PersistentObject*>(static_cast<IUnknown*>(payload)))->value = 0x01020304;

    bool ok = false;
    const std::vector<std::uint8_t> bytes = Save(45, payload, &ok);
    EXPECT_TRUE(ok);
    // The first three class id fields are written low byte first (2CCBF17A becomes 7AF1CB2C, E291
    // becomes 91E2), the last eight bytes in order, and the value 0x01020304 as 04030201.
    EXPECT_BYTES_EQ(HexBytes("01 7AF1CB2C 91E2 4040 9DF9DB6578E9D4CF 04030201"), bytes);

    void* loaded = nullptr;
    EXPECT_TRUE(Load(45, &loaded, bytes).ok);
    ASSERT_NE(loaded, nullptr);
    // One creation came from Create and the second from the load.
    EXPECT_EQ(factory->created, 2);
    EXPECT_EQ(static_cast<Note*>(static_cast<PersistentObject*>(static_cast<IUnknown*>(loaded)))->value, 0x01020304u);
    Type(45).Destroy(loaded);
    Type(45).Destroy(payload);
}

TEST_F(PersistentValues, aClassOffTheAllowListIsNeverCreated)
{
    NoteFactory* service = RegisterFactory(kServiceClass);
    void* loaded = nullptr;
    // The form is complete and its factory is registered, so the missing allow-list entry is the
    // only reason to fail. A creation count of zero shows the refusal comes before the factory is
    // called.
    const auto r = Load(45, &loaded, HexBytes("01 A1C71E0B 0300 0040 8000000000000003 00000000"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.archiveError);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(service->created, 0);
}

TEST_F(PersistentValues, aClassEnteredByItsOwnerIsCreated)
{
    RegisterFactory(kAbstractClass);
    // Both steps are needed: the factory makes the object, the allow-list entry lets a load ask
    // for it.
    RegisterScriptPersistentClass(kAbstractClass);
    void* loaded = nullptr;
    EXPECT_TRUE(Load(168, &loaded, HexBytes("01 A1C71E0B 0400 0040 8000000000000004 07000000")).ok);
    ASSERT_NE(loaded, nullptr);
    Type(168).Destroy(loaded);
}

// The name becomes part of the test's name, so it must hold only letters, digits or underscores.
struct BadForm {
    const char* name;
    const char* hex;
};

class PersistentValueBadForms : public PersistentValues, public ::testing::WithParamInterface<BadForm> {};

TEST_P(PersistentValueBadForms, failWithNoObjectAndNoLeak)
{
    RegisterFactory(kType45Class);
    void* loaded = nullptr;
    const auto r = Load(45, &loaded, HexBytes(GetParam().hex));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.archiveError);
    EXPECT_EQ(loaded, nullptr);
    // Matters most for TruncatedObject, where the class is allowed and registered but only two of
    // the value's four bytes follow: a Note made before the read fails must be released again.
    EXPECT_EQ(g_live, 0);
}

// Absent is a form that saving can produce, yet loading it is still a failure. PresentByteTwo is
// complete apart from its first byte, so it shows that only 1 counts as present. TruncatedClassId
// stops after 6 of the 16 id bytes.
INSTANTIATE_TEST_SUITE_P(
    Forms, PersistentValueBadForms,
    ::testing::Values(BadForm{"Absent", "00"}, BadForm{"PresentByteTwo", "02 7AF1CB2C 91E2 4040 9DF9DB6578E9D4CF 00000000"},
                      BadForm{"NullClassId", "01 00000000 0000 0000 0000000000000000"},
                      BadForm{"AllowedButNotRegistered", "01 3816476C 0848 F34A A379237BEB15AD8A 00000000"},
                      BadForm{"TruncatedClassId", "01 7AF1CB2C 91E2"},
                      BadForm{"TruncatedObject", "01 7AF1CB2C 91E2 4040 9DF9DB6578E9D4CF 0403"},
                      BadForm{"Empty", ""}),
    [](const ::testing::TestParamInfo<BadForm>& info) { return std::string(info.param.name); });

TEST_F(PersistentValues, anObjectWithoutThePersistenceInterfaceIsWrittenAsAbsent)
{
    Plain plain;
    bool ok = false;
    // Lacking the interface is not an error for the save, which reports success; the unchanged
    // count shows that it kept no reference.
    EXPECT_BYTES_EQ(HexBytes("00"), Save(45, static_cast<IUnknown*>(&plain), &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(plain.refs, 1u);
}

TEST_F(PersistentValues, aValueWithoutPayloadWritesAbsentAndFails)
{
    // Starts as true so that the false below must come from the save.
    bool ok = true;
    EXPECT_BYTES_EQ(HexBytes("00"), Save(45, nullptr, &ok));
    EXPECT_FALSE(ok);
}

TEST_F(PersistentValues, creatingWithoutAFactoryGivesNull)
{
    // Type 27 has a Create function that yields null when no factory is registered. Type 81 has no
    // Create function at all, so the second line compares the pointer itself; callers must test it
    // before calling.
    EXPECT_EQ(Type(27).Create(), nullptr);
    EXPECT_EQ(Type(81).Create, nullptr);
}

} // namespace persistent_value_test
