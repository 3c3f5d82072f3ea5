// The battle scene's set-up, layout, controls and end.
#include "game/GameUI/BattleScene/BattleScene.h"

#include <algorithm>
#include <cstdlib>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Log.h"
#include "engine/core/ActionCamera.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/CCMPlayer.h"
#include "framework/SoundController.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/data/BattleData.h"
#include "game/data/ForceData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsForceData.h"
#include "game/data/StaticData.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// The scene's first frames draw what it built; the warm-up waits for them.
constexpr float kWarmDelay = 0.2f;

// Side 1's places; side 2 mirrors them.
constexpr Point kPositions[BattleScene::kSlots] = {{208, 270}, {208, 175}, {208, 80}, {126, 270}, {126, 175},
                                                   {126, 80},  {50, 270},  {50, 175}, {50, 80}};
// One point for each place of side 1, later mirrored for side 2. It lies near the fighter's place,
// and the bonus texts start from it.
constexpr Point kHeadPoints[BattleScene::kSlots] = {{170, 260}, {170, 175}, {170, 80}, {100, 260}, {100, 175},
                                                    {100, 80},  {40, 260},  {40, 175}, {40, 80}};
constexpr ccColor3B kCaptionColour{245, 229, 169};
// Factors that most waiting and clip times are multiplied by, so a smaller one makes a faster
// fight. refreshSpeedLabel compares against the same literals exactly; a change here has to be
// made there too.
constexpr float kSpeeds[] = {0.7f, 0.55f, 0.4f};

Size winSize() {
    return Director::instance()->getWinSize();
}

// Forever across the window, from a new random place each time. A cloud as
// wide or as high as the window still gets a place.
void driftCloud(Node* cloud) {
    const Size win = winSize();
    const Size c = cloud->getContentSize();
    // At least 1, because the remainder below would otherwise divide by zero.
    const long spanX = std::max(1L, static_cast<long>(win.width - c.width));
    const long spanY = std::max(1L, static_cast<long>(win.height - c.height));
    const long x = battle::lrand() % spanX;
    const long y = battle::lrand() % spanY;
    const long seconds = battle::lrand() % 20 + 20;
    cloud->setPosition(-static_cast<float>(x), static_cast<float>(y));
    // Two window widths always take a cloud narrower than the window right out of it. In a window
    // 480 wide, a cloud of 200 starts no further left than -279 and so ends at 681 or beyond. The
    // callback then starts over instead of repeating the action, which is what gives a new place
    // and pace each time.
    cloud->runAction(Sequence::create(MoveBy::create(static_cast<float>(seconds), Point(2 * win.width, 0)),
                                      CallFuncN::create([](Node* n) { driftCloud(n); })));
}

// A black layer over the battle that fades away.
void fadeIn(Node* parent, float seconds) {
    LayerColor* black = LayerColor::create(ccColor4B{0, 0, 0, 255});
    parent->addChild(black, BattleScene::kZFade);
    black->runAction(Sequence::create(FadeTo::create(seconds, 0), RemoveSelf::create()));
}

bool isBigGeneral(const GenarlInfo& g) {
    // The kind is taken from the catalogue and not from the battle's own entry. A general missing
    // there doesn't count as big.
    const GenarlInfo* catalogue = RMSAction7013::instance()->getRmsGenarlInfoById(g.generalId);
    return catalogue && catalogue->kind == 5;
}

}  // namespace

BattleScene* BattleScene::create() {
    return createWithInit(new BattleScene(), [](BattleScene* s) { return s->init(1); });
}

// Outside the plot the battle is hung into the persistent scene and that scene is returned; only a
// plot battle gets a scene of its own. The caller therefore can't take the result for a new scene.
Scene* BattleScene::scene() {
    BattleScene* battle = create();
    if (!battle) return nullptr;
    if (StaticData::instance()->plotIndex <= 0) {
        Scene* persistent = SceneControl::instance()->getCCScene();
        if (!persistent) return nullptr;
        persistent->addChild(battle, 0, SceneControl::kTagBattleLayer);
        return persistent;
    }
    Scene* own = Scene::create();
    own->addChild(battle, 0, kTagPlotScene);
    return own;
}

