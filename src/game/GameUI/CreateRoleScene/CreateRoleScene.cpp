/*
 * Plays the opening story in numbered steps and ends with the choice of hero and nickname. A step
 * puts its nodes on stage_; its last text line, picture action or timer calls changeStepEf(),
 * which waits, draws a curtain (changeStepClose), then clears the stage, raises step_ and loads
 * the next step (changeStepOpen). Step 7 leaves for the battle scene, and a new scene picks the
 * story up from StaticData's plotIndex. A touch offers to skip to role creation, where a
 * successful answer 1050 opens the city.
 */
#include "game/GameUI/CreateRoleScene/CreateRoleScene.h"

#include <string>
#include <vector>

#include "CCKit/CCButton.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/label/LabelTTF.h"
#include "engine/particle/ParticlePresets.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsNTGeneralData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

// Steps and their loaders (the loaders' names do not follow the steps):
//   1 loadStepOne     particles, music, two lines
//   2 loadStepTwo     sliding images, one line
//   3 loadStepTwelve  particles, two lines
//   4 loadStepThree   sliding images, two lines
//   5 loadStepFour    sliding images with a flash, one line
//   6 loadStepFive    particles, two lines
//   7 loadStepSix     the recorded battle
//   8 loadStepSeven   particles, two lines
//   9 loadStepEight   the panning city and the hero's entrance
//  10 loadStepNine    the animated hero, one line
//  11 loadStepTen     the title reveal
//  12 loadStepEleven  role creation

namespace {

constexpr int kZCurtain = 100;
constexpr int kTextCols = 12;  // characters of a nickname

Size winSize() {
    return Director::instance()->getWinSize();
}

// The picture stretched over the window, centred.
Sprite* fullPicture(const char* name) {
    Sprite* s = getScaleCCSprite(FIT_STR(name, "png").c_str(), nullptr);
    if (s) s->setPosition(winSize().width / 2, winSize().height / 2);
    return s;
}

LayerColor* blackLayer() {
    return LayerColor::create(ccColor4B{0, 0, 0, 255});
}

// Frames of whole pictures, for an endless animation.
Action* foreverFrames(const std::vector<std::string>& names, float delay) {
    // Pictures that cannot be loaded are left out and the rest keep their delay, so the loop gets
    // shorter: four pictures at 0.25 s take 1 s, three take 0.75 s. With none left the result is
    // null and the callers show a still picture.
    Array* frames = Array::create();
    for (const std::string& n : names) {
        gl::Texture2D* t =
            gl::TextureCache::shared().addImage(FileUtils::shared().fullPathForFilename(FIT_STR(n.c_str(), "png")));
        if (t) frames->addObject(SpriteFrame::create(t, Rect(Point(), t->getContentSize())));
    }
    if (frames->count() == 0) return nullptr;
    return RepeatForever::create(Animate::create(Animation::createWithFrames(frames, delay)));
}

// One step's text lines.
struct TextLines {
    int step;
    const char* pattern;
    // At most 2, the size of at and hold, which loadShowText indexes by line.
    int lines;
    const char* font;
    float size;
    float boxWidth;  // 0: natural; -1: the window width less 120
    float boxHeight;
    gl::TextHAlign align;
    bool topCentre;  // else top-left
    Point at[2];     // x -1: the window's middle
    Point move;
    float hold[2];
};

// Steps 7, 11 and 12 have no entry and so show no lines. In steps 2 and 4 the box is as wide as
// the font size, 22 and 18, which wraps the text to about one wide character per row, a column.
// For a one-line step the second position and hold are not read.
constexpr TextLines kTexts[] = {
    {1, "PLOT_ONE_%d", 2, "Arial", 16, 0, 0, gl::TextHAlign::Left, false, {{40, 180}, {40, 140}}, {0, 12}, {3, 7}},
    {2, "PLOT_TWO_%d", 1, "STLiti", 22, 22, 270, gl::TextHAlign::Left, false, {{440, 290}, {440, 290}}, {-12, 0},
     {1.5f, 1.5f}},
    {3, "PLOT_TWELVE_%d", 2, "Arial", 16, 0, 0, gl::TextHAlign::Left, false, {{40, 180}, {40, 140}}, {0, 12}, {5, 7}},
    {4, "PLOT_THREE_%d", 2, "STLiti", 18, 18, 0, gl::TextHAlign::Left, false, {{450, 280}, {425, 280}}, {-12, 0},
     {2.7f, 1}},
    {5, "PLOT_FOUR_%d", 1, "STLiti", 16, 0, 0, gl::TextHAlign::Center, true, {{-1, 10}, {-1, 10}}, {0, 15}, {3, 3}},
    {6, "PLOT_FIVE_%d", 2, "Arial", 16, 0, 0, gl::TextHAlign::Left, false, {{60, 180}, {60, 140}}, {0, 12},
     {5.5f, 4}},
    {8, "PLOT_SEVEN_%d", 2, "Arial", 16, -1, 0, gl::TextHAlign::Left, false, {{60, 180}, {60, 140}}, {0, 12}, {5, 7}},
    {9, "PLOT_EIGHT_%d", 1, "STLiti", 18, 0, 0, gl::TextHAlign::Center, true, {{-1, 10}, {-1, 10}}, {0, 25}, {3, 3}},
    {10, "PLOT_NINE_%d", 1, "STLiti", 16, 0, 0, gl::TextHAlign::Center, true, {{-1, 10}, {-1, 10}}, {0, 20}, {3, 3}},
};

const TextLines* textsOf(int step) {
    for (const TextLines& t : kTexts)
        if (t.step == step) return &t;
    return nullptr;
}

// The panorama's buildings, (x, y from its top).
constexpr Point kBuildings[13] = {{431, 111}, {344, 155}, {344, 226}, {530, 142}, {735, 206}, {105, 206}, {668, 79},
                                  {641, 181}, {575, 247}, {430, 247}, {228, 240}, {116, 285}, {134, 122}};

}  // namespace

