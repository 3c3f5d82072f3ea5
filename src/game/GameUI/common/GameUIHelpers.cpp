/*
 * Helpers with which windows build sprites, buttons, number texts and short effects. Pictures go
 * through getCCSprite, often by way of picture, and a copy in the writable directory wins over the
 * bundled one; head and item icons add a quality frame and a slot to such a picture. A picture
 * that cannot be had is null from the plain loaders, while the icon builders try a placeholder.
 * Ownership differs: the animation arrays carry an extra reference for the caller, the sprites do
 * not.
 */
#include "game/GameUI/common/GameUIHelpers.h"

#include <cstdio>

#include "CCKit/CCScrollButton.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/gl/TextureCache.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/support/PropertyList.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Scene.h"
#include "engine/gl/Texture2D.h"
#include "engine/particle/ParticlePresets.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrame.h"
#include "game/data/ColorData.h"
#include "game/data/GenarlInfo.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/SharedRecords.h"

using namespace engine;

namespace {

// The file exists and can be read (probed once, until the paths change).
bool canRead(const std::string& path) { return FileUtils::shared().isReadableFile(path); }

std::string writablePath(const std::string& name) { return FileUtils::shared().getWritablePath() + name; }

SpriteFrame* frameFromSheet(const std::string& name, const std::string& sheet) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    // The cache is asked first, so a sheet is read only when the frame is not known yet. The same
    // lookup at the end gives the result for both ways of loading, and null if the sheet did not
    // hold the name.
    if (SpriteFrame* frame = cache.spriteFrameByName(name)) return frame;
    const std::string downloaded = writablePath(sheet);
    if (canRead(downloaded)) {
        Dictionary* plist = PropertyList::dictionaryFromFile(downloaded);
        Dictionary* meta = plist ? plist->dictionaryForKey("metadata") : nullptr;
        String* texName = meta ? meta->valueForKey("textureFileName") : nullptr;
        // The texture name comes out of the sheet's own metadata and is joined to a directory
        // below, so it must pass the same plain-name test as the names callers give.
        if (!texName || !isPlainResourceName(texName->getCString())) {
            logError("%s: load plist error", sheet.c_str());
            return nullptr;
        }
        const std::string texDownloaded = writablePath(texName->getCString());
        // Looked up apart from the sheet: a downloaded sheet may come with its own texture or go
        // on using the bundled one.
        const std::string texPath =
            canRead(texDownloaded) ? texDownloaded : FileUtils::shared().fullPathForFilename(texName->getCString());
        gl::Texture2D* texture = gl::TextureCache::shared().addImage(texPath);
        if (texture) cache.addSpriteFramesWithDictionary(plist, texture);
    } else {
        cache.addSpriteFramesWithFile(sheet);
    }
    return cache.spriteFrameByName(name);
}

}  // namespace

Sprite* getCCSprite(const char* name, const char* sheet) {
    if (!name || !isPlainResourceName(name)) return nullptr;
    if (!sheet) {
        const std::string downloaded = writablePath(name);
        return Sprite::create(canRead(downloaded) ? downloaded : std::string(name));
    }
    if (!isPlainResourceName(sheet)) return nullptr;
    SpriteFrame* frame = frameFromSheet(name, sheet);
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}

Sprite* getScaleCCSprite(const char* name, const char*) {
    Sprite* sprite = getCCSprite(name, nullptr);
    if (!sprite) return nullptr;
    const Size win = Director::instance()->getWinSize();
    const Size s = sprite->getContentSize();
    // Width and height are scaled separately, so the picture fills the window without keeping its
    // proportions: 240 wide in a window of 480 gives a factor of 2. The tests keep a size of zero
    // out of the division.
    if (s.width > 0) sprite->setScaleX(win.width / s.width);
    if (s.height > 0) sprite->setScaleY(win.height / s.height);
    return sprite;
}

CCScrollButton* getScrollButton(Object* target, ObjectSelector selector, const char* normal, const char* selected,
                                const char* title, const char*, const char* disabled) {
    CCScrollButton* button = CCScrollButton::buttonWithFiles(target, selector, normal, selected, disabled);
    if (button && title) {
        LabelTTF* label = getLabel(title, nullptr, "Arial", 13, Size(), gl::TextHAlign::Center);
        button->addChild(label, 2, CCScrollButton::kTagTitle);
    }
    return button;
}

