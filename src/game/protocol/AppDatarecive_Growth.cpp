// Hero growth replies: training, fostering, inheritance, the collection map,
// recruiting, technologies, levy collection and the castra.
#include "game/data/Action1402Data.h"
#include "game/data/CastraTo3500.h"
#include "game/data/CollectData.h"
#include "game/data/FosterData.h"
#include "game/data/GotScienceData.h"
#include "game/data/HeroesMapData.h"
#include "game/data/InheritHeroData.h"
#include "game/data/InheritModelData.h"
#include "game/data/InheritPriceData.h"
#include "game/data/TrainData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/ReplyReading.h"

using records::ignoreShort;
using records::readCounted;
using records::readList;

// The body has three parts: a header, the counted trainings, and a run of single fields. The last
// part has no marker of its own and is found only because each training is read completely.
void AppDatarecive::doAction1028(ByteArray* body) {
    TrainData* d = TrainData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->header.byte1 = b.read_uchar();
    d->header.byte2 = b.read_uchar();
    d->header.int1 = b.read_int();
    d->header.byte3 = b.read_uchar();
    d->slots = b.read_uchar();
    // The count is passed in, and d->count is handed over next to the vector so that it can be
    // kept with the records. The same form is used for the other counted lists here, while
    // readList is given no count.
    readCounted(b, b.read_short(), d->count, d->trains, [](ByteArray& r, TrainInfo& t) {
        t.generalId = r.read_int();
        t.level = r.read_short();
        t.int1 = r.read_int();
        t.int2 = r.read_int();
        t.short1 = r.read_short();
        t.short2 = r.read_short();
        t.short3 = r.read_short();
        t.short4 = r.read_short();
        t.remaining = r.read_int();
        t.int3 = r.read_int();
        t.int4 = r.read_int();
        t.modelId = r.read_short();
        t.modelName = r.read_wstring();
        // Just one byte is sent for this field, so despite its name it holds 0 to 255. Reading a
        // short would swallow half of short6.
        t.short5 = r.read_uchar();
        t.short6 = r.read_short();
        t.byte1 = r.read_uchar();
        t.short7 = r.read_short();
        t.short8 = r.read_short();
        t.byte2 = r.read_uchar();
        t.byte3 = r.read_uchar();
        t.short9 = r.read_short();
        t.name = r.read_wstring();
        t.headImage = r.read_wstring();
        t.byte4 = r.read_uchar();
    });
    // The widths in this tail vary between one, two and four bytes with no pattern, so a new field
    // has to go exactly where the body has it.
    d->byte1 = b.read_uchar();
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    d->int3 = b.read_int();
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    d->int4 = b.read_int();
    d->short3 = b.read_short();
    d->int5 = b.read_int();
    d->int6 = b.read_int();
}

void AppDatarecive::doAction1043(ByteArray* body) {
    FosterData* d = FosterData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    // The count is a single unsigned byte, which limits a reply to 255 records. The other counted
    // lists here use a short.
    readCounted(b, b.read_uchar(), d->count, d->fosters, [](ByteArray& r, FosterInfo& f) {
        f.id = r.read_int();
        f.short1 = r.read_short();
        f.int1 = r.read_int();
        f.int2 = r.read_int();
        // The braces list the fields in body order, and the loop fills them in that order. These
        // seven shorts take 14 bytes, and swapping two names would swap their values without any
        // error.
        for (int16_t* s : {&f.short2, &f.short3, &f.short4, &f.short5, &f.short6, &f.short7, &f.short8})
            *s = r.read_short();
        f.byte1 = r.read_uchar();
        // The runs of shorts are split by single bytes, so they cannot be joined into one loop.
        for (int16_t* s : {&f.short9, &f.short10, &f.short11, &f.short12, &f.short13, &f.short14, &f.short15})
            *s = r.read_short();
        f.byte2 = r.read_uchar();
        for (int16_t* s : {&f.short16, &f.short17, &f.short18, &f.short19}) *s = r.read_short();
        f.byte3 = r.read_uchar();
        f.short20 = r.read_short();
        f.short21 = r.read_short();
        f.byte4 = r.read_uchar();
        f.short22 = r.read_short();
        f.text1 = r.read_wstring();
        f.text2 = r.read_wstring();
    });
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    d->int1 = b.read_int();
    // The list of free counts comes after three single fields and has its own element type, with a
    // byte for the mode and an int for the count.
    readList(b, d->frees, [](ByteArray& r, FosterFreeInfo& f) {
        f.mode = r.read_uchar();
        f.freeCount = r.read_int();
    });
}