Scene* CreateRoleScene::scene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (CreateRoleScene* layer = create()) scene->addChild(layer, 0, kTagInScene);
    return scene;
}

CreateRoleScene::~CreateRoleScene() {
    // The alert holds a pointer to this scene as its delegate, which must be cleared before the
    // scene goes. registered_ makes LeaveNetCommand run here just when onExit has not already done
    // it.
    forgetSkipAlert();
    if (shadowDot_) shadowDot_->release();
    if (registered_) LeaveNetCommand();
}

bool CreateRoleScene::init() {
    if (!Layer::init()) return false;
    const Size win = winSize();
    // plotIndex carries the place in the story over scene changes. Below 1 the story starts from
    // step 1, and 100 goes straight to role creation. Other values name a step that is done, and
    // the transition raises it by one: 7, set by loadStepSix, leads to step 8.
    step_ = StaticData::instance()->plotIndex;
    stage_ = Layer::create();
    stage_->setContentSize(win);
    addChild(stage_);
    if (LabelTTF* hint = LabelTTF::create(CCLocalizedString("PLOT_JUMP_1"), "STLiti", 12)) {
        hint->setColor(kColorWhite);
        hint->setAnchorPoint(Point(0, 1));
        hint->setPosition(10, win.height - 10);
        addChild(hint, 1, kTagSkipHint);
    }
    if (step_ < 1) {
        loadStepOne();
    } else if (step_ == 100) {
        jumpPlotTo();
    } else {
        // Back from the battle of step 7.
        SoundController::Instance()->playBgSound("mplot_03.mp3", false);
        changeStepEf();
    }
    setTouchEnabled(true);
    return true;
}

void CreateRoleScene::onEnter() {
    IntoDealNetCommand();
    registered_ = true;
    Layer::onEnter();
    Director::instance()->purgeCachedData();
}

void CreateRoleScene::onExit() {
    LeaveNetCommand();
    registered_ = false;
    Layer::onExit();
    Director::instance()->purgeCachedData();
}

void CreateRoleScene::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
}

// No offer to skip is made in role creation, after the role is accepted (step_ 0) or while an
// alert is already open. The result is false on every path, so this layer does not claim the
// touch.
bool CreateRoleScene::ccTouchBegan(Touch*, Event*) {
    if (step_ >= kLastStep || step_ == 0 || skipAlert_) return false;
    CCAlertLayer* alert = CCAlertLayer::create();
    if (!alert) return false;
    alert->setDelegate(this);
    alert->loadAlertLayer(CCLocalizedString("PLOT_JUMP_2"), "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
    // The extra reference keeps the pointer valid for the comparisons in pressSure and pressCancel
    // and for loadStepEleven, which may close the alert; forgetSkipAlert gives it back.
    alert->retain();
    skipAlert_ = alert;
    return false;
}

void CreateRoleScene::forgetSkipAlert() {
    if (!skipAlert_) return;
    skipAlert_->setDelegate(nullptr);
    skipAlert_->release();
    skipAlert_ = nullptr;
}

// An answer counts just from the alert held in skipAlert_. It is forgotten before the jump, so
// that loadStepEleven finds no open alert to close.
void CreateRoleScene::pressSure(CCAlertLayer* alert) {
    if (!alert || alert != skipAlert_) return;
    RetainGuard<CreateRoleScene> keep(this);
    forgetSkipAlert();
    jumpPlotTo();
}

void CreateRoleScene::pressCancel(CCAlertLayer* alert) {
    if (alert && alert == skipAlert_) forgetSkipAlert();
}

void CreateRoleScene::later(float seconds, std::function<void()> fn) {
    // The delay runs on a node of the stage, not on the scene: when the stage is cleared by a step
    // change or a skip, the pending call goes with it and cannot act on the next step. The guard
    // keeps the scene alive while fn runs, as fn may replace the running scene (loadStepSix).
    Node* timer = Node::create();
    stage_->addChild(timer);
    timer->runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this, fn] {
                                          RetainGuard<CreateRoleScene> keep(this);
                                          fn();
                                      }),
                                      RemoveSelf::create()));
}

// --- transitions

void CreateRoleScene::changeStepEf() {
    loadStepEf(false);
}

void CreateRoleScene::loadStepEf(bool) {
    // The wait before the curtain is 0 s after step 6, 2 s after step 10 and 1 s after the others.
    // With the 1 s fade of changeStepClose the stage is cleared 1, 3 or 2 s after this call. It
    // runs on the scene, so clearing stage_ does not end it, but stopAllActions in jumpPlotTo
    // does.
    const float d = step_ == 6 ? 0.f : step_ == 10 ? 2.f : 1.f;
    runAction(Sequence::create(DelayTime::create(d), CallFunc::create(this, sel(&CreateRoleScene::changeStepClose))));
}

void CreateRoleScene::changeStepClose() {
    LayerColor* curtain = blackLayer();
    curtain->setOpacity(0);
    stage_->addChild(curtain, kZCurtain);
    curtain->runAction(FadeIn::create(1));
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create(this, sel(&CreateRoleScene::changeStepOpen))));
}