LabelAtlas* getLabelAtlas(const char* text, char style) {
    static const char* const kStyles[] = {"401001200", "401001100", "401001300"};
    // The style is an index into the three names above, and char may be signed, so both ends are
    // tested. Any other style gives null.
    if (style < 0 || style > 2) return nullptr;
    return LabelAtlas::create(text ? text : "", FIT_STR(kStyles[static_cast<int>(style)], "png"), 18, 31, '0');
}

std::string getValueMaxUnit(int value, int type) {
    const char* unit = CCLocalizedString("UNIT_ALL");
    // The type picks the limit up to which a number is written in full. Type 1 shows 9999 as it is
    // and 12345 as 1 with the unit, because the division drops the rest; type 2 still shows 12345
    // in full. Type 5 writes 150000000 as 1.5 with the larger unit. Negative values stay below
    // every limit and are written in full, as are those of types without a case.
    switch (type) {
        case 1:
            if (value > 9999) return strFormat("%d%s", value / 10000, unit);
            break;
        case 2:
            if (value > 99999) return strFormat("%d%s", value / 10000, unit);
            break;
        case 3:
            if (value > 999999) return strFormat("%d%s", value / 10000, unit);
            break;
        case 5:
            if (value > 99999999)
                return strFormat("%0.1f%s", static_cast<double>(static_cast<float>(value) / 100000000.0f),
                                 CCLocalizedString("UNIT_HUNDRED_MILLION"));
            if (value > 999999) return strFormat("%d%s", value / 10000, unit);
            break;
        default:
            break;
    }
    return strFormat("%d", value);
}

ccColor3B getCCC3ByColorId(unsigned char id) {
    const ColorInfo* info = ColorData::instance()->getRmsColorInfoById(id);
    if (!info) return {255, 255, 255};
    // The colour is packed as 0xRRGGBB, so 0xFF8000 becomes 255, 128, 0. An id without an entry
    // has already returned white.
    const uint32_t rgb = static_cast<uint32_t>(info->rgb);
    return {static_cast<uint8_t>(rgb >> 16 & 0xFF), static_cast<uint8_t>(rgb >> 8 & 0xFF),
            static_cast<uint8_t>(rgb & 0xFF)};
}

int random(int a, int b) {
    const int64_t r = Random::shared().next();
    // Both ends belong to the range, hence the + 1. For a = 1 and b = 6 the span is 6, and an r of
    // 2^30 gives 1 + 3 = 4. The product of r and span can pass 32 bits, so it is worked out in 64.
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int>(a + r * span / (int64_t{1} << 31));
}

std::string strToLower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void highLightCCSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite->setBlendFunc(gl::kBlendOneOne);
    sprite->setColor({244, 244, 244});
}

void darkenCCSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite->setBlendFunc(gl::kBlendOneOne);
    sprite->setColor({65, 66, 67});
}

// Undoes both highLightCCSprite and darkenCCSprite, which share a blend function and differ only
// in colour. It sets fixed values rather than earlier ones, so a sprite that had its own tint or
// blend loses it.
void resetCCSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite->setBlendFunc(gl::kBlendPremultiplied);
    sprite->setColor({255, 255, 255});
}

Sprite* picture(const std::string& base) {
    if (base.empty()) return nullptr;
    return getCCSprite(FIT_STR(base.c_str(), "png").c_str(), nullptr);
}

Sprite* picture(const char* base) {
    // A null pointer has to be caught here, because building a std::string from it is undefined.
    return base ? picture(std::string(base)) : nullptr;
}

namespace {

// Both nodes must exist. Afterwards the parent holds the child, so callers go on with the parent
// alone.
void centreOn(Node* child, Node* parent) {
    child->setPosition(parent->getContentSize().width / 2, parent->getContentSize().height / 2);
    parent->addChild(child);
}

// Steps 5 and 6 shared by heads and items.
Sprite* onSlotOrPlaceholder(Sprite* result, bool withSlot) {
    if (!result) return picture("20102");
    if (!withSlot) return result;
    Sprite* slot = picture("20101");
    if (slot) centreOn(result, slot);
    return slot;
}

}  // namespace

