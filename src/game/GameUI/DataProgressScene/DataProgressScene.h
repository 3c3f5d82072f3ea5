#pragma once
// The loading scene between the role login and the first in-game screen:
// installs the resource packages newer than the installed one (21001) into
// the writable folder's "dxRes", asks for the table version list (7003),
// walks the chain of 41 configuration tables (each from its cache file when
// the cached version matches, else downloaded), then opens the city, or the
// intro for an account without a role. Meanwhile it shows a background, a
// role animation that pauses the chain twice, a progress bar, a one-line
// hint and an invisible voice button over the role.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/updater/PackageUpdater.h"
#include "framework/CCMPlayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
class Scene;
class Sprite;
}  // namespace engine
class ByteArray;
class CCButton;
class CCClipLayer;
class TableCache;

class DataProgressScene : public engine::Layer,
                          public CmdHandleDelegate,
                          public CCAlertDelegate,
                          public CCMPlayerDelegate,
                          public engine::PackageUpdaterDelegate {
public:
    static constexpr const char* kStorageFolder = "dxRes";
    static constexpr const char* kVersionFile = "ResVersion.bin";
    static constexpr const char* kRoleAnimation = "491007001";
    // The deployment setting naming the resource-update host; the version
    // page of the package updater is kVersionPage on it.
    static constexpr const char* kUpdateHostSetting = "ResourceUpdateHost";
    static constexpr const char* kVersionPage = "/downzip/1.html";
    static constexpr int kBarWidth = 300;
    static constexpr int kVoiceLines = 2;
    static constexpr float kVoiceLock = 3.0f;

    ENGINE_CREATE_FUNC(DataProgressScene)
    // A new scene holding one loading layer.
    static engine::Scene* scene();
    DataProgressScene();
    ~DataProgressScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Replies: only the awaited one moves the chain; others are logged and
    // dropped.
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;
    void dealCmdHandle(ByteArray* body, bool fromNetwork);
    void RmsSendAction(int tableId);
    void sendAction();
    void updateResData(int nextId);
    void saveDataToFile(int tableId, ByteArray* body);
    // The cached body of the table (read position 0) that the caller
    // deletes, or null when it must be downloaded.
    ByteArray* getDataFromFile(int tableId);
    void doAction7003(ByteArray* body);
    void initBinData();

    // Resource packages.
    void startUpdate();
    void updateResOver(bool done);
    void createDownloadedDir();
    void onProgress(int percent) override;
    void onSuccess() override;
    void onError(int code) override;

    // Hint and bar.
    void loadHintLabel(const std::string& key);
    void loadProgressAnimation();
    void changeAnimatPos(int percent);

    // Voice button.
    void clickCallBack(engine::Object* sender);
    void setPlayState();

    // Role animation pauses.
    void playRoleAction();
    void notifyCCMPlayerEndAnimation(CCMPlayer* player, int animation) override;

    // Version-list notice.
    void checkVersion();
    void checkPicturesVersion();
    void pressSure(CCAlertLayer* alert) override;
    void pressCancel(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;

    // What the screen shows and where the chain stands.
    int getStepTotal() const { return stepTotal_; }
    int getStepCounter() const { return stepCounter_; }
    int getAwaitedId() const { return awaitedId_; }
    int getPackageIndex() const { return packageIndex_; }
    int getInstalledVersion() const { return installedVersion_; }
    const std::string& getStoragePath() const { return storagePath_; }
    engine::Point getBarOrigin() const { return barOrigin_; }
    CCClipLayer* getBarClip() const { return barClip_; }
    engine::Sprite* getBarHead() const { return barHead_; }
    engine::LabelTTF* getHintLabel() const { return hintLabel_; }
    CCMPlayer* getRolePlayer() const { return rolePlayer_; }
    CCButton* getVoiceButton() const { return voiceButton_; }
    bool isVoiceReady() const { return voiceReady_; }
    int getVoiceClicks() const { return voiceClicks_; }
    // The voice line that follows r (0 to 2) in the cycle 12, 13, 14.
    static int nextVoiceLine(int r) { return 12 + (r + 1) % 3; }
    // "mplot_0<n>.mp3"
    static std::string voiceFile(int line);

private:
    void initBackGound();
    void setBarWidth(int width);
    void sendAwaited();
    // A step that gets an error reply, or no answer in time, offers the
    // reconnect-or-login choice of a failed transfer.
    void armStepWait();
    void stepTimedOut(float dt);
    void openStepFailed();
    void startPackages();
    void finishScene();
    void saveVersionList();

    int16_t packageIndex_ = 0;
    std::string storagePath_;
    std::unique_ptr<engine::PackageUpdater> updater_;
    int32_t stepTotal_ = 1;
    int32_t stepCounter_ = 0;
    int32_t nextTableId_ = 0;
    engine::Point barOrigin_;
    engine::LabelTTF* hintLabel_ = nullptr;
    CCClipLayer* barClip_ = nullptr;
    engine::Sprite* barHead_ = nullptr;
    CCMPlayer* rolePlayer_ = nullptr;
    CCButton* voiceButton_ = nullptr;
    int32_t lastVoiceIndex_ = -1;
    int32_t voiceClicks_ = 0;
    bool voiceReady_ = true;
    int32_t installedVersion_ = 0;
    // The previous run's version list and the table files.
    std::unique_ptr<TableCache> cache_;
    bool saveToCache_ = true;
    bool finished_ = false;
    bool roleAnimation_ = true;

    // The request whose reply moves the chain (0: none).
    int awaitedId_ = 0;
    // The role animation is pausing the chain.
    bool rolePause_ = false;
    bool ended_ = false;
    // The open reconnect-or-login choice (a child of the scene), or null.
    CCAlertLayer* stepAlert_ = nullptr;
    // The version list as received, written once the chain is through.
    std::string versionList_;
    ReplyGate gate_{this};
};
