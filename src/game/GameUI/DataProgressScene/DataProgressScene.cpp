/*
 * Runs loading as a chain of steps in which awaitedId_ names the one request whose reply may move
 * it on. Replies enter through cmdHandle, which clears that id and hands the body to
 * dealCmdHandle; table bodies found in the cache enter dealCmdHandle directly from RmsSendAction.
 * The package list leads through startPackages and the updater's callbacks to initBinData, which
 * asks for the version list, and that starts the tables. After each table updateResData moves the
 * bar and schedules sendAction for nextTableId_, until the last table sets finished_ and
 * finishScene replaces the scene. Failures and time-outs meet in openStepFailed, whose alert
 * answers through pressSure and pressCancel.
 */
#include "game/GameUI/DataProgressScene/DataProgressScene.h"

#include <sys/stat.h>

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/DecoratedBox.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/TextureCache.h"
#include "engine/label/LabelTTF.h"
#include "engine/particle/ParticlePresets.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "framework/CCLocalizedString.h"
#include "framework/CCZipHelper.h"
#include "framework/GameResManager.h"
#include "framework/HostCalls.h"
#include "framework/SoundController.h"
#include "game/GameUI/CreateRoleScene/CreateRoleScene.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/LoginData.h"
#include "game/data/ResourcesData.h"
#include "game/data/RmsUpdateData.h"
#include "game/data/StaticData.h"
#include "game/data/TableCache.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"
#include "net/DeploymentSettings.h"

using namespace engine;

namespace {

constexpr int kPackageList = 21001;
constexpr int kVersionList = TableCache::kVersionListId;
constexpr int kFirstTable = 7006;
constexpr int kLastTable = 7073;
// The pause between two tables. It also lets the call stack unwind: without it a run of cached
// tables would nest RmsSendAction, dealCmdHandle and updateResData once per table.
constexpr float kStepPause = 0.01f;
constexpr const char* kTipsPrefix = "Tips\xef\xbc\x9a";  // full-width colon
// A step goes without the waiting overlay, so it waits as long as the
// overlay would before its time-out alert.
constexpr float kStepWait = ActionLoadLayer::kAnimationDelay + ActionLoadLayer::kTimeOutDelay;

// The table after id in the chain, 0 after the last; -1 for an id outside it.
int nextInChain(int id) {
    const auto& chain = CCRmsActionHelper::tableChain();
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == id) return i + 1 < chain.size() ? chain[i + 1] : 0;
    return -1;
}

// kVersionPage begins with a slash, so trailing slashes are cut from the host first: a host ending
// in "//" still joins with a single one.
std::string versionFileUrl() {
    std::string host = DeploymentSettings::shared().value(DataProgressScene::kUpdateHostSetting);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + DataProgressScene::kVersionPage;
}

}  // namespace

// If the layer cannot be created, the caller still gets a scene, an empty one.
Scene* DataProgressScene::scene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (DataProgressScene* layer = create()) scene->addChild(layer);
    return scene;
}

DataProgressScene::DataProgressScene() = default;
DataProgressScene::~DataProgressScene() = default;

bool DataProgressScene::init() {
    if (!Layer::init()) return false;
    // The folder name is appended without a separator, so the writable path has to end in one.
    // storagePath_ itself has no trailing slash, which is why users of it add "/" before a file
    // name.
    storagePath_ = FileUtils::shared().getWritablePath() + kStorageFolder;
    return true;
}

// voiceFile(12) gives "mplot_012.mp3"; the zero is part of the prefix and not padding.
std::string DataProgressScene::voiceFile(int line) { return "mplot_0" + std::to_string(line) + ".mp3"; }

// Loading starts here and not in init, so no request leaves before the transition is over. The
// command handler and the revisit hook are in place before initBackGound sends the first request.
// The hook captures this, so onExit has to clear it.
void DataProgressScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    IntoDealNetCommand();
    // Tables, the version list and the package list only read: a step that
    // timed out may be asked for again.
    GameAction::setRevisitHook([this] { sendAwaited(); });
    initBackGound();
}

