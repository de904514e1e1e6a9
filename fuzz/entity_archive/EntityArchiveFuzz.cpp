// Entity archives: a creation-info record followed by a component block, read into a fresh
// entity. Component classes come only from the persistable allow-list; one small class is
// registered there so the create-and-read path runs too, beside the action registry (type 34),
// whose stored actions are made again by class id.
#include <cstddef>
#include <cstdint>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/KeyedAction.h"

namespace {

constexpr CLSID kWordComponent = MakeGuid(0x7A3C0001, 0, 0x4000, 0x8000, 0xC0DE0008ull);

class WordComponent final : public EntityComponentBase {
public:
    std::uint32_t GetComponentType() override { return 8; }
    const GUID* GetClassID() override { return &kWordComponent; }
    bool ShouldSerialize(Archive&) override { return true; }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(m_word); }

private:
    std::uint32_t m_word = 0;
};

class WordFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** out) override
    {
        auto* component = new WordComponent();
        const HRESULT result = component->QueryInterface(iid, out);
        component->Release();
        return result;
    }
};

void RegisterArchiveComponents()
{
    static bool done = false;
    if (done) return;
    done = true;
    static WordFactory factory;
    ServiceRegistry::Get()->Register(kWordComponent, &factory);
    EntityComponentClasses::Register(kWordComponent);
    RegisterKeyedObjectComponent();
    fuzzsupport::RegisterStoredKeyedAction();
    RegisterScriptComponentClass();
    EntityComponentClasses::Register(ScriptComponent::ClassId);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(entity_archive)(const std::uint8_t* data, std::size_t size)
{
    RegisterArchiveComponents();
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    auto* info = new EntityCreationInfo();
    info->Serialize(archive);
    WorldEntity entity;
    entity.SetCreationInfo(info);
    info->Release();
    entity.SerializeComponents(archive);
    entity.DetachAllComponents();
    return 0;
}
