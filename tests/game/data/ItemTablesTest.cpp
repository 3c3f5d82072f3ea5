// Item, equipment, gem and shop tables.
#include <gtest/gtest.h>

#include "TableFixtures.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/ColorData.h"
#include "game/data/EquipData.h"
#include "game/data/EquipTypeData.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsPropData.h"
#include "game/data/RmsShopMessageData.h"
#include "game/data/RmsSignInItemData.h"
#include "game/data/RmsTabData.h"

using fixtures::kFiller;
using fixtures::parse;
using wire::WireWriter;

namespace {

// Writes one catalogue item in wire order. The icon is derived from the id and the description
// from the name, so item 101 gets "icon101". The linked id is what the item stands for and differs
// from its own id.
void writeItem(WireWriter& w, int32_t id, int16_t type, int32_t linkedId, const std::string& name, int8_t quality,
               int16_t skip) {
    w.i32(id).i16(11).i16(12).i16(type).wstr(name).wstr("icon" + std::to_string(id)).wstr("t3");
    w.i8(1).i32(2500).i16(13).wstr("desc of " + name).i32(linkedId).i32(-7).i16(14).wstr("t4");
    w.i8(quality).i16(15).i16(999).i32(123456).recordEnd(skip, kFiller);
}

// Two items that stand for the same thing (only the second is a manual)
// and one gift pack.
std::string items(int8_t firstQuality = 3) {
    // The first quality is a parameter so that the gem test can send the same catalogue again with
    // another value.
    WireWriter w;
    w.i16(2);
    writeItem(w, 101, 5, 900, "玉佩", firstQuality, 3);
    // Id 40001 does not fit a signed 16-bit number. The negative skip value must not move the
    // reader: the gift table follows directly after this record.
    writeItem(w, 40001, 1001, 900, "Manual", 4, -3);
    // Gift 555 has two contents, each a short, an item id, a count and a byte. Both refer to items
    // written above, 101 and 40001, and the gift's own end marker comes after the second.
    w.i16(1).i32(555);
    w.i16(2).i16(1).i32(101).i32(5).i8(-1).recordEnd(2, kFiller);
    w.i16(2).i32(40001).i32(1).i8(0).recordEnd();
    w.recordEnd(1, kFiller);
    return w.bytes();
}

// Two tables in one body: short pairs of kind and value, then the equipment itself. The pairs use
// signed bytes, as the -2 shows.
std::string equipment() {
    WireWriter w;
    w.i16(2).i8(1).i8(-2).recordEnd().i8(3).i8(4).recordEnd(2, kFiller);
    w.i16(2);
    // The fields in order are id 900, type 6, byte2, name, byte3, short1, text2, short2, text3
    // "+5", text4 "+9", byte4 and text5. Id 900 is also the linked id of both catalogue items.
    w.i32(900).i8(6).i8(7).wstr("Sword").i8(8).i16(9).wstr("e2").i16(10).wstr("+5").wstr("+9").i8(11).wstr("e5");
    w.recordEnd(3, kFiller);
    w.i32(70002).i8(2).i8(0).wstr("Shield").i8(0).i16(0).wstr("").i16(0).wstr("").wstr("").i8(0).wstr("");
    w.recordEnd();
    return w.bytes();
}

// The colour ids 3 and 4 equal the two item qualities used in this file, which is how a gem gets
// from its item to a colour. The second record has a negative skip value and still ends the body
// cleanly.
std::string colours() {
    WireWriter w;
    w.i16(2);
    w.i8(3).i32(0xFF8800).i16(77).i32(31).recordEnd(4, kFiller);
    w.i8(4).i32(0x00FF00).i16(0).i32(41).recordEnd(-3);
    return w.bytes();
}

// Five lists, each with its own count: the tabs, then four property lists whose records differ in
// shape. Only the first property list starts with a 32-bit number; the others use 16 bits there.
std::string tabsAndProps() {
    WireWriter w;
    // The tab has two nested sort values, 7 and 8, each with its own end marker before the tab's.
    w.i16(1).wstr("Bag").i16(2).i16(7).recordEnd(1, kFiller).i16(8).recordEnd().recordEnd(2, kFiller);
    w.i16(1).i32(100000).wstr("p1").i16(1).i16(2).i16(3).wstr("p1b").recordEnd(1, kFiller);
    w.i16(1).i16(-5).wstr("p2").i16(21).i16(22).wstr("p2b").recordEnd();
    w.i16(1).i16(6).wstr("p3").i16(31).i16(32).i16(33).wstr("p3b").wstr("p3c").recordEnd();
    w.i16(2).i16(41).wstr("p4").wstr("p4b").wstr("p4c").recordEnd(2, kFiller);
    w.i16(42).wstr("p4'").wstr("").wstr("").recordEnd();
    return w.bytes();
}

void writeGem(WireWriter& w, int32_t shopId, const std::string& name, int16_t skip) {
    w.i32(shopId).wstr(name).i16(1).wstr("g2").i16(2).i32(3).i32(4).i32(5).wstr("g3").recordEnd(skip, kFiller);
}

// The gem count is 32 bits wide, unlike the 16-bit counts of the other tables here. Gem 101
// matches an item in the catalogue and 99999 does not, which gives the test one gem that can be
// resolved and one that cannot.
std::string gems() {
    WireWriter w;
    w.i32(3);
    writeGem(w, 101, "Ruby", 2);
    writeGem(w, 99999, "Lost", 0);
    writeGem(w, 70001, "Opal", -1);
    return w.bytes();
}

std::string shopTexts() {
    WireWriter w;
    w.i16(2).wstr("Welcome").recordEnd(3, kFiller).wstr("Come again").recordEnd();
    return w.bytes();
}

std::string signInItems() {
    WireWriter w;
    w.i16(2).i32(101).i32(3).recordEnd(1, kFiller).i32(40001).i32(1).recordEnd();
    return w.bytes();
}

// The lambda around items() is needed because a plain function pointer would lose the default
// argument. The chain stops at the first add that returns false, and the first test asserts the
// flag.
const bool registered = fixtures::add(7009, [] { return items(); }) && fixtures::add(7010, equipment) &&
                        fixtures::add(7015, colours) && fixtures::add(7017, tabsAndProps) &&
                        fixtures::add(7066, gems) && fixtures::add(7203, shopTexts) &&
                        fixtures::add(7204, signInItems);

}  // namespace