void DataProgressScene::onExit() {
    LeaveNetCommand();
    GameAction::setRevisitHook(nullptr);
    CCZipHelper::freeInstance();
    // The updater has this layer as its delegate, so it is dropped before the layer leaves.
    updater_.reset();
    // An open notice must not call back into a scene that is gone.
    if (Node* parent = getParent()) {
        for (Node* child : each<Node>(parent->getChildren()))
            if (auto* alert = dynamic_cast<CCAlertLayer*>(child); alert && alert->getDelegate() == this)
                alert->setDelegate(nullptr);
    }
    stepAlert_ = nullptr;
    Layer::onExit();
}

void DataProgressScene::initBackGound() {
    const Size win = Director::instance()->getWinSize();
    if (Sprite* background = getCCSprite(FIT_STR("j10053", "png").c_str(), nullptr)) {
        const Size s = background->getContentSize();
        // A picture smaller than the window in either direction is enlarged by the larger of the
        // two ratios, so that it covers both: 400x320 in a 480x320 window gives max(1.2, 1.0) =
        // 1.2. The test for positive sizes keeps the division from meeting a zero.
        if (s.width > 0 && s.height > 0 && (s.width < win.width || s.height < win.height))
            background->setScale(std::max(win.width / s.width, win.height / s.height));
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
    }

    if (roleAnimation_) {
        const std::string path = FileUtils::shared().fullPathForFilename(FIT_STR(kRoleAnimation, "anu"));
        GameResManager* resources = GameResManager::Instance();
        // Data already held by the resource manager is reused and loaded just when absent. If
        // either the data or the player is missing, rolePlayer_ stays null and dealCmdHandle runs
        // the chain without its animation pauses.
        CCBinData* data = resources->getCCBinData(path);
        if (!data) data = resources->addCCBinData(path.c_str());
        if (data) rolePlayer_ = CCMPlayer::CCMPlayerWithConfigure(data, {FIT_STR(kRoleAnimation, "png")}, this, true);
        if (rolePlayer_) {
            rolePlayer_->setAnchorPoint(Point(0, 0.5f));
            rolePlayer_->setAnimation(0);
            const Size s = rolePlayer_->getContentSize();
            rolePlayer_->setPosition(s.width / 2, s.height / 2 - 40);
            rolePlayer_->setUpdateElapsed(0.2f);
            rolePlayer_->setLoopOffset(-1);
            addChild(rolePlayer_);
            // The button is given no pictures, so its touch area comes entirely from the content
            // size set below: half the role's width by 210.
            voiceButton_ = CCButton::buttonWithFiles(this, sel(&DataProgressScene::clickCallBack), nullptr, nullptr,
                                                     nullptr, "Arial", 12, false, -128);
            if (voiceButton_) {
                voiceButton_->setContentSize(Size(s.width / 2, 210));
                voiceButton_->setPosition(rolePlayer_->getPosition().x, rolePlayer_->getPosition().y + 40);
                addChild(voiceButton_);
            }
        }
    }

    if (DecoratedBox* frame = DecoratedBox::decoratedBoxWithFile(FIT_STR("1911", "png").c_str(), 340, 20)) {
        frame->setPosition(win.width / 2, 50);
        addChild(frame);
    }
    // The bar is drawn at full length inside this clip, and setBarWidth reveals more of it by
    // widening the clip. The bar itself is not scaled or moved after this.
    barClip_ = CCClipLayer::CCClipLayerWithFrame(Rect(win.width / 2 - 144, 44, 2, 12));
    if (barClip_) {
        if (DecoratedBox* bar = DecoratedBox::decoratedBoxWithFile(FIT_STR("1912", "png").c_str(), 306, 12)) {
            bar->setAnchorPoint(Point(0, 0.5f));
            bar->setPosition(8, barClip_->getContentSize().height / 2);
            barClip_->addChild(bar);
        }
        addChild(barClip_);
        // The zero point of the bar, at half the clip's height. setBarWidth places the head from
        // here by the same width it gives the clip, so the two stay together.
        barOrigin_ = Point(barClip_->getPosition().x,
                           barClip_->getPosition().y + barClip_->getContentSize().height / 2);
    }
    barHead_ = getCCSprite(FIT_STR("1913", "png").c_str(), nullptr);
    if (barHead_) {
        // With the anchor at 0.7, seven tenths of the head's width lie to the left of the bar's
        // end and cover the clip's edge.
        barHead_->setAnchorPoint(Point(0.7f, 0.5f));
        barHead_->setPosition(barOrigin_);
        if (ParticleFlower* flower = ParticleFlower::create()) {
            const std::string file = FileUtils::shared().fullPathForFilename(FIT_STR("1335", "png"));
            if (gl::Texture2D* texture = gl::TextureCache::shared().addImage(file)) flower->setTexture(texture);
            flower->setScale(0.35f);
            const Size s = barHead_->getContentSize();
            flower->setPosition(s.width / 2, s.height / 2);
            barHead_->addChild(flower);
        }
        addChild(barHead_);
    }

    // Without a version file installedVersion_ stays 0, and that is what the package request
    // sends. The file holds one int, written by onSuccess.
    if (std::unique_ptr<ByteArray> file{
            CCFileManager::Instance()->readFileFromPath(storagePath_ + "/" + kVersionFile)})
        installedVersion_ = file->read_int();
    // The id is set before the request goes out, so that its reply finds itself awaited. No step
    // timer is armed for the package list, neither here nor in sendAwaited.
    awaitedId_ = kPackageList;
    gate_.send([this] { GameAction::Instance()->Action21001(installedVersion_); });
}

