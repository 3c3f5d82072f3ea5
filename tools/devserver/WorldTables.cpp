/*
 * Turns the JSON records of a table into its byte body, driven by a text layout kept for each
 * table id. encodeTable looks the layout up, LayoutParser turns it into a tree of Field, and
 * Encoder walks that tree and the JSON side by side, appending to one WireWriter. The layout alone
 * fixes the order of the bytes; JSON members are found by name, so their order in a file does not
 * matter. Parsed layouts are not kept, so each call parses its layout afresh.
 */
#include "tools/devserver/WorldTables.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/WireWriter.h"

namespace devserver {

namespace {

// Adjacent literals join without a separator, so a layout split over several lines needs its comma
// inside the quotes. Within one record a field name other than "_" has to be unique, because the
// encoder finds the JSON member by that name. The same name may return at another nesting level,
// as text1 does in 7067.
const std::map<int, const char*>& layouts() {
    static const std::map<int, const char*> table = {
        {7003,
         "forceFlag:u8,headText:s,entries:[tableId:i16,version:i16,versionText:s,zipFlag:i16],noticeText:s,"
         "picturesFlag:u8,beginTime:i32,endTime:i32,messages:[seconds:i32,text:s],passportId:s,gmUserId:i32"},
        {7006,
         "types:[typeId:i16,name:s,picture:s,lockedTip:s,links:[screenModelId:u8],plateFlag:u8],"
         "buildings:[buildId:i16,name:s,typeId:i16,slot:i16]"},
        {7007, "models:[id:u8,text1:s,text2:s,moduleId:u8,hidden:u8,unlockText:s]"},
        {7008, "titles:[desId:i16,text1:s,byte1:u8]"},
        {7009,
         "items:[id:i32,short1:i16,short2:i16,type:i16,name:s,icon:s,text3:s,currencyType:i8,price:i32,short3:i16,"
         "description:s,linkedId:i32,int2:i32,short4:i16,text4:s,quality:i8,short5:i16,_:i16,int3:i32],"
         "gifts:[giftId:i32,contents:[short1:i16,itemId:i32,count:i32,byte1:i8]]"},
        {7010,
         "types:[kind:i8,value:i8],equips:[id:i32,equipType:i8,byte2:i8,text1:s,byte3:i8,short1:i16,text2:s,"
         "short2:i16,text3:s,text4:s,byte4:i8,text5:s]"},
        {7011, "sciences:[kjId:i16,text1:s,text2:s]"},
        {7012,
         "forces:[forceId:i16,linkIds:s,name:s,text3:s,text4:s,short1:i16,text5:s,"
         "rewards:[rewardType:i16,int1:i32,_:i16,short2:i16],preForces1:[forceId:i16],preForces2:[forceId:i16],"
         "stages:[buduiId:i16,name:s,byte1:u8,short1:i16,text2:s,short2:i16,picture:s,short3:i16,short4:i16,"
         "text4:s,int1:i32,int2:i32,byte2:u8,byte3:u8,byte4:u8,byte5:u8,text5:s,disableLimitIds:[id:i16],"
         "short5:i16,totalDrops:[itemId:i32,text:s],byte6:u8,background:s,containBudui:[buduiId:i16],short6:i16,"
         "_:i16,short7:i16],short2:i16,_:i16,text6:s]"},
        {7013,
         "generals:[generalId:i32,name:s,headImage:s,soldierId:i16,methodId:i16,kind:i8,text2:s,quality:i8,"
         "stat2:i16,stat3:i16,stat4:i16,byte1:i8,byte2:i8,byte3:i8,bodyImage:s,stat1:i16,_:i16,power:i32,_:i16,"
         "spiritValue:i32]"},
        {7014, "help:[text1:s,text2:s],tips:[text:s],activation:s,service:s"},
        {7015, "colors:[id:u8,rgb:i32,_:i16,value2:i32]"},
        {7017,
         "tabs:[name:s,sorts:[value:i16]],props1:[int1:i32,name:s,short1:i16,propId:i16,short3:i16,text2:s],"
         "props2:[int1:i16,name:s,propId:i16,short3:i16,text2:s],"
         "props3:[int1:i16,name:s,propId:i16,short3:i16,short4:i16,text2:s,text3:s],"
         "props4:[propId:i16,name:s,text2:s,text3:s]"},
        {7023, "entries:[id:i16,text1:s,text2:s,text3:s]"},
        {7026, "generals:[generalId:i32,short1:i16,short2:i16,short3:i16],attacks:[value:i32],infos:[text:s]"},
        {7027,
         "modes:[modeId:i16,text1:s,text2:s,byte1:u8,short2:i16,short3:i16,byte2:u8,int1:i32,byte3:u8,byte4:u8]"},
        {7028,
         "soldiers:[soldierId:i16,text1:s,text2:s,roleType:i16,short2:i16,picture:s,text4:s,text5:s,short3:i16,"
         "text6:s,short4:i16,text7:s,short5:i16,byte1:i8,text8:s,text9:s,byte2:i8,_:i16,text10:s]"},
        {7029,
         "methods:[methodId:i16,name:s,text2:s,text3:s,text4:s,byte1:i8,byte2:i8,short1:i16,short2:i16,text5:s,"
         "short3:i16,text6:s,short4:i16,text7:s,iconId:i16,byte3:i8,text8:s,text9:s,byte4:i8,text10:s,text11:s,"
         "text12:s,_:i16,int1:i32,kind:i8,text13:s,quality:i16,_:i16,text14:s]"},
        {7034, "modes:[byte1:u8,byte2:u8,text1:s,short1:i16,byte3:u8]"},
        {7048, "guides:[guideId:i16,texts:[text:s]],text:s"},
        {7062,
         "descs:[vipLevel:i16,text1:s,int1:i32,int2:i32,int3:i32,gifts:[propId:i16,int2:i32,int1:i32,byte1:u8]],"
         "props:[propId:i16,int2:i32,int1:i32,byte1:u8],text1:s,"
         "monthCards:[cardId:i32,text1:s,price:i32,int2:i32,text2:s],"
         "mall:[shopId:i32,text1:s,byte1:u8,int1:i32,int2:i32,text2:s,price:i32,text3:s,rechargeType:i8,_:i16,"
         "byte3:i8],int1:i32"},
        {7065, "kinds:[rankingType:u8,text1:s,text2:s,text3:s]"},
        {7066, "gems:*[shopId:i32,name:s,short1:i16,text2:s,short2:i16,int1:i32,int2:i32,int3:i32,text3:s]"},
        {7067,
         "types:[castraType:i16,text1:s,text2:s,text3:s,text4:s,text5:s,text6:s,"
         "levels:[level:i16,text1:s,text2:s,text3:s,text4:s,text5:s,text6:s]],levels:[level:i16,short2:i16,int1:i32]"},
        {7068,
         "types:[typeId:i16,maps:[mapId:i32,text1:s,text2:s,values:[value:i32],"
         "effects:[effectId:i16,short2:i16,text1:s,text2:s,short3:i16],text3:s]]"},
        {7069, "grades:[scoreType:u8,text1:s,text2:s,byte1:i8]"},
        {7070, "heroes:[generalId:i32,matches:[perfectId:i32,text1:s,text2:s,_:i16,text3:s]]"},
        {7071,
         "levels:[level:i16,short2:i16,int1:i32,mainLevelLimit:i16,heroLevelLimit:i16,int2:i32,fightHeroCount:i16,"
         "int3:i32,text1:s,_:i16,short6:i16,_:i16,unlockText:s]"},
        {7072,
         "floors:[floorId:i16,armies:[bloodyId:i16,short2:i16,short3:i16,short4:i16,int1:i32],"
         "additions:[bonusId:i16,short2:i16,short3:i16,short4:i16,int1:i32]]"},
        {7073, "types:[achieveType:i16,details:[achieveId:i32,text1:s,text2:s,text3:s,int1:i32,int2:i32,int3:i32]]"},
        {7201, "cards:[cardId:i16,short2:i16,text1:s,short3:i16,short4:i16,short5:i16,int1:i32,text2:s]"},
        {7202,
         "modes:[modeId:i16,text1:s,short2:i16,text2:s,text3:s,byte1:i8,"
         "items:[itemType:u8,text1:s,int1:i32,int2:i32,text2:s]]"},
        {7203, "messages:[text:s]"},
        {7204, "items:[id:i32,count:i32]"},
        {7205, "bosses:[bossId:i16,text1:s,text2:s,short1:i16,restrictions:[int1:i32,text1:s]]"},
        {7206, "returns:[short1:i16,text1:s,text2:s,text3:s,items:[short1:i16,text1:s,text2:s,text3:s]]"},
        {7207, "skills:[skillId:i32,level:i16,text1:s,text2:s,int1:i32,int2:i32,int3:i32,int4:i32]"},
        {7208, "pages:[moduleIds:s,title:s,text3:s,tips:[tipIds:s,text2:s,text3:s]]"},
        {7211, "questions:[questionId:i32,text1:s,answers:[answerId:i16,text1:s,byte1:i8]],text:s"},
        {7213, "rows:[kind:u8,quality:u8,weight:i32,int2:i32,int3:i32,int4:i32,int5:i32,fixFlag:i8]"},
        {7214, "grades:[text1:s,type:i32,minRank:i32,maxRank:i32,int4:i32,text2:s]"},
        {7215,
         "maps:[mapTypeId:i32,text1:s,text2:s,int1:i32,text3:s,text4:s,"
         "grids:[gridId:i32,int2:i32,int3:i32,text5:s,byte1:i8]]"},
        {7300, "days:[int1:i32,curDay:i16,activeType:i8,rewards:[itemId:i32,count:i32]]"},
    };
    return table;
}

enum class Kind { I8, U8, I16, I32, Text, List16, List32 };

// One node of a parsed layout. The record of a list may hold lists again: 7068 nests types, then
// maps, then values and effects.
struct Field {
    std::string name;
    Kind kind = Kind::I32;
    std::vector<Field> record;  // lists only
};

// Recursive descent over a layout; layouts are compiled in, so a malformed
// one is a programming error reported as an empty field list.
class LayoutParser {
public:
    explicit LayoutParser(std::string_view text) : text_(text) {}

