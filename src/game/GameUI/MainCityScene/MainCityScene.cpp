/*
 * Shows the city as a wide picture with buildings on it, scrolled by a list view whose cell holds
 * the city itself. Replies drive it: 1006 leads to a request for 1005 and starts the poll, and
 * each 1005 refreshes the buildings and then decides whether a guide step, sign-in window, notice
 * or level-up window is due. Touches pass through the begin, move and end handlers, with the list
 * view confirming the tap in between. Static methods reach the live city through the running
 * scene, so they depend on the tags set in scene().
 */
#include "game/GameUI/MainCityScene/MainCityScene.h"

#include <algorithm>
#include <climits>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Clock.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "engine/textinput/Utf8Text.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/EaglesShootingLayer/EaglesShootingLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/ServiceModel/ServiceModel.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/UpgradeLayer/UpgradeLayer.h"
#include "game/GameUI/common/CityHooks.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BuildData.h"
#include "game/data/DataLookup.h"
#include "game/data/MainCityData.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsBuildListData.h"
#include "game/data/RmsBuildTypeData.h"
#include "game/data/RmsScreenModelData.h"
#include "game/data/SharedRecords.h"
#include "game/data/SignInData.h"
#include "game/data/SignInSurpriseData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// Building anchors by slot: x from the left, y from the top of the picture.
constexpr Point kAnchors[MainCityScene::kSlots] = {{431, 111}, {344, 155}, {344, 226}, {530, 142}, {735, 206},
                                                   {105, 206}, {668, 79},  {641, 181}, {575, 247}, {430, 247},
                                                   {228, 240}, {116, 285}, {134, 122}};

constexpr const char* kBackground = "j1211";
constexpr const char* kPlate = "32001";
// The city sits 10 to the left in its cell, and cellSizeForTable takes the same 10 off the cell's
// width.
constexpr float kCityInCell = -10;
// A negative offset moves the content left, so the city opens 230 in from its left edge.
constexpr float kStartOffset = -230;
constexpr int kTypeGuided = 118;

Scene* runningScene() {
    return Director::instance()->getRunningScene();
}

RollMenuLayer* menuBar() {
    Scene* scene = runningScene();
    // Null when no scene runs, the tag is absent or the node is of another type; callers test for
    // it.
    return scene ? dynamic_cast<RollMenuLayer*>(scene->getChildByTag(MainCityScene::kTagMenuBar)) : nullptr;
}

