/*
 * Pins the values a newly built NuvikUserData holds and the way clampIntervals repairs its three
 * intervals in place. The clamping test fills a configuration, runs the function, then looks at
 * both the fields and the warnings that FrameworkLogCapture took from the logger.
 */
#include "nuvik/src/NuvikUserData.h"

#include <gtest/gtest.h>

#include "nuvik/base/src/log/Logger.h"
#include "tests/support/FrameworkLogCapture.h"

TEST(NuvikUserDataTest, Defaults) {
    // Nothing is assigned before the checks, so a default changed in the struct fails here until
    // the matching literal is changed too.
    const nuvik::NuvikUserData config;
    EXPECT_EQ(config.platformData.ndt, nullptr);
    EXPECT_EQ(config.platformData.nwh, nullptr);
    EXPECT_EQ(config.platformData.context, nullptr);
    EXPECT_EQ(config.platformData.backBuffer, nullptr);
    EXPECT_EQ(config.platformData.backBufferDS, nullptr);
    EXPECT_EQ(config.userContext, 0u);
    EXPECT_EQ(config.inputKind, 0u);
    EXPECT_EQ(config.recognizerFlag, 0u);
    EXPECT_EQ(config.timingStatistics, 0u);
    EXPECT_EQ(config.chainFlags, nuvik::NUVIK_FILTER_CHAIN_FLAG_DISPLAYER);
    EXPECT_EQ(config.faceTrackerModelDir, "zelto/face-tracker/models");
    EXPECT_EQ(config.alignmentModelDir, "zelto/alignment/models");
    EXPECT_EQ(config.recognitionScale, 4.0f);
    EXPECT_EQ(config.reservedFlag, 0u);
    EXPECT_EQ(config.detectInterval, 1u);
    EXPECT_EQ(config.segmentInterval, 1u);
    EXPECT_EQ(config.reservedInterval, 1u);
    EXPECT_EQ(config.humanSegmentModelDir, "vnn/humansegment/model");
    EXPECT_EQ(config.nnCapabilityArg, 0u);
    EXPECT_EQ(config.skipNnCapabilityQuery, 1u);
    EXPECT_EQ(config.handGestureModelDir, "vnn/hand/gesturerecognizor_model");
    EXPECT_EQ(config.featureMask, 0u);
    EXPECT_EQ(config.handInterval, 3u);
    EXPECT_EQ(config.reservedFlag2, 0u);
}

TEST(NuvikUserDataTest, ZeroIntervalsBecomeOneWithAWarning) {
    struct Case {
        uint32_t detect, segment, hand;
        // The last number counts the zeros in the row, one warning for each: {2, 0, 0} expects 2,
        // and detect stays 2.
        size_t warnings;
    } cases[] = {{2, 6, 3, 0}, {0, 6, 3, 1}, {2, 0, 0, 2}, {0, 0, 0, 3}};
    for (const Case& c : cases) {
        // Built anew for every case, so the line count below belongs to this case alone.
        lumora_test::FrameworkLogCapture log;
        nuvik::NuvikUserData config;
        config.detectInterval = c.detect;
        config.segmentInterval = c.segment;
        config.handInterval = c.hand;
        nuvik::clampIntervals(config);
        EXPECT_EQ(config.detectInterval, c.detect ? c.detect : 1u);
        EXPECT_EQ(config.segmentInterval, c.segment ? c.segment : 1u);
        EXPECT_EQ(config.handInterval, c.hand ? c.hand : 1u);
        ASSERT_EQ(log.lines().size(), c.warnings);
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.level, LOG_LEVEL_WARNING);
            EXPECT_EQ(line.file, "nuvik/src/NuvikUserData");
        }
    }
    // Made after the loop because each capture's destructor clears the one shared sink; a capture
    // set up earlier would have stopped receiving.
    lumora_test::FrameworkLogCapture log;
    nuvik::NuvikUserData config;
    config.segmentInterval = 0;
    nuvik::clampIntervals(config);
    // count compares whole messages, so this fixes the exact wording, field name included.
    EXPECT_EQ(log.count("segmentInterval of 0 clamped to 1"), 1u);
}
