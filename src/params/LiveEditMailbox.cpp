#include "params/LiveEditMailbox.h"

void LiveEditMailbox::post (int kind, std::shared_ptr<const Utilities::WFTables> payload)
{
    auto edit = std::make_shared<const Utilities::LiveEdit> (kind, std::move (payload));
    // Every edit stays here until the audio thread, which takes it and drops it once applied,
    // has let it go: then only this list holds it, and it is freed here, never there. Edits
    // that follow fast (external drawing) can still be on their way when the next one comes.
    std::erase_if (postedEdits, [] (const auto& posted) { return posted.use_count() == 1; });
    postedEdits.push_back (edit);
    pending.store (std::move (edit));
}

std::shared_ptr<const Utilities::LiveEdit> LiveEditMailbox::take() noexcept
{
    audioThread.noteCurrentThread();
    return pending.exchange (nullptr);
}
