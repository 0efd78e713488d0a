#pragma once

#include <chrono>

// How long a test waits for what it expects before it takes the wait for a hang. A busy
// machine can stall any thread for many seconds, so a shorter wait would fail a test on the
// machine's load rather than on a fault; a wait that ends as soon as what it waits for
// comes costs nothing more on a pass. The shell tests and scripts read the number of seconds
// from the next line as it stands (scripts/waiting.sh).
constexpr int hangLimitSeconds = 60;
constexpr std::chrono::milliseconds hangLimit { std::chrono::seconds (hangLimitSeconds) };
