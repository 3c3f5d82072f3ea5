#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// Why a hero picker was opened; 0 is the full storage window. The values
// past 2 name the formation editor's mode that opens them.
enum HeroOpType : int {
    kHeroOpNone = 0,
    kHeroOpEmptySlot = 1,
    kHeroOpReplace = 2,
    kHeroOpFormation1 = 3,
    kHeroOpBreakThrough = 4,
    kHeroOpFormation4 = 5,
    kHeroOpFormation7 = 6,
    kHeroOpFormation6 = 7,
    kHeroOpFormation5 = 8,
    kHeroOpFormation8 = 9,
    kHeroOpFormation9 = 10,
    kHeroOpFormation10 = 11,
    kHeroOpFormation2 = 12,
    kHeroOpFormation3 = 13,
};

// Storage: items, heroes, equipment, gems and manuals.
class PotModel : public LazyTabWindow {
public:
    PotModel() : LazyTabWindow("PotModel") {}
    bool init() override;
    // The tabs of the full window (a tab whose module is hidden is dropped).
    void loadPotModel();

    // The hero picker, until storage offers its heroes: an empty window that
    // keeps why and for which card slot it was opened.
    static PotModel* enterPotModelHero(HeroOpType op, int oldGeneralId, int cardBitId);
    virtual short getCardBitId() const { return cardBitId_; }
    virtual HeroOpType getheroOpType() const { return heroOpType_; }
    virtual int getOldGeneralId() const { return oldGeneralId_; }

private:
    short cardBitId_ = 0;
    HeroOpType heroOpType_ = kHeroOpNone;
    int oldGeneralId_ = 0;
};
