/*
 * Compresses and expands byte buffers or files with a sliding window and an adaptive arithmetic
 * coder. Encoding finds matches through search trees over the ring text_buf, turns each step into
 * a literal or a length and position, and narrows low_ and high_ to emit bits into out_. Decoding
 * repeats the same narrowing and the same model updates from the bits it reads, so any change to
 * the models, the initial window or the rounding must be made on both sides. Both start with
 * resetCoder, and the public calls differ in how they hand over out_.
 */
#include "framework/LZARI.h"

#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

// Working memory for the window, its search trees and the two frequency models, kept on the heap
// and owned by LZARI.
struct LZARI::Tables {
    // The F - 1 bytes past N repeat the ring's start, so a string of F bytes can be compared from
    // any position without wrapping.
    uint8_t text_buf[N + F - 1] = {};
    int lson[N + 1] = {};
    // Entries N + 1 to N + 256 are tree roots, one for each possible first byte; they have only a
    // right child.
    int rson[N + 257] = {};
    int dad[N + 1] = {};
    int char_to_sym[N_CHAR] = {};
    int sym_to_char[N_CHAR + 1] = {};
    // Symbols are kept in order of falling frequency, with sym_cum[i] the sum of the frequencies
    // after i. Symbol i therefore owns the range from sym_cum[i] up to sym_cum[i - 1].
    unsigned sym_freq[N_CHAR + 1] = {};
    unsigned sym_cum[N_CHAR + 1] = {};
    unsigned position_cum[N + 1] = {};
};

