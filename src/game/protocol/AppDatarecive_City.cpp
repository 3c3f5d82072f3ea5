// Player summary, city, hero list and storage replies.
#include <algorithm>

#include "game/data/BuildData.h"
#include "game/data/GeneralListData.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "game/data/PlayerData.h"
#include "game/data/PotData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/ReplyReading.h"

using records::readList;
using replies::readOwnedRecords;

// The reads follow the order of the body, and each one starts where the last stopped. Moving a
// line or changing its width would shift all later fields, which is why even the unused byte
// before the guide id is read. A null body leaves the fields unassigned, though forceInstance has
// already run by then.
void AppDatarecive::doAction1005(ByteArray* body) {
    MainCityData* d = MainCityData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->nickname = b.read_wstring();
    d->headId = b.read_int();
    d->level = b.read_short();
    d->premium = b.read_int();
    d->stamina = b.read_short();
    d->staminaMax = b.read_short();
    d->resource = b.read_int();
    d->coins = b.read_int();
    d->vipLevel = b.read_short();
    d->short1 = b.read_short();
    d->text1 = b.read_wstring();
    d->byte1 = b.read_uchar();
    d->chatFlags = b.read_int();
    d->fightStrength = b.read_int();
    (void)b.read_uchar();
    // length() counts the bytes still unread, so it has to be taken before the id is read. With
    // one byte left the flag is false, with two it is true. The value of guideId alone would not
    // show whether the body really held one.
    const bool hasGuideId = b.length() >= 2;
    const int16_t guideId = b.read_short();
    d->unlockModuleId = b.read_short();
    d->exp = b.read_int();
    d->expNext = b.read_int();
    d->challengePoints = b.read_int();
    d->challengePointsMax = b.read_int();
    // The list sits in the middle of the body, so its lambda has to take exactly one short per
    // entry for spiritValue and the two ids after it to be read from the right place.
    readList(b, d->tipModuleIds, [](ByteArray& r, TipModuleInfo& t) { t.moduleId = r.read_short(); });
    d->spiritValue = b.read_int();
    d->pendingGuideId = b.read_short();
    d->fingerModuleId = b.read_short();
    // A body that ends before the guide id hands the overlay nothing.
    if (GuideHandOff* g = guide(); g && hasGuideId && g->getCurIsEnd()) g->setNoveiceGuideId(guideId);
}

// One body fills two separate data objects, the buildings first and the screens after them.
void AppDatarecive::doAction1006(ByteArray* body) {
    BuildData* builds = BuildData::forceInstance();
    HiddenScreenData* hidden = HiddenScreenData::forceInstance();
    if (!body) return;
    readList(*body, builds->builds, [](ByteArray& b, BuildInfo& info) {
        info.buildListId = b.read_short();
        info.level = b.read_short();
        info.int1 = b.read_int();
        info.int2 = b.read_int();
    });
    // This list starts where the buildings ended, at 2 + 2 + 4 + 4 = 12 bytes per building. The
    // module id is a single unsigned byte here, 0 to 255, while 1005 sends its tip module ids as
    // shorts.
    readList(*body, hidden->screens,
             [](ByteArray& b, HiddenScreenInfo& info) { info.moduleId = b.read_uchar(); });
}

void AppDatarecive::doAction1008(ByteArray*) {}

// The two-byte test comes first because nothing is stored without an id. An id that arrives while
// no overlay exists, or while getCurIsEnd() is false, is dropped and not kept for later.
void AppDatarecive::doAction1071(ByteArray* body) {
    if (!body || body->length() < 2) return;
    const int16_t guideId = body->read_short();
    (void)body->read_wstring();
    if (GuideHandOff* g = guide(); g && g->getCurIsEnd()) {
        // The small step is reset before the new id is set. 1005 hands over its id without this
        // reset, so the two replies are not interchangeable for the overlay.
        g->resetSmallStep();
        g->setNoveiceGuideId(guideId);
    }
}

void AppDatarecive::doAction1057(ByteArray* body) {
    PlayerData* d = PlayerData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->passId = b.read_wstring();
    d->int2 = b.read_int();
    d->level = b.read_short();
    d->int1 = b.read_int();
    d->roleName = b.read_wstring();
    d->soldierId = b.read_int();
    d->text1 = b.read_wstring();
    d->short1 = b.read_short();
    // The list has no fixed length, so cooldown and relation can be found only by reading it to
    // its end first.
    readList(b, d->descs, [](ByteArray& r, PlayerDesInfo& info) { info.value = r.read_short(); });
    d->cooldown = b.read_int();
    d->relation = b.read_int();
}

