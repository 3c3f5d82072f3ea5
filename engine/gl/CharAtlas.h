#pragma once
#include "engine/base/Geometry.h"

namespace engine::gl {

// A picture cut into equal cells read row by row, left to right, one
// character per cell in character-code order from the first character (so
// ':' follows '9'). All sizes in one unit (pixels or points).
struct CharAtlas {
    Size pictureSize;
    Size cellSize;
    unsigned char firstChar = '0';

    int columns() const;
    int rows() const;
    // False when the character lies before the first one or past the last
    // whole cell.
    bool rectForChar(unsigned char c, Rect* out) const;
};

}  // namespace engine::gl
