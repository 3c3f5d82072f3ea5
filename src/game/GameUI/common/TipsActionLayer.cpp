/*
 * Builds a floating tip, hangs it on the running scene and lets chained actions carry it to its
 * end. The static entry queues a wait; the callback after that wait starts the rise and fade,
 * whose own last callback takes the tip off the scene. No caller has to keep or release the tip.
 */
#include "game/GameUI/common/TipsActionLayer.h"

#include <cstring>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

void TipsActionLayer::ShowTips(const std::string& text, float delay, int fontSize, const ccColor3B& colour,
                               const char* background) {
    Scene* scene = Director::instance()->getRunningScene();
    // With no running scene the request is dropped, not queued for later.
    if (!scene) return;
    auto* tip = new TipsActionLayer();
    if (!tip->initTipsAction(text, delay, fontSize, colour, background)) {
        tip->release();
        return;
    }
    const Size win = Director::instance()->getWinSize();
    tip->setPosition(win.width / 2, win.height / 2);
    scene->addChild(tip, kZInScene);
    // The scene took its own reference in addChild, so this gives up the one from new and leaves
    // the scene as owner.
    tip->autorelease();
    tip->runAction(Sequence::create(DelayTime::create(delay),
                                    CallFunc::create(tip, sel(&TipsActionLayer::startTipsAction))));
}

bool TipsActionLayer::initTipsAction(const std::string& text, float, int fontSize, const ccColor3B& colour,
                                     const char* background) {
    if (!Node::init()) return false;
    // An empty text still counts as success: the tip has no children and runs through its timing
    // unseen.
    if (text.empty()) return true;
    const float size = static_cast<float>(fontSize);
    LabelTTF* label = getLabel(text.c_str(), nullptr, "Arial", size, Size(), gl::TextHAlign::Center);
    // The first label is measured unwrapped; a text 300 wide is built again at 220, with height 0
    // leaving the height to the wrapped lines.
    if (label->getContentSize().width > kMaxWidth)
        label = getLabel(text.c_str(), nullptr, "Arial", size, Size(kMaxWidth, 0), gl::TextHAlign::Center);
    label->setColor(colour);
    if (background) {
        // A file name as it stands, a base name as every other picture.
        Sprite* back = std::strchr(background, '.') ? getCCSprite(background, nullptr) : picture(background);
        if (back) {
            const Size b = back->getContentSize(), l = label->getContentSize();
            // The margin is 16 at each side and 8 above and below: a 220 by 40 label on a 100 by
            // 50 picture gives scales 2.52 and 1.12.
            if (b.width > 0) back->setScaleX((l.width + 32) / b.width);
            if (b.height > 0) back->setScaleY((l.height + 16) / b.height);
            back->setPosition(0, 0);
            addChild(back);
        }
    }
    label->setPosition(0, 0);
    addChild(label);
    return true;
}

void TipsActionLayer::startTipsAction() {
    // The spawn lasts as long as its longer part, 1.2 s, so removal comes after the children's 1.0
    // s fade has ended.
    runAction(Sequence::create(Spawn::create(FadeOut::create(1.2f), MoveBy::create(0.6f, Point(0, 120))),
                               CallFunc::create(this, sel(&TipsActionLayer::removeShowIng))));
    for (Node* child : each<Node>(getChildren())) child->runAction(FadeOut::create(1.0f));
}

void TipsActionLayer::removeShowIng() {
    removeFromParentAndCleanup(true);
}