bool BattleScene::readSuccubusConfig() { return succubus_config::read(); }

// Fighters keep a plain pointer to this scene as their delegate, so it is cleared in case one of
// them lives on.
BattleScene::~BattleScene() {
    forgetSkipAlert();
    for (Slot& slot : slots_)
        if (slot.fighter) slot.fighter->setDelegate(nullptr);
}

// Prepares the background, the music and the intro, but places no fighters. That happens in
// notifyButtleStarLayerOver, once the intro reports its end.
bool BattleScene::init(int) {
    if (!Node::init()) return false;
    const Size win = winSize();
    setContentSize(win);
    // Anchored in the middle, so that scaling the whole scene works from the window's centre. The
    // methods that end a fight put it back to this same position.
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(win.width / 2, win.height / 2);
    StaticData* statics = StaticData::instance();
    // Takes over the speed chosen in an earlier battle, which addSpeedCallBack stores there.
    timeUnit_ = statics->timeUnit;
    // A new battle, not a replay: its result screen offers its chest and question.
    BattleOverLayer::m_isPlayback = false;

    loadBackground();
    removeChildByTag(kTagPlotIntro);
    ButtleStarLayer* intro = ButtleStarLayer::create();
    if (intro) {
        intro->setDelegate(this);
        addChild(intro, kZFront);
    }
    SoundController::Instance()->playBgSound(statics->plotIndex > 0 ? "mplot_02.mp3" : "battle.mp3", true);
    // A fight of more than one round shows the stage clouds with their streak.
    const BattleData* current = getCurBattleData();
    // The logs are in order of play, so the last one's round tells how long the fight goes on.
    if (current && !current->logs.empty() && current->logs.back().round >= 2) {
        warmFiles_ = ButtleNextLogLayer::streakFiles();
        // The count is of repeats after the first call: three pictures need two repeats.
        schedule(sel(&BattleScene::warmPictures), 0, static_cast<unsigned>(warmFiles_.size()) - 1,
                 kWarmDelay);
    }
    return true;
}

// Loads a single picture per call, so the work is spread over several frames and not felt as one
// long stop. realStartGame unschedules whatever is still waiting.
void BattleScene::warmPictures(float) {
    if (warmFiles_.empty()) return;
    gl::TextureCache::shared().addImage(warmFiles_.back());
    warmFiles_.pop_back();
}

