#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"

// A parsed motion file: animations made of steps, each step showing one
// frame, each frame a list of clip placements (clips are rectangles cut out
// of the pictures) or collision rectangles. Every count and index of the
// file is checked when it is read, so the tables are consistent: step
// ranges, frame and clip indices, collision-size indices are all in range.
class CCBinData : public engine::Object {
public:
    struct Step {
        int frame = 0;
        int delay = 0;  // ticks, 0..255
        int x = 0;      // displacement in file units
        int y = 0;
    };
    struct Placement {
        int index = 0;  // clip index, or collision-size index when flags == kCollisionFlags
        int x = 0;
        int y = 0;
        int flags = 0;
    };
    struct Rect16 {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Placement flag bits: bit 0 hidden, bits 1-2 flip (1 horizontal,
    // 2 vertical), bits 3-7 the image number; the whole byte 15 marks a
    // collision rectangle.
    static constexpr int kHiddenFlag = 1;
    static constexpr int kCollisionFlags = 15;
    static int flipOf(int flags) { return (flags >> 1) & 3; }
    static int imageOf(int flags) { return (flags >> 3) & 31; }

    // Reads and checks the file; a new object with one reference (the caller
    // owns it), or null for a missing, empty, short or inconsistent file.
    static CCBinData* getCCBinDataByFileName(const std::string& path);
    // The same from bytes in memory; the file name stays empty.
    static CCBinData* getCCBinDataFromBytes(const uint8_t* data, std::size_t size);

    CCBinData() = default;

    int getAnimationCount() const { return static_cast<int>(animations_.size() / 2); }
    // First and last step of an animation; -1 outside the table.
    int getFirstStep(int animation) const;
    int getLastStep(int animation) const;
    int getStepCount() const { return static_cast<int>(steps_.size() / 4); }
    // Zeros outside the table.
    Step getStep(int step) const;
    int getFrameTableCount() const { return static_cast<int>(frames_.size() / 2); }
    int getPlacementCount(int frame) const;
    Placement getPlacement(int frame, int n) const;
    int getClipCount() const { return static_cast<int>(clips_.size() / 4); }
    Rect16 getClip(int clip) const;
    int getCollisionSizeCount() const { return static_cast<int>(collisionSizes_.size() / 2); }
    // Width and height in the Rect16's size; zeros outside the table.
    Rect16 getCollisionSize(int n) const;
    int getImageCount() const { return static_cast<int>(images_.size()); }

    // The tables as read: animations (first, last step), steps (frame,
    // delay, x, y), frames (first and last placement word; last = first - 1
    // for an empty frame), placements (index, x, y, flags), clips (x, y,
    // width, height), collision sizes (width, height), images (own number).
    const std::vector<int16_t>& getAnimationTable() const { return animations_; }
    const std::vector<int16_t>& getStepTable() const { return steps_; }
    const std::vector<int16_t>& getFrameTable() const { return frames_; }
    const std::vector<int16_t>& getPlacementTable() const { return placements_; }
    const std::vector<int16_t>& getClipTable() const { return clips_; }
    const std::vector<int16_t>& getCollisionTable() const { return collisionSizes_; }
    const std::vector<int16_t>& getImageTable() const { return images_; }
    // Reserved lists A to D (0..3), kept as read: per record A and D hold
    // five values, B and C three. Empty for another n.
    const std::vector<int32_t>& getReservedList(int n) const;

    const std::string& getAnuFileName() const { return anuFileName_; }
    void setAnuFileName(const std::string& name) { anuFileName_ = name; }

private:
    friend class BinDataReader;

    std::vector<int16_t> animations_;
    std::vector<int16_t> steps_;
    std::vector<int16_t> frames_;
    std::vector<int16_t> placements_;
    std::vector<int16_t> clips_;
    std::vector<int16_t> collisionSizes_;
    std::vector<int16_t> images_;
    std::vector<int32_t> reserved_[4];
    std::string anuFileName_;
};