namespace {

// A valid stream ends at most 15 bits before the decoder's last read; more
// than 2 missing bytes means the stream was cut.
constexpr std::size_t kMaxPastEnd = 2;

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

LZARI::LZARI() : t_(new Tables()) {}

LZARI::~LZARI() {
    delete t_;
}

void LZARI::Error(const char* message) {
    engine::logWarn("lzari: %s", message);
}

void LZARI::resetCoder() {
    src_ = nullptr;
    srcSize_ = srcPos_ = pastEnd_ = 0;
    bitBuffer_ = 0;
    bitMask_ = 128;
    low_ = 0;
    high_ = Q4;
    value_ = 0;
    shifts_ = 0;
    textSize_ = codeSize_ = 0;
    matchPosition_ = matchLength_ = 0;
    *t_ = Tables();  // same input, same stream: nothing of an earlier call remains
}

void LZARI::Release() {
    if (out_.empty()) return;
    out_.clear();
    resetCoder();
}

// ---- bit input and output

void LZARI::PutBit(int bit) {
    if (bit) bitBuffer_ |= bitMask_;
    if ((bitMask_ >>= 1) == 0) {
        out_.push_back(static_cast<uint8_t>(bitBuffer_));
        bitBuffer_ = 0;
        bitMask_ = 128;
        ++codeSize_;
    }
}

void LZARI::FlushBitBuffer() {
    // Seven zeros push out a partly filled byte however few bits it holds, and add no byte when
    // none are waiting.
    for (int i = 0; i < 7; ++i) PutBit(0);
}

int LZARI::GetBit() {
    // The mask moves before the bit is taken, so a mask of 0 or 1 means that the next byte is due.
    if ((bitMask_ >>= 1) == 0) {
        if (srcPos_ < srcSize_) {
            bitBuffer_ = src_[srcPos_++];
        } else {
            bitBuffer_ = 0;
            ++pastEnd_;
        }
        bitMask_ = 128;
    }
    return (bitBuffer_ & bitMask_) != 0;
}

// ---- window tree (binary search tree over ring positions)

void LZARI::InitTree() {
    for (int i = N + 1; i <= N + 256; ++i) t_->rson[i] = NIL;
    // A parent of NIL marks a position as not in any tree; DeleteNode relies on this to ignore it.
    for (int i = 0; i < N; ++i) t_->dad[i] = NIL;
}

// Adds the string at r to the tree of its first byte and, on the way down, leaves the longest
// match met in matchLength_ and matchPosition_. Descent goes right when the new string is greater
// or equal at the first differing byte, left when it is smaller. The F bytes from r must already
// be in the window.
void LZARI::InsertNode(int r) {
    Tables& t = *t_;
    int cmp = 1;
    const uint8_t* key = &t.text_buf[r];
    int p = N + 1 + key[0];
    t.rson[r] = t.lson[r] = NIL;
    matchLength_ = 0;
    for (;;) {
        if (cmp >= 0) {
            if (t.rson[p] != NIL) {
                p = t.rson[p];
            } else {
                t.rson[p] = r;
                t.dad[r] = p;
                return;
            }
        } else {
            if (t.lson[p] != NIL) {
                p = t.lson[p];
            } else {
                t.lson[p] = r;
                t.dad[r] = p;
                return;
            }
        }
        int i;
        // The root already fixed the first byte, so comparison starts at the second.
        for (i = 1; i < F; ++i) {
            if ((cmp = key[i] - t.text_buf[p + i]) != 0) break;
        }
        if (i > THRESHOLD) {
            if (i > matchLength_) {
                // The distance back from r, wrapped round the ring: r = 10 and p = 4090 give 16.
                matchPosition_ = (r - p) & (N - 1);
                if ((matchLength_ = i) >= F) break;
            } else if (i == matchLength_) {
                int distance = (r - p) & (N - 1);
                // Among equal lengths the nearest wins, because position_cum gives short distances
                // at least as much weight, so they cost no more bits.
                if (distance < matchPosition_) matchPosition_ = distance;
            }
        }
    }
    // A full-length match: r replaces p in the tree.
    t.dad[r] = t.dad[p];
    t.lson[r] = t.lson[p];
    t.rson[r] = t.rson[p];
    // A missing child is NIL, which is index N; the spare slot there absorbs the write.
    t.dad[t.lson[p]] = r;
    t.dad[t.rson[p]] = r;
    if (t.rson[t.dad[p]] == p)
        t.rson[t.dad[p]] = r;
    else
        t.lson[t.dad[p]] = r;
    // The older copy p is now out of the tree, so its later DeleteNode returns at once.
    t.dad[p] = NIL;
}

void LZARI::DeleteNode(int p) {
    Tables& t = *t_;
    if (t.dad[p] == NIL) return;
    int q;
    if (t.rson[p] == NIL) {
        q = t.lson[p];
    } else if (t.lson[p] == NIL) {
        q = t.rson[p];
    } else {
        // With two children, p is replaced by the largest string below it on the left, which keeps
        // the order. If the left child has no right child, it is that string itself and the
        // relinking inside is not needed.
        q = t.lson[p];
        if (t.rson[q] != NIL) {
            do {
                q = t.rson[q];
            } while (t.rson[q] != NIL);
            t.rson[t.dad[q]] = t.lson[q];
            t.dad[t.lson[q]] = t.dad[q];
            t.lson[q] = t.lson[p];
            t.dad[t.lson[p]] = q;
        }
        t.rson[q] = t.rson[p];
        t.dad[t.rson[p]] = q;
    }
    t.dad[q] = t.dad[p];
    if (t.rson[t.dad[p]] == p)
        t.rson[t.dad[p]] = q;
    else
        t.lson[t.dad[p]] = q;
    t.dad[p] = NIL;
}

// ---- models

void LZARI::StartModel() {
    Tables& t = *t_;
    // All 314 symbols start with frequency 1, so sym_cum runs from 314 at index 0 down to 0 at the
    // end.
    t.sym_cum[N_CHAR] = 0;
    for (int sym = N_CHAR; sym >= 1; --sym) {
        int ch = sym - 1;
        t.char_to_sym[ch] = sym;
        t.sym_to_char[sym] = ch;
        t.sym_freq[sym] = 1;
        t.sym_cum[sym - 1] = t.sym_cum[sym] + t.sym_freq[sym];
    }
    // No real symbol has frequency 0, so this entry stops the backward walk in UpdateModel.
    t.sym_freq[0] = 0;
    t.position_cum[N] = 0;
    // Fixed weights that fall with distance: the first position gets 10000 / 201 = 49, the last
    // 10000 / 4296 = 2. None is zero, so each position can be coded.
    for (int i = N; i >= 1; --i) t.position_cum[i - 1] = t.position_cum[i] + 10000 / (i + 200);
}

void LZARI::UpdateModel(int sym) {
    Tables& t = *t_;
    // The total must stay at or below MAX_CUM: after shifting, the coder's range is wider than Q1,
    // so each symbol still gets a part that isn't empty. Halving rounds up, so a frequency of 1
    // stays 1 and no symbol becomes impossible to code.
    if (t.sym_cum[0] >= MAX_CUM) {
        unsigned c = 0;
        for (int i = N_CHAR; i > 0; --i) {
            t.sym_cum[i] = c;
            c += (t.sym_freq[i] = (t.sym_freq[i] + 1) >> 1);
        }
        t.sym_cum[0] = c;
    }
    int i;
    // Finds the first symbol with the same frequency. Swapping the characters of the two and
    // raising that one keeps the frequencies sorted: on a fresh model, coding symbol 5 moves its
    // character to symbol 1, whose frequency becomes 2.
    for (i = sym; t.sym_freq[i] == t.sym_freq[i - 1]; --i) {
    }
    if (i < sym) {
        int ch_i = t.sym_to_char[i];
        int ch_sym = t.sym_to_char[sym];
        t.sym_to_char[i] = ch_sym;
        t.sym_to_char[sym] = ch_i;
        t.char_to_sym[ch_i] = sym;
        t.char_to_sym[ch_sym] = i;
    }
    t.sym_freq[i]++;
    while (--i >= 0) t.sym_cum[i]++;
}

// ---- arithmetic coder

void LZARI::Output(int bit) {
    PutBit(bit);
    // Bits held back while the interval straddled the middle are the opposite of the one that
    // settles it: bit 0 with two held back writes 0, 1, 1.
    for (; shifts_ > 0; --shifts_) PutBit(!bit);
}

// Narrows [low, high) to the part [cum[i], cum[i - 1]) of cum[0], then
// shifts out the settled bits.
void LZARI::encodeInterval(const unsigned* cum, int i) {
    // The range is at most 2^17 and the totals stay below 2^15, so the products fit in 32 bits.
    unsigned long range = high_ - low_;
    high_ = low_ + (range * cum[i - 1]) / cum[0];
    low_ += (range * cum[i]) / cum[0];
    for (;;) {
        if (high_ <= Q2) {
            Output(0);
        } else if (low_ >= Q2) {
            Output(1);
            low_ -= Q2;
            high_ -= Q2;
        } else if (low_ >= Q1 && high_ <= Q3) {
            // The interval lies in the middle half, so the next bit is still open; count it and
            // widen. From 40000 and 90000, subtracting Q1 and doubling gives 14464 and 114464,
            // with one bit held back.
            ++shifts_;
            low_ -= Q1;
            high_ -= Q1;
        } else {
            break;
        }
        low_ += low_;
        high_ += high_;
    }
}

void LZARI::EncodeChar(int ch) {
    int sym = t_->char_to_sym[ch];
    encodeInterval(t_->sym_cum, sym);
    // Update only after coding: the decoder learns the symbol from the old model and can update no
    // earlier.
    UpdateModel(sym);
}

void LZARI::EncodePosition(int position) {
    encodeInterval(t_->position_cum, position + 1);
}

void LZARI::EncodeEnd() {
    // The extra held-back bit makes Output write 01 or 10 at least, which picks a quarter lying
    // wholly inside the final interval. Whatever bits follow, the decoder stays within it.
    ++shifts_;
    Output(low_ < Q1 ? 0 : 1);
    FlushBitBuffer();
}

int LZARI::BinarySearchSym(unsigned x) const {
    // The table falls as the index rises, so this finds the first i with sym_cum[i] <= x, which is
    // the symbol whose range holds x.
    int i = 1, j = N_CHAR;
    while (i < j) {
        int k = (i + j) / 2;
        if (t_->sym_cum[k] > x)
            i = k + 1;
        else
            j = k;
    }
    return i;
}

int LZARI::BinarySearchPos(unsigned x) const {
    int i = 1, j = N;
    while (i < j) {
        int k = (i + j) / 2;
        if (t_->position_cum[k] > x)
            i = k + 1;
        else
            j = k;
    }
    // Positions count from 0 but their table ranges from 1, the reverse of the + 1 in
    // EncodePosition.
    return i - 1;
}

void LZARI::StartDecode() {
    // Values lie below Q4 = 2^17, hence 17 bits to start with.
    for (int i = 0; i < 17; ++i) value_ = 2 * value_ + static_cast<unsigned long>(GetBit());
}

// Where the value lies in cum[0]'s scale.
unsigned LZARI::target(const unsigned* cum) const {
    return static_cast<unsigned>(((value_ - low_ + 1) * cum[0] - 1) / (high_ - low_));
}

// The decoder's side of encodeInterval: the same narrowing, then the same
// shifts, reading a bit for each.
void LZARI::decodeInterval(const unsigned* cum, int i) {
    unsigned long range = high_ - low_;
    high_ = low_ + (range * cum[i - 1]) / cum[0];
    low_ += (range * cum[i]) / cum[0];
    for (;;) {
        if (low_ >= Q2) {
            value_ -= Q2;
            low_ -= Q2;
            high_ -= Q2;
        } else if (low_ >= Q1 && high_ <= Q3) {
            value_ -= Q1;
            low_ -= Q1;
            high_ -= Q1;
        } else if (high_ > Q2) {
            // When high_ is at or below Q2 instead, no branch runs: the settled bit is 0, with
            // nothing to subtract before doubling.
            break;
        }
        low_ += low_;
        high_ += high_;
        value_ = 2 * value_ + static_cast<unsigned long>(GetBit());
    }
}

int LZARI::DecodeChar() {
    int sym = BinarySearchSym(target(t_->sym_cum));
    decodeInterval(t_->sym_cum, sym);
    int ch = t_->sym_to_char[sym];
    UpdateModel(sym);
    return ch;
}

int LZARI::DecodePosition() {
    int position = BinarySearchPos(target(t_->position_cum));
    decodeInterval(t_->position_cum, position + 1);
    return position;
}

// ---- whole streams

bool LZARI::encode(const uint8_t* data, std::size_t size) {
    out_.clear();
    resetCoder();
    // The header holds the length in 32 bits, so a larger input is refused.
    if (size > 0xFFFFFFFFu || (size > 0 && !data)) {
        Error("Write Error");
        return false;
    }
    uint32_t header = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(header >> (8 * i)));
    codeSize_ = 4;
    if (size == 0) return true;

