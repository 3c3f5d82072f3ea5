/*
 * Gathers a run's frame times and memory readings and renders them as text. Each addFrame call
 * stores the times for the medians and offers the frame to two short ranked lists, one by wall
 * time and one by CPU time; text computes the figures from these, and write puts them in a file.
 * The two free functions at the end read CPU time and resident memory from the system. A negative
 * reading means unknown throughout.
 */
#include "HostStats.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace host {

namespace {

// Takes a copy because it sorts, and the caller's values must stay in frame order. An even count
// averages the middle two: 10, 20, 30 and 40 give 25.
double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

void RunStats::addFrame(double ms, double cpuMs, const std::string& where) {
    frames_.push_back(ms);
    if (cpuMs >= 0) cpu_.push_back(cpuMs);
    // The push above has already counted this frame, so the size is its number from 1.
    const Slow frame{ms, cpuMs, frames_.size(), where};
    keepSlowest(slowest_, frame, &Slow::ms);
    if (cpuMs >= 0) keepSlowest(slowestCpu_, frame, &Slow::cpuMs);
}

bool RunStats::kept(const std::vector<Slow>& list, double v, double Slow::*key) {
    // A full list takes only a strictly larger value: with 20 ms in last place, another 20 is
    // refused and 20.1 gets in. The size test comes first, so back() is not called on an empty
    // list.
    return list.size() < kSlowestListed || v > list.back().*key;
}

// Ask before addFrame, with the same times; afterwards the frame itself may already hold a place.
bool RunStats::listed(double ms, double cpuMs) const {
    return kept(slowest_, ms, &Slow::ms) || (cpuMs >= 0 && kept(slowestCpu_, cpuMs, &Slow::cpuMs));
}

void RunStats::keepSlowest(std::vector<Slow>& list, const Slow& frame, double Slow::*key) {
    const double v = frame.*key;
    if (!kept(list, v, key)) return;
    // The list runs downwards, so the comparison is reversed and finds the first smaller entry.
    // Equal times go behind earlier ones: 20 enters 30, 20, 10 just before the 10.
    auto at = std::upper_bound(list.begin(), list.end(), v, [key](double x, const Slow& s) { return x > s.*key; });
    list.insert(at, frame);
    if (list.size() > kSlowestListed) list.pop_back();
}

void RunStats::listSlowest(std::string& out, const char* name, const std::vector<Slow>& list) {
    char text[96];
    for (size_t i = 0; i < list.size(); ++i) {
        std::snprintf(text, sizeof text, "%s_%zu %.3f frame %zu", name, i + 1, list[i].ms, list[i].frame);
        out += text;
        // Both lists print wall time first, so the slow_cpu lines are ordered by their cpu figure.
        if (list[i].cpuMs >= 0) {
            std::snprintf(text, sizeof text, " cpu %.3f", list[i].cpuMs);
            out += text;
        }
        // Appended directly, since its length is open and the buffer is fixed.
        if (!list[i].where.empty()) out += " " + list[i].where;
        out += "\n";
    }
}

void RunStats::noteRss(Moment moment, long kb) {
    long& slot = rss_[static_cast<int>(moment)];
    // A failed reading of -1 leaves the slot open for a later one.
    if (slot < 0) slot = kb;
}

std::string RunStats::text() const {
    double median = 0, worst = 0, total = 0;
    size_t over = 0;
    for (double ms : frames_) {
        total += ms;
        // Adds 1 when the comparison holds; a frame of exactly 16 ms is not counted.
        over += ms > kFrameBudgetMs;
    }
    if (!frames_.empty()) {
        median = medianOf(frames_);
        worst = *std::max_element(frames_.begin(), frames_.end());
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "frames %zu\nframe_median_ms %.3f\nframe_worst_ms %.3f\n"
                  "rss_start_kb %ld\nrss_login_kb %ld\nrss_end_kb %ld\n",
                  frames_.size(), median, worst, rss_[0], rss_[1], rss_[2]);
    std::string out = text;
    // The rate comes from the summed frame times: 3 frames in 60 ms give 50.0. With no time
    // recorded it is 0, which avoids a division by zero.
    std::snprintf(text, sizeof text, "frames_per_second %.1f\nframes_over_16ms %zu\nframe_cpu_median_ms %.3f\n",
                  total > 0 ? 1000.0 * static_cast<double>(frames_.size()) / total : 0.0, over, medianOf(cpu_));
    out += text;
    listSlowest(out, "slow", slowest_);
    listSlowest(out, "slow_cpu", slowestCpu_);
    return out;
}

bool RunStats::write(const std::string& path) const {
    // Next to the target, so the rename stays within one folder and replaces an older file in a
    // single step.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text();
        // Buffered data may fail only when it is written out, so the flush comes before the test.
        // The block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}

// A running total, so the cost of a frame is the difference of two readings taken on the same
// thread.
double threadCpuMs() {
    timespec t{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return -1;
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first two fields are total and resident size in pages. With 4096-byte pages, 1000
    // resident pages give 4000 KiB.
    if (!(statm >> pages >> resident)) return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * (page / 1024) : -1;
}

}  // namespace host
