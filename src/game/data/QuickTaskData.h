/*
 * Stores quick tasks by value; a task carries four fixed texts, a number and a further list of
 * texts of varying length.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct QuickTaskInfo {
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    int16_t short1 = 0;
    std::vector<std::string> texts;
};

// Quick tasks (reply 1018).
class QuickTaskData : public DataSingleton<QuickTaskData> {
public:
    std::vector<QuickTaskInfo> tasks;
};