    // parseFields also stops at a ']' that nothing opened, so the end position is checked: "a:s]"
    // yields one field but leaves pos_ at 3 of 4 and is refused.
    bool parse(std::vector<Field>& fields) { return parseFields(fields) && pos_ == text_.size(); }

private:
    // Reads fields until no comma follows and leaves a closing ']' to the caller. In
    // "titles:[desId:i16,text1:s,byte1:u8]" the first colon is at 6 and pos_ moves to 7; the '['
    // there starts a nested call that collects three scalars and stops at the ']', which the outer
    // call steps over. A comma at the very end of a layout fails, since no colon is left for
    // another name.
    bool parseFields(std::vector<Field>& fields) {
        while (true) {
            Field f;
            size_t colon = text_.find(':', pos_);
            if (colon == std::string_view::npos) return false;
            f.name = std::string(text_.substr(pos_, colon - pos_));
            pos_ = colon + 1;
            if (peek() == '*' || peek() == '[') {
                f.kind = Kind::List16;
                if (peek() == '*') {
                    f.kind = Kind::List32;
                    ++pos_;
                }
                if (peek() != '[') return false;
                ++pos_;
                if (!parseFields(f.record) || peek() != ']') return false;
                ++pos_;
            } else {
                size_t end = text_.find_first_of(",]", pos_);
                if (end == std::string_view::npos) end = text_.size();
                std::string_view type = text_.substr(pos_, end - pos_);
                pos_ = end;
                if (type == "i8") f.kind = Kind::I8;
                else if (type == "u8") f.kind = Kind::U8;
                else if (type == "i16") f.kind = Kind::I16;
                else if (type == "i32") f.kind = Kind::I32;
                else if (type == "s") f.kind = Kind::Text;
                else return false;
            }
            fields.push_back(std::move(f));
            if (peek() != ',') return true;
            ++pos_;
        }
    }

