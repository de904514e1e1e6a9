// A read-only view of a whole file.
//
// Open maps the file named by the path (found regardless of case, "\" accepted) read-only
// and shared; the view stays valid and unchanged for the object's life even if the file is
// replaced by rename. An empty file opens with a null view of size 0. Not copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { Close(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file cannot be opened, is not a regular file or cannot be mapped.
    bool Open(std::string_view path);
    void Close();

    bool IsOpen() const { return m_open; }
    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_open = false;
};

} // namespace platform