// The building-list entry of a slot: list position i with slot i + 1.
const RmsBuildListInfo* slotEntry(int i) {
    const auto& list = RmsBuildListData::instance()->buildings;
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return nullptr;
    const RmsBuildListInfo& b = list[static_cast<size_t>(i)];
    // The entry at position 3 must carry slot 4. If it does not, the slot counts as empty and a
    // building is not drawn at a wrong anchor.
    return b.slot == i + 1 ? &b : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- building

Scene* MainCityScene::scene() {
    Scene* scene = SceneControl::instance()->getCCScene();
    if (!scene) return nullptr;
    // The tag check lets this be called again on the same scene without building a second city;
    // the menu bar below has its own check.
    if (!scene->getChildByTag(kTagInScene)) {
        MainCityScene* city = MainCityScene::create();
        if (!city) return scene;
        CCListView* view = createCityView(city);
        if (!view) return scene;
        scene->addChild(view, 0, kTagInScene);
        if (EaglesShootingLayer* birds = EaglesShootingLayer::create()) {
            // Added to the scrolling container, not to the view, so the birds move along with the
            // city.
            view->getContainer()->addChild(birds, kZBirds);
            birds->setContentSize(Size(city->getRealWidth(), city->getRealHeight()));
            birds->setPosition(0, 0);
        }
    }
    if (!scene->getChildByTag(kTagMenuBar))
        if (RollMenuLayer* bar = RollMenuLayer::create()) scene->addChild(bar, kZMenuBar, kTagMenuBar);
    return scene;
}

CCListView* MainCityScene::createCityView(MainCityScene* city) {
    if (!city) return nullptr;
    const Size win = Director::instance()->getWinSize();
    // The city is passed in as the list's source: it gives the cell size and puts itself into the
    // cell. The view is 10 wider than the window.
    CCListView* view = CCListView::create(city, Size(win.width + 10, win.height), 0);
    if (!view) return nullptr;
    view->setDirection(0);
    view->setPosition(0, 0);
    view->setDelegate(city);
    view->setVerticalFillOrder(CCListView::kFillTopDown);
    // A picture 1000 wide in a window of 480 gives a right limit of 510. The maximum with 0 covers
    // a picture narrower than the window.
    view->setMoveLimit(10, std::max(0.f, city->getRealWidth() - win.width - 10));
    // This is the link that cityOfView follows, since the city's parent is a cell and not the
    // view.
    view->setUserObject(city);
    view->reloadData();
    view->setContentOffset(Point(kStartOffset, 0), false);
    city->setPosition(kCityInCell, 0);
    return view;
}

MainCityScene* MainCityScene::cityOfView(Node* view) {
    return view ? dynamic_cast<MainCityScene*>(view->getUserObject()) : nullptr;
}

MainCityScene* MainCityScene::runningCity() {
    Scene* scene = runningScene();
    // Null while the city's scene is not the running one, for instance while scene() is still
    // building it.
    return scene ? cityOfView(scene->getChildByTag(kTagInScene)) : nullptr;
}

// A module-unlock popup still up when the city goes (a logout over it) is
// let go with it.
MainCityScene::~MainCityScene() {
    // Drops the reference taken by retain in loadModuleLock. closeModule clears the pointer before
    // it releases, so the same reference is not dropped twice.
    if (modulePopup_) modulePopup_->release();
}

std::string MainCityScene::backgroundFile() {
    return FileUtils::shared().fullPathForFilename(FIT_STR(kBackground, "png"));
}

bool MainCityScene::init() {
    if (!ModelLayer::init()) return false;
    installWindowHooks();
    unlockNoticePending_ = false;
    tapConfirmed_ = false;
    modulePopup_ = nullptr;
    setTouchEnabled(true);
    initBackGound();
    return true;
}

void MainCityScene::initBackGound() {
    // The picture doubles as the mark that the map is built; a second pass would add every
    // building again.
    if (mother_) return;
    loadMotherSprite(kBackground, "png");
    // Without the picture there is no scale or height to place buildings by.
    if (!mother_) return;
    placeBuildings();
}

void MainCityScene::placeBuildings() {
    const float s = mother_->getScale();
    const float height = mother_->getContentSize().height * s;
    const RmsBuildTypeData* types = RmsBuildTypeData::instance();
    for (int i = 0; i < kSlots; ++i) {
        // A short list ends the pass early; what was collected is still added.
        if (static_cast<size_t>(i) >= RmsBuildListData::instance()->buildings.size()) break;
        const RmsBuildListInfo* b = slotEntry(i);
        const RmsBuildTypeInfo* type = b ? types->getRmsBuildTypeInfoById(b->typeId) : nullptr;
        if (!type) continue;
        Sprite* sprite = getCCSprite(FIT_STR(type->picture.c_str(), "png").c_str(), nullptr);
        if (!sprite) continue;
        sprite->setScale(s);
        // Anchors count y from the top and sprites from the bottom. With a picture 320 high at
        // scale 1, the first anchor (431, 111) becomes (431, 209); at scale 2 it becomes (862,
        // 418).
        sprite->setPosition(kAnchors[i].x * s, height - kAnchors[i].y * s);
        // The building id travels as the sprite's tag. initBuildSprite finds the sprite by it and
        // clickEndAction finds the building by it.
        sprite->setTag(b->buildId);
        addSceneSkipSprite({sprite, nullptr, type->plateFlag}, 0);
    }
    // Adds the sprites collected in the loop; addSceneSkipSprite has to have run for each of them
    // before this.
    initAddSprites();
}

bool MainCityScene::checkHasBuildID(int buildingId) {
    // A building counts as built when one of the player's records names its list id.
    for (const BuildInfo& b : BuildData::instance()->builds)
        if (b.buildListId == buildingId) return true;
    return false;
}

// Takes the first link, in list order, whose screen model exists and is not hidden. Zero means
// that nothing can be opened, and clickEndAction tests for it.
int MainCityScene::firstOpenModule(const RmsBuildTypeInfo& type) {
    for (const RmsBuildLinkInfo& link : type.links) {
        const RmsScreenModelInfo* model =
            RmsScreenModelData::instance()->getRmsScreenModelInfoById(link.screenModelId);
        if (model && !model->hidden) return model->moduleId;
    }
    return 0;
}

std::vector<std::string> MainCityScene::plateLines(const std::string& name) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < name.size()) {
        // Gives the byte length of the next character, so a name is cut between characters and
        // never inside one. A three-byte character followed by "a" gives pieces of 3 bytes and 1
        // byte; the maximum with 1 keeps the loop moving even if the length comes back as 0.
        const size_t next = engine::utf8PrefixBytes(std::string_view(name).substr(at), 1);
        lines.push_back(name.substr(at, std::max<size_t>(1, next)));
        at += std::max<size_t>(1, next);
    }
    return lines;
}

