#pragma once
// The real host as a player starts it (java with the Java main, libgame.so
// and the desktop loop) and what its screenshots are checked with.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "engine/gl/Image.h"
#include "support/RunCommand.h"
#include "tools/placeholder-art/PlaceholderArt.h"

namespace host_test {

using Pixel = std::array<int, 3>;

struct HostRun {
    bool ok = false;
    std::string out;
};

inline HostRun runHost(const std::string& args) {
    const std::string command = std::string("{ env ") + HOST_JAVA_ENV + " " + HOST_JAVA + " -Xcheck:jni" +
                                " -Djava.library.path=" + HOST_LIBRARY_PATH + " -cp " + HOST_CLASSPATH +
                                " com.tervalun.Palvorin.DesktopHost " + args + " 2>&1; }";
    const testing_support::CommandResult r = testing_support::runCommand(command);
    return {r.ok, r.out};
}

// The RGB of a picture's pixel at frame pixel (x, y) from the top-left.
inline Pixel pixelAt(const engine::gl::Image& image, int x, int y) {
    const uint8_t* p = image.data() + (static_cast<size_t>(y) * image.width() + x) * 4;
    return {p[0], p[1], p[2]};
}

inline ::testing::AssertionResult near(const Pixel& got, const Pixel& want) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > 3)
            return ::testing::AssertionFailure() << "got (" << got[0] << "," << got[1] << "," << got[2] << ")";
    return ::testing::AssertionSuccess();
}

// The fill colour of a placeholder picture.
inline Pixel colourOf(const std::string& name) {
    uint8_t rgb[3];
    placeholder_art::placeholderColour(name, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// Pixels of the picture's colour in the frame rectangle [x0, x1) x [y0, y1).
inline int countOf(const engine::gl::Image& image, const std::string& picture, int x0, int x1, int y0, int y1) {
    const Pixel want = colourOf(picture);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += near(pixelAt(image, x, y), want) ? 1 : 0;
    return n;
}

}  // namespace host_test
