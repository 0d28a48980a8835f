// EngineHandle: what a C handle points to. It solely owns an EngineHolder,
// which shares the engine and remembers whether its initialisation succeeded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lumora/sdk/src/NuvikEngine.h"

namespace lumora {

// The creation record: the frame description and the resource directory, copied.
struct EngineCreateInfo {
    ImageInfo info;
    std::string resourceDir;
};

class EngineHolder {
public:
    // Makes the engine; an empty resource directory stops there (result 0, not
    // created), otherwise the engine's init decides the result.
    int createAndInit(const EngineCreateInfo& createInfo);
    bool isCreated() const { return created_; }
    NuvikEngine* engine() const { return engine_.get(); }

private:
    std::shared_ptr<NuvikEngine> engine_;
    bool created_ = false;
};

class EngineHandle {
public:
    EngineHandle();
    ~EngineHandle();
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;

    int createAndInit(const EngineCreateInfo& createInfo);
    // Runs one frame with `count` records copied from `params`; the engine's result.
    int run(void* out, const void* in, const ImageInfo& info, const EffectParam* params, size_t count);
    EngineHolder& holder() { return *holder_; }

private:
    std::unique_ptr<EngineHolder> holder_;
    // The host's records of the current frame; reused so that steady frames allocate nothing.
    std::vector<EffectParam> params_;
    bool unterminatedReported_ = false;  // the last call carried a name without a NUL
};

}  // namespace lumora