Sprite* getHeadCCSprite(const char* name, int generalId, bool withSlot, short quality, short mark) {
    const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(generalId);
    std::string base = name ? name : "";
    // A given name wins, even an empty one; the general's own picture is used only when the name
    // is null.
    if (general && !name) base = general->headImage;
    Sprite* result = nullptr;
    if (quality < 1) quality = general ? general->quality : 0;
    if (quality == 0) {
        result = picture(base);
    } else if (Sprite* frame = picture(strFormat("2012%d", quality))) {
        if (Sprite* head = picture(base)) centreOn(head, frame);
        result = frame;
    }
    if (mark > 0 && result) {
        if (Sprite* m = picture(strFormat("400%d", mark))) {
            const Size ms = m->getContentSize();
            m->setScale(0.6f);
            // Placed from the mark's unscaled size against the upper left: a mark of 40 by 40 on a
            // result 100 high goes to x 15 and y 83.
            m->setPosition(ms.width * 0.5f - 5, result->getContentSize().height - ms.height * 0.5f + 3);
            result->addChild(m);
        }
    }
    return onSlotOrPlaceholder(result, withSlot);
}

Sprite* getShopCCSprite(const char* name, int itemId, bool withSlot, short quality) {
    const std::string base = name ? name : "";
    bool framed = false;
    if (quality <= 0) {
        const RmsMarketItemInfo* entry = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
        if (entry && entry->quality != 0) {
            quality = entry->quality;
            // Set only when the quality comes from the item's entry. A quality given by the caller
            // leaves it false, and then the frame lies on the icon as its child instead of the
            // icon lying in the frame.
            framed = entry->type == 114;
        } else {
            quality = 0;
        }
    }
    Sprite* result = picture(base);
    if (result && quality > 0) {
        if (Sprite* frame = picture(strFormat("2012%d", quality))) {
            if (framed) {
                centreOn(result, frame);
                result = frame;
            } else {
                centreOn(frame, result);
            }
        }
    }
    return onSlotOrPlaceholder(result, withSlot);
}

void publicMoveItem(const std::vector<_MOVE_ITEM_INFO_>& items) {
    Scene* scene = Director::instance()->getRunningScene();
    if (items.empty() || !scene) return;
    const Size win = Director::instance()->getWinSize();
    const float n = static_cast<float>(items.size());
    // The icons start 50 apart, one below the other, and all rise by the same distance at half a
    // window height per second. With 3 items and a height of 320 the rise is 160 + 100 = 260 in
    // 1.625 seconds; the last icon starts at -50 and stops at 210.
    const float rise = win.height * 0.5f + (n * 50 - 50);
    const float time = rise / (win.height * 0.5f);
    for (size_t i = 0; i < items.size(); ++i) {
        const _MOVE_ITEM_INFO_& item = items[i];
        Sprite* icon = nullptr;
        if (item.kind == 30) {
            if (const GenarlInfo* g = RMSAction7013::instance()->getRmsGenarlInfoById(item.id))
                icon = getHeadCCSprite(g->headImage.c_str(), g->generalId, true, -1, 0);
        } else if (const RmsMarketItemInfo* e = RmsMarketItemData::instance()->getRmsMarketItemInfo(item.id)) {
            icon = getShopCCSprite(e->icon.c_str(), e->id, true, -1);
        }
        if (!icon) icon = getShopCCSprite("601002006", 0, false, -1);
        if (!icon) continue;
        const Size is = icon->getContentSize();
        const Point at(win.width * 0.5f - is.width * 0.5f, 50 - static_cast<float>(i) * 50);
        icon->setPosition(at);
        scene->addChild(icon, 1000000);
        // The icon is often a stack of a slot, a frame and a picture, so its direct children get a
        // fade of their own below, delayed by the rise so that it starts together with this one.
        auto* fly = Sequence::create(MoveBy::create(time, Point(0, rise)), FadeOut::create(1.5f), RemoveSelf::create());
        for (Node* child : each<Node>(icon->getChildren()))
            child->runAction(Sequence::create(DelayTime::create(time), FadeOut::create(1.5f)));
        // In ASCII the colon follows the 9, so with '0' as the first character it selects the cell
        // right after the ten digits.
        if (LabelAtlas* count = getLabelAtlas(strFormat(":%d", item.count).c_str(), 2)) {
            count->setPosition(at.x + is.width * 0.5f + 5, at.y - count->getContentSize().height * 0.5f);
            scene->addChild(count, 1000000);
            // A running action belongs to one node, so the number needs its own copy, taken before
            // the icon starts the original. The copy comes with a reference of its own, which
            // autorelease gives up.
            auto* copy = static_cast<Action*>(fly->copy());
            copy->autorelease();
            count->runAction(copy);
        }
        icon->runAction(fly);
    }
}