void BattleScene::loadBackground() {
    const Size win = winSize();
    StaticData* statics = StaticData::instance();
    std::string name;
    // The plot has a fixed picture. Otherwise the current chapter's stage names it, a stage
    // unknown to the chapter gets a random one (a draw of 3 gives j10031), and without a chapter
    // or a name it falls back to j10001.
    if (statics->plotIndex > 0) {
        name = "j10032";
    } else if (const RmsForceInfo* chapter =
                   RmsForceData::instance()->getRmsForceInfoById(ForceData::instance()->short1)) {
        if (const RmsBuduiInfo* stage = chapter->getRmsBuduiInfoById(statics->stageId))
            name = stage->background;
        else
            name = strFormat("j%d", 10001 + 10 * random(0, 10));
    }
    if (name.empty()) name = "j10001";
    backgroundName_ = name;
    // Skips the leading letter, so j10031 is kept as 10031. endTotalBattle adds the stage to this
    // number, and a replay goes back to it.
    backgroundNumber_ = std::atoi(name.c_str() + 1);

    background_ = picture(name);
    // An empty sprite stands in for a missing picture, so that background_ is never null from here
    // on. Its size may be zero, hence the tests before dividing.
    if (!background_) background_ = Sprite::create();
    const Size b = background_->getContentSize();
    // A fifth larger than the window, so that there is a margin when the scene is moved: with a
    // width of 480 the picture covers 576, which is 48 more on either side.
    if (b.width > 0) background_->setScaleX(1.2f * win.width / b.width);
    if (b.height > 0) background_->setScaleY(1.2f * win.height / b.height);
    background_->setPosition(win.width / 2, win.height / 2);
    addChild(background_, -1);

    for (int i = 1; i <= 4; ++i) {
        if (Sprite* cloud = picture(strFormat("yun_0%d", i))) {
            // Same depth as the background but added after it, so the clouds are drawn over the
            // picture and beneath the fighters.
            addChild(cloud, -1);
            driftCloud(cloud);
        }
    }
    // Enlarged like the background so that it leaves no bright rim, and hidden until the fight
    // needs it.
    dimLayer_ = LayerColor::create(ccColor4B{0, 0, 0, 160});
    dimLayer_->setScale(1.2f);
    dimLayer_->setVisible(false);
    addChild(dimLayer_, 0);

    for (int s = 0; s < kSlots; ++s) {
        // The first kSlots entries belong to side 1, the next kSlots to side 2. In a window 480
        // wide, place 0 at x 208 has its counterpart at 272 and the same height.
        slots_[s].position = kPositions[s];
        slots_[s].headPoint = kHeadPoints[s];
        slots_[s + kSlots].position = Point(win.width - kPositions[s].x, kPositions[s].y);
        slots_[s + kSlots].headPoint = Point(win.width - kHeadPoints[s].x, kHeadPoints[s].y);
    }
    if (statics->plotIndex > 0) {
        for (int s = 0; s < kSlots; ++s) {
            UnTouchLayer* catcher = UnTouchLayer::create();
            catcher->addColorLayer(Point(win.width / 2, win.height / 2), win);
            catcher->setDelegate(this);
            addChild(catcher);
        }
    }
}

void BattleScene::setBackgroundPicture(const std::string& name) {
    // A name that isn't plain, or a picture that can't be loaded, leaves the present background as
    // it is.
    if (!background_ || !isPlainResourceName(name)) return;
    gl::Texture2D* texture =
        gl::TextureCache::shared().addImage(FileUtils::shared().fullPathForFilename(FIT_STR(name.c_str(), "png")));
    if (!texture) return;
    background_->setTexture(texture);
    // The new picture may differ in size, so the visible part is set anew. The scale isn't worked
    // out again and stays as loadBackground set it.
    background_->setTextureRect(Rect(Point(), texture->getContentSize()));
}

void BattleScene::onEnter() {
    Node::onEnter();
    // The tilt that initSprite gives to the two sides shows depth only under this projection.
    // onExit goes back to the flat one for the rest of the game.
    Director::instance()->setProjection(Projection::ThreeD);
}

void BattleScene::onExit() {
    Node::onExit();
    Director::instance()->setProjection(Projection::TwoD);
    Director::instance()->purgeCachedData();
}

BattleData* BattleScene::getCurBattleData() {
    return BattleData::instance();
}

const BattleData& BattleScene::record() const {
    // Before initSprite has made the copy there is no record, and an empty one is returned so that
    // callers needn't test for null.
    static const BattleData kEmpty;
    return record_ ? *record_ : kEmpty;
}

// Null is refused explicitly, as it would otherwise match the first empty place.
int BattleScene::indexOf(const MySprite* fighter) const {
    for (int s = 0; s < 2 * kSlots; ++s)
        if (fighter && slots_[s].fighter == fighter) return s;
    return -1;
}

// Looks through one side only and needs both ids, because two players on the same side may field
// the same general. -1 means that no such fighter is standing.
int BattleScene::slotOf(int side, int32_t generalId, int32_t ownerId) const {
    const int first = side == 2 ? kSlots : 0;
    for (int s = first; s < first + kSlots; ++s) {
        const MySprite* f = slots_[s].fighter;
        if (f && f->getInfo().generalId == generalId && f->getInfo().ownerId == ownerId) return s;
    }
    return -1;
}

