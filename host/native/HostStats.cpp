#include "HostStats.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace host {

void RunStats::noteRss(Moment moment, long kb) {
    long& slot = rss_[static_cast<int>(moment)];
    if (slot < 0) slot = kb;
}

std::string RunStats::text() const {
    double median = 0, worst = 0;
    if (!frames_.empty()) {
        std::vector<double> sorted = frames_;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        worst = sorted.back();
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "frames %zu\nframe_median_ms %.3f\nframe_worst_ms %.3f\n"
                  "rss_start_kb %ld\nrss_login_kb %ld\nrss_end_kb %ld\n",
                  frames_.size(), median, worst, rss_[0], rss_[1], rss_[2]);
    return text;
}

bool RunStats::write(const std::string& path) const {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text();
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

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * (page / 1024) : -1;
}

}  // namespace host
