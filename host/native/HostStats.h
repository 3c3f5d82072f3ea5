#pragma once
// The figures of a run (--stats): each frame's time, and the resident set
// at the start, after the login and at the end, written at the end as
// "key value" lines.
#include <string>
#include <vector>

namespace host {

class RunStats {
public:
    enum class Moment { Start, Login, End };

    void addFrame(double ms) { frames_.push_back(ms); }
    // The resident set in KiB at that moment (the first one given counts).
    void noteRss(Moment moment, long kb);
    bool hasRss(Moment moment) const { return rss_[static_cast<int>(moment)] >= 0; }

    // frames, frame_median_ms, frame_worst_ms, rss_start_kb, rss_login_kb,
    // rss_end_kb (-1: not reached or unknown).
    std::string text() const;
    // text() to path, whole (a temporary file renamed over it).
    bool write(const std::string& path) const;

private:
    std::vector<double> frames_;
    long rss_[3] = {-1, -1, -1};
};

// The process's resident set now, in KiB; -1 when unknown.
long residentKb();

}  // namespace host
