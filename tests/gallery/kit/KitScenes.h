#pragma once
// Builders of the kit's gallery scenes; each fills the content node of a
// 480 x 320 point scene below the title bar.
namespace engine {
class Node;
}

namespace kitgallery {

void buildButtons(engine::Node* content);
void buildScrolling(engine::Node* content);
void buildBoxes(engine::Node* content);
void buildInput(engine::Node* content);
void buildPopups(engine::Node* content);

}  // namespace kitgallery