void MainCityScene::refreshPlate(Sprite* building, const std::string& name, int typeId, bool built) {
    // The old plate goes first, because this runs again with every 1005 and plates would otherwise
    // pile up.
    building->removeChildByTag(kTagPlate, true);
    const std::string file = FIT_STR(kPlate, "png");
    // A building the player does not have yet gets a grey plate.
    Sprite* plate = built ? getCCSprite(file.c_str(), nullptr) : BYGraySprite::create(file.c_str());
    if (!plate) return;
    const Size p = plate->getContentSize();
    const std::vector<std::string> lines = plateLines(name);
    // At least 1, so that an empty name does not divide by zero below.
    const float n = static_cast<float>(std::max<size_t>(1, lines.size()));
    // Three characters on a plate 60 high get 20 each. Six would get 10, which is raised to 12 to
    // stay readable, so the text then needs 72 and runs past the lower edge.
    const float lineHeight = std::max(12.f, p.height / n);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (LabelTTF* label =
                getLabel(lines[k].c_str(), nullptr, "STLiti", 13, Size(), gl::TextHAlign::Center)) {
            // The half centres each character in its line: with lines of 20 on a plate 60 high
            // they sit at 50, 30 and 10.
            label->setPosition(p.width * 0.5f, p.height - lineHeight * (static_cast<float>(k) + 0.5f));
            plate->addChild(label);
        }
    }
    const Size b = building->getContentSize();
    const float s = building->getScale();
    // For a building of 90 by 60 at scale 1 this is (75, 53), right of the middle and above it.
    const Point base(b.width / 3 + b.width * 0.5f, b.height * s / 3 + b.height * 0.5f + 3);
    Point at = base;
    // Some types need another place for the plate. With the same 90 by 60 building, 105 moves to x
    // 55, the group of three to x 15, and 121 to x 15 at height 26.5.
    switch (typeId) {
        case 105:
            at = Point(base.x - 20, base.y);
            break;
        case 104:
        case 109:
        case 111:
            at = Point(b.width / 6, base.y);
            break;
        case 121:
            at = Point(b.width / 6, base.y * 0.5f);
            break;
        default:
            break;
    }
    plate->setPosition(at);
    building->addChild(plate, 1, kTagPlate);
}