void CreateRoleScene::changeStepOpen() {
    // Order matters: loadShowText picks its text by step_ and lineIndex_, so both are set before
    // the loader runs. The old nodes go before the new curtain is added, or it would be removed
    // with them.
    lineIndex_ = 0;
    ++step_;
    stage_->removeAllChildrenWithCleanup(true);
    const float f = (step_ == 2 || step_ == 3 || step_ == 7) ? 0.f : step_ == 4 ? 1.f : 1.5f;
    LayerColor* curtain = blackLayer();
    stage_->addChild(curtain, kZCurtain);
    curtain->runAction(Sequence::create(FadeOut::create(f), RemoveSelf::create()));
    void (CreateRoleScene::*loader)() = nullptr;
    // There is no case for 10: loadStepNine is called from the hero's action in step 9 and raises
    // step_ itself. Step 1 is started by init().
    switch (step_) {
        case 2: loader = &CreateRoleScene::loadStepTwo; break;
        case 3: loader = &CreateRoleScene::loadStepTwelve; break;
        case 4: loader = &CreateRoleScene::loadStepThree; break;
        case 5: loader = &CreateRoleScene::loadStepFour; break;
        case 6: loader = &CreateRoleScene::loadStepFive; break;
        case 7: loader = &CreateRoleScene::loadStepSix; break;
        case 8: loader = &CreateRoleScene::loadStepSeven; break;
        case 9: loader = &CreateRoleScene::loadStepEight; break;
        case 11: loader = &CreateRoleScene::loadStepTen; break;
        case 12: loader = &CreateRoleScene::loadStepEleven; break;
        default: break;
    }
    if (loader) later(0.5f, [this, loader] { (this->*loader)(); });
}

void CreateRoleScene::jumpPlotTo() {
    // Ends transitions still waiting on the scene. Without this a pending changeStepOpen would
    // clear the role creation and raise step_ past the last step, for which there is no loader.
    stopAllActions();
    SoundController::Instance()->stopEfSound();
    SoundController::Instance()->playBgSound("mplot_04.mp3", true);
    lineIndex_ = 0;
    step_ = kLastStep;
    stage_->removeAllChildrenWithCleanup(true);
    loadStepEleven();
}

// --- texts and particles

void CreateRoleScene::loadShowText(Node*) {
    // Shows one line and, through the callback at the end of its action, is called again for the
    // next. In step 1 line one takes 1 s of fade and 3 s of hold, line two 1 s and 7 s, so the
    // third call, 12 s after the first, finds lineIndex_ 2 and ends the step.
    const TextLines* t = textsOf(step_);
    if (!t) return;
    if (lineIndex_ >= t->lines) {
        const int s = step_;
        // The steps that end with their text. Steps 5, 9 and 10 have lines too but go on by the
        // flash copy, the hero's action and a timer; listing them here could start a second
        // transition.
        if (s == 1 || s == 2 || s == 3 || s == 4 || s == 6 || s == 8) changeStepEf();
        return;
    }
    const Size win = winSize();
    const int i = lineIndex_;
    const std::string key = strFormat(t->pattern, i + 1);
    const float boxWidth = t->boxWidth < 0 ? win.width - 120 : t->boxWidth;
    LabelTTF* line = getLabel(CCLocalizedString(key.c_str()), nullptr, t->font, t->size, Size(boxWidth, t->boxHeight),
                              t->align);
    ++lineIndex_;
    if (!line) return;
    line->setColor(kColorWhite);
    line->setOpacity(0);
    line->setAnchorPoint(t->topCentre ? Point(0.5f, 1) : Point(0, 1));
    const Point at = t->at[i];
    // An x below 0 stands for the window's middle, cut to a whole number: 240 in a window 481
    // wide. The line starts its fade at this position and move carries it on, in step 1 from y 180
    // to 192.
    line->setPosition(at.x < 0 ? static_cast<float>(static_cast<int>(win.width / 2)) : at.x, at.y);
    stage_->addChild(line, 10);
    line->runAction(Sequence::create(Spawn::create(FadeIn::create(1), MoveBy::create(1, t->move)),
                                     DelayTime::create(t->hold[i]),
                                     CallFuncN::create(this, sel(&CreateRoleScene::loadShowText))));
}

void CreateRoleScene::loadShowText1() {
    loadShowText(nullptr);
}

// Background of the text steps 1, 3, 6 and 8: black with three snow emitters above it. They sit 20
// above the window's top, and their gravity pulls down and to the right, strongest for plot_204
// with (2.5, -8).
void CreateRoleScene::loadRandParticle() {
    const Size win = winSize();
    stage_->addChild(blackLayer());
    struct Snow {
        const char* texture;
        unsigned count;
        float scale, life;
        Point gravity;
        float spin, spinVar;
    };
    constexpr Snow kSnow[] = {{"plot_203", 20, 3.0f, 0.7f, {1.5f, -3}, 180, 360},
                              {"plot_204", 30, 3.0f, 0.9f, {2.5f, -8}, 360, 360},
                              {"plot_205", 20, 2.5f, 0.8f, {2, -6}, 270, 360}};
    for (const Snow& s : kSnow) {
        ParticleSnow* snow = ParticleSnow::createWithTotalParticles(s.count);
        if (!snow) continue;
        if (gl::Texture2D* t = gl::TextureCache::shared().addImage(
                FileUtils::shared().fullPathForFilename(FIT_STR(s.texture, "png"))))
            snow->setTexture(t);
        snow->setScale(s.scale);
        snow->setLife(s.life);
        snow->setGravity(s.gravity);
        snow->setStartSpin(s.spin);
        snow->setStartSpinVar(s.spinVar);
        snow->setPosition(win.width / 3, win.height + 20);
        stage_->addChild(snow, 1);
    }
}

