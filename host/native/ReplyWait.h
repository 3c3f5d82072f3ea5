#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace host {

// The fast loop's wait for replies. After a frame, while requests are on the
// way, the host waits for them in real time, at most `limit`: past it, it
// says so and waits no more until none is on the way again (so a request
// that hangs costs the limit once, not once a frame).
class ReplyWait {
public:
    using Count = std::function<int()>;
    using Sleep = std::function<void(std::chrono::milliseconds)>;
    using Say = std::function<void(const std::string&)>;

    static constexpr std::chrono::milliseconds kStep{1};

    ReplyWait(Count onTheWay, std::chrono::milliseconds limit, Sleep sleep, Say say);

    // Waits after the given frame; answers false when it gave up (or had
    // given up before) with requests still on the way.
    bool afterFrame(long frame);

private:
    Count onTheWay_;
    std::chrono::milliseconds limit_;
    Sleep sleep_;
    Say say_;
    bool gaveUp_ = false;
};

}  // namespace host