TEST(ItemTables, MarketItemsAndGifts) {
    ASSERT_TRUE(registered);
    EXPECT_EQ(parse(7009, items()), 0);
    const RmsMarketItemData* data = RmsMarketItemData::instance();
    ASSERT_EQ(data->items.size(), 2u);
    const RmsMarketItemInfo* a = data->getRmsMarketItemInfo(101);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->short1, 11);
    EXPECT_EQ(a->short2, 12);
    EXPECT_EQ(a->type, 5);
    EXPECT_EQ(a->name, "玉佩");
    EXPECT_EQ(a->icon, "icon101");
    EXPECT_EQ(a->text3, "t3");
    EXPECT_EQ(a->currencyType, 1);
    EXPECT_EQ(a->price, 2500);
    EXPECT_EQ(a->short3, 13);
    EXPECT_EQ(a->description, "desc of 玉佩");
    EXPECT_EQ(a->linkedId, 900);
    EXPECT_EQ(a->int2, -7);
    EXPECT_EQ(a->short4, 14);
    EXPECT_EQ(a->text4, "t4");
    EXPECT_EQ(a->quality, 3);
    EXPECT_EQ(a->short5, 15);
    EXPECT_EQ(a->int3, 123456);
    // The count is not part of the catalogue message, so it has to keep its default 0.
    EXPECT_EQ(a->count, 0);
    // A key above 32,767 is found.
    const RmsMarketItemInfo* card = data->getRmsMarketItemInfo(40001);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->name, "Manual");
    EXPECT_EQ(data->getRmsMarketItemInfo(7), nullptr);

    // Cards only: the first item standing for 900 is not a card; the second is.
    EXPECT_EQ(data->getRmsMarketItemInfoByItemID(900, false), a);
    // Item 101 comes first and also stands for 900 but has type 5, so the search must go past it
    // to the item of type 1001.
    EXPECT_EQ(data->getRmsMarketItemInfoByItemID(900, true), card);
    EXPECT_EQ(data->getRmsMarketItemInfoByItemID(901, false), nullptr);

    const RmsGiftInfo* gift = data->getRmsGiftInfoByGiftId(555);
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->contents.size(), 2u);
    EXPECT_EQ(gift->contents[0].short1, 1);
    EXPECT_EQ(gift->contents[0].itemId, 101);
    EXPECT_EQ(gift->contents[0].count, 5);
    // The byte is signed and keeps its -1.
    EXPECT_EQ(gift->contents[0].byte1, -1);
    EXPECT_EQ(gift->contents[1].itemId, 40001);
    EXPECT_EQ(data->getRmsGiftInfoByGiftId(556), nullptr);
}

