// The OS layer's helper thread: its work runs beside the caller's, and has ended when Join
// returns or the Thread is gone.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/os.h"

namespace glossmill {
namespace {

struct Shared {
    std::atomic<bool> go{false};
    bool sawGo = false;
    int result = 0;
};

// Waits (some seconds at most) for the caller, which lets it go only after Start has returned.
void WaitForTheCaller(void* context) {
    auto& shared = *static_cast<Shared*>(context);
    for (int i = 0; i < 5000 && !shared.go.load(); ++i) os::SleepMilliseconds(1);
    shared.sawGo = shared.go.load();
    shared.result = 42;
}

TEST(Thread, WorkRunsBesideTheCallerAndHasEndedWhenJoinReturns) {
    Shared shared;
    os::Thread thread;
    ASSERT_TRUE(thread.Start(WaitForTheCaller, &shared));
    EXPECT_TRUE(thread.Running());
    EXPECT_FALSE(thread.Start(WaitForTheCaller, &shared)) << "one work per thread at a time";
    os::YieldThread();
    shared.go = true;
    thread.Join();
    EXPECT_FALSE(thread.Running());
    EXPECT_TRUE(shared.sawGo);
    EXPECT_EQ(shared.result, 42);
    thread.Join();  // a second join does nothing
}

TEST(Thread, DestroyingAThreadWaitsForItsWork) {
    int late = 0;
    {
        os::Thread thread;
        ASSERT_TRUE(thread.Start(
            [](void* context) {
                os::SleepMilliseconds(20);
                *static_cast<int*>(context) = 7;
            },
            &late));
    }
    EXPECT_EQ(late, 7);
}

}  // namespace
}  // namespace glossmill
