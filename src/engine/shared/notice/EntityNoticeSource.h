// How the notice system reaches an entity's notice source.
//
// An entity raises its own notices through the `NoticeSource` embedded in its notice-source
// component (entity component type 19). The notice system needs only two things of that
// component: its source, and a way to give back the reference that `GetNoticeSource` took.
// The entity side installs a `NoticeSourceLookup` that answers for every entity; until one is
// installed (and for a null entity, or an entity without the component) there is no source,
// so per-source wrappers and fire functions answer false.
//
// Main thread only.
#pragma once

#include <utility>

class Entity;
class NoticeSource;

class INoticeSourceComponent {
public:
    virtual NoticeSource& GetNoticeSourceMember() noexcept = 0;
    // Gives back the reference the lookup added.
    virtual void Release() noexcept = 0;

protected:
    ~INoticeSourceComponent() = default;
};

class NoticeSourceLookup {
public:
    // The entity's component with a reference added, or null.
    virtual INoticeSourceComponent* FindNoticeSourceComponent(Entity* entity) = 0;

protected:
    ~NoticeSourceLookup() = default;
};

// Installs the lookup (not owned).
void SetNoticeSourceLookup(NoticeSourceLookup* lookup) noexcept;
NoticeSourceLookup* GetNoticeSourceLookup() noexcept;
// Uninstalls `lookup` when it is the installed one; another lookup stays.
void ClearNoticeSourceLookup(const NoticeSourceLookup* lookup) noexcept;

// Holds one reference on a notice-source component and gives it back when destroyed.
class NoticeSourceHolder {
public:
    NoticeSourceHolder() noexcept = default;
    explicit NoticeSourceHolder(INoticeSourceComponent* component) noexcept : m_component(component) {}
    ~NoticeSourceHolder()
    {
        if (m_component != nullptr) {
            m_component->Release();
        }
    }
    NoticeSourceHolder(NoticeSourceHolder&& other) noexcept : m_component(std::exchange(other.m_component, nullptr)) {}
    NoticeSourceHolder& operator=(NoticeSourceHolder&&) = delete;
    NoticeSourceHolder(const NoticeSourceHolder&) = delete;
    NoticeSourceHolder& operator=(const NoticeSourceHolder&) = delete;

    explicit operator bool() const noexcept { return m_component != nullptr; }
    NoticeSource* operator->() const noexcept { return &m_component->GetNoticeSourceMember(); }
    NoticeSource& operator*() const noexcept { return m_component->GetNoticeSourceMember(); }

private:
    INoticeSourceComponent* m_component = nullptr;
};

// The entity's notice source; empty for a null entity, an entity without the component, or
// while no lookup is installed.
NoticeSourceHolder GetNoticeSource(Entity* entity);
