// A renderer for graph tests that draws nothing: it keeps the target it was
// given as its result (or passes its first input through), and records what
// it saw, so runs can be checked on the Noop back end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/renderer/Renderer.h"

namespace fusion_test {

class FakeStep : public fusion::Renderer {
public:
    // Every render appends the step's name to runLog.
    FakeStep(const std::string& name, std::vector<std::string>* runLog) : name_(name), runLog_(runLog) {}

    bool init() override {
        ++inits;
        return initResult;
    }
    void setName(const std::string& name) override { name_ = name; }
    std::string getName() override { return name_; }
    bool needRender() override { return true; }
    bool query(uint64_t) override { return queryAnswer; }
    void setInputs(const std::vector<fusion::FrameBuffer*>& inputs) override { inputs_ = inputs; }
    void setInput(fusion::FrameBuffer* input) override { setInputs({input}); }
    void setOutput(fusion::FrameBuffer* output) override { output_ = output; }
    void setOutputSize(uint32_t width, uint32_t height) override { size_ = {width, height}; }
    fusion::OutputSize getOutputSize() override { return size_; }
    fusion::FrameBuffer* getOutput() override { return output_; }
    void render() override {
        runLog_->push_back(name_);
        seenInputs = inputs_;
        for (fusion::FrameBuffer* input : inputs_) {
            seenCounts.push_back(input->getRefCount());
        }
        target = output_;
        if (passThrough && !inputs_.empty()) {
            inputs_.front()->retain(1);
            output_->release();
            output_ = inputs_.front();
        }
    }
    void release() override { ++releases; }

    bool initResult = true;
    bool queryAnswer = false;
    bool passThrough = false;
    int inits = 0;
    int releases = 0;
    std::vector<fusion::FrameBuffer*> seenInputs;
    std::vector<uint32_t> seenCounts;  // the inputs' counts when render ran
    fusion::FrameBuffer* target = nullptr;  // the target it was given

private:
    std::string name_;
    std::vector<std::string>* runLog_;
    std::vector<fusion::FrameBuffer*> inputs_;
    fusion::FrameBuffer* output_ = nullptr;
    fusion::OutputSize size_{0, 0};
};

}  // namespace fusion_test
