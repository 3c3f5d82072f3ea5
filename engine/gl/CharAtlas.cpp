/*
 * Finds a character's cell from its distance to the first character, counting only whole cells, so
 * a partial column or row at the picture's edge holds nothing.
 */
#include "engine/gl/CharAtlas.h"

namespace engine::gl {

int CharAtlas::columns() const {
    return cellSize.width > 0 ? static_cast<int>(pictureSize.width / cellSize.width) : 0;
}

int CharAtlas::rows() const {
    return cellSize.height > 0 ? static_cast<int>(pictureSize.height / cellSize.height) : 0;
}

bool CharAtlas::rectForChar(unsigned char c, Rect* out) const {
    const int cols = columns();
    if (cols <= 0 || rows() <= 0 || c < firstChar) return false;
    // With 10 columns from '0', ':' has index 10, which is row 1, column 0.
    const int index = c - firstChar;
    const int row = index / cols;
    if (row >= rows()) return false;
    const int col = index % cols;
    *out = Rect(static_cast<float>(col) * cellSize.width, static_cast<float>(row) * cellSize.height,
                cellSize.width, cellSize.height);
    return true;
}

}  // namespace engine::gl
