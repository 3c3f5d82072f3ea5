/*
 * Finds a saved account by exact, case-sensitive name; the earliest match in the list wins.
 */
#include "game/data/AccountData.h"

#include "game/data/DataLookup.h"

const AccountInfo* AccountData::getAccountInfoById(const std::string& name) const {
    return records::firstMatch(accounts, [&name](const AccountInfo& a) { return a.accountName == name; });
}
