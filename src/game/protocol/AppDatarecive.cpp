/*
 * Routes a reply id to the static reader that parses its body. readReply asks readerFor, which
 * scans the constant kRoutes table, and calls the reader it finds; an id without a row gives false
 * and leaves the body unread, so a screen can still read it. The only changeable state here is the
 * guide provider, a function pointer that guide() calls whenever a receiver is wanted.
 */
#include "game/protocol/AppDatarecive.h"

namespace {

using A = AppDatarecive;

// Null until setGuide is called. A function is kept and not an object, so the receiver is asked
// for afresh each time and may be made or freed between calls.
AppDatarecive::GuideProvider g_guide = nullptr;

// Reply id to reader; ids not listed are left to the screens.
constexpr AppDatarecive::Route kRoutes[] = {
    // Login and session.
    {1001, &A::doAction1001},
    {20004, &A::doAction20004},
    {20005, &A::doAction20005},
    {20006, &A::doAction20006},
    {20007, &A::doAction20007},
    {21001, &A::doAction21001},
    {21005, &A::doAction21005},
    // Player summary and city.
    {1005, &A::doAction1005},
    {1006, &A::doAction1006},
    {1071, &A::doAction1071},
    {1008, &A::doAction1008},
    // Heroes and cards.
    {1010, &A::doAction1010},
    {1012, &A::doAction1012},
    {1045, &A::doAction1045},
    {1047, &A::doAction1047},
    {1202, &A::doAction1202},
    {1710, &A::doAction1710},
    {3516, &A::doAction3516},
    {1026, &A::doAction1026},
    {1814, &A::doAction1814},
    {1028, &A::doAction1028},
    {1043, &A::doAction1043},
    {1200, &A::doAction1200},
    {1410, &A::doAction1410},
    {1700, &A::doAction1700},
    {1702, &A::doAction1702},
    {1704, &A::doAction1704},
    {1706, &A::doAction1706},
    {1015, &A::doAction1015},
    {1230, &A::doAction1230},
    {1232, &A::doAction1232},
    // Battles.
    {1405, &A::doAction1405},
    {3002, &A::doAction3002},
    {3004, &A::doAction3004},
    {3009, &A::doAction3009},
    {3010, &A::doAction3010},
    {3041, &A::doAction3041},
    {3052, &A::doAction3052},
    {3401, &A::doAction3401},
    {3523, &A::doAction3523},
    {3524, &A::doAction3524},
    // Campaign and formation.
    {3000, &A::doAction3000},
    {3001, &A::doAction3001},
    {3007, &A::doAction3007},
    {3404, &A::doAction3404},
    {3517, &A::doAction3517},
    {1769, &A::doAction1769},
    {3400, &A::doAction3400},
    {3500, &A::doAction3500},
    {3520, &A::doAction3520},
    {3521, &A::doAction3521},
    {3530, &A::doAction3530},
    // Challenge modes.
    {3051, &A::doAction3051},
    {3053, &A::doAction3053},
    {6003, &A::doAction6003},
    {3510, &A::doAction3510},
    {3511, &A::doAction3511},
    {3513, &A::doAction3513},
    {3514, &A::doAction3514},
    {3600, &A::doAction3600},
    {3605, &A::doAction3605},
    {3606, &A::doAction3606},
    {1402, &A::doAction1402},
    {1766, &A::doAction1766},
    {1768, &A::doAction1768},
    // Social.
    {1057, &A::doAction1057},
    {2001, &A::doAction2001},
    {2004, &A::doAction2004},
    {2007, &A::doAction2007},
    {2010, &A::doAction2010},
    {2012, &A::doAction2012},
    {2019, &A::doAction2019},
    {6005, &A::doAction6005},
    // Rewards, shops and payment.
    {1018, &A::doAction1018},
    {1020, &A::doAction1020},
    {1087, &A::doAction1087},
    {1102, &A::doAction1102},
    {1106, &A::doAction1106},
    {1500, &A::doAction1500},
    {1505, &A::doAction1505},
    {1509, &A::doAction1509},
    {1629, &A::doAction1629},
    {1760, &A::doAction1760},
    {1775, &A::doAction1775},
    {3701, &A::doAction3701},
    {5005, &A::doAction5005},
    {5008, &A::doAction5008},
};

}  // namespace

// The span points at the static table, so it stays valid for the whole run and copies nothing. For
// an overloaded reader such as doAction3007, the Reader type picks the form that takes only the
// body.
std::span<const AppDatarecive::Route> AppDatarecive::routes() {
    return kRoutes;
}

// Scans from the top and the first match wins, so a second row with the same id would have no
// effect. Rows are grouped by topic and not sorted by id: 1006 is found at the ninth row, after
// 21005 and 1005.
AppDatarecive::Reader AppDatarecive::readerFor(int id) {
    for (const Route& route : kRoutes)
        if (route.id == id) return route.read;
    return nullptr;
}

// The body pointer is passed on as it is, null included. True says that a reader ran, not that the
// body was complete.
bool AppDatarecive::readReply(int id, ByteArray* body) {
    Reader read = readerFor(id);
    if (!read) return false;
    read(body);
    return true;
}

// Replaces the earlier provider; null switches the hand-off off.
void AppDatarecive::setGuide(GuideProvider provider) {
    g_guide = provider;
}
// Null means either that no provider is set or that the provider answered null, so callers have to
// check the result.
GuideHandOff* AppDatarecive::guide() {
    return g_guide ? g_guide() : nullptr;
}
