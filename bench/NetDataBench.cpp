// Byte buffer reading and gzip table inflation.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/CCZipHelper.h"
#include "game/data/RmsUpdateData.h"
#include "net/ByteArray.h"

namespace {

// About 1 MB of table records: int32 count, then per record int32 id, int16,
// int8, a UTF-16 name, int32, skip count 2 and two extra bytes.
const std::string& recordList() {
    // Built on the first call and then shared. The benchmarks ask for it ahead of their loops, so
    // building it is not timed.
    static const std::string bytes = [] {
        ByteArray b(16);
        const int count = 28000;
        b.write_int(count);
        for (int i = 0; i < count; ++i) {
            b.write_int(i);
            b.write_short(static_cast<int16_t>(i % 300));
            b.write_byte(static_cast<int8_t>(i % 5));
            // The non-ASCII character makes each name need more than a plain ASCII conversion when
            // read.
            b.write_wstring("Item " + std::to_string(i) + " \xE5\x89\x91");
            b.write_int(i * 3);
            // This is a byte count, and the short written after it supplies those two bytes. The
            // reader skips by the count, so the two must agree.
            b.write_short(2);
            b.write_short(0);
        }
        return std::string(b.rd_ptr(), static_cast<size_t>(b.length()));
    }();
    return bytes;
}

// The fields are read in exactly the order and widths recordList() writes them; a change to one
// side has to be made in the other.
void BM_ByteArrayReadRecords(benchmark::State& state) {
    const std::string& bytes = recordList();
    ByteArray body(static_cast<unsigned>(bytes.size()));
    body.copy(bytes.data(), static_cast<int>(bytes.size()));
    for (auto _ : state) {
        // rd_ptr(n) moves the read position by n, so minus the bytes already consumed returns it
        // to the base.
        body.rd_ptr(-static_cast<int>(body.rd_ptr() - body.base()));  // back to the start
        int count = body.read_int();
        long sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += body.read_int();
            sum += body.read_short();
            sum += body.read_byte();
            std::string name = body.read_wstring();
            sum += static_cast<long>(name.size());
            sum += body.read_int();
            body.rd_skip(body.read_short());
        }
        // Keeps the compiler from dropping reads whose results are otherwise unused.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ByteArrayReadRecords)->Unit(benchmark::kMillisecond);

const size_t kInflatedSize = 1 << 20;

const std::string& gzipBody() {
    static const std::string gz = [] {
        std::string plain = recordList();
        // Cuts or pads the records to exactly 1048576 bytes, the length the benchmarks rely on.
        plain.resize(kInflatedSize, 'x');
        z_stream s;
        std::memset(&s, 0, sizeof s);
        // In zlib, 31 is a window of 15 bits plus 16 to ask for a gzip header and trailer.
        deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH has
        // room to complete.
        std::string out(deflateBound(&s, plain.size()) + 32, '\0');
        s.next_in = reinterpret_cast<Bytef*>(plain.data());
        s.avail_in = static_cast<uInt>(plain.size());
        s.next_out = reinterpret_cast<Bytef*>(out.data());
        s.avail_out = static_cast<uInt>(out.size());
        deflate(&s, Z_FINISH);
        // total_out is read while the stream is still open, and trims the buffer to the bytes
        // really written.
        out.resize(s.total_out);
        deflateEnd(&s);
        return out;
    }();
    return gz;
}

void BM_CheckFormatType1MB(benchmark::State& state) {
    const std::string& gz = gzipBody();
    // The entry carries the same id, 7009, that is passed to checkFormatType below.
    RmsUpdateData::forceInstance()->entries = {{7009, 1, "", 1}};
    ByteArray body(16);
    for (auto _ : state) {
        state.PauseTiming();
        // The call leaves the inflated bytes in body itself, so the gzip data has to be put back
        // before each iteration, with the timer paused.
        body.reuse();
        body.copy(gz.data(), static_cast<int>(gz.size()));
        state.ResumeTiming();
        bool ok = CCZipHelper::instance()->checkFormatType(7009, &body);
        benchmark::DoNotOptimize(ok);
    }
    // Checked once, on what the last iteration left behind.
    if (static_cast<size_t>(body.length()) != kInflatedSize) state.SkipWithError("not inflated");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kInflatedSize));
    CCZipHelper::freeInstance();
    RmsUpdateData::freeInstance();
}
BENCHMARK(BM_CheckFormatType1MB)->Unit(benchmark::kMillisecond);

// The same bytes through zlib alone, into a buffer that is already large enough.
void BM_PlainInflate1MB(benchmark::State& state) {
    const std::string& gz = gzipBody();
    // One byte more than the plain data, so the output space is never used up.
    std::vector<unsigned char> out(kInflatedSize + 1);
    for (auto _ : state) {
        z_stream s;
        std::memset(&s, 0, sizeof s);
        // Setting up and ending the stream are part of the timed work.
        inflateInit2(&s, 31);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
        s.avail_in = static_cast<uInt>(gz.size());
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        // All input and enough output space are given at once, so one call should reach the end of
        // the stream; any other result is reported as an error.
        int rc = inflate(&s, Z_NO_FLUSH);
        inflateEnd(&s);
        if (rc != Z_STREAM_END) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Counts inflated bytes, not compressed ones, as BM_CheckFormatType1MB does, so the two rates
    // can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kInflatedSize));
}
BENCHMARK(BM_PlainInflate1MB)->Unit(benchmark::kMillisecond);

}  // namespace