    // Gives '\0' at the end of the text, which matches none of the tested characters, so the
    // callers need no bounds check.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    std::string_view text_;
    size_t pos_ = 0;
};

// record and field call each other down the nesting. Bytes go out as soon as a field is accepted,
// so after a failure the writer holds a partial body and has to be dropped, as encodeTable does.
class Encoder {
public:
    Encoder(wire::WireWriter& w, std::string* error) : w_(w), error_(error) {}

    // The fields of one record (or of the whole body) from an object, or from
    // a bare value when the record has a single field.
    bool record(const std::vector<Field>& fields, const nlohmann::json& value, const std::string& where) {
        if (!value.is_object()) {
            // The shorthand is for one scalar field: 7203 may give its messages as ["a", "b"]
            // instead of objects with a text member. A null takes this path too and becomes zero
            // or an empty text, while a null for a record with more fields is refused.
            if (fields.size() == 1 && fields[0].kind != Kind::List16 && fields[0].kind != Kind::List32)
                return field(fields[0], value, where);
            return fail(where + ": a record must be an object");
        }
        // Runs before the record's first byte is written, so a misspelt member is reported instead
        // of turning into a silent zero. "_" never counts as known, since a record may hold
        // several such fields and they take no data. "_skip" is read by the list branch of field,
        // so at the top level it has no effect.
        for (const auto& [key, member] : value.items()) {
            if (key == "_skip") continue;
            bool known = false;
            for (const Field& f : fields) known = known || (f.name == key && key != "_");
            if (!known) return fail(where + ": unknown member \"" + key + "\"");
        }
        // A missing member is passed on as null, which field writes as zero, an empty text or a
        // list with count 0.
        for (const Field& f : fields) {
            static const nlohmann::json kNull;
            const nlohmann::json& member = f.name != "_" && value.contains(f.name) ? value[f.name] : kNull;
            if (!field(f, member, where + "." + f.name)) return false;
        }
        return true;
    }

private:
    // where is the path built on the way down, so an error reads like "7008.titles[2].desId: a
    // whole number is expected". For a bare value the path ends at the index, as in
    // "7203.messages[0]".
    bool field(const Field& f, const nlohmann::json& v, const std::string& where) {
        switch (f.kind) {
            case Kind::Text:
                if (!v.is_null() && !v.is_string()) return fail(where + ": a text is expected");
                w_.wstr(v.is_string() ? v.get<std::string>() : std::string());
                return true;
            case Kind::List16:
            case Kind::List32: {
                if (!v.is_null() && !v.is_array()) return fail(where + ": a list is expected");
                const size_t n = v.is_array() ? v.size() : 0;
                if (f.kind == Kind::List16) {
                    // The count is a signed int16, so 32767 records are the limit; 32768 would
                    // turn into a negative count.
                    if (n > 0x7FFF) return fail(where + ": too many records");
                    w_.i16(static_cast<int16_t>(n));
                } else {
                    w_.i32(static_cast<int32_t>(n));
                }
                for (size_t i = 0; i < n; ++i) {
                    const nlohmann::json& r = v[i];
                    if (!record(f.record, r, where + "[" + std::to_string(i) + "]")) return false;
                    // A bare value, or a record whose _skip is absent or not an integer, gets skip
                    // 0. The record end is written even then, because the layout's reader expects
                    // a skip count after each record.
                    int skip = r.is_object() && r.contains("_skip") && r["_skip"].is_number_integer()
                                   ? r["_skip"].get<int>()
                                   : 0;
                    if (skip < 0 || skip > 0x7FFF) return fail(where + ": bad _skip");
                    w_.recordEnd(static_cast<int16_t>(skip), '\x5a');
                }
                return true;
            }
            // The whole-number kinds share this branch. null is 0 and true is 1, while 1.0 is
            // refused because the JSON library holds it as a float. The casts keep the low bits,
            // so 300 in a u8 field goes out as 44.
            default: {
                if (!v.is_null() && !v.is_number_integer() && !v.is_boolean())
                    return fail(where + ": a whole number is expected");
                long long n = v.is_null() ? 0 : v.is_boolean() ? (v.get<bool>() ? 1 : 0) : v.get<long long>();
                if (f.kind == Kind::I8) w_.i8(static_cast<int8_t>(n));
                else if (f.kind == Kind::U8) w_.u8(static_cast<uint8_t>(n));
                else if (f.kind == Kind::I16) w_.i16(static_cast<int16_t>(n));
                else w_.i32(static_cast<int32_t>(n));
                return true;
            }
        }
    }

    bool fail(const std::string& why) {
        if (error_) *error_ = why;
        return false;
    }

    wire::WireWriter& w_;
    std::string* error_;
};

}  // namespace

const char* tableLayout(int tableId) {
    auto it = layouts().find(tableId);
    return it == layouts().end() ? nullptr : it->second;
}

// body is assigned last, so a failure leaves the caller's old content untouched. For 7008,
// {"titles": [{"desId": 5, "text1": "A", "byte1": 1}]} writes the int16 count 1, the int16 5, the
// text A, the byte 1 and then the record end with skip 0.
bool encodeTable(int tableId, const nlohmann::json& value, std::string& body, std::string* error) {
    const char* layout = tableLayout(tableId);
    std::vector<Field> fields;
    if (!layout || !LayoutParser(layout).parse(fields)) {
        if (error) *error = "no layout for table " + std::to_string(tableId);
        return false;
    }
    wire::WireWriter w;
    if (!Encoder(w, error).record(fields, value, std::to_string(tableId))) return false;
    body = w.bytes();
    return true;
}

}  // namespace devserver