void MainCityScene::initBuildSprite() {
    StaticData::instance()->markedActivityIds.clear();
    const RmsBuildTypeData* types = RmsBuildTypeData::instance();
    RollMenuLayer* bar = menuBar();
    Scene* scene = runningScene();
    // The view and the bar may both be missing. The steps that need them are then skipped, but the
    // plates are still refreshed.
    auto* view = scene ? dynamic_cast<CCListView*>(scene->getChildByTag(kTagInScene)) : nullptr;
    for (int i = 0; i < kSlots; ++i) {
        const RmsBuildListInfo* b = slotEntry(i);
        const RmsBuildTypeInfo* type = b ? types->getRmsBuildTypeInfoById(b->typeId) : nullptr;
        if (!type) continue;
        // The building's own sprite (found by its id, so that a building
        // left out of the map shifts nothing).
        auto it = std::find_if(sprites_.begin(), sprites_.end(),
                               [&](const _ModelLayerSprite& e) { return e.sprite->getTag() == b->buildId; });
        if (it == sprites_.end()) continue;
        Sprite* sprite = it->sprite;
        if (type->typeId == kTypeGuided && view) {
            NewbieGuideLayer* guide = NewbieGuideLayer::instance();
            if (guide->checkGuideIndex(150, 0)) {
                // Scrolling stops during this guide step so that the building stays inside the
                // frame drawn around it. A later pass with the step over allows it again.
                view->setCanMove(false);
                // The overlay frames the building where the window shows it.
                guide->setGuideIndex(convertToWorldSpace(sprite->getPosition()), sprite->getContentSize());
            } else {
                view->setCanMove(true);
            }
        }
        if (bar) {
            for (const RmsBuildLinkInfo& link : type->links) {
                const RmsScreenModelInfo* model =
                    RmsScreenModelData::instance()->getRmsScreenModelInfoById(link.screenModelId);
                if (!model || model->hidden) continue;
                bar->loadFlashingSp(model->moduleId, sprite);
                // Stops at the first visible model, the same choice firstOpenModule makes, so the
                // sprite is registered for the module that a tap opens.
                break;
            }
        }
        if (type->plateFlag) refreshPlate(sprite, b->name, type->typeId, checkHasBuildID(b->buildId));
    }
}

// ---------------------------------------------------------------- list view

Size MainCityScene::cellSizeForTable(CCListView*) {
    if (!mother_) return Size();
    // A city 1000 wide gives a cell of 990; shifted left by 10, its right edge meets the cell's.
    return Size(getRealWidth() - 10, getRealHeight());
}

CCListViewCell* MainCityScene::tableCellAtIndex(CCListView* view, unsigned) {
    CCListViewCell* cell = view->dequeueCell();
    if (!cell) cell = CCListViewCell::create();
    // A reused cell may already hold the city, and then nothing is moved.
    if (cell && getParent() != cell) {
        // Removal drops the parent's reference, which may be the last one, so the guard holds the
        // city until the new cell has it.
        RetainGuard<MainCityScene> keep(this);
        // Without cleanup, so that the move between cells does not end the city's running actions
        // and timers.
        if (getParent()) removeFromParentAndCleanup(false);
        cell->addChild(this);
    }
    return cell;
}

void MainCityScene::scrollViewDidScroll(ScrollView* view) {
    if (auto* list = dynamic_cast<CCListView*>(view)) scrollOffset_ = list->getContentOffset();
}

void MainCityScene::tableCellTouched(CCListView*, CCListViewCell*) {
    // The second half of a tap: clickEndAction opens something only if the list has reported the
    // touch while a building was still held.
    if (current_.sprite && current_.active) tapConfirmed_ = true;
}

// ---------------------------------------------------------------- touches

_ModelLayerSprite MainCityScene::clickSpriteForLayer(const Point& point) {
    return spriteAtLayerPoint(convertToNodeSpace(point));
}

void MainCityScene::clickBeginAction(const Point& point) {
    current_ = clickSpriteForLayer(point);
    if (!current_.sprite || !current_.active) return;
    const float s = mother_ ? mother_->getScale() : 1;
    // A small hop: up 7 and slightly larger, then back to the base scale and down 7, so the
    // building ends where it began.
    current_.sprite->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.1f, s * 1.01f), MoveBy::create(0.1f, Point(0, 7))),
        CallFunc::create([] {}), ScaleTo::create(0.1f, s), MoveBy::create(0.1f, Point(0, -7))));
}

