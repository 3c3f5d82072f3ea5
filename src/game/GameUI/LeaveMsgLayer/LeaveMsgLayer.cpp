/*
 * Builds the message window around one board whose other side is the friend's id, zone and name.
 * All three may be set before init, which hands them to the new board, or later, when each setter
 * sends the whole triple again.
 */
#include "game/GameUI/LeaveMsgLayer/LeaveMsgLayer.h"

#include "game/GameUI/common/MessageBoardList.h"

bool LeaveMsgLayer::init() {
    if (!initWithBg("")) return false;
    tabTitles_.push_back("FRIEND_LEAVEMAG");
    loadButton(kModuleId, true, true);
    setTabIndex(0, engine::Point(), 0, false);
    board_ = MessageBoardList::create(getWindowSize().width,
                                      {userId_, static_cast<int16_t>(userQuhao_), username_});
    if (board_) addChild(board_);
    return true;
}

void LeaveMsgLayer::setPlayerUsername(const std::string& v) {
    username_ = v;
    updateBoard();
}

void LeaveMsgLayer::setPlayerUserID(int v) {
    userId_ = v;
    updateBoard();
}

void LeaveMsgLayer::setPlayerUserQuhao(int v) {
    userQuhao_ = v;
    updateBoard();
}

void LeaveMsgLayer::updateBoard() {
    if (board_) board_->setOther({userId_, static_cast<int16_t>(userQuhao_), username_});
}