// One body fills three data objects, in the order models, prices, heroes. Each section has its own
// short count, and a section with no records still has its count read.
void AppDatarecive::doAction1200(ByteArray* body) {
    InheritModelData* models = InheritModelData::forceInstance();
    InheritPriceData* prices = InheritPriceData::forceInstance();
    InheritHeroData* heroes = InheritHeroData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    readCounted(b, b.read_short(), models->count, models->models, [](ByteArray& r, InheritModelInfo& m) {
        m.modelId = r.read_short();
        m.name = r.read_wstring();
        m.byte1 = r.read_uchar();
        m.int1 = r.read_int();
        m.byte2 = r.read_uchar();
        m.short1 = r.read_short();
    });
    // The price count follows directly on the last model. Since a model contains a string its size
    // is not fixed, and this place cannot be computed ahead.
    readCounted(b, b.read_short(), prices->count, prices->prices, [](ByteArray& r, InheritPriceInfo& p) {
        p.int1 = r.read_int();
        p.int2 = r.read_int();
        p.short1 = r.read_short();
    });
    readCounted(b, b.read_short(), heroes->count, heroes->heroes, [](ByteArray& r, InheritHeroInfo& h) {
        h.generalId = r.read_int();
        // Ten shorts, 20 bytes in all, stand between the hero id and the name. They are filled in
        // the order listed.
        for (int16_t* s : {&h.short1, &h.short2, &h.short3, &h.short4, &h.short5, &h.short6, &h.short7,
                           &h.short8, &h.short9, &h.short10})
            *s = r.read_short();
        h.name = r.read_wstring();
        h.headImage = r.read_wstring();
        h.int1 = r.read_int();
    });
}

// The body nests two levels: a map type, then maps that each hold a list of item ids and a list of
// effects. The type is sent once and copied down to each map and effect, so an effect can be
// matched to its map without its parent at hand.
void AppDatarecive::doAction1410(ByteArray* body) {
    HeroesMapData* d = HeroesMapData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->mapType = b.read_short();
    // The type is captured as a copy, so the lambda needs no access to d.
    readList(b, d->maps, [mapType = d->mapType](ByteArray& r, HeroesMapInfo& m) {
        m.mapId = r.read_int();
        m.mapType = mapType;
        readCounted(r, r.read_short(), m.itemCount, m.itemIds,
                    [](ByteArray& s, int32_t& id) { id = s.read_int(); });
        // The reference to m is used only while this list is being read, when the map is still in
        // place. mapId and mapType must be set before this call, because each effect copies them
        // from m.
        readList(r, m.effects, [&m](ByteArray& s, EffectOfMapInfo& e) {
            e.effectId = s.read_short();
            e.byte1 = s.read_byte();
            e.mapId = m.mapId;
            e.mapType = m.mapType;
        });
    });
}

void AppDatarecive::doAction1402(ByteArray* body) {
    Action1402Data* d = Action1402Data::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    // The modes are fixed in size at 2 + 1 + 4 = 7 bytes each. The users after them contain two
    // strings and vary.
    readList(b, d->modes, [](ByteArray& r, RecruitStateInfo& m) {
        m.modeId = r.read_short();
        m.byte2 = r.read_byte();
        m.int2 = r.read_int();
    });
    readList(b, d->users, [](ByteArray& r, RecruitUserInfo& u) {
        u.int1 = r.read_int();
        u.int2 = r.read_int();
        u.name = r.read_wstring();
        u.short1 = r.read_short();
        u.text1 = r.read_wstring();
    });
}

void AppDatarecive::doAction1015(ByteArray* body) {
    GotScienceData* d = GotScienceData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->byte1 = b.read_byte();
    d->byte2 = b.read_byte();
    d->int1 = b.read_int();
    d->byte3 = b.read_byte();
    // The count follows four single fields, and each technology has its name in the middle, so
    // level and the fields after it depend on the string being read first.
    readCounted(b, b.read_short(), d->count, d->sciences, [](ByteArray& r, GotScienceInfo& s) {
        s.kjId = r.read_short();
        s.byte1 = r.read_byte();
        s.name = r.read_wstring();
        s.level = r.read_short();
        s.int1 = r.read_int();
        s.short1 = r.read_short();
    });
}

void AppDatarecive::doAction1505(ByteArray* body) {
    CollectData* d = CollectData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    readList(b, d->collects, [](ByteArray& r, CollectInfo& c) {
        c.short1 = r.read_short();
        c.short2 = r.read_short();
        // Each entry has five shorts, 10 bytes, of which the third is read and dropped. Without
        // this call short3 would receive the dropped value, and each later entry would start two
        // bytes early.
        ignoreShort(r);
        c.short3 = r.read_short();
        c.short4 = r.read_short();
    });
    // These two belong to the reply as a whole and come after the last entry, unlike int1, which
    // stands before the list.
    d->short1 = b.read_short();
    d->short2 = b.read_short();
}

void AppDatarecive::doAction3500(ByteArray* body) {
    CastraTo3500* d = CastraTo3500::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short1 = b.read_short();
    d->int1 = b.read_int();
    d->short2 = b.read_short();
    d->int2 = b.read_int();
    // Each record is a single short, so three castras take 6 bytes after the count. The two texts
    // and the last byte follow at once, and a count that did not match the records would turn
    // number bytes into text.
    readCounted(b, b.read_short(), d->count, d->castras,
                [](ByteArray& r, CastratoInfo& c) { c.value = r.read_short(); });
    d->text1 = b.read_wstring();
    d->text2 = b.read_wstring();
    d->byte1 = b.read_uchar();
}