// Fills the same heroes and souls as 1814, but from a different record layout. A field such as
// inBattle is set only there and headMark in both, so a change to one layout must not be copied
// blindly to the other.
void AppDatarecive::doAction1026(ByteArray* body) {
    GeneralListData* d = GeneralListData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->byte1 = b.read_uchar();
    // The count is read while the arguments are evaluated, so it is already consumed when the
    // first record is read.
    readOwnedRecords(b, b.read_short(), d->heroes, [](ByteArray& r, GeneralListInfo& h) {
        h.generalId = r.read_int();
        h.short1 = r.read_short();
        h.int1 = r.read_int();
        h.int2 = r.read_int();
        h.short2 = r.read_short();
        h.short3 = r.read_short();
        h.short4 = r.read_short();
        h.short5 = r.read_short();
        h.byte1 = r.read_uchar();
        h.int3 = r.read_int();
        h.byte2 = r.read_uchar();
        h.byte3 = r.read_uchar();
        h.short6 = r.read_short();
        h.headMark = r.read_short();
        h.short7 = r.read_short();
        h.name = r.read_wstring();
        h.headImage = r.read_wstring();
    });
    d->byte2 = b.read_uchar();
    readOwnedRecords(b, b.read_short(), d->souls, [](ByteArray& r, GeneralSoulInfo& s) {
        s.name = r.read_wstring();
        s.itemId = r.read_int();
        s.count = r.read_int();
    });
    // Sorting waits until both lists are filled, since a record's sort fields are complete only
    // after its lambda has run.
    d->sortHeroes();
    d->sortSouls();
}

// The body is two counted lists with no single fields around them. Compared with 1026, the name
// and image come right after the id, and each soul carries one more int.
void AppDatarecive::doAction1814(ByteArray* body) {
    GeneralListData* d = GeneralListData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    readOwnedRecords(b, b.read_short(), d->heroes, [](ByteArray& r, GeneralListInfo& h) {
        h.generalId = r.read_int();
        h.name = r.read_wstring();
        h.headImage = r.read_wstring();
        h.inBattle = r.read_uchar();
        h.int5 = r.read_int();
        h.int6 = r.read_int();
        h.short1 = r.read_short();
        h.advanceType = r.read_uchar();
        h.advanceLevel = r.read_uchar();
        h.short6 = r.read_short();
        h.headMark = r.read_short();
        h.short7 = r.read_short();
        h.internalWork = r.read_int();
        h.externalWork = r.read_int();
        h.methodValue = r.read_int();
        h.int7 = r.read_int();
        h.short3 = r.read_short();
        h.short4 = r.read_short();
        h.short5 = r.read_short();
        h.int2 = r.read_int();
        h.int4 = r.read_int();
    });
    readOwnedRecords(b, b.read_short(), d->souls, [](ByteArray& r, GeneralSoulInfo& s) {
        s.name = r.read_wstring();
        s.itemId = r.read_int();
        s.count = r.read_int();
        s.int1 = r.read_int();
    });
    d->sortHeroes();
    // The lord hero goes first; the others keep their sorted order.
    const int32_t lord = MainCityData::instance()->headId;
    // With hero ids 7, 3, 9, 5 and lord 9, the rotation covers 7, 3, 9 and gives 9, 7, 3, 5. A
    // swap would have put 7 in third place. The id compared is the headId that 1005 stores.
    auto it = std::find_if(d->heroes.begin(), d->heroes.end(),
                           [lord](const auto& h) { return h->generalId == lord; });
    // A lord missing from the list leaves the sorted order alone, and the test also keeps it + 1
    // from stepping past the end. A lord already in front stays there.
    if (it != d->heroes.end()) std::rotate(d->heroes.begin(), it, it + 1);
}

void AppDatarecive::doAction1010(ByteArray* body) {
    PotData* d = PotData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short1 = b.read_short();
    d->int1 = b.read_int();
    readOwnedRecords(b, b.read_short(), d->equips, [](ByteArray& r, EquipInPotInfo& e) {
        e.storageId = r.read_wstring();
        e.itemId = r.read_int();
        e.count = r.read_int();
        e.short1 = r.read_short();
        e.text1 = r.read_wstring();
        e.text2 = r.read_wstring();
        e.byte1 = r.read_byte();
        e.int1 = r.read_int();
        e.int2 = r.read_int();
        e.int3 = r.read_int();
    });
    // Runs when the wire fields of all equips are set, and before sortEquips puts them in order.
    for (auto& e : d->equips) e->getOtherInfos();
    // The body carries four bytes here although short3 takes just the low 16 bits. Reading a short
    // instead would leave two bytes behind and shift short4 and the item list.
    d->short3 = replies::low16(b.read_int());
    d->short4 = b.read_short();
    d->sortEquips();
    // The item count is an int, while the equip count above is a short. Using the same width for
    // both would misplace the first item by two bytes.
    readOwnedRecords(b, b.read_int(), d->items, [](ByteArray& r, ItemInPotInfo& i) {
        i.storageId = r.read_wstring();
        i.itemId = r.read_int();
        i.count = r.read_int();
        i.short1 = r.read_short();
        i.sortGroup = r.read_short();
    });
    for (auto& i : d->items) i->getOtherInfos();
    d->sortItems();
    d->short2 = b.read_short();
}
