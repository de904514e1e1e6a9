// The child bindings of the keyed text (class 0x1000002D): its layout names the children it
// fills in one record-valued property, 0x10000D0C, read by sixteen binders. Each binder keeps
// the child it finds (null when absent or of another class) and the numbers of its sub-record;
// the element is complete (state bit 0x100) only when every binder succeeded. A DataID value
// (0x10000319) applied before that, or before a local player exists, waits as pending (0x200)
// and is handed back once the bindings complete or the player logs in. The element that owns
// this object does the showing. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyValue.h"

class UIElement;

class KeyedTextBindings {
public:
    static constexpr PropertyID kBindings = 0x10000D0C;
    static constexpr PropertyID kDataId = 0x10000319;
    static constexpr PropertyID kLayoutFlag = 0x100026CF;
    static constexpr PropertyID kDisplayFloat = 0x100014A5;
    static constexpr std::uint16_t kComplete = 0x100, kPending = 0x200;
    static constexpr std::size_t kBinderCount = 16;

    struct Binding {
        UIElement* child = nullptr;
        std::array<std::uint32_t, 3> values{};
    };

    // Runs all sixteen binders (each one even after an earlier one failed) when the value is
    // the bindings property; sets or clears the complete bit and answers whether all succeeded.
    bool BindChildren(UIElement& owner, const PropertyValue& record);
    // The DataID to show, or nothing: a value that comes too early is kept pending (the owner
    // keeps the value itself as its own 0x10000319); a value of another type only clears pending.
    std::optional<DID> ApplyDataId(const PropertyValue& value);
    // After the bindings or a login: the owner's own 0x10000319 when one is pending and may now
    // be applied.
    std::optional<DID> TakePending(const UIElement& owner);

    // The keyed text's own handling of a property, after its base's: the DataID, the bindings
    // (and a pending DataID they release) or the display float; the DataID to show, if any.
    std::optional<DID> ApplyProperty(UIElement& owner, const PropertyValue& value);
    // At login: the pending DataID, when the bindings are complete.
    std::optional<DID> OnLoginFinished(const UIElement& owner) { return TakePending(owner); }

    const Binding& Get(std::size_t binder) const { return m_bindings[binder]; }
    std::uint16_t GetState() const { return m_state; }
    bool IsComplete() const { return (m_state & kComplete) != 0; }
    bool IsPending() const { return (m_state & kPending) != 0; }
    bool GetLayoutFlag() const { return m_layoutFlag; }
    // -1.0 until the layout or a caller applies a float 0x100014A5.
    float GetDisplayFloat() const { return m_displayFloat; }

private:
    std::array<Binding, kBinderCount> m_bindings{};
    std::uint16_t m_state = 0;
    bool m_layoutFlag = false;
    float m_displayFloat = -1.0f;
};
