#pragma once
// Lookups over the records of a data holder.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace records {

// The first record for which pred holds, or null.
template <class Seq, class Pred>
auto firstMatch(const Seq& seq, Pred pred) -> const typename Seq::value_type* {
    for (const auto& record : seq)
        if (pred(record)) return &record;
    return nullptr;
}

// The first record of each key, found without a scan: the same answer as
// firstMatch(seq, key == k). Built at parse time (build) or on the first
// lookup, and again whenever the records were replaced or resized since
// (holders' records are public and fixtures fill them directly); a hit
// whose record no longer has its key rebuilds too. Main thread only, as the
// holders are.
template <class Key>
class FirstIndex {
public:
    // keyOf(record) is the record's key; accept(record) false leaves the
    // record out (it is never found).
    template <class Seq, class KeyOf, class Accept>
    void build(const Seq& seq, KeyOf keyOf, Accept accept) const {
        positions_.clear();
        dense_.clear();
        data_ = firstOf(seq);
        size_ = seq.size();
        if constexpr (std::is_integral_v<Key>) {
            // Ids close together (a table's ids mostly are): a table by id.
            bool any = false;
            Key lo{}, hi{};
            for (const auto& record : seq) {
                if (!accept(record)) continue;
                const Key k = keyOf(record);
                lo = any ? std::min(lo, k) : k;
                hi = any ? std::max(hi, k) : k;
                any = true;
            }
            const auto span = static_cast<unsigned long long>(hi) - static_cast<unsigned long long>(lo);
            if (any && hi >= lo && span < 4 * static_cast<unsigned long long>(seq.size()) + 64) {
                denseLow_ = lo;
                dense_.assign(static_cast<size_t>(span) + 1, kAbsent);
                for (size_t i = 0; i < seq.size(); ++i) {
                    if (!accept(seq[i])) continue;
                    size_t& at = dense_[static_cast<size_t>(static_cast<unsigned long long>(keyOf(seq[i])) -
                                                            static_cast<unsigned long long>(lo))];
                    if (at == kAbsent) at = i;  // keeps the first
                }
                return;
            }
        }
        positions_.reserve(seq.size());
        for (size_t i = 0; i < seq.size(); ++i)
            if (accept(seq[i])) positions_.emplace(keyOf(seq[i]), i);  // keeps the first
    }
    template <class Seq, class KeyOf>
    void build(const Seq& seq, KeyOf keyOf) const {
        build(seq, keyOf, [](const auto&) { return true; });
    }

    template <class Seq, class KeyOf, class Accept>
    auto find(const Seq& seq, const Key& k, KeyOf keyOf, Accept accept) const -> const
        typename Seq::value_type* {
        if (firstOf(seq) != data_ || seq.size() != size_) build(seq, keyOf, accept);
        for (int pass = 0; pass < 2; ++pass) {
            const size_t at = positionOf(k);
            if (at == kAbsent) return nullptr;
            const auto& record = seq[at];
            if (keyOf(record) == k && accept(record)) return &record;
            build(seq, keyOf, accept);  // changed in place
        }
        return firstMatch(seq, [&](const auto& r) { return keyOf(r) == k && accept(r); });
    }
    template <class Seq, class KeyOf>
    auto find(const Seq& seq, const Key& k, KeyOf keyOf) const -> const typename Seq::value_type* {
        return find(seq, k, keyOf, [](const auto&) { return true; });
    }

private:
    static constexpr size_t kAbsent = static_cast<size_t>(-1);

    template <class Seq>
    static const void* firstOf(const Seq& seq) {
        return seq.empty() ? nullptr : &*seq.begin();
    }

    size_t positionOf(const Key& k) const {
        if constexpr (std::is_integral_v<Key>) {
            if (!dense_.empty()) {
                if (k < denseLow_) return kAbsent;
                const auto off = static_cast<unsigned long long>(k) - static_cast<unsigned long long>(denseLow_);
                return off < dense_.size() ? dense_[static_cast<size_t>(off)] : kAbsent;
            }
        }
        auto it = positions_.find(k);
        return it == positions_.end() ? kAbsent : it->second;
    }

    mutable std::unordered_map<Key, size_t> positions_;
    mutable std::vector<size_t> dense_;  // by key - denseLow_, when the keys lie close
    mutable Key denseLow_{};
    mutable const void* data_ = nullptr;
    mutable size_t size_ = 0;
};

// Sorts seq exactly as std::sort with less(key(a), key(b)) would, but takes
// each record's key once: for keys that need a catalogue lookup.
template <class Seq, class KeyOf, class Less>
void sortByKey(Seq& seq, KeyOf key, Less less) {
    using Key = decltype(key(*seq.begin()));
    std::vector<std::pair<Key, typename Seq::value_type>> keyed;
    keyed.reserve(seq.size());
    for (auto& record : seq) {
        Key k = key(record);
        keyed.emplace_back(std::move(k), std::move(record));
    }
    std::sort(keyed.begin(), keyed.end(),
              [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    auto out = seq.begin();
    for (auto& entry : keyed) *out++ = std::move(entry.second);
}

// Ids joined by "#" ("11#12#13"), each part read as a decimal number (an empty
// or non-numeric part reads as 0). An empty text lists nothing; a text
// that ends in "#" ends with an empty part.
inline std::vector<int> joinedIds(const std::string& text) {
    std::vector<int> ids;
    if (text.empty()) return ids;
    size_t start = 0;
    while (true) {
        size_t hash = text.find('#', start);
        std::string part = text.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
        long v = std::strtol(part.c_str(), nullptr, 10);
        ids.push_back(static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v));
        if (hash == std::string::npos) break;
        start = hash + 1;
    }
    return ids;
}

// True when the "#"-joined text lists id.
inline bool listsId(const std::string& joined, int id) {
    std::vector<int> ids = joinedIds(joined);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace records