void BattleScene::notifyButtleStarLayerOver(ButtleStarLayer* layer) {
    // Held because removing the intro and restarting run code that could let go of the scene.
    RetainGuard<BattleScene> keep(this);
    if (layer) {
        layer->stopAllActions();
        layer->removeFromParentAndCleanup(true);
    }
    if (leftLayer_) leftLayer_->setVisible(true);
    if (rightLayer_) rightLayer_->setVisible(true);
    fadeIn(this, 0.5f * timeUnit_);
    initSprite(true);
}

// The slots hold plain pointers while the layers own the fighters. The slots are emptied first, so
// none is left pointing at a fighter that the layers have just destroyed.
void BattleScene::removeFighters() {
    for (Slot& slot : slots_) {
        if (slot.fighter) slot.fighter->setDelegate(nullptr);
        slot.fighter = nullptr;
    }
    for (Layer* layer : {leftLayer_, rightLayer_})
        if (layer) layer->removeAllChildrenWithCleanup(true);
}

// Sets up both sides from scratch, for a new fight as well as for a replay. With animate the
// fighters run in from random points and the start waits a little; without it they stand in place
// and startGame is called directly.
void BattleScene::initSprite(bool animate) {
    const Size win = winSize();
    const float u = timeUnit_;
    stage_ = 0;
    removeFighters();
    // Goes through the addresses of the two members, so that each is itself replaced by a new
    // layer.
    for (Layer** layer : {&leftLayer_, &rightLayer_}) {
        if (*layer) (*layer)->removeFromParentAndCleanup(true);
        *layer = Layer::create();
        addChild(*layer, 0);
    }
    leftLayer_->setAnchorPoint(Point(0, 0.5f));
    rightLayer_->setAnchorPoint(Point(1, 0.5f));
    const BattleData* current = getCurBattleData();
    // The fight plays from its own copy, so later changes to the shared battle data can't alter it
    // halfway. A replay takes a fresh copy.
    record_ = std::make_unique<BattleData>(current ? *current : BattleData());

    const BattleStruct* sides[2] = {&record_->side1, &record_->side2};
    for (int side = 1; side <= 2; ++side) {
        const BattleStruct& list = *sides[side - 1];
        Layer* layer = side == 1 ? leftLayer_ : rightLayer_;
        // One big general is enough to leave out the bases under the whole side.
        const bool big = std::any_of(list.generals.begin(), list.generals.end(), isBigGeneral);
        int i = -1;
        for (const GenarlInfo& general : list.generals) {
            ++i;
            // The place comes from battle data and is used as an index, so anything out of range
            // is left out before it can reach past the side's part of slots_.
            if (general.slot < 0 || general.slot >= kSlots) continue;
            const int index = general.slot + (side == 2 ? kSlots : 0);
            Slot& slot = slots_[index];
            if (slot.fighter) {
                // The first general keeps the place; the second is left out.
                logWarn("battle: general %d shares slot %d of side %d; left out", general.generalId, general.slot,
                        side);
                continue;
            }
            // Copied because the list is read-only here and the side has to be entered before the
            // fighter is made.
            GenarlInfo placed = general;
            placed.side = static_cast<int8_t>(side);
            MySprite* fighter = MySprite::MySpriteCreate(&placed);
            if (!fighter) continue;
            if (!big) {
                if (Sprite* base = picture(side == 1 ? "1114" : "1113")) {
                    base->setPosition(slot.position);
                    base->setScaleX(0.45f);
                    base->setScaleY(0.35f);
                    base->setOpacity(120);
                    // Tagged by the general's position in the list, not by its slot. The numbers
                    // of the two sides overlap, which works because each side's bases hang in a
                    // layer of their own.
                    layer->addChild(base, 0, (side == 1 ? kTagBase : kTagBase + 1) + i);
                }
            }
            if (animate) {
                const float w = fighter->getContentSize().width * fighter->getScale();
                const long quarter = std::max(1L, static_cast<long>(0.25f * win.width));
                const long height = std::max(1L, static_cast<long>(win.height));
                Point start;
                // Side 1 starts in the left quarter of the window and side 2 in the right. With a
                // window 480 wide and a fighter 60 wide, side 2 starts from 360 - 30 = 330 up to
                // 449.
                if (side == 1) {
                    const long x = battle::lrand() % quarter;
                    const long y = battle::lrand() % height;
                    start = Point(static_cast<float>(x), static_cast<float>(y));
                } else {
                    const long r3 = battle::lrand() % quarter;
                    const long y = battle::lrand() % height;
                    start = Point(static_cast<float>(static_cast<int>(0.75f * win.width - w / 2 + static_cast<float>(r3))),
                                  static_cast<float>(y));
                }
                fighter->setPosition(start);
                fighter->runAction(MoveTo::create(0.5f, slot.position));
            } else {
                fighter->setPosition(slot.position);
            }
            fighter->setDelegate(this);
            // Passed by address, so the slots have to stay where they are in memory while a
            // fighter may use the point.
            fighter->setD_Point(&slot.headPoint);
            fighter->setaddSpeed(u);
            fighter->setPlayEffectSpeed(0.2f * u);
            slot.fighter = fighter;
            layer->addChild(fighter);
        }
    }
    // Each layer is anchored at its outer edge, so shrinking it pulls the fighters towards their
    // own side of the window.
    leftLayer_->setScale(0.87f);
    rightLayer_->setScale(0.87f);
    // With no duration the camera takes its end position at once, turning the two sides by 10
    // degrees in opposite directions.
    leftLayer_->runAction(OrbitCamera::create(0, 1, 0, 0, 10, 0, 0));
    rightLayer_->runAction(OrbitCamera::create(0, 1, 0, 0, -10, 0, 0));
    if (animate)
        afterDelay(0.2f * u, &BattleScene::startGame);
    else
        startGame();
}