void MainCityScene::clickMoveAction(const Point&) {
    // A moving finger is a scroll, so the building is let go and neither the list's report nor the
    // end of the touch acts on it.
    current_.sprite = nullptr;
}

void MainCityScene::clickEndAction(const Point&) {
    // The touch is copied and cleared before anything is opened, so every way out below leaves no
    // old tap behind for the next touch.
    const _ModelLayerSprite hit = current_;
    const bool confirmed = tapConfirmed_;
    tapConfirmed_ = false;
    current_.sprite = nullptr;
    if (!hit.sprite || !hit.active || !confirmed) return;
    NewbieGuideLayer::instance()->removeCurGuide();
    const RmsBuildListInfo* b =
        RmsBuildListData::instance()->getRmsBuildListInfoById(static_cast<int16_t>(hit.sprite->getTag()));
    const RmsBuildTypeInfo* type =
        b ? RmsBuildTypeData::instance()->getRmsBuildTypeInfoById(b->typeId) : nullptr;
    if (!type) return;
    if (checkHasBuildID(b->buildId)) {
        // A built building whose links are all hidden gives 0, and the tap does nothing.
        if (const int module = firstOpenModule(*type)) openModelByModelId(static_cast<unsigned>(module));
    } else {
        window_parts::toast(type->lockedTip);
    }
}

// ---------------------------------------------------------------- replies

void MainCityScene::onEnterTransitionDidFinish() {
    ModelLayer::onEnterTransitionDidFinish();
    IntoDealNetCommand();
    StaticData* data = StaticData::instance();
    if (data->cityShown) sendAction1006();
    if (data->firstEntry) {
        // Cleared before the two requests, so coming back to the city does not send them again
        // while the mark stays 0.
        data->firstEntry = 0;
        GameAction::Instance()->ActionRequest(1755);
        GameAction::Instance()->ActionRequest(1760);
    }
}

void MainCityScene::onExit() {
    // A poll left scheduled would keep the city alive and asking after logout.
    Director::instance()->getScheduler()->unscheduleSelector(sel(&MainCityScene::runSendAction1005), this);
    Director::instance()->getScheduler()->unscheduleSelector(sel(&MainCityScene::retrySendAction1006), this);
    polling_ = false;
    ModelLayer::onExit();
}

void MainCityScene::IntoDealNetCommand() {
    ModelLayer::IntoDealNetCommand();
}

void MainCityScene::LeaveNetCommand() {
    ModelLayer::LeaveNetCommand();
}

void MainCityScene::sendAction1005() {
    GameAction::Instance()->ActionRequest(1005);
}

void MainCityScene::runSendAction1005(float) {
    GameAction::Instance()->setIsAction(false);
    GameAction::Instance()->ActionRequest(1005);
}

void MainCityScene::sendAction1006() {
    GameAction::Instance()->ActionRequest(1006);
    // The mark goes to the city of the running scene. Without one the request is still sent, but
    // its failure starts no retry.
    if (MainCityScene* city = runningCity()) city->awaiting1006_ = true;
}

void MainCityScene::retrySendAction1006(float) {
    // The timer repeats by itself, so it is removed at its first tick. Another failure schedules
    // it again.
    Director::instance()->getScheduler()->unscheduleSelector(sel(&MainCityScene::retrySendAction1006), this);
    sendAction1006();
}

void MainCityScene::notifyResponseState(ByteArray* msg) {
    ModelLayer::notifyResponseState(msg);
    // An error reply while 1006 is awaited starts no poll: the city asks
    // again on the poll's schedule (its answer cancels the retry).
    if (!msg || msg->kind != 0 || !awaiting1006_) return;
    // Cleared so that further errors do not start the wait over; sending 1006 again sets it.
    awaiting1006_ = false;
    Director::instance()->getScheduler()->scheduleSelector(sel(&MainCityScene::retrySendAction1006), this,
                                                           kPollInterval, false);
}