    Tables& t = *t_;
    std::size_t in = 0;
    StartModel();
    InitTree();
    // r is the start of the text being coded and s the slot for the next input byte, F places
    // ahead of r round the ring. Both move together, which keeps that gap.
    int s = 0, r = N - F;
    // The decoder fills its window with the same spaces; matches may reach into them.
    for (int i = s; i < r; ++i) t.text_buf[i] = ' ';
    int len;
    for (len = 0; len < F && in < size; ++len) t.text_buf[r + len] = data[in++];
    textSize_ = static_cast<unsigned long>(len);
    // Makes the leading spaces available as matches. The string at r goes in last, because the
    // loop uses the match that its insertion leaves behind.
    for (int i = 1; i <= F; ++i) InsertNode(r - i);
    InsertNode(r);
    do {
        // Near the end the window holds old bytes after the remaining len, and a match must not
        // cover them.
        if (matchLength_ > len) matchLength_ = len;
        if (matchLength_ <= THRESHOLD) {
            matchLength_ = 1;
            EncodeChar(t.text_buf[r]);
        } else {
            // Lengths share the alphabet with literals: length 3 is coded as 256 and length 60 as
            // 313.
            EncodeChar(255 - THRESHOLD + matchLength_);
            EncodePosition(matchPosition_ - 1);
        }
        int lastMatchLength = matchLength_;
        int i;
        for (i = 0; i < lastMatchLength && in < size; ++i) {
            uint8_t c = data[in++];
            // The old string must leave the tree before its bytes change, since the tree is
            // ordered by them.
            DeleteNode(s);
            t.text_buf[s] = c;
            if (s < F - 1) t.text_buf[s + N] = c;  // mirror for matches across the ring's end
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            InsertNode(r);
        }
        textSize_ += static_cast<unsigned long>(i);
        // Input has run out, so the window advances without new bytes and len shrinks by one for
        // each step, until nothing is left to code.
        while (i++ < lastMatchLength) {
            DeleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len) InsertNode(r);
        }
    } while (len > 0);
    EncodeEnd();
    engine::logDebug("lzari: in %lu bytes, out %lu bytes, out/in %.3f", textSize_, codeSize_,
                     static_cast<double>(codeSize_) / static_cast<double>(textSize_));
    return true;
}

