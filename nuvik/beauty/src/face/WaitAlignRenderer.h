// WaitAlignRenderer: the chain member in front of the face effects. It draws
// nothing: it runs its condition (bringing the face list up to date), then its
// action when the condition answered true (handing the faces to the face
// effects), and passes its input on unchanged.
#pragma once

#include <functional>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

class WaitAlignRenderer : public fusion::SimpleRenderer {
public:
    WaitAlignRenderer(fusion::FusionEngine* engine, const std::string& name);
    ~WaitAlignRenderer() override = default;

    void setCondition(std::function<bool()> condition) { condition_ = std::move(condition); }
    void setAction(std::function<void()> action) { action_ = std::move(action); }

    // Loads nothing: the gate never draws. It stays uninitialised, so a
    // rebuilt chain calls this again, harmlessly.
    bool init() override { return true; }
    void render() override;

private:
    std::function<bool()> condition_;
    std::function<void()> action_;
};

}  // namespace nuvik