void MainCityScene::stopScheduler(bool stop) {
    if (stop) {
        Director::instance()->getScheduler()->unscheduleSelector(sel(&MainCityScene::runSendAction1005),
                                                                 this);
        Director::instance()->getScheduler()->unscheduleSelector(sel(&MainCityScene::retrySendAction1006),
                                                                 this);
        polling_ = false;
        // An error reply to a request already on its way now finds the mark cleared and starts no
        // retry while the city is paused.
        awaiting1006_ = false;
    } else {
        // The poll is not started here: the answer to 1006 does that in cmdHandle.
        sendAction1006();
    }
    // The menu bar is paused and resumed together with the city.
    if (RollMenuLayer* bar = menuBar()) bar->setNetCommand(stop);
}

void MainCityScene::stopSchedulerOnCityView(bool stop) {
    if (MainCityScene* city = runningCity()) city->stopScheduler(stop);
}

void MainCityScene::installWindowHooks() {
    // Windows pause the city through this hook without holding a pointer to it; the running city
    // is looked up at each call, and without one nothing happens.
    CityHooks::shared().pauseCity = &MainCityScene::stopSchedulerOnCityView;
    CityHooks::shared().openHelp = [](short moduleId) { ServiceModel::OpenGameHelpModel(moduleId); };
}

void MainCityScene::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    switch (msg->cmd) {
        case 1006:
            awaiting1006_ = false;
            Director::instance()->getScheduler()->unscheduleSelector(sel(&MainCityScene::retrySendAction1006),
                                                                     this);
            // Asked at once, since the first tick of the poll comes only after a full interval.
            sendAction1005();
            // The poll starts only when the running scene holds the city view; an answer arriving
            // under another scene gets the single request above.
            if (runningScene() && runningScene()->getChildByTag(kTagInScene)) {
                // Scheduling again only restarts the interval: one poll.
                Director::instance()->getScheduler()->scheduleSelector(sel(&MainCityScene::runSendAction1005),
                                                                       this, kPollInterval, false);
                polling_ = true;
            }
            break;
        case 1005:
            afterSummary();
            break;
        case 1071: {
            Scene* scene = runningScene();
            Node* view = scene ? scene->getChildByTag(kTagInScene) : nullptr;
            // Module 54 opens by itself only over a visible city and after the guide has ended.
            if (view && view->isVisible() && NewbieGuideLayer::instance()->getGuideIsEnd()) {
                NewbieGuideLayer::freeInstance();
                openModelByModelId(54);
            }
            break;
        }
        case 1751:
            readSurpriseClaim(msg);
            break;
        case 1755:
            readSignIn(msg);
            break;
        default:
            break;
    }
}

void MainCityScene::afterSummary() {
    // The steps below reach into the guide, the menu bar and windows, any of which could let the
    // city go, so it is held until the method returns.
    RetainGuard<MainCityScene> keep(this);
    initBuildSprite();
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // Step 200 is started only when step 150 is not the current one, because initBuildSprite has
    // just dealt with that.
    if (!guide->checkGuideIndex(150, 0) && guide->checkGuideIndex(200, 0)) guide->setGuideIndex(nullptr);
    if (RollMenuLayer* bar = menuBar()) bar->loadHeadBack();
    // Windows wait until the guide has ended, so that they do not cover it.
    if (!NewbieGuideLayer::instance()->getGuideIsEnd()) return;
    if (SignInData::instance()->pending) {
        // One pick-a-card window at a time.
        const auto& stack = TabModelLayer::windowStack();
        if (std::none_of(stack.begin(), stack.end(), [](CCModalLayer* w) {
                return w && dynamic_cast<SignInLayer*>(w->getChildByTag(TabModelLayer::kTagWindow));
            }))
            SignInLayer::create(4009, 1);
        // A pending sign-in also holds back the notice and the level-up check; they get their turn
        // with a later summary.
        return;
    }
    StaticData* data = StaticData::instance();
    // The notice waits until no other window is open, and noticeShown keeps later summaries from
    // bringing it up again.
    if (TabModelLayer::isAllClose() && !data->noticeShown) {
        data->noticeShown = 1;
        const std::string& notice = SignInData::instance()->notice;
        if (!notice.empty())
            if (CCAlertLayer* alert = CCAlertLayer::create()) {
                // As delegate the city gets pressMid, which asks for a fresh summary.
                alert->setDelegate(this);
                alert->loadAlertLayer(notice, nullptr, nullptr, nullptr, true);
            }
    }
    const MainCityData* city = MainCityData::instance();
    loadLevelUp(city->level, city->vipLevel);
}

