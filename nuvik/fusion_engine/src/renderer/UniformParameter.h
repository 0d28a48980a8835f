// UniformParameter: a parameter behind a named uniform. The layer shares
// uniforms by name, so parameters of several passes with one name use one
// uniform; each parameter destroys the handle it created.
#pragma once

#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/renderer/Parameter.h"

namespace fusion {

class UniformParameter : public Parameter {
public:
    ~UniformParameter() override;

    const std::string& name() const { return name_; }
    bgfx::UniformHandle uniform() const { return uniform_; }

protected:
    explicit UniformParameter(const std::string& name) : name_(name) {}

    std::string name_;
    bgfx::UniformHandle uniform_ = BGFX_INVALID_HANDLE;
};

}  // namespace fusion