// Called by CallFuncN with the sprite whose action is running. The picture becomes its child,
// centred by the sprite's content size; after a delay of 0.1 s romoveSilhouette takes it off
// again, which makes a short flash.
void CreateRoleScene::addSilhouetteOne(Node* node) {
    if (!node) return;
    if (Sprite* s = picture("plot_108")) {
        s->setPosition(node->getContentSize().width / 2, node->getContentSize().height / 2);
        node->addChild(s);
    }
}

void CreateRoleScene::addSilhouetteTwo(Node* node) {
    if (!node) return;
    if (Sprite* s = picture("plot_107")) {
        s->setPosition(node->getContentSize().width / 2, node->getContentSize().height / 2);
        node->addChild(s);
    }
}

// Removes all children, so a sprite that uses it must carry nothing but the silhouette.
void CreateRoleScene::romoveSilhouette(Node* node) {
    if (node) node->removeAllChildrenWithCleanup(true);
}

void CreateRoleScene::visibleSprite(Node* node) {
    if (node) node->setVisible(true);
}

void CreateRoleScene::loadSoundEf() {
    SoundController::Instance()->playEfSound("mplot_011.mp3");
}

// The index is raised first, so effectIndex_ holds the number played last: loadStepEight plays
// mplot_05 and sets 5, and the call here then plays mplot_06.mp3.
void CreateRoleScene::delayPlayEfSound() {
    ++effectIndex_;
    SoundController::Instance()->playEfSound(strFormat("%s%d%s", "mplot_0", effectIndex_, ".mp3"));
}

// --- the steps

void CreateRoleScene::loadStepOne() {
    // init() comes here with a plotIndex of 0 or less, so step_ is set outright; loadShowText and
    // loadStepEf depend on it.
    step_ = 1;
    loadRandParticle();
    SoundController::Instance()->playBgSound("mplot_01.mp3", false);
    later(1.2f, [this] { loadShowText(nullptr); });
}

void CreateRoleScene::loadStepTwo() {
    const Size win = winSize();
    stage_->addChild(blackLayer());
    // The pictures follow one another by their delays: plot_202 turns upright until 0.2 s,
    // plot_101 grows and moves until 0.35 s, and plot_201 rises until 0.5 s and then starts the
    // text.
    if (Sprite* s = picture("plot_202")) {
        s->setAnchorPoint(Point(0.5f, 1));
        s->setPosition(200, win.height);
        s->setRotation(90);
        stage_->addChild(s);
        s->runAction(RotateTo::create(0.2f, 0));
    }
    if (Sprite* s = picture("plot_101")) {
        s->setPosition(200, 160);
        s->setScale(0.5f);
        s->setVisible(false);
        stage_->addChild(s, 1);
        s->runAction(Sequence::create(DelayTime::create(0.2f), Show::create(),
                                      Spawn::create(ScaleTo::create(0.15f, 1),
                                                    MoveTo::create(0.15f, Point(win.width / 2, 160)))));
    }
    // The last image carries the line: without it the step waits.
    if (Sprite* s = picture("plot_201")) {
        const float h = s->getContentSize().height;
        s->setPosition(win.width / 2, -h / 2);
        stage_->addChild(s);
        s->runAction(Sequence::create(DelayTime::create(0.35f), MoveTo::create(0.15f, Point(win.width / 2, h / 2)),
                                      CallFuncN::create(this, sel(&CreateRoleScene::loadShowText))));
    }
}

void CreateRoleScene::loadStepTwelve() {
    loadRandParticle();
    loadShowText(nullptr);
}

void CreateRoleScene::loadStepThree() {
    const Size win = winSize();
    if (Sprite* bg = fullPicture("jplot_1")) stage_->addChild(bg);
    // A delay starts where the move before it ends: plot_103 moves until 0.1 s, plot_104 until
    // 0.22, plot_106 until 0.35, plot_105 until 0.5 and plot_102 until 0.7. z sets the overlap,
    // whatever the order of arrival.
    auto slide = [this](const char* name, int z, Point from, float delay, Point to, float seconds) {
        Sprite* s = picture(name);
        if (!s) return;
        s->setPosition(from);
        stage_->addChild(s, z);
        s->runAction(Sequence::create(DelayTime::create(delay), MoveTo::create(seconds, to)));
    };
    if (Sprite* s = picture("plot_103")) {
        s->setPosition(140, 0);
        stage_->addChild(s, 3);
        s->runAction(MoveTo::create(0.1f, Point(140, s->getContentSize().height / 2)));
    }
    slide("plot_104", 2, Point(60, 170), 0.1f, Point(180, 170), 0.12f);
    slide("plot_106", 0, Point(120, 400), 0.22f, Point(110, 240), 0.13f);
    slide("plot_105", 0, Point(360, 380), 0.35f, Point(220, 240), 0.15f);
    if (Sprite* s = picture("plot_102")) {
        s->setAnchorPoint(Point(0, 0.5f));
        s->setPosition(win.width, win.height / 2);
        stage_->addChild(s, 4);
        s->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.2f, Point(180, win.height / 2)),
                                      CallFuncN::create(this, sel(&CreateRoleScene::addSilhouetteOne)),
                                      DelayTime::create(0.1f),
                                      CallFuncN::create(this, sel(&CreateRoleScene::romoveSilhouette)),
                                      CallFuncN::create(this, sel(&CreateRoleScene::loadShowText))));
    }
}

