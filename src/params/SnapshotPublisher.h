#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Hands immutable snapshots from writers (message thread, state restore thread) to
// readers on the audio thread.
//
// Readers take a snapshot without locking, allocating or freeing: they copy the shared
// pointer of the current holder, which a writer never frees while a read is in progress.
// Every snapshot ever published stays referenced by the publisher until no reader holds
// it any more, so a reader that drops the last view of a replaced snapshot never frees
// it: the next publication frees it, on the writer's thread.
template <typename T>
class SnapshotPublisher
{
public:
    SnapshotPublisher() = default;
    SnapshotPublisher (const SnapshotPublisher&) = delete;
    SnapshotPublisher& operator= (const SnapshotPublisher&) = delete;

    ~SnapshotPublisher() { delete current.load(); }

    // The current snapshot; empty before the first publication. Any thread.
    std::shared_ptr<const T> acquire() const noexcept
    {
        readers.fetch_add (1, std::memory_order_seq_cst);
        std::shared_ptr<const T> snapshot;
        if (const auto* holder = current.load (std::memory_order_seq_cst))
            snapshot = *holder;
        readers.fetch_sub (1, std::memory_order_seq_cst);
        return snapshot;
    }

    // Replaces the current snapshot and frees the replaced ones that nobody holds any
    // more. Never on the audio thread: it allocates, frees and may wait for readers.
    void publish (std::shared_ptr<const T> snapshot)
    {
        auto* fresh = new std::shared_ptr<const T> (std::move (snapshot));
        std::lock_guard<std::mutex> lock (writerMutex);
        auto* replaced = current.exchange (fresh, std::memory_order_seq_cst);

        // A read that started before the exchange may still be copying from `replaced`.
        while (readers.load (std::memory_order_seq_cst) != 0)
            std::this_thread::yield();

        if (replaced != nullptr)
        {
            retired.push_back (std::move (*replaced));
            delete replaced;
        }
        freeUnused();
    }

    // Replaced snapshots still held by some reader.
    std::size_t numRetained() const
    {
        std::lock_guard<std::mutex> lock (writerMutex);
        return retired.size();
    }

private:
    void freeUnused()
    {
        retired.erase (std::remove_if (retired.begin(), retired.end(),
                                       [] (const std::shared_ptr<const T>& s) {
                                           if (s.use_count() != 1)
                                               return false;
                                           // Pair with the last reader's release of its reference.
                                           std::atomic_thread_fence (std::memory_order_acquire);
                                           return true;
                                       }),
                       retired.end());
    }

    std::atomic<std::shared_ptr<const T>*> current { nullptr };
    mutable std::atomic<int> readers { 0 };
    mutable std::mutex writerMutex;
    std::vector<std::shared_ptr<const T>> retired;
};