// The plot begins with its talk, a team battle or a true answer from readSuccubusConfig goes
// straight to the fight, and the remaining battles pass through initCastrato first.
void BattleScene::startGame() {
    StaticData* statics = StaticData::instance();
    if (statics->plotIndex > 0) {
        plotTalks_ = 0;
        loadUpDown();
    } else if (statics->battleType == 2 || readSuccubusConfig()) {
        realStartGame();
    } else {
        initCastrato();
    }
}

void BattleScene::startAgainBattle() {
    initSprite(false);
}

void BattleScene::realStartGame() {
    // Set back so that a replay reads the logs from the first one again.
    curLogIndex_ = 0;
    curRound_ = 0;
    // Ends what is left of the picture warm-up. Steps queued with afterDelay are actions and are
    // not affected.
    unscheduleAllSelectors();
    fighting_ = true;
    showBonuses();
    StaticData* statics = StaticData::instance();
    if (statics->plotIndex > 0) return;
    // Has to be read before the buttons are made, as afterwards the button exists in any case.
    const bool hadResult = resultButton_ != nullptr;
    loadAddSpeedBt();
    // In the first showing of such a battle the result button is there but blocked, and
    // resultCallBack answers a press with a tip. A replay or an earlier result button leads to the
    // other branch.
    if (statics->battleType == 1 && replayFlag_ == 0 && !hadResult && statics->stageFlag == 0) {
        loadResultBt(false);
        resultBlocked_ = true;
    } else {
        loadBottomBt();
    }
}

