/*
 * Reads the notification schedule by index, testing the range before the cast to size_t so a
 * negative index never touches the deque.
 */
#include "game/data/CLocalMsgData.h"

int32_t CLocalMsgData::getLocalSeconds(int index) const {
    return index >= 0 && index < getLocalCount() ? messages[static_cast<size_t>(index)].seconds : 0;
}

std::string CLocalMsgData::getLocalContents(int index) const {
    return index >= 0 && index < getLocalCount() ? messages[static_cast<size_t>(index)].text : std::string();
}
