#pragma once
#include "engine/base/Selector.h"

namespace engine {
class Node;
}

// The face-down cards of the lucky-card games, one per grid cell: the card
// back, the face of an item and the half turn at whose middle the face
// comes up. The grids that use them own the cells and say what each card
// shows.
class LuckyCardTurn {
public:
    static constexpr int kTagBack = 1000;
    static constexpr int kZBack = 1000;
    static constexpr int kTagFace = 100;
    static constexpr int kZFace = 100;
    static constexpr int kZFront = 999;
    static constexpr int kZBackTurned = 100;
    static constexpr int kZFaceTurned = 1000;
    static constexpr float kQuarterTurn = 0.25f;
    static constexpr const char* kBackPicture = "28002";

    // The back "28002" at the cell's centre; the cell takes its size.
    static void loadBack(engine::Node* cell);
    // The face of a catalogue item (icon, name on a dark strip, count on a
    // badge), mirrored for the turn, under the back; a veiled face is
    // darkened. Nothing for an item the catalogue does not have. Answers
    // the face or null.
    static engine::Node* loadFace(engine::Node* cell, int itemId, int count, bool veiled);
    // Turns the cell about its vertical axis in two quarter turns; at the
    // half turn the face comes over the back, with the front frame (a base
    // name; none when null) between them. When the turn is done
    // (target->*done)(cell) runs; the target is held until then.
    static void turnOver(engine::Node* cell, const char* frontFrame, engine::Object* target,
                         engine::NodeSelector done);

private:
    static void halfTurn(engine::Node* cell, const char* frontFrame);
};