void BattleScene::showBonuses() {
    const float u = timeUnit_;
    bool shown = false;
    const BattleStruct* sides[2] = {&record().side1, &record().side2};
    for (int side = 1; side <= 2; ++side) {
        for (const GenarlInfo& general : sides[side - 1]->generals) {
            if (general.hp <= 0) continue;
            // A general left out by initSprite has no place and so shows nothing.
            const int index = slotOf(side, general.generalId, general.ownerId);
            if (index < 0) continue;
            MySprite* fighter = slots_[index].fighter;
            // Grows by each text's height plus 2, so several bonuses of one general are stacked
            // and don't cover each other.
            float rise = 0;
            for (const GeneralAddInfo& bonus : general.bonuses) {
                if (CCMPlayer* clip = battle::clip("492001001", nullptr, 0.16f * u, 1.4f)) {
                    clip->setPosition(0, -fighter->getContentSize().height / 2);
                    fighter->addChild(clip);
                    clip->runAction(Sequence::create(DelayTime::create(battle::clipLength(clip)), RemoveSelf::create()));
                }
                shown = true;
                // Kinds other than 1 and 2 play the clip but have no text.
                const char* key = bonus.kind == 1 ? "GONGJI" : bonus.kind == 2 ? "BLOOD_VALUE" : nullptr;
                if (!key) continue;
                LabelTTF* text = LabelTTF::create(strFormat("%s+%d\n", CCLocalizedString(key), bonus.value), "Arial",
                                                  bonus.kind == 1 ? 20 : 16);
                Point at = slots_[index].headPoint;
                at.y += rise;
                if (bonus.kind == 2) {
                    text->setColor(ccColor3B{184, 60, 35});
                    at.x -= text->getContentSize().width / 3;
                }
                rise += text->getContentSize().height + 2;
                text->setPosition(at);
                // Hung into the scene and not onto the fighter, so removeFighters doesn't reach
                // it; the tag lets endSingleBattle find it when the fight is cut short.
                addChild(text, kZFront, kTagTransient);
                text->runAction(Sequence::create(ScaleBy::create(0.15f * u, 2), ScaleBy::create(0.1f * u, 0.5f),
                                                 DelayTime::create(0.5f),
                                                 Spawn::create(MoveBy::create(u, Point(0, 30)), FadeOut::create(u)),
                                                 RemoveSelf::create()));
            }
        }
    }
    // Waits longer when there was a bonus to see: at a unit of 0.7 that is 1.05 seconds against
    // 0.49.
    afterDelay((shown ? 1.5f : 0.7f) * u, &BattleScene::startFighting);
}

void BattleScene::afterDelay(float seconds, void (BattleScene::*step)()) {
    // Queued as an action of the scene, so the stopAllActions in endSingleBattle also cancels a
    // step that hasn't begun. Otherwise the fight could go on behind the result screen.
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(this, sel(step))));
}

// --- controls

void BattleScene::loadAddSpeedBt() {
    const Size win = winSize();
    // A button without a picture over the whole window: a touch anywhere brings the other buttons
    // up or sends them down. All are created once and kept for replays.
    if (!controlsButton_) {
        controlsButton_ = CCButton::buttonWithFiles(this, sel(&BattleScene::controlsCallBack), nullptr, nullptr,
                                                    nullptr, nullptr, 0, false, -128);
        if (controlsButton_) {
            controlsButton_->setContentSize(win);
            controlsButton_->setPosition(win.width / 2, win.height / 2);
            controlsButton_->setButtonTagVal(1);
            addChild(controlsButton_, kZControls);
        }
    }
    if (!speedButton_) {
        speedButton_ = CCButton::buttonWithFiles(this, sel(&BattleScene::addSpeedCallBack),
                                                 FIT_STR("555041", "png").c_str(), nullptr, nullptr, "STLiti", 12,
                                                 true, -128);
        if (!speedButton_) return;
        speedButton_->setButtomFlipX(true);
        if (Sprite* mark = picture("555042")) {
            mark->setPosition(16, 2);
            speedButton_->addChild(mark, 1000);
        }
        CCLabelExtShadow* label = CCLabelExtShadow::create("", "STLiti", 12);
        label->setTextColor(kCaptionColour);
        label->setPosition(16, 2);
        speedButton_->addChild(label, 1000, kTagSpeedLabel);
        speedButton_->setPosition(20, -20);
        // The value is the state that refreshControls reads: 1 means tucked away at the lower
        // edge, 0 raised.
        speedButton_->setButtonTagVal(1);
        addChild(speedButton_, kZControls);
    }
    // endTotalBattle hides the button, so a replay has to show it again.
    speedButton_->setVisible(true);
    refreshSpeedLabel();
}