// The id lookups answer from an index: the first record of an id wins, and
// records replaced or changed after the parse are what the lookups see.
TEST(ItemTables, IdLookupsFollowTheRecords) {
    // Ids 101, 102 and 101 again, linked to 900, 900 and 901. The final zero is the count of the
    // gift table, which has to be present even when there are no gifts.
    WireWriter w;
    w.i16(3);
    writeItem(w, 101, 5, 900, "first", 1, 0);
    writeItem(w, 102, 1001, 900, "card", 2, 0);
    writeItem(w, 101, 1001, 901, "second", 3, 0);
    w.i16(0);
    ASSERT_EQ(parse(7009, w.bytes()), 0);
    RmsMarketItemData* data = RmsMarketItemData::instance();
    ASSERT_EQ(data->items.size(), 3u);
    // Compares addresses, not contents, because two records have the id 101 and only the position
    // tells which was found.
    EXPECT_EQ(data->getRmsMarketItemInfo(101), &data->items[0]);
    EXPECT_EQ(data->getRmsMarketItemInfoByItemID(900, true), &data->items[1]);
    // The second record 101 is hidden from the id lookup but still reachable through its own
    // linked id 901.
    EXPECT_EQ(data->getRmsMarketItemInfoByItemID(901, true), &data->items[2]);

    data->items[0].id = 7;  // changed in place: 101 is now the third record
    EXPECT_EQ(data->getRmsMarketItemInfo(101), &data->items[2]);
    // Erasing the first record moves the others down by one: 102 goes from position 1 to 0.
    // Positions remembered from before would now lead to the wrong record.
    data->items.erase(data->items.begin());
    EXPECT_EQ(data->getRmsMarketItemInfo(102), &data->items[0]);
    // The list in braces copies the element before the vector is assigned, so taking it from the
    // same vector is fine. What remains is the former third record, with id 101 and linked id 901.
    data->items = {data->items[1]};  // replaced
    EXPECT_EQ(data->getRmsMarketItemInfo(102), nullptr);
    EXPECT_EQ(data->getRmsMarketItemInfo(101), &data->items[0]);
    EXPECT_EQ(data->getRmsMarketItemInfoByItemID(901, true), &data->items[0]);
    // Both records that stood for 900 are gone, so an index still holding the old links would show
    // up here.
    EXPECT_EQ(data->getRmsMarketItemInfoByItemID(900, false), nullptr);
}

TEST(ItemTables, Equipment) {
    EXPECT_EQ(parse(7010, equipment()), 0);
    const EquipTypeData* types = EquipTypeData::instance();
    ASSERT_EQ(types->types.size(), 2u);
    EXPECT_EQ(types->count, 2);
    EXPECT_EQ(types->types[0].kind, 1);
    EXPECT_EQ(types->types[0].value, -2);
    EXPECT_EQ(types->types[1].kind, 3);
    EXPECT_EQ(types->types[1].value, 4);

    const EquipData* data = EquipData::instance();
    EXPECT_EQ(data->count, 2);
    const EquipInfo* sword = data->getEquipInfoFoShopId(900);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->equipType, 6);
    EXPECT_EQ(sword->byte2, 7);
    EXPECT_EQ(sword->text1, "Sword");
    EXPECT_EQ(sword->byte3, 8);
    EXPECT_EQ(sword->short1, 9);
    EXPECT_EQ(sword->text2, "e2");
    EXPECT_EQ(sword->short2, 10);
    EXPECT_EQ(sword->text3, "+5");
    EXPECT_EQ(sword->text4, "+9");
    EXPECT_EQ(sword->byte4, 11);
    EXPECT_EQ(sword->text5, "e5");
    // The storage id is not sent with this table and stays empty.
    EXPECT_TRUE(sword->storageId.empty());
    EXPECT_NE(data->getEquipInfoFoShopId(70002), nullptr);

    EXPECT_EQ(data->getEquipInfoFoEquipID(70002).text1, "Shield");
    EXPECT_EQ(data->getEquipInfoFoEquipType(6).id, 900);
    // The lookups by id, type and storage id return a record instead of a pointer. A miss is a
    // blank record with id 0, so that is what callers have to test.
    EquipInfo none = data->getEquipInfoFoEquipID(12345);
    EXPECT_EQ(none.id, 0);
    EXPECT_TRUE(none.text1.empty());
    EXPECT_TRUE(none.text3.empty());
    EXPECT_EQ(data->getEquipInfoFoStorageId("abc").id, 0);

    // text3 and storageId are set beforehand, because they are the two fields the copy is expected
    // to leave alone.
    EquipInfo target;
    target.text3 = "kept";
    target.storageId = "S1";
    // The sword has "+5" as its text3, so the "kept" checked below shows that the copy did not
    // touch it.
    EquipData::copyRmsEquipInfo(target, *sword);
    EXPECT_EQ(target.id, 900);
    EXPECT_EQ(target.equipType, 6);
    EXPECT_EQ(target.byte2, 7);
    EXPECT_EQ(target.text1, "Sword");
    EXPECT_EQ(target.byte3, 8);
    EXPECT_EQ(target.short1, 9);
    EXPECT_EQ(target.text2, "e2");
    EXPECT_EQ(target.short2, 10);
    EXPECT_EQ(target.byte4, 11);
    EXPECT_EQ(target.text3, "kept");
    EXPECT_EQ(target.storageId, "S1");
}