void CreateRoleScene::loadStepFour() {
    const Size win = winSize();
    if (Sprite* bg = fullPicture("jplot_2")) stage_->addChild(bg);
    if (Sprite* s = picture("plot_105")) {
        s->setPosition(60, 240);
        stage_->addChild(s);
        s->runAction(Sequence::create(MoveTo::create(0.08f, Point(120, 240)),
                                      CallFuncN::create(this, sel(&CreateRoleScene::loadShowText))));
    }
    auto fromLeft = [this](const char* name, int z, float y, bool ownHalf, float top, float delay, float x,
                           float seconds) {
        Sprite* s = picture(name);
        if (!s) return;
        const Size c = s->getContentSize();
        // With ownHalf the height comes from the picture itself: a top above 0 hangs it from that
        // height, 0 stands it on the window's lower edge. A picture 100 high in a window 320 high
        // is centred at 270 or at 50. Otherwise y is used.
        const float at = ownHalf ? (top > 0 ? top - c.height / 2 : c.height / 2) : y;
        s->setPosition(-c.width / 2, at);
        stage_->addChild(s, z);
        s->runAction(Sequence::create(DelayTime::create(delay), MoveTo::create(seconds, Point(x, at))));
    };
    fromLeft("plot_104", 2, win.height / 2, false, 0, 0.08f, 80, 0.15f);
    fromLeft("plot_103", 3, 0, true, 0, 0.23f, 60, 0.18f);
    fromLeft("plot_106", 0, 0, true, win.height, 0.23f, 60, 0.23f);
    if (Sprite* s = picture("plot_102")) {
        s->setAnchorPoint(Point(1, 0.5f));
        s->setPosition(0, win.height / 2);
        stage_->addChild(s, 4);
        s->runAction(Sequence::create(DelayTime::create(0.46f), MoveTo::create(0.2f, Point(280, win.height / 2)),
                                      CallFuncN::create(this, sel(&CreateRoleScene::addSilhouetteOne)),
                                      DelayTime::create(0.1f),
                                      CallFuncN::create(this, sel(&CreateRoleScene::romoveSilhouette))));
    }
    if (Sprite* s = picture("plot_101")) {
        s->setAnchorPoint(Point(0, 0.5f));
        s->setPosition(win.width, win.height / 2);
        stage_->addChild(s, 4);
        s->runAction(Sequence::create(DelayTime::create(0.76f), MoveTo::create(0.2f, Point(250, win.height / 2)),
                                      CallFuncN::create(this, sel(&CreateRoleScene::addSilhouetteTwo)),
                                      DelayTime::create(0.1f),
                                      CallFuncN::create(this, sel(&CreateRoleScene::romoveSilhouette))));
    }
    Sprite* flash = picture("plot_206");
    if (!flash) return;
    flash->setPosition(win.width / 2, win.height / 2);
    flash->setScale(2);
    flash->setVisible(false);
    stage_->addChild(flash, 4);
    // Appears after both figures have arrived and lost their silhouettes, at 1.06 s, and shrinks
    // from double to normal size between 1.26 and 1.66 s.
    flash->runAction(Sequence::create(DelayTime::create(1.26f), Show::create(),
                                      EaseSineIn::create(ScaleTo::create(0.4f, 1))));
    // A faint copy from the same texture grows and fades from 1.66 to 2.06 s and then ends the
    // step, which loadShowText does not do here. With 1 s of wait and 1 s of curtain the stage is
    // cleared at about 4.06 s.
    Sprite* copy = Sprite::createWithTexture(flash->getTexture(), flash->getTextureRect());
    copy->setOpacity(75);
    copy->setVisible(false);
    copy->setPosition(flash->getPosition());
    stage_->addChild(copy, 5);
    copy->runAction(Sequence::create(DelayTime::create(1.66f), Show::create(),
                                     Spawn::create(ScaleTo::create(0.4f, 1.6f), FadeOut::create(0.4f)),
                                     CallFunc::create(this, sel(&CreateRoleScene::changeStepEf)),
                                     RemoveSelf::create()));
}

void CreateRoleScene::loadStepFive() {
    loadRandParticle();
    later(1.3f, [this] { loadShowText(nullptr); });
}

void CreateRoleScene::loadStepSix() {
    // Set before the scene is left: the battle replaces this scene, and the next CreateRoleScene
    // reads 7 in init() and goes on with step 8.
    StaticData::instance()->plotIndex = 7;
    const std::string path = FileUtils::shared().fullPathForFilename(kIntroBattle);
    ByteArray* file = path.empty() ? nullptr : CCFileManager::Instance()->readFileFromPath(path);
    if (!file || file->length() <= 0) {
        delete file;
        // A missing or empty recording is treated as a failed reply: notifyResponseState passes
        // over the battle and goes on to step 8. It acts just while step_ is 7, as it is here.
        notifyResponseState(nullptr);
        return;
    }
    // Read like a server reply 3010: first by the dispatcher, then here.
    file->cmd = 3010;
    file->kind = 1;
    file->type = 3;
    // cmdHandle replaces the running scene, which may drop the last outside reference to this one
    // before the function ends.
    RetainGuard<CreateRoleScene> keep(this);
    AppDatarecive::instance()->cmdHandle(file);
    cmdHandle(file);
    delete file;
}

void CreateRoleScene::loadStepSeven() {
    loadRandParticle();
    loadShowText(nullptr);
}

void CreateRoleScene::loadStepEight() {
    SoundController* sound = SoundController::Instance();
    sound->playEfSound("mplot_05.mp3");
    sound->playBgSound("mplot_04.mp3", true);
    changeBgSp(false);
    effectIndex_ = 5;
    later(2, [this] { delayPlayEfSound(); });
}