bool LZARI::decode(const uint8_t* data, std::size_t size) {
    out_.clear();
    resetCoder();
    if (!data || size < 4) {
        Error("Read Error");
        return false;
    }
    textSize_ = static_cast<unsigned long>(data[0]) | static_cast<unsigned long>(data[1]) << 8 |
                static_cast<unsigned long>(data[2]) << 16 | static_cast<unsigned long>(data[3]) << 24;
    if (textSize_ > kMaxDecodedSize) {
        Error("Read Error: claimed size too large");
        return false;
    }
    if (textSize_ == 0) return true;
    src_ = data + 4;
    srcSize_ = size - 4;
    srcPos_ = 0;
    bitMask_ = 0;  // the first GetBit fetches a byte

    Tables& t = *t_;
    StartDecode();
    StartModel();
    for (int i = 0; i < N - F; ++i) t.text_buf[i] = ' ';
    int r = N - F;
    while (out_.size() < textSize_) {
        // Checked for each symbol so that a cut stream stops soon instead of decoding zeros up to
        // the claimed size.
        if (pastEnd_ > kMaxPastEnd) {
            Error("Read Error: stream ends early");
            out_.clear();
            return false;
        }
        int c = DecodeChar();
        if (c < 256) {
            out_.push_back(static_cast<uint8_t>(c));
            t.text_buf[r++] = static_cast<uint8_t>(c);
            r &= N - 1;
        } else {
            // Position 0 means the byte just before r.
            int from = (r - DecodePosition() - 1) & (N - 1);
            int length = c - 255 + THRESHOLD;
            // Copying byte by byte lets a match overlap its own output: position 0 with length 5
            // repeats the last byte five times. The claimed size also ends the copy.
            for (int k = 0; k < length && out_.size() < textSize_; ++k) {
                uint8_t b = t.text_buf[(from + k) & (N - 1)];
                out_.push_back(b);
                t.text_buf[r++] = b;
                r &= N - 1;
            }
        }
    }
    // The last symbol may have run past the end after the check in the loop.
    if (pastEnd_ > kMaxPastEnd) {
        Error("Read Error: stream ends early");
        out_.clear();
        return false;
    }
    return true;
}

