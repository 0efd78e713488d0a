#pragma once

#include <atomic>

// A setting that one thread writes and another reads as a single value, with no ordering
// against anything else: parameter callbacks store it, the audio thread loads it. Relaxed
// loads and stores compile to plain moves on x86, and the implicit conversions let the code
// that reads it stay as it was. Code that needs a consistent set of several values, or
// reads one in a per-sample loop, loads them once into locals.
template <typename T>
class RelaxedValue
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "a setting must be lock free");

    constexpr RelaxedValue (T initial = T {}) noexcept : value (initial) {}
    RelaxedValue (const RelaxedValue& other) noexcept : value (other.load()) {}

    RelaxedValue& operator= (const RelaxedValue& other) noexcept
    {
        store (other.load());
        return *this;
    }

    RelaxedValue& operator= (T newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    operator T() const noexcept { return load(); }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
