#pragma once
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"
#include "game/data/RmsMarketItemData.h"

// Sign-in rewards: market item records with only id and count set.
class RmsSignInItemData : public DataSingleton<RmsSignInItemData> {
public:
    std::vector<RmsMarketItemInfo> items;

    const RmsMarketItemInfo* getRmsSignInItemInfo(int id) const;

private:
    records::FirstIndex<int> itemsById_;
};
