// NuvikUserData: the framework's whole configuration, in memory. The engine
// holds one, fills it with these defaults when it is constructed, overrides a
// few fields in its init and hands its address to the framework core; readers
// keep the pointer, so the record lives as long as the engine. Nothing is
// read from files or the environment.
#pragma once

#include <cstdint>
#include <string>

#include <bgfx/bgfx.h>

namespace nuvik {

// Chain flags (NuvikUserData::chainFlags).
// The root chain links its "display" node as its last member.
constexpr uint32_t NUVIK_FILTER_CHAIN_FLAG_DISPLAYER = 2;
// The root chain links its "readTexture" node while recognition is needed, and
// recognition images are prepared at scale 1.0.
constexpr uint32_t NUVIK_FILTER_CHAIN_FLAG_READ_TEXTURE = 4;
// The root chain links its "mvpRenderer" input-conversion node first.
constexpr uint32_t NUVIK_FILTER_CHAIN_FLAG_MVP = 8;
// The "display" node draws into its output frame buffer, and the result is
// read back to the processor.
constexpr uint32_t NUVIK_FILTER_CHAIN_FLAG_DISPLAYER_TO_FRAMEBUFFER = 16;

// Input kinds (NuvikUserData::inputKind): the input conversion of the
// "mvpRenderer" node; any other value converts nothing.
constexpr uint32_t NUVIK_INPUT_KIND_YUV = 2;
constexpr uint32_t NUVIK_INPUT_KIND_NV12 = 3;

// Recognition features asked for regardless of the effects (featureMask).
constexpr uint32_t NUVIK_FEATURE_FACE_DETECTION = 1;
constexpr uint32_t NUVIK_FEATURE_FACE_ALIGNMENT = 2;
constexpr uint32_t NUVIK_FEATURE_SEGMENTATION = 4;

struct NuvikUserData {
    // Every non-null pointer goes to the rendering layer as platform data.
    bgfx::PlatformData platformData;
    uint64_t userContext = 0;  // copied into the core; nothing reads the copy
    // NUVIK_INPUT_KIND_*; other values: no conversion.
    uint32_t inputKind = 0;
    uint8_t recognizerFlag = 0;    // copied into the recognizer; not acted on
    uint8_t timingStatistics = 0;  // 1: the performance monitor records block times
    uint32_t chainFlags = NUVIK_FILTER_CHAIN_FLAG_DISPLAYER;
    // Model directories, joined to the resource root by plain concatenation.
    std::string faceTrackerModelDir = "zelto/face-tracker/models";
    std::string alignmentModelDir = "zelto/alignment/models";
    // Down-scaling of prepared recognition images (1.0 with the read-texture flag).
    float recognitionScale = 4.0f;
    uint8_t reservedFlag = 0;
    // Frames whose index is a multiple of it are detection frames.
    uint32_t detectInterval = 1;
    // Detection frames whose index is a multiple of it also segment.
    uint32_t segmentInterval = 1;
    uint32_t reservedInterval = 1;
    std::string humanSegmentModelDir = "vnn/humansegment/model";
    uint32_t nnCapabilityArg = 0;
    // The scheduler asks the recognizer's capability query only while this is 0.
    uint32_t skipNnCapabilityQuery = 1;
    std::string handGestureModelDir = "vnn/hand/gesturerecognizor_model";
    uint32_t featureMask = 0;  // NUVIK_FEATURE_* bits
    // Frames between gesture recognitions.
    uint32_t handInterval = 3;
    uint8_t reservedFlag2 = 0;
};

// The scheduler divides frame indices by the detection, segmentation and hand
// intervals: an interval of 0 becomes 1, each with a warning line. Called when
// the core starts.
void clampIntervals(NuvikUserData& config);

}  // namespace nuvik