bool LZARI::Compress(const uint8_t* data, std::size_t size, const uint8_t*& out, std::size_t& outSize) {
    bool ok = encode(data, size);
    out = ok ? out_.data() : nullptr;
    outSize = ok ? out_.size() : 0;
    return ok;
}

bool LZARI::UnCompress(const uint8_t* data, std::size_t size, const uint8_t*& out, std::size_t& outSize) {
    if (!decode(data, size)) {
        out_.clear();
        out = nullptr;
        outSize = 0;
        return false;
    }
    // The length is taken before the closing zero is added, and the pointer after it, since
    // push_back may move the buffer.
    outSize = out_.size();
    out_.push_back(0);
    out = out_.data();
    return true;
}

bool LZARI::codeFile(const std::string& inPath, const std::string& outPath, bool compress) {
    std::vector<uint8_t> input;
    if (!readWholeFile(inPath, input)) {
        Error("Read Error");
        return false;
    }
    // Coding finishes before the output file is touched. An empty input compresses to a header of
    // four zero bytes but is refused when decompressing. Calling decode directly keeps the closing
    // zero of UnCompress out of the file.
    if (!(compress ? encode(input.data(), input.size()) : decode(input.data(), input.size()))) return false;
    if (!engine::FileUtils::shared().writeFileAtomically(outPath, out_)) {
        Error("Write Error");
        return false;
    }
    return true;
}

bool LZARI::Compress(const std::string& inPath, const std::string& outPath) {
    return codeFile(inPath, outPath, true);
}

bool LZARI::UnCompress(const std::string& inPath, const std::string& outPath) {
    return codeFile(inPath, outPath, false);
}
