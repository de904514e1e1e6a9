// SceneListAppender: appends to a list of scene objects during a walk that calls into the
// objects' kinds between appends.
//
// Buffer::Add loads the list's storage, count and capacity again after every such call (the
// call might have changed them, as far as the compiler knows), and the frame's walks append
// thousands of objects. The appender makes room for every element the walk may add once,
// then writes them straight to the list's slots and sets the count when it goes out of
// scope. The list's count stands still until then, so nothing may read or change the list
// during the walk: the kinds' calls reach only the objects, never the renderer's lists.
//
// Without the room (a failed growth) every element goes through Add, as before.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"

class SceneObject;

class SceneListAppender {
public:
    // Room for up to most elements beyond those the list holds.
    SceneListAppender(Buffer<SceneObject*>& list, std::uint32_t most) : m_list(list), m_count(list.Count())
    {
        const std::uint64_t wanted = std::uint64_t{m_count} + most;
        if (wanted <= Buffer<SceneObject*>::kCapacityMask &&
            (list.Capacity() >= wanted || list.SetCapacity(static_cast<std::uint32_t>(wanted))))
            m_slots = list.Data();
    }
    SceneListAppender(const SceneListAppender&) = delete;
    SceneListAppender& operator=(const SceneListAppender&) = delete;
    ~SceneListAppender()
    {
        if (m_slots != nullptr) m_list.Resize(m_count);
    }

    void Add(SceneObject* object)
    {
        if (m_slots != nullptr) {
            m_slots[m_count++] = object;
        } else {
            m_list.Add(object);
        }
    }

    // The list's count with the elements appended so far.
    std::uint32_t Count() const { return m_slots != nullptr ? m_count : m_list.Count(); }

private:
    Buffer<SceneObject*>& m_list;
    SceneObject** m_slots = nullptr;
    std::uint32_t m_count;
};
