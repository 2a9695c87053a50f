#pragma once
#include "hugepages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// A growable array of trivially copyable values for the table's columns.
//
// It grows with realloc: a large block is remapped by the kernel instead of
// copied into fresh memory, so a column of a million cells is not written and
// faulted in twice while it is read. Appending a short run of bytes copies it
// inline, without a call per cell.
template<typename T>
class GrowBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowBuffer() = default;
    GrowBuffer(const GrowBuffer &other) { assign(other.m_data, other.m_size); }
    GrowBuffer(GrowBuffer &&other) noexcept
        : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    GrowBuffer &operator=(const GrowBuffer &other)
    {
        if (this != &other)
            assign(other.m_data, other.m_size);
        return *this;
    }
    GrowBuffer &operator=(GrowBuffer &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~GrowBuffer() { std::free(m_data); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    const T *data() const { return m_data; }
    T *data() { return m_data; }
    const T &operator[](size_t i) const { return m_data[i]; }
    const T &back() const { return m_data[m_size - 1]; }

    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }

    void append(const T *values, size_t n)
    {
        if (m_capacity - m_size < n)
            grow(m_size + n);
        copy(m_data + m_size, values, n);
        m_size += n;
    }

    // Shrinks to n values, or grows to n filling the new ones with value.
    void resize(size_t n, T value = T())
    {
        if (n > m_capacity)
            grow(n);
        std::fill(m_data + std::min(m_size, n), m_data + n, value);
        m_size = n;
    }

    // Exactly n values whose contents are not set, for a reader that writes
    // every one of them itself (from several threads at once): the values
    // held before are dropped and nothing is filled, so no page is touched
    // here, and a large block is all in huge pages (hugepages.h).
    void resizeForOverwrite(size_t n)
    {
        if (n != m_capacity) {
            std::free(m_data);
            m_data = nullptr;
            m_size = m_capacity = 0;
            if (n != 0) {
                m_data = static_cast<T *>(allocateInHugePages(n * sizeof(T)));
                if (!m_data)
                    throw std::bad_alloc();
                m_capacity = n;
            }
        }
        m_size = n;
    }

    void reserve(size_t n)
    {
        if (n > m_capacity)
            reallocate(n);
    }

    void shrink_to_fit()
    {
        if (m_capacity > m_size)
            reallocate(m_size);
    }

private:
    static void copy(T *to, const T *from, size_t n)
    {
        if constexpr (sizeof(T) == 1) {
            // Cells are a few bytes: two overlapping moves cover 4 to 16.
            char *d = reinterpret_cast<char *>(to);
            const char *s = reinterpret_cast<const char *>(from);
            if (n >= 8 && n <= 16) {
                uint64_t head, tail;
                std::memcpy(&head, s, 8);
                std::memcpy(&tail, s + n - 8, 8);
                std::memcpy(d, &head, 8);
                std::memcpy(d + n - 8, &tail, 8);
                return;
            }
            if (n >= 4 && n < 8) {
                uint32_t head, tail;
                std::memcpy(&head, s, 4);
                std::memcpy(&tail, s + n - 4, 4);
                std::memcpy(d, &head, 4);
                std::memcpy(d + n - 4, &tail, 4);
                return;
            }
        }
        if (n)
            std::memcpy(to, from, n * sizeof(T));
    }

    void grow(size_t needed) { reallocate(std::max({needed, m_capacity * 2, size_t(64) / sizeof(T)})); }

    void reallocate(size_t capacity)
    {
        if (capacity == 0) {
            std::free(m_data);
            m_data = nullptr;
        } else {
            T *data = static_cast<T *>(std::realloc(m_data, capacity * sizeof(T)));
            if (!data)
                throw std::bad_alloc();
            m_data = data;
        }
        m_capacity = capacity;
    }

    void assign(const T *values, size_t n)
    {
        m_size = 0;
        if (m_capacity < n)
            reallocate(n);
        copy(m_data, values, n);
        m_size = n;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
