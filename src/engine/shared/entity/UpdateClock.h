// UpdateClock: drives EntityComponent::Update of a set of clients at a fixed step.
//
// Its owner calls Advance once per frame; the clock works out the simulated time due, ticks
// its clients in whole steps (fixed-step mode) or in one step of the whole due time, skips
// time beyond the maximum lag, and keeps an interpolation factor in [0, 1] between the last
// two ticks. Clients added or removed while a tick runs take effect after it (a removed
// client not yet reached gets no further Update in that tick). The clock holds no
// references on its clients. Main thread only.
//
// The reference-counted form (Create) is the service the animation system registers under
// {A8E827B2-EEAE-4362-B56E-CE14B33AAD0D}.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/object/Interface.h"

class EntityComponent;

class UpdateClock : public IUnknown {
public:
    // {B59E757D-6AF4-479B-B885-D07251FF0DB5}
    static constexpr IID InterfaceId = MakeGuid(0xB59E757D, 0x6AF4, 0x479B, 0xB885, 0xD07251FF0DB5ull);

    // The plain form: a step in seconds, a maximum lag and the fixed-step mode.
    UpdateClock(float step, float maxLag, bool fixedStep);
    // The reference-counted form: step 1 / rate, not in fixed-step mode, one reference.
    static UpdateClock* Create(float rate, float maxLag);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    virtual void Advance();
    virtual void AddClient(EntityComponent* client);
    virtual void RemoveClient(EntityComponent* client);
    virtual std::uint32_t GetClientCount() const { return m_clients.Count(); }
    virtual float GetStep() const { return m_step; }
    virtual float GetInterpolation() const { return m_interpolation; }
    virtual double GetNextTickTime() const { return m_nextTickTime; }
    virtual double GetLastAdvanceTime() const { return m_lastAdvanceTime; }
    // The program's global clock in seconds.
    virtual double GetTime();
    virtual void Tick(float seconds);
    virtual void Skip(float) {}
    virtual std::uint32_t Reserved() { return 0; }

    ~UpdateClock() override = default;

private:
    using ClientSet = HashTable<HashSetNode<EntityComponent*>>;

    float m_step;
    bool m_fixedStep;
    float m_maxLag;
    double m_lastTickTime = 0.0;
    double m_nextTickTime = 0.0;
    double m_lastAdvanceTime = 0.0;
    float m_interpolation = 0.0f;
    bool m_ticking = false;
    ClientSet m_clients{23};
    ClientSet m_pendingAdditions{23};
    ClientSet m_pendingRemovals{23};
    std::uint32_t m_refCount = 1;
};

// The process-wide table where components publish one object per key {category, value};
// the table holds no references of its own.
class SharedComponentObjects {
public:
    struct Key {
        std::uint32_t category = 0;
        std::uint32_t value = 0;
    };

    // E_FAIL when the key is present (the first entry stays).
    static HRESULT Register(const Key& key, IUnknown* object);
    // S_FALSE when absent; otherwise the entry goes and the result is S_OK when it held this
    // object, E_FAIL when it held another.
    static HRESULT Unregister(const Key& key, IUnknown* object);
    // The object with a reference added, or E_FAIL.
    static HRESULT Acquire(const Key& key, IUnknown** out);
    // The object without a reference, or null.
    static IUnknown* Find(const Key& key);
    static void ResetForTesting();
};