void BattleScene::refreshSpeedLabel() {
    if (!speedButton_) return;
    auto* label = dynamic_cast<CCLabelExtShadow*>(speedButton_->getChildByTag(kTagSpeedLabel));
    if (!label) return;
    // Comparing exactly works because the unit is set from these same literals. Any other value is
    // shown as the third speed.
    const char* key = timeUnit_ == 0.7f ? "SPEED_1" : timeUnit_ == 0.55f ? "SPEED_2" : "SPEED_3";
    label->setString(CCLocalizedString(key));
}

void BattleScene::loadResultBt(bool disable) {
    // Kept once it is made; realStartGame takes its existence as the sign that a fight was already
    // shown.
    if (!resultButton_) {
        const Size win = winSize();
        resultButton_ = CCButton::buttonWithFiles(this, sel(&BattleScene::resultCallBack),
                                                  FIT_STR("555041", "png").c_str(), nullptr, nullptr, "STLiti", 12,
                                                  true, -128);
        if (!resultButton_) return;
        if (Sprite* mark = picture("555042")) {
            mark->setPosition(-16, 2);
            resultButton_->addChild(mark, 1000);
        }
        CCLabelExtShadow* label = CCLabelExtShadow::create(CCLocalizedString("RESULT"), "STLiti", 12);
        label->setTextColor(kCaptionColour);
        label->setPosition(-16, 2);
        resultButton_->addChild(label, 1000);
        resultButton_->setPosition(win.width - 20, -20);
        resultButton_->setButtonTagVal(1);
        addChild(resultButton_, kZControls);
    }
    if (disable) resultButton_->setState(CCButton::kStateDisabled);
    resultButton_->setVisible(true);
    refreshControls();
}

void BattleScene::loadBottomBt() {
    loadResultBt(false);
}

void BattleScene::refreshControls() {
    for (CCButton* button : {speedButton_, resultButton_}) {
        if (!button) continue;
        // Stops a move still under way, so that quick touches don't leave two moves pulling at the
        // same button.
        button->stopAllActions();
        const float y = button->getButtonTagVal() == 1 ? -20.f : 13.f;
        button->runAction(MoveTo::create(0.2f, Point(button->getPositionX(), y)));
    }
}

void BattleScene::controlsCallBack(Object*) {
    if (!controlsButton_) return;
    const int value = controlsButton_->getButtonTagVal() == 1 ? 0 : 1;
    controlsButton_->setButtonTagVal(value);
    // Both buttons take over the same value, so they rise and sink together.
    if (speedButton_) speedButton_->setButtonTagVal(value);
    if (resultButton_) resultButton_->setButtonTagVal(value);
    refreshControls();
}

void BattleScene::addSpeedCallBack(Object*) {
    // 0.7 -> 0.55 -> 0.4 -> 0.7; any other unit starts again at 0.7.
    float next = kSpeeds[0];
    for (size_t i = 0; i + 1 < std::size(kSpeeds); ++i)
        if (timeUnit_ == kSpeeds[i]) next = kSpeeds[i + 1];
    timeUnit_ = next;
    refreshSpeedLabel();
    // Stored for the next battle as well. The fighters on the stage are told below, because each
    // was given the unit when it was placed.
    StaticData::instance()->timeUnit = timeUnit_;
    for (Slot& slot : slots_) {
        if (!slot.fighter) continue;
        slot.fighter->setaddSpeed(timeUnit_);
        slot.fighter->setPlayEffectSpeed(0.2f * timeUnit_);
    }
}