namespace {

// The tags are the only link between playRainEffect and the helper below: it looks the rain up on
// the scene running at that moment and keeps no pointers, so a rain that is already gone is simply
// passed over.
constexpr int kRainTags[] = {8001, 8002, 8003};

// Shortens the rain on the running scene before it is removed.
class rainObj : public Object {
public:
    void setRainLife() {
        Scene* scene = Director::instance()->getRunningScene();
        if (!scene) return;
        for (int tag : kRainTags)
            if (auto* rain = dynamic_cast<ParticleSystem*>(scene->getChildByTag(tag))) rain->setLife(0.5f);
    }
    void removeRain() {
        Scene* scene = Director::instance()->getRunningScene();
        if (!scene) return;
        for (int tag : kRainTags)
            if (Node* rain = scene->getChildByTag(tag)) rain->removeFromParent();
    }
};

}  // namespace

void playRainEffect() {
    Scene* scene = Director::instance()->getRunningScene();
    if (!scene) return;
    const Size win = Director::instance()->getWinSize();
    const char* textures[] = {"9201", "9203", "9202"};
    for (int i = 0; i < 3; ++i) {
        ParticleRain* rain = ParticleRain::create();
        if (!rain) continue;
        const std::string file = FileUtils::shared().fullPathForFilename(FIT_STR(textures[i], "png"));
        if (gl::Texture2D* t = gl::TextureCache::shared().addImage(file)) rain->setTexture(t);
        rain->setScale(9);
        rain->setPosition(win.width / 2, win.height);
        rain->setPosVar(Point(20, 20));
        if (i == 0) rain->setSpeed(70);
        if (i == 1) rain->setSpeed(60);
        scene->addChild(rain, 999999, kRainTags[i]);
    }
    // The helper object lives as long as the calls that use it.
    auto* obj = new rainObj();
    obj->autorelease();
    // The life is cut to 0.5 seconds after 1.5, and the wait that follows is just as long, so the
    // last drops can run out before the removal at about 2 seconds.
    scene->runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create(obj, sel(&rainObj::setRainLife)),
                                      CallFunc::create(obj, sel(&rainObj::setRainLife)),
                                      CallFunc::create(obj, sel(&rainObj::setRainLife)), DelayTime::create(0.5f),
                                      CallFunc::create(obj, sel(&rainObj::removeRain))));
}

RenderTexture* createStroke(LabelTTF* label, float size, const ccColor3B& colour) {
    if (!label || !label->getTexture()) return nullptr;
    const Size ts = label->getTexture()->getContentSize();
    const Point anchor = label->getAnchorPoint();
    // Room for the shift on each side: a text of 40 by 20 with a size of 2 needs 44 by 24.
    RenderTexture* rt = RenderTexture::create(static_cast<int>(ts.width + 2 * size), static_cast<int>(ts.height + 2 * size));
    if (!rt) return nullptr;
    const Point pos = label->getPosition();
    const ccColor3B oldColour = label->getColor();
    const bool wasVisible = label->isVisible();
    const gl::BlendFunc oldBlend = label->getBlendFunc();
    label->setColor(colour);
    // Hidden nodes draw nothing when visited, so the label is made visible for the passes. All
    // four changed properties are put back after the drawing.
    label->setVisible(true);
    label->setBlendFunc(gl::kBlendAdditive);
    rt->begin();
    // Twelve copies, one every 30 degrees on a circle of radius size around the text's place in
    // the texture, merge into an outline.
    for (int a = 0; a < 360; a += 30) {
        const float r = static_cast<float>(a) * 3.14159265f / 180;
        label->setPosition(ts.width * anchor.x + size + std::sin(r) * size, ts.height * anchor.y + size + std::cos(r) * size);
        label->visit();
    }
    rt->end();
    label->setPosition(pos);
    label->setColor(oldColour);
    label->setBlendFunc(oldBlend);
    label->setVisible(wasVisible);
    // Moves the result to the middle of the text whatever the label's anchor: for a text 40 wide,
    // anchor 0 gives pos.x + 20 and anchor 0.5 gives pos.x itself. The result is not added to a
    // parent here.
    rt->setPosition(pos.x - (ts.width * anchor.x - ts.width * 0.5f), pos.y - (ts.height * anchor.y - ts.height * 0.5f));
    return rt;
}

