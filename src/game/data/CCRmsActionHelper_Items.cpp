// Item, equipment, gem and shop tables.
#include "game/data/CCRmsActionHelper.h"
#include "game/data/ColorData.h"
#include "game/data/EquipData.h"
#include "game/data/EquipTypeData.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsPropData.h"
#include "game/data/RmsShopMessageData.h"
#include "game/data/RmsSignInItemData.h"
#include "game/data/RmsTabData.h"

using records::ignoreShort;
using records::readList;

// Fills items, then gifts, from one body. The read calls take no offset, so their order is the
// record layout: dropping, adding or swapping one shifts what the later fields receive.
// forceInstance runs ahead of the null check, so a null body still reaches the holder but reads
// nothing and builds no index.
void CCRmsActionHelper::doAction7009(ByteArray* body) {
    RmsMarketItemData* data = RmsMarketItemData::forceInstance();
    if (!body) return;
    readList(*body, data->items, [](ByteArray& b, RmsMarketItemInfo& i) {
        i.id = b.read_int();
        i.short1 = b.read_short();
        i.short2 = b.read_short();
        i.type = b.read_short();
        i.name = b.read_wstring();
        i.icon = b.read_wstring();
        i.text3 = b.read_wstring();
        i.currencyType = b.read_byte();
        i.price = b.read_int();
        i.short3 = b.read_short();
        i.description = b.read_wstring();
        i.linkedId = b.read_int();
        i.int2 = b.read_int();
        i.short4 = b.read_short();
        i.text4 = b.read_wstring();
        i.quality = b.read_byte();
        i.short5 = b.read_short();
        // Steps over a short that no field keeps; without it int3 would start on the wrong bytes.
        ignoreShort(b);
        i.int3 = b.read_int();
    });
    readList(*body, data->gifts, [](ByteArray& b, RmsGiftInfo& g) {
        g.giftId = b.read_int();
        // The contents sit inside their gift's record, so they are read through to the end before
        // the next giftId.
        readList(b, g.contents, [](ByteArray& c, RmsItemInGiftInfo& item) {
            item.short1 = c.read_short();
            item.itemId = c.read_int();
            item.count = c.read_int();
            item.byte1 = c.read_byte();
        });
    });
    // Comes after both reads so that it runs on filled lists; a list changed later needs another
    // call.
    data->buildIndexes();
}

// One body carries two tables, the types first and the equips after them, each going to its own
// holder. The second list starts where the first ends, so the two reads can't trade places.
void CCRmsActionHelper::doAction7010(ByteArray* body) {
    EquipTypeData* types = EquipTypeData::forceInstance();
    EquipData* equips = EquipData::forceInstance();
    if (!body) return;
    readList(*body, types->types, [](ByteArray& b, EquipTypeInfo& t) {
        t.kind = b.read_byte();
        t.value = b.read_byte();
    });
    // Mirrors the list size in 16 bits, so it equals size() up to 32767; set after the read
    // because the size isn't known before.
    types->count = static_cast<int16_t>(types->types.size());
    readList(*body, equips->equips, [](ByteArray& b, EquipInfo& e) {
        e.id = b.read_int();
        e.equipType = b.read_byte();
        e.byte2 = b.read_byte();
        e.text1 = b.read_wstring();
        e.byte3 = b.read_byte();
        e.short1 = b.read_short();
        e.text2 = b.read_wstring();
        e.short2 = b.read_short();
        e.text3 = b.read_wstring();
        e.text4 = b.read_wstring();
        e.byte4 = b.read_byte();
        e.text5 = b.read_wstring();
    });
    equips->count = static_cast<int16_t>(equips->equips.size());
}

void CCRmsActionHelper::doAction7015(ByteArray* body) {
    ColorData* data = ColorData::forceInstance();
    if (!body) return;
    readList(*body, data->colors, [](ByteArray& b, ColorInfo& c) {
        c.id = b.read_uchar();
        c.rgb = b.read_int();
        // Skips a short between rgb and value2 to keep value2 aligned.
        ignoreShort(b);
        c.value2 = b.read_int();
    });
}

// Reads the tabs, then four prop lists in a row. The four share RmsPropInfo but not a layout, so
// their readers can't be merged: int1 comes from an int in props1, from a short in props2 and
// props3, and isn't read in props4. Members a list doesn't carry keep whatever a new record holds.
void CCRmsActionHelper::doAction7017(ByteArray* body) {
    RmsTabData* tabs = RmsTabData::forceInstance();
    RmsPropData* props = RmsPropData::forceInstance();
    if (!body) return;
    readList(*body, tabs->tabs, [](ByteArray& b, RmsTabInfo& t) {
        t.name = b.read_wstring();
        // The sort values are nested in the tab record, straight after its name.
        readList(b, t.sorts, [](ByteArray& s, RmsTabSortInfo& v) { v.value = s.read_short(); });
    });
    readList(*body, props->props1, [](ByteArray& b, RmsPropInfo& p) {
        p.int1 = b.read_int();
        p.name = b.read_wstring();
        p.short1 = b.read_short();
        p.propId = b.read_short();
        p.short3 = b.read_short();
        p.text2 = b.read_wstring();
    });
    readList(*body, props->props2, [](ByteArray& b, RmsPropInfo& p) {
        p.int1 = b.read_short();
        p.name = b.read_wstring();
        p.propId = b.read_short();
        p.short3 = b.read_short();
        p.text2 = b.read_wstring();
    });
    readList(*body, props->props3, [](ByteArray& b, RmsPropInfo& p) {
        // Same start as props2, with short4 and text3 added; text2 comes after short4 here.
        p.int1 = b.read_short();
        p.name = b.read_wstring();
        p.propId = b.read_short();
        p.short3 = b.read_short();
        p.short4 = b.read_short();
        p.text2 = b.read_wstring();
        p.text3 = b.read_wstring();
    });
    readList(*body, props->props4, [](ByteArray& b, RmsPropInfo& p) {
        p.propId = b.read_short();
        p.name = b.read_wstring();
        p.text2 = b.read_wstring();
        p.text3 = b.read_wstring();
    });
}

// Goes through readList32, unlike the other handlers beside it, which use readList; keep the two
// apart, as the message has to match the reader.
void CCRmsActionHelper::doAction7066(ByteArray* body) {
    RmsGemData* data = RmsGemData::forceInstance();
    if (!body) return;
    records::readList32(*body, data->gems, [](ByteArray& b, RmsGemInfo& g) {
        g.shopId = b.read_int();
        g.name = b.read_wstring();
        g.short1 = b.read_short();
        g.text2 = b.read_wstring();
        g.short2 = b.read_short();
        g.int1 = b.read_int();
        g.int2 = b.read_int();
        g.int3 = b.read_int();
        g.text3 = b.read_wstring();
    });
}

void CCRmsActionHelper::doAction7203(ByteArray* body) {
    RmsShopMessageData* data = RmsShopMessageData::forceInstance();
    if (!body) return;
    readList(*body, data->messages, records::ReadText{});
}

// Borrows the market item record but fills just id and count, so name, price and the rest must not
// be read from these entries.
void CCRmsActionHelper::doAction7204(ByteArray* body) {
    RmsSignInItemData* data = RmsSignInItemData::forceInstance();
    if (!body) return;
    readList(*body, data->items, [](ByteArray& b, RmsMarketItemInfo& i) {
        i.id = b.read_int();
        i.count = b.read_int();
    });
}
