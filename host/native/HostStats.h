#pragma once
// The figures of a run (--stats): each frame's time, and the resident set
// at the start, after the login and at the end, written at the end as
// "key value" lines; the slowest frames with their number and what showed.
#include <cstddef>
#include <string>
#include <vector>

namespace host {

class RunStats {
public:
    enum class Moment { Start, Login, End };

    // Slowest frames listed, and the time a frame may take.
    static constexpr size_t kSlowestListed = 10;
    static constexpr double kFrameBudgetMs = 16;

    // A frame's wall time, the main thread's CPU time in it (negative:
    // unknown), and what showed in it (say the script's last shot and the
    // scene).
    void addFrame(double ms, double cpuMs = -1, const std::string& where = "");
    // Whether a frame of these times would be listed among the slowest, so
    // what showed in it is worth finding out.
    bool listed(double ms, double cpuMs) const;
    // The resident set in KiB at that moment (the first one given counts).
    void noteRss(Moment moment, long kb);
    bool hasRss(Moment moment) const { return rss_[static_cast<int>(moment)] >= 0; }

    // frames, frame_median_ms, frame_worst_ms, rss_start_kb, rss_login_kb,
    // rss_end_kb (-1: not reached or unknown), frames_per_second (of the
    // frames' own time), frames_over_16ms, frame_cpu_median_ms, then slow_N
    // for the slowest frames in wall time, slowest first: "ms frame N cpu ms
    // where", and slow_cpu_N for the slowest in CPU time, alike.
    std::string text() const;
    // text() to path, whole (a temporary file renamed over it).
    bool write(const std::string& path) const;

private:
    struct Slow {
        double ms;
        double cpuMs;
        size_t frame;  // from 1
        std::string where;
    };
    // Whether a frame of value v gets into the list ordered by key.
    static bool kept(const std::vector<Slow>& list, double v, double Slow::*key);

    std::vector<double> frames_, cpu_;
    // Keeps the slowest frames by `key`, slowest first.
    static void keepSlowest(std::vector<Slow>& list, const Slow& frame, double Slow::*key);
    static void listSlowest(std::string& out, const char* name, const std::vector<Slow>& list);

    std::vector<Slow> slowest_, slowestCpu_;
    long rss_[3] = {-1, -1, -1};
};

// The calling thread's CPU time so far, in ms; -1 when unknown.
double threadCpuMs();

// The process's resident set now, in KiB; -1 when unknown.
long residentKb();

}  // namespace host