TEST(ItemTables, Colours) {
    EXPECT_EQ(parse(7015, colours()), 0);
    const ColorData* data = ColorData::instance();
    // Colours are looked up by their id byte, and the missing id 5 gives null.
    const ColorInfo* gold = data->getRmsColorInfoById(3);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->rgb, 0xFF8800);
    EXPECT_EQ(gold->value2, 31);
    ASSERT_NE(data->getRmsColorInfoById(4), nullptr);
    EXPECT_EQ(data->getRmsColorInfoById(4)->value2, 41);
    EXPECT_EQ(data->getRmsColorInfoById(5), nullptr);
}

TEST(ItemTables, TabsAndPropertyLists) {
    EXPECT_EQ(parse(7017, tabsAndProps()), 0);
    const RmsTabData* tabs = RmsTabData::instance();
    ASSERT_EQ(tabs->tabs.size(), 1u);
    EXPECT_EQ(tabs->tabs[0].name, "Bag");
    ASSERT_EQ(tabs->tabs[0].sorts.size(), 2u);
    EXPECT_EQ(tabs->tabs[0].sorts[1].value, 8);

    const RmsPropData* props = RmsPropData::instance();
    ASSERT_EQ(props->props1.size(), 1u);
    EXPECT_EQ(props->props1[0].int1, 100000);
    EXPECT_EQ(props->props1[0].short1, 1);
    EXPECT_EQ(props->props1[0].propId, 2);
    EXPECT_EQ(props->props1[0].short3, 3);
    EXPECT_EQ(props->props1[0].text2, "p1b");
    ASSERT_EQ(props->props2.size(), 1u);
    // The record type has a 32-bit field here, so the sign must be carried over when the 16-bit
    // value is widened.
    EXPECT_EQ(props->props2[0].int1, -5);  // sent as int16
    EXPECT_EQ(props->props2[0].propId, 21);
    EXPECT_EQ(props->props2[0].short3, 22);
    ASSERT_EQ(props->props3.size(), 1u);
    EXPECT_EQ(props->props3[0].short4, 33);
    EXPECT_EQ(props->props3[0].text3, "p3c");
    ASSERT_EQ(props->props4.size(), 2u);
    const RmsPropInfo* p = props->getRmsPropInfoById(42);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "p4'");
    EXPECT_EQ(props->getRmsPropInfoById(41)->text3, "p4c");
    EXPECT_EQ(props->getRmsPropInfoById(2), nullptr);  // only the fourth list is searched

    // Four empty lists still leave the body fully read.
    WireWriter empty;
    // One zero for the tabs and one for each of the four property lists.
    empty.i16(0).i16(0).i16(0).i16(0).i16(0);
    EXPECT_EQ(parse(7017, empty.bytes()), 0);
    EXPECT_TRUE(RmsPropData::instance()->props4.empty());
}

