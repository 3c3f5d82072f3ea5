/*
 * Shows a message board whose other side is given by a user id, a zone and a name. Each setter
 * changes one of the three and passes them on together.
 */
#include "game/GameUI/EmailModel/GMReplyLayer.h"

#include "engine/core/Director.h"
#include "game/GameUI/common/MessageBoardList.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/LoginData.h"
#include "game/data/StaticData.h"

bool GMReplyLayer::init() {
    if (!Layer::init()) return false;
    userId_ = StaticData::instance()->gmUserId;
    zone_ = LoginData::instance()->zoneId;
    name_ = kName;
    board_ = MessageBoardList::create(engine::Director::instance()->getWinSize().width,
                                      {userId_, static_cast<int16_t>(zone_), name_});
    if (!board_) return false;
    addChild(board_);
    return true;
}

void GMReplyLayer::setGMUsername(const std::string& v) {
    name_ = v;
    updateBoard();
}

void GMReplyLayer::setGMUserID(int v) {
    userId_ = v;
    updateBoard();
}

void GMReplyLayer::setGMUserQuhao(int v) {
    zone_ = v;
    updateBoard();
}

// Before init there is no board and this does nothing; init then sets the three fields itself, so
// call the setters after it.
void GMReplyLayer::updateBoard() {
    if (board_) board_->setOther({userId_, static_cast<int16_t>(zone_), name_});
}

// The mail window's customer-service tab.
engine::Node* makeCustomerServiceTab(TabModelLayer*, int) {
    return GMReplyLayer::create();
}
