/*
 * Builds a box of whole tiles from one texture cut into 3 x 3 cells. initWithFile derives the cell
 * size and sets up the batch, then resizeToWidth lays out the sprites and can be called again to
 * rebuild them. Colour and opacity are kept in the box and copied to the tiles, so a rebuild keeps
 * the tint.
 */
#include "CCKit/DecoratedBox.h"

#include <cmath>

#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"

using namespace engine;

DecoratedBox* DecoratedBox::decoratedBoxWithFile(const char* file, float width, float height) {
    return createWithInit(new DecoratedBox(),
                          [&](DecoratedBox* b) { return b->initWithFile(file, width, height); });
}

bool DecoratedBox::initWithFile(const char* file, float width, float height) {
    if (!file) return false;
    gl::Texture2D* texture = gl::TextureCache::shared().addImage(FileUtils::shared().fullPathForFilename(file));
    if (!texture) return false;
    const Size pic = texture->getContentSize();
    cellSizeX_ = pic.width / 3;
    cellSizeY_ = pic.height / 3;
    // resizeToWidth divides by both cell sizes, so an empty picture has to be refused here.
    if (cellSizeX_ <= 0 || cellSizeY_ <= 0) return false;
    // Room for the whole tiles plus two: a 100 x 100 box with 30 x 30 cells gives 3 * 3 + 2 = 11.
    const auto capacity =
        static_cast<unsigned>(std::floor(width / cellSizeX_) * std::floor(height / cellSizeY_) + 2);
    if (!initWithTexture(texture, capacity)) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    ignoreAnchorPointForPosition(false);
    resizeToWidth(width, height);
    return true;
}

void DecoratedBox::resizeToWidth(float width, float height) {
    removeAllChildren();
    // Only whole cells are laid: a width of 100 with cells of 30 gives 3 columns at x 0, 30 and
    // 60.
    const int columns = static_cast<int>(std::floor(width / cellSizeX_));
    const int rows = static_cast<int>(std::floor(height / cellSizeY_));
    for (int i = 0; i < rows; ++i) {
        // Picture rows from the top: row 0 of the box takes the bottom cells.
        const int cellRow = i == 0 ? 2 : (i == rows - 1 ? 0 : 1);
        for (int j = 0; j < columns; ++j) {
            // The first column is tested before the last, so a box one column wide takes the left
            // cells.
            const int cellColumn = j == 0 ? 0 : (j == columns - 1 ? 2 : 1);
            Sprite* tile = Sprite::createWithTexture(
                getTexture(), Rect(cellColumn * cellSizeX_, cellRow * cellSizeY_, cellSizeX_, cellSizeY_));
            if (!tile) continue;
            tile->setPosition(j * cellSizeX_, i * cellSizeY_);
            tile->setColor(colour_);
            tile->setOpacity(opacity_);
            addChild(tile, 0, static_cast<int>(i * cellSizeX_ + j));
        }
    }
    // The size spans the first tile's position to the last one's, not the requested width: 3
    // columns of 30 give 60.
    boxWidth_ = (columns - 1) * cellSizeX_;
    boxHeight_ = (rows - 1) * cellSizeY_;
    setContentSize(Size(boxWidth_, boxHeight_));
}

void DecoratedBox::setColor(const ccColor3B& colour) {
    colour_ = colour;
    for (Node* child : each<Node>(getChildren()))
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(child)) rgba->setColor(colour);
}

void DecoratedBox::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    for (Node* child : each<Node>(getChildren()))
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(child)) rgba->setOpacity(opacity);
}
