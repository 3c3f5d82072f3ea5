/*
 * Declares a window with a single tab and the layer that fills it with chapter cards. The layer
 * turns reply 3000 into a list of cards and serves them to a grid that asks for its cells by
 * index, so the grid, the selection and the list share one numbering. The parts of a cell are
 * found again by tag when the card turns.
 */
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

struct RmsForceInfo;

class ForceDirectoryLayer;

// The campaign's chapters as cards, six to a page.
class ForceDirectoryModel : public TabModelLayer {
public:
    bool init() override;
    void tabMenuClick() override;
    // A new directory shown at its one tab.
    static ForceDirectoryModel* open();
    ForceDirectoryLayer* layer() const { return layer_; }

private:
    ForceDirectoryLayer* layer_ = nullptr;  // a child once made
};

class ForceDirectoryLayer : public engine::Layer, public GridScrollLayerDelegate, public CmdHandleDelegate {
public:
    static constexpr int kReply = 3000;
    static constexpr int kTagFrame = 1001;
    static constexpr int kTagPicture = 1002;
    static constexpr int kTagBacking = 1003;
    static constexpr int kTagDescription = 1004;
    static constexpr int kTagFinger = 1005;
    static constexpr int kTagDetails = 1006;
    // The three marks take this value plus 0 to 2, so 1010 to 1012 must stay free of other cell
    // tags.
    static constexpr int kTagMarkBase = 1010;
    static constexpr int kTagGrid = 1;

    struct Card {
        const RmsForceInfo* chapter = nullptr;  // until the next table load
        // Stays true until the released list is found to name the chapter.
        bool locked = true;
        std::array<bool, 3> perfect{};
    };

    static ForceDirectoryLayer* create();
    ~ForceDirectoryLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;

    // The card cell of that index on the shown page, or null.
    SingleGridLayer* getSingleGridLayer(int index) const;
    void markCallBack(engine::Object* sender);
    void initTrunOver(SingleGridLayer* cell, int index);
    void runCameraStop(SingleGridLayer* cell);

    const std::vector<Card>& cards() const { return cards_; }
    int selectedIndex() const { return selected_; }
    GridScrollLayer* grid() const { return grid_; }

private:
    void loadGridLayer();
    void addDescription(SingleGridLayer* cell, int index);
    GridScrollLayer* grid_ = nullptr;
    // Index into cards_, which also places the pointing finger; it falls back to 0 when the
    // released data names no chapter of the table.
    int selected_ = 0;
    std::vector<Card> cards_;
    ReplyGate gate_{this};
};
