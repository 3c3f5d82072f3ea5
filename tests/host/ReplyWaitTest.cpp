#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "ReplyWait.h"

namespace {

using std::chrono::milliseconds;

// Requests on the way as a list of answers, one per question; the last
// answer repeats. Sleeping is counted, not done.
struct Wire {
    std::deque<int> answers;
    int asked = 0;
    milliseconds slept{0};
    std::vector<std::string> said;

    host::ReplyWait wait(milliseconds limit) {
        return host::ReplyWait(
            [this] {
                ++asked;
                const int n = answers.front();
                if (answers.size() > 1) answers.pop_front();
                return n;
            },
            limit, [this](milliseconds d) { slept += d; },
            [this](const std::string& s) { said.push_back(s); });
    }
};

TEST(ReplyWaitTest, WaitsUntilTheRepliesCameAndAtMostTheLimit) {
    Wire wire;
    host::ReplyWait wait = wire.wait(milliseconds(10));
    wire.answers = {0};
    EXPECT_TRUE(wait.afterFrame(1));  // nothing on the way: no wait
    EXPECT_EQ(wire.slept, milliseconds(0));

    wire.answers = {2, 2, 1, 0};
    EXPECT_TRUE(wait.afterFrame(2));
    EXPECT_EQ(wire.slept, milliseconds(3));

    // A request that does not come back: the limit once, said once.
    wire.slept = milliseconds(0);
    wire.answers = {1};
    EXPECT_FALSE(wait.afterFrame(3));
    EXPECT_EQ(wire.slept, milliseconds(10));
    EXPECT_FALSE(wait.afterFrame(4));
    EXPECT_EQ(wire.slept, milliseconds(10));
    ASSERT_EQ(wire.said.size(), 1u);
    EXPECT_EQ(wire.said[0],
              "host: frame 3: requests are still on the way after 10 ms; going on without waiting for them");

    // Once none is on the way, the next request is waited for again.
    wire.answers = {0};
    EXPECT_TRUE(wait.afterFrame(5));
    wire.answers = {1, 0};
    EXPECT_TRUE(wait.afterFrame(6));
    EXPECT_EQ(wire.slept, milliseconds(11));
    EXPECT_EQ(wire.said.size(), 1u);
}

}  // namespace
