/*
 * Turns a reply body into item records: records::readList fills the vector, and the lambda passed
 * to it reads one record field by field in wire order. A null body gives an empty list.
 */
#include "game/data/SharedRecords.h"

#include "game/data/RecordReader.h"

std::vector<_MOVE_ITEM_INFO_> readItemGainList(ByteArray* body) {
    std::vector<_MOVE_ITEM_INFO_> items;
    if (!body) return items;
    records::readList(*body, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
        item.id = b.read_int();
        item.count = b.read_int();
        item.kind = b.read_byte();
    });
    return items;
}

// kind is not read here and keeps its default 0, so no award can be taken for a hero (30).
std::vector<_MOVE_ITEM_INFO_> readAwardItemList(ByteArray* body) {
    std::vector<_MOVE_ITEM_INFO_> items;
    if (!body) return items;
    records::readList(*body, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
        item.id = b.read_int();
        item.count = b.read_int();
    });
    return items;
}
