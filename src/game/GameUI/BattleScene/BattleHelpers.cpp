/*
 * Gives the battle code its clips, catalogue names and cloud backdrop. clip joins the motion data
 * from clipData with the picture from clipPictures into a running player, and clipLength tells how
 * long one pass of it takes. The clipNamesOf overloads bring soldiers and methods into one common
 * form, so callers need not know which catalogue field holds which name.
 */
#include "game/GameUI/BattleScene/BattleHelpers.h"

#include "engine/base/Random.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/CCBinData.h"
#include "framework/CCMPlayer.h"
#include "framework/GameResManager.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"

using namespace engine;

namespace battle {

CCBinData* clipData(const std::string& base) {
    if (base.size() < 2 || !isPlainResourceName(base)) return nullptr;
    const std::string path = FileUtils::shared().fullPathForFilename(base + "@2x.anu");
    GameResManager* cache = GameResManager::Instance();
    // The cache is asked by full path first; the file is loaded only when it has no entry.
    CCBinData* data = cache->getCCBinData(path);
    return data ? data : cache->addCCBinData(path.c_str());
}

std::vector<std::string> clipPictures(const std::string& base) {
    return {FIT_STR(base.c_str(), "png")};
}

CCMPlayer* clip(const std::string& base, CCMPlayerDelegate* delegate, float frameTime, float scale) {
    CCBinData* data = clipData(base);
    if (!data) return nullptr;
    CCMPlayer* player = CCMPlayer::CCMPlayerWithConfigure(data, clipPictures(base), delegate, true);
    if (!player) {
        data->release();
        return nullptr;
    }
    player->setAnimation(0);
    player->setLoopOffset(-1);
    player->setUpdateElapsed(frameTime);
    player->setScale(scale);
    player->startAnimation();
    return player;
}

float clipLength(const CCMPlayer* player) {
    // 12 frames at 0.1 seconds give 1.2 seconds; without a player the length is 0, so a caller
    // waits for nothing.
    return player ? static_cast<float>(player->getFrameCount()) * player->getUpdateElapsed() : 0;
}

ClipNames clipNamesOf(const SoldierInfo& s) {
    return {s.text4, s.text5, s.text6, s.text7, s.text8, s.text9};
}

ClipNames clipNamesOf(const MethodInfo& m) {
    // Filled by position, so the order must match the fields of ClipNames. Unlike the soldier's
    // run of text4 to text9, this one starts at text3 and skips text8: text7 is the friendly
    // defence and text9 the defence sound.
    return {m.text3, m.text4, m.text5, m.text6, m.text7, m.text9};
}

int rangeTypeOf(const MethodInfo& m) {
    return m.int1;
}

const std::string& namePictureOf(const MethodInfo& m) {
    return m.text10;
}

long lrand() {
    return Random::shared().next();
}

void addClouds(Node* layer, float moveSeconds, float fadeSeconds) {
    if (!layer) return;
    const Size win = Director::instance()->getWinSize();
    gl::Texture2D* clouds[4] = {};
    int found = 0;
    for (int i = 0; i < 4; ++i) {
        const std::string file =
            FileUtils::shared().fullPathForFilename(FIT_STR(strFormat("yun_0%d", i + 1).c_str(), "png"));
        clouds[i] = gl::TextureCache::shared().addImage(file);
        if (clouds[i]) ++found;
    }
    if (found == 0) return;
    for (int tag = 0; tag < 15; ++tag) {
        gl::Texture2D* texture = clouds[lrand() % 4];
        // A picture that failed to load leaves a gap in the array, and a draw that hits it gives
        // no cloud, so fewer than fifteen may appear.
        if (!texture) continue;
        Sprite* cloud = Sprite::createWithTexture(texture);
        if (!cloud) continue;
        const float y = static_cast<float>((lrand() % 5) * 50 + 40);
        float x = 0, dx = 0;
        // Tags 0 to 7 start at the left and drift right, tags 8 to 14 the other way. On a screen
        // 480 wide the left ones start at x 50 to 149, the right ones at 331 to 430, and each
        // travels 360.
        if (tag > 7) {
            x = win.width - 50 - static_cast<float>(lrand() % 100);
            dx = -0.75f * win.width;
        } else {
            x = static_cast<float>(lrand() % 100 + 50);
            dx = 0.75f * win.width;
        }
        cloud->setPosition(x, y);
        // Starts invisible, because the fade-in raises the opacity from zero while the cloud is
        // already moving.
        cloud->setOpacity(0);
        layer->addChild(cloud, 0, tag);
        cloud->runAction(Spawn::create(MoveBy::create(moveSeconds, Point(dx, 0)),
                                       Sequence::create(FadeIn::create(fadeSeconds), FadeOut::create(fadeSeconds))));
    }
}

}  // namespace battle