TEST(ItemTables, GemsResolveTheirItemAndColourWhenUsed) {
    // Items and colours are parsed before the gems are used, since a gem finds its item by shop id
    // and its colour through that item.
    parse(7009, items());
    parse(7015, colours());
    EXPECT_EQ(parse(7066, gems()), 0);
    const RmsGemData* data = RmsGemData::instance();
    ASSERT_EQ(data->gems.size(), 3u);
    const RmsGemInfo* ruby = data->getGemInfoByShopid(101);
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(ruby->name, "Ruby");
    EXPECT_EQ(ruby->short1, 1);
    EXPECT_EQ(ruby->text2, "g2");
    EXPECT_EQ(ruby->short2, 2);
    EXPECT_EQ(ruby->int1, 3);
    EXPECT_EQ(ruby->int2, 4);
    EXPECT_EQ(ruby->int3, 5);
    EXPECT_EQ(ruby->text3, "g3");
    ASSERT_NE(ruby->marketItem(), nullptr);
    EXPECT_EQ(ruby->marketItem()->id, 101);
    ASSERT_NE(ruby->color(), nullptr);
    // Item 101 was sent with quality 3, and colour 3 is 0xFF8800.
    EXPECT_EQ(ruby->color()->rgb, 0xFF8800);

    // A shop id above 32,767 is found.
    ASSERT_NE(data->getGemInfoByShopid(70001), nullptr);
    EXPECT_EQ(data->getGemInfoByShopid(70001)->name, "Opal");
    // 70001 - 65536 is 4465, which a 16-bit comparison would take for the same shop id.
    EXPECT_EQ(data->getGemInfoByShopid(70001 - 65536), nullptr);

    // A gem whose item is not in the catalogue has neither item nor colour.
    const RmsGemInfo* lost = data->getGemInfoByShopid(99999);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->marketItem(), nullptr);
    // The colour is reached through the item, so without an item it is null too, even though the
    // colour table is filled.
    EXPECT_EQ(lost->color(), nullptr);

    // After the item catalogue is parsed again the gem sees the new record.
    parse(7009, items(4));
    // The gem pointer is still the one from before. Only the item table was parsed again, and the
    // gem looks its item up on each call instead of keeping a pointer to the old record.
    EXPECT_EQ(ruby->marketItem(), RmsMarketItemData::instance()->getRmsMarketItemInfo(101));
    ASSERT_NE(ruby->color(), nullptr);
    // The item now has quality 4, which leads to the second colour.
    EXPECT_EQ(ruby->color()->rgb, 0x00FF00);
    // Replaces the colour table with an empty one. The item is still there, but its colour can no
    // longer be found.
    ColorData::forceInstance();
    EXPECT_EQ(ruby->color(), nullptr);
}

TEST(ItemTables, GemCountIsThirtyTwoBits) {
    // 70,000 is above 65,535; a count cut to 16 bits would be 4464 and leave most of the body
    // unread.
    constexpr int kGems = 70000;
    WireWriter w;
    w.i32(kGems);
    // The zero u16 values stand where the three texts of a gem go, as empty strings, which keeps
    // each record small. The shop id is the loop counter, so the ids run from 0 to 69,999.
    for (int i = 0; i < kGems; ++i)
        w.i32(i).u16(0).i16(0).u16(0).i16(0).i32(0).i32(0).i32(0).u16(0).recordEnd();
    EXPECT_EQ(parse(7066, w.bytes()), 0);
    EXPECT_EQ(RmsGemData::instance()->gems.size(), static_cast<size_t>(kGems));
    // The last record written is found only if the reader kept in step through all of them.
    EXPECT_NE(RmsGemData::instance()->getGemInfoByShopid(kGems - 1), nullptr);
}

TEST(ItemTables, ShopTextsAndSignInItems) {
    EXPECT_EQ(parse(7203, shopTexts()), 0);
    EXPECT_EQ(RmsShopMessageData::instance()->messages, (std::vector<std::string>{"Welcome", "Come again"}));

    EXPECT_EQ(parse(7204, signInItems()), 0);
    const RmsSignInItemData* data = RmsSignInItemData::instance();
    ASSERT_NE(data->getRmsSignInItemInfo(101), nullptr);
    EXPECT_EQ(data->getRmsSignInItemInfo(101)->count, 3);
    // The message carries only id and count, so the name stays empty after the parse.
    EXPECT_TRUE(data->getRmsSignInItemInfo(101)->name.empty());
    ASSERT_NE(data->getRmsSignInItemInfo(40001), nullptr);
    EXPECT_EQ(data->getRmsSignInItemInfo(40001)->count, 1);
    EXPECT_EQ(data->getRmsSignInItemInfo(102), nullptr);
}
