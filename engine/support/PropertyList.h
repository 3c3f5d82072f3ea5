#pragma once
#include <cstddef>
#include <string>

namespace engine {

class Array;
class Dictionary;
class Object;

// XML property lists read into the engine's containers: <dict> becomes a
// Dictionary, <array> an Array, <data> a Data with the decoded bytes, and
// every other value a String holding its text (<integer>12</integer> as "12",
// <real> as written, <true/> and <false/> as "true" and "false", <date> as
// written). Entries of unknown types are left out.
//
// Results are autoreleased; null when the file is missing, empty or not a
// well-formed property list, or when its root is not of the asked type.
class PropertyList {
public:
    // A name or path, resolved through FileUtils::fullPathForFilename.
    static Dictionary* dictionaryFromFile(const std::string& path);
    static Dictionary* dictionaryFromData(const void* data, std::size_t size);
    static Array* arrayFromFile(const std::string& path);
    static Array* arrayFromData(const void* data, std::size_t size);
    // The root value of whatever type.
    static Object* objectFromData(const void* data, std::size_t size);
};

}  // namespace engine