void MainCityScene::readSignIn(ByteArray* msg) {
    SignInData* d = SignInData::forceInstance();
    // The reads follow the order of the fields in the message; moving one would shift all those
    // after it.
    d->pending = msg->read_uchar();
    d->surpriseId = msg->read_int();
    const int64_t seconds = msg->read_int();
    d->notice = msg->read_wstring();
    // Seconds from now, kept as the moment it ends.
    const int64_t end = seconds > 0 ? Clock::current().epochSeconds() + seconds : seconds;
    // The sum is made in 64 bits and capped at INT32_MAX, so a long wait cannot wrap round to a
    // negative time.
    d->readyAt = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
}

void MainCityScene::readSurpriseClaim(ByteArray* msg) {
    if (!readResult(msg).ok()) {
        // A refused claim shows the surprise again; its id is still there because it is cleared
        // only on success.
        SurpriseLayer::createWithSignInSurprise(SignInData::instance()->surpriseId, 3);
        return;
    }
    sendAction1005();
    SignInData::instance()->surpriseId = 0;
    SignInData::instance()->readyAt = 0;
    SignInSurpriseData::forceInstance();  // a received surprise's contents are asked for anew
    playRainEffect();
    std::vector<_MOVE_ITEM_INFO_> items;
    // Each entry is a short, two ints and one more byte. That byte is not used but must be read,
    // or the next entry would start one byte early.
    records::readList(*msg, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
        item.kind = b.read_short();
        item.count = b.read_int();
        item.id = b.read_int();
        (void)b.read_uchar();
    });
    publicMoveItem(items);
}

void MainCityScene::pressMid(CCAlertLayer*) {
    sendAction1005();
}

// ---------------------------------------------------------------- level up

void MainCityScene::loadLevelUp(int level, int vipLevel) {
    StaticData* data = StaticData::instance();
    // A last level of -1 means none has been seen, so the first summary only records it. After 10
    // is stored, 11 opens the window and another 11 does not.
    if (data->lastLevel != -1 && level > data->lastLevel) {
        const bool vipRose = data->lastVipLevel != -1 && vipLevel > data->lastVipLevel;
        // Stored only when the level rises, so a VIP rise in between is shown with the next
        // level-up: with 2 stored and 3 now, vipRose is true.
        data->lastVipLevel = static_cast<int16_t>(vipLevel);
        UpgradeLayer::create(level, vipRose);
        sendAction1005();
    }
    // Stored whether or not a window was opened, so one rise is announced once.
    data->lastLevel = static_cast<int16_t>(level);
}

