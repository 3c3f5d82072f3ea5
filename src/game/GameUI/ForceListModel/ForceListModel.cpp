#include "game/GameUI/ForceListModel/ForceListModel.h"

#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

namespace {
constexpr int kChapterReply = 3001;
}

ForceListModel::~ForceListModel() {
    LeaveNetCommand();
}

bool ForceListModel::init() {
    initWindow({.buttonModuleId = 54, .help = true, .panel = false}, {"COMMON_BT", "BATTLE_FORMATION"});
    IntoDealNetCommand();
    firstShow_ = true;
    return true;
}

void ForceListModel::setCurForceId(int16_t forceId) {
    forceId_ = forceId;
    gate_.send([forceId] { GameAction::Instance()->Action3001(forceId); });
}

void ForceListModel::cmdHandle(ByteArray* msg) {
    // Only the chapter it asked for.
    if (gate_.hear(msg) != ReplyGate::kOwnAnswer || msg->cmd != kChapterReply) return;
    if (!firstShow_) return;
    firstShow_ = false;
    setTabIndex(0, engine::Point(95, 0), 320, true);
}