void CreateRoleScene::changeBgSp(bool) {
    const Size win = winSize();
    if (Sprite* pano = picture("j1211")) {
        const Size p = pano->getContentSize();
        for (int i = 0; i < 13; ++i) {
            if (Sprite* b = picture(strFormat("build_%d", i + 1).c_str())) {
                // The table counts y from the top and the engine from the bottom, so y is turned:
                // the first building, 111 from the top, stands at 209 in a panorama 320 high.
                b->setPosition(kBuildings[i].x, p.height - kBuildings[i].y);
                pano->addChild(b);
            }
        }
        pano->setAnchorPoint(Point(0.5f, 0));
        // At first the left edges of panorama and window meet, after 5 s the right edges. A
        // panorama 800 wide in a window 480 wide thus moves its centre from x 400 to 80.
        pano->setPosition(p.width / 2, 0);
        stage_->addChild(pano, 0, kTagPanorama);
        // At 5 s the animated picture is added, then 1.5 s of moving back and 2 s of rest follow.
        // That makes 8.5 s, the hero's delay below, so the panorama's zoom and fade start together
        // with the hero's entrance. The hero's part ends first, at 10.5 s, and loadStepNine then
        // clears the stage.
        pano->runAction(Sequence::create(
            MoveTo::create(5, Point(win.width - p.width / 2, 0)),
            CallFuncN::create(this, sel(&CreateRoleScene::loadEgihtEf)),
            MoveTo::create(1.5f, Point(win.width / 2 - 50, 0)), DelayTime::create(2),
            Spawn::create(ScaleTo::create(2.3f, 1.5f), FadeOut::create(2.3f)), RemoveSelf::create()));
    }
    LayerColor* top = LayerColor::create(ccColor4B{0, 0, 0, 255}, win.width, 40);
    top->setPosition(0, win.height);
    stage_->addChild(top, 5);
    top->runAction(MoveTo::create(0.6f, Point(0, win.height - 40)));
    LayerColor* bottom = LayerColor::create(ccColor4B{0, 0, 0, 255}, win.width, 50);
    bottom->setPosition(0, -50);
    stage_->addChild(bottom, 5);
    // The text of step 9 starts when this bar has arrived, at 0.6 s. Its upper edge climbs from 10
    // to 35, inside the bar's height of 50.
    bottom->runAction(Sequence::create(MoveTo::create(0.6f, Point(0, 0)),
                                       CallFunc::create(this, sel(&CreateRoleScene::loadShowText1))));
    Sprite* hero = fullPicture("jplot_211");
    if (!hero) return;
    hero->setVisible(false);
    const float w = hero->getContentSize().width;
    const float k = w > 0 ? static_cast<float>(static_cast<int>(win.width / w)) : 1;
    hero->setScale(1.5f * k);
    stage_->addChild(hero, 3, kTagHero);
    hero->runAction(Sequence::create(DelayTime::create(8.5f), Show::create(),
                                     Spawn::create(ScaleTo::create(2, k), FadeIn::create(2)),
                                     CallFunc::create(this, sel(&CreateRoleScene::loadStepNine))));
}

void CreateRoleScene::loadEgihtEf(Node* node) {
    if (!node) return;
    Sprite* s = picture("jplot_211");
    if (!s) return;
    s->setPosition(441, node->getContentSize().height - 111);
    node->addChild(s);
    if (Action* a = foreverFrames({"plot_221", "plot_222", "plot_223", "plot_224"}, 0.25f)) s->runAction(a);
}

void CreateRoleScene::loadStepNine() {
    const Size win = winSize();
    SoundController::Instance()->playEfSound("mplot_07.mp3");
    effectIndex_ = 7;
    // Runs on the scene because the stage is cleared a few lines below: a timer made by later()
    // here would be lost. mplot_08 plays at 3 s and mplot_09 at 5 s.
    runAction(Sequence::create(DelayTime::create(3), CallFunc::create(this, sel(&CreateRoleScene::delayPlayEfSound)),
                               DelayTime::create(2),
                               CallFunc::create(this, sel(&CreateRoleScene::delayPlayEfSound))));
    // There is no curtain between steps 9 and 10, so this method does itself what changeStepOpen
    // does elsewhere. The step and the line index must be set before loadShowText is called.
    ++step_;
    lineIndex_ = 0;
    stage_->removeAllChildrenWithCleanup(true);
    if (Sprite* hero = picture("jplot_211")) {
        hero->setPosition(win.width / 2, win.height / 2);
        stage_->addChild(hero);
        if (Action* a = foreverFrames({"jplot_211", "jplot_212", "jplot_213", "jplot_214", "jplot_215", "jplot_216"},
                                      0.2f))
            hero->runAction(a);
    }
    loadShowText(nullptr);
    // The hero loops without end and loadShowText does not end step 10, so this timer does: 7 s,
    // then 2 s of wait and 1 s of curtain, 10 s in all.
    later(7, [this] { changeStepEf(); });
}