void BattleScene::resultCallBack(Object*) {
    if (resultBlocked_) {
        TipsActionLayer::ShowTips(CCLocalizedString("NO_BTATTLE_RESULT_NOW"), 0.5f, 13, kColorWhite, "w_2004");
        return;
    }
    RetainGuard<BattleScene> keep(this);
    // A shake stopped halfway would leave the scene off centre, so its position is set again right
    // after.
    stopActionByTag(kTagShake);
    setPosition(winSize().width / 2, winSize().height / 2);
    endSingleBattle();
    endTotalBattle();
}

// --- the end

void BattleScene::endSingleBattle() {
    // Clears the stage whether the fight has run out or was cut short by the result button. Timers
    // and actions are stopped before the fighters go, so no queued step can reach for one that is
    // gone.
    fighting_ = false;
    if (dimLayer_) {
        // Moves the dim layer below the fighters' depth and makes it lighter.
        reorderChild(dimLayer_, -1);
        dimLayer_->setOpacity(60);
    }
    unscheduleAllSelectors();
    stopAllActions();
    setPosition(winSize().width / 2, winSize().height / 2);
    removeFighters();
    // Several nodes may carry the same tag and each call removes one, hence the inner loop.
    for (int tag : {kTagRoundBanner, kTagClouds, kTagCutIn})
        while (getChildByTag(tag)) removeChildByTag(tag);
    // A cut-in cut short leaves its thump's scale and its portrait.
    setScale(1);
    if (Scene* running = Director::instance()->getRunningScene()) running->removeChildByTag(kTagPortrait);
    // Travelling clips, numbers, texts and banners of the fight go too.
    std::vector<Node*> leftovers;
    for (Node* child : each<Node>(getChildren()))
        if (child->getTag() == kTagMoveClip || child->getTag() == kTagTransient) leftovers.push_back(child);
    for (Node* child : leftovers) child->removeFromParentAndCleanup(true);
}

void BattleScene::endTotalBattle() {
    RetainGuard<BattleScene> keep(this);
    if (speedButton_) speedButton_->setVisible(false);
    if (resultButton_) resultButton_->setVisible(false);
    StaticData* statics = StaticData::instance();
    // Battle type 8 has no result screen and goes straight on to layer 2.
    if (statics->battleType == 8) {
        SceneControl::instance()->changeLayer(2);
        SoundController::Instance()->playBgSound("city.mp3", true);
        return;
    }
    replayFlag_ = 0;
    if (BattleOverLayer* over = BattleOverLayer::create()) {
        // The result shows the background the fight ended on: number 10031 at stage 2 gives
        // j10033. The screen is built before it is added, so it is complete when it first appears.
        over->setBattleOverType(strFormat("j%d", backgroundNumber_ + stage_));
        over->setDelegate(this);
        addChild(over, kZResult);
    }
    fadeIn(this, 0.5f * timeUnit_);
}

void BattleScene::notifyBattleOverLayer(BattleOverLayer* layer) {
    // The call comes from a button of the result layer that is removed here. That layer holds
    // itself for the rest of its method, and this guard does the same for the scene.
    RetainGuard<BattleScene> keep(this);
    if (layer) layer->removeFromParentAndCleanup(true);
    // Tells realStartGame that this is a replay, so it doesn't block the result button again.
    replayFlag_ = 1;
    stage_ = 0;
    // The last fight may have ended on a later stage, so the first background is put back before
    // the fighters are placed.
    setBackgroundPicture(strFormat("j%d", backgroundNumber_));
    startAgainBattle();
}