void MainCityScene::loadModuleLock() {
    unlockNoticePending_ = false;
    // An earlier popup is closed first; overwriting modulePopup_ would lose the reference held on
    // it.
    closeModule(nullptr);
    const float w = 260, h = 210;
    auto* modal = new CCModalLayer(Rect(0, 0, w, h));
    modal->setTouchEnabled(true);
    modal->show(false);
    // The city's own reference, which keeps the popup valid for closeModule even after it has left
    // the screen.
    modal->retain();
    modulePopup_ = modal;
    if (NineSliceSprite* bg = NineSliceSprite::create(FIT_STR("1006", "png"), Size(w, h))) {
        bg->setPosition(w / 2, h / 2);
        modal->addChild(bg);
    }
    // Stays 0 if the title picture is missing, and the picture below then moves up into its place.
    float titleHeight = 0;
    if (Sprite* title = getCCSprite(FIT_STR("w_5011", "png").c_str(), nullptr)) {
        titleHeight = title->getContentSize().height;
        title->setPosition(w / 2, h - titleHeight * 0.5f - 10);
        modal->addChild(title);
    }
    const std::string closeFile = FIT_STR("6020", "png");
    if (CCButton* close =
            getButton(this, sel(&MainCityScene::closeModule), closeFile.c_str(), closeFile.c_str(), nullptr,
                      nullptr, nullptr, -128, "STLiti", 16, false)) {
        const Size s = close->getContentSize();
        close->setPosition(w - s.width * 0.5f + 5, h - s.height * 0.5f + 5);
        modal->addChild(close);
    }
    const int16_t unlockId = MainCityData::instance()->unlockModuleId;
    const RmsScreenModelInfo* model =
        RmsScreenModelData::instance()->getRmsScreenModelInfoById(static_cast<uint8_t>(unlockId & 0xFF));
    const std::vector<std::string> parts =
        model ? strCut(model->unlockText, "|") : std::vector<std::string>();
    // The text holds a picture name, a bar and a sentence. With fewer than two parts both are left
    // out, but the popup and its buttons still appear.
    if (parts.size() >= 2) {
        if (Sprite* picture = getCCSprite(FIT_STR(parts[0].c_str(), "png").c_str(), nullptr)) {
            // With a title 30 high and a picture 80 high the centre lies at 210 - 30 - 12 - 40 =
            // 128.
            picture->setPosition(w / 2, h - titleHeight - 12 - picture->getContentSize().height * 0.5f);
            modal->addChild(picture);
        }
        const Size box(240, 35);
        if (NineSliceSprite* bar = NineSliceSprite::create(FIT_STR("1008", "png"), box)) {
            // The bar covers x 10 to 250 and y 50 to 85. The text below is anchored at its top
            // left corner, so it starts at (15, 82) and grows downwards.
            bar->setPosition(box.width * 0.5f + 10, box.height * 0.5f + 50);
            modal->addChild(bar);
        }
        if (LabelTTF* text = getLabel(parts[1].c_str(), nullptr, "Arial", 12, Size(box.width - 10, 0),
                                      gl::TextHAlign::Left)) {
            text->setColor({0, 0, 0});
            text->setAnchorPoint(Point(0, 1));
            text->setPosition(15, box.height + 50 - 3);
            modal->addChild(text);
        }
    }
    if (CCButton* go = getButton(this, sel(&MainCityScene::enterModule), FIT_STR("20301", "png").c_str(),
                                 FIT_STR("20302", "png").c_str(), CCLocalizedString("GO_TO_MODEL_RIGHT_NOW"),
                                 nullptr, nullptr, -128, "STLiti", 16, true)) {
        go->setPosition(w / 2, go->getContentSize().height * 0.5f + 10);
        // The popup names a screen model; its button opens that model's module.
        go->setTag(model ? static_cast<int>(model->moduleId) : 0);
        modal->addChild(go);
    }
}

void MainCityScene::clickButton(Object* sender) {
    if (auto* node = dynamic_cast<Node*>(sender)) openModelByModelId(static_cast<unsigned>(node->getTag()));
}

void MainCityScene::enterModule(Object* sender) {
    RetainGuard<MainCityScene> keep(this);
    // Open tab windows go first, then the module is opened, and the popup closes last: the sender
    // is the popup's own button, and its tag is read on the way.
    TabModelLayer::freeInstance();
    clickButton(sender);
    closeSecModelLayer(sender);
}

void MainCityScene::closeSecModelLayer(Object* sender) {
    closeModule(sender);
}

void MainCityScene::closeModule(Object*) {
    if (!modulePopup_) return;
    CCModalLayer* popup = modulePopup_;
    // Cleared before the popup is dismissed, so a call back into this method returns at the top
    // and the destructor has nothing left to release.
    modulePopup_ = nullptr;
    popup->dimiss(0.1f);
    popup->release();
}