void CreateRoleScene::loadStepTen() {
    const Size win = winSize();
    SoundController::Instance()->playEfSound("mplot_010.mp3");
    stage_->addChild(blackLayer());
    if (Sprite* title = picture("plot_301")) {
        title->setPosition(win.width / 2, win.height / 2);
        title->setScale(4);
        stage_->addChild(title, 2);
        title->runAction(Spawn::create(EaseSineIn::create(ScaleTo::create(0.15f, 1)),
                                       EaseSineIn::create(MoveTo::create(0.15f, Point(75, 200)))));
        // The title needs 0.15 s to shrink and reach (75, 200). The copy waits that long at the
        // same place, then swells and vanishes by 0.55 s, when the first line starts to appear.
        Sprite* copy = Sprite::createWithTexture(title->getTexture(), title->getTextureRect());
        copy->setOpacity(75);
        copy->setVisible(false);
        copy->setPosition(75, 200);
        stage_->addChild(copy, 5);
        copy->runAction(Sequence::create(DelayTime::create(0.15f), Show::create(),
                                         Spawn::create(ScaleTo::create(0.4f, 1.6f), FadeOut::create(0.4f)),
                                         RemoveSelf::create()));
    }
    // A line revealed by a black cover moving off it.
    auto reveal = [this](const char* name, Point at) -> LayerColor* {
        // The cover is added after the picture at the same z and so is drawn above it. It is
        // placed by its lower left corner, hence the half height: a picture 30 high at y 200 gets
        // its cover at 185.
        Sprite* s = picture(name);
        if (!s) return nullptr;
        s->setAnchorPoint(Point(0, 0.5f));
        s->setPosition(at);
        stage_->addChild(s, 1);
        const Size c = s->getContentSize();
        LayerColor* cover = LayerColor::create(ccColor4B{0, 0, 0, 255}, c.width, c.height);
        cover->setPosition(at.x, at.y - c.height / 2);
        stage_->addChild(cover, 1);
        return cover;
    };
    if (LayerColor* cover = reveal("plot_302", Point(115, 200)))
        cover->runAction(Sequence::create(DelayTime::create(0.55f),
                                          MoveBy::create(1.4f, Point(cover->getContentSize().width, 0))));
    // The first line is free at 1.95 s; the second starts at 2.95 s and takes 3 s, and at 6.45 s
    // the step ends. That end hangs on this action, so without the picture an empty node runs the
    // same sequence with width 0.
    LayerColor* cover = reveal("plot_303", Point(55, 120));
    const float width = cover ? cover->getContentSize().width : 0;
    Node* runner = cover ? static_cast<Node*>(cover) : Node::create();
    if (!cover) stage_->addChild(runner);
    runner->runAction(Sequence::create(DelayTime::create(2.95f),
                                       CallFunc::create(this, sel(&CreateRoleScene::loadSoundEf)),
                                       MoveBy::create(3, Point(width, 0)), DelayTime::create(0.5f),
                                       CallFunc::create(this, sel(&CreateRoleScene::changeStepEf))));
}

// --- role creation

