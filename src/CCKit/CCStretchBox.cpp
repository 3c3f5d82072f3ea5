/*
 * Cuts one picture into three sprites that share its texture and lays them out for a requested
 * width. Loading fixes the cap width that resizeToWidth works from, so a resize needs a successful
 * init first.
 */
#include "CCKit/CCStretchBox.h"

#include <algorithm>

#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"

using namespace engine;

CCStretchBox* CCStretchBox::stretchBoxWithFile(const char* file, float width) {
    return createWithInit(new CCStretchBox(), [&](CCStretchBox* b) { return b->initWithFile(file, width); });
}

bool CCStretchBox::initWithFile(const char* file, float width) {
    if (!file || width < 0) return false;
    gl::Texture2D* texture = gl::TextureCache::shared().addImage(FileUtils::shared().fullPathForFilename(file));
    if (!texture) return false;
    const Size pic = texture->getContentSize();
    setAnchorPoint(Point(0.5f, 0.5f));
    ignoreAnchorPointForPosition(false);
    // A picture 30 wide gives caps of 10, so the box starts at least 20 wide.
    cap_ = pic.width / 3;
    setContentSize(Size(std::max(width, 2 * cap_), pic.height));
    left_ = Sprite::createWithTexture(texture, Rect(0, 0, cap_, pic.height));
    middle_ = Sprite::createWithTexture(texture, Rect(cap_, 0, pic.width - 2 * cap_, pic.height));
    right_ = Sprite::createWithTexture(texture, Rect(pic.width - cap_, 0, cap_, pic.height));
    if (!left_ || !middle_ || !right_) return false;
    for (Sprite* s : {left_, middle_, right_}) {
        s->setAnchorPoint(Point());
        addChild(s);
    }
    left_->setPosition(0, 0);
    middle_->setPosition(cap_, 0);
    resizeToWidth(width);
    return true;
}

void CCStretchBox::resizeToWidth(float width) {
    const float h = contentSize_.height;
    // With caps of 10, a width of 12 becomes 20: the middle is hidden and the right cap sits at
    // 10, against the left one.
    if (width < 2 * cap_) {
        setContentSize(Size(2 * cap_, h));
        middle_->setVisible(false);
        right_->setPosition(contentSize_.width - cap_, 0);
        return;
    }
    setContentSize(Size(width, h));
    const float mw = middle_->getContentSize().width;
    // The scale is set afresh from the sprite's content width, so repeated calls do not add up:
    // width 50 with caps and middle of 10 gives 30 / 10 = 3.
    if (mw > 0) middle_->setScaleX((width - 2 * cap_) / mw);
    middle_->setVisible(true);
    right_->setPosition(width - cap_, 0);
}
