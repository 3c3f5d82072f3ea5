/*
 * Turns plain vectors of ints into the bytes of a motion file. A test fills the public fields and
 * calls bytes(), which leaves them unchanged and writes the sections in one fixed order. Lists
 * carry their count in front; frames and images also have a total over all their items before the
 * number of groups.
 */
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes motion files for tests, big-endian, section by section, without
// the game's parser; counts can be overridden to make inconsistent files.
struct MotionFileWriter {
    // Takes 7 bytes in the file: 16 bits for frame, x and y, 8 bits for delay.
    struct Step {
        int frame, delay, x, y;
    };
    struct Placement {
        int index, x, y, flags;
    };
    using Clip = std::array<int, 4>;

    std::string header = "ANU0001";
    std::vector<std::pair<int, int>> animations;
    std::vector<Step> steps;
    std::vector<std::vector<Placement>> frames;
    std::vector<std::vector<Clip>> images;
    // A record of five is four 16-bit values and a 32-bit one, 12 bytes; a record of three takes 8
    // bytes.
    std::vector<std::array<int, 5>> reservedA, reservedD;
    std::vector<std::array<int, 3>> reservedB, reservedC;
    std::vector<std::pair<int, int>> collisions;
    // Written instead of the true counts when set.
    std::optional<int> stepCount, wordCount, clipCount;

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out(header.begin(), header.end());
        // Keeps the low 8 bits, so 256 animations or images would be written as a count of 0.
        auto u8 = [&](int v) { out.push_back(static_cast<uint8_t>(v)); };
        // High byte first: 0x1234 gives 12 34, and -2 gives FF FE.
        auto be16 = [&](int v) {
            out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
            out.push_back(static_cast<uint8_t>(v & 0xFF));
        };
        auto be32 = [&](int v) {
            be16(static_cast<int>((static_cast<uint32_t>(v) >> 16) & 0xFFFF));
            be16(v & 0xFFFF);
        };
        u8(static_cast<int>(animations.size()));
        for (auto [first, last] : animations) {
            be16(first);
            be16(last);
        }
        // An override changes the number alone; the loop still writes the real steps, so a reader
        // that believes a larger count runs into the next section.
        be16(stepCount.value_or(static_cast<int>(steps.size())));
        for (const Step& s : steps) {
            be16(s.frame);
            u8(s.delay);
            be16(s.x);
            be16(s.y);
        }
        int placements = 0;
        for (const auto& f : frames) placements += static_cast<int>(f.size());
        // Counts four values per placement although flags takes one byte: frames with 1 and 2
        // placements give 12.
        be16(wordCount.value_or(4 * placements));
        be16(static_cast<int>(frames.size()));
        for (const auto& f : frames) {
            be16(static_cast<int>(f.size()));
            for (const Placement& p : f) {
                be16(p.index);
                be16(p.x);
                be16(p.y);
                u8(p.flags);
            }
        }
        int clips = 0;
        for (const auto& image : images) clips += static_cast<int>(image.size());
        be16(clipCount.value_or(clips));
        u8(static_cast<int>(images.size()));
        for (const auto& image : images) {
            be16(static_cast<int>(image.size()));
            for (const Clip& c : image) {
                for (int v : c) be16(v);
            }
        }
        auto list5 = [&](const std::vector<std::array<int, 5>>& list) {
            be16(static_cast<int>(list.size()));
            for (const auto& r : list) {
                for (int i = 0; i < 4; ++i) be16(r[i]);
                be32(r[4]);
            }
        };
        auto list3 = [&](const std::vector<std::array<int, 3>>& list) {
            be16(static_cast<int>(list.size()));
            for (const auto& r : list) {
                be16(r[0]);
                be16(r[1]);
                be32(r[2]);
            }
        };
        list5(reservedA);
        list3(reservedB);
        list3(reservedC);
        list5(reservedD);
        be16(static_cast<int>(collisions.size()));
        for (auto [w, h] : collisions) {
            be16(w);
            be16(h);
        }
        return out;
    }
};
