#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Small text helpers kept beside the LZARI codec.

// Replaces every occurrence of from, searching on after each inserted text
// (so "aa" -> "aaa" in "aa" gives "aaa"). An empty from changes nothing.
std::string Replace_all_distinct(const std::string& text, const std::string& from, const std::string& to);

// Turns every backslash + "n" into a line feed.
std::string Trim_line_feed(const std::string& text);

// The pieces between separators; empty pieces between two separators stay,
// a separator at the very end adds no empty piece ("a,b," gives a, b). An
// empty separator gives the text as one piece.
std::vector<std::string> SplitString(const std::string& text, const std::string& separator);

// The same pieces joined: the text without its separators.
std::string SplitStringAndCompose(const std::string& text, const std::string& separator);

// Reads "name[rows][cols] = {1, 2, 3, ...;}" into rows x cols integers (row
// by row). The first bracketed number sets rows, later ones set cols;
// dimensions the text does not give keep the values passed in. Missing
// values are 0, extra ones are ignored. Null for a text without "=", or
// dimensions below 1 or above kMaxMapCells cells.
constexpr long kMaxMapCells = 1L << 20;
std::unique_ptr<int32_t[]> readMapDataText(const std::string& text, int& rows, int& cols);