Array* getAnimationArray(const char* name, short n) {
    Array* frames = Array::create();
    // The caller owns this reference and has to release the array, also when it comes back empty.
    frames->retain();
    if (!name || n < 1) return frames;
    const std::string file = FileUtils::shared().fullPathForFilename(FIT_STR(name, "png"));
    gl::Texture2D* texture = gl::TextureCache::shared().addImage(file);
    if (!texture) return frames;
    const Size s = texture->getContentSize();
    // The picture is one row of n equal frames: 200 wide with n = 4 gives frames of 50 at x 0, 50,
    // 100 and 150.
    const float w = s.width / n;
    for (short i = 0; i < n; ++i)
        if (SpriteFrame* f = SpriteFrame::create(texture, Rect(i * w, 0, w, s.height))) frames->addObject(f);
    return frames;
}

std::vector<std::string> animationFiles_Tow(const char* name, short n, short start) {
    std::vector<std::string> files;
    if (!name) return files;
    for (short i = 0; i < n; ++i) {
        const int k = start + i;
        // With start 0 and n = 11 the name "a" gives a00 to a09 and then a10.
        const std::string base = i <= 9 ? strFormat("%s0%d", name, k) : strFormat("%s%d", name, k);
        files.push_back(FileUtils::shared().fullPathForFilename(FIT_STR(base.c_str(), "png")));
    }
    return files;
}

Array* getAnimationArray_Tow(const char* name, short n, short start) {
    Array* frames = Array::create();
    frames->retain();
    // One picture per frame. A file that cannot be loaded is left out, so the array may hold fewer
    // than n frames; it carries the same extra reference as the one from getAnimationArray.
    for (const std::string& file : animationFiles_Tow(name, n, start))
        if (gl::Texture2D* t = gl::TextureCache::shared().addImage(file))
            if (SpriteFrame* f = SpriteFrame::create(t, Rect(Point(), t->getContentSize())))
                frames->addObject(f);
    return frames;
}

Sprite* getEffectSprite(const char* name, int n, float delay) {
    if (!name || n < 1) return nullptr;
    const std::string base = name;
    // Frame names drop one character of the name, two from k = 10 on.
    if (base.size() < (n >= 10 ? 2u : 1u)) return nullptr;
    Sprite* sprite = picture(base);
    if (!sprite) return nullptr;
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(delay);
    for (int k = 1; k <= n; ++k) {
        // The name is that of the first frame, and the number replaces its last digits: "fx01"
        // gives fx01 to fx09 by dropping one character and fx10 by dropping two. The length test
        // above keeps the subtraction from going below zero.
        const std::string stem = base.substr(0, base.size() - (k >= 10 ? 2 : 1));
        const std::string file = FileUtils::shared().fullPathForFilename(FIT_STR(strFormat("%s%d", stem.c_str(), k).c_str(), "png"));
        if (gl::Texture2D* t = gl::TextureCache::shared().addImage(file))
            if (SpriteFrame* f = SpriteFrame::create(t, Rect(Point(), t->getContentSize()))) animation->addFrame(f);
    }
    // The parent the caller adds it to holds it until it removes itself.
    sprite->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create()));
    return sprite;
}