void CreateRoleScene::loadStepEleven() {
    const Size win = winSize();
    removeChildByTag(kTagSkipHint);
    // The last step can come by itself while the alert is still open. forgetSkipAlert clears the
    // delegate and releases the held reference; the guard keeps the alert alive for
    // closeAlertLayer, which can then no longer call back here.
    if (skipAlert_) {
        CCAlertLayer* open = skipAlert_;
        RetainGuard<CCAlertLayer> keep(open);
        forgetSkipAlert();
        open->closeAlertLayer();
    }
    if (Sprite* bg = fullPicture("1901")) stage_->addChild(bg);
    for (const char* name : {"w_5007", "w_5001"}) {
        if (Sprite* s = picture(name)) {
            s->setPosition(win.width / 2, win.height - s->getContentSize().height);
            stage_->addChild(s);
        }
    }
    // One dark dot of radius 60 serves both heroes. It is retained because dealScaleX takes it
    // from one button and gives it to the other; the destructor releases it.
    if (!shadowDot_) {
        shadowDot_ = DrawNode::create();
        shadowDot_->drawDot(Point(), 60, ccColor4F{0, 0, 0, 0.7f});
        shadowDot_->setAnchorPoint(Point());
        shadowDot_->retain();
        addChild(shadowDot_);
    }
    const char* images[2] = {"207001001", "207002001"};
    const float xs[2] = {static_cast<float>(static_cast<int>(win.width / 4 + 20)),
                         static_cast<float>(static_cast<int>(3 * win.width / 4 - 20))};
    for (int i = 0; i < 2; ++i) {
        CCButton* b = getButton(this, sel(&CreateRoleScene::roleBtCallBack), FIT_STR("w_5004", "png").c_str(),
                                FIT_STR("w_5005", "png").c_str(), nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
        if (!b) continue;
        b->setIsToggle(true);
        b->setPosition(xs[i], 170);
        stage_->addChild(b, 0, kTagHeroButton + i);
        if (i == 0) b->setState(CCButton::kStatePressed);
        if (Sprite* hero = picture(images[i])) {
            hero->setPosition(0, 0);
            b->addChild(hero, 2, kTagHeroImage + i);
            // Comes after addChild: dealScaleX puts the shadow into the image's parent and leaves
            // it where it is when there is none.
            if (i == 1) dealScaleX(hero);
        }
    }
    for (const char* name : {"w_5007", "w_5006"}) {
        if (Sprite* s = picture(name)) {
            s->setPosition(win.width / 2, 70);
            stage_->addChild(s);
        }
    }
    if (NineSliceSprite* frame = NineSliceSprite::create(FIT_STR("w_5008", "png"), Size(184, 34))) {
        nameBox_ = EditBox::create(Size(184, 34), frame);
        if (nameBox_) {
            nameBox_->setFont("Arial", 12);
            nameBox_->setPosition(win.width / 2, 30);
            nameBox_->setMaxLength(kTextCols);
            nameBox_->setInputFlag(kEditBoxInputFlagSensitive);
            nameBox_->setReturnType(kKeyboardReturnTypeDone);
            nameBox_->setPlaceholderFont("Arial", 12);
            nameBox_->setPlaceHolder(CCLocalizedString("NEW_USER"));
            nameBox_->setDelegate(this);
            nameBox_->setTouchPriority(-128);
            stage_->addChild(nameBox_, 1);
        }
    }
    if (CCButton* dice = getButton(this, sel(&CreateRoleScene::diceCallBack), FIT_STR("w_5003", "png").c_str(),
                                   nullptr, nullptr, nullptr, nullptr, -128, "STLiti", 16, false)) {
        const Size s = dice->getContentSize();
        // Enlarges the button's area beyond its picture: 30 by 30 becomes 75 by 54.
        dice->setContentSize(Size(2.5f * s.width, 1.8f * s.height));
        dice->setPosition(static_cast<float>(static_cast<int>(win.width / 2 + 72)), 30);
        stage_->addChild(dice, 100, kTagDice);
    }
    // Asks for a first name at once, after the box is made, since the reply 1086 is written into
    // it.
    diceCallBack(nullptr);
    if (CCButton* ok = getButton(this, sel(&CreateRoleScene::startCallBack), FIT_STR("20311", "png").c_str(),
                                 FIT_STR("20312", "png").c_str(), CCLocalizedString("BUTTON_SURE"), nullptr, nullptr,
                                 -128, "STLiti", 16, true)) {
        ok->setPosition(win.width - ok->getContentSize().width / 2 - 20, 30);
        stage_->addChild(ok, 0, kTagStart);
    }
}

void CreateRoleScene::roleBtCallBack(Object* sender) {
    auto* button = dynamic_cast<CCButton*>(sender);
    if (!button) return;
    const int index = button->getTag() - kTagHeroButton;
    if (index < 0 || index > 1) return;
    chosenHero_ = index;
    if (button->getState() == CCButton::kStatePressed) return;
    button->setState(CCButton::kStatePressed);
    if (Node* image = button->getChildByTag(kTagHeroImage + index)) image->setScale(1);
    const int other = 1 - index;
    // 1 - index is the other hero: its button goes back to normal, and its picture shrinks and
    // takes over the shadow from the one now chosen.
    if (auto* otherButton = dynamic_cast<CCButton*>(stage_->getChildByTag(kTagHeroButton + other))) {
        otherButton->setState(CCButton::kStateNormal);
        dealScaleX(otherButton->getChildByTag(kTagHeroImage + other));
    }
}

void CreateRoleScene::dealScaleX(Node* image) {
    if (!image) return;
    const float h = image->getContentSize().height;
    // The factor does not go above 1: a picture 206 high gets 0.5 and ends 103 high, one 90 high
    // gets 90 / 103, about 0.87.
    if (h > 0) image->setScale(h > 103 ? 103 / h : h / 103);
    if (!shadowDot_ || !image->getParent()) return;
    RetainGuard<DrawNode> keep(shadowDot_);
    // A node has one parent, so the dot leaves the old button first, without cleanup because it is
    // used again. Added after the image at the same z, it is drawn over the picture and darkens
    // it.
    if (shadowDot_->getParent()) shadowDot_->removeFromParentAndCleanup(false);
    image->getParent()->addChild(shadowDot_, 2);
}

// Asks for a name for the chosen general; cmdHandle puts the answer into the name box. The index
// is tested against the list, which may hold fewer than two generals.
void CreateRoleScene::diceCallBack(Object*) {
    const auto& heroes = RmsNTGeneralData::instance()->generals;
    if (chosenHero_ < 0 || static_cast<size_t>(chosenHero_) >= heroes.size()) return;
    GameAction::Instance()->Action1086(heroes[static_cast<size_t>(chosenHero_)].generalId);
}

// Asks for the role with the name and the chosen general's id, written as text. An empty name is
// stopped here with a message and no request; whether the role is accepted is learned in
// cmdHandle.
void CreateRoleScene::startCallBack(Object*) {
    if (!nameBox_ || nameBox_->getText().empty()) {
        window_parts::toast(CCLocalizedString("NICKNAME_NOT_NULL"));
        return;
    }
    const auto& heroes = RmsNTGeneralData::instance()->generals;
    if (chosenHero_ < 0 || static_cast<size_t>(chosenHero_) >= heroes.size()) return;
    const std::string id = strFormat("%d", heroes[static_cast<size_t>(chosenHero_)].generalId);
    GameAction::Instance()->Action1050(4, id.c_str(), nameBox_->getText().c_str(), id.c_str());
}

void CreateRoleScene::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    switch (msg->cmd) {
        case 3010: {
            StaticData::instance()->battleType = 1;
            if (Scene* battle = BattleScene::scene()) Director::instance()->replaceScene(battle);
            break;
        }
        case 1086: {
            const std::string name = msg->read_wstring();
            if (nameBox_) nameBox_->setText(name);
            break;
        }
        case 1050: {
            const ReplyResult result = readResult(msg);
            if (!result.ok()) {
                // The server's reason for refusing the role.
                window_parts::toast(result.message);
                break;
            }
            // A success that arrives before the last step does not leave the story.
            if (step_ < kLastStep) break;
            RetainGuard<CreateRoleScene> keep(this);
            SoundController::Instance()->dealPlotSound(false);
            SoundController::Instance()->playBgSound("city.mp3", true);
            // Step 0 keeps ccTouchBegan from offering a skip while the scenes change; plotIndex -1
            // makes a later CreateRoleScene start from step 1.
            step_ = 0;
            StaticData* statics = StaticData::instance();
            statics->plotIndex = -1;
            statics->cityShown = 1;
            if (Scene* city = MainCityScene::scene()) Director::instance()->replaceScene(city);
            break;
        }
        default:
            break;
    }
}

void CreateRoleScene::notifyResponseState(ByteArray*) {
    // Step 7 is the one that cannot go on without its data; at other steps a failure is ignored
    // and the story runs on. Music and transition are the same as after the return from the battle
    // in init(), so both ways lead to step 8.
    if (step_ != 7) return;
    StaticData::instance()->plotIndex = -1;
    SoundController::Instance()->playBgSound("mplot_03.mp3", false);
    changeStepEf();
}
