/*
 * Takes each camera frame through recognition and skin measurement to the filter chain on the GPU,
 * and copies the result back on request. The engine must exist before the chain is built, and the
 * chain before setInputFrame. A packed frame is recognised and measured at once, but its pixels
 * wait as a bare pointer until render uploads them; a planar frame is uploaded on arrival. Effect
 * setters may mark the chain dirty, and updateChain then relinks it before render. Recognition
 * runs only if the configuration or an active effect needs it, spaced by the intervals in the
 * configuration.
 */
#include "nuvik/src/FilterManager.h"

#include "libs/time/src/TimeTrace.h"
#include "nuvik/base/src/image/ImagePrefixProcessor.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/cosmetic/CosmeticRenderGraph.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/beauty/src/lut/LookupLutRenderer.h"
#include "nuvik/beauty/src/roi/ROIRenderGraph.h"
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteGraph.h"
#include "nuvik/detector/src/DetectorConfig.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/FusionEngine.h"
#include "nuvik/fusion_engine/src/Handles.h"
#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/fusion_engine/src/renderer/DisplayRenderer.h"
#include "nuvik/fusion_engine/src/renderer/MVPRenderer.h"
#include "nuvik/fusion_engine/src/renderer/ReadTextureRenderer.h"
#include "nuvik/src/CameraImageRecognizer.h"
#include "nuvik/src/InternalCallBack.h"
#include "nuvik/src/NuvikUserData.h"
#include "nuvik/src/RootRenderChain.h"

#define NUVIK_LOG_SOURCE "nuvik/src/FilterManager"

