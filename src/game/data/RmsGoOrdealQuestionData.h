/*
 * Keeps quiz questions with their answers nested inside, so an answer is found by its question
 * first and its own id second.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsGoOrdealAnswerInfo {
    int16_t answerId = 0;
    std::string text1;
    int8_t byte1 = 0;
};

struct RmsGoOrdealQuestionInfo {
    int32_t questionId = 0;
    std::string text1;
    std::vector<RmsGoOrdealAnswerInfo> answers;

    // The result points into answers, so it must not be kept across a change to that vector or to
    // the questions that own it.
    const RmsGoOrdealAnswerInfo* getRmsGoOrdealAnswerInfoAnswerID(int answerId) const;
};

// Adventure quiz.
class RmsGoOrdealQuestionData : public DataSingleton<RmsGoOrdealQuestionData> {
public:
    std::vector<RmsGoOrdealQuestionInfo> questions;
    std::string text;

    const RmsGoOrdealQuestionInfo* getOrdealQuestionInfoByQuestionID(int questionId) const;

private:
    records::FirstIndex<int> questionsByQuestionId_;
};
