// Texts of the estimation: iteration report, fit statistics, summary of measures.
// Part of the one message table: include engine/run/message_texts.h.
#pragma once

namespace korvelan::msg {

// ---- Estimation: iteration report, fit statistics, summary of measures --------------------
inline constexpr const char* kConvergenceTable = "CONVERGENCE TABLE";
inline constexpr const char* kIterationLimitNotConverged =
    " WARNING: ITERATION LIMIT REACHED BEFORE CONVERGENCE. MEASURES ARE NOT CONVERGED.";
inline constexpr const char* kIterationsStoppedNotConverged =
    " WARNING: ITERATIONS STOPPED BY THE USER BEFORE CONVERGENCE. MEASURES ARE NOT CONVERGED.";
// A step anchor left out, its category used by no response the estimation counts: " WARNING:
// STEP ANCHOR FOR CATEGORY 3 OF ITEM 1: NO COUNTED RESPONSE OF ITS GROUP USES IT".
inline constexpr const char* kUnusedStepAnchor = " WARNING: STEP ANCHOR FOR CATEGORY ";
inline constexpr const char* kUnusedStepAnchorItem = " OF ITEM ";
inline constexpr const char* kUnusedStepAnchorReason = ": NO COUNTED RESPONSE OF ITS GROUP USES IT";
// ... or, for a success chain keeping an unused category below the anchored one: " WARNING: STEP
// ANCHOR FOR CATEGORY 3 OF ITEM 1: NO COUNTED RESPONSE OF ITS GROUP USES THE CATEGORY BELOW IT".
inline constexpr const char* kUnusedStepAnchorBelowReason =
    ": NO COUNTED RESPONSE OF ITS GROUP USES THE CATEGORY BELOW IT";
// An item without a measure whose responses all lie in categories its group's scale left out:
// " WARNING: ITEM 6 HAS NO MEASURE: ITS RESPONSES ARE ALL IN CATEGORIES NO COUNTED RESPONSE OF
// ITS GROUP USES".
inline constexpr const char* kItemOutsideScale = " WARNING: ITEM ";
inline constexpr const char* kItemOutsideScaleReason =
    " HAS NO MEASURE: ITS RESPONSES ARE ALL IN CATEGORIES NO COUNTED RESPONSE OF ITS GROUP USES";
// A person without a measure whose responses all lie in categories no other counted response
// uses: " WARNING: PERSON 8 HAS NO MEASURE: HIS RESPONSES ARE ALL IN CATEGORIES NO OTHER COUNTED
// RESPONSE USES".
inline constexpr const char* kPersonOutsideScale = " WARNING: PERSON ";
inline constexpr const char* kPersonOutsideScaleReason =
    " HAS NO MEASURE: HIS RESPONSES ARE ALL IN CATEGORIES NO OTHER COUNTED RESPONSE USES";
// The responses the measures read at the nearest category their scale keeps (responses of
// persons and items of weight 0 and of extreme persons, in a category the scale left out at an
// end): " 130 RESPONSES OF 12 PERSONS AND 1 ITEM COUNTED AT THE NEAREST CATEGORY THE SCALE KEEPS";
// a count of 1 takes the word without the plural ending.
inline constexpr const char* kNearestResponseWord = "RESPONSE";
inline constexpr const char* kNearestPersonWord = "PERSON";
inline constexpr const char* kNearestItemWord = "ITEM";
inline constexpr const char* kNearestPluralEnding = "S";
inline constexpr const char* kNearestOf = " OF ";
inline constexpr const char* kNearestAnd = " AND ";
inline constexpr const char* kNearestReason = " COUNTED AT THE NEAREST CATEGORY THE SCALE KEEPS";
inline constexpr const char* kNoNonExtremeEntries = "No Non-Extreme Persons or Items, see RFILE=";
inline constexpr const char* kPointBiserialMemory =
    " bytes of memory not available. Point-biserial computation failed.";
inline constexpr const char* kCalculatingFit = "  Calculating Fit Statistics";
inline constexpr const char* kFitMemory = " bytes of memory not available. Fit computation failed.";
inline constexpr const char* kResidualFileFailure =
    " STANDARDIZED RESIDUAL WORK FILE FAILURE AT RECORD =";
inline constexpr const char* kResidualFileName = "STANDARDIZED RESIDUAL WORK FILE";
inline constexpr const char* kStandardizedResidualsMean = " Standardized Residuals N(0,1)  Mean: ";
inline constexpr const char* kStandardizedResidualsSd = " S.D.: ";
// Iteration report boxes.
inline constexpr const char* kHeadingControl = "Control:";
inline constexpr const char* kHeadingOutput = "Output:";
inline constexpr const char* kProxWord = "PROX";
inline constexpr const char* kActiveCount = "ACTIVE COUNT";
inline constexpr const char* kExtremeRange = "EXTREME 5 RANGE";
inline constexpr const char* kMaxLogitChange = "MAX LOGIT CHANGE";
inline constexpr const char* kIterationWord = " ITERATION";
inline constexpr const char* kCatsWord = "CATS";
inline constexpr const char* kMeasuresWord = "MEASURES";
inline constexpr const char* kStepsWord = "STEPS";
inline constexpr const char* kUconWord = "UCON";
inline constexpr const char* kMaxScore = "MAX SCORE";
inline constexpr const char* kMaxLogit = "MAX LOGIT";
inline constexpr const char* kLeastConverged = "LEAST CONVERGED";
inline constexpr const char* kStepWord = "STEP";
inline constexpr const char* kResidualStar = "RESIDUAL*";
inline constexpr const char* kChangeWord = "CHANGE";
inline constexpr const char* kCatWord = "CAT";
inline constexpr const char* kResidualWord = "RESIDUAL";
// Summary of measures.
inline constexpr const char* kSummaryInput = " INPUT ";
inline constexpr const char* kSummaryMeasured = " MEASURED";
inline constexpr const char* kSummaryInfit = "INFIT";
inline constexpr const char* kSummaryOutfit = "OUTFIT";
inline constexpr const char* kSummaryScore = "SCORE";
inline constexpr const char* kSummaryCount = "COUNT";
inline constexpr const char* kSummaryMeasure = "MEASURE";
inline constexpr const char* kSummaryError = "ERROR";
inline constexpr const char* kSummaryInfitMnsq = "IMNSQ";
inline constexpr const char* kSummaryOutfitMnsq = "OMNSQ";
inline constexpr const char* kSummaryMean = "MEAN";
inline constexpr const char* kSummarySd = "S.D.";
inline constexpr const char* kSummaryReal = " REAL";
inline constexpr const char* kSummaryRmse = " RMSE";
inline constexpr const char* kSummaryAdjustedSd = "ADJ.SD";
inline constexpr const char* kSummarySeparation = "SEPARATION";
inline constexpr const char* kSummaryReliability = "RELIABILITY";
inline constexpr const char* kNoteSeparation = ": REAL SEP.: ";
inline constexpr const char* kNoteReliability = "  REL.: ";
inline constexpr const char* kNoteJoin = " ... ";
inline constexpr const char* kFitLabelCubeRoot = "ZSTD";
inline constexpr const char* kFitLabelRescaled = "ZEMP";
inline constexpr const char* kFitLabelLogarithm = " LOG";

}  // namespace korvelan::msg