namespace nuvik {

namespace {

// Where red sits in a four-byte pixel, for the skin measurement.
constexpr int kRedOfBgra = 2;
constexpr int kRedOfRgba = 0;
// Recognition task types of the image preparation.
constexpr int32_t kTaskFace = 0;
constexpr int32_t kTaskSegment = 1;

// The chain is marked only when the setter switched the member on or off.
template <typename Member, typename Change>
void changeAndMark(RootRenderChain& chain, Member* member, Change change) {
    // The change is applied inside switchesOnOrOff, so a null member leaves it unapplied. An
    // effect that is on before and after the change leaves the chain unmarked, which spares a
    // relink for each step of a slider.
    if (member && fusion::switchesOnOrOff(*member, change)) {
        chain.markDirty();
    }
}

}  // namespace

FilterManager::FilterManager() = default;

// The chain has to go while the engine it was built on still exists, so release runs before the
// engine is dropped. The recognizer goes last because release still reads its request count for
// the log.
FilterManager::~FilterManager() {
    release();
    fusionEngine_.reset();
    recognizer_.reset();
}

// Without a configuration every flag reads as unset, so a manager started that way never creates a
// read-back texture and GetOutputData answers false.
bool FilterManager::chainFlag(uint32_t flag) const { return config_ && (config_->chainFlags & flag) != 0; }

bool FilterManager::initFusionEngine(uint32_t rendererType, uint16_t vendorId, uint32_t width, uint32_t height,
                                     uint32_t resetFlags, NuvikUserData* config, InternalCallBack* callback) {
    internalCallback_ = callback;
    if (!config) {
        // A manager without the framework's configuration detects with its own recognizer.
        const bool started = createFusionEngine(rendererType, vendorId, width, height, resetFlags, nullptr, callback);
        // Replaces whatever setRecognizer supplied. As config_ stays null on this path, no feature
        // bit is set: only the chain's effects ask for recognition, and every frame is a detection
        // frame.
        recognizer_ = std::make_shared<CameraImageRecognizer>();
        recognizer_->initDetector(detector::DetectorConfig{"zelto/track/models", "zelto/alignment/models"});
        return started;
    }
    // The configuration is kept by pointer and must outlive its use here. The detection and
    // segmentation intervals are read from it on each frame, so a later change takes effect; the
    // hand interval is copied once below.
    config_ = config;
    bgfx::PlatformData platformData;
    const bgfx::PlatformData& given = config->platformData;
    if (given.ndt) platformData.ndt = given.ndt;
    if (given.nwh) platformData.nwh = given.nwh;
    if (given.context) platformData.context = given.context;
    if (given.backBuffer) platformData.backBuffer = given.backBuffer;
    if (given.backBufferDS) platformData.backBufferDS = given.backBufferDS;
    handInterval_ = config->handInterval;

    timeutil::TimeTrace trace("initFusionEngine", true);
    trace.start();
    const bool started = createFusionEngine(rendererType, vendorId, width, height, resetFlags, &platformData, callback);
    trace.stop();
    return started;
}

// The engine object is kept even when init fails, so the returned flag is the caller's only sign
// of failure. A null platformData is passed on as it is.
bool FilterManager::createFusionEngine(uint32_t rendererType, uint16_t vendorId, uint32_t width, uint32_t height,
                                       uint32_t resetFlags, const bgfx::PlatformData* platformData,
                                       bgfx::CallbackI* callback) {
    fusionEngine_ = std::make_shared<fusion::FusionEngine>();
    return fusionEngine_->init(rendererType, vendorId, width, height, resetFlags, platformData, callback);
}

// Needs the engine from createFusionEngine. The chain receives this manager so that its members
// can call back into it (deliverFaces, prepareReadBuffer, processReadBack). The closing
// updateChain links the graph at once if the chain is dirty.
void FilterManager::buildRootChain(NuvikUserData* config) {
    chain_ = std::make_shared<RootRenderChain>(fusionEngine_.get(), "");
    chain_->initFilterChain(config, this);
    updateChain();
}

void FilterManager::setFrameSize(uint32_t width, uint32_t height) {
    // Callers may pass the size on every frame; only a real change reaches the code below, which
    // would otherwise drop the tracked faces each time.
    if (width == frameWidth_ && height == frameHeight_) {
        return;
    }
    // Faces are measured in the detection image of the old size: none of them
    // may reach a frame of the new one, not even until the next detection.
    if (recognizer_ && frameWidth_ != 0) {
        // Forgetting comes first, so that deliverFaces hands the chain's members the recognizer's
        // list as it stands afterwards. On the first call the old width is 0 and there is nothing
        // to forget.
        recognizer_->forgetFaces();
        deliverFaces();
    }
    frameWidth_ = width;
    frameHeight_ = height;
    if (chain_ && chain_->suite()) {
        chain_->suite()->setSize(width, height);
    }
}

void FilterManager::setDisplaySize(float width, float height) {
    if (chain_ && chain_->display()) {
        chain_->display()->setSize({static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
    }
}

// The chain's last result may be one of its inputs, handed on by a member that
// passed it through: the chain must forget it before the input goes.
void FilterManager::forgetChainResult(const fusion::FrameBuffer* input) {
    // Only the address is compared, so the check has to run before the buffer is deleted.
    if (chain_ && chain_->getOutput() == input) {
        chain_->setOutput(nullptr);
    }
}

void FilterManager::destroyInputFrameBuffer() {
    if (inputFrameBuffer_) {
        forgetChainResult(inputFrameBuffer_);
        inputFrameBuffer_->destroy();
        delete inputFrameBuffer_;
        inputFrameBuffer_ = nullptr;
    }
}

void FilterManager::destroyPlaneFrameBuffers() {
    for (fusion::FrameBuffer* plane : planeFrameBuffers_) {
        forgetChainResult(plane);
        plane->destroy();
        delete plane;
    }
    planeFrameBuffers_.clear();
}

void FilterManager::setInputFrame(const uint8_t* pixels, uint32_t byteSize, uint32_t width, uint32_t height,
                                  uint32_t index, uint32_t textureFormat, bool sizeChanged) {
    const bool readBack = chainFlag(NUVIK_FILTER_CHAIN_FLAG_DISPLAYER_TO_FRAMEBUFFER);
    // The buffer is replaced only when the caller reports a new size and the buffer really differs
    // in width, height or format. A report without a difference keeps the buffer and its link to
    // the chain.
    if (sizeChanged && inputFrameBuffer_ && inputFrameBuffer_->isValid() &&
        inputFrameBuffer_->isDifferent(width, height, textureFormat)) {
        destroyInputFrameBuffer();
        // The read-back texture has the input's dimensions, so it goes with the buffer and is
        // created again below at the new size.
        if (readBack) {
            fusion::destroyIfValid(readBackTexture_);
        }
    }
    if (!inputFrameBuffer_) {
        const fusion::TextureOptions options{static_cast<bgfx::TextureFormat::Enum>(textureFormat), 0, 1, 1};
        inputFrameBuffer_ = fusion::FrameBufferPool::getInstance().acquire(width, height, options, false);
        inputFrameBuffer_->setExternal(true);
        // Uploaded whole before every run of the chain (see render).
        inputFrameBuffer_->setRefilledEachRun(true);
        // Needed only for a new buffer: on later frames the chain still holds the same pointer and
        // just the contents change.
        chain_->setInput(inputFrameBuffer_);
        if (readBack && !bgfx::isValid(readBackTexture_)) {
            // Always BGRA8, whatever the input format, which gives GetOutputData its fixed byte
            // order. The blit and read-back flags let the GPU copy into it and the CPU read from
            // it.
            readBackTexture_ = bgfx::createTexture2D(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                                     false, 1, bgfx::TextureFormat::BGRA8,
                                                     BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
        }
    }
    const bool bgra = textureFormat == bgfx::TextureFormat::BGRA8;
    // Recognition runs before the skin is measured because measureSkin reads the recognizer's
    // faces: on a detection frame it then uses those just found, on a skipped frame the last ones
    // known.
    imagePrefixProcess(pixels, width, height, index, bgra ? nuimg::IMAGE_FORMAT_BGRA : nuimg::IMAGE_FORMAT_RGBA);
    measureSkin(pixels, width, height, bgra ? kRedOfBgra : kRedOfRgba);
    // Only the pointer is stored. A second frame set before render replaces the first, which is
    // then never uploaded.
    pendingUpload_ = {pixels, byteSize, width, height};
}

void FilterManager::processYuvFrame(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t rotation,
                                    bool mirror) {
    fusion::MVPRenderer* mvp = chain_ ? chain_->mvpRenderer() : nullptr;
    if (!mvp) {
        return;  // the planar path converts through the chain's input-conversion pass
    }
    // The first plane stands for all three, since the sizes of the other two follow from it.
    if (!planeFrameBuffers_.empty() && planeFrameBuffers_[0]->isValid() &&
        planeFrameBuffers_[0]->isDifferent(width, height, bgfx::TextureFormat::R8)) {
        destroyPlaneFrameBuffers();
    }
    const size_t lumaBytes = size_t(width) * height;
    // A full-size plane is followed by two planes of half width and half height, without row
    // padding. At 640x480 the first takes 307200 bytes, so the second starts at 307200 and the
    // third at 307200 * 5 / 4 = 384000; the frame ends at 460800. Width and height are expected to
    // be even.
    const uint8_t* planes[3] = {pixels, pixels + lumaBytes, pixels + lumaBytes * 5 / 4};
    const uint16_t sizes[3][2] = {{uint16_t(width), uint16_t(height)},
                                  {uint16_t(width / 2), uint16_t(height / 2)},
                                  {uint16_t(width / 2), uint16_t(height / 2)}};
    // The viewport is set before the output size is asked, so the answer belongs to this frame's
    // size and rotation. That converted size, not the plane size, becomes the frame size for the
    // chain.
    mvp->setViewport(width, height, rotation, mirror);
    const auto asked = mvp->getOutputSize();
    setFrameSize(asked.width, asked.height);
    if (planeFrameBuffers_.empty()) {
        const fusion::TextureOptions options{bgfx::TextureFormat::R8, 0, 1, 1};
        for (const auto& size : sizes) {
            fusion::FrameBuffer* plane = fusion::FrameBufferPool::getInstance().acquire(size[0], size[1], options, false);
            plane->setExternal(true);
            planeFrameBuffers_.push_back(plane);
        }
        chain_->setInputs(planeFrameBuffers_);
    }
    for (int i = 0; i < 3; ++i) {
        // One byte per pixel, so the byte count is simply width times height: 320 x 240 = 76800
        // for each smaller plane of a 640x480 frame.
        planeFrameBuffers_[i]->upload(planes[i], uint32_t(sizes[i][0]) * sizes[i][1], sizes[i][0], sizes[i][1]);
    }
}

void FilterManager::imagePrefixProcess(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t index,
                                       uint32_t format) {
    // Stored before the early return, so the index advances even while nothing needs recognition.
    // Such frames do not count as skipped.
    frameIndex_ = index;
    if (!needsFaceDetection() && !needsFaceAlignment() && !needsSegmentation() && !needsHandGesture()) {
        return;
    }
    static timeutil::TimeTrace trace("imagePrefixProcess", true);
    trace.startCount();
    // A nonzero skipNnCapabilityQuery short-circuits the test: the recognizer is not asked and the
    // device counts as not capable.
    const bool nnCapable = config_ && config_->skipNnCapabilityQuery == 0 &&
                           recognizer_->queryNnCapability(config_->nnCapabilityArg);
    // The scheduler divides by the intervals; the core keeps them at least 1.
    const uint32_t detectInterval = config_ ? config_->detectInterval : 1;
    const uint32_t segmentInterval = config_ ? config_->segmentInterval : 1;
    const bool detectionFrame = index % detectInterval == 0;
    // With a detection interval of 3, frame 4 is no detection frame (4 % 3 = 1). It stops here
    // unless a capable device has segmentation to do or hands are wanted. The counters rise by one
    // only for tasks that were needed.
    if (!((nnCapable && needsSegmentation()) || needsHandGesture() || detectionFrame)) {
        detectSkips_ += needsFaceDetection();
        segmentSkips_ += needsSegmentation();
        return;
    }
    nuimg::ImagePrefixProcessor& images = *recognizer_->getImagePrefixProcessor();
    images.setImage(const_cast<uint8_t*>(pixels), width, height, format);
    // This start value stands on a detection frame without face work, so segmentation then runs
    // whatever its interval, and on other frames of a capable device. Elsewhere it is decided
    // below.
    bool skipSegment = !needsSegmentation();
    if (!detectionFrame) {
        detectSkips_ += needsFaceDetection();
        if (!nnCapable) {
            skipSegment = true;
        }
    } else {
        if (needsFaceDetection() || needsFaceAlignment()) {
            images.addScaleFormat(kTaskFace, nuimg::IMAGE_FORMAT_RGBA, true, 0.0f, 0);
            // Detection must come before the questions about moved or changed faces, which decide
            // whether segmentation can be left out.
            recognizer_->detectTrackTotal();
            if (needsSegmentation()) {
                const bool changed = nnCapable ? recognizer_->isFaceMoved() : recognizer_->isFaceChanged();
                // A change in the faces forces a new segmentation; otherwise the interval decides.
                // With detection every 3 frames and segmentation every 2, frame 6 segments in any
                // case, frame 3 only if the faces changed.
                skipSegment = !(changed || index % segmentInterval == 0);
            }
        }
        if (needsHandGesture() && (index % handInterval_ == 0 || index == 1)) {
            images.addScaleFormat(kTaskSegment, nuimg::IMAGE_FORMAT_NV12, true, 0.0f, 0);
            recognizer_->handGestureProcess();
        }
    }
    if (needsSegmentation()) {
        if (skipSegment) {
            ++segmentSkips_;
        } else {
            images.addScaleFormat(kTaskSegment, nuimg::IMAGE_FORMAT_NV12, true, 0.0f, 0);
            recognizer_->Segment();
        }
    }
    trace.endCount(100);
}

void FilterManager::updateChain() {
    if (!chain_ || !chain_->isDirty()) {
        return;
    }
    if (recognizer_) {
        recognizer_->markFaceChanged();
    }
    chain_->updateGraph();
    chain_->init();
    // The loss shows only after init has run, so the graph is linked and initialised a second
    // time. It is one retry, not a loop.
    if (chain_->tableLostInSuite()) {
        chain_->updateGraph();
        chain_->init();
    }
    chain_->dumpGraph();
}

void FilterManager::render() {
    if (!chain_) {
        return;
    }
    // Only the chain's members read the input frame buffer: with none linked
    // the upload would be work for nothing.
    if (pendingUpload_.pixels && !chain_->roots().empty()) {
        inputFrameBuffer_->upload(pendingUpload_.pixels, pendingUpload_.byteSize,
                                  static_cast<uint16_t>(pendingUpload_.width),
                                  static_cast<uint16_t>(pendingUpload_.height));
    }
    // Cleared even when nothing was uploaded, because the caller's pixels need not outlive this
    // frame. A render without a new frame then runs on what the input buffer already holds.
    pendingUpload_ = {};
    chain_->render();
}

bool FilterManager::GetOutputData(uint8_t* destination) {
    if (!chainFlag(NUVIK_FILTER_CHAIN_FLAG_DISPLAYER_TO_FRAMEBUFFER)) {
        NUVIK_LOG(LOG_LEVEL_ERROR, 647, "nuvik::FilterManager::GetOutputData",
                  "GetOutputData must set flag NUVIK_FILTER_CHAIN_FLAG_DISPLAYER_TO_FRAMEBUFFER");
        return false;
    }
    // bgfx orders work by view, not by call. Ending the frame first makes sure the chain's draws
    // are submitted ahead of the blit, which belongs to the next frame.
    bgfx::frame();
    fusion::FrameBuffer* result = chain_ ? chain_->getOutput() : nullptr;
    if (!result || !result->isValid() || !bgfx::isValid(readBackTexture_)) {
        return false;  // no member linked: the working image keeps the converted input
    }
    bgfx::blit(fusion::kDisplayView, readBackTexture_, 0, 0, 0, 0, result->getTexture(0), 0, 0, 0, 0,
               static_cast<uint16_t>(frameWidth_), static_cast<uint16_t>(frameHeight_), 0);
    bgfx::readTexture(readBackTexture_, destination, 0);
    bgfx::frame();
    return true;
}

void FilterManager::setSmoothParams(float first, float second, float third) {
    if (!chain_) return;
    // A value of exactly -1 leaves that parameter alone: (0.5, -1, -1) changes only the first. All
    // three are applied as one change, so the on/off state is compared once, before and after the
    // whole set.
    changeAndMark(*chain_, chain_->suite(), [&](SmoothSuiteGraph& suite) {
        if (first != -1.0f) suite.setParam1(first);
        if (second != -1.0f) suite.setParam2(second);
        if (third != -1.0f) suite.setParam3(third);
    });
}

void FilterManager::setLutImage(const std::string& path) {
    if (!chain_) return;
    changeAndMark(*chain_, chain_->lookupLut(), [&](LookupLutRenderer& lut) { lut.setLutImage(path); });
}

void FilterManager::setLutIntensity(float intensity) {
    if (!chain_) return;
    changeAndMark(*chain_, chain_->lookupLut(), [&](LookupLutRenderer& lut) { lut.setIntensity(intensity); });
}

void FilterManager::setCosmeticStrength(uint32_t id, float value) {
    CosmeticRenderGraph* cosmetic = chain_ ? chain_->cosmetic() : nullptr;
    if (!cosmetic) return;
    cosmetic->setStrength(static_cast<int32_t>(id), value);
    // The graph's own flag rather than changeAndMark: a pass of the graph
    // switching on or off changes the graph's members even while the graph as
    // a whole stays on, and they are relinked only when the chain rebuilds.
    if (cosmetic->isDirty()) {
        chain_->markDirty();
    }
}

void FilterManager::setReshapeParam(uint32_t id, float value) {
    if (!chain_) return;
    // Reshape parameters and item strengths live in the same renderer, so this setter and
    // setMeshItemStrength both judge whether that one renderer switched on or off.
    changeAndMark(*chain_, chain_->faceAdjustMesh(),
                  [&](FaceAdjustMeshRenderer& mesh) { mesh.setReshapeParam(id, value); });
}

void FilterManager::setMeshItemStrength(uint32_t index, float value) {
    if (!chain_) return;
    changeAndMark(*chain_, chain_->faceAdjustMesh(),
                  [&](FaceAdjustMeshRenderer& mesh) { mesh.setItemStrength(index, value); });
}

// Each member is optional and gets the same list from the recognizer. It needs calling again after
// the faces change, as setFrameSize does.
void FilterManager::deliverFaces() {
    if (!chain_ || !recognizer_) return;
    if (FaceAdjustMeshRenderer* mesh = chain_->faceAdjustMesh()) {
        mesh->setFaces(recognizer_->faces());
    }
    if (CosmeticRenderGraph* cosmetic = chain_->cosmetic()) {
        cosmetic->setFaces(recognizer_->faces());
    }
    if (ROIRenderGraph* roi = chain_->roiGraph()) {
        roi->setFaces(recognizer_->faces());
    }
}

void FilterManager::prepareReadBuffer() {
    fusion::ReadTextureRenderer* node = chain_ ? chain_->readTexture() : nullptr;
    if (!node || node->width() == 0 || node->height() == 0) return;
    // Four bytes per pixel: a 1280x720 node needs 3686400. processReadBack reads the buffer by the
    // node's size without checking its length, so this must have run for the same size first.
    readBuffer_.resize(size_t(node->width()) * node->height() * 4);
    node->readPixels(readBuffer_.data());
}

void FilterManager::processReadBack() {
    fusion::ReadTextureRenderer* node = chain_ ? chain_->readTexture() : nullptr;
    if (!node || node->width() == 0 || node->height() == 0) return;
    // Frames read back from the GPU bring no index of their own, so the manager counts them
    // itself; the intervals in imagePrefixProcess work on this count.
    ++frameIndex_;
    imagePrefixProcess(readBuffer_.data(), node->width(), node->height(), frameIndex_, nuimg::IMAGE_FORMAT_RGBA);
    measureSkin(readBuffer_.data(), node->width(), node->height(), kRedOfRgba);
}

void FilterManager::measureSkin(const uint8_t* pixels, uint32_t width, uint32_t height, int redIndex) {
    SmoothSuiteGraph* suite = chain_ ? chain_->suite() : nullptr;
    CosmeticRenderGraph* cosmetic = chain_ ? chain_->cosmetic() : nullptr;
    // Measured on every frame that an effect judging skin takes part in, and
    // forgotten while none does, so that none starts from colours of frames
    // long gone (the reference follows a face's colour only part of the way
    // per frame).
    const bool judged = (suite && suite->needRender()) ||
                        (cosmetic && (cosmetic->deepSmoothGraph().needRender() ||
                                      cosmetic->wrinkleSmoothGraph().needRender()));
    // The suite is required even if only a cosmetic effect judges skin, because its renderer
    // receives the measured colours.
    if (!judged || !suite || !recognizer_) {
        skin_.reset();
        eyes_.reset();
        return;
    }
    std::vector<SkinFace>& faces = skinFaces_;
    // Clearing keeps the capacity, so a steady number of faces costs no allocation per frame.
    faces.clear();
    for (const auto& face : recognizer_->faces()) {
        float detectWidth = 0, detectHeight = 0;
        face->getImageSize(detectWidth, detectHeight);
        const std::shared_ptr<FaceDetectorFeature> latest = face->getLatestFeature();
        // A face without a history entry gets a zero box but stays in the list.
        const FaceRect box = latest ? latest->getFaceRect() : FaceRect{};
        faces.push_back({face->getLandmarks(detector::SHAPE_95), detectWidth, detectHeight,
                         {box.x, box.y, box.width, box.height}, face->getId()});
    }
    // The qualified name is needed: inside this class a plain measureSkin would find the member
    // function, not the free one. Rows are taken as tightly packed, width * 4 bytes each.
    nuvik::measureSkin(pixels, width, height, width * 4, redIndex, faces, skinPatches_);
    skin_.update(skinPatches_);
    suite->renderer().setSkin(skin_.uniform(width, height));
    // Whether the eyes show open, against this frame's skin: eye brightening
    // follows it instead of judging each frame anew.
    if (cosmetic) {
        // Must follow the measurement above, since the eyes are judged against the patches it just
        // filled.
        eyes_.update(pixels, width, height, width * 4, redIndex, faces, skinPatches_);
        cosmetic->deepSmoothGraph().deepSmoothRenderer().setEyesShown(eyes_.eyes());
    }
}

// One matching bit of the mask is enough.
bool FilterManager::hasFeature(uint32_t mask) const { return config_ && (config_->featureMask & mask) != 0; }

bool FilterManager::needsFaceDetection() const {
    // The suite judges skin by the faces' own colours whenever it knows faces,
    // so smoothing and tone read them too, not only the face effects.
    SmoothSuiteGraph* suite = chain_ ? chain_->suite() : nullptr;
    return hasFeature(NUVIK_FEATURE_FACE_DETECTION) ||
           (chain_ && (chain_->faceEffectsActive() || (suite && suite->needRender())));
}

bool FilterManager::needsFaceAlignment() const {
    // Smoothing alone asks for detection but not for alignment; only face effects or the
    // configuration do.
    return hasFeature(NUVIK_FEATURE_FACE_ALIGNMENT) || (chain_ && chain_->faceEffectsActive());
}

// No effect in the chain asks for segmentation; it depends on the configuration alone.
bool FilterManager::needsSegmentation() const { return hasFeature(NUVIK_FEATURE_SEGMENTATION); }

void FilterManager::release() {
    // The chain goes before the input buffer. With chain_ null, forgetChainResult has nothing left
    // to clear when the buffers are destroyed below.
    if (chain_) {
        chain_->release();
        chain_.reset();
    }
    destroyInputFrameBuffer();
    if (fusionEngine_) {
        fusionEngine_->release();
    }
    fusion::destroyIfValid(inputTexture_);
    // The read-back texture goes with the manager; it would leak one texture per engine.
    fusion::destroyIfValid(readBackTexture_);
    destroyPlaneFrameBuffers();
    NUVIK_LOG(LOG_LEVEL_INFO, 109, "nuvik::FilterManager::release",
              "frame_index %d,detect_jump_frame %d,segment_jump_frame %d,alingn_jump_frame %d",
              static_cast<int>(frameIndex_), static_cast<int>(detectSkips_), static_cast<int>(segmentSkips_),
              static_cast<int>(recognizer_ ? recognizer_->alignRequestCount() : 0));
}

}  // namespace nuvik
