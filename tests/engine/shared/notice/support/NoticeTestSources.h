// NoticeTestSources: the global notice source and fake entities with notice sources, for tests.
//
// While it lives, a global notice source exists (it can be destroyed early with
// DestroyGlobal) and every non-null entity pointer has a fake notice-source component,
// created on first use, unless the test took it away with RemoveNoticeSource. The fake
// component counts the references the lookup hands out, so tests can see them given back.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "engine/shared/notice/EntityNoticeSource.h"
#include "engine/shared/notice/GlobalNoticeSource.h"

class TestGlobalNoticeSource final : public GlobalNoticeSource {};

class FakeNoticeSourceComponent final : public INoticeSourceComponent {
public:
    NoticeSource& GetNoticeSourceMember() noexcept override { return source; }
    void Release() noexcept override { --references; }

    NoticeSource source;
    int references = 0; // handed out and not yet given back
};

class NoticeTestSources final : public NoticeSourceLookup {
public:
    NoticeTestSources() : m_global(std::make_unique<TestGlobalNoticeSource>()) { SetNoticeSourceLookup(this); }
    ~NoticeTestSources() { ClearNoticeSourceLookup(this); }
    NoticeTestSources(const NoticeTestSources&) = delete;
    NoticeTestSources& operator=(const NoticeTestSources&) = delete;

    INoticeSourceComponent* FindNoticeSourceComponent(Entity* entity) override
    {
        if (entity == nullptr || m_without.count(entity) != 0) {
            return nullptr;
        }
        FakeNoticeSourceComponent& component = Component(entity);
        ++component.references;
        return &component;
    }

    FakeNoticeSourceComponent& Component(Entity* entity)
    {
        std::unique_ptr<FakeNoticeSourceComponent>& slot = m_components[entity];
        if (slot == nullptr) {
            slot = std::make_unique<FakeNoticeSourceComponent>();
        }
        return *slot;
    }

    // Destroys the entity's component (tearing its source down); the entity has none afterwards.
    void RemoveNoticeSource(Entity* entity)
    {
        m_components.erase(entity);
        m_without.insert(entity);
    }

    NoticeSource* Global() { return m_global != nullptr ? &m_global->GetNoticeSource() : nullptr; }
    void DestroyGlobal() { m_global.reset(); }

private:
    std::unique_ptr<TestGlobalNoticeSource> m_global;
    std::map<Entity*, std::unique_ptr<FakeNoticeSourceComponent>> m_components;
    std::set<Entity*> m_without;
};

// Distinct entity pointers for tests: never dereferenced, only compared.
inline Entity* FakeNoticeEntity(int index)
{
    static char storage[16];
    return reinterpret_cast<Entity*>(&storage[index]);
}
