#include "host/ordered_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vantor::host {
namespace {

// Tasks that take longer the earlier they come, some of which fail, and
// many more of them than threads: whatever order they end in, their
// finishes and failures come back in the order they were added, every task
// runs exactly once, and no more run at once than asked for.
TEST(OrderedTasks, FinishesInTheOrderAddedWhateverEndsFirst) {
    for (const unsigned jobs : {1u, 2u, 3u}) {
        SCOPED_TRACE(jobs);
        constexpr int kTasks = 40;
        std::vector<std::string> seen;
        std::atomic<int> running = 0, mostRunning = 0, ran = 0;
        {
            OrderedTasks tasks(jobs, [&](const std::exception& failure) {
                seen.push_back(std::string("failed ") + failure.what());
            });
            for (int i = 0; i < kTasks; ++i) {
                tasks.add([&, i]() -> OrderedTasks::Finish {
                    const int now = ++running;
                    for (int most = mostRunning; now > most;) {
                        if (mostRunning.compare_exchange_weak(most, now)) break;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(50 * (kTasks - i)));
                    ++ran;
                    --running;
                    if (i % 7 == 3) throw std::runtime_error(std::to_string(i));
                    return [&seen, i] { seen.push_back(std::to_string(i)); };
                });
            }
            tasks.finishAll();
        }
        std::vector<std::string> expected;
        for (int i = 0; i < kTasks; ++i) {
            expected.push_back(i % 7 == 3 ? "failed " + std::to_string(i) : std::to_string(i));
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(ran, kTasks);
        EXPECT_LE(mostRunning, static_cast<int>(jobs));
    }
}

// Leaving early (an interruption thrown on the calling thread) still waits
// for every task handed in, since tasks refer to the caller's objects.
TEST(OrderedTasks, WaitsForEveryTaskWhenLeftEarly) {
    std::atomic<int> ran = 0;
    {
        OrderedTasks tasks(2, [](const std::exception&) {});
        for (int i = 0; i < 4; ++i) {
            tasks.add([&ran]() -> OrderedTasks::Finish {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ++ran;
                return [] {};
            });
        }
    }
    EXPECT_EQ(ran, 4);
}

}  // namespace
}  // namespace vantor::host
