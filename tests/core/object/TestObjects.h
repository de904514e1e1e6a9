// Small objects of the interface model for the object and registry tests: a widget that
// answers IID_Base and ITestWidget, and a class factory that makes widgets.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"

namespace objecttest {

class ITestWidget : public IUnknown {
public:
    static constexpr IID InterfaceId = MakeGuid(0x0B1EC7A1, 0x0001, 0x4000, 0x8000, 0x000000000001ull);
    virtual int GetValue() const = 0;
};

// An interface no test object answers.
class ITestOther : public IUnknown {
public:
    static constexpr IID InterfaceId = MakeGuid(0x0B1EC7A1, 0x0002, 0x4000, 0x8000, 0x000000000002ull);
};

// Counts its references atomically; reports its destruction through a flag the test owns.
class TestWidget final : public ITestWidget {
public:
    explicit TestWidget(int value = 0, bool* destroyed = nullptr, HRESULT refusal = E_NOINTERFACE)
        : m_value(value), m_destroyed(destroyed), m_refusal(refusal)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (iid == IID_Base || iid == ITestWidget::InterfaceId) {
            AddRef();
            *out = static_cast<ITestWidget*>(this);
            return S_OK;
        }
        *out = nullptr;
        return m_refusal;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    int GetValue() const override { return m_value; }
    std::uint32_t Refs() const { return m_refs.load(); }

private:
    ~TestWidget() override
    {
        if (m_destroyed != nullptr)
            *m_destroyed = true;
    }

    std::atomic<std::uint32_t> m_refs{1};
    int m_value;
    bool* m_destroyed;
    HRESULT m_refusal;
};

// Makes TestWidgets with the given value; fails with a chosen code when asked to.
class TestWidgetFactory final : public IClassFactory {
public:
    explicit TestWidgetFactory(int value, HRESULT failure = S_OK) : m_value(value), m_failure(failure) {}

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
        *out = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        if (FAILED(m_failure))
            return m_failure;
        TestWidget* widget = new TestWidget(m_value);
        const HRESULT hr = widget->QueryInterface(iid, out);
        widget->Release();
        return hr;
    }
    std::uint32_t Refs() const { return m_refs.load(); }

private:
    ~TestWidgetFactory() override = default;

    std::atomic<std::uint32_t> m_refs{1};
    int m_value;
    HRESULT m_failure;
};

} // namespace objecttest
