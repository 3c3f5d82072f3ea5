#pragma once
// Parsers of the configuration tables. Each reads one table body from the
// buffer's read position into fresh holders (forceInstance() first, so a table
// always replaces its data whole). A short or garbled body gives zero and
// empty records; a null body gives empty holders.
#include <array>
#include <cstdint>
#include <vector>

class ByteArray;
struct RmsUpdateInfo;

class CCRmsActionHelper {
public:
    // The table ids in the order the loading chain walks them.
    static const std::array<int16_t, 41>& tableChain();
    // Runs the parser of tableId; false (nothing parsed) for an unknown id.
    static bool doAction(int tableId, ByteArray* body);

    // The version list: RmsUpdateData and CLocalMsgData, the passport id in
    // LoginData and the customer-service user id in StaticData.
    static void doAction7003(ByteArray* body);
    // The entries of a version list (also those of the cached list): int16
    // count, then per entry table id, version, version text, zip flag and the
    // skip count.
    static void readVersionEntries(ByteArray& body, std::vector<RmsUpdateInfo>& entries);

    // Items, equipment, gems and shops.
    static void doAction7009(ByteArray* body);
    static void doAction7010(ByteArray* body);
    static void doAction7015(ByteArray* body);
    static void doAction7017(ByteArray* body);
    static void doAction7066(ByteArray* body);
    static void doAction7203(ByteArray* body);
    static void doAction7204(ByteArray* body);

    // Heroes, soldiers, methods and skills.
    static void doAction7011(ByteArray* body);
    static void doAction7013(ByteArray* body);
    static void doAction7026(ByteArray* body);
    static void doAction7027(ByteArray* body);
    static void doAction7028(ByteArray* body);
    static void doAction7029(ByteArray* body);
    static void doAction7034(ByteArray* body);
    static void doAction7070(ByteArray* body);
    static void doAction7201(ByteArray* body);
    static void doAction7202(ByteArray* body);
    static void doAction7207(ByteArray* body);
    static void doAction7213(ByteArray* body);

    // Campaign, companions and challenges.
    static void doAction7012(ByteArray* body);
    static void doAction7023(ByteArray* body);
    static void doAction7067(ByteArray* body);
    static void doAction7068(ByteArray* body);
    static void doAction7069(ByteArray* body);
    static void doAction7072(ByteArray* body);
    static void doAction7205(ByteArray* body);
    static void doAction7211(ByteArray* body);
    static void doAction7215(ByteArray* body);

    // City, texts, help and levels.
    static void doAction7006(ByteArray* body);
    static void doAction7007(ByteArray* body);
    static void doAction7008(ByteArray* body);
    static void doAction7014(ByteArray* body);
    static void doAction7048(ByteArray* body);
    static void doAction7065(ByteArray* body);
    static void doAction7071(ByteArray* body);
    static void doAction7208(ByteArray* body);

    // VIP, activities and achievements.
    static void doAction7062(ByteArray* body);
    static void doAction7073(ByteArray* body);
    static void doAction7206(ByteArray* body);
    static void doAction7214(ByteArray* body);
    static void doAction7300(ByteArray* body);
};
