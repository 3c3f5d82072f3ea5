#pragma once
// The account history "ZhangHao.bin" in the writable folder: the accounts
// this device logged in with, most recent first, written whole after every
// successful login or registration. Little-endian: int16 n, then n records
// (name, password, uint8 line, int32 zone, int16 server state, server name,
// server address, uint8 remember-password, uint8 quick-login), each text a
// uint16 byte count and its bytes.
//
// The password field holds the password sealed with an authenticated cipher
// (AES-256-GCM, key "AccountFileKey" of the deployment settings, the account
// name as associated data) behind the mark "pw1:"; a field that does not
// open that way is a plain password of an older file, taken as it stands and
// sealed at the next save.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/data/AccountData.h"

class AccountHistory {
public:
    static constexpr const char* kFileName = "ZhangHao.bin";
    static constexpr const char* kSealMark = "pw1:";

    static std::string path();
    // The file's n records; a file shorter than its n gives records with
    // empty texts and zeros for the missing part. Nothing for a missing,
    // empty or unreadable file.
    static std::optional<std::vector<AccountInfo>> read();
    // Every record with a non-empty name; false when the file could not be
    // written (the old one is left whole).
    static bool write(const std::deque<AccountInfo>& accounts);

    // The sealed form of a password (empty stays empty; without a usable key
    // nothing is kept, so the field is empty).
    static std::string seal(const std::string& accountName, const std::string& password);
    // The plain password of a field.
    static std::string open(const std::string& accountName, const std::string& field);

    // A record of the login in LoginData.
    static AccountInfo fromLogin(bool savePassword, bool quickLogin);
    // The list after a successful login, by the rule of each panel. The
    // login panel's: savePassword is its switch's state; a list that did not
    // come from the file (only device accounts) is rewritten around the
    // selected or quick-login account.
    static void updateForLoginPanel(std::deque<AccountInfo>& accounts, bool hasSavedAccounts, int selectedAccount,
                                    bool savePassword);
    static void updateForServerChoice(std::deque<AccountInfo>& accounts);
    static void updateForRegistration(std::deque<AccountInfo>& accounts);
};