// Repeats the awaited request, for the revisit hook and for pressCancel. It leaves awaitedId_ as
// it is and does nothing when no reply is due. The guard object lives until the function returns
// and so covers whichever request is made.
void DataProgressScene::sendAwaited() {
    if (awaitedId_ == 0) return;
    const ReplyGate::Asking asking(gate_);
    logInfo("loading: asking for %d again", awaitedId_);
    if (awaitedId_ == kPackageList) {
        GameAction::Instance()->Action21001(installedVersion_);
        return;
    }
    if (awaitedId_ == kVersionList)
        GameAction::Instance()->RmsAction7003();
    else
        GameAction::Instance()->RmsAction(awaitedId_);
    armStepWait();
}

void DataProgressScene::armStepWait() {
    // Any earlier timer is removed first, so a request that is asked again gets the full wait.
    unschedule(sel(&DataProgressScene::stepTimedOut));
    scheduleOnce(sel(&DataProgressScene::stepTimedOut), kStepWait);
}

// awaitedId_ is left set: pressCancel needs it to ask again, and a reply that comes late is still
// accepted while the alert is open.
void DataProgressScene::stepTimedOut(float) {
    logWarn("loading: no answer to %d", awaitedId_);
    openStepFailed();
}

void DataProgressScene::openStepFailed() {
    unschedule(sel(&DataProgressScene::stepTimedOut));
    // At most one such alert is tracked at a time. With nothing awaited there would be nothing to
    // ask for again, so none is opened.
    if (awaitedId_ == 0 || stepAlert_) return;
    CCAlertLayer* alert = CCAlertLayer::create();
    if (!alert) return;
    alert->setDelegate(this);
    alert->setTag(AppDatarecive::kTagTimeOutAlert);
    alert->loadAlertLayer(CCLocalizedString("INTERNET_TIME_OUT"), "HEAVY_LOGIN", "RECONNECTION", nullptr, true);
    stepAlert_ = alert;
}

void DataProgressScene::cmdHandle(ByteArray* msg) {
    if (!gate_.hear(msg)) return;
    // A late or repeated reply must not start a second chain.
    if (msg->cmd != awaitedId_ || awaitedId_ == 0) {
        logInfo("loading: reply %d dropped (waiting for %d)", msg->cmd, awaitedId_);
        return;
    }
    // Cleared before the reply is handled, because handling may set the next awaited id: a package
    // list can lead straight to initBinData, which waits for kVersionList. Clearing it afterwards
    // would make cmdHandle drop that answer.
    awaitedId_ = 0;
    unschedule(sel(&DataProgressScene::stepTimedOut));
    dealCmdHandle(msg, true);
}

