#pragma once

#include "params/WaveTables.h"
#include "shared/ThreadChecks.h"

#include <atomic>
#include <memory>
#include <vector>

// Live edits for a source's sounding voices. The editor posts an edit (message thread only);
// the audio thread takes it once, kind and payload together, at the start of every block, and
// so becomes the thread that audio-thread rules are checked against. An edit posted before the
// previous one was taken replaces it.
class LiveEditMailbox
{
public:
    LiveEditMailbox() = default;
    LiveEditMailbox (const LiveEditMailbox&) = delete;
    LiveEditMailbox& operator= (const LiveEditMailbox&) = delete;

    void post (int kind, std::shared_ptr<const Utilities::WFTables> payload);
    // The pending edit, null when there is none; notes the calling thread as the audio thread.
    std::shared_ptr<const Utilities::LiveEdit> take() noexcept;

    // The thread that took the last block's edit, or true before any block.
    bool isAudioThread() const noexcept { return audioThread.isCurrentOrUnknown(); }

private:
    // The pending live edit, null when there is none.
    std::atomic<std::shared_ptr<const Utilities::LiveEdit>> pending;
    // The posted edits the audio thread may still hold, kept on the message thread so that
    // the audio thread, which drops an edit once applied, does not free it.
    std::vector<std::shared_ptr<const Utilities::LiveEdit>> postedEdits;
    AudioThreadId audioThread;
};
