#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The list of subscriber callbacks of a multi-subscriber parameter.
//
// Panels add and remove entries on the message thread while the host may change the
// parameter on its own thread (in the LV2 plug-in the audio thread). Walking the list
// therefore takes no lock and allocates nothing: entries are linked through atomic
// pointers, and a removal unlinks its entry and then waits until no walk that could
// still hold it is in progress before destroying it. Writers serialise among
// themselves; only they ever wait.
template <typename T>
class CallbackList
{
public:
    using Function = std::function<void (T)>;

    CallbackList() = default;
    CallbackList (const CallbackList&) = delete;
    CallbackList& operator= (const CallbackList&) = delete;

    ~CallbackList()
    {
        auto* entry = head.load();
        while (entry != nullptr)
        {
            auto* next = entry->next.load();
            delete entry;
            entry = next;
        }
    }

    // Inserts at the front, so the entry added last runs first. Returns a remover
    // that erases exactly this entry.
    std::function<void()> add (Function&& fn)
    {
        auto* entry = new Entry { std::move (fn) };
        {
            std::lock_guard<std::mutex> lock (writerMutex);
            entry->next.store (head.load (std::memory_order_relaxed), std::memory_order_relaxed);
            head.store (entry, std::memory_order_release);
        }
        return [this, entry] { remove (entry); };
    }

    void callAll (T value) const
    {
        walkers.fetch_add (1, std::memory_order_seq_cst);
        for (auto* entry = head.load (std::memory_order_seq_cst); entry != nullptr;
             entry = entry->next.load (std::memory_order_seq_cst))
        {
            if (! entry->removed.load (std::memory_order_seq_cst))
                entry->fn (value);
        }
        walkers.fetch_sub (1, std::memory_order_seq_cst);
    }

    bool isEmpty() const { return head.load() == nullptr; }

    int size() const
    {
        int n = 0;
        for (auto* e = head.load(); e != nullptr; e = e->next.load())
            ++n;
        return n;
    }

private:
    struct Entry
    {
        Function fn;
        std::atomic<Entry*> next { nullptr };
        std::atomic<bool> removed { false };
    };

    void remove (Entry* entry)
    {
        {
            std::lock_guard<std::mutex> lock (writerMutex);
            entry->removed.store (true, std::memory_order_seq_cst);

            std::atomic<Entry*>* link = &head;
            while (link->load() != nullptr && link->load() != entry)
                link = &link->load()->next;

            if (link->load() == entry)
                link->store (entry->next.load(), std::memory_order_seq_cst);
        }

        // A walk that started before the unlink may still stand on the entry.
        while (walkers.load (std::memory_order_seq_cst) != 0)
            std::this_thread::yield();

        delete entry;
    }

    std::atomic<Entry*> head { nullptr };
    mutable std::atomic<int> walkers { 0 };
    std::mutex writerMutex;
};