// Sorts a failure into three cases: a failed transfer stops the timer and waits for the user's
// choice, another positive command is ignored, and the rest count as an error reply to the awaited
// request. What follows an error reply depends on whether loading can do without the answer.
void DataProgressScene::notifyResponseState(ByteArray* msg) {
    // Only the failures of its own requests.
    if (!gate_.failed(msg) || awaitedId_ == 0) return;
    if (msg->cmd == 1 && msg->type == 1) {
        // A failed transfer: the dispatcher's alert offers the same choice.
        unschedule(sel(&DataProgressScene::stepTimedOut));
        return;
    }
    if (msg->cmd > 0) return;
    // An error reply instead of the package list: the packages are left out,
    // as after the updater's network error.
    if (awaitedId_ == kPackageList) {
        logWarn("loading: no package list; going on to the tables");
        awaitedId_ = 0;
        initBinData();
        return;
    }
    // Instead of the version list or a table the chain cannot go on.
    logWarn("loading: error reply instead of %d", awaitedId_);
    openStepFailed();
}

// Common entry for network replies and cached table bodies. Lists are handled first and return; a
// table is stored, parsed, and then decides how the next step starts. An id outside the chain is
// dropped before anything is stored or parsed.
void DataProgressScene::dealCmdHandle(ByteArray* body, bool fromNetwork) {
    if (!body) return;
    const int id = body->cmd;
    logDebug("actionID == %d", id);
    bool intact = true;
    // A cached body skips this check and counts as intact. For a network body it has to come
    // before the reads below.
    if (fromNetwork) intact = CCZipHelper::instance()->checkFormatType(id, body);

    if (id == kPackageList) {
        startPackages();
        return;
    }
    if (id == kVersionList) {
        // The raw bytes are copied before doAction7003 parses the body; saveVersionList writes
        // them after the last table. The max keeps a negative length from turning into a huge
        // size_t.
        versionList_.assign(body->rd_ptr(), static_cast<size_t>(std::max(0, body->length())));
        // This sets stepTotal_ through checkVersion, so it comes before the first table moves the
        // bar. A notice opened on the way does not hold up the chain: the first table is asked for
        // in the same call.
        doAction7003(body);
        RmsSendAction(kFirstTable);
        return;
    }
    const int next = nextInChain(id);
    if (next < 0) return;
    // Set before the switch, because updateResData looks at it to choose between another step and
    // finishScene.
    if (id == kLastTable) finished_ = true;
    // Saving comes before doAction, which reads the body. For a body that came from the cache
    // saveToCache_ is false, so the file is not written again.
    if (intact) {
        saveDataToFile(id, body);
    } else if (saveToCache_ && cache_) {
        // A body that did not inflate is parsed as it came but never cached.
        FileUtils::shared().removeFile(cache_->path(id));
        logWarn("loading: table %d did not inflate and is not cached", id);
    }
    CCRmsActionHelper::doAction(id, body);

    // Most tables simply go on to the next. Two of them hold the chain for the role animation,
    // three also change the hint to a random one, and the last one saves the version list before
    // the scene ends.
    switch (id) {
        case kLastTable:
            saveVersionList();
            updateResData(0);
            break;
        case 7012:
        case 7068:
            if (rolePlayer_) {
                // The animation's end callback knows nothing of the chain, so the next id waits in
                // nextTableId_ until notifyCCMPlayerEndAnimation resumes with it.
                nextTableId_ = next;
                playRoleAction();
            } else {
                updateResData(next);
            }
            break;
        case 7006:
        case 7026:
        case 7065:
            updateResData(next);
            loadHintLabel("");
            break;
        default:
            updateResData(next);
            break;
    }
}

void DataProgressScene::startPackages() {
    // Placed at the front, so that a downloaded file is found before one of the same name
    // elsewhere on the search path.
    FileUtils::shared().insertSearchPathAtFront(storagePath_);
    if (ResourcesData::instance()->packages.empty())
        initBinData();
    else
        updateResOver(false);
}

// The turning point of the package phase: false starts the updater, true leaves the packages and
// goes on to the version list.
void DataProgressScene::updateResOver(bool done) {
    if (done) {
        initBinData();
        return;
    }
    startUpdate();
}

