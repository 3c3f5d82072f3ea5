#pragma once
// Records that many replies and screens share.
#include <cstdint>
#include <string>
#include <vector>

class ByteArray;

// One gained item for the flying reward icons. Kind 30 is a hero (the id is a
// general definition id); any other kind is a market item id.
struct _MOVE_ITEM_INFO_ {
    int32_t id = 0;
    int32_t count = 0;
    int32_t kind = 0;  // one signed byte on the wire
};

// One item of a reward list; its wire order is given by each reply.
struct GotItemInfo {
    int32_t itemId = 0;
    int32_t count = 0;
    std::string text;
};

constexpr int32_t kMoveItemKindHero = 30;

// The item-gain list: int16 count, then per item int32 id, int32 count, int8
// kind and the skip count.
std::vector<_MOVE_ITEM_INFO_> readItemGainList(ByteArray* body);
// The award list of the claim replies: the same without the kind byte; every
// item is a market item.
std::vector<_MOVE_ITEM_INFO_> readAwardItemList(ByteArray* body);
