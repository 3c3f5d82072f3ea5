// Gem and martial-art manual replies.
#include <algorithm>

#include "game/data/GemMountedData.h"
#include "game/data/GemPotData.h"
#include "game/data/GemStoreData.h"
#include "game/data/SkillData.h"
#include "game/data/SkillPlunderData.h"
#include "game/data/SkillSynData.h"
#include "game/data/SkillUpgradeData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/ReplyReading.h"

using records::ignoreShort;
using records::readList;

// The text stands before the list and must be read first, or its bytes would be taken for gem
// entries.
void AppDatarecive::doAction1230(ByteArray* body) {
    GemPotData* d = GemPotData::forceInstance();
    if (!body) return;
    d->text1 = body->read_wstring();
    readList(*body, d->gems, [](ByteArray& r, GemInfo& g) {
        g.shopId = r.read_int();
        g.count = r.read_int();
    });
}

// The byte naming the target list comes last in each entry, after the two ints. Entries are
// therefore read into a local vector first and shared out once their list is known.
void AppDatarecive::doAction1232(ByteArray* body) {
    GemMountedData* d = GemMountedData::forceInstance();
    if (!body) return;
    struct Entry {
        GemMountedInfo info;
        int8_t list = 0;
    };
    d->text1 = body->read_wstring();
    std::vector<Entry> entries;
    readList(*body, entries, [](ByteArray& r, Entry& e) {
        e.info.int1 = r.read_int();
        e.info.int2 = r.read_int();
        e.list = r.read_byte();
    });
    // Only the value 1 selects mountedA; 0, 2 or a negative byte all go to mountedB. Within each
    // list the entries keep the order of the reply.
    for (const Entry& e : entries) (e.list == 1 ? d->mountedA : d->mountedB).push_back(e.info);
}

// Two lists stand back to back, with 4 + 4 + 4 = 12 bytes per gem and 4 + 4 = 8 per exchange. A
// field added to the first lambda alone would also spoil the second list.
void AppDatarecive::doAction5005(ByteArray* body) {
    GemStoreData* d = GemStoreData::forceInstance();
    if (!body) return;
    readList(*body, d->gems, [](ByteArray& r, GemStoreInfo& g) {
        g.shopId = r.read_int();
        g.int1 = r.read_int();
        g.int2 = r.read_int();
    });
    readList(*body, d->exchanges, [](ByteArray& r, GemStoreExchangeInfo& e) {
        e.itemId = r.read_int();
        e.int1 = r.read_int();
    });
}

void AppDatarecive::doAction1700(ByteArray* body) {
    SkillData* d = SkillData::forceInstance();
    if (!body) return;
    readList(*body, d->skills, [](ByteArray& r, SkillInfo& s) {
        s.name = r.read_wstring();
        s.int1 = r.read_int();
        s.methodId = r.read_int();
        s.level = r.read_short();
        s.byte4 = r.read_byte();
    });
}

// The single fields describe the reply as a whole and come before the list, whose entries each
// begin with a string and so vary in size.
void AppDatarecive::doAction1702(ByteArray* body) {
    SkillUpgradeData* d = SkillUpgradeData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->text1 = b.read_wstring();
    d->int1 = b.read_int();
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    readList(b, d->upgrades, [](ByteArray& r, SkillUpgradeInfo& u) {
        u.storageId = r.read_wstring();
        u.int1 = r.read_int();
        u.int2 = r.read_int();
        u.short1 = r.read_short();
        u.int3 = r.read_int();
    });
}

void AppDatarecive::doAction1704(ByteArray* body) {
    SkillSynData* d = SkillSynData::forceInstance();
    if (!body) return;
    readList(*body, d->syntheses, [](ByteArray& r, SkillSynInfo& s) {
        s.int1 = r.read_int();
        s.int2 = r.read_int();
        s.short1 = r.read_short();
        s.readyAt = r.read_int();
        // Each synthesis carries its own fragment list, which has to be read to its end before the
        // next synthesis can begin. The nested call reads from the same body, so the position
        // carries over.
        readList(r, s.fragments, [](ByteArray& f, SkillFragInfo& frag) {
            frag.name = f.read_wstring();
            frag.int1 = f.read_int();
            frag.have = f.read_int();
        });
    });
    // A positive readyAt is replaced by the result of deviceMomentIn; zero and negative values
    // stay as sent. The loop must run just once per reply, since a second pass would convert
    // values already converted.
    for (SkillSynInfo& s : d->syntheses)
        if (s.readyAt > 0) s.readyAt = replies::deviceMomentIn(s.readyAt);
    // Complete syntheses (every fragment held) first; each group keeps the reply's order.
    std::stable_partition(d->syntheses.begin(), d->syntheses.end(), [](const SkillSynInfo& s) {
        // A synthesis without fragments counts as complete, because all_of is true for an empty
        // range. With held counts of {1, 2}, {0, 5} and {3}, the order becomes first, third,
        // second.
        return std::all_of(s.fragments.begin(), s.fragments.end(),
                           [](const SkillFragInfo& f) { return f.have > 0; });
    });
    // The goods follow the syntheses in the body. Reordering the vector in between does not affect
    // the reading position.
    readList(*body, d->goods, [](ByteArray& r, RmsMarketItemInfo& g) {
        g.id = r.read_int();
        g.count = r.read_int();
    });
}

void AppDatarecive::doAction1706(ByteArray* body) {
    SkillPlunderData* d = SkillPlunderData::forceInstance();
    if (!body) return;
    readList(*body, d->targets, [](ByteArray& r, PlunderUserInfo& t) {
        t.userId = r.read_int();
        t.name = r.read_wstring();
        t.int1 = r.read_int();
        // The ids are bare ints, so the element type of the list is int32_t itself and the lambda
        // assigns straight to it.
        readList(r, t.itemIds, [](ByteArray& s, int32_t& id) { id = s.read_int(); });
        // These two bytes are not stored, but skipping the call would make byte1 and all later
        // targets read from the wrong place.
        ignoreShort(r);
        t.byte1 = r.read_byte();
    });
    // Both values follow the whole target list, so they are right only if each target was read in
    // full.
    d->int1 = body->read_int();
    d->int2 = body->read_int();
}