void DataProgressScene::createDownloadedDir() {
    // mkdir makes one level, so the writable folder must exist. A failure is logged and the update
    // is still tried.
    if (FileUtils::shared().isDirectoryExist(storagePath_)) return;
    // Only this game may put files there: they come first on the search path.
    if (::mkdir(storagePath_.c_str(), 0700) != 0) logWarn("loading: cannot create %s", storagePath_.c_str());
}

void DataProgressScene::startUpdate() {
    const auto& packages = ResourcesData::instance()->packages;
    // An index past the end means that no package is left, and so the phase ends.
    if (packageIndex_ < 0 || static_cast<size_t>(packageIndex_) >= packages.size()) {
        updateResOver(true);
        return;
    }
    createDownloadedDir();
    const std::string& url = packages[static_cast<size_t>(packageIndex_)].packageUrl;
    // One updater serves all packages: the first call creates it, and later ones give it the next
    // package's addresses. update() reports back through onProgress, onSuccess and onError, which
    // decide whether startUpdate is called again.
    if (!updater_) {
        updater_ = PackageUpdater::create(url, versionFileUrl(), storagePath_);
        updater_->setDelegate(this);
        updater_->setConnectionTimeout(3);
    } else {
        updater_->setPackageUrl(url);
        updater_->setVersionFileUrl(versionFileUrl());
        updater_->setStoragePath(storagePath_);
    }
    updater_->update();
}

void DataProgressScene::onProgress(int percent) {
    loadHintLabel("RESOURCE_HINT");
    changeAnimatPos(percent);
}

// Clamped first, so a percentage out of range cannot push the bar past its ends: 45 gives 45 * 300
// / 100 = 135, and 120 gives 300.
void DataProgressScene::changeAnimatPos(int percent) { setBarWidth(std::clamp(percent, 0, 100) * kBarWidth / 100); }

void DataProgressScene::onSuccess() {
    const auto& packages = ResourcesData::instance()->packages;
    const size_t count = packages.size();
    // The version is recorded after each package and not after the last, so a run cut short
    // between two packages starts from the newest one installed.
    if (packageIndex_ >= 0 && static_cast<size_t>(packageIndex_) < count) {
        ByteArray version(8);
        version.write_int(packages[static_cast<size_t>(packageIndex_)].version);
        if (!CCFileManager::Instance()->saveFileToPath(storagePath_ + "/" + kVersionFile, &version))
            logWarn("loading: cannot record the installed package version");
    }
    loadHintLabel("download ok");
    // With three packages the index goes 0, 1, 2 and then back to 0 as the phase ends.
    if (packageIndex_ >= 0 && static_cast<size_t>(packageIndex_) + 1 < count) {
        ++packageIndex_;
        startUpdate();
        return;
    }
    packageIndex_ = 0;
    updateResOver(true);
}

// No error here stops the loading. Apart from kNoNewVersion, which moves on to the next package,
// an error gives up the remaining packages and goes to the tables.
void DataProgressScene::onError(int code) {
    switch (code) {
        case PackageUpdater::kNetwork:
            loadHintLabel("network error");
            break;
        case PackageUpdater::kNoNewVersion: {
            // Installed already: the next package, the version file unchanged.
            loadHintLabel("no new version");
            const size_t count = ResourcesData::instance()->packages.size();
            if (packageIndex_ >= 0 && static_cast<size_t>(packageIndex_) + 1 < count) {
                ++packageIndex_;
                startUpdate();
                return;
            }
            break;
        }
        default:
            break;
    }
    packageIndex_ = 0;
    updateResOver(true);
}

// Opens the table phase. The previous version list is loaded before the new one arrives, because
// the cache is asked to match the two when a table is looked up.
void DataProgressScene::initBinData() {
    cache_ = std::make_unique<TableCache>(FileUtils::shared().getWritablePath());
    cache_->loadPreviousList();
    saveToCache_ = true;
    awaitedId_ = kVersionList;
    gate_.send([] { GameAction::Instance()->RmsAction7003(); });
    armStepWait();
    // The town's picture, the largest the city's build decodes, is decoded
    // here, in a frame that only waits for the version list, and not in the
    // frame that builds the city (packages are in place by now). A new
    // player's plot battle purges it before the city, so it is left to them.
    if (LoginData::instance()->hasRole == 1) gl::TextureCache::shared().addImage(MainCityScene::backgroundFile());
}

