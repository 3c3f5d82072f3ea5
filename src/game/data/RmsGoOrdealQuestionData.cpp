/*
 * Finds a question by id through the index, and then an answer among that question's own answers.
 */
#include "game/data/RmsGoOrdealQuestionData.h"

#include "game/data/DataLookup.h"

const RmsGoOrdealAnswerInfo* RmsGoOrdealQuestionInfo::getRmsGoOrdealAnswerInfoAnswerID(int answerId) const {
    // answerId is stored in 16 bits and widened for the comparison, so an argument such as 40000
    // matches nothing.
    return records::firstMatch(answers, [answerId](const RmsGoOrdealAnswerInfo& a) { return a.answerId == answerId; });
}

const RmsGoOrdealQuestionInfo* RmsGoOrdealQuestionData::getOrdealQuestionInfoByQuestionID(int questionId) const {
    return questionsByQuestionId_.find(questions, questionId,
                                       [](const RmsGoOrdealQuestionInfo& q) { return q.questionId; });
}
