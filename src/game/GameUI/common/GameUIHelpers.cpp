#include "game/GameUI/common/GameUIHelpers.h"

#include <cstdio>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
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
#include "game/data/ColorData.h"

using namespace engine;

std::string FIT_STR(const char* name, const char* ext) {
    if (!name) return std::string();
    const char* e = name[0] == 'j' ? "jpg" : (ext ? ext : "");
    return std::string(name) + "@2x." + e;
}

bool isPlainResourceName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

namespace {

// Opens and closes the file: it exists and can be read.
bool canRead(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

std::string writablePath(const std::string& name) { return FileUtils::shared().getWritablePath() + name; }

SpriteFrame* frameFromSheet(const std::string& name, const std::string& sheet) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    if (SpriteFrame* frame = cache.spriteFrameByName(name)) return frame;
    const std::string downloaded = writablePath(sheet);
    if (canRead(downloaded)) {
        Dictionary* plist = PropertyList::dictionaryFromFile(downloaded);
        Dictionary* meta = plist ? plist->dictionaryForKey("metadata") : nullptr;
        String* texName = meta ? meta->valueForKey("textureFileName") : nullptr;
        if (!texName || !isPlainResourceName(texName->getCString())) {
            logError("%s: load plist error", sheet.c_str());
            return nullptr;
        }
        const std::string texDownloaded = writablePath(texName->getCString());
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
    if (s.width > 0) sprite->setScaleX(win.width / s.width);
    if (s.height > 0) sprite->setScaleY(win.height / s.height);
    return sprite;
}

LabelTTF* getLabel(const char* text, const char*, const char* font, float size, const Size& box,
                   gl::TextHAlign alignment) {
    const std::string t = text ? text : "";
    const std::string f = font ? font : "";
    if (box.width == 0 && box.height == 0) return LabelTTF::create(t, f, size);
    return LabelTTF::create(t, f, size, box, alignment);
}

CCButton* getButton(Object* target, ObjectSelector selector, const char* normal, const char* pressed,
                    const char* title, const char*, const char* disabled, int priority, const char* font, float size,
                    bool shadowTitle) {
    CCButton* button =
        CCButton::buttonWithFiles(target, selector, normal, pressed, disabled, font, size, shadowTitle, priority);
    if (button && title && shadowTitle) {
        CCLabelExtShadow* caption = CCLabelExtShadow::create(title, font ? font : "", size);
        caption->setTextColor({245, 229, 169});
        button->addChild(caption, 2, CCButton::kTagCaption);
    }
    return button;
}

CCScrollButton* getScrollButton(Object* target, ObjectSelector selector, const char* normal, const char* selected,
                                const char* title, const char*, const char* disabled) {
    CCScrollButton* button = CCScrollButton::buttonWithFiles(target, selector, normal, selected, disabled);
    if (button && title) {
        LabelTTF* label = getLabel(title, nullptr, "Arial", 13, Size(), gl::TextHAlign::Center);
        label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(label, 2, CCScrollButton::kTagTitle);
    }
    return button;
}

LabelAtlas* getLabelAtlas(const char* text, char style) {
    static const char* const kStyles[] = {"401001200", "401001100", "401001300"};
    if (style < 0 || style > 2) return nullptr;
    return LabelAtlas::create(text ? text : "", FIT_STR(kStyles[static_cast<int>(style)], "png"), 18, 31, '0');
}

std::string getValueMaxUnit(int value, int type) {
    const char* unit = CCLocalizedString("UNIT_ALL");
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
    const uint32_t rgb = static_cast<uint32_t>(info->rgb);
    return {static_cast<uint8_t>(rgb >> 16 & 0xFF), static_cast<uint8_t>(rgb >> 8 & 0xFF),
            static_cast<uint8_t>(rgb & 0xFF)};
}

int random(int a, int b) {
    const int64_t r = Random::shared().next();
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

void resetCCSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite->setBlendFunc(gl::kBlendPremultiplied);
    sprite->setColor({255, 255, 255});
}