void DataProgressScene::doAction7003(ByteArray* body) {
    // Parsing comes first, since checkVersion reads its counts and flags from RmsUpdateData.
    CCRmsActionHelper::doAction7003(body);
    localMsg();
    checkVersion();
}

void DataProgressScene::checkVersion() {
    const RmsUpdateData* list = RmsUpdateData::instance();
    // An empty list still draws the bar.
    stepTotal_ = std::max<int32_t>(1, list->entryCount);
    // This notice is not kept in stepAlert_, and that is how the press handlers tell it from the
    // reconnect choice: pressSure ignores it, and pressCancel goes on to checkPicturesVersion. An
    // empty text is replaced by a blank.
    if (list->forceFlag == 1) {
        if (CCAlertLayer* alert = CCAlertLayer::create()) {
            alert->setDelegate(this);
            alert->loadAlertLayer(list->noticeText.empty() ? std::string(" ") : list->noticeText, "BUTTON_SURE",
                                  "BUTTON_CANCEL", nullptr, true);
        }
        return;
    }
    checkPicturesVersion();
}

void DataProgressScene::checkPicturesVersion() {
    if (RmsUpdateData::instance()->picturesFlag == 1) return;
    // Redraws the bar from the step counter, which replaces the width left by the last package's
    // percentage.
    loadProgressAnimation();
}

// Acts on the reconnect choice alone, where it means going back to the login.
void DataProgressScene::pressSure(CCAlertLayer* alert) {
    if (!alert || alert != stepAlert_) return;
    stepAlert_ = nullptr;
    AppDatarecive::loginOutGame();
}

void DataProgressScene::pressCancel(CCAlertLayer* alert) {
    if (alert && alert == stepAlert_) {
        // Forgotten before asking again, so that another time-out can open a new alert.
        stepAlert_ = nullptr;
        sendAwaited();
        return;
    }
    checkPicturesVersion();
}

void DataProgressScene::pressClose(CCAlertLayer* alert) {
    if (alert && alert == stepAlert_) stepAlert_ = nullptr;
}

ByteArray* DataProgressScene::getDataFromFile(int tableId) {
    if (!cache_) return nullptr;
    // release() hands the body to the caller; RmsSendAction puts it straight into a unique_ptr.
    return cache_->cachedBody(static_cast<int16_t>(tableId), *RmsUpdateData::instance()).release();
}

void DataProgressScene::saveDataToFile(int tableId, ByteArray* body) {
    if (!saveToCache_ || !body || !cache_) return;
    if (cache_->save(tableId, *body)) return;
    // The old file would pass for the new version next time.
    FileUtils::shared().removeFile(cache_->path(tableId));
    logWarn("loading: table %d is not cached", tableId);
}

void DataProgressScene::saveVersionList() {
    if (versionList_.empty() || !cache_) return;
    ByteArray body(static_cast<unsigned>(versionList_.size()));
    body.copy(versionList_.data(), static_cast<int>(versionList_.size()));
    // Written last, so that a chain cut short is compared with the list of
    // the last whole one.
    if (!cache_->save(kVersionList, body))
        logWarn("loading: the version list is not cached");
    versionList_.clear();
}

// Takes the table from the cache when it can, otherwise from the network. A cached body is handled
// within this call, with no awaited id and no timer, and is freed on return. A download ends here
// and continues in cmdHandle.
void DataProgressScene::RmsSendAction(int tableId) {
    if (std::unique_ptr<ByteArray> cached{getDataFromFile(tableId)}) {
        saveToCache_ = false;
        dealCmdHandle(cached.get(), false);
        return;
    }
    saveToCache_ = true;
    awaitedId_ = tableId;
    gate_.send([tableId] { GameAction::Instance()->RmsAction(tableId); });
    armStepWait();
}

// The scheduled call carries no argument, so updateResData leaves the id in nextTableId_ for it.
void DataProgressScene::sendAction() { RmsSendAction(nextTableId_); }

