/*
 * Keeps activities as plain records, with their count held apart from the list; nothing here keeps
 * the two in step when the list is changed.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct ActivityInfo {
    std::string text1;
    std::string text2;
    std::string text3;
    int8_t byte1 = 0;
    std::string text4;
    std::string text5;
    std::string text6;
};

// Activities (reply 1020).
class ActivitiesData : public DataSingleton<ActivitiesData> {
public:
    int16_t count = 0;  // activities read; iterate the list
    std::vector<ActivityInfo> activities;
};
