// The gallery's battle scene: six buttons, two records at three speeds.
// Each starts the fight on the persistent scene like a feature screen does.
#include "BattleGallery.h"

#include <memory>

#include "CCKit/CCButton.h"
#include "Gallery.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/BattleData.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/ForceData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "tools/devserver/FullServer.h"
#include "tools/devserver/World.h"

using namespace engine;

namespace battlegallery {

namespace {

// Indexed by the speed of a button, so the order has to match kNames in Launcher::init.
constexpr float kSpeeds[] = {0.7f, 0.55f, 0.4f};
constexpr int kNineRoundStage = 303;
constexpr int kNineRoundChapter = 3;

// The whole world as the devserver loads it (not served).
struct WorldState {
    // The two references below point into this member, so it has to be declared before them and
    // the struct must not be copied: a copy's references would still lead to the first object.
    devserver::FullServer full;
    devserver::World& world = full.world;
    devserver::GameState& state = full.game;
    bool loaded = false;
};

// The first call builds and loads the world, and later calls return the same object, which is
// never deleted. A failed load is kept as well: loaded stays false and no later call tries again.
WorldState* worldState() {
    static WorldState* w = [] {
        auto* s = new WorldState();
        std::string error;
        const std::string folder = devserver::World::defaultFolder();
        s->loaded = s->full.load(folder, &error);
        if (!s->loaded) logWarn("battle gallery: %s", error.c_str());
        return s;
    }();
    return w;
}

std::unique_ptr<ByteArray> buffer(const std::string& bytes) {
    // The extra byte keeps the buffer from having size 0 when the string is empty; only the
    // string's own bytes are copied in.
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(bytes.size() + 1));
    b->copy(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

// The screen the fights start from: the buttons, and what the last fight was.
class Launcher : public Layer {
public:
    ENGINE_CREATE_FUNC(Launcher)
    bool init() override;
    void play(Object* sender);
    void back(Object*);
};

bool Launcher::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    static const char* const kRecords[] = {"3010.bin", "Nine rounds"};
    static const char* const kNames[] = {"x1 (0.7)", "x2 (0.55)", "x3 (0.4)"};
    for (int record = 0; record < 2; ++record) {
        LabelTTF* title = LabelTTF::create(kRecords[record], "Arial", 14);
        title->setPosition(70, 200 - record * 70.f);
        addChild(title);
        for (int speed = 0; speed < 3; ++speed) {
            CCButton* b = getButton(this, sel(&Launcher::play), FIT_STR("20301", "png").c_str(),
                                    FIT_STR("20302", "png").c_str(), kNames[speed], nullptr, nullptr, -128,
                                    "Arial", 12, true);
            // A button that cannot be made leaves a gap, but the others keep their place and tag,
            // since both come from the loop counters and not from a count of buttons.
            if (!b) continue;
            b->setPosition(170 + speed * 115.f, 200 - record * 70.f);
            // Record and speed are packed into the tag, and play() takes them apart again: record
            // 1 at speed 2 gets 10 + 3 + 2 = 15.
            addChild(b, 1, kTagPlay + 3 * record + speed);
        }
    }
    CCButton* back = getButton(this, sel(&Launcher::back), FIT_STR("20301", "png").c_str(),
                               FIT_STR("20302", "png").c_str(), "Gallery", nullptr, nullptr, -128, "Arial", 12, true);
    if (back) {
        back->setPosition(win.width - 60, 30);
        addChild(back, 1);
    }
    LabelTTF* status = LabelTTF::create("Pick a record and a speed", "Arial", 12);
    status->setAnchorPoint(Point(0, 0.5f));
    status->setPosition(12, 10);
    addChild(status, 5, kTagStatus);
    return true;
}

void Launcher::play(Object* sender) {
    // Undoes the tag of init(): 15 gives index 5, so record 5 / 3 = 1 and speed 5 % 3 = 2. Only
    // buttons tagged this way may use this callback.
    const int index = static_cast<CCButton*>(sender)->getTag() - kTagPlay;
    auto* status = static_cast<LabelTTF*>(getChildByTag(kTagStatus));
    // The record is read before any scene changes, so on failure the player stays on the launcher
    // and sees the message.
    if (!prepareBattle(index / 3, index % 3)) {
        if (status) status->setString("The record cannot be read");
        return;
    }
    // This changes the launcher whose button was pressed. A first fight started from the gallery
    // tile therefore leaves the persistent scene's new launcher with its opening text.
    if (status) status->setString("Last fight: button " + std::to_string(index + 1));
    SceneControl* control = SceneControl::instance();
    Scene* persistent = control->getCCScene();
    if (!persistent) return;
    // The tag check keeps a single launcher on the persistent scene however many fights are
    // started; it is the one found there after a fight.
    if (!persistent->getChildByTag(kTagLauncher)) persistent->addChild(Launcher::create(), 0, kTagLauncher);
    // From the second fight on, the persistent scene is usually running already and must not be
    // replaced by itself.
    if (Director::instance()->getRunningScene() != persistent) Director::instance()->replaceScene(persistent);
    control->changeLayer(1);
}

void Launcher::back(Object*) {
    if (Scene* index = gallery::createScene("index")) Director::instance()->replaceScene(index);
}

// The gallery tile shows the launcher; a fight moves to the persistent
// scene, which gets a launcher of its own to come back to.
void openLauncher(Node* content) {
    // The catalogues are filled before a launcher exists, so no button can start a fight without
    // them.
    if (!loadCatalogues()) {
        content->addChild(LabelTTF::create("The world cannot be read", "Arial", 14));
        return;
    }
    content->addChild(Launcher::create(), 0, kTagLauncher);
}

}  // namespace

bool loadCatalogues() {
    WorldState* w = worldState();
    if (!w->loaded) return false;
    // The table number selects both the body that the world writes and the action that reads it.
    // The first failure ends the loop, and the tables read before it stay filled.
    for (int table : {7012, 7013, 7028, 7029}) {
        auto body = buffer(w->world.tableBody(table));
        if (!CCRmsActionHelper::doAction(table, body.get())) return false;
    }
    return true;
}

devserver::BattleRecord nineRoundRecord() {
    WorldState* w = worldState();
    // Without a loaded world the caller gets a default record, not an error.
    return w->loaded ? w->state.stageRecord(kNineRoundStage) : devserver::BattleRecord();
}

std::string introReply() {
    unsigned long size = 0;
    FileUtils& fu = FileUtils::shared();
    std::string path = fu.fullPathForFilename("3010.bin");
    // The search path comes first; the directory set at build time serves only when the file is
    // not found there.
    if (!fu.isFileExist(path)) path = std::string(BATTLE_RESOURCES_DIR) + "3010.bin";
    const std::vector<uint8_t> bytes = fu.getFileData(path, "rb", &size);
    return std::string(bytes.begin(), bytes.end());
}

bool prepareBattle(int record, int speed) {
    // play() derives both numbers from a tag, and the speed indexes kSpeeds below, so values
    // outside the two records and three speeds are turned away first.
    if (record < 0 || record > 1 || speed < 0 || speed > 2) return false;
    StaticData* statics = StaticData::instance();
    std::string reply;
    if (record == 0) {
        reply = introReply();
        // Has to be set before doAction3010 reads the body; it goes back to 0 below, before
        // playback.
        statics->plotIndex = 1;  // the file holds a plot record
    } else {
        wire::WireWriter w;
        // These three fields come ahead of the record in the reply's body. The reader takes them
        // in sequence, so their order and types must not change.
        w.i8(1).wstr("").i8(0);
        devserver::writeBattleRecord(w, nineRoundRecord(), false, false);
        reply = w.bytes();
        statics->plotIndex = 0;
    }
    if (reply.empty()) return false;
    auto body = buffer(reply);
    AppDatarecive::doAction3010(body.get());
    // Played as a stored report, with its controls and its end screen.
    statics->plotIndex = 0;
    statics->battleType = 3;
    statics->timeUnit = kSpeeds[speed];
    // The intro sets stage and chapter to 0, so that the values of an earlier nine-round fight do
    // not carry over.
    statics->stageId = record == 1 ? kNineRoundStage : 0;
    ForceData::instance()->short1 = record == 1 ? kNineRoundChapter : 0;
    // Success is judged by the outcome: a body that left no log entries counts as unreadable.
    return !BattleData::instance()->logs.empty();
}

void registerScenes() {
    static bool done = false;
    if (done) return;
    done = true;
    gallery::registerScene(kSceneBattle, "Battle playback", [](Node* content) { openLauncher(content); });
}

}  // namespace battlegallery