void DataProgressScene::updateResData(int nextId) {
    if (finished_) {
        finishScene();
        return;
    }
    // The counter stops at the total, so the bar stays within kBarWidth even when the chain has
    // more tables than the version list has entries.
    if (stepCounter_ < stepTotal_) ++stepCounter_;
    loadProgressAnimation();
    nextTableId_ = nextId;
    runAction(Sequence::create(DelayTime::create(kStepPause), CallFunc::create(this, sel(&DataProgressScene::sendAction))));
}

// Multiplied before dividing, since these are ints: step 10 of 40 gives 10 * 300 / 40 = 75,
// whereas 10 / 40 would give 0.
void DataProgressScene::loadProgressAnimation() { setBarWidth(stepCounter_ * kBarWidth / std::max(1, stepTotal_)); }

void DataProgressScene::setBarWidth(int width) {
    if (barClip_) barClip_->setContentSize(Size(static_cast<float>(width), barClip_->getContentSize().height));
    if (barHead_) barHead_->setPosition(barOrigin_.x + static_cast<float>(width), barOrigin_.y);
}

void DataProgressScene::loadHintLabel(const std::string& key) {
    // An empty key asks for one of the numbered loading hints at random; any other key is looked
    // up as given. The label is made on the first call and just changes its text afterwards.
    const std::string name = key.empty() ? "LOAD_HINT_" + std::to_string(random(0, 10)) : key;
    const std::string text = kTipsPrefix + std::string(CCLocalizedString(name.c_str()));
    if (hintLabel_) {
        hintLabel_->setString(text);
        return;
    }
    // The label leaves 20 on either side: a window 480 wide gives a width of 440 and a centre at
    // 240.
    const float width = static_cast<float>(static_cast<int>(Director::instance()->getWinSize().width - 40));
    hintLabel_ = getLabel(text.c_str(), nullptr, "Arial", 12, Size(width, 0), gl::TextHAlign::Center);
    if (!hintLabel_) return;
    hintLabel_->setAnchorPoint(Point(0.5f, 1));
    hintLabel_->setPosition(width / 2 + 20, 40);
    addChild(hintLabel_);
}

void DataProgressScene::clickCallBack(Object*) {
    if (!voiceReady_ || voiceClicks_ >= kVoiceLines) return;
    voiceReady_ = false;
    ++voiceClicks_;
    int line;
    if (voiceClicks_ == 1) {
        lastVoiceIndex_ = random(0, 2);
        line = 12 + lastVoiceIndex_;
    } else {
        line = nextVoiceLine(lastVoiceIndex_);
    }
    SoundController::Instance()->playEfSound(voiceFile(line));
    runAction(Sequence::create(DelayTime::create(kVoiceLock), CallFunc::create(this, sel(&DataProgressScene::setPlayState))));
}

void DataProgressScene::setPlayState() { voiceReady_ = true; }

void DataProgressScene::playRoleAction() {
    if (!rolePlayer_) return;
    // Set before the animation starts, since an end reported without this flag is ignored.
    rolePause_ = true;
    rolePlayer_->setAnimation(0);
    rolePlayer_->startAnimation();
}

void DataProgressScene::notifyCCMPlayerEndAnimation(CCMPlayer* player, int) {
    // The player reports its end at every tick until it is stopped.
    if (!rolePause_ || player != rolePlayer_) return;
    rolePause_ = false;
    player->stopAnimation();
    player->setAnimation(0);
    updateResData(nextTableId_);
}

void DataProgressScene::finishScene() {
    // The scene is replaced once, even if another step arrives here later.
    if (ended_) return;
    ended_ = true;
    SoundController* sound = SoundController::Instance();
    if (!sound->getPreloadOver()) {
        // An account without a role goes on to the intro, so its plot sounds are dealt with before
        // the other sounds are preloaded.
        if (LoginData::instance()->hasRole != 1) sound->dealPlotSound(true);
        sound->preloadOtherSound();
    }
    cache_.reset();
    Scene* next;
    if (LoginData::instance()->hasRole == 1) {
        StaticData::instance()->cityShown = 1;
        next = MainCityScene::scene();
    } else {
        next = CreateRoleScene::scene();
    }
    if (next) Director::instance()->replaceScene(next);
}
