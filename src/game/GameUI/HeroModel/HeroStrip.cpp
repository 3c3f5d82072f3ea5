/*
 * Fills a strip cell with a hero's head, centred on the cell's origin, and a name bar along the
 * head's lower edge.
 */
#include "game/GameUI/HeroModel/HeroStrip.h"

#include "CCKit/KitHelpers.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"

using namespace engine;
namespace wp = window_parts;

namespace hero_strip {

Sprite* addHead(Node* cell, const std::string& headImage, int generalId, const std::string& name, float inset) {
    if (!cell) return nullptr;
    cell->setContentSize(kCellSize);
    Sprite* head = getHeadCCSprite(headImage.c_str(), generalId, false, -1, 0);
    if (!head) return nullptr;
    cell->addChild(head);
    const Size s = head->getContentSize();
    if (Sprite* bar = wp::addPicture(cell, "8041", {.at = Point(0, -s.height / 2), .anchor = Point(0.5f, 0), .z = 1})) {
        // The bar is stretched to the head's width: a head 50 wide over a bar 40 wide gives a
        // scale of 1.25. The test keeps a zero width out of the division.
        if (bar->getContentSize().width > 0) bar->setScaleX(s.width / bar->getContentSize().width);
        shrinkToWidth(wp::addLabel(cell, name, "Arial", 12, wp::kWhite,
                                   {.at = Point(0, -s.height / 2 + bar->getContentSize().height / 2), .z = 2}),
                      s.width - inset);
    }
    return head;
}

}  // namespace hero_strip
