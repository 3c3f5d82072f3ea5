#pragma once
#include <vector>

class ByteArray;

// Inflates gzip-compressed configuration-table bodies in place. Keeps one
// work buffer between calls: it starts at 16 KB, doubles when an inflated
// body does not fit (up to 16 MB) and never shrinks. Main thread only.
class CCZipHelper {
public:
    static CCZipHelper* instance();
    static void freeInstance();

    // Whether the configuration-table version list marks a table as zipped.
    // The list installs it when it is made; until then no table is zipped.
    using ZippedQuery = bool (*)(int tableId);
    static void setZippedQuery(ZippedQuery query);

    // When the version list marks the table as zipped, replaces the body's
    // unread bytes by their inflation (read position 0). A body that is not
    // a complete gzip stream, or that inflates to more than 16 MB, is left
    // exactly as it was and false is answered. True otherwise, also when
    // nothing had to be done. A null body: nothing, true.
    bool checkFormatType(int tableId, ByteArray* body);

    // Inflates one whole gzip stream from in into out (*outLength bytes).
    // 0 with *outLength set to the inflated size; -2 when the output does not
    // fit strictly inside out; -1 for a stream that is corrupt or ends early.
    static int gzdecompress(const unsigned char* in, unsigned long inLength, unsigned char* out,
                            unsigned long* outLength);

    unsigned long workBufferSize() const { return static_cast<unsigned long>(work_.size()); }

private:
    CCZipHelper();

    static constexpr unsigned long kStartSize = 16384;
    static constexpr unsigned long kLastDoubling = 8388608;

    std::vector<unsigned char> work_;
};
