/*
 * Builds the engine behind a C handle and passes it one frame at a time. Creation stores the
 * resource directory and then initialises the engine; a run filters the host's records into a
 * reused vector and hands that to the engine. Creation has to come first: without an engine a run
 * answers LUMORA_OK and leaves the output as it was.
 */
#include "lumora/sdk/src/EngineHandle.h"

#include <cstring>

#include "lumora/sdk/src/EngineLogger.h"
#include "lumora/sdk/src/ResourceDirectory.h"

#define LUMORA_LOG_SOURCE "lumora/sdk/src/EngineHandle"

namespace lumora {

int EngineHolder::createAndInit(const EngineCreateInfo& createInfo) {
    engine_ = std::make_shared<NuvikEngine>(createInfo.info);
    if (createInfo.resourceDir.empty()) {
        return LUMORA_OK;
    }
    // The engine's init takes no argument and reads this process-wide directory, so it must be set
    // before init.
    setResourceDirectory(createInfo.resourceDir);
    const int result = engine_->init();
    created_ = result == LUMORA_OK;
    return result;
}

EngineHandle::EngineHandle() : holder_(std::make_unique<EngineHolder>()) {}

EngineHandle::~EngineHandle() = default;

int EngineHandle::createAndInit(const EngineCreateInfo& createInfo) {
    return holder_->createAndInit(createInfo);
}

int EngineHandle::run(void* out, const void* in, const ImageInfo& info, const EffectParam* params,
                      size_t count) {
    params_.clear();
    bool unterminated = false;
    for (size_t i = 0; i < count; ++i) {
        // A name must end within its field; an unterminated one would be read past the record.
        if (!std::memchr(params[i].name, '\0', sizeof params[i].name)) {
            // A host repeats its records every frame: one line while the calls carry one.
            if (!unterminated && !unterminatedReported_) {
                LUMORA_LOG_ERROR(__LINE__, "lumora::EngineHandle::run",
                                 "effect record %zu (code 0x%x) has no NUL in its name, ignored (not reported "
                                 "again until a call without such a record)\n",
                                 i, params[i].code);
            }
            unterminated = true;
            continue;
        }
        params_.push_back(params[i]);
    }
    // Remembers the last call alone: with calls bad, bad, good, bad, the first and the fourth are
    // logged.
    unterminatedReported_ = unterminated;
    NuvikEngine* engine = holder_->engine();
    return engine ? engine->run(out, in, info, params_) : LUMORA_OK;
}

}  // namespace lumora
