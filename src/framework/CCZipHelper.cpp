/*
 * Swaps a zipped table body for its inflated bytes. checkFormatType asks the installed query about
 * the table, has gzdecompress inflate into the work buffer, doubles that buffer while the answer
 * is -2, and touches the body only after success. The query is held outside the instance, so
 * freeInstance drops the buffer but keeps the query.
 */
#include "framework/CCZipHelper.h"

#include <zlib.h>

#include <climits>
#include <cstring>

#include "engine/base/Log.h"
#include "net/ByteArray.h"

namespace {
CCZipHelper* g_zipHelper = nullptr;
CCZipHelper::ZippedQuery g_zipped = nullptr;
}  // namespace

CCZipHelper::CCZipHelper() : work_(kStartSize, 0) {}

CCZipHelper* CCZipHelper::instance() {
    if (!g_zipHelper) g_zipHelper = new CCZipHelper();
    return g_zipHelper;
}

void CCZipHelper::freeInstance() {
    delete g_zipHelper;
    g_zipHelper = nullptr;
}

void CCZipHelper::setZippedQuery(ZippedQuery query) { g_zipped = query; }

int CCZipHelper::gzdecompress(const unsigned char* in, unsigned long inLength, unsigned char* out,
                              unsigned long* outLength) {
    // zlib counts in uInt, so a longer input is refused rather than cut, while a larger output
    // room is merely capped.
    if (!in || !out || !outLength || inLength > UINT_MAX) return -1;
    unsigned long room = *outLength > UINT_MAX ? UINT_MAX : *outLength;

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, 31) != Z_OK) return -1;  // gzip wrapper
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(room);
    int rc = inflate(&stream, Z_NO_FLUSH);
    unsigned long produced = stream.total_out;
    // Released before rc is judged, so every result below shares this one cleanup.
    if (inflateEnd(&stream) != Z_OK) return -1;

    if (rc == Z_STREAM_END) {
        // The output must stay strictly smaller than the buffer.
        if (produced >= room) return -2;
        *outLength = produced;
        return 0;
    }
    // Out of room before the end of the stream: a larger buffer may do.
    if ((rc == Z_OK || rc == Z_BUF_ERROR) && produced >= room) return -2;
    // Corrupt, or the input ran out before the stream ended.
    return -1;
}

bool CCZipHelper::checkFormatType(int tableId, ByteArray* body) {
    if (!body) return true;
    if (!g_zipped || !g_zipped(tableId)) return true;

    const unsigned char* in = reinterpret_cast<const unsigned char*>(body->rd_ptr());
    unsigned long inLength = static_cast<unsigned long>(body->length());
    unsigned long outLength = 0;
    int rc;
    for (;;) {
        // gzdecompress reads outLength as the room and restarts from the first input byte on each
        // try. A body of exactly 16384 bytes gets -2 in the starting buffer and fits after one
        // doubling.
        outLength = work_.size();
        rc = gzdecompress(in, inLength, work_.data(), &outLength);
        if (rc != -2 || work_.size() > kLastDoubling) break;
        work_.resize(work_.size() * 2, 0);
    }
    if (rc != 0) {
        engine::logWarn("table %d: the compressed body cannot be inflated (%s); kept as received", tableId,
                        rc == -2 ? "larger than 16 MB" : "corrupt or incomplete");
        return false;
    }
    // The output lies in work_, not in the body, so the old content can be dropped now.
    body->reuse();
    body->copy(reinterpret_cast<const char*>(work_.data()), static_cast<int>(outLength));
    std::memset(work_.data(), 0, outLength);
    return true;
}
